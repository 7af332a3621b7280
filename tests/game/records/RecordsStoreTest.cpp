/*
 * Writes the records file by hand, loads it through the store and checks both what the store holds
 * and what is left on disk. The first test goes through load, change, store and a second load, and
 * expects fields the game does not know to survive. The second loads damaged files and expects the
 * good entries to be kept and the bad file set aside under another name.
 */
#include "game/records/RecordsStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/storage/DataFolder.h"
#include "tests/engine/storage/TempDataFolder.h"

namespace {

class Records : public ::testing::Test {
protected:
    enginetest::TempDataFolder folder;
    // The temporary stream closes at the end of the statement, so the text is on its way to the
    // file before a load reads it.
    void Write(const std::string& text) { std::ofstream(folder.Path(RecordsStore::kFileName)) << text; }
    nlohmann::json Read() {
        std::ifstream in(folder.Path(RecordsStore::kFileName));
        std::stringstream ss;
        ss << in.rdbuf();
        // With exceptions turned off, text that does not parse gives a discarded value instead of
        // throwing.
        return nlohmann::json::parse(ss.str(), nullptr, false);
    }
};

TEST_F(Records, SurviveARestartWithWhatTheGameDoesNotKnow) {
    ASSERT_TRUE(folder.ok());
    // The pair [50, 2] means two games that scored 50; with the one added below, the reloaded
    // count is 3. Two unknown fields, one at the top and one nested, show that storing keeps both
    // levels.
    Write(R"({"version_note": "from a newer game", "statistics": {"scores": [[50, 2]], "streak": 3}})");
    RecordsStore s;
    s.Load();
    EXPECT_EQ(s.statistics.games(), 2);
    s.table.Insert({2424, 6, "2027-01-02", 130, "2027-01-02"});
    s.statistics.Add({2424, 7, 40, 300});
    s.daily["2027-01-02"] = {2424, 6, 130, true};
    ASSERT_TRUE(s.Store());

    RecordsStore again;
    again.Load();
    ASSERT_EQ(again.table.entries().size(), 1u);
    EXPECT_EQ(again.table.entries()[0], (HighScoreTable::Entry{2424, 6, "2027-01-02", 130, "2027-01-02"}));
    EXPECT_EQ(again.statistics.games(), 3);
    EXPECT_EQ(again.statistics.bestCombo(), 7);
    EXPECT_EQ(again.daily.at("2027-01-02"), (RecordsStore::Daily{2424, 6, 130, true}));
    nlohmann::json j = Read();
    EXPECT_EQ(j["version_note"], "from a newer game");
    EXPECT_EQ(j["statistics"]["streak"], 3);
}

TEST_F(Records, ABadValueIsLeftOutAndTheFileKeptAside) {
    ASSERT_TRUE(folder.ok());
    // One good entry stands beside one with text for a score and one with an impossible date. Of
    // the two days, one has a valid key but a bad score, the other a key that is no date.
    Write(R"({"best": [{"score": 900, "stage": 3, "date": "2027-01-02", "moves": 40},
                       {"score": "a lot", "stage": 3, "date": "2027-01-02", "moves": 40},
                       {"score": 800, "stage": 2, "date": "2027-02-30", "moves": 40}],
              "daily": {"2027-01-02": {"score": -1}, "someday": {"score": 5, "stage": 1, "moves": 1, "finished": true}}})");
    RecordsStore s;
    s.Load();
    ASSERT_EQ(s.table.entries().size(), 1u);
    EXPECT_EQ(s.table.entries()[0].score, 900);
    // A damaged day still counts as played: no second counted attempt from a bad entry.
    EXPECT_EQ(s.daily.count("2027-01-02"), 1u);
    EXPECT_EQ(s.daily.count("someday"), 0u);
    EXPECT_TRUE(eng::DataFolder::Exists(std::string(RecordsStore::kFileName) + ".corrupt"));

    // Loading again into the same store must also drop the 900 from before. The first copy set
    // aside keeps its name, so this one gets a numbered suffix.
    Write("{\"best\": [");
    s.Load();
    EXPECT_TRUE(s.table.entries().empty());
    EXPECT_TRUE(eng::DataFolder::Exists(std::string(RecordsStore::kFileName) + ".corrupt.1"));
}

}  // namespace
