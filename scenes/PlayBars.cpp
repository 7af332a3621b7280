/*
 * Builds the play scene's bars, outlines, flying number and sounds in code and registers the
 * objects as named prefabs. RegisterTemplates stores factories under "Prefabs/..." names, and
 * these call the Make functions, which take their pictures from the shared cache in Bars. A bar's
 * origin is its leftmost cell and one cell is one unit, a rule that all offsets here rely on.
 * FillSounds stands apart: it fills a SoundManager's clip lists, whose order is their meaning.
 */
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/services/SoundManager.h"
#include "scenes/Art.h"
#include "scenes/PlayParts.h"
#include "game/board/Tetromino.h"

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

namespace scenes::play {

eng::SpriteRenderer* Sprite(GameObject* o, eng::SpritePtr s, Vec2 size, int order, Color c) {
    auto* r = o->AddComponent<eng::SpriteRenderer>();
    r->sprite = std::move(s);
    r->size = size;
    r->sortingOrder = order;
    r->color = c;
    return r;
}

// Draws the art on the first call and returns the same cache afterwards. The first index is length
// - 1, so lengths outside 1 to 4 would run past the arrays; wood has a second index for its four
// variants.
BarArt& Bars() {
    static BarArt a;
    if (a.wood[0].empty())
        for (int len = 1; len <= 4; ++len) {
            for (int v = 0; v < 4; ++v) a.wood[len - 1].push_back(art::Bar(len, art::WoodColor(len, v), v));
            a.stone[len - 1].push_back(art::StoneBar(len, false));
            a.cracked[len - 1].push_back(art::StoneBar(len, true));
            a.bomb[len - 1].push_back(art::BombBar(len));
            // Pictures are drawn at 48 pixels a cell; the glow adds 12 pixels so that it shows
            // round the bar.
            a.shadow[len - 1] = eng::Shapes::RoundedRect("shadow", 48 * len, 48, 10, {0, 0, 0, 0.45f});
            a.glow[len - 1] = eng::Shapes::RoundedRect("glow", 48 * len + 12, 60, 16, {1, 0.95f, 0.4f, 0.55f});
        }
    if (!a.fire) {
        a.fire = eng::Shapes::Circle("fire", 64, Color::Rgb(0xFF7A20, 0.85f));
        a.bombFx = eng::Shapes::Circle("armed", 64, Color::Rgb(0xFF2020, 0.5f));
    }
    return a;
}

// A bar template: the object sits on its leftmost cell; "Blocks" holds one collidered cell a column.
GameObject* MakeBarTemplate(int length, bool tutorial, bool toMove) {
    BarArt& art = Bars();
    // The suffix is length - 1, as in the registered names: a bar of 3 is "Block_Bar2".
    auto* bar = GameObject::Create(std::string(toMove ? "Tutorial_Move_Block_Bar" : tutorial ? "Tutorial_Block_Bar" : "Block_Bar") +
                                   char('0' + length - 1));
    auto* t = bar->AddComponent<Tetromino>();
    t->block_type = length;
    // Middle of the bar measured from its leftmost cell: 0 for one cell, 1.5 for four. The
    // pictures are centred here while the cells start at 0.
    float mid = (length - 1) * 0.5f;
    auto* blocks = GameObject::Create("Blocks", bar);
    for (int k = 0; k < length; ++k) {
        auto* cell = GameObject::Create("Block", blocks);
        cell->setTag("Block");
        cell->transform().setLocalPosition({float(k), 0, 0});
        cell->AddComponent<eng::BoxCollider>();
    }
    auto* shadow = GameObject::Create("BlockShadow", bar);
    shadow->transform().setLocalPosition({mid + 0.08f, -0.1f, 0});
    // Slightly smaller than its cells, like the bar's image, so neighbouring bars keep a thin gap.
    // Sorting orders stack the parts: shadow and glow 4, image 5, bomb effect 6, fire 7.
    Sprite(shadow, art.shadow[length - 1], {length - 0.06f, 0.94f}, 4);
    shadow->SetActive(false);
    auto* glow = GameObject::Create("Tuto_light", bar);
    glow->transform().setLocalPosition({mid, 0, 0});
    Sprite(glow, art.glow[length - 1], {length + 0.2f, 1.2f}, 4);
    auto* glowAnim = glow->AddComponent<eng::Animator>();
    // k runs from 0 to 1 over a cycle. A full sine turn ends where it began, so the loop has no
    // jump; alpha swings between 0.3 and 1, scale between 0.96 and 1.04.
    glowAnim->AddState("Pulse", {1.0f, true, [](GameObject& o, float k) {
                                     if (auto* sr = o.GetComponent<eng::SpriteRenderer>()) sr->color.a = 0.65f + 0.35f * std::sin(k * 2 * eng::kPi);
                                     float s = 1 + 0.04f * std::sin(k * 2 * eng::kPi);
                                     o.transform().setLocalScale({s, s, 1});
                                 }});
    glowAnim->Play("Pulse");
    // Off until the tutorial lights the one bar its current move needs: a bar to move looks
    // like any other while it waits in the tray or for its turn.
    glow->SetActive(false);
    auto* image = GameObject::Create("BlockImage", bar);
    image->transform().setLocalPosition({mid, 0, 0});
    Sprite(image, art.wood[length - 1][0], {length - 0.06f, 0.94f}, 5);
    auto* anim = image->AddComponent<eng::Animator>();
    // A single squash, not started here: halfway the image is 1.12 wide and 0.88 high, and the
    // half sine brings both back to 1 at the end.
    anim->AddState("BlockImage", {0.25f, false, [](GameObject& o, float k) {
                                      float s = 1 + 0.12f * std::sin(k * eng::kPi);
                                      o.transform().setLocalScale({s, 2 - s, 1});
                                  }});
    auto* fx = GameObject::Create("BombEffect", bar);
    fx->transform().setLocalPosition({mid, 0, 0});
    Sprite(fx, art.bombFx, {length + 0.3f, 1.3f}, 6);
    auto* fxAnim = fx->AddComponent<eng::Animator>();
    fxAnim->AddState("Pulse", {0.35f, true, [](GameObject& o, float k) {
                                   float s = 1 + 0.15f * std::sin(k * 2 * eng::kPi);
                                   o.transform().setLocalScale({s, s, 1});
                               }});
    fxAnim->Play("Pulse");
    fx->SetActive(false);
    auto* fire = GameObject::Create("FxFire", bar);
    fire->transform().setLocalPosition({mid, 0, 0});
    Sprite(fire, art.fire, {length + 0.4f, 1.4f}, 7);
    fire->SetActive(false);
    return bar;
}

// An outline around a bar's cells, one child a length ("Len1".."Len4"), the object on the
// leftmost cell like a bar: the tutorial's target and the keyboard's choice.
GameObject* MakeBarOutline(const std::string& name, Color line, float alpha, int order) {
    // The root and all four lengths start off, so showing an outline takes two steps: switch on
    // the root and the child for the wanted length.
    auto* root = GameObject::Create(name);
    for (int len = 1; len <= 4; ++len) {
        auto* child = GameObject::Create("Len" + std::to_string(len), root);
        child->transform().setLocalPosition({(len - 1) * 0.5f, 0, 0});
        // Eight extra pixels at 48 a cell match the 0.16 units added to the sprite's size. The
        // name goes into the shape's name, so outlines of different colours do not share one.
        auto outline = eng::Shapes::RoundedRect(name + std::to_string(len), 48 * len + 8, 56, 14, {line.r, line.g, line.b, 0.18f}, line, 4);
        Sprite(child, outline, {len + 0.16f, 1.16f}, order, {1, 1, 1, alpha});
        child->SetActive(false);
    }
    root->SetActive(false);
    return root;
}

GameObject* MakeTextEffect(const std::vector<eng::SpritePtr>& numbers) {
    auto* fx = GameObject::Create("TextEffect");
    fx->AddComponent<TextEffect>();
    auto* body = fx->AddComponent<eng::Body>();
    // Kinematic, so physics forces do not move the number.
    body->kinematic = true;
    auto* number = GameObject::Create("Number", fx);
    // An empty list is fine: the sprite stays null until a picture is set.
    Sprite(number, numbers.empty() ? nullptr : numbers.front(), {1.6f, 0.8f}, 30);
    fx->transform().setLocalScale({0.5f, 0.5f, 1});
    return fx;
}

// The first call appends to the manager's lists and then copies them to the cache, so those lists
// must be empty at that point; later calls replace them with the cached clips.
void FillSounds(SoundManager* s) {
    // Synthesised once per process and shared by every build of the scene.
    struct Clips {
        std::vector<eng::ClipPtr> system, game, combo;
    };
    static Clips clips;
    if (!clips.game.empty()) {
        s->ClipSystem = clips.system;
        s->ClipGameSound = clips.game;
        s->ClipComboSound = clips.combo;
        return;
    }
    using eng::Synth::Chord;
    using eng::Synth::Noise;
    using eng::Synth::Tone;
    for (int i = 0; i < 5; ++i) s->ClipSystem.push_back(Tone("system" + std::to_string(i), 660 + 110 * i, 0.08f, 0.35f));
    // Pitches in hertz by clip index. A 0 marks a clip without a pitch of its own: 1, 2 and 4
    // become noise, 16 and 17 the plain 440 tone.
    const float notes[22] = {220, 0, 0, 300, 0, 180, 392, 330, 262, 523, 587, 196, 659, 784, 440, 1200, 0, 0, 150, 700, 500, 350};
    for (int i = 0; i < 22; ++i) {
        std::string name = "game" + std::to_string(i);
        // Exactly one branch pushes a clip on each pass, which keeps list positions equal to i.
        // The chords stack ratios 1, 1.25 and 1.5: clip 11 is 196, 245 and 294.
        if (i == 1 || i == 2) s->ClipGameSound.push_back(Noise(name, 0.18f + 0.04f * i, 0.35f));
        else if (i == 4) s->ClipGameSound.push_back(Noise(name, 0.45f, 0.6f));
        else if (i == 11 || i == 12 || i == 13) s->ClipGameSound.push_back(Chord(name, {notes[i], notes[i] * 1.25f, notes[i] * 1.5f}, 0.6f));
        else if (notes[i] > 0) s->ClipGameSound.push_back(Tone(name, notes[i], i == 15 ? 0.03f : 0.12f, 0.4f, notes[i] * 1.1f));
        else s->ClipGameSound.push_back(Tone(name, 440, 0.1f, 0.3f));
    }
    // 1.0595 is about one semitone, so each clip lies two semitones above the one before; clip 6
    // is twelve up, an octave, near 1046 Hz.
    for (int i = 0; i < 10; ++i)
        s->ClipComboSound.push_back(Chord("combo" + std::to_string(i), {523.25f * std::pow(1.0595f, float(i * 2)), 659.25f * std::pow(1.0595f, float(i * 2))}, 0.3f));
    clips = {s->ClipSystem, s->ClipGameSound, s->ClipComboSound};
}

void RegisterTemplates() {
    for (int len = 1; len <= 4; ++len) {
        // The length is captured by value, since the factory outlives the loop.
        eng::Resources::Register("Prefabs/Block_Bar" + std::to_string(len - 1), [len] { return MakeBarTemplate(len, false, false); });
        eng::Resources::Register("Prefabs/Tutorial_Block_Bar" + std::to_string(len - 1), [len] { return MakeBarTemplate(len, true, false); });
        // Bars to move exist for lengths 1 to 3 only, so no name ending in 3 is registered for
        // them.
        if (len <= 3)
            eng::Resources::Register("Prefabs/Tutorial_Move_Block_Bar" + std::to_string(len - 1), [len] { return MakeBarTemplate(len, true, true); });
    }
    eng::Resources::Register("Prefabs/Tutorial_Target", [] { return MakeBarOutline("Tutorial_Target", Color::Rgb(0xFFE066), 0.7f, 3); });
    eng::Resources::Register("Prefabs/Key_Select", [] { return MakeBarOutline("Key_Select", Color::Rgb(0x8FE3FF), 1, 8); });
    // The number's picture is the combo's, set as each one flies.
    eng::Resources::Register("Prefabs/TextEffect", [] { return MakeTextEffect({}); });
}


}  // namespace scenes::play
