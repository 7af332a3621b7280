#include "game/board/GameController.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "game/board/Entity.h"
#include "game/board/Tetromino.h"
#include "game/screens/Global.h"
#include "game/screens/LevelProgressBar.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/SoundManager.h"
#include "game/screens/UIPop.h"

using eng::GameObject;
using eng::Ref;
using eng::Vec3;
using BoardRules::kHeight;
using BoardRules::kWidth;

namespace {

void GameSound(int n) {
    if (auto* s = SoundManager::instance()) s->GameSound(n);
}
void BurstSound() { GameSound(eng::Random::Range(1, 3)); }

Tetromino* Tet(GameObject* bar) { return bar ? bar->GetComponent<Tetromino>() : nullptr; }

eng::SpriteRenderer* ChildSprite(GameObject* bar, const char* name) {
    if (!bar) return nullptr;
    auto* c = bar->Find(name);
    return c ? c->GetComponent<eng::SpriteRenderer>() : nullptr;
}

void ShowChild(GameObject* bar, const char* name, bool on) {
    if (!bar) return;
    if (auto* c = bar->Find(name)) c->SetActive(on);
}

std::vector<GameObject*> CellsOf(GameObject* bar) {
    std::vector<GameObject*> out;
    if (auto* blocks = bar ? bar->Find("Blocks") : nullptr)
        for (auto* c : blocks->children()) out.push_back(c);
    return out;
}

std::vector<GameObject*> Objects(const std::vector<int>& indices, const std::vector<GameObject*>& bars) {
    std::vector<GameObject*> out;
    for (int i : indices) out.push_back(bars[size_t(i)]);
    return out;
}

Global* Hooks() { return Global::instance(); }

}  // namespace

// ---- grid helpers ----------------------------------------------------------------------------

GameObject* GameController::BarAt(int x, int y) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return nullptr;
    return BarOfCell(grid[size_t(x)][size_t(y)].get());
}

BoardRules::Board GameController::Snapshot(std::vector<GameObject*>* barsOut) {
    BoardRules::Board b;
    std::vector<GameObject*> bars;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            GameObject* bar = BarAt(x, y);
            if (!bar) continue;
            auto it = std::find(bars.begin(), bars.end(), bar);
            int index;
            if (it == bars.end()) {
                index = int(bars.size());
                bars.push_back(bar);
                BoardRules::Bar info;
                info.x = x;
                info.y = y;
                if (auto* t = Tet(bar)) {
                    info.length = t->block_type;
                    info.bomb = t->bomb_block;
                    info.hard = t->hard_block;
                    info.hardCounter = t->hard_block_break_counter;
                }
                b.bars.push_back(info);
            } else {
                index = int(it - bars.begin());
            }
            b.Set(x, y, index);
        }
    if (barsOut) *barsOut = std::move(bars);
    return b;
}

bool GameController::IsFullRowAt(int y) const {
    for (int x = 0; x < gridWidth; ++x)
        if (!grid[size_t(x)][size_t(y)]) return false;
    return true;
}

void GameController::ClearBarCells(GameObject* bar, bool collidersOff) {
    for (auto* cell : CellsOf(bar)) {
        Vec3 p = cell->transform().position();
        int cx = eng::RoundToInt(p.x), cy = eng::RoundToInt(p.y);
        if (cx >= 0 && cx < kWidth && cy >= 0 && cy < kHeight && grid[size_t(cx)][size_t(cy)] == cell)
            grid[size_t(cx)][size_t(cy)].reset();
        // A bar caught mid-move: make sure no other cell still points at it.
        for (auto& col : grid)
            for (auto& c : col)
                if (c == cell) c.reset();
        if (collidersOff)
            if (auto* col = cell->GetComponent<eng::BoxCollider>()) col->setEnabled(false);
    }
}

void GameController::SetColliders(GameObject* bar, bool on) {
    for (auto* cell : CellsOf(bar))
        if (auto* col = cell->GetComponent<eng::BoxCollider>()) col->setEnabled(on);
}

void GameController::ApplyFlyOff(GameObject* bar, FlyOff v) {
    if (!bar) return;
    int image = v == FlyOff::C ? 25 : 28, shadow = v == FlyOff::C ? 24 : 27;
    float upHi = v == FlyOff::B ? 25.0f : 22.0f;
    auto* img = ChildSprite(bar, "BlockImage");
    auto* sh = ChildSprite(bar, "BlockShadow");
    if (img) img->sortingOrder = image;
    if (sh) sh->sortingOrder = shadow;
    ShowChild(bar, "BlockShadow", true);
    auto* body = bar->GetComponent<eng::Body>();
    if (!body) body = bar->AddComponent<eng::Body>();
    body->kinematic = false;
    body->gravityScale = 6;
    float ix = eng::Random::Range(-4.0f, 4.0f);
    float iy = eng::Random::Range(20.0f, upHi);
    body->AddImpulse({ix, iy});
    body->AddAngularImpulse(eng::Random::Range(-10.0f, 10.0f));
    if (img) eng::Tween::Fade(img, 0, {.duration = 0.2f, .delay = 0.7f, .ease = eng::Ease::OutQuad});
    if (sh) eng::Tween::Fade(sh, 0, {.duration = 0.2f, .delay = 0.7f, .ease = eng::Ease::OutQuad});
}

void GameController::StoneHit(GameObject* bar) {
    auto* t = Tet(bar);
    if (!t) return;
    if (auto* img = bar->Find("BlockImage")) {
        if (auto* a = img->GetComponent<eng::Animator>()) a->Play("BlockImage");
        size_t k = size_t(std::clamp(t->block_type - 1, 0, 3));
        if (auto* sr = img->GetComponent<eng::SpriteRenderer>(); sr && k < Hard_image_second.size())
            sr->sprite = Hard_image_second[k];
    }
    t->hard_block_break_counter -= 1;
}

bool GameController::warningShown() const { return UI_WarningArea && UI_WarningArea->activeSelf(); }

// ---- lifecycle -------------------------------------------------------------------------------

void GameController::Awake() {
    eng::Time::setTargetFrameRate(60);
    instance = this;
}

