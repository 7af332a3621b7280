#include <algorithm>

#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/board/GameController.h"
#include "game/progress/Entity.h"
#include "game/services/SoundManager.h"

// The magnet item: up to five bars of the board are pulled off, then the board settles as after
// a turn. Magnets are earned (one at every level-up, more at the combo milestones), at most
// Entity::kMaxMagnets in hand, and kept across games and sessions under "MagnetCount".

using eng::GameObject;
using eng::Ref;
using eng::Vec3;

namespace {
void Sound(GameSound s) {
    if (auto* m = SoundManager::instance()) m->GameSound(s);
}
}  // namespace

void GameController::Item_Get_Magnetic() { StartRoutine("Item_Get_Magnetic_Act", Item_Get_Magnetic_Act(2)); }

eng::Routine GameController::Item_Get_Magnetic_Act(int add_num) {
    AwardMagnets(add_num);
    co_return;
}

void GameController::AwardMagnets(int count) {
    if (count <= 0) return;
    Entity::EnsureLoaded();
    int held = std::min(Entity::kMaxMagnets, Item_Magnetic_Total + std::min(count, Entity::kMaxMagnets));
    if (held <= Item_Magnetic_Total) return;  // the hand is full
    Item_Magnetic_Total = held;
    StoreMagnets();
    ShowMagnets(0.3f);
    if (auto* btn = UI_Magnetic_Item_Btn.get())
        if (auto* a = btn->GetComponent<eng::Animator>()) a->Play("BtnItemMagetic");
}

void GameController::StoreMagnets() {
    Entity::MagnetCount = Item_Magnetic_Total;
    Entity::StoreInt("MagnetCount", Item_Magnetic_Total);
}

void GameController::ShowMagnets(float fade) {
    auto* btn = UI_Magnetic_Item_Btn.get();
    if (!btn) return;
    if (auto* c = btn->Find("ItemCounter"))
        if (auto* t = c->GetComponent<eng::UIText>()) t->text = std::to_string(Item_Magnetic_Total);
    if (auto* on = btn->Find("BtnItemMagetic_On"))
        if (auto* img = on->GetComponent<eng::UIImage>()) {
            eng::Tween::KillTarget(img->id());
            float alpha = Item_Magnetic_Total > 0 ? 1.0f : 0.0f;
            if (fade > 0) eng::Tween::Fade(img, alpha, {.duration = fade});
            else img->color.a = alpha;
        }
}

void GameController::ResetMagnetLook() {
    // A reset may cut the explanation or a use short: nothing of them may stay on screen.
    if (auto* ex = UI_Magnetic_Explain.get())
        if (auto* img = ex->GetComponent<eng::UIImage>()) {
            eng::Tween::KillTarget(img->id());
            img->color.a = 0;
        }
    if (auto* m = UI_Magnetic.get()) {
        eng::Tween::KillTarget(m->id());
        m->transform().setLocalScale({0, 0, 1});
        m->SetActive(false);
    }
    for (auto& ref : magnetTargets_)
        if (ref) {
            eng::Tween::KillTarget(ref->id());
            GameObject::Destroy(ref.get());
        }
    magnetTargets_.clear();
    Entity::EnsureLoaded();
    Item_Magnetic_Total = Entity::MagnetCount;
    ShowMagnets(0);
    if (auto* btn = UI_Magnetic_Item_Btn.get())
        if (auto* a = btn->GetComponent<eng::Animator>()) a->Play("Default");
}

Vec3 GameController::MagnetHome() const {
    // The button lives on the interface canvas; the magnet flies in the world.
    GameObject* btn = UI_Magnetic_Item_Btn.get();
    eng::Camera* cam = eng::Camera::main();
    eng::UISystem::ScreenRect r;
    if (!btn || !cam || !eng::UISystem::Layout(btn, r)) return {3.5f, 0, 0};
    Vec3 w = cam->ScreenToWorldPoint({r.rect.x + r.rect.w / 2, r.rect.y + r.rect.h / 2});
    return {w.x, w.y, 0};
}

