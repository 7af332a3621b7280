#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/board/BoardEvents.h"
#include "game/board/BoardModel.h"
#include "game/board/BoardView.h"
#include "game/board/DragInput.h"
#include "game/board/GameEventType.h"
#include "game/board/HintGuide.h"
#include "game/board/KeyboardInput.h"
#include "game/board/MagnetItem.h"
#include "game/board/ScoreDisplay.h"
#include "game/board/TurnAnimator.h"
#include "game/board/TutorialDirector.h"
#include "game/progress/PlayerProgress.h"

class Leveling;

// What the screens may refuse of the board's own buttons and keys.
enum class BoardRequest { Magnet, Hint };

// One of the board's sequences, or none: what the board is busy with.
enum class BoardSequence { None, Opening, Turn, Magnet, Ending, Continuing, Restarting, TutorialEnd };

// Owns the board: the one model value of the game and the view that shows it. Each move, the
// opening, the continue and the magnet are played on the model by the rules at once
// (TurnReport.h); the progress they make is stored at once; the turn's animation walks their
// report. The parts that show it (the turn, the score, the tutorial, the magnet, the hint)
// each have their scene references.
class GameController : public eng::Component {
    // First: the parts below keep references to them.
    BoardRules::Model model_;
    BoardView view_;

public:
    GameController();
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // Scene references.
    eng::Ref<Leveling> Level;
    eng::Ref<PlayerProgress> progress;
    eng::Ref<eng::GameObject> MoveGuide;
    // The bar the keyboard has chosen (built from its template on the first frame when the
    // scene sets none).
    eng::Ref<eng::GameObject> Key_Select;

    // The board state; the board changes it only through SetState, which tells the screens.
    GAME_EVENT_TYPE CURRENT_STATE = GAME_EVENT_TYPE::NONE;
    BoardEvents events;
    // Asked before the magnet and the hint act on a press (the screens know whether a popup or
    // a transition has the screen); unset, the board alone decides.
    std::function<bool(BoardRequest)> allow;
    // How the games that start from now on go: the daily game has no tutorial before it and
    // no continue offer at its end.
    struct Rules {
        bool tutorial = true;       // a first game is the tutorial
        bool continueOffer = true;  // one continue a game
    };
    Rules rules;

    // The parts.
    TurnAnimator turn;
    ScoreDisplay scoreDisplay;
    TutorialDirector tutorialDirector;
    MagnetItem magnet;
    HintGuide hintGuide;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartGame();
    void ReSetGame(bool now);
    void ReStart();
    void DoTutorial();
    void DoContinue();
    void GameFinal();
    // One stage up now, as a full level bar would bring it.
    void NextLevel();
    void Item_Magnetic();
    void Item_Get_Magnetic();
    // The hint, free: lights the bar and the column the bot would choose now. Refused in the
    // tutorial and while no move can be made; true when one shows. It goes out with the move.
    bool ShowHint();
    const std::optional<BoardRules::Move>& hint() const { return hintGuide.hint(); }
    // The continue offer was declined: the run of stages starts again at 1.
    void ResetStages();
    // The game is left, thrown away or the app leaves: a best its score beat is stored now, as
    // that game's end would store it (nothing else of the end happens).
    void KeepBest();
    // A real game (not the tutorial) has begun on the board and not ended yet.
    bool GameUnderWay() const;
    // What the board is busy with now.
    BoardSequence Sequence() const;
    bool IsFullRowAt(int y) const;

    // The game as the rules hold it.
    const BoardRules::Model& model() const { return model_; }
    const BoardView& view() const { return view_; }
    const DragInput& drag() const { return drag_; }
    const KeyboardInput& keyboard() const { return keyboard_; }
    // Escape belongs to the board this frame (a bar taken with the keyboard is put back):
    // the screens must not treat it as the back key as well.
    bool TakesBackKey() const { return keyboard_.TakesBack(drag_); }
    // Bars whose tutorial glow is on, on the board or waiting below it.
    std::vector<int> GlowingBars() const { return tutorialDirector.GlowingBars(); }
    // The tutorial's target outline: true with its leftmost cell while it shows.
    bool TargetShown(int& x, int& y) const { return tutorialDirector.TargetShown(x, y); }
    // Editing calls for tools and tests; the view follows at once.
    void ClearBars();
    bool SetRow(int y, const std::vector<Rows::Bar>& bars);
    void AppendPending(const std::vector<Rows::Bar>& bars);
    // Raw access for checks that corrupt the model on purpose.
    BoardRules::Model& modelForTests() { return model_; }

    // A popup that owns the screen is open: picks are refused.
    void SetInputBlocked(bool blocked) { inputBlocked_ = blocked; }
    bool inputBlocked() const { return inputBlocked_; }
    // A popup the pointer can play under may still take the keyboard for its buttons.
    void SetKeysBlocked(bool blocked) { keysBlocked_ = blocked; }
    bool keysBlocked() const { return inputBlocked_ || keysBlocked_; }

    bool tutorial() const { return model_.tutorial; }
    int magnets() const { return model_.magnets; }
    bool warningShown() const;
    // One of the board's sequences is under way (a turn, an opening, the continue, the end, a
    // restart, the magnet).
    bool Busy() const;
    // The board is being thrown off (restart, game end): its bars no longer stand in the view.
    bool disarmed() const { return disarmed_; }
    const char* TypeName() const override { return "GameController"; }

private:
    unsigned RunningSequences() const;  // a bit per board sequence under way
    class SceneRows;

    void SetState(GAME_EVENT_TYPE s);
    bool Allowed(BoardRequest r) const { return !allow || allow(r); }
    // Magnets a report gave or took, as the rules decided them.
    void AnnounceMagnets(const BoardRules::TurnReport& report);

    eng::Routine BlockSetup(BoardRules::Move move);
    eng::Routine StartHurdleUpdate();
    eng::Routine StartToturialHurdleUpdate();
    eng::Routine EndAction();
    eng::Routine ContinueYesAction();
    eng::Routine GameFinalActive();
    eng::Routine ReStartAction();
    eng::Routine Item_Magnetic_Act();
    eng::Routine Item_Get_Magnetic_Act(int add_num);
    // Every rise of the walk's next run of rising rows, each awaited.
    eng::Routine Rises(TurnAnimator::WalkPtr w);

    // The moved bar's turn: started by the drag input once a bar is let go somewhere new.
    void PlayMove(int bar, int toX);
    // Stores what the report changed (at once) and starts showing it.
    // `opening`: the report of a game's first rows, whose points the player did not make.
    TurnAnimator::WalkPtr Show(BoardRules::TurnReport report, int scoreBefore, bool opening = false);
    void Gained(const BoardRules::Gain& g, int magnetsShown);
    void Reached(Achievement a);
    void AnnounceProgress();
    void StoreProgress(int scoreBefore);
    const Progress& Stored() const;
    void StopBoardWork();
    // Glows the bar of the coming move and outlines its target; false when no bar can make it.
    bool LightTutorialMove();

    DragInput drag_;
    KeyboardInput keyboard_;
    bool inputBlocked_ = false;
    bool keysBlocked_ = false;
    bool disarmed_ = false;
    int startBest_ = 0;  // the stored best when this game began: what its end is judged against
    eng::Subscription persist_;
};
