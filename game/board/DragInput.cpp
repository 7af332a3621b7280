#include "game/board/DragInput.h"

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/board/BoardView.h"
#include "game/board/Tetromino.h"
#include "game/board/TutorialScript.h"
#include "game/services/SoundManager.h"

using eng::GameObject;
using eng::Vec3;

namespace {
void Sound(GameSound s) {
    if (auto* m = SoundManager::instance()) m->GameSound(s);
}

// The tutorial takes only the bar it lights: the rows it raises are planned for that bar's
// move, and another bar moved in its place can leave the stack over the top.
bool TutorialPick(const DragContext& gc, const GameObject* bar) {
    return bar && gc.view->IdOf(bar) == gc.tutorialBar &&
           TutorialScript::MayPick(gc.tutorialTurn, bar->transform().position().x);
}
// The first move shows the one bar to take and nothing else; from the second on the player
// knows how to drag, so a bar the move does not need is refused aloud, like a wrong drop.
void RefuseTutorialBar(const DragContext& gc, bool onBoard) {
    if (onBoard && gc.tutorialTurn >= 1) Sound(GameSound::Refused);
}
}  // namespace

void DragInput::Update(const DragContext& gc) {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return;
    Vec3 w = cam->ScreenToWorldPoint(eng::Input::mousePosition());
    eng::Vec2 p{w.x, w.y};
    // Something else took the board out of play under a held bar (the magnet button): the bar
    // goes home at once, since its free span may no longer hold when play resumes.
    if (!gc.playing && (DragAble || keyHeld_)) {
        DragAble = false;
        keyHeld_ = false;
        if (auto* g = gc.guide) g->SetActive(false);
        if (FakeBlock) GameObject::Destroy(FakeBlock.get());
        FakeBlock.reset();
        if (gc.view && gc.view->Of(heldId_) == SelectBlock.get()) PutBack();  // a pulled bar flies on
        Clear();
    }
    if (eng::Input::GetMouseButtonDown(0)) Pick(gc, p);
    if (eng::Input::GetMouseButtonUp(0)) Release(gc);
    if (DragAble && SelectBlock) MoveHeld(gc, FirstBlockPoint.x + (p.x - FirstSelectPoint.x));
}

void DragInput::MoveHeld(const DragContext& gc, float x) {
    GameObject* bar = SelectBlock.get();
    if (!bar) return;
    if (x < float(SelectPointMin)) x = float(SelectPointMin);
    else if (x > float(SelectPointMax - 1)) x = float(SelectPointMax - 1);
    Vec3 pos = bar->transform().position();
    bar->transform().setPosition({x, pos.y, 0});
    if (auto* g = gc.guide) {
        Vec3 gp = g->transform().position();
        g->transform().setPosition({x, gp.y, 0});
    }
}

void DragInput::Pick(const DragContext& gc, eng::Vec2 p) {
    if (SelectBlock || !gc.playing || gc.inputBlocked || !gc.board || !gc.view) return;
    eng::BoxCollider* hit = eng::Physics::OverlapPoint(p, 1);
    bool onBoard = hit && hit->gameObject()->tag() == "Block" && hit->transform().position().y >= 0;
    if (hit && gc.tutorialTurn >= 0 && !TutorialPick(gc, BarOfCell(hit->gameObject()))) {
        RefuseTutorialBar(gc, onBoard);
        return;
    }
    if (!onBoard) return;
    if (Grab(gc, BarOfCell(hit->gameObject()), p)) DragAble = true;
}

bool DragInput::Take(const DragContext& gc, int id) {
    if (SelectBlock || !gc.playing || gc.inputBlocked || !gc.board || !gc.view) return false;
    GameObject* bar = gc.view->Of(id);
    if (!bar) return false;
    if (gc.tutorialTurn >= 0 && !TutorialPick(gc, bar)) {
        RefuseTutorialBar(gc, true);
        return false;
    }
    Vec3 bp = bar->transform().position();
    if (!Grab(gc, bar, {bp.x, bp.y})) return false;
    keyHeld_ = true;
    return true;
}

void DragInput::Slide(const DragContext& gc, int columns) {
    if (!keyHeld_ || !SelectBlock) return;
    MoveHeld(gc, eng::RoundHalfEven(SelectBlock->transform().position().x) + float(columns));
}

void DragInput::Put(const DragContext& gc) {
    if (!keyHeld_) return;
    keyHeld_ = false;
    if (auto* g = gc.guide) g->SetActive(false);
    if (SelectBlock) LetGo(gc);
}

