#include "engine/ui/UI.h"

#include <algorithm>
#include <string>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "platform/headless/HeadlessRenderer.h"
#include "tests/engine/EngineTest.h"

namespace enginetest {
namespace {
using namespace eng;

// The canvas lays out in 1080x1920 units on a 450x800 screen (scale 450/1080).
constexpr float kScale = 450.0f / 1080.0f;
// The screen centre is pixel (225, 400). Pixels count y downwards, so y is subtracted: {0, -400}
// becomes about (225, 566.7), below the centre, and {0, 500} becomes about (225, 191.7).
Vec2 ScreenOf(Vec2 layoutFromCentre) { return {225 + layoutFromCentre.x * kScale, 400 - layoutFromCentre.y * kScale}; }

// The members are public because the case lambdas of one test reach them through a UITest&, which
// protected access would not allow from the derived class that TEST_F generates.
class UITest : public EngineTest {
public:
    // Also called in the middle of a test, once per case, after an engine reset. It must therefore
    // replace `canvas` each time, since the old pointer belongs to the scene that was reset.
    void SetUp() override {
        EngineTest::SetUp();
        Screen::Set(450, 800);
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // A 300x120 button centred at `at` (layout units from the screen centre).
    Button* MakeButton(const char* name, Vec2 at, GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent ? parent : canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {300, 120};
        o->transform().setLocalPosition({at.x, at.y, 0});
        o->AddComponent<UIImage>();
        auto* b = o->AddComponent<Button>();
        // The lambda keeps the pointer `name`, not a copy of the text, so pass a literal or a
        // string that outlives the subscription.
        subs.push_back(b->onClick.Subscribe([this, name] { clicks.push_back(name); }));
        return b;
    }
    // Full-screen image drawn over everything made before it.
    GameObject* MakeBlocker(GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create("Blocker", parent ? parent : canvas);
        o->AddComponent<RectTransform>()->Stretch();
        o->AddComponent<UIImage>();
        return o;
    }
    // Stretched over the canvas, so a button placed inside the group uses the same centre-based
    // coordinates as one placed on the canvas itself.
    GameObject* MakeGroup(const char* name) {
        GameObject* o = GameObject::Create(name, canvas);
        o->AddComponent<RectTransform>()->Stretch();
        o->AddComponent<AlphaGroup>();
        return o;
    }
    // Sorted, so that comparisons do not depend on the order in which the UI system lists its
    // buttons.
    std::vector<std::string> Visible() {
        std::vector<std::string> out;
        for (auto* b : UISystem::VisibleButtons()) out.push_back(b->gameObject()->name());
        std::sort(out.begin(), out.end());
        return out;
    }
    GameObject* canvas = nullptr;
    std::vector<std::string> clicks;
    // Declared after `clicks` and so destroyed before it: the callbacks held here write into that
    // vector.
    std::vector<Subscription> subs;
};

TEST_F(UITest, ClickNeedsDownAndUpOverTheSameButton) {
    struct Step {
        enum Kind { Down, Move, Up } kind;
        Vec2 at;  // layout units from the centre
        // When false, the next step's input lands in the same frame as this one.
        bool endFrame;
    };
    // Buttons reach 150 units sideways and 60 up and down from their centre. So `empty` lies well
    // clear of both buttons, and the release at {140, 50} in the table is still inside Play.
    const Vec2 play{0, 0}, other{0, -400}, empty{0, 500};
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> clicks;
    };
    const Case cases[] = {
        {"down and up on it", {{Step::Down, play, true}, {Step::Up, play, true}}, {"Play"}},
        {"down and up in one frame", {{Step::Down, play, false}, {Step::Up, play, true}}, {"Play"}},
        {"up near the edge still on it", {{Step::Down, play, true}, {Step::Up, {140, 50}, true}}, {"Play"}},
        {"released over another button", {{Step::Down, play, true}, {Step::Up, other, true}}, {}},
        {"pressed elsewhere, released on it", {{Step::Down, empty, true}, {Step::Up, play, true}}, {}},
        {"dragged off and released outside",
         {{Step::Down, play, true}, {Step::Move, empty, true}, {Step::Up, empty, true}},
         {}},
    };
    // The two buttons serve all the cases and only the click list is cleared between them. Each
    // case must therefore end with an Up, or its press would carry over into the next one.
    MakeButton("Play", play);
    MakeButton("Other", other);
    Frames(1);
    for (const auto& c : cases) {
        clicks.clear();
        for (const auto& s : c.steps) {
            Vec2 p = ScreenOf(s.at);
            if (s.kind == Step::Down) Input::PointerDown(p);
            else if (s.kind == Step::Move) Input::PointerMove(p);
            else Input::PointerUp(p);
            if (s.endFrame) Frames(1);
        }
        Frames(1);  // a release that came in the press's frame is seen in the next one
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
}

// The keyboard focus only ever rests on a button the player could click.
TEST_F(UITest, KeyboardFocusMovesAmongClickableButtonsOnly) {
    // Two rows: A B on top, C D below; D under a popup's dim is out of reach once it opens.
    MakeButton("A", {-200, 200});
    MakeButton("B", {200, 200});
    MakeButton("C", {-200, -200});
    Button* d = MakeButton("D", {200, -200});
    Frames(1);
    // Asks the UI system afresh on each call; "-" stands for no focused button.
    auto focus = [] { return UISystem::FocusedButton() ? UISystem::FocusedButton()->gameObject()->name() : "-"; };
    EXPECT_EQ(focus(), "-");
    EXPECT_FALSE(UISystem::PressFocus());
    UISystem::MoveFocus({1, 0});  // no focus yet: the first in reading order
    EXPECT_EQ(focus(), "A");
    // Move directions have y down, the opposite of the layout positions: {0, -1} asks for
    // something above A, and {0, 1} further on leads from B at y 200 to D at y -200.
    UISystem::MoveFocus({0, -1});  // nothing above
    EXPECT_EQ(focus(), "A");
    UISystem::MoveFocus({1, 0});
    EXPECT_EQ(focus(), "B");
    UISystem::MoveFocus({0, 1});
    EXPECT_EQ(focus(), "D");
    UISystem::MoveFocus({-1, 0});
    EXPECT_EQ(focus(), "C");
    EXPECT_TRUE(UISystem::PressFocus());
    EXPECT_EQ(clicks, std::vector<std::string>{"C"});
    // Brings the focus from C back to D, so that D holds it at the moment it stops being
    // interactable. No frame is stepped before the check: the focus is gone as soon as the flag
    // changes.
    UISystem::MoveFocus({1, 0});
    d->interactable = false;  // a button that cannot be pressed loses the focus
    EXPECT_EQ(focus(), "-");
    // A zero direction with nothing focused picks the first button in reading order, just as a
    // real direction does.
    UISystem::MoveFocus({0, 0});
    EXPECT_EQ(focus(), "A");
    // Unlike the interactable flag, the new image is given a frame before the focus is checked.
    // Afterwards even MoveFocus finds no button to land on.
    MakeBlocker();
    Frames(1);
    EXPECT_EQ(focus(), "-") << "a dim over everything hides the focused button";
    UISystem::MoveFocus({0, 0});
    EXPECT_EQ(focus(), "-");
    // The focus sits behind static UISystem calls, outside the fixture, so the test drops it
    // itself.
    UISystem::ClearFocus();
}

// A wide slider above two buttons: the arrows treat what lies under it as straight below, and
// only a slider moves by a nudge.
TEST_F(UITest, KeyboardFocusReachesSlidersAndGoesInLineFirst) {
    GameObject* o = GameObject::Create("Volume", canvas);
    auto* rt = o->AddComponent<RectTransform>();
    // The slider spans x from -400 to 400. Left covers -350 to -50 and Right 50 to 350, so both
    // lie wholly beneath it and count as straight below.
    rt->sizeDelta = {800, 80};
    o->transform().setLocalPosition({0, 300, 0});
    o->AddComponent<UIImage>();
    auto* slider = o->AddComponent<Slider>();
    slider->value = 0.5f;
    MakeButton("Left", {-200, 100});
    MakeButton("Right", {200, 100});
    MakeButton("Far", {700, 300});  // beside the slider: not in line below it
    Frames(1);
    // A focused slider is reported by its own query, with FocusedButton returning null, so both
    // have to be asked.
    auto focus = [] {
        if (auto* b = UISystem::FocusedButton()) return b->gameObject()->name();
        if (auto* s = UISystem::FocusedSlider()) return s->gameObject()->name();
        return std::string("-");
    };
    UISystem::MoveFocus({0, 0});
    EXPECT_EQ(focus(), "Volume");
    EXPECT_FALSE(UISystem::PressFocus()) << "a slider is not pressed";
    EXPECT_TRUE(UISystem::NudgeFocus(0.1f));
    EXPECT_FLOAT_EQ(slider->value, 0.6f);
    UISystem::MoveFocus({0, 1});
    EXPECT_EQ(focus(), "Left") << "both lie under the slider: reading order decides";
    EXPECT_FALSE(UISystem::NudgeFocus(0.1f)) << "a button is not nudged";
    // From Left at {-200, 100} the slider's centre at {0, 300} is also to the right, but higher
    // up; Right shares Left's row and wins.
    UISystem::MoveFocus({1, 0});
    EXPECT_EQ(focus(), "Right") << "in line, before the slider up to the right";
    UISystem::ClearFocus();
}

// The focus ring follows a rounded button's corners (its radius grown by the ring's gap) and is
// drawn with the button, just after what it holds: a picture made after it (a shade, an ad over
// the screen) is drawn over the ring as over the button, and one that takes its clicks hides it.
TEST_F(UITest, FocusRingFollowsTheButtonAndLiesUnderWhatCoversIt) {
    Button* b = MakeButton("Play", {0, 0});
    b->gameObject()->GetComponent<UIImage>()->sprite = Shapes::RoundedRect("pill", 300, 120, 60, {0.3f, 0.7f, 0.3f, 1});
    GameObject* caption = GameObject::Create("Caption", b->gameObject());
    caption->AddComponent<RectTransform>()->Stretch();
    caption->AddComponent<UIImage>();
    GameObject* shade = MakeBlocker();
    shade->GetComponent<UIImage>()->raycastTarget = false;  // drawn over it, the button still takes keys
    shade->GetComponent<UIImage>()->color = {0, 0, 0, 0.5f};
    Frames(1);
    ASSERT_TRUE(UISystem::Focus(b));
    platform::HeadlessRenderer r;
    r.BeginFrame(450, 800, {0, 0, 0, 1});
    UISystem::Render(r);
    r.EndFrame();
    const auto& items = r.lastFrame();
    ASSERT_EQ(items.size(), 4u) << "the button, its caption, the ring, the shade";
    const DrawItem& ring = items[2];
    EXPECT_EQ(ring.shape.kind, Shape::Kind::Box);
    EXPECT_EQ(ring.shape.fill.a, 0) << "a ring, not a patch";
    ASSERT_GT(ring.shape.borderWidth, 0);
    ASSERT_NE(ring.texture, nullptr) << "back ends without shapes draw its picture";
    const Rect& button = items[0].dst;
    float grow = (ring.dst.w - button.w) / 2;
    EXPECT_GT(grow, ring.shape.borderWidth);
    // The pill's ends stay round: half the button's height, and the gap and the ring around it.
    EXPECT_NEAR(ring.shape.radius, button.h / 2 + grow, 1.0f);
    EXPECT_EQ(items[3].color.a, 0.5f) << "the shade lies over the ring";
    // A layer that takes the clicks over the button (a popup's backdrop) takes the ring with it.
    shade->GetComponent<UIImage>()->raycastTarget = true;
    r.BeginFrame(450, 800, {0, 0, 0, 1});
    UISystem::Render(r);
    r.EndFrame();
    EXPECT_EQ(r.lastFrame().size(), 3u) << "the button, its caption, the shade: no ring";
    UISystem::ClearFocus();
}

TEST_F(UITest, BlockingImageStopsClicksBelowIt) {
    struct Case {
        const char* name;
        // Gets the running fixture and adds whatever should or should not cover the Play button.
        std::function<void(UITest&)> cover;
        bool blocked;
    };
    // What blocks is being a raycast target, not being seen: zero alpha still stops the click. In
    // the same way a group that is not interactable keeps blocking, and it takes blocksRaycasts =
    // false on the group, or raycastTarget = false on the image, to let it through.
    const Case cases[] = {
        {"a full-screen image", [](UITest& t) { t.MakeBlocker(); }, true},
        {"a transparent full-screen image",
         [](UITest& t) { t.MakeBlocker()->GetComponent<UIImage>()->color.a = 0; }, true},
        {"an image under a group that is not interactable",
         [](UITest& t) {
             t.MakeBlocker(t.MakeGroup("Popup"));
             t.canvas->Find("Popup")->GetComponent<AlphaGroup>()->interactable = false;
         },
         true},
        {"an image that is no raycast target",
         [](UITest& t) { t.MakeBlocker()->GetComponent<UIImage>()->raycastTarget = false; }, false},
        {"an image under a group that lets rays through",
         [](UITest& t) {
             t.MakeBlocker(t.MakeGroup("Popup"));
             t.canvas->Find("Popup")->GetComponent<AlphaGroup>()->blocksRaycasts = false;
         },
         false},
        {"an inactive image", [](UITest& t) { t.MakeBlocker()->SetActive(false); }, false},
        {"a button's own child image", [](UITest& t) { t.MakeBlocker(t.canvas->Find("Play")); }, false},
    };
    for (const auto& c : cases) {
        // Every case starts from an empty scene, because the cover of the last one would stay on
        // top. The old subscriptions and clicks go before SetUp builds a new canvas.
        Engine::Reset();
        subs.clear();
        clicks.clear();
        SetUp();
        MakeButton("Play", {0, 0});
        // Runs after the button exists: the cover has to be made later to be drawn over it, and
        // the last case looks Play up by name to put the image inside it.
        c.cover(*this);
        Frames(1);
        Vec2 p = ScreenOf({0, 0});
        Input::PointerDown(p);
        Frames(1);
        Input::PointerUp(p);
        Frames(1);
        EXPECT_EQ(clicks.size(), c.blocked ? 0u : 1u) << c.name;
        // The visible list has to agree with what a real press does.
        EXPECT_EQ(Visible(), c.blocked ? std::vector<std::string>{} : std::vector<std::string>{"Play"}) << c.name;
    }
}

// Each button but the first is put out of reach in a different way. They stand 200 units apart and
// are 120 high, so none covers its neighbour.
TEST_F(UITest, VisibleButtonsListsOnlyClickableOnes) {
    MakeButton("Visible", {0, 800});
    MakeButton("NotInteractable", {0, 600})->interactable = false;
    MakeButton("Inactive", {0, 400})->gameObject()->SetActive(false);
    MakeButton("DisabledComponent", {0, 200})->setEnabled(false);
    GameObject* faded = MakeGroup("Faded");
    faded->GetComponent<AlphaGroup>()->alpha = 0;
    MakeButton("InFadedGroup", {0, 0}, faded);
    GameObject* locked = MakeGroup("Locked");
    locked->GetComponent<AlphaGroup>()->interactable = false;
    MakeButton("InLockedGroup", {0, -200}, locked);
    MakeButton("Covered", {0, -400});
    GameObject* cover = GameObject::Create("Cover", canvas);
    auto* rt = cover->AddComponent<RectTransform>();
    // A 40x40 image over the middle of the 300x120 button is enough to make it count as covered.
    rt->sizeDelta = {40, 40};
    cover->transform().setLocalPosition({0, -400, 0});
    cover->AddComponent<UIImage>();
    Frames(1);
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Visible"}));
}

// The button's picture as drawn this frame.
DrawItem DrawnImage() {
    // Renders the UI as it stands, without stepping a frame, so animation does not advance between
    // two calls.
    platform::HeadlessRenderer r;
    r.BeginFrame(450, 800, {});
    UISystem::Render(r);
    r.EndFrame();
    // The scene must hold one image only. Should nothing be drawn, at() throws and the test fails
    // instead of reading past the end.
    EXPECT_EQ(r.lastFrame().size(), 1u);
    return r.lastFrame().at(0);
}

TEST_F(UITest, AHeldButtonIsDrawnLowerAndSmallerAndSpringsBack) {
    Button* b = MakeButton("Play", {0, 0});
    Frames(1);
    const Rect up = DrawnImage().dst;
    Input::PointerDown(ScreenOf({0, 0}));
    Frames(30);
    const Rect down = DrawnImage().dst;
    EXPECT_NEAR(down.w, up.w * Button::kPressedScale, 0.1f);
    EXPECT_NEAR(down.h, up.h * Button::kPressedScale, 0.1f);
    EXPECT_NEAR(down.x + down.w / 2, up.x + up.w / 2, 0.1f);  // shrinks about its centre
    EXPECT_NEAR((down.y + down.h / 2) - (up.y + up.h / 2), Button::kPressedDrop * kScale, 0.1f);  // screen y is down
    EXPECT_TRUE(clicks.empty());

    Input::PointerUp(ScreenOf({0, 0}));
    // Going below zero is the overshoot of the spring. It passes within the 60 frames, so it is
    // looked for after each one and remembered.
    bool rebounded = false;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        rebounded = rebounded || b->pressDepth() < 0;
    }
    EXPECT_TRUE(rebounded);
    EXPECT_EQ(b->pressDepth(), 0);  // settled exactly, so a still screen draws the same again
    EXPECT_EQ(DrawnImage().dst, up);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});

