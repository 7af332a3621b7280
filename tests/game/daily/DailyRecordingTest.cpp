/*
 * Checks that a daily game's recording survives being written as text and parsed back, and that
 * damaged or foreign text is refused with a message saying why. One sample recording feeds both
 * tests: the first compares its fields after the round trip, the second edits the serialized text
 * one fault at a time. The sample's values and the patterns those edits search for therefore have
 * to stay in step.
 */
#include "game/daily/DailyRecording.h"

#include <gtest/gtest.h>

#include "engine/platform/Platform.h"

namespace {

DailyRecording Sample() {
    DailyRecording r;
    r.date = *DailyDate::Parse("2027-01-02");
    r.seed = r.date.Seed();
    r.width = 450;
    r.height = 800;
    r.dpi = 96;
    r.start = {{"CurrentStage", 1}, {"CurrentXP", 0}};
    // Frames must not run backwards: the refusal test turns the 41 into 3, which then follows 40.
    // The three events carry different payloads, a position, a pad button and a stick direction.
    r.events = {{31, {eng::Input::Event::Type::PointerDown, {225, 400}}},
                {40, {eng::Input::Event::Type::PadDown, {}, eng::Key::Count, eng::PadButton::A}},
                {41, {eng::Input::Event::Type::PadStick, {-1, 0}}}};
    r.screens = {{40, 1920, 1080, 96}};
    r.endFrame = 900;
    r.score = 2424;
    r.stage = 6;
    r.moves = 130;
    r.finished = true;
    return r;
}

TEST(DailyRecording, ReadsBackAsItWasWritten) {
    DailyRecording r = Sample(), back;
    std::string error;
    ASSERT_TRUE(DailyRecording::Parse(r.Serialize(), back, error)) << error;
    EXPECT_EQ(back.date, r.date);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.start, r.start);
    // The size is asserted first because indexing a vector that came back short would be undefined
    // behaviour, not a failed check.
    ASSERT_EQ(back.events.size(), 3u);
    EXPECT_EQ(back.events[1].event.button, eng::PadButton::A);
    EXPECT_EQ(back.events[2].event.pos.x, -1);
    ASSERT_EQ(back.screens.size(), 1u);
    EXPECT_EQ(back.screens[0].width, 1920);
    EXPECT_EQ(back.endFrame, 900u);
    EXPECT_EQ(back.score, 2424);
    EXPECT_TRUE(back.finished);
}

// Each case edits the written text; every one must be refused with its reason.
TEST(DailyRecording, RefusesWhatIsNotOneOfOurs) {
    // Takes the text by value, so the good text stays intact for the next case, and changes the
    // first match only. A pattern that no longer occurs yields a text naming it instead of an
    // unedited recording.
    auto replace = [](std::string s, const std::string& from, const std::string& to) {
        size_t at = s.find(from);
        return at == std::string::npos ? std::string("(not found: ") + from + ")" : s.replace(at, from.size(), to);
    };
    const std::string good = Sample().Serialize();
    struct Case {
        const char* what;
        std::string text;
        const char* reason;  // a part of the message
    };
    const Case cases[] = {
        {"another build", replace(good, eng::BuildVersion(), "0.0.1"), "recorded by marrowfen 0.0.1"},
        {"no day", replace(good, "\"daily\":\"2027-01-02\",", ""), "not a daily game's recording"},
        {"a day that is not one", replace(good, "2027-01-02", "2027-02-30"), "not a date"},
        {"cut inside a line", good.substr(0, good.size() - 20), "truncated"},
        {"cut before the end line", good.substr(0, good.find("{\"frame\":900")), "truncated: no end line"},
        {"frames going back", replace(good, "\"frame\":41", "\"frame\":3"), "comes after frame"},
        {"an event of no kind", replace(good, "\"stick\"", "\"teleport\""), "unknown event type"},
        {"an end without a score", replace(good, "\"score\":2424,", ""), "the end line does not give"},
        {"lines after the end", good + "{\"frame\":901,\"type\":\"down\",\"x\":1,\"y\":1}\n", "after the end line"},
        {"deep nesting", replace(good, "\"start\":{", "\"start\":{\"x\":" + std::string(50, '[') + std::string(50, ']') + ","),
         "line 1"},
    };
    for (const Case& c : cases) {
        DailyRecording r;
        std::string error;
        EXPECT_FALSE(DailyRecording::Parse(c.text, r, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
