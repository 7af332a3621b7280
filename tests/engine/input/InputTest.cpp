/*
 * Checks how queued input events are spread over frames. A frame applies events in order until one
 * would hide a press it has to show, and the rest wait for later frames. The tests queue events up
 * front, then step frames through a helper that writes the visible state as a short string. Input
 * is static state, so the tests reset it before and after use.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

// What each frame shows of the pointer, written as "D"/"U"/"H" (down, up, held) and x.
std::string Frame() {
    // Has to come first, as this is what applies the queued events that the queries below report.
    Input::BeginFrame();
    std::string s;
    if (Input::GetMouseButtonDown(0)) s += 'D';
    if (Input::GetMouseButtonUp(0)) s += 'U';
    if (Input::GetMouseButton(0)) s += 'H';
    // S and E mark the frame in which Space or Enter goes down; a key that is merely held adds
    // nothing.
    if (Input::GetKeyDown(Key::Space)) s += 'S';
    if (Input::GetKeyDown(Key::Enter)) s += 'E';
    return s + std::to_string(int(Input::mousePosition().x));
}

struct Case {
    const char* name;
    std::vector<Input::Event> events;  // all queued before one frame
    // One string per frame, and its length also decides how many frames are run.
    std::vector<std::string> frames;
};

using T = Input::Event::Type;

TEST(Input, APressAndWhatFollowsItAreSeenInSeparateFrames) {
    // In the last row the Space release and the Enter press share the second frame, while the
    // second Space press waits for the third, giving S0, E0, S0.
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
    // The held-over move to 2 is applied first, then the new move to 3. Moves do not need frames
    // of their own, so one frame takes both and shows the last place.
    EXPECT_EQ(Frame(), "H3");
    Input::Reset();
}

}  // namespace
}  // namespace eng