void GameController::OnDestroy() {
    if (instance.get() == this) instance.reset();
    for (auto& col : grid)
        for (auto& c : col) c.reset();
}

void GameController::Start() {
    Entity::EnsureLoaded();
    ShowBest(Entity::BestScore);
    CurrentScore = Entity::CurrentScore;
    ShowScore(CurrentScore);
    CURRENT_STATE = GAME_EVENT_TYPE::NONE;
    BestScore = Entity::BestScore;
    if (auto* bar = LevelProgressBar::instance.get()) {
        bar->targetXP = 160;
        bar->SetLevelProgress(Entity::currentXP);
        bar->SetLevelsNumbers(Entity::currentStage, Entity::currentStage + 1);
    }
}

void GameController::Update() {
    Controller();
    if (eng::Input::GetKeyDown(eng::Key::T))
        if (auto* p = popup_manager.get()) p->OpenPopup(7);
}

void GameController::ShowBest(int v) {
    if (auto* t = UI_BestScore.get()) t->text = std::to_string(v);
}
void GameController::ShowScore(int v) {
    if (auto* t = UI_CurrentScore.get()) t->text = std::to_string(v);
}

// ---- touch input -----------------------------------------------------------------------------

void GameController::Controller() {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return;
    Vec3 w = cam->ScreenToWorldPoint(eng::Input::mousePosition());
    eng::Vec2 p{w.x, w.y};
    if (eng::Input::GetMouseButtonDown(0)) Pick(p);
    if (eng::Input::GetMouseButtonUp(0)) Release();
    if (DragAble && SelectBlock) {
        GameObject* bar = SelectBlock.get();
        float x = FirstBlockPoint.x + (p.x - FirstSelectPoint.x);
        if (x < float(SelectPointMin)) x = float(SelectPointMin);
        else if (x > float(SelectPointMax - 1)) x = float(SelectPointMax - 1);
        Vec3 pos = bar->transform().position();
        bar->transform().setPosition({x, pos.y, 0});
        if (auto* g = MoveGuide.get()) {
            Vec3 gp = g->transform().position();
            g->transform().setPosition({x, gp.y, 0});
        }
    }
}

void GameController::Pick(eng::Vec2 p) {
    if (SelectBlock || CURRENT_STATE != GAME_EVENT_TYPE::PLAY) return;
    if (auto* pm = popup_manager.get(); pm && (pm->IsOpen(0) || pm->IsOpen(4))) return;
    eng::BoxCollider* hit = eng::Physics::OverlapPoint(p, 1);
    if (hit && Tutorial_Flag && Tutorial_Turn_Counter == 0) {
        GameObject* bar = BarOfCell(hit->gameObject());
        if (!bar || eng::FloorToInt(bar->transform().position().x) != 5) return;
    }
    if (!hit || hit->gameObject()->tag() != "Block" || hit->transform().position().y < 0) return;
    GameObject* bar = BarOfCell(hit->gameObject());
    auto* tet = Tet(bar);
    if (!tet) return;
    FirstSelectPoint = p;
    DragAble = true;
    SelectBlock = bar;
    Vec3 bp = bar->transform().position();
    FirstBlockPoint = {bp.x, bp.y};

    GameObject* ghost = GameObject::Instantiate(bar);
    FakeBlock = ghost;
    if (auto* img = ChildSprite(ghost, "BlockImage")) {
        img->color.a = 0.4f;
        img->sortingOrder = 2;
    }
    SetColliders(ghost, false);  // the ghost is only a picture; picks must find the real bar
    if (Tutorial_Flag) ShowChild(ghost, "Tuto_light", false);

    if (auto* g = MoveGuide.get()) {
        Vec3 gp = g->transform().position();
        g->transform().setPosition({bp.x, gp.y, 0});
        if (!g->children().empty()) {
            GameObject* strip = g->children().front();
            Vec3 s = strip->transform().localScale();
            strip->transform().setLocalScale({float(tet->block_type), s.y, s.z});
            Vec3 lp = strip->transform().localPosition();
            strip->transform().setLocalPosition({(tet->block_type - 1) * 0.5f, lp.y, lp.z});
        }
        g->SetActive(true);
    }

    std::vector<GameObject*> bars;
    BoardRules::Board board = Snapshot(&bars);
    auto it = std::find(bars.begin(), bars.end(), bar);
    SelectPointMin = 0;
    SelectPointMax = gridWidth;
    if (it != bars.end()) {
        BoardRules::Span span = BoardRules::FreeSpan(board, int(it - bars.begin()), bp.x);
        SelectPointMin = span.min;
        SelectPointMax = span.max;
    }
}

void GameController::ClearDragState() {
    SelectBlock.reset();
    FirstSelectPoint = {0, 0};
    FirstBlockPoint = {0, 0};
    SelectPointMax = gridWidth;
    SelectPointMin = 0;
    Delete_Line_Counter = 0;
}

void GameController::Release() {
    bool wasDragging = DragAble;
    DragAble = false;
    if (auto* g = MoveGuide.get()) g->SetActive(false);
    // Only the press that picked the bar may release it: a lift during a turn must not
    // start a second turn with the bar the running one is still working on.
    if (!SelectBlock || !wasDragging) return;
    if (FakeBlock) GameObject::Destroy(FakeBlock.get());
    FakeBlock.reset();
    GameObject* bar = SelectBlock.get();
    if (CURRENT_STATE != GAME_EVENT_TYPE::PLAY) {
        // The state changed under the finger (magnet): put the bar back where it was.
        bar->transform().setPosition({FirstBlockPoint.x, FirstBlockPoint.y, 0});
        ClearDragState();
        return;
    }
    Vec3 pos = bar->transform().position();
    float sx = eng::RoundHalfEven(pos.x);
    bar->transform().setPosition({sx, pos.y, 0});
    if (Tutorial_Flag) {
        static const int kDrop[4] = {3, 4, 3, 4};
        int want = (Tutorial_Turn_Counter >= 0 && Tutorial_Turn_Counter < 4) ? kDrop[Tutorial_Turn_Counter] : -1;
        if (int(sx) != want) {
            GameSound(0);
            bar->transform().setPosition({FirstBlockPoint.x, FirstBlockPoint.y, 0});
            ClearDragState();
            return;
        }
    }
    if (sx == FirstBlockPoint.x && pos.y == FirstBlockPoint.y) {
        GameSound(0);
        ClearDragState();
        return;
    }
    auto* t = Tet(bar);
    GameSound(t && t->bomb_block ? 7 : (t && t->hard_block ? 8 : 6));
    StartRoutine("BlockSetup", BlockSetup());
}

