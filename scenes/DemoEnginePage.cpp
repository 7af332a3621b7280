#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "scenes/DemoParts.h"
#include "scenes/Ui.h"

// The engine layer on its own: sprites, routines, tweens, a clickable button, a fill, a popup
// faded in on real time while game time is frozen.
namespace scenes::demo {
namespace {
using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

// The board's cells are one world unit, as the game's.
constexpr float kBoardBottom = -6.5f;
constexpr int kColumns = 8, kRows = 12;
constexpr int kTexelsPerCell = 64;

Vec3 CellCentre(float column, float row) { return {-3.5f + column, kBoardBottom + 0.5f + row, 0}; }

eng::TweenDef Def(float duration, eng::Ease ease, std::function<void()> onComplete = {}, float delay = 0) {
    eng::TweenDef d;
    d.duration = duration;
    d.ease = ease;
    d.delay = delay;
    d.onComplete = std::move(onComplete);
    return d;
}

struct Palette {
    std::array<Color, 4> bars;
    Color accent;
};
const std::array<Palette, 3> kPalettes{{
    {{Color::Rgb(0xf28c28), Color::Rgb(0x2ec4b6), Color::Rgb(0x9b5de5), Color::Rgb(0xf7d154)}, Color::Rgb(0xf28c28)},
    {{Color::Rgb(0xe63946), Color::Rgb(0x4cc9f0), Color::Rgb(0x80ed99), Color::Rgb(0xffb4a2)}, Color::Rgb(0x4cc9f0)},
    {{Color::Rgb(0xffd166), Color::Rgb(0x06d6a0), Color::Rgb(0xef476f), Color::Rgb(0x118ab2)}, Color::Rgb(0x06d6a0)},
}};

// A bar texture per length, white so one picture serves every colour through the tint.
eng::SpritePtr BarSprite(int length) {
    static std::array<eng::SpritePtr, 5> cache;
    auto& s = cache[size_t(length)];
    if (!s)
        s = eng::Shapes::RoundedRect("bar" + std::to_string(length), length * kTexelsPerCell - 6, kTexelsPerCell - 6, 14,
                                     {1, 1, 1, 1}, {1, 1, 1, 0.55f}, 3, {0.55f, 0.55f, 0.6f, 0.45f});
    return s;
}

// The board's frame with its empty cells, drawn once into one texture.
eng::SpritePtr BoardSprite() {
    constexpr int kCell = 48, kMargin = kCell / 4;
    const int w = kColumns * kCell + 2 * kMargin, h = kRows * kCell + 2 * kMargin;
    auto frame = eng::Shapes::RoundedRect("demo-frame", w, h, 14, Color::Rgb(0x000000, 0.35f), Color::Rgb(0x6c7bd1, 0.6f), 2);
    auto cell = eng::Shapes::RoundedRect("demo-cell", kCell - 3, kCell - 3, 8, {1, 1, 1, 0.05f}, {1, 1, 1, 0.09f}, 2);
    // A fresh texture rather than a copy, which would share the frame's id with the renderer.
    auto tex = std::make_shared<eng::Texture>(w, h);
    const auto& framepx = frame->texture->pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t j = (size_t(y) * size_t(w) + size_t(x)) * 4;
            tex->SetPixel(x, y, {framepx[j] / 255.0f, framepx[j + 1] / 255.0f, framepx[j + 2] / 255.0f, framepx[j + 3] / 255.0f});
        }
    const auto& cp = cell->texture->pixels();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            for (int y = 0; y < cell->texture->height(); ++y)
                for (int x = 0; x < cell->texture->width(); ++x) {
                    const size_t i = (size_t(y) * size_t(cell->texture->width()) + size_t(x)) * 4;
                    const int px = kMargin + c * kCell + 1 + x, py = kMargin + r * kCell + 1 + y;
                    const size_t j = (size_t(py) * size_t(w) + size_t(px)) * 4;
                    // "Over" compositing of the cell on the frame, in straight alpha.
                    const auto& fp = tex->pixels();
                    float ca = cp[i + 3] / 255.0f, fa = fp[j + 3] / 255.0f;
                    float oa = ca + fa * (1 - ca);
                    auto mix = [&](int k) { return oa > 0 ? (cp[i + k] / 255.0f * ca + fp[j + k] / 255.0f * fa * (1 - ca)) / oa : 0; };
                    tex->SetPixel(px, py, {mix(0), mix(1), mix(2), oa});
                }
    return std::make_shared<eng::Sprite>(eng::Sprite{"demo-board", tex});
}

struct Bar {
    eng::SpriteRenderer* sprite;
    int colour;
};

// Every bar of the demo, so the button can recolour them all.
class BarSet : public eng::Component {
public:
    std::vector<Bar> bars;
    int palette = 0;

