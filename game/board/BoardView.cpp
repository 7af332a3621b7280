/*
 * Keeps the game objects that show the bars, found by bar id, and plays their effects. Create
 * enters an object in `bars_`; Release moves it to `leaving_` once the bar is out of play but
 * still on screen, and Find looks in both. The effect functions take the object itself and leave
 * the two maps alone, so a caller releases a bar separately from setting it flying. Bars that have
 * been set off are told from those still standing by what their object carries, and DestroyAll
 * relies on that difference.
 */
#include "game/board/BoardView.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "game/board/Tetromino.h"
#include "game/rows/Leveling.h"

using eng::GameObject;

namespace {

// Returns null when the bar, the child or its sprite is absent, so callers test one result.
eng::SpriteRenderer* ChildSprite(GameObject* bar, const char* name) {
    if (!bar) return nullptr;
    auto* c = bar->Find(name);
    return c ? c->GetComponent<eng::SpriteRenderer>() : nullptr;
}

// Gives the name without its last digit; Create appends length - 1, so an ordinary bar of length 4
// comes from "Prefabs/Block_Bar3".
const char* TemplateOf(Rows::Look look) {
    switch (look) {
        case Rows::Look::Tutorial: return "Prefabs/Tutorial_Block_Bar";
        case Rows::Look::TutorialMove: return "Prefabs/Tutorial_Move_Block_Bar";
        case Rows::Look::Play: break;
    }
    return "Prefabs/Block_Bar";
}

}  // namespace

GameObject* BoardView::Create(int id, const Rows::Bar& b, float y, const Leveling* pictures, bool hidden) {
    GameObject* bar = eng::Resources::Instantiate(std::string(TemplateOf(b.look)) + char('0' + (b.length - 1)));
    if (!bar) return nullptr;
    bar->transform().setPosition({float(b.x), y, 0});
    if (auto* t = bar->GetComponent<Tetromino>()) {
        t->bomb_block = b.bomb;
        t->hard_block = b.hard;
    }
    // Without `pictures`, or when no fitting picture is found, the sprite of the prefab stays.
    // Bombs and stones pick theirs by length; an ordinary bar's number wraps around the list, so
    // picture 7 of a list of 5 shows index 2.
    if (pictures) {
        const auto& special = b.bomb ? pictures->bomb_image : pictures->hard_image;
        const std::vector<eng::SpritePtr>* list = nullptr;
        size_t k = 0;
        if (b.bomb || b.hard) {
            list = &special;
            k = size_t(b.length - 1);
        } else if (b.picture >= 0 && !pictures->Pictures(b.length).empty()) {
            list = &pictures->Pictures(b.length);
            k = size_t(b.picture) % list->size();
        }
        if (list && k < list->size())
            if (auto* sr = ChildSprite(bar, "BlockImage")) sr->sprite = (*list)[k];
    }
    // A hidden bar is still entered under its id, so that Reveal can find it later.
    if (hidden) bar->SetActive(false);
    bars_[id] = bar;
    return bar;
}

// A row the turn made may already be gone from the model again (it entered and cleared in the
// same turn): it still shows as it rises, and then leaves like any other.
void BoardView::Reveal(int id) {
    if (GameObject* bar = Find(id); bar && !bar->activeSelf()) bar->SetActive(true);
}

GameObject* BoardView::Of(int id) const {
    auto it = bars_.find(id);
    return it == bars_.end() ? nullptr : it->second.get();
}

// `bars_` is asked first: bar ids can start again from 0, and a bar in play then wins over an
// older one that is still leaving under the same id.
GameObject* BoardView::Find(int id) const {
    if (GameObject* bar = Of(id)) return bar;
    auto it = leaving_.find(id);
    return it == leaving_.end() ? nullptr : it->second.get();
}

int BoardView::IdOf(const GameObject* bar) const {
    // Without this test a null pointer would match an entry whose object is gone. Bars in
    // `leaving_` are not searched and give -1.
    if (!bar) return -1;
    for (auto& [id, ref] : bars_)
        if (ref.get() == bar) return id;
    return -1;
}

