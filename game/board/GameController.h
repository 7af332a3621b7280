#pragma once
#include <array>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/ui/UI.h"
#include "game/board/BoardRules.h"
#include "game/board/GameEventType.h"
#include "game/rows/Leveling.h"

class ScreenManager;
class UIPop;

// Owns the board: reads the drag input, runs the turn after every move (falls, row deletion,
// bombs, the rising row, warning and end checks) and the opening, restart, continue and end.
class GameController : public eng::Component {
public:
    static inline eng::Ref<GameController> instance;
    static inline int gridWidth = BoardRules::kWidth;
    static inline int gridHeight = BoardRules::kHeight;
    // Cell references, [column][row]; a handle reads empty once its bar is gone.
    static inline std::array<std::array<eng::Ref<eng::GameObject>, BoardRules::kHeight>, BoardRules::kWidth> grid;

    // Scene references and values.
    eng::Ref<eng::Animator> camera_animator;
    eng::Ref<ScreenManager> screen_manager;
    eng::Ref<UIPop> popup_manager;
    eng::Ref<Leveling> Level;
    std::vector<eng::SpritePtr> Hard_image_second, TextEffect_image, ComboNumber_image;
    eng::Ref<eng::UIText> UI_BestScore, UI_CurrentScore;
    eng::Ref<eng::GameObject> UI_ComboBox, UI_Score;
    eng::Ref<eng::Animator> UI_BestTrophy;
    eng::Ref<eng::GameObject> UI_WarningArea;
    std::vector<eng::Ref<eng::GameObject>> UI_Tutorial_Cover;
    eng::Ref<eng::GameObject> UI_Magnetic, UI_Magnetic_Item_Btn, UI_Magnetic_Explain;
    eng::Ref<eng::GameObject> MoveGuide;
    eng::Curve anicurve = eng::Curve::EaseInOut();

    // Game state.
    GAME_EVENT_TYPE CURRENT_STATE = GAME_EVENT_TYPE::NONE;
    int BestScore = 0;
    int CurrentScore = 0;
    int ComboCounter = 0;
    int Delete_Line_Counter = 0;
    bool GameOverFlag = false;
    bool IsContinue = true;
    bool AllClearAgain_flag = false;
    std::vector<Row> HurdleList;
    Row DeleteBombBlock, DeleteBombBlockAll;
    bool Tutorial_Flag = false;
    int Tutorial_Counter = 0;
    int Tutorial_Turn_Counter = 0;
    int Item_Magnetic_Total = 0;
    bool Combo5_GetItem = true, Combo15_GetItem = true, Combo30_GetItem = true;

    // Drag state.
    bool DragAble = false;
    eng::Ref<eng::GameObject> SelectBlock, FakeBlock;
    eng::Vec2 FirstSelectPoint, FirstBlockPoint;
    int SelectPointMin = 0;
    int SelectPointMax = BoardRules::kWidth;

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

    void ComboTextEffect(int y);
    void ComboAction(int count);
    void ScoreAction(int count);
    void ScoreCountTo(int target);
    bool IsFullRowAt(int y) const;

    // The grid as a rules value; `bars` receives the bar object of each index.
    static BoardRules::Board Snapshot(std::vector<eng::GameObject*>* bars = nullptr);
    static eng::GameObject* BarAt(int x, int y);
    // Fly-off variants: A restart/end/continue, B deleted rows, C bomb blasts.
    enum class FlyOff { A, B, C };
    static void ApplyFlyOff(eng::GameObject* bar, FlyOff variant);
    bool warningShown() const;
    const char* TypeName() const override { return "GameController"; }

private:
    void Controller();
    void Pick(eng::Vec2 p);
    void Release();
    void ClearDragState();
    void ShowBest(int v);
    void ShowScore(int v);
    void StopBoardWork();
    void ClearBarCells(eng::GameObject* bar, bool collidersOff);
    void SetColliders(eng::GameObject* bar, bool on);
    void StoneHit(eng::GameObject* bar);
    void ShowTutorialCover(int index);
    void LightBarAt(int x, int y);

    // Colliders off (and, for the game end, every bar opaque again); the bars in throw-off order.
    std::vector<eng::Ref<eng::GameObject>> DisarmBoard(bool solid);
    eng::Routine ThrowOffOneByOne(std::vector<eng::Ref<eng::GameObject>> list);
    eng::Routine ReStartAction();
    eng::Routine BlockSetup();
    eng::Routine DeleteRowAgain();
    eng::Routine BlockDownSetup();
    eng::Routine DeleteRow();
    eng::Routine CountTo(int target);
    eng::Routine HurdleUpdate();
    eng::Routine TutorialHurdleUpdate();
    eng::Routine HurdleRowsUp();
    eng::Routine MoveAllRowsUp();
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

    int countingTarget_ = 0;  // points of the running count not yet added to the score
    bool counting_ = false;
};
