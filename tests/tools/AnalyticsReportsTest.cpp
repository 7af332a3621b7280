/*
 * Plays scenario scripts on a temporary data folder and checks what the run left there: the
 * analytics log, with one JSON object per line, and prefs.json. RunIn plays a script and hands
 * back its exit code; GameEvents then reduces the log to the events under test, each as its name
 * and parameters, so one comparison covers both order and content. Runs on the same folder add to
 * the same log, which the two-session test relies on.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "marrowfen/SourceDir.h"
#include "tests/engine/TempFolder.h"
#include "tools/ScenarioRunner.h"

namespace {

using TempDir = enginetest::TempFolder;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The logged events of the game's own vocabulary (pl_...), with their parameters, as the
// analytics service's stand-in recorded them.
std::vector<std::string> GameEvents(const std::string& dir, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    std::istringstream in(ReadFile(dir + "/sdk/firebase_analytics.jsonl"));
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        // Parsing is told not to throw, so a line that is not JSON comes back discarded and is
        // skipped.
        if (j.is_discarded() || j.value("call", "") != "logEvent") continue;
        std::string name = j.value("name", "");
        // An event is added once for each prefix it matches, so the prefixes must not cover each
        // other: "pl_level" beside "pl_level_started" would list a start twice.
        for (const std::string& n : names)
            if (name.starts_with(n)) out.push_back(name + " " + j["params"].dump());
    }
    return out;
}

int RunIn(const std::string& text, const std::string& dir, std::string* err = nullptr) {
    std::ostringstream out, e;
    int rc = tools::RunScriptText(text, {.dataDir = dir}, out, e);
    // Filled on success too; the script's normal output is dropped.
    if (err) *err = e.str();
    return rc;
}

// Matched from the start of the name, so "pl_level" takes in the started and failed events but not
// pl_user_level, which needs its own entry.
const std::vector<std::string> kPlay = {"pl_tutorial", "pl_level", "pl_new_score", "pl_user_level"};

TEST(AnalyticsReports, APlayedFirstGameIsReportedAsTutorialThenALevelAttempt) {
    TempDir dir;
    std::string err;
    std::string script = ReadFile(std::string(MARROWFEN_SOURCE_DIR) + "/tests/scenarios/analytics_first_game.txt");
    ASSERT_EQ(RunIn(script, dir.path(), &err), 0) << err;
    EXPECT_EQ(GameEvents(dir.path(), kPlay),
              (std::vector<std::string>{
                  R"(pl_tutorial_started {})", R"(pl_tutorial_completed {})",
                  R"(pl_level_started {"pr_level":1,"pr_level_type":"endless"})",
                  R"(pl_level_failed {"pr_level":1,"pr_level_score":8,"pr_level_type":"endless"})",
                  R"(pl_new_score {"pr_level":1,"pr_level_score":8,"pr_level_type":"endless"})"}));
}

TEST(AnalyticsReports, ALevelUpIsReportedAsTheUserLevel) {
    TempDir dir;
    std::string err;
    std::string script = ReadFile(std::string(MARROWFEN_SOURCE_DIR) + "/tests/scenarios/analytics_level_up.txt");
    ASSERT_EQ(RunIn(script, dir.path(), &err), 0) << err;
    EXPECT_EQ(GameEvents(dir.path(), kPlay),
              (std::vector<std::string>{R"(pl_level_started {"pr_level":1,"pr_level_type":"endless"})",
                                        R"(pl_user_level {"value":2})"}));
}

// Two launches on one data folder, two days apart: the second session counts on from the
// first's stored play time and milestones, whatever the wall clock did in between.
TEST(AnalyticsReports, TrackersCountAcrossTwoSessionsOnOneDataFolder) {
    TempDir dir;
    std::string err;
    const std::vector<std::string> trackers = {"pl_session_start_", "pl_lifetime_"};
    ASSERT_EQ(RunIn("prefs IsTutorial 100\nstart\nwait 62\nexpect pref trackedMinutes 1\nexpect pref sessionsCount 1\n",
                  dir.path(), &err),
              0)
        << err;
    EXPECT_EQ(GameEvents(dir.path(), trackers),
              (std::vector<std::string>{R"(pl_session_start_1 {"value":"1"})", R"(pl_lifetime_1 {"value":"1"})"}));
    auto prefs = nlohmann::json::parse(ReadFile(dir.path() + "/prefs.json"));
    // A missing key reads as 0 and fails the lower bound below.
    double firstTotal = prefs.value("secondsFromFirstLaunch", 0.0);
    EXPECT_GT(firstTotal, 62.0);  // the whole session, kept when the run ended
    EXPECT_LT(firstTotal, 70.0);

    // 180 s of play in all are passed 180 - firstTotal seconds into the second session.
    ASSERT_EQ(RunIn("advance 2d\nstart\nwait 120\nexpect pref trackedMinutes 3\nexpect pref sessionsCount 2\n", dir.path(),
                  &err),
              0)
        << err;
    // The log now holds both sessions. With a first total between 62 and 70 s, the 180 s mark
    // falls 110 to 118 s into the second wait of 120 s. The two-minute mark is passed as well, but
    // no pl_lifetime_2 is expected.
    EXPECT_EQ(GameEvents(dir.path(), trackers),
              (std::vector<std::string>{R"(pl_session_start_1 {"value":"1"})", R"(pl_lifetime_1 {"value":"1"})",
                                        R"(pl_session_start_2 {"value":"2"})", R"(pl_lifetime_3 {"value":"3"})"}));
}

}  // namespace
