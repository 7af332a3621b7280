#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>
#include <stdlib.h>
#include <string>

#include "engine/platform/Platform.h"
#include "tools/ScenarioRunner.h"
#include "tests/engine/TempFolder.h"

namespace {

using tools::ScriptStatus;

std::string Nested(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

const std::string kStarted = "prefs IsTutorial 100\nstart\n";

struct OutcomeCase {
    const char* name;
    std::string text;
    tools::ScriptOptions options;
    ScriptStatus status;
    int exitCode;
    std::string message;  // the start of it; empty: none
};

// How each kind of ending is told apart; the exit code follows from the kind alone.
const OutcomeCase kOutcomes[] = {
    {"passes", kStarted + "expect score 0\nexpect state PLAY\n", {}, ScriptStatus::Passed, 0, ""},
    {"expect fails", kStarted + "expect score 1\n", {}, ScriptStatus::ExpectFailed, 1,
     "line 3: expected score 1, got 0"},
    {"refused text", "start\njump\n", {}, ScriptStatus::BadScript, 2, "line 2: unknown command jump"},
    {"no such button", kStarted + "click NoSuchButton\n", {}, ScriptStatus::BadCommand, 2,
     "line 3: no visible button NoSuchButton"},
    {"no such field", kStarted + "expect nosuchfield 1\n", {}, ScriptStatus::BadCommand, 2,
     "line 3: unknown state field nosuchfield"},
    {"not recordable", "start\n", {.recordPath = "/nonexistent/run.jsonl"}, ScriptStatus::BadCommand, 2,
     "line 1: start changes the game outside its input and cannot be recorded"},
    // The folder is no line's fault: its line names none.
    {"no data folder", kStarted, {.dataDir = "/dev/null/marrowfen"}, ScriptStatus::DataFolderUnusable, 1,
     "cannot create data folder '/dev/null/marrowfen': Not a directory"},
    {"frame budget", kStarted + "frames 10\nwait 60\nexpect score 0\n", {.frameBudget = 100},
     ScriptStatus::FrameBudgetSpent, 1, "line 4: the run's frame budget is spent"},
    {"within the budget", kStarted + "frames 10\nexpect score 0\n", {.frameBudget = 100}, ScriptStatus::Passed, 0, ""},
};

TEST(ScenarioRunner, EachEndingHasItsKindAndExitCode) {
    for (const auto& c : kOutcomes) {
        std::ostringstream out;
        auto outcome = tools::RunScriptOutcome(c.text, c.options, out);
        EXPECT_EQ(outcome.status, c.status) << c.name << ": " << outcome.message;
        EXPECT_EQ(tools::ExitCode(outcome.status), c.exitCode) << c.name;
        if (c.message.empty()) EXPECT_EQ(outcome.message, "") << c.name;
        else EXPECT_EQ(outcome.message.substr(0, c.message.size()), c.message) << c.name << ": " << outcome.message;
    }
}

// A deeply nested expected value once overflowed the stack while the failure was printed, and
// a long run of brackets took memory in proportion. Both are refused before the game starts;
// at the limit the value is parsed, compared and printed.
TEST(ScenarioRunner, NestedValuesAreBoundedAndPrinted) {
    const struct {
        const char* name;
        std::string value;
        int exitCode;
        std::string message;
    } cases[] = {
        {"issue-sized", std::string(100000, '[') + std::string(100000, ']'), 2, "line 3: a line is at most 65536 bytes"},
        {"one level over", Nested(65), 2, "line 3: a value nests at most 64 levels, got 65"},
        {"at the limit", Nested(64), 1, "line 3: expected score [[[["},
    };
    for (const auto& c : cases) {
        for (std::string form : {"expect score ", "expect pref BestScore "}) {
            std::ostringstream out, err;
            int code = tools::RunScriptText(kStarted + form + c.value + "\n", {}, out, err);
            EXPECT_EQ(code, c.exitCode) << c.name << " " << form << err.str().substr(0, 200);
            std::string want = c.message;
            if (form == "expect pref BestScore " && c.exitCode == 1) want = "line 3: expected pref BestScore [[[[";
            EXPECT_EQ(err.str().substr(0, want.size()), want) << c.name << " " << form;
            EXPECT_LT(err.str().size(), 400u) << c.name << ": the message quotes a bounded part of the value";
        }
    }
}

// Values that are not valid UTF-8 compare as strings and are reported, not thrown at.
TEST(ScenarioRunner, InvalidUtf8InAValueIsReported) {
    std::ostringstream out, err;
    EXPECT_EQ(tools::RunScriptText(kStarted + "expect state PL\xff\xfe\n", {}, out, err), 1);
    EXPECT_EQ(err.str().substr(0, 18), "line 3: expected s") << err.str();
}

}  // namespace

namespace {

// The end of a game with the continue offered, for the ads record below.
const std::string kToTheOffer = kStarted +
                                "clear\nrow 0 aaa.bbbb\nrow 1 aaa.bbbb\nrow 2 aaa.bbbb\nrow 3 aaa.bbbb\n"
                                "row 4 aaa.bbbb\nrow 5 aaa.bbbb\nrow 6 aaa.bbbb\nrow 7 aaa.bbbb\nrow 8 aaa.bbbb\n"
                                "pending cc.dd.ee\npending ff.gg.hh\nnext ii.jj.kk\ndrag 0 8 1\n";

TEST(ScenarioRunner, AdsRecordShowsTheRewardedAdAndTheInterstitialWithoutTheAppKey) {
    enginetest::TempFolder folder;
    ASSERT_TRUE(folder.ok());
    const std::string dir = folder.path();
    std::ostringstream out, err;
    // Two runs in the same folder: the record grows.
    std::string accepted = "ads rewarded complete\n" + kToTheOffer + "click YesRewordWatch\nexpect state PLAY\n";
    std::string failed = "ads interstitial show\nads rewarded fail\n" + kToTheOffer +
                         "click YesRewordWatch\nexpect panel \"gameover\"\n";
    ASSERT_EQ(tools::RunScriptText(accepted, {.dataDir = dir}, out, err), 0) << err.str();
    ASSERT_EQ(tools::RunScriptText(failed, {.dataDir = dir}, out, err), 0) << err.str();
    std::ifstream in(dir + "/sdk/ads.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        ASSERT_TRUE(j.contains("time") && j.contains("call") && j.contains("ad_unit") && j.contains("placement")) << line;
        EXPECT_EQ(line.find("mf-dev-app-key"), std::string::npos) << line;
        lines.push_back(j);
    }
    auto has = [&](const char* call, const char* placement) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const nlohmann::json& j) { return j["call"] == call && j["placement"] == placement; });
    };
    EXPECT_TRUE(has("show", "OnGameOver"));
    EXPECT_TRUE(has("rewarded_rewarded", "OnGameOver"));
    EXPECT_TRUE(has("rewarded_show_failed", "OnGameOver"));
    EXPECT_TRUE(has("show", "OnLevelUp"));  // the interstitial after the failed ad
}

