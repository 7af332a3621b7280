#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Event.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/ui/UI.h"
#include "game/board/BoardModel.h"
#include "game/board/BoardView.h"
#include "game/board/DragInput.h"
#include "game/board/GameEventType.h"
#include "game/board/KeyboardInput.h"
#include "game/board/MoveChooser.h"
#include "game/services/Sounds.h"

class Leveling;

// What the board tells the screens, the level bar and the popups.
struct BoardEvents {
    eng::Event<> stackReachedTop;       // the stack reached the end row; the continue offer is due
    eng::Event<int, bool> gameEnded;    // final score, whether it is a new best
    eng::Event<> continued;             // the continue cleared the middle rows; play goes on
    eng::Event<int, int> progressChanged;  // experience, stage
    eng::Event<int> levelledUp;         // the stage just reached
    eng::Event<> turnEnded;
    eng::Event<> tutorialStarting;      // a first game's tutorial begins: nothing may cover it
};

// Owns the board: the one model value of the game, the view that shows it, and the turn
// after every move (falls, row deletion, bombs, the rising row, warning and end checks), the
// opening, restart, continue and end. The rules live in BoardRules; the routines here only
// animate what they report.
class GameController : public eng::Component {
public:
    static inline eng::Ref<GameController> instance;

    // Scene references.
    eng::Ref<eng::Animator> camera_animator;
    eng::Ref<Leveling> Level;
    std::vector<eng::SpritePtr> Hard_image_second, TextEffect_image, ComboNumber_image;
    eng::Ref<eng::UIText> UI_BestScore, UI_CurrentScore;
    eng::Ref<eng::GameObject> UI_ComboBox, UI_Score;
    eng::Ref<eng::Animator> UI_BestTrophy;
    eng::Ref<eng::GameObject> UI_WarningArea;
    std::vector<eng::Ref<eng::GameObject>> UI_Tutorial_Cover;
    eng::Ref<eng::GameObject> UI_Tutorial_Done;  // the "well done" panel that ends the tutorial
    // World outlines: where the tutorial's bar must go, and the bar the keyboard has chosen
    // (built from their templates on the first frame when the scene does not set them).
    eng::Ref<eng::GameObject> Tutorial_Target, Key_Select;
    eng::Ref<eng::GameObject> UI_Magnetic, UI_Magnetic_Item_Btn, UI_Magnetic_Explain;
    eng::Ref<eng::GameObject> MoveGuide;
    eng::Ref<eng::GameObject> UI_Hint_Btn;  // hidden in the tutorial, which has its own guide
    eng::Curve anicurve = eng::Curve::EaseInOut();

    GAME_EVENT_TYPE CURRENT_STATE = GAME_EVENT_TYPE::NONE;
    BoardEvents events;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartGame();
    void ReSetGame(bool now);
    void ReStart();
    void DoTutorial();
    void DoContinue();
    void GameFinal();
    void NextLevel();
    void Item_Magnetic();
    void Item_Get_Magnetic();
    // The hint, free: lights the bar and the column the bot would choose now. Refused in the
    // tutorial and while no move can be made; true when one shows. It goes out with the move.
    bool ShowHint();
    const std::optional<BoardRules::Move>& hint() const { return hint_; }
    // The continue offer was declined: the run of stages starts again at 1.
    void ResetStages();

    void ComboTextEffect(int y, int combo);
    void ComboAction(int count);
    void ScoreAction(int count);
    void ScoreCountTo(int target);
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
    std::vector<int> GlowingBars() const;
    // The tutorial's target outline: true with its leftmost cell while it shows.
    bool TargetShown(int& x, int& y) const;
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

    bool tutorial() const { return Tutorial_Flag; }
    int magnets() const { return Item_Magnetic_Total; }
    bool warningShown() const;
    // The board is being thrown off (restart, game end): its bars no longer stand in the view.
    bool disarmed() const { return disarmed_; }
    const char* TypeName() const override { return "GameController"; }

private:

