#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "game/board/GameController.h"
#include "game/screens/LevelProgressBar.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/UIPop.h"
#include "game/services/SoundManager.h"
#include "scenes/Art.h"
#include "scenes/PlayParts.h"
#include "scenes/Ui.h"

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

namespace scenes::play {

namespace {
// The cover's halves in layout units (1920 high, 0 at the middle): each is larger than half
// a screen of any shape, overlaps the other a little at the seam, and moves far enough away
// that an open cover leaves the whole screen to the board.
constexpr float kHalf = 1600, kWide = 3600, kTravel = 1700;
constexpr float kUpClosed = kHalf / 2 - 20, kDownClosed = -kUpClosed, kButtonClosed = -330;
// Content sits near the seam: this far from a half's centre.
constexpr float kNearSeam = kHalf / 2 - 500;

const Color kInk = Color::Rgb(0xB9A8E0), kGold = Color::Rgb(0xFFD54A), kCream = Color::Rgb(0xFFE9A8);
}  // namespace

void BuildCover(const PlayParts& parts) {
    auto* sm = parts.sm;
    auto* coverCanvas = ui::Canvas("Cover", 5);
    auto* cover = ui::Stretch("CoverPanels", coverCanvas);
    sm->Cover = cover;
    sm->CoverUpPosY_Min = kUpClosed;
    sm->CoverUpPosY_Max = kUpClosed + kTravel;
    sm->CoverDownPosY_Min = kDownClosed;
    sm->CoverDownPosY_Max = kDownClosed - kTravel;
    sm->PlayButtonPosY_Min = kButtonClosed;
    sm->PlayButtonPosY_Max = kButtonClosed - kTravel;
    eng::Ref<ScreenManager> smRef(sm);
    eng::Ref<UIPop> popRef(parts.pop);

    // The lower half first: the upper half's shadow falls across the seam onto it.
    auto* down = ui::Node("CoverDown", cover, {0, kDownClosed}, {kWide, kHalf});
    ui::Image(down, eng::Shapes::VerticalGradient("cover_down", 4, 64, Color::Rgb(0x2E2548), Color::Rgb(0x171228)), {1, 1, 1, 1}, true);
    ui::Image(ui::Node("Edge", down, {0, kHalf / 2 - 6}, {kWide, 12}), eng::Shapes::Solid("cover_edge", Color::Rgb(0x6B5A99)));
    auto* gear = ui::Button("BtnSettings", down, {-400, kNearSeam + 150}, {130, 130}, "", "OpenSettings",
                            [popRef] { if (popRef) popRef->OpenPopup(Popup::Settings); }, Color::Rgb(0x5A4A7A));
    ui::Image(ui::Node("Gear", gear->gameObject(), {0, 0}, {84, 84}),
              eng::Shapes::Circle("gear", 48, {0, 0, 0, 0}, Color::Rgb(0xE8D8FF), 8));
    ui::Image(ui::Node("Hub", gear->gameObject(), {0, 0}, {30, 30}), eng::Shapes::Circle("gear_hub", 24, Color::Rgb(0xE8D8FF)));
    ui::Text(ui::Node("Keys", down, {0, kNearSeam - 80}, {980, 110}),
             "Arrows: choose and slide \xC2\xB7 Enter: drop \xC2\xB7 M: magnet \xC2\xB7 Esc: back", 32, kInk);
    sm->CoverDown = down;

    auto* up = ui::Node("CoverUp", cover, {0, kUpClosed}, {kWide, kHalf});
    ui::Image(up, eng::Shapes::VerticalGradient("cover_up", 4, 64, Color::Rgb(0x171228), Color::Rgb(0x2E2548)), {1, 1, 1, 1}, true);
    ui::Image(ui::Node("Edge", up, {0, -kHalf / 2 + 6}, {kWide, 12}), eng::Shapes::Solid("cover_edge", Color::Rgb(0x6B5A99)));
    ui::Image(ui::Node("Shadow", up, {0, -kHalf / 2 - 40}, {kWide, 80}),
              eng::Shapes::VerticalGradient("cover_shadow", 4, 32, {0, 0, 0, 0.55f}, {0, 0, 0, 0}));
    sm->CoverUp = up;

    auto panel = [&](const std::string& name, const std::string& title, Color color) {
        auto* p = ui::Node(name, up, {0, -kHalf / 2 + 300}, {900, 900});
        ui::Image(ui::Node("Title", p, {0, 250}, {880, 200}), art::Label(title, 14, color, {0.3f, 0.15f, 0, 0.9f}));
        p->SetActive(false);
        sm->ResultObjs.push_back(p);
        return p;
    };
    auto* title = panel("Title", "MARROWFEN", kGold);
    ui::Text(ui::Node("Tagline", title, {0, 90}, {800, 70}), "slide the bars, fill the rows", 40, kInk);
    auto* over = panel("GameOver", "GAME OVER", kGold);
    ui::Text(ui::Node("BestCaption", over, {0, 100}, {600, 60}), "BEST", 44, kInk);
    ui::Text(ui::Node("TextBest", over, {0, 40}, {600, 80}), "0", 64, kCream);
    ui::Text(ui::Node("ScoreCaption", over, {0, -70}, {600, 60}), "SCORE", 44, kInk);
    ui::Text(ui::Node("TextScore", over, {0, -160}, {600, 110}), "0", 96);
    auto* record = panel("NewRecord", "NEW RECORD!", Color::Rgb(0x6EE07A));
    ui::Text(ui::Node("BestCaption", record, {0, 60}, {600, 60}), "BEST", 44, kInk);
    ui::Text(ui::Node("TextBest", record, {0, -60}, {600, 140}), "0", 110, kCream);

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
}

}  // namespace scenes::play