TEST(ScenarioRunner, OnATestDeviceTheContinueOfferFindsNoAd) {
    eng::Platform::SetSystemSettings({{"firebase.test.lab", "true"}});
    std::ostringstream out, err;
    std::string script = "ads rewarded complete\nads interstitial show\n" + kToTheOffer +
                         "expect popups [2]\nclick NoContinuePop\nexpect panel \"gameover\"\n"
                         "expect ads {\"interstitial_interval\": 300, \"interstitial_timer\": 0, \"shown\": "
                         "{\"interstitial\": 0, \"rewarded\": 0}, \"banner\": null}\n";
    int code = tools::RunScriptText(script, {}, out, err);
    // With no ad to show, CONTINUE is disabled: it cannot be clicked at all.
    std::ostringstream err2;
    int noAd = tools::RunScriptText("ads rewarded complete\n" + kToTheOffer + "click YesRewordWatch\n", {}, out, err2);
    eng::Platform::SetSystemSettings({});
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_EQ(noAd, 2);
    EXPECT_NE(err2.str().find("no visible button"), std::string::npos) << err2.str();
}

}  // namespace

namespace {

// The picture of a script's end is drawn once, on the screen the script asked for, with the
// game loaded even when the script never started one; a run that could not run draws none,
// and a picture that cannot be written fails a run that had passed.
TEST(ScenarioRunner, ScreenshotOfTheLastFrame) {
    struct Case {
        const char* name;
        std::string text;
        bool written;  // what the hook reports
        int calls;
        int exitCode;
    };
    const Case cases[] = {
        {"passed", kStarted + "expect score 0\n", true, 1, 0},
        {"an expect failed", kStarted + "expect score 5\n", true, 1, 1},
        {"no game started", "seed 3\n", true, 1, 0},
        {"refused script", "jump\n", true, 0, 2},
        {"not written", kStarted, false, 1, 2},
        {"not written, expect failed", kStarted + "expect score 5\n", false, 1, 1},
    };
    for (const Case& c : cases) {
        int calls = 0;
        int w = 0, h = 0;
        tools::ScriptOptions o;
        o.windowSize = tools::WindowSize{1000, 700};
        o.saveScreenshot = [&] {
            ++calls;
            w = eng::Screen::width();
            h = eng::Screen::height();
            return c.written;
        };
        std::ostringstream out, err;
        EXPECT_EQ(tools::RunScriptText(c.text, o, out, err), c.exitCode) << c.name << ": " << err.str();
        EXPECT_EQ(calls, c.calls) << c.name;
        if (calls) {
            EXPECT_EQ(w, 1000) << c.name;
            EXPECT_EQ(h, 700) << c.name;
        }
    }
    eng::Screen::Set(450, 800);
}

}  // namespace
