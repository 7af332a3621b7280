/*
 * Drives the magnet button, its explanation and the flight that takes bars off the board. Pull is
 * a routine of timed waits: it records its bars in targets_, sends the magnet out, loosens the
 * bars one after another, then shrinks them and destroys them. Reset uses targets_ to remove the
 * bars of a use cut short. The waits are matched to the tween durations, so the two must be
 * changed together.
 */
#include "game/board/MagnetItem.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "game/board/BoardView.h"
#include "game/services/SoundManager.h"

using eng::GameObject;
using eng::Vec3;

namespace {
void Sound(GameSound s) {
    if (auto* m = SoundManager::instance()) m->GameSound(s);
}
}  // namespace

void MagnetItem::Show(int magnets, float fade) {
    auto* btn = UI_Magnetic_Item_Btn.get();
    if (!btn) return;
    if (auto* c = btn->Find("ItemCounter"))
        if (auto* t = c->GetComponent<eng::UIText>()) t->text = std::to_string(magnets);
    if (auto* on = btn->Find("BtnItemMagetic_On"))
        if (auto* img = on->GetComponent<eng::UIImage>()) {
            // An earlier fade still running would go on writing its own alpha over the one set
            // here.
            eng::Tween::KillTarget(img->id());
            float alpha = magnets > 0 ? 1.0f : 0.0f;
            if (fade > 0) eng::Tween::Fade(img, alpha, {.duration = fade});
            else img->color.a = alpha;
        }
}

void MagnetItem::PlayButton(const char* state) {
    if (auto* btn = UI_Magnetic_Item_Btn.get())
        if (auto* a = btn->GetComponent<eng::Animator>()) a->Play(state);
}

void MagnetItem::SetAvailable(bool available) {
    if (auto* btn = UI_Magnetic_Item_Btn.get())
        if (auto* b = btn->GetComponent<eng::Button>(); b && b->interactable != available) b->interactable = available;
}

void MagnetItem::Awarded(int magnets) {
    Show(magnets, 0.3f);
    PlayButton("BtnItemMagetic");
}

void MagnetItem::Reset(int magnets) {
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
    for (auto& ref : targets_)
        if (ref) {
            // The tween is ended before its object is destroyed, so that it has no target left to
            // write to.
            eng::Tween::KillTarget(ref->id());
            GameObject::Destroy(ref.get());
        }
    targets_.clear();
    Show(magnets, 0);
    PlayButton("Default");
}

void MagnetItem::Explain() {
    Sound(GameSound::Refused);
    PlayButton("BtnItemMagetic");
    // Without the stop, the earlier run's fade-out would come due in the middle of the new
    // showing.
    owner_.StopRoutine("Magnetic_Explain");
    owner_.StartRoutine("Magnetic_Explain", Magnetic_Explain());
}

eng::Routine MagnetItem::Magnetic_Explain() {
    eng::UIImage* img = UI_Magnetic_Explain ? UI_Magnetic_Explain->GetComponent<eng::UIImage>() : nullptr;
    if (img) {
        eng::Tween::KillTarget(img->id());  // a fade-out of an earlier press must not fight this one
        eng::Tween::Fade(img, 1, {.duration = 0.5f});
    }
    // The wait includes the fade-in: half a second rising, one second at full, then half a second
    // fading, about 2 seconds in all.
    co_await eng::Wait(1.5f);
    // The object may have gone during the wait, so the reference is asked again before img is
    // used.
    if (img && UI_Magnetic_Explain) eng::Tween::Fade(img, 0, {.duration = 0.5f});
}

Vec3 MagnetItem::Home() const {
    // The button lives on the interface canvas; the magnet flies in the world.
    GameObject* btn = UI_Magnetic_Item_Btn.get();
    eng::Camera* cam = eng::Camera::main();
    eng::UISystem::ScreenRect r;
    // With no button, camera or layout to measure, the magnet flies from a fixed point instead.
    if (!btn || !cam || !eng::UISystem::Layout(btn, r)) return {3.5f, 0, 0};
    Vec3 w = cam->ScreenToWorldPoint({r.rect.x + r.rect.w / 2, r.rect.y + r.rect.h / 2});
    return {w.x, w.y, 0};
}

// The list is taken by value because the routine reads it again after its waits, when the caller's
// own may be gone.
eng::Routine MagnetItem::Pull(std::vector<eng::Ref<GameObject>> targets) {
    // Kept until they are destroyed, so that a reset in between takes them too.
    targets_ = targets;
    Sound(GameSound::MagnetOut);
    // Worked out once, so the magnet goes back to the point it left even if the view changes
    // meanwhile.
    Vec3 home = Home();
    if (auto* m = UI_Magnetic.get()) {
        m->transform().setPosition(home);
        m->transform().setLocalScale({0, 0, 1});  // it pops in from nothing
        m->SetActive(true);
        eng::Tween::Scale(m, {1, 1, 1}, {.duration = 0.5f, .ease = eng::Ease::OutBack});
        eng::Tween::Move(m, {3.5f, 7.75f, 0}, {.duration = 1.0f, .ease = eng::Ease::OutBack});
    }
    co_await eng::Wait(0.4f);
    Sound(GameSound::MagnetPull);
    // With the 0.4 seconds before it, this fills the 1 second of the flight: the first bar is
    // loosened as the magnet arrives.
    co_await eng::Wait(0.6f);
    for (auto& ref : targets) {
        GameObject* bar = ref.get();
        // A bar can disappear during any of the waits, so each reference is checked when its turn
        // comes.
        if (!bar) continue;
        // As triggers the cells stop colliding solidly, which lets the bar move through its
        // neighbours.
        if (auto* blocks = bar->Find("Blocks"))
            for (auto* cell : blocks->children())
                if (auto* c = cell->GetComponent<eng::BoxCollider>()) c->isTrigger = true;
        auto* body = bar->GetComponent<eng::Body>();
        if (!body) body = bar->AddComponent<eng::Body>();
        if (auto* img = bar->Find("BlockImage"))
            if (auto* sr = img->GetComponent<eng::SpriteRenderer>()) sr->sortingOrder = 32;
        // One below the bar's own 32, so the shadow is drawn under its bar but still over lower
        // orders.
        if (auto* sh = bar->Find("BlockShadow"))
            if (auto* sr = sh->GetComponent<eng::SpriteRenderer>()) sr->sortingOrder = 31;
        BoardView::ShowChild(bar, "BlockShadow", true);
        body->AddAngularImpulse(eng::Random::Cosmetic().Range(-10.0f, 10.0f));
        eng::Tween::Scale(bar, {0.5f, 0.5f, 1}, {.duration = 0.5f});
        Sound(GameSound::MagnetTake);
        // The bars go 0.1 seconds apart: of five, the last is loosened 0.4 seconds after the
        // first.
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
    // As long as the shrinking above, so nothing is hidden or destroyed while it can still be
    // seen.
    co_await eng::Wait(1.0f);
    if (auto* m = UI_Magnetic.get()) m->SetActive(false);
    for (auto& ref : targets)
        if (ref) GameObject::Destroy(ref.get());
    targets_.clear();
}