    // Turn sequence.
    eng::Routine ReStartAction();
    eng::Routine BlockSetup();
    eng::Routine DeleteRowAgain();
    eng::Routine BlockDownSetup();
    eng::Routine DeleteRow();
    eng::Routine CountTo(int target);
    eng::Routine HurdleUpdate();
    eng::Routine TutorialHurdleUpdate();
    eng::Routine HurdleRowsUp();
    eng::Routine MoveAllRowsUp(std::vector<int> pushedOut, std::vector<int> onGrid);
    eng::Routine StartHurdleUpdate();
    eng::Routine StartToturialHurdleUpdate();
    eng::Routine AllClearAgain();
    eng::Routine AllClearHurdleUpdate();
    eng::Routine WarningCheck();
    eng::Routine EndCheck();
    eng::Routine EndAction();
    eng::Routine ContinueYesAction();
    eng::Routine GameFinalActive();
    eng::Routine Item_Get_Magnetic_Act(int add_num);
    eng::Routine Item_Magnetic_Act();
    eng::Routine Magnetic_Explain();
    eng::Routine ThrowOffOneByOne(std::vector<eng::Ref<eng::GameObject>> list);

    void HideHint();
    // Keeps the hint to a board in play that still has its bar where the hint saw it.
    void UpdateHint();

    // Magnets: earned `count` more (up to the hand's limit); stored; shown on the button.
    void AwardMagnets(int count);
    void StoreMagnets();
    void ShowMagnets(float fade);
    // The magnet's pieces as a new game shows them: the held count, no explanation, no magnet.
    void ResetMagnetLook();
    // Where the magnet button is, in the world.
    eng::Vec3 MagnetHome() const;

    // The moved bar's turn: started by the drag input once a bar is let go somewhere new.
    void PlayMove(int bar, int toX);
    // Colliders off (and, for the game end, every bar opaque again); the bars in throw-off order.
    std::vector<eng::Ref<eng::GameObject>> DisarmBoard(bool solid);
    void AddRow(const std::vector<Rows::Bar>& row);
    void StopBoardWork();
    void ShowTutorialCover(int index);
    // Glows the bar of the coming move and outlines its target; false when no bar can make it.
    bool LightTutorialMove();
    void HideTutorialTarget();
    void TutorialMissed();
    eng::Routine TutorialTargetFlash();
    eng::Routine TutorialWellDone();

    // Progress: score, best, experience, stage, achievements and their stored keys.
    void ShowBest(int v);
    void ShowScore(int v);
    void LoadProgress();
    void GainExperience(int amount);
    void ScoreAchievements();
    void ComboAchievements(int count);
    void AnnounceProgress();
    void StoreScore();
    // A row's bars with the pictures the row maker gives them.
    std::vector<Rows::Bar> Pictured(std::vector<Rows::Bar> bars) const;

    BoardRules::Model model_;
    BoardView view_;
    DragInput drag_;
    KeyboardInput keyboard_;
    int tutorialGlow_ = -1;
    float targetAlpha_ = 1;  // the target outline's resting alpha, which its blink returns to
    bool inputBlocked_ = false;
    bool keysBlocked_ = false;
    bool disarmed_ = false;
    int Delete_Line_Counter = 0;
    bool AllClearAgain_flag = false;
    bool Tutorial_Flag = false;
    int Tutorial_Counter = 0;
    int Tutorial_Turn_Counter = 0;
    int Item_Magnetic_Total = 0;
    bool Combo5_GetItem = true, Combo15_GetItem = true, Combo30_GetItem = true;
    std::vector<eng::Ref<eng::GameObject>> magnetTargets_;  // bars a magnet is pulling off
    int countFrom_ = 0;  // the score the label counts up from
    int moveBar_ = -1, moveTo_ = 0;
    std::optional<BoardRules::Move> hint_;
    int hintBar_ = -1;
};