// ---- game operations -------------------------------------------------------------------------

void GameController::StartGame() {
    Entity::EnsureLoaded();
    if (Entity::IsTutorial == 0) {
        if (auto* p = popup_manager.get()) p->CloseAllPopups();
        StartRoutine("StartToturialHurdleUpdate", StartToturialHurdleUpdate());
        Entity::IsTutorial = 100;
        Entity::StoreInt("IsTutorial", 100);
        return;
    }
    if (!HurdleList.empty()) return;
    StartRoutine("StartHurdleUpdate", StartHurdleUpdate());
}

void GameController::StopBoardWork() {
    StopAllRoutines();
    counting_ = false;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (GameObject* bar = BarAt(x, y)) eng::Tween::KillTarget(bar->id());
    for (auto& row : HurdleList)
        for (auto& bar : row)
            if (bar) eng::Tween::KillTarget(bar->id());
}

void GameController::ReSetGame(bool now) {
    // Nothing may go on working on the board once it is cleared (restart and tutorial
    // buttons can land in the middle of a turn).
    StopBoardWork();
    SelectBlock.reset();
    CURRENT_STATE = GAME_EVENT_TYPE::NONE;
    FirstSelectPoint = {0, 0};
    FirstBlockPoint = {0, 0};
    SelectPointMax = gridWidth;
    SelectPointMin = 0;
    Delete_Line_Counter = 0;
    ComboCounter = 0;
    GameOverFlag = false;
    DragAble = false;
    DeleteBombBlock.clear();
    DeleteBombBlockAll.clear();
    if (auto* w = UI_WarningArea.get()) w->SetActive(false);
    if (auto* t = UI_BestTrophy.get()) {
        t->setEnabled(false);
        if (auto* light = t->gameObject()->Find("Light")) light->SetActive(false);
    }
    Entity::EnsureLoaded();
    CurrentScore = 0;
    Tutorial_Flag = false;
    IsContinue = true;
    Tutorial_Counter = 0;
    Tutorial_Turn_Counter = 0;
    AllClearAgain_flag = false;
    Item_Magnetic_Total = 0;
    BestScore = Entity::BestScore;
    Entity::CurrentScore = 0;
    Combo30_GetItem = Combo5_GetItem = Combo15_GetItem = true;
    ShowBest(Entity::BestScore);
    ShowScore(CurrentScore);
    if (FakeBlock) GameObject::Destroy(FakeBlock.get());
    FakeBlock.reset();
    if (auto* btn = UI_Magnetic_Item_Btn.get()) {
        if (auto* on = btn->Find("BtnItemMagetic_On"))
            if (auto* img = on->GetComponent<eng::UIImage>()) eng::Tween::Fade(img, 0, {.duration = 0});
        if (auto* c = btn->Find("ItemCounter"))
            if (auto* t = c->GetComponent<eng::UIText>()) t->text = std::to_string(Item_Magnetic_Total);
        if (auto* a = btn->GetComponent<eng::Animator>()) a->Play("Default");
    }
    for (auto& cover : UI_Tutorial_Cover)
        if (cover) {
            cover->SetActive(false);
            if (auto* g = cover->GetComponent<eng::AlphaGroup>()) g->alpha = 0;
        }
    for (auto& row : HurdleList)
        for (auto& bar : row)
            if (bar) GameObject::Destroy(bar.get());
    HurdleList.clear();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (GameObject* bar = BarAt(x, y)) GameObject::Destroy(bar);
            grid[size_t(x)][size_t(y)].reset();
        }
    if (auto* l = Level.get()) l->ResetTutorial();
    if (now) StartRoutine("StartHurdleUpdate", StartHurdleUpdate());
}

void GameController::ReStart() { StartRoutine("ReStartAction", ReStartAction()); }

void GameController::DoTutorial() {
    ReSetGame(false);
    StartRoutine("StartToturialHurdleUpdate", StartToturialHurdleUpdate());
}

void GameController::DoContinue() { StartRoutine("ContinueYesAction", ContinueYesAction()); }
void GameController::GameFinal() { StartRoutine("GameFinalActive", GameFinalActive()); }

void GameController::NextLevel() {
    Entity::EnsureLoaded();
    Entity::currentStage = Entity::Grow(Entity::currentStage, 1, Entity::kMaxStage);
    Entity::StoreInt("CurrentStage", Entity::currentStage);
    Entity::currentXP = 0;
    if (auto* bar = LevelProgressBar::instance.get()) {
        bar->SetLevelProgress(0);
        bar->SetLevelsNumbers(Entity::currentStage, Entity::currentStage + 1);
    }
    if (auto* p = popup_manager.get()) p->OpenPopup(8);
}

// ---- routines --------------------------------------------------------------------------------

eng::Routine GameController::ReStartAction() {
    co_await eng::Wait(0.5f);
    co_await StartRoutine("ThrowOffOneByOne", ThrowOffOneByOne(DisarmBoard(false)));
    co_await eng::Wait(1.0f);
    ReSetGame(true);
}

std::vector<Ref<GameObject>> GameController::DisarmBoard(bool solid) {
    std::vector<GameObject*> bars;
    BoardRules::Board board = Snapshot(&bars);
    std::vector<Ref<GameObject>> list;
    for (int i : BoardRules::CollectBars(board)) list.push_back(bars[size_t(i)]);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (auto* cell = grid[size_t(x)][size_t(y)].get()) {
                if (auto* c = cell->GetComponent<eng::BoxCollider>()) c->setEnabled(false);
                if (!solid) continue;
                if (auto* img = ChildSprite(BarOfCell(cell), "BlockImage")) {
                    eng::Tween::KillTarget(img->id());
                    img->color.a = 1;
                }
            }
    return list;
}

