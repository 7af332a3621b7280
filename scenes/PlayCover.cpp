#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "framework/economy/ThemeBehaviour.h"
#include "game/board/GameController.h"
#include "game/screens/AppVersionText.h"
#include "game/screens/LevelProgressBar.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/UIPop.h"
#include "game/services/SoundManager.h"
#include "scenes/Art.h"
#include "scenes/PlayParts.h"
#include "scenes/Themes.h"
#include "scenes/Ui.h"

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

namespace scenes::play {

namespace {
// The cover's halves in layout units (0 at the middle of the 1920 high play area). Their seam
// sits at the middle; `CoverFit` sizes them to the window and sets how far they travel, so a
// closed cover hides every window shape and an open one leaves the whole window to the board.
constexpr float kOverlap = 20, kMargin = 40;
constexpr float kButtonClosed = -330;
// Content sits this far from the seam.
constexpr float kNearSeam = 500;

const Color kInk = Color::Rgb(0xB9A8E0), kGold = Color::Rgb(0xFFD54A), kCream = Color::Rgb(0xFFE9A8);

// Keeps the cover halves as large as the window and their open heights past its edges, also
// after a resize; an open cover is moved out of the way of the new window at once.
class CoverFit : public eng::Component {
public:
    eng::Ref<ScreenManager> screens;
    eng::Ref<eng::Canvas> canvas;

    void Start() override { Fit(); }
    void LateUpdate() override { Fit(); }
    const char* TypeName() const override { return "CoverFit"; }

    void Fit() {
        auto* sm = screens.get();
        auto* c = canvas.get();
        if (!sm || !c) return;
        eng::Rect w = c->WindowRect();
        if (w.x == last_.x && w.y == last_.y && w.w == last_.w && w.h == last_.h) return;
        last_ = w;
        const float mid = c->Size().y / 2;
        const float above = w.y + w.h - mid, below = mid - w.y;  // from the seam to the window's edges
        const float wide = w.w + 2 * kMargin;
        float oldUp = sm->CoverUpPosY_Max, oldDown = sm->CoverDownPosY_Max, oldButton = sm->PlayButtonPosY_Max;
        sm->CoverUpPosY_Min = -kOverlap;
        sm->CoverUpPosY_Max = above + kMargin;
        sm->CoverDownPosY_Min = kOverlap;
        sm->CoverDownPosY_Max = -below - kMargin;
        sm->PlayButtonPosY_Min = kButtonClosed;
        sm->PlayButtonPosY_Max = kButtonClosed + (sm->CoverDownPosY_Max - sm->CoverDownPosY_Min);
        Size(sm->CoverUp.get(), {wide, above + kOverlap + kMargin});
        Size(sm->CoverDown.get(), {wide, below + kOverlap + kMargin});
        // Whatever stood open stays open for the new window.
        Follow(sm->CoverUp.get(), oldUp, sm->CoverUpPosY_Max);
        Follow(sm->CoverDown.get(), oldDown, sm->CoverDownPosY_Max);
        Follow(sm->PlayButtonOutBox.get(), oldButton, sm->PlayButtonPosY_Max);
    }
    static void Size(GameObject* o, Vec2 size) {
        if (auto* rt = o ? o->GetComponent<eng::RectTransform>() : nullptr) rt->sizeDelta = size;
    }
    static void Follow(GameObject* o, float was, float now) {
        if (!o) return;
        Vec3 p = o->transform().localPosition();
        if (std::abs(p.y - was) < 0.5f) o->transform().setLocalPosition({p.x, now, p.z});
    }