    GameObject* Add(GameObject* parent, const std::string& name, int length, float column, int row, int colour) {
        auto* go = GameObject::Create(name, parent);
        // The object sits on the bar's leftmost cell, as the game's bars do.
        go->transform().setLocalPosition(CellCentre(column, float(row)));
        auto* sr = go->AddComponent<eng::SpriteRenderer>();
        sr->sprite = BarSprite(length);
        sr->size = {length - 0.08f, 0.92f};
        sr->pivot = {0.5f / float(length), 0.5f};
        sr->sortingOrder = 10;
        sr->color = kPalettes[size_t(palette)].bars[size_t(colour)];
        bars.push_back({sr, colour});
        return go;
    }
    void NextPalette() {
        palette = (palette + 1) % int(kPalettes.size());
        for (auto& b : bars) {
            float a = b.sprite->color.a;
            b.sprite->color = kPalettes[size_t(palette)].bars[size_t(b.colour)];
            b.sprite->color.a = a;
        }
    }
    const char* TypeName() const override { return "BarSet"; }
};

// Drops a single cell into the gap of the bottom row one row at a time, flashes the row as
// if it were cleared, then starts again from the top: a routine that waits across frames.
class Dropper : public eng::Component {
public:
    float column = 3;
    int landingRow = 0;
    std::vector<eng::SpriteRenderer*> row;  // the bottom row, flashed when the gap is filled

    void Start() override { StartRoutine("Drop", Drop()); }
    const char* TypeName() const override { return "Dropper"; }

private:
    eng::Routine Drop() {
        for (;;) {
            for (int r = kRows - 1; r >= landingRow; --r) {
                transform().setLocalPosition(CellCentre(column, float(r)));
                co_await eng::Wait(r == kRows - 1 ? 0.6f : 0.18f);
            }
            for (auto* s : row) eng::Tween::Fade(s, 0.25f, Def(0.2f, eng::Ease::OutQuad));
            co_await eng::Wait(0.25f);
            for (auto* s : row) eng::Tween::Fade(s, 1.0f, Def(0.3f, eng::Ease::InQuad));
            co_await eng::Wait(1.2f);
        }
    }
};

// Slides its bar across its row and back with an eased tween, chained by completion callbacks.
class Shuttle : public eng::Component {
public:
    float from = 0, to = 5;

    void Start() override { Go(true); }
    const char* TypeName() const override { return "Shuttle"; }

private:
    void Go(bool forward) {
        float x = CellCentre(forward ? to : from, 0).x;
        eng::Tween::MoveLocalX(gameObject(), x, Def(1.1f, eng::Ease::InOutBack, [this, forward] { Go(!forward); }, 0.5f));
    }
};

class Spinner : public eng::Component {
public:
    float degreesPerSecond = 90;
    void Update() override {
        transform().setLocalRotation(transform().localRotation() + degreesPerSecond * eng::Time::deltaTime());
    }
    const char* TypeName() const override { return "Spinner"; }
};

class Pulse : public eng::Component {
public:
    void Start() override { Grow(true); }
    const char* TypeName() const override { return "Pulse"; }

private:
    void Grow(bool up) {
        float s = up ? 1.25f : 0.8f;
        eng::Tween::Scale(gameObject(), {s, s, 1}, Def(0.7f, eng::Ease::InOutQuad, [this, up] { Grow(!up); }));
    }
};

// T shows or hides the popup; Space pauses game time (until the page is left).
class DemoControls : public eng::Component {
public:
    eng::AlphaGroup* popup = nullptr;
    bool shown = false;