eng::Routine GameController::ThrowOffOneByOne(std::vector<Ref<GameObject>> list) {
    BurstSound();
    for (int i = int(list.size()) - 1; i >= 0; --i) {
        ApplyFlyOff(list[size_t(i)].get(), FlyOff::A);
        co_await eng::Wait(0.05f);
        if (i % 4 == 0) BurstSound();
    }
}

eng::Routine GameController::BlockSetup() {
    CURRENT_STATE = GAME_EVENT_TYPE::WATING;
    if (Tutorial_Flag)
        for (auto& cover : UI_Tutorial_Cover)
            if (cover)
                if (auto* g = cover->GetComponent<eng::AlphaGroup>()) eng::Tween::Fade(g, 0, {.duration = 0.2f});
    int comboBefore = ComboCounter;
    if (GameObject* bar = SelectBlock.get()) {
        Vec3 pos = bar->transform().position();
        if (pos.x != FirstBlockPoint.x) {
            int fy = eng::RoundToInt(FirstBlockPoint.y);
            int len = Tet(bar) ? Tet(bar)->block_type : 1;
            for (int k = 0; k < len; ++k) {
                int fx = eng::RoundToInt(FirstBlockPoint.x) + k;
                if (fx >= 0 && fx < kWidth && fy >= 0 && fy < kHeight) grid[size_t(fx)][size_t(fy)].reset();
            }
            for (auto* cell : CellsOf(bar)) {
                Vec3 cp = cell->transform().position();
                int cx = eng::RoundToInt(cp.x), cy = eng::RoundToInt(cp.y);
                if (cy < gridHeight && cx >= 0 && cx < kWidth && cy >= 0) grid[size_t(cx)][size_t(cy)] = cell;
            }
        }
    }
    co_await StartRoutine("DeleteRowAgain", DeleteRowAgain());
    if (!Tutorial_Flag) {
        co_await StartRoutine("HurdleUpdate", HurdleUpdate());
    } else {
        int tutorialRows = Tutorial_Turn_Counter == 0 ? 1 : Tutorial_Turn_Counter == 1 ? 3 : Tutorial_Turn_Counter == 2 ? 6 : 0;
        for (int i = 0; i < tutorialRows; ++i) co_await StartRoutine("TutorialHurdleUpdate", TutorialHurdleUpdate());
        if (Tutorial_Turn_Counter == 2)
            for (int i = 0; i < 2; ++i) co_await StartRoutine("HurdleUpdate", HurdleUpdate());
    }
    co_await StartRoutine("DeleteRowAgain", DeleteRowAgain());
    if (!Tutorial_Flag) co_await StartRoutine("AllClearAgain", AllClearAgain());
    if (ComboCounter <= comboBefore) ComboCounter = 0;
    Entity::EnsureLoaded();
    if (Entity::BestScore < CurrentScore)
        if (auto* t = UI_BestTrophy.get(); t && !t->enabled()) t->setEnabled(true);
    co_await StartRoutine("WarningCheck", WarningCheck());
    co_await StartRoutine("EndCheck", EndCheck());
    ClearDragState();
    AllClearAgain_flag = false;
    if (Global* g = Hooks()) {
        int s = CurrentScore;
        if (s >= 800 && s < 1000) g->RecordAchievement_achievement_elementary_level_license();
        else if (s >= 2000 && s < 2200) g->RecordAchievement_achievement_junior_level_license();
        else if (s >= 5000 && s < 5200) g->RecordAchievement_achievement_senior_level_license();
        else if (s >= 7500 && s < 7700) g->RecordAchievement_achievement_expert_level_license();
        else if (s >= 10000 && s < 10200) g->RecordAchievement_achievement_master_of_block();
        else if (s >= 20000 && s < 20200) g->RecordAchievement_achievement_god_of_block();
    }
    if (!GameOverFlag) {
        if (!Tutorial_Flag) {
            if (ComboCounter > 4 && Combo5_GetItem) {
                co_await StartRoutine("Item_Get_Magnetic_Act", Item_Get_Magnetic_Act(1));
                Combo5_GetItem = false;
            }
            if (ComboCounter > 14 && Combo15_GetItem) {
                co_await StartRoutine("Item_Get_Magnetic_Act", Item_Get_Magnetic_Act(2));
                Combo15_GetItem = false;
            }
            if (ComboCounter > 29 && Combo30_GetItem) {
                co_await StartRoutine("Item_Get_Magnetic_Act", Item_Get_Magnetic_Act(3));
                Combo30_GetItem = false;
            }
        }
        CURRENT_STATE = GAME_EVENT_TYPE::PLAY;
    } else {
        CURRENT_STATE = GAME_EVENT_TYPE::FINISH;
        StartRoutine("EndAction", EndAction());
    }
    if (Tutorial_Flag) {
        Tutorial_Turn_Counter += 1;
        if (Tutorial_Turn_Counter == 1) LightBarAt(0, 1);
        else if (Tutorial_Turn_Counter == 2) LightBarAt(2, 1);
        else if (Tutorial_Turn_Counter == 3) LightBarAt(6, 4);
        if (Tutorial_Turn_Counter < 4) {
            ShowTutorialCover(Tutorial_Turn_Counter);
        } else {
            ReSetGame(true);
            Tutorial_Flag = false;
        }
    }
}

void GameController::LightBarAt(int x, int y) {
    if (GameObject* bar = BarAt(x, y)) ShowChild(bar, "Tuto_light", true);
}

void GameController::ShowTutorialCover(int index) {
    if (index < 0 || size_t(index) >= UI_Tutorial_Cover.size() || !UI_Tutorial_Cover[size_t(index)]) return;
    GameObject* cover = UI_Tutorial_Cover[size_t(index)].get();
    cover->SetActive(true);
    if (auto* g = cover->GetComponent<eng::AlphaGroup>()) eng::Tween::Fade(g, 1, {.duration = 0.5f});
}

