#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/UI.h"
#include "game/progress/PlayerProgress.h"
#include "game/screens/FlowTable.h"
#include "game/services/SingletonComponent.h"

class DailyGame;
class GameController;
class GameRecords;
class RatePrompts;
class UIPop;

enum class SCREEN_EVENT_TYPE : uint8_t { PLAY = 0, NONE = 1, MAIN = 2 };
const char* ToString(SCREEN_EVENT_TYPE s);

// Moves the player between the title cover, a running game, the tutorial and the result
// panels; handles the back key, the cover's buttons, the continue offer and the rate-us prompt.
class ScreenManager : public SingletonComponent<ScreenManager> {
public:
    SCREEN_EVENT_TYPE CURRENT_SCREEN = SCREEN_EVENT_TYPE::PLAY;
    eng::Event<SCREEN_EVENT_TYPE> ScreenChanged;  // after every SetScreen, with the new screen
    eng::Ref<GameController> game_manager;
    eng::Ref<UIPop> Popup_manager;
    eng::Ref<PlayerProgress> progress;
    eng::Ref<RatePrompts> rating;  // the two rate-us prompts as one
    // Asked before a button, the countdown's end or an ad's answer acts (the game's flow
    // answers); unset, everything is accepted.
    std::function<bool(Action)> allowed;
    // Who takes the arrows, Enter and Space (the flow answers); unset, nobody's focus ring.
    std::function<Keys()> keys;
    std::vector<eng::Ref<eng::GameObject>> ResultObjs;  // 0 title, 1 game over, 2 new record
    // Holds the cover's pieces; switched off while the cover is fully open, so nothing on it
    // can be clicked or drawn during a game.
    eng::Ref<eng::GameObject> Cover;
    eng::Ref<eng::GameObject> CoverUp, CoverDown, PlayButtonOutBox, PlayButtonInBox;
    eng::Ref<eng::GameObject> BtnStart, ReBtnStart;
    // The title's DAILY and TROPHY buttons; the day's game and the records they lead to.
    eng::Ref<eng::GameObject> BtnDaily, BtnTrophy;
    eng::Ref<DailyGame> daily;
    eng::Ref<GameRecords> records;
    float CoverUpPosY_Min = 200, CoverDownPosY_Min = -201;
    float CoverUpPosY_Max = 740, CoverDownPosY_Max = -750;
    float PlayButtonPosY_Min = -47.5f, PlayButtonPosY_Max = -597;
    float OpenSpeed = 0.5f;

    void OnBtnStart(eng::GameObject* obj = nullptr);
    void OnBtnReStart(eng::GameObject* obj = nullptr);
    // DAILY on the title: the day's game (practice once its counted attempt was played). Not
    // while a game waits under the cover: it would be lost.
    void OnBtnDaily(eng::GameObject* obj = nullptr);
    // TROPHY on the title: the ten best games and the statistics.
    void OpenRecords();
    void StartButtonDown();
    void StartButtonUp();
    void OnTutorial();
    // YES to "tutorial?": the game under way gives way to the tutorial.
    void OnTutorialYes();
    void OpenMenu();
    void OpenSettings();
    // A popup's CLOSE, NO, LATER or STAY.
    void ClosePopupButton(int num);
    void BtnQuit();
    void BtnBack();
    void BtnBackYes();
    void BtnHome();
    void BtnReStart();
    // Listens to the board: the result panels, the return to play.
    void Follow(GameController* board);
    // The numbered popups this flow opens; an unanswered continue countdown declines the offer.
    void UsePopups(UIPop* popups);

    void Start() override;
    void Update() override;

    void OpenContinuePop();
    void YesRewordWatch();
    void YesContinuePop();
    void NoContinuePop();
    void GameOver(bool new_flag);
    // The daily game's end: its own panel with the day's score and the text to share.
    void DailyOver(int score);
    bool OnReview();
    void OnGoMarket();
    void ScreenChanger(int index);
    void OpenScreen();
    void CloseScreen();
    void OpenTutorialScreen();
    void ScoreCountTo();
    void BestScoreCountTo();
    // Tools: the cover opens at once and a game starts, as if its movement had ended.
    void OpenAtOnce();
    // Sets the screen state; the board takes the pointer only while a game owns the screen.
    void SetScreen(SCREEN_EVENT_TYPE s);

    // The result panel on show: "gameover", "newrecord", "daily" or empty.
    std::string panel() const;
    // The continue offer is waiting for its one answer.
    bool offerOpen() const { return offerOpen_; }
    // The game was left for the title (BACK, HOME) and its cover has not opened on it again.
    bool away() const { return away_; }
    bool coverOpen() const;
    bool coverClosed() const;
    // A cover movement or one of the flow's delayed steps is under way.
    bool transitioning() const;
    void DeclareFields(eng::FieldList& f) override;
    const char* TypeName() const override { return "ScreenManager"; }

private:
    enum class Opening { Game, Tutorial };
    bool Allowed(Action a) const { return !allowed || allowed(a); }
    void StartTutorial();
    void Accept();
    void Decline();
    void CloseGamePopups();
    const Progress& Stored() const;
    void MoveCover(bool open, std::function<void()> done);
    void Opened(Opening what);
    void Closed();
    void CloseAfterGameOver(bool new_flag);
    void LockButton(eng::GameObject* obj);
    void SetButtonsEnabled(bool on);
    void SetIdle(bool on);
    void LeaveGame();
    void FocusPlayButton();
    void FadeTutorialCovers();
    void UpdateWatchButton();
    void UpdateDailyButton();
    // Follows the day's game: the cover opens as it begins.
    void FollowDaily();
    void UpdateKeyboardFocus();
    eng::Routine UnlockLater(eng::Ref<eng::GameObject> obj);
    eng::Routine CountTo(eng::Ref<eng::UIText> label, int target);
    eng::Ref<eng::UIText> PanelText(int panel, const char* name) const;
    int shownPanel_ = 0;
    bool offerOpen_ = false;
    bool away_ = false;
    bool coverMoving_ = false;
    bool pressed_ = false;
    std::vector<eng::Subscription> subscriptions_;
    eng::Subscription dailyBegun_;
    eng::Subscription countdown_;
    eng::Subscription adStarted_;
};