    eng::Rect last_{0, 0, -1, -1};
};

// A child placed from its half's seam edge, so a half can grow away from the seam.
GameObject* AtSeam(const std::string& name, GameObject* half, bool upper, float fromSeam, float x, Vec2 size) {
    return ui::Node(name, half, {x, upper ? fromSeam : -fromSeam}, size, {0.5f, upper ? 0.0f : 1.0f});
}
// The line along a half's seam, in the theme's colour.
void Seam(GameObject* edge) {
    ui::Image(edge, eng::Shapes::Solid("cover_edge", {1, 1, 1, 1}), themes::Default(themes::kCoverEdge).color);
    Themed<Corvane::Skins::ThemeColorBehaviour>(edge, themes::kCoverEdge);
}

// Captions and figures on the cover follow the theme as the HUD's do.
eng::UIText* Ink(eng::UIText* t, const char* item) {
    Themed<Corvane::Skins::ThemeColorBehaviour>(t->gameObject(), item);
    return t;
}

}  // namespace

void BuildCover(const PlayParts& parts) {
    auto* sm = parts.sm;
    auto* coverCanvas = ui::Canvas("Cover", 5);
    auto* cover = ui::Stretch("CoverPanels", coverCanvas);
    sm->Cover = cover;
    eng::Ref<ScreenManager> smRef(sm);
    eng::Ref<UIPop> popRef(parts.pop);

    // The lower half first: the upper half's shadow falls across the seam onto it. Each half
    // hangs from the seam (its pivot there), so growing it to a taller window leaves the seam
    // and everything near it in place.
    auto* down = ui::Node("CoverDown", cover, {0, kOverlap}, {1080, 1000});
    down->GetComponent<eng::RectTransform>()->pivot = {0.5f, 1};
    ui::Image(down, themes::Default(themes::kCoverDown).image, {1, 1, 1, 1}, true);
    Themed<Corvane::Skins::ThemeImageBehaviour>(down, themes::kCoverDown);
    Seam(AtSeam("Edge", down, false, 6, 0, {8000, 12}));
    auto* gear = ui::Button("BtnSettings", down, {-400, -350}, {130, 130}, "", "OpenSettings",
                            [popRef] { if (popRef) popRef->OpenPopup(Popup::Settings); }, Color::Rgb(0x5A4A7A));
    gear->gameObject()->GetComponent<eng::RectTransform>()->anchorMin = {0.5f, 1};
    gear->gameObject()->GetComponent<eng::RectTransform>()->anchorMax = {0.5f, 1};
    Themed<Corvane::Skins::ThemeColorBehaviour>(gear->gameObject(), themes::kHudButton);
    // The settings' gear: eight teeth round a rim, a hole in the middle; drawn as a shape, so
    // it is crisp at any size.
    static const eng::SpritePtr gearShape = eng::Shapes::Gear("gear", 96, 8, 13, 15, Color::Rgb(0xE8D8FF));
    ui::Image(ui::Node("Gear", gear->gameObject(), {0, 0}, {86, 86}), gearShape);
    Ink(ui::Text(AtSeam("Keys", down, false, kNearSeam + 80, 0, {980, 110}),
                 KeyList(4), 32, kInk),
        themes::kHudInk);
    sm->CoverDown = down;

    auto* up = ui::Node("CoverUp", cover, {0, -kOverlap}, {1080, 1000});
    up->GetComponent<eng::RectTransform>()->pivot = {0.5f, 0};
    ui::Image(up, themes::Default(themes::kCoverUp).image, {1, 1, 1, 1}, true);
    Themed<Corvane::Skins::ThemeImageBehaviour>(up, themes::kCoverUp);
    Seam(AtSeam("Edge", up, true, 6, 0, {8000, 12}));
    ui::Image(AtSeam("Shadow", up, true, -40, 0, {8000, 80}),
              eng::Shapes::VerticalGradient("cover_shadow", 4, 32, {0, 0, 0, 0.55f}, {0, 0, 0, 0}));
    sm->CoverUp = up;

    auto panel = [&](const std::string& name, const std::string& title, Color color) {
        auto* p = AtSeam(name, up, true, 300, 0, {900, 900});
        ui::Image(ui::Node("Title", p, {0, 250}, {880, 200}), art::Label(title, 14, color, {0.3f, 0.15f, 0, 0.9f}));
        p->SetActive(false);
        sm->ResultObjs.push_back(p);
        return p;
    };
    auto* title = panel("Title", "MARROWFEN", kGold);
    Ink(ui::Text(ui::Node("Tagline", title, {0, 90}, {800, 70}), "slide the bars, fill the rows", 40, kInk), themes::kHudInk);
    // The version the player runs, as the loading screen showed it.
    auto* version = Ink(ui::Text(ui::Node("Version", title, {0, 30}, {800, 44}), "", 28, kInk), themes::kHudInk);
    version->singleLine = true;
    version->gameObject()->AddComponent<AppVersionText>();
    auto* over = panel("GameOver", "GAME OVER", kGold);
    Ink(ui::Text(ui::Node("BestCaption", over, {0, 100}, {600, 60}), "BEST", 44, kInk), themes::kHudInk);
    Ink(ui::Text(ui::Node("TextBest", over, {0, 40}, {600, 80}), "0", 64, kCream), themes::kHudCream);
    Ink(ui::Text(ui::Node("ScoreCaption", over, {0, -70}, {600, 60}), "SCORE", 44, kInk), themes::kHudInk);
    ui::Text(ui::Node("TextScore", over, {0, -160}, {600, 110}), "0", 96);
    auto* record = panel("NewRecord", "NEW RECORD!", Color::Rgb(0x6EE07A));
    Ink(ui::Text(ui::Node("BestCaption", record, {0, 60}, {600, 60}), "BEST", 44, kInk), themes::kHudInk);
    Ink(ui::Text(ui::Node("TextBest", record, {0, -60}, {600, 140}), "0", 110, kCream), themes::kHudCream);

    // The play button rides on the lower half; its inner box pulses while the title waits and
    // sinks a little while pressed.
    auto* outBox = ui::Node("PlayButtonOutBox", cover, {0, kButtonClosed}, {480, 190});
    auto* inBox = ui::Node("PlayButtonInBox", outBox, {0, 5}, {480, 190});
    auto* idle = inBox->AddComponent<eng::Animator>();
    // A short beat every 2.4 s, still in between: a still title costs almost nothing to show.
    idle->AddState("Idle", {2.4f, true, [](GameObject& o, float k) {
                               constexpr float beat = 0.25f;
                               float s = k < beat ? 1 + 0.06f * std::sin(k / beat * eng::kPi) : 1;
                               o.transform().setLocalScale({s, s, 1});
                           }});
    auto* start = ui::Button("BtnStart", inBox, {0, 0}, {460, 170}, "PLAY", "OnBtnStart", nullptr);
    eng::Ref<GameObject> startObj(start->gameObject());
    start->AddListener([smRef, startObj] { if (smRef) smRef->OnBtnStart(startObj.get()); });
    auto* again = ui::Button("ReBtnStart", inBox, {0, 0}, {460, 170}, "PLAY AGAIN", "OnBtnReStart", nullptr,
                             Color::Rgb(0x3FA7D6));
    eng::Ref<GameObject> againObj(again->gameObject());
    again->AddListener([smRef, againObj] { if (smRef) smRef->OnBtnReStart(againObj.get()); });
    if (auto* l = again->gameObject()->Find("Label"))
        if (auto* t = l->GetComponent<eng::UIText>()) t->fontSize = 58;  // the longer label keeps a margin
    again->gameObject()->SetActive(false);
    sm->PlayButtonOutBox = outBox;
    sm->PlayButtonInBox = inBox;
    sm->BtnStart = start->gameObject();
    sm->ReBtnStart = again->gameObject();
    auto* fit = coverCanvas->AddComponent<CoverFit>();
    fit->screens = sm;
    fit->canvas = coverCanvas->GetComponent<eng::Canvas>();
    fit->Fit();
}

}  // namespace scenes::play
