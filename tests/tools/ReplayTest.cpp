#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/Platform.h"
#include "engine/Engine.h"
#include "engine/core/Clock.h"
#include "platform/headless/HeadlessRenderer.h"
#include "tools/Replay.h"
#include "tools/ScenarioRunner.h"
#include "tests/engine/TempFolder.h"

namespace {
namespace fs = std::filesystem;

struct TempDir : enginetest::TempFolder {
    std::string Write(const std::string& name, const std::string& text) const {
        std::string p = Path(name);
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Input only: screens through their buttons, moves by dragging, the back key, waiting.
const char* kPlayed = R"(seed 9
prefs IsTutorial 100
click OnBtnStart
drag 0 0 3
drag 2 1 5
frames 20
back
drag 4 0 1
drag 1 1 6
wait 0.5
print hash
)";

// A game played with a pad: its buttons and stick are recorded as pad events and replay alike.
TEST(Replay, AGamepadGameReplaysToTheSameHash) {
    TempDir dir;
    std::string rec = dir.path() + "/pad.jsonl";
    const char* played = R"(seed 4
prefs IsTutorial 100
pad a
stick 0 1
stick 0 0
stick 0 1
stick 0 0
pad a
stick 1 0
stick 0 0
pad a
pad start
pad b
pad down
pad a
pad right
pad a
print hash
)";
    std::ostringstream out, err;
    ASSERT_EQ(tools::RunScriptText(played, {.recordPath = rec}, out, err), 0) << err.str();
    std::string text = Read(rec);
    EXPECT_NE(text.find("\"type\":\"paddown\",\"button\":\"Start\""), std::string::npos);
    EXPECT_NE(text.find("\"type\":\"stick\",\"x\":1.0"), std::string::npos);
    std::ostringstream replayed, rerr;
    EXPECT_EQ(tools::RunReplay(rec, replayed, rerr), 0) << rerr.str();
    EXPECT_EQ(replayed.str(), out.str());
}

// A recording keeps the day it was made on: the daily game it played is that day's again.
TEST(Replay, ARecordingReplaysOnTheDayItWasMade) {
    enginetest::TempFolder dir;
    std::string rec = dir.path() + "/daily.jsonl";
    const std::string moves = "click OnBtnDaily\ndrag 2 0 0\nprint hash\n";
    std::ostringstream out, err;
    ASSERT_EQ(tools::RunScriptText("prefs IsTutorial 100\n" + moves, {.recordPath = rec}, out, err), 0) << err.str();
    std::string text = Read(rec);
    const std::string recorded = "\"clock\":" + std::to_string(eng::Clock::kDefaultStart) + ",";
    ASSERT_NE(text.find(recorded), std::string::npos) << text.substr(0, 300);
    // The same input made on another day: its replay plays that day's rows, as the run did.
    int64_t day = *eng::Clock::Parse("2027-01-02T12:00:00Z");
    std::ofstream(rec, std::ios::binary) << text.replace(text.find(recorded), recorded.size(), "\"clock\":" + std::to_string(day) + ",");
    std::ostringstream there, terr;
    ASSERT_EQ(tools::RunScriptText("prefs IsTutorial 100\nclock 2027-01-02T12:00:00Z\n" + moves, {}, there, terr), 0) << terr.str();
    ASSERT_NE(there.str(), out.str()) << "another day, other rows";
    std::ostringstream replayed, rerr;
    EXPECT_EQ(tools::RunReplay(rec, replayed, rerr), 0) << rerr.str();
    EXPECT_EQ(replayed.str(), there.str());
}

TEST(Replay, ARecordedScriptRunReplaysToTheSameHash) {
    TempDir dir;
    std::string rec = dir.path() + "/run.jsonl";
    std::ostringstream out, err;
    ASSERT_EQ(tools::RunScriptText(kPlayed, {.recordPath = rec}, out, err), 0) << err.str();
    std::string hash = out.str();
    ASSERT_EQ(hash.size(), 17u) << hash;
    std::string text = Read(rec);
    EXPECT_NE(text.find("\"type\":\"down\""), std::string::npos);
    EXPECT_NE(text.find("\"key\":\"Escape\""), std::string::npos);

    std::ostringstream replayed, rerr;
    EXPECT_EQ(tools::RunReplay(rec, replayed, rerr), 0) << rerr.str();
    EXPECT_EQ(replayed.str(), hash);

    // The input matters: the same recording cut before the first drag (which clears a row)
    // ends elsewhere.
    tools::Replay r;
    std::string error;
    ASSERT_TRUE(tools::ParseReplay(text, r, error)) << error;
    int downs = 0;
    size_t cut = 0;
    for (size_t i = 0; i < r.events.size() && downs < 2; ++i)
        if (r.events[i].event.type == eng::Input::Event::Type::PointerDown && ++downs == 2) cut = i;
    ASSERT_GT(cut, 0u);
    r.events.resize(cut);
    std::string other;
    ASSERT_TRUE(tools::Resimulate(r, other, error)) << error;
    EXPECT_NE(other + "\n", hash);
}

// Keyboard play records and replays like the pointer, and the keys do move bars.
TEST(Replay, KeyboardMovesReplayToTheSameHash) {
    const std::string start = "seed 9\nprefs IsTutorial 100\nclick OnBtnStart\n";
    const std::string keys =
        "key down\nkey enter\nkey left\nkey left\nkey enter\n"
        "key up\nkey space\nkey right\nkey escape\nkey down\nkey enter\nkey right\nkey enter\nkey m\nwait 2\n";
    TempDir dir;
    std::string rec = dir.path() + "/keys.jsonl";
    std::ostringstream out, err;
    ASSERT_EQ(tools::RunScriptText(start + keys + "print hash\n", {.recordPath = rec}, out, err), 0) << err.str();
    std::string text = Read(rec);
    for (const char* name : {"\"key\":\"Enter\"", "\"key\":\"Left\"", "\"key\":\"Space\"", "\"key\":\"M\""})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    std::ostringstream replayed, rerr;
    EXPECT_EQ(tools::RunReplay(rec, replayed, rerr), 0) << rerr.str();
    EXPECT_EQ(replayed.str(), out.str());

    std::ostringstream still, serr;
    ASSERT_EQ(tools::RunScriptText(start + "wait 2\nprint hash\n", {}, still, serr), 0) << serr.str();
    EXPECT_NE(still.str(), out.str()) << "the keys moved no bar";
}

TEST(Replay, ScriptsThatChangeTheGameDirectlyAreNotRecorded) {
    TempDir dir;
    const char* scripts[] = {"start\n", "click OnBtnStart\nrow 0 aaaa....\n", "click OnBtnStart\nseed 4\n",
                             "ads rewarded complete\n"};
    for (const char* s : scripts) {
        std::ostringstream out, err;
        EXPECT_EQ(tools::RunScriptText(s, {.recordPath = dir.path() + "/x.jsonl"}, out, err), 2) << s;
        EXPECT_NE(err.str().find("cannot be recorded"), std::string::npos) << s << err.str();
    }
}

// The pace on a fake clock: steps per drawn frame at every speed, frames faster and slower
// than the step, a hitch, and a pause that leaves no debt behind.
TEST(ReplayPace, StepsFollowTheSpeedAndTheRealTime) {
    constexpr double kStep = 1.0 / 60;
    struct {
        int speed;
        double frame;  // real seconds between drawn frames
        int frames, steps;  // that many frames run this many steps in all
    } cases[] = {
        {1, kStep, 600, 600},   {2, kStep, 600, 1200},     {8, kStep, 600, 4800},
        {1, kStep / 2, 600, 300}, {3, kStep / 4, 400, 300}, {1, 2 * kStep, 300, 600},
        {4, 5.0, 1, 24},  // five seconds lost to a stop: a tenth of a second made up, no more
        {8, 5.0, 1, 48},  {1, 0.0, 50, 0},  {1, -1.0, 5, 0},
    };
    for (auto& c : cases) {
        tools::ReplayPace pace(c.speed);
        int steps = 0;
        for (int i = 0; i < c.frames; ++i) steps += pace.Steps(c.frame);
        EXPECT_EQ(steps, c.steps) << "speed " << c.speed << ", frame " << c.frame;
    }

    tools::ReplayPace pace(2);
    EXPECT_EQ(pace.Steps(kStep / 4), 0);  // half a step owed
    pace.TogglePause();
    EXPECT_TRUE(pace.paused());
    for (int i = 0; i < 100; ++i) EXPECT_EQ(pace.Steps(kStep), 0);
    pace.TogglePause();
    EXPECT_FALSE(pace.paused());
    EXPECT_EQ(pace.Steps(kStep / 4), 0);  // the half step owed before the pause is gone
    EXPECT_EQ(pace.Steps(kStep / 4), 1);
}

// Right while paused: the game runs (at the speed) until a move has been played out and it
// waits for the player again; busy moments without a move (a popup opening, a bar being
// chosen) and waits before the move play on. Space drops a turn being stepped.
TEST(ReplayPace, AStepRunsOneTurnThenPauses) {
    constexpr double kStep = 1.0 / 60;
    struct Frame {
        bool idle, turning;
    };
    tools::ReplayPace pace(4);
    pace.TogglePause();
    pace.StepTurn();
    EXPECT_TRUE(pace.stepping());
    EXPECT_EQ(pace.Steps(kStep), 4);
    const Frame frames[] = {{true, false}, {false, false}, {true, false}, {false, true}, {false, true}, {false, false}};
    for (const Frame& f : frames) {
        pace.Stepped(f.idle, f.turning);
        EXPECT_FALSE(pace.paused());
    }
    pace.Stepped(true, false);
    EXPECT_TRUE(pace.paused());
    EXPECT_FALSE(pace.stepping());
    EXPECT_EQ(pace.Steps(kStep), 0);

    // While playing, Right ends the turn under way and pauses there.
    tools::ReplayPace playing(1);
    playing.StepTurn();
    playing.Stepped(false, true);
    EXPECT_FALSE(playing.paused());
    playing.Stepped(true, false);
    EXPECT_TRUE(playing.paused());

    tools::ReplayPace dropped(1);
    dropped.TogglePause();
    dropped.StepTurn();
    dropped.Stepped(false, true);
    dropped.TogglePause();  // Space while a turn plays: paused, and the turn forgotten
    EXPECT_TRUE(dropped.paused());
    dropped.TogglePause();
    dropped.Stepped(false, true);
    dropped.Stepped(true, false);
    EXPECT_FALSE(dropped.paused());
}

// Watched at 8x with pauses and stepped turns, drawn every frame, a recording reaches the
// headless replay's hash; every stepped turn ends with the game waiting for the player.
TEST(Replay, AWatchedReplayReachesTheHeadlessHash) {
    TempDir dir;
    std::string rec = dir.path() + "/run.jsonl";
    std::ostringstream out, err;
    const char* kMoves = "seed 9\nprefs IsTutorial 100\nclick OnBtnStart\ndrag 0 0 3\ndrag 1 0 2\nframes 30\ndrag 0 0 1\nwait 0.5\n";
    ASSERT_EQ(tools::RunScriptText(kMoves, {.recordPath = rec}, out, err), 0) << err.str();
    tools::Replay r;
    std::string error, headless;
    ASSERT_TRUE(tools::ParseReplay(Read(rec), r, error)) << error;
    ASSERT_TRUE(tools::Resimulate(r, headless, error)) << error;

    constexpr double kFrame = 1.0 / 60;
    tools::ReplayPlayer player(r);
    ASSERT_TRUE(player.Start(error)) << error;
    platform::HeadlessRenderer renderer;
    renderer.setKeepItems(false);
    tools::ReplayPace pace(8);
    auto frame = [&] {
        int steps = player.Play(pace, kFrame);
        eng::Engine::Render(renderer);
        return steps;
    };
    for (int i = 0; i < 5; ++i) EXPECT_EQ(frame(), 8);  // still before the first move
    pace.TogglePause();
    uint64_t at = player.frame();
    for (int i = 0; i < 30; ++i) EXPECT_EQ(frame(), 0);
    EXPECT_EQ(player.frame(), at);
    // The recording's first two drags are moves: each step plays one out, to the wait after it
    // (the busy frames of the loading and the title, no move, are stepped through).
    for (int turn = 0; turn < 2; ++turn) {
        std::string before = tools::GameDriver::BoardPicture();
        pace.StepTurn();
        for (int guard = 0; !pace.paused(); ++guard) {
            ASSERT_LT(guard, 100000);
            ASSERT_FALSE(player.done()) << "turn " << turn;
            frame();
        }
        EXPECT_TRUE(player.idle()) << "turn " << turn;
        EXPECT_FALSE(player.turning()) << "turn " << turn;
        EXPECT_NE(tools::GameDriver::BoardPicture(), before) << "turn " << turn;
    }
    pace.TogglePause();
    for (int guard = 0; !player.done(); ++guard) {
        ASSERT_LT(guard, 100000);
        frame();
    }
    EXPECT_EQ(player.frame(), r.endFrame);
    EXPECT_EQ(tools::GameDriver::Hash(), headless);
}

const std::string kHeader = std::string(R"({"marrowfen":")") + eng::BuildVersion() + R"(","seed":3,"step":0.016666668})";

struct BadCase {
    const char* name;
    std::string text;  // null file: not written at all
    const char* message;
};

TEST(Replay, BadFilesAreRefusedWithOneLine) {
    TempDir dir;
    const BadCase cases[] = {
        {"missing", "", "cannot read"},
        {"empty", "\n", "empty recording"},
        {"not json", "hello\n", "not JSON"},
        {"another program", R"({"game":"x"})" "\n", "not a marrowfen recording"},
        {"another version", R"({"marrowfen":"0.0.1","seed":3,"step":0.016666668})" "\n{\"frame\":1,\"type\":\"end\"}\n",
         "recorded by marrowfen 0.0.1, this is"},
        {"another step", R"({"marrowfen":")" + eng::BuildVersion() + R"(","seed":3,"step":0.02})" "\n", "fixed 1/60 s step"},
        {"cut mid-line", kHeader + "\n{\"frame\":4,\"type\":\"down\",\"x\":1", "truncated at line 2"},
        {"no end line", kHeader + "\n{\"frame\":4,\"type\":\"down\",\"x\":1,\"y\":2}\n", "truncated: no end line"},
        {"frames go back", kHeader + "\n{\"frame\":4,\"type\":\"up\",\"x\":1,\"y\":2}\n{\"frame\":3,\"type\":\"end\"}\n",
         "comes after frame 4"},
        {"unknown key", kHeader + "\n{\"frame\":4,\"type\":\"keydown\",\"key\":\"Q\"}\n", "unknown key Q"},
        {"pointer without position", kHeader + "\n{\"frame\":4,\"type\":\"move\"}\n", "without a position"},
        {"huge frame", kHeader + "\n{\"frame\":99999999999,\"type\":\"end\"}\n", "beyond a day"},
        {"bad pref", R"({"marrowfen":")" + eng::BuildVersion() + R"(","seed":3,"step":0.016666668,"prefs":{"A":5}})" "\n",
         "pref A"},
        {"nested too deep", kHeader + "\n{\"frame\":4,\"type\":\"down\",\"x\":" + std::string(65000, '[') +
                                std::string(65000, ']') + "}\n{\"frame\":5,\"type\":\"end\"}\n",
         "line 2: nests deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        std::string path = std::string(c.name) == "missing" ? dir.path() + "/none.jsonl" : dir.Write("bad.jsonl", c.text);
        std::ostringstream out, err;
        EXPECT_EQ(tools::RunReplay(path, out, err), 2) << c.name;
        std::string e = err.str();
        EXPECT_NE(e.find(c.message), std::string::npos) << c.name << ": " << e;
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << c.name << ": " << e;
        EXPECT_EQ(out.str(), "") << c.name;
    }
}

}  // namespace