eng::Routine GameController::DeleteRowAgain() {
    Delete_Line_Counter = 0;
    co_await StartRoutine("BlockDownSetup", BlockDownSetup());
    co_await StartRoutine("DeleteRow", DeleteRow());
    if (Delete_Line_Counter > 0) co_await StartRoutine("DeleteRowAgain", DeleteRowAgain());
    co_await eng::NextFrame();
}

eng::Routine GameController::BlockDownSetup() {
    std::vector<GameObject*> bars;
    BoardRules::Board board = Snapshot(&bars);
    std::vector<BoardRules::Fall> falls = BoardRules::Settle(board);
    for (const auto& f : falls) {
        GameObject* bar = bars[size_t(f.bar)];
        const BoardRules::Bar& info = board.bars[size_t(f.bar)];
        int from = info.y + f.drop, to = info.y;
        eng::Tween::MoveY(bar, float(to), {.duration = 0.3f, .curve = &anicurve});
        for (int k = 0; k < info.length; ++k) {
            int cx = info.x + k;
            Ref<GameObject> cell = grid[size_t(cx)][size_t(from)];
            grid[size_t(cx)][size_t(from)].reset();
            grid[size_t(cx)][size_t(to)] = cell;
        }
    }
    if (!falls.empty()) co_await eng::Wait(0.3f);
    co_await eng::NextFrame();
}

eng::Routine GameController::DeleteRow() {
    std::vector<GameObject*> bars;
    BoardRules::Board board = Snapshot(&bars);
    BoardRules::DeletePlan plan = BoardRules::PlanDelete(board, ComboCounter);
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        Delete_Line_Counter += 1;
        ComboCounter = plan.comboAtRow[i];
        if (ComboCounter > 1) ComboTextEffect(plan.rows[i]);
    }
    if (!plan.rowHits.empty()) {
        for (const auto& h : plan.rowHits) {
            GameObject* bar = bars[size_t(h.bar)];
            auto* t = Tet(bar);
            if (h.outcome == BoardRules::DeletePlan::Outcome::StoneHit) {
                StoneHit(bar);
            } else if (h.outcome == BoardRules::DeletePlan::Outcome::Removed) {
                ClearBarCells(bar, true);
                ApplyFlyOff(bar, FlyOff::B);
                Entity::currentXP = Entity::Grow(Entity::currentXP, t ? t->block_type : 1);
                if (auto* lp = LevelProgressBar::instance.get()) lp->SetLevelProgress(Entity::currentXP);
                Entity::StoreInt("CurrentXP", Entity::currentXP);
                eng::Platform::Vibrate();
            }
        }
        BurstSound();
        if (plan.rowStoneHit) GameSound(5);
        if (ComboCounter > 1) ComboAction(ComboCounter);
        if (plan.rowPoints > 0) {
            ScoreAction(plan.rowPoints);
            ScoreCountTo(plan.rowPoints);
        }
        co_await eng::Wait(0.3f);
    }
    if (!plan.blast.empty()) {
        std::vector<Ref<GameObject>> blast;
        for (auto& b : plan.blast) blast.push_back(bars[size_t(b.bar)]);
        for (auto& b : blast) ShowChild(b.get(), "BombEffect", true);
        GameSound(3);
        co_await eng::Wait(0.7f);
        if (blast.size() > 1) BurstSound();
        for (size_t i = 0; i < plan.blast.size(); ++i) {
            GameObject* bar = blast[i].get();
            if (!bar) continue;
            ShowChild(bar, "BombEffect", false);
            switch (plan.blast[i].outcome) {
                case BoardRules::DeletePlan::BlastOutcome::StoneHit: StoneHit(bar); break;
                case BoardRules::DeletePlan::BlastOutcome::Burn:
                    ClearBarCells(bar, false);
                    if (auto* img = ChildSprite(bar, "BlockImage")) eng::Tween::Fade(img, 0, {.duration = 0.5f});
                    ShowChild(bar, "FxFire", true);
                    if (auto* t = Tet(bar)) t->AfterDestroy();
                    break;
                case BoardRules::DeletePlan::BlastOutcome::Destroyed:
                    ClearBarCells(bar, true);
                    ApplyFlyOff(bar, FlyOff::C);
                    break;
            }
        }
        if (plan.blastStoneHit) GameSound(5);
        if (auto* cam = camera_animator.get()) cam->Play("CameraShake");
        GameSound(4);
        if (plan.blastPoints > 0) {
            ScoreAction(plan.blastPoints);
            ScoreCountTo(plan.blastPoints);
        }
    }
    DeleteBombBlock.clear();
    DeleteBombBlockAll.clear();
    co_await eng::NextFrame();
}

void GameController::ComboTextEffect(int y) {
    GameObject* fx = eng::Resources::Instantiate("Prefabs/TextEffect");
    if (!fx) return;
    fx->transform().setPosition({3.5f, float(y), 0});
    if (auto* number = fx->Find("Number")) {
        if (ComboCounter < 31) {
            size_t k = size_t(ComboCounter - 1);
            if (auto* sr = number->GetComponent<eng::SpriteRenderer>(); sr && k < ComboNumber_image.size())
                sr->sprite = ComboNumber_image[k];
        } else {
            number->SetActive(false);
        }
    }
    eng::Tween::Scale(fx, {1.5f, 1.5f, 1}, {.duration = 0.1f});
    auto* body = fx->GetComponent<eng::Body>();
    if (!body) body = fx->AddComponent<eng::Body>();
    body->kinematic = false;
    body->gravityScale = 6;
    float ix = eng::Random::Range(-2.0f, 2.0f), iy = eng::Random::Range(22.0f, 23.0f);
    body->AddImpulse({ix, iy});
    body->AddAngularImpulse(eng::Random::Range(-1.0f, 1.0f));
}