void DragInput::Cancel(const DragContext& gc) {
    if (!keyHeld_) return;
    keyHeld_ = false;
    if (auto* g = gc.guide) g->SetActive(false);
    if (FakeBlock) GameObject::Destroy(FakeBlock.get());
    FakeBlock.reset();
    PutBack();
    Clear();
}

bool DragInput::Grab(const DragContext& gc, GameObject* bar, eng::Vec2 p) {
    // Only a bar the board holds can be moved; anything else under the finger is on its way out.
    int id = gc.view->IdOf(bar);
    if (id < 0 || gc.board->bars[size_t(id)].y < 0) return false;
    const BoardRules::Bar& info = gc.board->bars[size_t(id)];
    FirstSelectPoint = p;
    SelectBlock = bar;
    heldId_ = id;
    Vec3 bp = bar->transform().position();
    FirstBlockPoint = {bp.x, bp.y};

    GameObject* ghost = GameObject::Instantiate(bar);
    FakeBlock = ghost;
    if (auto* img = ghost->Find("BlockImage"))
        if (auto* sr = img->GetComponent<eng::SpriteRenderer>()) {
            sr->color.a = 0.4f;
            sr->sortingOrder = 2;
        }
    BoardView::SetColliders(ghost, false);  // the ghost is only a picture; picks must find the real bar
    if (gc.tutorialTurn >= 0) BoardView::ShowChild(ghost, "Tuto_light", false);

    if (auto* g = gc.guide) {
        Vec3 gp = g->transform().position();
        g->transform().setPosition({bp.x, gp.y, 0});
        if (!g->children().empty()) {
            GameObject* strip = g->children().front();
            Vec3 s = strip->transform().localScale();
            strip->transform().setLocalScale({float(info.length), s.y, s.z});
            Vec3 lp = strip->transform().localPosition();
            strip->transform().setLocalPosition({(info.length - 1) * 0.5f, lp.y, lp.z});
        }
        g->SetActive(true);
    }
    BoardRules::Span span = BoardRules::FreeSpan(*gc.board, id, bp.x);
    SelectPointMin = span.min;
    SelectPointMax = span.max;
    return true;
}

void DragInput::Clear() {
    keyHeld_ = false;
    SelectBlock.reset();
    heldId_ = -1;
    FirstSelectPoint = {0, 0};
    FirstBlockPoint = {0, 0};
    SelectPointMax = BoardRules::kWidth;
    SelectPointMin = 0;
}

void DragInput::Drop() {
    Clear();
    DragAble = false;
    if (FakeBlock) GameObject::Destroy(FakeBlock.get());
    FakeBlock.reset();
}

void DragInput::PutBack() {
    if (GameObject* bar = SelectBlock.get()) bar->transform().setPosition({FirstBlockPoint.x, FirstBlockPoint.y, 0});
}

void DragInput::Release(const DragContext& gc) {
    bool wasDragging = DragAble;
    DragAble = false;
    if (auto* g = gc.guide; g && !keyHeld_) g->SetActive(false);
    // Only the press that picked the bar may release it: a lift during a turn must not
    // start a second turn with the bar the running one is still working on.
    if (!SelectBlock || !wasDragging) return;
    LetGo(gc);
}

void DragInput::LetGo(const DragContext& gc) {
    if (FakeBlock) GameObject::Destroy(FakeBlock.get());
    FakeBlock.reset();
    GameObject* bar = SelectBlock.get();
    if (!gc.playing || !gc.board || !gc.view || gc.board->bars.size() <= size_t(heldId_) ||
        gc.view->Of(heldId_) != bar) {
        // The board changed under the finger (magnet): put the bar back where it was.
        PutBack();
        Clear();
        return;
    }
    Vec3 pos = bar->transform().position();
    float sx = eng::RoundHalfEven(pos.x);
    bar->transform().setPosition({sx, pos.y, 0});
    if (gc.tutorialTurn >= 0) {
        int want = TutorialScript::DropColumn(gc.tutorialTurn);
        if (int(sx) != want) {
            Sound(GameSound::Refused);
            PutBack();
            Clear();
            if (gc.missed) gc.missed();
            return;
        }
    }
    if (sx == FirstBlockPoint.x && pos.y == FirstBlockPoint.y) {
        Sound(GameSound::Refused);
        Clear();
        return;
    }
    const BoardRules::Bar& info = gc.board->bars[size_t(heldId_)];
    Sound(info.bomb ? GameSound::MoveBomb : info.hard ? GameSound::MoveStone : GameSound::Move);
    if (gc.play) gc.play(heldId_, int(sx));
}
