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
}  // namespace

void DragInput::Update(const DragContext& gc) {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return;
    Vec3 w = cam->ScreenToWorldPoint(eng::Input::mousePosition());
    eng::Vec2 p{w.x, w.y};
    if (eng::Input::GetMouseButtonDown(0)) Pick(gc, p);
    if (eng::Input::GetMouseButtonUp(0)) Release(gc);
    if (DragAble && SelectBlock) {
        GameObject* bar = SelectBlock.get();
        float x = FirstBlockPoint.x + (p.x - FirstSelectPoint.x);
        if (x < float(SelectPointMin)) x = float(SelectPointMin);
        else if (x > float(SelectPointMax - 1)) x = float(SelectPointMax - 1);
        Vec3 pos = bar->transform().position();
        bar->transform().setPosition({x, pos.y, 0});
        if (auto* g = gc.guide) {
            Vec3 gp = g->transform().position();
            g->transform().setPosition({x, gp.y, 0});
        }
    }
}

void DragInput::Pick(const DragContext& gc, eng::Vec2 p) {
    if (SelectBlock || !gc.playing || gc.inputBlocked || !gc.board || !gc.view) return;
    eng::BoxCollider* hit = eng::Physics::OverlapPoint(p, 1);
    if (hit && gc.tutorialTurn == 0) {
        GameObject* bar = BarOfCell(hit->gameObject());
        if (!bar || eng::FloorToInt(bar->transform().position().x) != TutorialScript::kFirstPickColumn) return;
    }
    if (!hit || hit->gameObject()->tag() != "Block" || hit->transform().position().y < 0) return;
    GameObject* bar = BarOfCell(hit->gameObject());
    // Only a bar the board holds can be moved; anything else under the finger is on its way out.
    int id = gc.view->IdOf(bar);
    if (id < 0 || gc.board->bars[size_t(id)].y < 0) return;
    const BoardRules::Bar& info = gc.board->bars[size_t(id)];
    FirstSelectPoint = p;
    DragAble = true;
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
}

void DragInput::Clear() {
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
    if (auto* g = gc.guide) g->SetActive(false);
    // Only the press that picked the bar may release it: a lift during a turn must not
    // start a second turn with the bar the running one is still working on.
    if (!SelectBlock || !wasDragging) return;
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
        int turn = gc.tutorialTurn;
        int want = (turn >= 0 && turn < TutorialScript::kMoves) ? TutorialScript::kScript[turn].drop : -1;
        if (int(sx) != want) {
            Sound(GameSound::Refused);
            PutBack();
            Clear();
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