    // It takes the click where it stands, not where it is drawn while sunk in.
    Input::PointerDown(ScreenOf({0, 58}));
    // 58 is 2 units inside the top edge of the button at rest, which lies at 60.
    Frames(30);
    Input::PointerUp(ScreenOf({0, 58}));
    Frames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "Play"}));
}

TEST_F(UITest, ADisabledButtonIsDimmedAndComesBack) {
    Button* b = MakeButton("Play", {0, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(DrawnImage().color.a, 1);
    b->interactable = false;
    Frames(20);
    EXPECT_FLOAT_EQ(DrawnImage().color.a, Button::kDisabledAlpha);
    Input::PointerDown(ScreenOf({0, 0}));  // a disabled button does not press down
    Frames(5);
    // The full width, 300 * 450 / 1080 = 125 pixels: no shrinking took place.
    EXPECT_EQ(DrawnImage().dst.w, 300 * kScale);
    // Released before the button is enabled again, so the press made while it was disabled ends
    // there and leaves no click.
    Input::PointerUp(ScreenOf({0, 0}));
    b->interactable = true;
    Frames(20);
    EXPECT_FLOAT_EQ(DrawnImage().color.a, 1);
    // One created disabled starts dimmed instead of fading out.
    b->gameObject()->SetActive(false);
    // The flag changes while the object is inactive, and no frame is stepped after activation, so
    // the dimmed alpha has to be there at once.
    b->interactable = false;
    b->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(DrawnImage().color.a, Button::kDisabledAlpha);
    EXPECT_TRUE(clicks.empty());
}

}  // namespace
}  // namespace enginetest