// Hands the bar over from `bars_` to `leaving_`. An id not in play, or released before, gives an
// empty reference.
eng::Ref<GameObject> BoardView::Release(int id) {
    auto it = bars_.find(id);
    if (it == bars_.end()) return {};
    // Copied before the erase, which invalidates the iterator.
    eng::Ref<GameObject> ref = it->second;
    bars_.erase(it);
    // Entries whose object no longer exists are dropped here, which keeps the map from growing
    // during a long game.
    std::erase_if(leaving_, [](const auto& entry) { return !entry.second; });
    leaving_[id] = ref;
    return ref;
}

namespace {
// A bar on its way out flies (a body) or burns (its own routine ends it); any other one is
// still standing where it was.
bool SetOff(GameObject* bar) {
    auto* t = bar->GetComponent<Tetromino>();
    return bar->GetComponent<eng::Body>() || (t && t->IsRoutineRunning("AfterDestroy"));
}
}  // namespace

// Lists the released bars that nothing has set in motion yet; these have no flight or burn of
// their own to take them off the screen.
std::vector<eng::Ref<GameObject>> BoardView::Standing() const {
    std::vector<eng::Ref<GameObject>> out;
    for (auto& [id, ref] : leaving_)
        if (GameObject* bar = ref.get(); bar && !SetOff(bar)) out.push_back(ref);
    return out;
}

void BoardView::DestroyAll() {
    for (auto& [id, ref] : bars_)
        if (ref) GameObject::Destroy(ref.get());
    bars_.clear();
    // Bars already flying or burning are left to finish and are only forgotten here. Standing
    // reads `leaving_`, so it has to run before the map is cleared.
    for (auto& ref : Standing()) GameObject::Destroy(ref.get());
    leaving_.clear();
}

void BoardView::SetColliders(GameObject* bar, bool on) {
    auto* blocks = bar ? bar->Find("Blocks") : nullptr;
    if (!blocks) return;
    for (auto* cell : blocks->children())
        if (auto* col = cell->GetComponent<eng::BoxCollider>()) col->setEnabled(on);
}

void BoardView::ShowChild(GameObject* bar, const char* name, bool on) {
    if (!bar) return;
    if (auto* c = bar->Find(name)) c->SetActive(on);
}

void BoardView::FadeImage(GameObject* bar, float alpha, float duration, float delay) {
    if (auto* img = ChildSprite(bar, "BlockImage")) eng::Tween::Fade(img, alpha, {.duration = duration, .delay = delay});
}

// Throws the bar up with a random sideways push and spin and lets gravity pull it down, while
// image and shadow fade out between 0.7 and 0.9 seconds. Variant B may start faster, up to 25
// instead of 22, and C is drawn in lower layers than the others. The object is not destroyed here.
void BoardView::FlyOffBar(GameObject* bar, FlyOff v) {
    if (!bar) return;
    // The shadow sits one layer below its own image in both cases.
    int image = v == FlyOff::C ? 25 : 28, shadow = v == FlyOff::C ? 24 : 27;
    float upHi = v == FlyOff::B ? 25.0f : 22.0f;
    auto* img = ChildSprite(bar, "BlockImage");
    auto* sh = ChildSprite(bar, "BlockShadow");
    if (img) img->sortingOrder = image;
    if (sh) sh->sortingOrder = shadow;
    ShowChild(bar, "BlockShadow", true);
    auto* body = bar->GetComponent<eng::Body>();
    // The body also marks the bar as set off, so Standing leaves it out from now on. One that is
    // already there is reused.
    if (!body) body = bar->AddComponent<eng::Body>();
    body->kinematic = false;
    body->gravityScale = 6;
    float ix = eng::Random::Cosmetic().Range(-4.0f, 4.0f);
    float iy = eng::Random::Cosmetic().Range(20.0f, upHi);
    body->AddImpulse({ix, iy});
    body->AddAngularImpulse(eng::Random::Cosmetic().Range(-10.0f, 10.0f));
    if (img) eng::Tween::Fade(img, 0, {.duration = 0.2f, .delay = 0.7f, .ease = eng::Ease::OutQuad});
    if (sh) eng::Tween::Fade(sh, 0, {.duration = 0.2f, .delay = 0.7f, .ease = eng::Ease::OutQuad});
}