void GameController::Item_Magnetic() {
    if (CURRENT_STATE == GAME_EVENT_TYPE::WATING) return;
    // The tutorial's moves are scripted on its rows: a pulled bar could leave no move at all.
    if (Tutorial_Flag) {
        Sound(GameSound::Refused);
        return;
    }
    bool any = !BoardRules::CollectBars(model_.board).empty();
    eng::Animator* anim = UI_Magnetic_Item_Btn ? UI_Magnetic_Item_Btn->GetComponent<eng::Animator>() : nullptr;
    if (anim) anim->Play("Default");
    if (Tutorial_Flag) {
        // The tutorial's moves are scripted on its bars: a magnet would leave it with none.
        Sound(GameSound::Refused);
        if (anim) anim->Play("BtnItemMagetic");
        return;
    }
    if (Item_Magnetic_Total > 0) {
        if (any) StartRoutine("Item_Magnetic_Act", Item_Magnetic_Act());
        else if (anim) anim->Play("BtnItemMagetic");
        return;
    }
    Sound(GameSound::Refused);
    if (anim) anim->Play("BtnItemMagetic");
    StopRoutine("Magnetic_Explain");
    StartRoutine("Magnetic_Explain", Magnetic_Explain());
}

eng::Routine GameController::Magnetic_Explain() {
    eng::UIImage* img = UI_Magnetic_Explain ? UI_Magnetic_Explain->GetComponent<eng::UIImage>() : nullptr;
    if (img) {
        eng::Tween::KillTarget(img->id());  // a fade-out of an earlier press must not fight this one
        eng::Tween::Fade(img, 1, {.duration = 0.5f});
    }
    co_await eng::Wait(1.5f);
    if (img && UI_Magnetic_Explain) eng::Tween::Fade(img, 0, {.duration = 0.5f});
}

eng::Routine GameController::Item_Magnetic_Act() {
    CURRENT_STATE = GAME_EVENT_TYPE::WATING;
    Item_Magnetic_Total -= 1;
    StoreMagnets();
    ShowMagnets(0.5f);
    // Kept by the board until they are destroyed, so that a reset in between takes them too.
    magnetTargets_.clear();
    for (int id : BoardRules::MagnetPull(model_, eng::Random::Shared())) magnetTargets_.push_back(view_.Release(id));
    std::vector<Ref<GameObject>> targets = magnetTargets_;
    Sound(GameSound::MagnetOut);
    Vec3 home = MagnetHome();
    if (auto* m = UI_Magnetic.get()) {
        m->transform().setPosition(home);
        m->transform().setLocalScale({0, 0, 1});  // it pops in from nothing
        m->SetActive(true);
        eng::Tween::Scale(m, {1, 1, 1}, {.duration = 0.5f, .ease = eng::Ease::OutBack});
        eng::Tween::Move(m, {3.5f, 7.75f, 0}, {.duration = 1.0f, .ease = eng::Ease::OutBack});
    }
    co_await eng::Wait(0.4f);
    Sound(GameSound::MagnetPull);
    co_await eng::Wait(0.6f);
    for (auto& ref : targets) {
        GameObject* bar = ref.get();
        if (!bar) continue;
        if (auto* blocks = bar->Find("Blocks"))
            for (auto* cell : blocks->children())
                if (auto* c = cell->GetComponent<eng::BoxCollider>()) c->isTrigger = true;
        auto* body = bar->GetComponent<eng::Body>();
        if (!body) body = bar->AddComponent<eng::Body>();
        if (auto* img = bar->Find("BlockImage"))
            if (auto* sr = img->GetComponent<eng::SpriteRenderer>()) sr->sortingOrder = 32;
        if (auto* sh = bar->Find("BlockShadow"))
            if (auto* sr = sh->GetComponent<eng::SpriteRenderer>()) sr->sortingOrder = 31;
        BoardView::ShowChild(bar, "BlockShadow", true);
        body->AddAngularImpulse(eng::Random::Cosmetic().Range(-10.0f, 10.0f));
        eng::Tween::Scale(bar, {0.5f, 0.5f, 1}, {.duration = 0.5f});
        Sound(GameSound::MagnetTake);
        co_await eng::Wait(0.1f);
    }
    co_await eng::Wait(1.0f);
    Sound(GameSound::MagnetBack);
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
    magnetTargets_.clear();
    co_await StartRoutine("DeleteRowAgain", DeleteRowAgain());
    co_await StartRoutine("AllClearAgain", AllClearAgain());
    co_await StartRoutine("WarningCheck", WarningCheck());
    CURRENT_STATE = GAME_EVENT_TYPE::PLAY;
    co_await eng::NextFrame();
}
