#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "game/progress/PlayerProgress.h"

class GameController;

// The popups by number; the scenario language and recordings use the numbers.
enum class Popup : int {
    BackToTitle = 0,
    Rate = 1,
    Continue = 2,
    Info = 3,
    Menu = 4,
    Settings = 5,
    Quit = 6,
    Hello = 7,
    LevelUp = 8,
    Records = 9,  // the ten best games and the statistics (TROPHY on the title)
};

// The game's numbered popups (0..9): animated in and out; popup 2 counts the continue
// offer down and declines it when the player does not answer.
class UIPop : public eng::Component {
public:
    // Whether a game runs (the screen flow answers; it also hears the countdown run out).
    std::function<bool()> inGame;
    std::vector<eng::Ref<eng::GameObject>> PopupObjs;
    eng::Ref<PlayerProgress> progress;  // the sound slider shows the player's volume
    std::vector<eng::Ref<eng::GameObject>> ContinueNumbers;
    float OpenSpeed = 0.3f;
    float CloseSpeed = 0.25f;

    static const std::vector<std::string>& Tips();
    // The tips that hold for the rows of this game: those about stone bars only when stone bars
    // can come (a default game has none), and likewise for bombs.
    static std::vector<std::string> TipsFor(bool stones, bool bombs);
    // Text longer than `longest` bytes, broken at the space nearest its middle.
    static std::string TwoLines(const std::string& text, size_t longest);
    // The continue offer's countdown reached its end without an answer.
    eng::Event<> countdownRanOut;

    void OpenPopup(int num);
    void ClosePopup(int num);
    void OpenPopup(Popup p) { OpenPopup(static_cast<int>(p)); }
    void ClosePopup(Popup p) { ClosePopup(static_cast<int>(p)); }
    // Opens the level-up popup on the board's level-ups; tells it when a popup owns the screen.
    void Follow(GameController* board);
    void Update() override;
    void LateUpdate() override;
    void CloseAllPopups();
    // Closed at once, with no animation: for a popup already out of sight (under an ad).
    void HidePopup(int num);
    void HidePopup(Popup p) { HidePopup(static_cast<int>(p)); }
    void CompleteOpenPopup(int num);
    void CompleteClosePopup(int num);
    void ContinueCounter();
    void KillContinueCounter();
    void CompleteNumber(eng::GameObject* target);
    void Tip_Text();
    void OnceClickProtector(eng::GameObject* obj);
    void OnClickSound(int index);
    void AppQuit();

    // The board takes the pointer only while a game owns the screen and no popup covers it.
    void TellBoard();
    bool IsOpen(int num) const;
    bool IsOpen(Popup p) const { return IsOpen(static_cast<int>(p)); }
    std::vector<int> OpenNumbers() const;
    // The figure the countdown shows now (6..1), or -1 when it is not running.
    int countdownFigure() const { return IsRoutineRunning("ContinueCounterActive") ? countdown_ : -1; }
    void DeclareFields(eng::FieldList& f) override;
    const char* TypeName() const override { return "UIPop"; }

private:
    eng::Routine ContinueCounterActive();
    eng::Routine EnableLater(eng::Ref<eng::GameObject> obj);
    // One dim under the top popup: the dims of those beneath it (and all of them under a
    // popup of the framework's, which brings its own) are not drawn.
    void OneDim();
    std::vector<int> closing_;  // popups on their way out, still shown
    int countdown_ = -1;
    eng::Ref<GameController> board_;
    eng::Subscription levelUps_, tutorialStarts_;
};