void BoardView::StoneHit(GameObject* bar, const std::vector<eng::SpritePtr>& cracked) {
    auto* t = bar ? bar->GetComponent<Tetromino>() : nullptr;
    if (!t) return;
    if (auto* img = bar->Find("BlockImage")) {
        if (auto* a = img->GetComponent<eng::Animator>()) a->Play("BlockImage");
        // Lengths count from 1 and the list from 0; the clamp keeps the index within 0 to 3, and a
        // shorter list leaves the sprite as it is.
        size_t k = size_t(std::clamp(t->block_type - 1, 0, 3));
        if (auto* sr = img->GetComponent<eng::SpriteRenderer>(); sr && k < cracked.size()) sr->sprite = cracked[k];
    }
    // This is the object's own count, apart from the hardCounter that ApplyDelete lowers in the
    // rules, so each hit in a plan needs one call here to keep them equal.
    t->hard_block_break_counter -= 1;
}

GameObject* BoardView::ComboNumber(eng::Vec2 at, int combo, const std::vector<eng::SpritePtr>& numbers) {
    GameObject* fx = eng::Resources::Instantiate("Prefabs/TextEffect");
    if (!fx) return nullptr;
    fx->transform().setPosition({at.x, at.y, 0});
    if (auto* number = fx->Find("Number")) {
        // Combo 1 shows numbers[0] and combo 30 numbers[29]; from 31 on the number is hidden and
        // the rest of the effect plays without it.
        if (combo < 31) {
            size_t k = size_t(combo - 1);
            if (auto* sr = number->GetComponent<eng::SpriteRenderer>(); sr && k < numbers.size()) sr->sprite = numbers[k];
        } else {
            number->SetActive(false);
        }
    }
    eng::Tween::Scale(fx, {1.5f, 1.5f, 1}, {.duration = 0.1f});
    // It stays in its place for a moment, then drops: down and away from the captions above it.
    auto* effect = fx->GetComponent<TextEffect>();
    if (!effect) effect = fx->AddComponent<TextEffect>();
    float ix = eng::Random::Cosmetic().Range(-2.0f, 2.0f), iy = eng::Random::Cosmetic().Range(4.0f, 5.0f);
    effect->Drop(0.6f, {ix, iy}, eng::Random::Cosmetic().Range(-1.0f, 1.0f));
    return fx;
}

// Grows the box from startScale to full size in 0.5 seconds, holds it until 0.7, then shrinks and
// fades it until 1.0. `box` must not be null. The tweens are named prefix + 1 to 5 so that
// KillPopUp can find them; boxes shown at the same time need different prefixes.
void BoardView::PopUp(GameObject* box, float startScale, eng::Ease settle, const std::string& prefix) {
    auto id = [&](int n) { return prefix + std::to_string(n); };
    auto* group = box->GetComponent<eng::AlphaGroup>();
    eng::Tween::Scale(box, {startScale, startScale, 1}, {.duration = 0, .id = id(1)});
    box->SetActive(true);
    if (group) eng::Tween::Fade(group, 1, {.duration = 0.3f, .id = id(2)});
    eng::Tween::Scale(box, {1, 1, 1}, {.duration = 0.5f, .ease = settle, .id = id(3)});
    eng::Tween::Scale(box, {0.2f, 0.2f, 1}, {.duration = 0.3f, .delay = 0.7f, .ease = eng::Ease::InBack, .id = id(4)});
    // The callback runs a second later, when the box may have been destroyed, so it holds a
    // reference it can test instead of the raw pointer.
    eng::Ref<GameObject> b(box);
    if (group)
        eng::Tween::Fade(group, 0, {.duration = 0.3f, .delay = 0.7f, .id = id(5), .onComplete = [b] {
                                        if (b) b->SetActive(false);
                                    }});
}

void BoardView::KillPopUp(const std::string& prefix) {
    // The range has to match the numbers PopUp gives out; a tween added there needs a higher limit
    // here.
    for (int n = 1; n <= 5; ++n) eng::Tween::Kill(prefix + std::to_string(n));
}