namespace {
// The caption and score pop-ups share one animation: appear at `startScale`, settle to full
// size, then shrink and fade after 0.7 s; the five tweens carry the ids `prefix`1..5.
void PopUp(GameObject* box, float startScale, eng::Ease settle, const std::string& prefix) {
    auto id = [&](int n) { return prefix + std::to_string(n); };
    auto* group = box->GetComponent<eng::AlphaGroup>();
    eng::Tween::Scale(box, {startScale, startScale, 1}, {.duration = 0, .id = id(1)});
    box->SetActive(true);
    if (group) eng::Tween::Fade(group, 1, {.duration = 0.3f, .id = id(2)});
    eng::Tween::Scale(box, {1, 1, 1}, {.duration = 0.5f, .ease = settle, .id = id(3)});
    eng::Tween::Scale(box, {0.2f, 0.2f, 1}, {.duration = 0.3f, .delay = 0.7f, .ease = eng::Ease::InBack, .id = id(4)});
    Ref<GameObject> b(box);
    if (group)
        eng::Tween::Fade(group, 0, {.duration = 0.3f, .delay = 0.7f, .id = id(5), .onComplete = [b] {
                                        if (b) b->SetActive(false);
                                    }});
}
void KillPopUp(const std::string& prefix) {
    for (int n = 1; n <= 5; ++n) eng::Tween::Kill(prefix + std::to_string(n));
}
}  // namespace

void GameController::ComboAction(int count) {
    KillPopUp("Combo");
    GameObject* box = UI_ComboBox.get();
    if (box) {
        box->SetActive(false);
        if (ComboCounter < 12)
            if (auto* te = box->Find("TextEffect"))
                if (auto* img = te->GetComponent<eng::UIImage>()) {
                    size_t k = size_t(ComboCounter - 2);
                    if (k < TextEffect_image.size()) img->sprite = TextEffect_image[k];
                }
    }
    if (auto* s = SoundManager::instance()) s->ComboSound(ComboCounter < 10 ? ComboCounter - 2 : 9);
    if (box) PopUp(box, 0.8f, eng::Ease::OutBack, "Combo");
    if (!Tutorial_Flag)
        if (Global* g = Hooks()) {
            if (count >= 2 && count <= 4) g->RecordAchievement_achievement_1st_combo();
            else if (count >= 5 && count <= 9) g->RecordAchievement_achievement_5_combo_complete();
            else if (count >= 10 && count <= 14) g->RecordAchievement_achievement_10_combo_complete();
            else if (count >= 15 && count <= 19) g->RecordAchievement_achievement_15_combo_complete();
            else if (count >= 20 && count <= 24) g->RecordAchievement_achievement_20_combo_complete();
        }
}

void GameController::ScoreAction(int count) {
    KillPopUp("SCORE");
    GameObject* box = UI_Score.get();
    if (!box) return;
    box->SetActive(false);
    if (auto* t = box->GetComponent<eng::UIText>()) t->text = std::to_string(count);
    PopUp(box, 2, eng::Ease::OutCubic, "SCORE");
}

void GameController::ScoreCountTo(int target) {
    // A count cut short by a newer one would lose its points: add them before starting over.
    if (counting_ && IsRoutineRunning("CountTo")) {
        CurrentScore = Entity::Grow(CurrentScore, countingTarget_);
        if (BestScore <= CurrentScore) BestScore = CurrentScore;
        Entity::CurrentScore = CurrentScore;
        Entity::StoreInt("CurrentScore", CurrentScore);
    }
    counting_ = false;
    StopRoutine("CountTo");
    StartRoutine("CountTo", CountTo(target));
}

eng::Routine GameController::CountTo(int target) {
    counting_ = true;
    countingTarget_ = target;
    const float duration = 0.3f;
    int start = CurrentScore, end = Entity::Grow(start, target);
    float timer = 0;
    while (timer < duration) {
        int shown = int(eng::Lerp(float(start), float(end), timer / duration));
        ShowScore(shown);
        if (BestScore <= shown) ShowBest(shown);
        co_await eng::NextFrame();
        timer += eng::Time::deltaTime();
    }
    counting_ = false;
    CurrentScore = Entity::Grow(CurrentScore, target);
    if (BestScore <= CurrentScore) {
        BestScore = CurrentScore;
        ShowBest(BestScore);
    }
    ShowScore(CurrentScore);
    Entity::CurrentScore = CurrentScore;
    Entity::StoreInt("CurrentScore", CurrentScore);
}

eng::Routine GameController::HurdleUpdate() {
    StartRoutine("HurdleRowsUp", HurdleRowsUp());
    if (auto* l = Level.get()) HurdleList.push_back(l->LineReturn(CurrentScore));
    co_await eng::Wait(0.3f);
}

eng::Routine GameController::TutorialHurdleUpdate() {
    StartRoutine("HurdleRowsUp", HurdleRowsUp());
    if (auto* l = Level.get()) HurdleList.push_back(l->TutorialLineReturn());
    Tutorial_Counter += 1;
    co_await eng::Wait(0.3f);
}

eng::Routine GameController::HurdleRowsUp() {
    StartRoutine("MoveAllRowsUp", MoveAllRowsUp());
    if (HurdleList.size() > 1) {
        for (auto& ref : HurdleList.front()) {
            GameObject* bar = ref.get();
            if (!bar) continue;
            for (auto* cell : CellsOf(bar)) {
                Vec3 cp = cell->transform().position();
                int cx = eng::RoundToInt(cp.x), cy = eng::RoundToInt(cp.y);
                if (cy < gridHeight && cx >= 0 && cx < kWidth) grid[size_t(cx)][0] = cell;
            }
            Vec3 p = bar->transform().position();
            bar->transform().setPosition({p.x, -1, 0});
            eng::Tween::Move(bar, {p.x, 0, 0}, {.duration = 0.3f});
        }
        HurdleList.erase(HurdleList.begin());
    }
    for (auto& row : HurdleList)
        for (auto& ref : row)
            if (GameObject* bar = ref.get()) eng::Tween::Move(bar, bar->transform().position() + Vec3{0, 1, 0}, {.duration = 0.3f});
    co_await eng::Wait(0.3f);
}

