/*
 * Feeds the input queue with pointer, key and pad events and checks what each frame then reports.
 * Queue only stores an event; BeginFrame applies as many as may share a frame and holds the rest
 * over in order, so a quick tap is still seen as a press and then a release. Frame and Keys each
 * begin a frame and turn its state into a short string, which the tables compare. Input is global
 * state, so the tests reset it before and after.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

// What each frame shows of the pointer, written as "D"/"U"/"H" (down, up, held) and x.
std::string Frame() {
    // Each call moves the input on by one frame, so calling this twice gives two different frames,
    // not the same one again.
    Input::BeginFrame();
    std::string s;
    if (Input::GetMouseButtonDown(0)) s += 'D';
    if (Input::GetMouseButtonUp(0)) s += 'U';
    if (Input::GetMouseButton(0)) s += 'H';
    if (Input::GetKeyDown(Key::Space)) s += 'S';
    if (Input::GetKeyDown(Key::Enter)) s += 'E';
    // The letters come in the fixed order D, U, H, S, E, whatever order the events had; "DH10" is
    // a press at x 10 that is also held.
    return s + std::to_string(int(Input::mousePosition().x));
}

struct Case {
    const char* name;
    std::vector<Input::Event> events;  // all queued before one frame
    std::vector<std::string> frames;
};

using T = Input::Event::Type;

// The expected strings show where the queue is cut. In "a whole quick tap" the release waits for
// the second frame, giving "DH10" and then "U12", since a press and release in one frame would
// hide the hold from code that polls.
TEST(Input, APressAndWhatFollowsItAreSeenInSeparateFrames) {
    const Case cases[] = {
        {"press then first move of a drag", {{T::PointerDown, {10, 0}}, {T::PointerMove, {30, 0}}}, {"DH10", "H30"}},
        {"a whole quick tap", {{T::PointerDown, {10, 0}}, {T::PointerUp, {12, 0}}}, {"DH10", "U12"}},
        {"moves before the press keep the last place",
         {{T::PointerMove, {5, 0}}, {T::PointerMove, {7, 0}}, {T::PointerDown, {8, 0}}},
         {"DH8", "H8"}},
        {"tap, tap", {{T::PointerDown, {1, 0}}, {T::PointerUp, {1, 0}}, {T::PointerDown, {2, 0}}, {T::PointerUp, {2, 0}}},
         {"DH1", "U1", "DH2", "U2", "2"}},
        // Keys after a held-over pointer event wait too: recordings replay the order as applied.
        {"a key keeps its place in the order",
         {{T::PointerDown, {3, 0}}, {T::PointerUp, {3, 0}}, {T::KeyDown, {}, Key::Space}},
         {"DH3", "US3", "3"}},
        {"a key before the press is seen with it", {{T::KeyDown, {}, Key::Space}, {T::PointerDown, {4, 0}}}, {"DHS4", "H4"}},
        {"keys typed quickly act one per frame",
         {{T::KeyDown, {}, Key::Space}, {T::KeyUp, {}, Key::Space}, {T::KeyDown, {}, Key::Enter}, {T::KeyDown, {}, Key::Space}},
         {"S0", "E0", "S0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input::Reset();
        for (const auto& e : c.events) Input::Queue(e);
        std::vector<std::string> got;
        // Runs just as many frames as the case lists, so several cases end with a frame without
        // new presses to show that nothing is left over.
        for (size_t i = 0; i < c.frames.size(); ++i) got.push_back(Frame());
        EXPECT_EQ(got, c.frames);
    }
    Input::Reset();
}

TEST(Input, EventsQueuedDuringAFrameComeAfterTheHeldOverOnes) {
    Input::Reset();
    Input::PointerDown({1, 0});
    Input::PointerMove({2, 0});
    EXPECT_EQ(Frame(), "DH1");
    Input::PointerMove({3, 0});  // the back end's next batch
    // The held-over move to 2 and the new move to 3 both land in this frame and the later one
    // wins. Were the new batch applied first, this would read "H2".
    EXPECT_EQ(Frame(), "H3");
    Input::Reset();
}

// What a frame shows of the keys a pad presses, as "v"/"^" (down, up) and the key's letter:
// E Enter, X Escape, L Left, R Right, U Up, D Down, M Menu.
std::string Keys() {
    Input::BeginFrame();
    static constexpr std::pair<Key, char> kShown[] = {{Key::Enter, 'E'}, {Key::Escape, 'X'}, {Key::Left, 'L'}, {Key::Right, 'R'},
                                                      {Key::Up, 'U'},    {Key::Down, 'D'},   {Key::Menu, 'M'}};
    std::string s;
    // The table's order decides the order of the text, not the order of the events: Left stands
    // before Down, so a change from Down to Left reads "vL^D".
    for (auto [k, c] : kShown) {
        if (Input::GetKeyDown(k)) s += std::string("v") + c;
        if (Input::GetKeyUp(k)) s += std::string("^") + c;
    }
    return s.empty() ? "-" : s;
}

// The stick rows show two thresholds: 0.6 presses Right, 0.4 keeps it held and only 0.2 lets it
// go, so a stick trembling near half way does not press again and again. Negative y is up. A key
// held by both keyboard and pad goes up only when the second of them lets go.
TEST(Input, APadPressesTheKeysOfItsLayout) {
    using P = PadButton;
    struct PadCase {
        const char* name;
        // An empty entry queues nothing but still runs a frame, which lets held-over presses come
        // through.
        std::vector<std::vector<Input::Event>> frames;  // events queued before each frame
        std::vector<std::string> seen;
    };
    auto down = [](P b) { return Input::Event{T::PadDown, {}, Key::Count, b}; };
    auto up = [](P b) { return Input::Event{T::PadUp, {}, Key::Count, b}; };
    // The stick's x and y travel in the field that holds the position of a pointer event.
    auto stick = [](float x, float y) { return Input::Event{T::PadStick, {x, y}}; };
    auto key = [](T t, Key k) { return Input::Event{t, {}, k}; };
    const PadCase cases[] = {
        {"A, B, Start and the d-pad", {{down(P::A)}, {up(P::A)}, {down(P::B), up(P::B)}, {}, {down(P::Start)}, {down(P::Left)}},
         {"vE", "^E", "vX^X", "-", "vM", "vL"}},
        {"X and Y press nothing until bound", {{down(P::X), down(P::Y)}, {}}, {"-", "-"}},
        {"the stick past half way is an arrow, once",
         {{stick(0.6f, 0)}, {stick(0.9f, 0.1f)}, {stick(0.4f, 0)}, {stick(0.2f, 0)}, {stick(0, -0.7f)}},
         {"vR", "-", "-", "^R", "vU"}},
        {"the stick's larger side wins", {{stick(-0.6f, 0.8f)}, {stick(-0.8f, 0.6f)}}, {"vD", "vL^D"}},
        {"a key held on the keyboard and the pad is let go when both let go",
         {{key(T::KeyDown, Key::Enter)}, {down(P::A)}, {key(T::KeyUp, Key::Enter)}, {up(P::A)}},
         {"vE", "-", "-", "^E"}},
        {"pad presses act one a frame, as keys do", {{down(P::Up), down(P::Down), stick(1, 0)}, {}, {}}, {"vU", "vD", "vR"}},
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Input::Reset();
        std::vector<std::string> got;
        for (const auto& frame : c.frames) {
            for (const auto& e : frame) Input::Queue(e);
            got.push_back(Keys());
        }
        EXPECT_EQ(got, c.seen);
    }
    Input::Reset();
}

TEST(Input, TheGameBindsPadButtonsAndResetRestoresTheLayout) {
    Input::Reset();
    Input::BindPad(PadButton::X, Key::M);
    // Key::Count as a binding means no key, which is also what X has in the default layout.
    Input::BindPad(PadButton::A, Key::Count);
    Input::PadDown(PadButton::X);
    Input::PadDown(PadButton::A);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::M));
    // A second frame makes sure the press of A has been applied even if it was held over behind X.
    // The button itself then reads as down while Enter stays up.
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKey(Key::Enter));
    EXPECT_TRUE(Input::GetPadButton(PadButton::A));
    Input::Reset();
    EXPECT_EQ(Input::PadBinding(PadButton::A), Key::Enter);
    EXPECT_EQ(Input::PadBinding(PadButton::X), Key::Count);
}

TEST(Input, TheLastDeviceIsTheOneThatPressedSomething) {
    Input::Reset();
    EXPECT_EQ(Input::lastDevice(), Device::None);
    struct Step {
        Input::Event event;
        Device after;
    };
    const Step steps[] = {
        {{T::PadDown, {}, Key::Count, PadButton::A}, Device::Gamepad},
        {{T::PointerMove, {5, 5}}, Device::Gamepad},  // a mouse nudged on the desk is no change
        {{T::KeyDown, {}, Key::Space}, Device::Keyboard},
        {{T::PadStick, {0.1f, 0}}, Device::Keyboard},  // a stick at rest neither
        {{T::PadStick, {0.8f, 0}}, Device::Gamepad},
        {{T::PointerDown, {5, 5}}, Device::Pointer},
    };
    // There is no reset between steps: a step that expects no change relies on the device left by
    // the one before it.
    for (size_t i = 0; i < std::size(steps); ++i) {
        Input::Queue(steps[i].event);
        Input::BeginFrame();
        EXPECT_EQ(Input::lastDevice(), steps[i].after) << "step " << i;
    }
    Input::Reset();
}

TEST(Input, ObserversSeeEveryEventAsItIsApplied) {
    Input::Reset();
    std::vector<T> seen;
    {
        // The subscription lasts as long as s, so the closing brace ends it. The release of A
        // queued afterwards is applied unseen, and the list stays at two presses.
        Subscription s = Input::Observe([&](const Input::Event& e) { seen.push_back(e.type); });
        Input::PadDown(PadButton::A);
        Input::PadDown(PadButton::B);  // waits a frame: one press a frame
        Input::BeginFrame();
        EXPECT_EQ(seen, (std::vector<T>{T::PadDown}));
        Input::BeginFrame();
    }
    Input::PadUp(PadButton::A);
    Input::BeginFrame();
    EXPECT_EQ(seen, (std::vector<T>{T::PadDown, T::PadDown}));
    Input::Reset();
}

}  // namespace
}  // namespace eng
