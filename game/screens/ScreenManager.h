#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/UI.h"
#include "game/services/SingletonComponent.h"

class GameController;
class UIPop;

enum class SCREEN_EVENT_TYPE : uint8_t { PLAY = 0, NONE = 1, MAIN = 2 };
const char* ToString(SCREEN_EVENT_TYPE s);

// Moves the player between the title, a running game and the result panels, and runs the
// continue offer after a lost game.
class ScreenManager : public SingletonComponent<ScreenManager> {
public:
    SCREEN_EVENT_TYPE CURRENT_SCREEN = SCREEN_EVENT_TYPE::PLAY;
    eng::Ref<GameController> game_manager;
    eng::Ref<UIPop> Popup_manager;
    std::vector<eng::Ref<eng::GameObject>> ResultObjs;  // 0 title, 1 game over, 2 new record
    eng::Ref<eng::GameObject> Cover;  // holds the panels; hidden while a game runs
    float OpenSpeed = 0.5f;

    void OnBtnStart();
    // Listens to the board: the continue offer, the result panels, the return to play.
    void Follow(GameController* board);
    // The numbered popups this flow opens; an unanswered continue countdown declines the offer.
    void UsePopups(UIPop* popups);

    void Start() override;

    void OpenContinuePop();
    void YesRewordWatch();
    void YesContinuePop();
    void NoContinuePop();
    void GameOver(bool new_flag);
    void ScreenChanger(int index);

    // The result panel on show: "gameover", "newrecord" or empty.
    std::string panel() const;
    void DeclareFields(eng::FieldList& f) override;
    const char* TypeName() const override { return "ScreenManager"; }

private:
    eng::Routine CloseAfterGameOver(bool new_flag);
    eng::Routine OpenScreen();
    eng::Routine CountTo(eng::Ref<eng::UIText> label, int target);
    int shownPanel_ = 0;
    std::vector<eng::Subscription> subscriptions_;
    eng::Subscription countdown_;
};