eng::Routine GameController::MoveAllRowsUp() {
    // Bars in the top row have nowhere to go: they leave the board like removed bars and score
    // nothing, so every occupied cell stays inside the grid.
    std::vector<GameObject*> bars;
    BoardRules::Board board = Snapshot(&bars);
    std::vector<int> pushedOut = BoardRules::Rise(board);
    for (GameObject* bar : Objects(pushedOut, bars)) {
        ClearBarCells(bar, true);
        ApplyFlyOff(bar, FlyOff::A);
    }
    for (int y = gridHeight - 1; y >= 0; --y) {
        GameObject* last = nullptr;
        for (int x = 0; x < gridWidth; ++x) {
            Ref<GameObject> cell = grid[size_t(x)][size_t(y)];
            if (!cell) continue;
            if (y + 1 < gridHeight) grid[size_t(x)][size_t(y + 1)] = cell;
            grid[size_t(x)][size_t(y)].reset();
            GameObject* bar = BarOfCell(cell.get());
            if (bar && bar != last) {
                last = bar;
                eng::Tween::Move(bar, bar->transform().position() + Vec3{0, 1, 0}, {.duration = 0.3f});
            }
        }
    }
    co_await eng::Wait(0.3f);
}

eng::Routine GameController::StartHurdleUpdate() {
    for (int i = 0; i < 4; ++i) co_await StartRoutine("HurdleUpdate", HurdleUpdate());
    co_await StartRoutine("DeleteRowAgain", DeleteRowAgain());
    co_await StartRoutine("AllClearAgain", AllClearAgain());
    CURRENT_STATE = GAME_EVENT_TYPE::PLAY;
}

eng::Routine GameController::StartToturialHurdleUpdate() {
    if (auto* l = Level.get()) l->MakeTutorialBlock();
    Tutorial_Flag = true;
    for (int i = 0; i < 4; ++i) co_await StartRoutine("TutorialHurdleUpdate", TutorialHurdleUpdate());
    co_await StartRoutine("DeleteRowAgain", DeleteRowAgain());
    ShowTutorialCover(0);
    LightBarAt(5, 1);
    CURRENT_STATE = GAME_EVENT_TYPE::PLAY;
}

eng::Routine GameController::AllClearAgain() {
    AllClearAgain_flag = false;
    co_await StartRoutine("AllClearHurdleUpdate", AllClearHurdleUpdate());
    if (AllClearAgain_flag) {
        co_await StartRoutine("DeleteRowAgain", DeleteRowAgain());
        co_await StartRoutine("AllClearAgain", AllClearAgain());
    }
    co_await eng::NextFrame();
}

eng::Routine GameController::AllClearHurdleUpdate() {
    BoardRules::Board board = Snapshot();
    bool row0Empty = board.RowEmpty(0), row1Empty = board.RowEmpty(1);
    if (row1Empty) {
        AllClearAgain_flag = true;
        co_await StartRoutine("HurdleUpdate", HurdleUpdate());
    }
    if (row0Empty) {
        AllClearAgain_flag = true;
        co_await StartRoutine("HurdleUpdate", HurdleUpdate());
    }
    co_await eng::NextFrame();
}

eng::Routine GameController::WarningCheck() {
    bool warning = !Snapshot().RowEmpty(BoardRules::kWarningRow);
    if (auto* w = UI_WarningArea.get()) {
        w->SetActive(warning);
        if (auto* a = w->GetComponent<eng::Animator>()) a->Play("WarningArea");
    }
    if (auto* btn = UI_Magnetic_Item_Btn.get())
        if (auto* a = btn->GetComponent<eng::Animator>())
            a->Play(Item_Magnetic_Total >= 1 && warning ? "BtnItemMagetic2" : "Default");
    co_await eng::NextFrame();
}

eng::Routine GameController::EndCheck() {
    GameOverFlag = !Snapshot().RowEmpty(BoardRules::kEndRow);
    co_await eng::NextFrame();
}

eng::Routine GameController::EndAction() {
    if (auto* w = UI_WarningArea.get()) w->SetActive(false);
    if (IsContinue) {
        std::vector<GameObject*> bars;
        BoardRules::Board board = Snapshot(&bars);
        for (GameObject* bar : Objects(BoardRules::CollectBars(board), bars))
            if (auto* img = ChildSprite(bar, "BlockImage"))
                eng::Tween::Fade(img, 0.4f, {.duration = 0.5f, .delay = eng::Random::Range(0.0f, 0.5f)});
        co_await eng::Wait(1.1f);
        if (auto* sm = screen_manager.get()) sm->OpenContinuePop();
    } else {
        GameFinal();
    }
}

eng::Routine GameController::ContinueYesAction() {
    IsContinue = false;
    GameOverFlag = false;
    if (auto* w = UI_WarningArea.get()) w->SetActive(false);
    {
        std::vector<GameObject*> bars;
        BoardRules::Board board = Snapshot(&bars);
        for (GameObject* bar : Objects(BoardRules::CollectBars(board), bars))
            if (auto* img = ChildSprite(bar, "BlockImage"))
                eng::Tween::Fade(img, 1.0f, {.duration = 0.5f, .delay = eng::Random::Range(0.0f, 0.5f)});
    }
    co_await eng::Wait(1.0f);
    {
        std::vector<GameObject*> bars;
        BoardRules::Board board = Snapshot(&bars);
        auto middle = Objects(BoardRules::CollectBarsInRows(board, BoardRules::kContinueLow, BoardRules::kContinueHigh), bars);
        BurstSound();
        for (GameObject* bar : middle) {
            ClearBarCells(bar, true);
            ApplyFlyOff(bar, FlyOff::A);
        }
    }
    co_await eng::Wait(0.5f);
    co_await StartRoutine("DeleteRowAgain", DeleteRowAgain());
    if (auto* sm = screen_manager.get()) sm->CURRENT_SCREEN = SCREEN_EVENT_TYPE::PLAY;
    CURRENT_STATE = GAME_EVENT_TYPE::PLAY;
}