    void OnDestroy() override { eng::Time::setTimeScale(1); }
    void Update() override {
        if (eng::Input::GetKeyDown(eng::Key::Space)) eng::Time::setTimeScale(eng::Time::timeScale() > 0 ? 0.0f : 1.0f);
        if (eng::Input::GetKeyDown(eng::Key::T) && popup) {
            shown = !shown;
            popup->interactable = popup->blocksRaycasts = shown;
            eng::TweenDef def = Def(0.25f, eng::Ease::OutQuad);
            def.unscaledTime = true;  // a popup must still open while game time is frozen
            eng::Tween::Fade(popup, shown ? 1.0f : 0.0f, def);
        }
    }
    const char* TypeName() const override { return "DemoControls"; }
};

// Recolours the bars and itself when clicked.
class ColourButton : public eng::Component {
public:
    eng::Ref<BarSet> bars;
    eng::Ref<eng::UIImage> image;
    eng::Ref<eng::UIText> label;

    void Start() override {
        if (auto* b = gameObject()->GetComponent<eng::Button>()) click_ = b->onClick.Subscribe([this] { Clicked(); });
    }
    const char* TypeName() const override { return "ColourButton"; }

private:
    void Clicked() {
        if (!bars) return;
        bars->NextPalette();
        if (image) image->color = kPalettes[size_t(bars->palette)].accent;
        if (label)
            label->text = "Colours " + std::to_string(bars->palette + 1) + " of " + std::to_string(kPalettes.size());
    }
    eng::Subscription click_;
};

// Runs the level bar's fill from empty to full, over and over.
class FillLoop : public eng::Component {
public:
    float seconds = 4;
    void Start() override { Run(); }
    const char* TypeName() const override { return "FillLoop"; }

private:
    void Run() {
        eng::Ref<eng::UIImage> image = gameObject()->GetComponent<eng::UIImage>();
        auto set = [image](float v) {
            if (image) image->fillAmount = v;
        };
        eng::Tween::Value(gameObject()->id(), 0, 1, set, Def(seconds, eng::Ease::InOutQuad, [this] { Run(); }));
    }
};

void BuildWorld(BarSet* bars, GameObject* world) {
    // The frame and its 96 cells are one picture: one blend per frame instead of 97.
    auto* board = GameObject::Create("Board", world);
    // A little smaller than the game's, to leave the tabs and the bars above and below room.
    board->transform().setLocalScale({0.8f, 0.8f, 1});
    board->transform().setLocalPosition({0, 0.6f, 0});
    auto* frame = GameObject::Create("Frame", board);
    frame->transform().setLocalPosition({0, kBoardBottom + kRows / 2.0f, 0});
    auto* fs = frame->AddComponent<eng::SpriteRenderer>();
    fs->sprite = BoardSprite();
    fs->size = {kColumns + 0.5f, kRows + 0.5f};
    fs->sortingOrder = -50;

    // A small stack like the game's: pictures of rows, bottom first, one letter per bar.
    const char* rows[] = {"aaa.bbcc", ".dd.eeee", "ff...gg.", "....h..."};
    std::vector<eng::SpriteRenderer*> bottomRow;
    int colour = 0;
    for (int r = 0; r < 4; ++r) {
        const std::string pic = rows[r];
        for (int c = 0; c < kColumns;) {
            if (pic[size_t(c)] == '.') {
                ++c;
                continue;
            }
            int len = 1;
            while (c + len < kColumns && pic[size_t(c + len)] == pic[size_t(c)]) ++len;
            auto* go = bars->Add(board, std::string("Bar_") + pic[size_t(c)], len, float(c), r, colour++ % 4);
            if (r == 0) bottomRow.push_back(go->GetComponent<eng::SpriteRenderer>());
            c += len;
        }
    }

    auto* falling = bars->Add(board, "Falling", 1, 3, kRows - 1, 3);
    bottomRow.push_back(falling->GetComponent<eng::SpriteRenderer>());
    auto* dropper = falling->AddComponent<Dropper>();
    dropper->row = bottomRow;

    auto* shuttle = bars->Add(board, "Shuttle", 3, 0, 6, 1);
    shuttle->AddComponent<Shuttle>();

    auto* spinner = GameObject::Create("Spinner", board);
    spinner->transform().setLocalPosition(CellCentre(6, 9.5f));
    auto* ss = spinner->AddComponent<eng::SpriteRenderer>();
    ss->sprite = eng::Shapes::RoundedRect("demo-spinner", 96, 96, 18, {1, 1, 1, 1}, {1, 1, 1, 0.5f}, 4,
                                          {0.5f, 0.5f, 0.6f, 0.4f});
    ss->color = Color::Rgb(0xf7d154);
    ss->size = {1.3f, 1.3f};
    spinner->AddComponent<Spinner>();

    auto* orb = GameObject::Create("Orb", board);
    orb->transform().setLocalPosition(CellCentre(1, 9.5f));
    auto* os = orb->AddComponent<eng::SpriteRenderer>();
    os->sprite = eng::Shapes::Circle("demo-orb", 96, {1, 1, 1, 1}, {1, 1, 1, 0.6f}, 4);
    os->color = Color::Rgb(0x4cc9f0);
    os->size = {1.2f, 1.2f};
    orb->AddComponent<Pulse>();
}

void BuildInterface(BarSet* bars, DemoControls* controls, GameObject* root) {
    // A level bar: the fill image shows its left part only.
    auto* track = ui::Node("LevelBar", root, {0, -40}, {720, 30}, {0.5f, 1});
    auto* trackImg = ui::Image(track, eng::Shapes::RoundedRect("demo-track", 240, 12, 6, Color::Rgb(0x000000, 0.45f)));
    trackImg->raycastTarget = false;
    auto* fill = ui::Node("Fill", track, {0, 0}, {720, 30});
    auto* fillImg = ui::Image(fill, eng::Shapes::RoundedRect("demo-fill", 240, 12, 6, Color::Rgb(0x80ed99)));
    fillImg->fillAmount = 0;
    fill->AddComponent<FillLoop>();

    Caption(root, "Hint", "Click the button, press T or Space", {0, 190}, {1000, 50}, 40, kMuted, {0.5f, 0});

    // A white button, so that its tint is the palette's colour.
    auto* button = ui::Button("ColourButton", root, {0, 90}, {560, 110}, "Change colours", "ChangeColours", nullptr,
                              Color::Rgb(0xFFFFFF));
    auto* rt = button->gameObject()->GetComponent<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 0};
    auto* colours = button->gameObject()->AddComponent<ColourButton>();
    colours->bars = bars;
    colours->image = button->gameObject()->GetComponent<eng::UIImage>();
    colours->image->color = kPalettes[0].accent;
    if (GameObject* l = button->gameObject()->Find("Label")) {
        colours->label = l->GetComponent<eng::UIText>();
        colours->label->color = Color::Rgb(0x10142a);
    }

    auto* popup = ui::Node("Popup", root, {0, 0}, {820, 420});
    ui::Image(popup, eng::Shapes::RoundedRect("demo-popup", 410, 210, 24, Color::Rgb(0x1b2142, 0.96f), Color::Rgb(0x6c7bd1), 3));
    auto* group = popup->AddComponent<eng::AlphaGroup>();
    group->alpha = 0;
    group->interactable = group->blocksRaycasts = false;
    Caption(popup, "Text", "A popup\nPress T again to close", {0, 0}, {780, 380}, 50, kInk);
    controls->popup = group;
}

}  // namespace

void BuildEnginePage(const Page& page) {
    auto* director = GameObject::Create("EngineDemo", page.world);
    auto* bars = director->AddComponent<BarSet>();
    auto* controls = director->AddComponent<DemoControls>();
    BuildWorld(bars, page.world);
    BuildInterface(bars, controls, page.ui);
}

}  // namespace scenes::demo
