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
    Records = 9,           // the ten best games and the statistics (TROPHY on the title)
    TutorialQuestion = 10,  // "tutorial?": asked before the tutorial replaces a game under way
};
constexpr int kPopups = 11;

// The game's numbered popups (0..10): animated in and out; popup 2 counts the continue
// offer down and declines it when the player does not answer.
class UIPop : public eng::Component {
public:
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
    // A popup began to open, or began to close (it no longer takes the player's answers).
    eng::Event<int> opened, closed;

    void OpenPopup(int num);
    void ClosePopup(int num);
    void OpenPopup(Popup p) { OpenPopup(static_cast<int>(p)); }
    void ClosePopup(Popup p) { ClosePopup(static_cast<int>(p)); }
    // Closes every popup when the board's first-game tutorial begins.
    void Follow(GameController* board);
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

    // Open: its object is active, also while it animates out. Showing: open and not closing,
    // so it takes the player's answers.
    bool IsOpen(int num) const;
    bool Showing(int num) const;
    bool Showing(Popup p) const { return Showing(static_cast<int>(p)); }
    // Popups that ask the player something own the screen's input while they show; the help,
    // the settings and how-to-play are panels that leave what lies beneath as it is.
    static bool AsksSomething(int num);
    // The popup that asks something and was opened last among those showing, or -1.
    int TopAsking() const;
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
    int countdown_ = -1;
    eng::Ref<GameController> board_;  // its rows choose the tips
    std::vector<int> order_;    // open popups, the one opened last at the end
    std::vector<int> closing_;  // open popups animating out
    eng::Subscription tutorialStarts_;
};