eng::Routine GameController::GameFinalActive() {
    co_await StartRoutine("ThrowOffOneByOne", ThrowOffOneByOne(DisarmBoard(true)));
    co_await eng::Wait(0.9f);
    Entity::EnsureLoaded();
    auto* sm = screen_manager.get();
    if (CurrentScore > Entity::BestScore) {
        bool newFlag = Entity::BestScore != 0;
        Entity::CurrentScore = Entity::BestScore = CurrentScore;
        Entity::StoreInt("BestScore", CurrentScore);
        Entity::StoreInt("CurrentScore", CurrentScore);
        if (sm) sm->GameOver(newFlag);
    } else {
        Entity::CurrentScore = CurrentScore;
        Entity::StoreInt("CurrentScore", CurrentScore);
        if (sm) sm->GameOver(false);
    }
}

// ---- magnet ----------------------------------------------------------------------------------

void GameController::Item_Get_Magnetic() { StartRoutine("Item_Get_Magnetic_Act", Item_Get_Magnetic_Act(2)); }

eng::Routine GameController::Item_Get_Magnetic_Act(int) { co_return; }

void GameController::Item_Magnetic() {
    if (CURRENT_STATE == GAME_EVENT_TYPE::WATING) return;
    bool any = !BoardRules::CollectBars(Snapshot()).empty();
    eng::Animator* anim = UI_Magnetic_Item_Btn ? UI_Magnetic_Item_Btn->GetComponent<eng::Animator>() : nullptr;
    if (anim) anim->Play("Default");
    if (Item_Magnetic_Total > 0) {
        if (any) StartRoutine("Item_Magnetic_Act", Item_Magnetic_Act());
        else if (anim) anim->Play("BtnItemMagetic");
        return;
    }
    GameSound(0);
    if (anim) anim->Play("BtnItemMagetic");
    StopRoutine("Magnetic_Explain");
    StartRoutine("Magnetic_Explain", Magnetic_Explain());
}

eng::Routine GameController::Magnetic_Explain() {
    eng::UIImage* img = UI_Magnetic_Explain ? UI_Magnetic_Explain->GetComponent<eng::UIImage>() : nullptr;
    if (img) eng::Tween::Fade(img, 1, {.duration = 0.5f});
    co_await eng::Wait(1.5f);
    if (img && UI_Magnetic_Explain) eng::Tween::Fade(img, 0, {.duration = 0.5f});
}

eng::Routine GameController::Item_Magnetic_Act() {
    CURRENT_STATE = GAME_EVENT_TYPE::WATING;
    Item_Magnetic_Total -= 1;
    if (auto* btn = UI_Magnetic_Item_Btn.get()) {
        if (auto* c = btn->Find("ItemCounter"))
            if (auto* t = c->GetComponent<eng::UIText>()) t->text = std::to_string(Item_Magnetic_Total);
        if (Item_Magnetic_Total == 0)
            if (auto* on = btn->Find("BtnItemMagetic_On"))
                if (auto* img = on->GetComponent<eng::UIImage>()) eng::Tween::Fade(img, 0, {.duration = 0.5f});
    }
    std::vector<GameObject*> bars;
    BoardRules::Board board = Snapshot(&bars);
    std::vector<GameObject*> list = Objects(BoardRules::CollectBars(board), bars);
    eng::Rng shuffle(eng::Random::Shared().Next());  // a fresh generator, as the item always had
    for (int n = int(list.size()); n >= 2; --n) std::swap(list[size_t(shuffle.Range(0, n))], list[size_t(n - 1)]);
    std::vector<Ref<GameObject>> targets;
    for (size_t i = 0; i < list.size() && i < 5; ++i) targets.push_back(list[i]);
    GameSound(20);
    Vec3 home = UI_Magnetic_Item_Btn ? UI_Magnetic_Item_Btn->transform().position() : Vec3{};
    if (auto* m = UI_Magnetic.get()) {
        m->transform().setPosition(home);
        m->SetActive(true);
        eng::Tween::Scale(m, {1, 1, 1}, {.duration = 0.5f, .ease = eng::Ease::OutBack});
        eng::Tween::Move(m, {3.5f, 7.75f, 0}, {.duration = 1.0f, .ease = eng::Ease::OutBack});
    }
    co_await eng::Wait(0.4f);
    GameSound(18);
    co_await eng::Wait(0.6f);
    for (auto& ref : targets) {
        GameObject* bar = ref.get();
        if (!bar) continue;
        ClearBarCells(bar, false);
        for (auto* cell : CellsOf(bar))
            if (auto* c = cell->GetComponent<eng::BoxCollider>()) c->isTrigger = true;
        auto* body = bar->GetComponent<eng::Body>();
        if (!body) body = bar->AddComponent<eng::Body>();
        if (auto* img = ChildSprite(bar, "BlockImage")) img->sortingOrder = 32;
        if (auto* sh = ChildSprite(bar, "BlockShadow")) sh->sortingOrder = 31;
        ShowChild(bar, "BlockShadow", true);
        body->AddAngularImpulse(eng::Random::Range(-10.0f, 10.0f));
        eng::Tween::Scale(bar, {0.5f, 0.5f, 1}, {.duration = 0.5f});
        GameSound(19);
        co_await eng::Wait(0.1f);
    }
    co_await eng::Wait(1.0f);
    GameSound(21);
    if (auto* m = UI_Magnetic.get()) {
        eng::Tween::Move(m, home, {.duration = 1.0f, .ease = eng::Ease::InOutBack});
        eng::Tween::Scale(m, {0, 0, 1}, {.duration = 1.0f, .ease = eng::Ease::InBack});
    }
    for (auto& ref : targets)
        if (ref) eng::Tween::Scale(ref.get(), {0, 0, 1}, {.duration = 1.0f, .ease = eng::Ease::InBack});
    co_await eng::Wait(1.0f);
    if (auto* m = UI_Magnetic.get()) m->SetActive(false);
    for (auto& ref : targets)
        if (ref) GameObject::Destroy(ref.get());
    co_await StartRoutine("DeleteRowAgain", DeleteRowAgain());
    co_await StartRoutine("AllClearAgain", AllClearAgain());
    co_await StartRoutine("WarningCheck", WarningCheck());
    CURRENT_STATE = GAME_EVENT_TYPE::PLAY;
    co_await eng::NextFrame();
}
