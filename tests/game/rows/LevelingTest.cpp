/*
 * Checks the bars that LineReturn makes for a new row: how often they are bombs or stones, how
 * many random numbers that costs, and how the two chances are set from text, by field name or
 * before the scene exists. Each test gets a fresh Leveling whose four image lists hold one null
 * entry each, as only the bomb and hard flags matter here. The random generator and the start
 * settings are shared by the whole process, so tests seed the one and clear the other.
 */
#include "game/rows/Leveling.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/core/Random.h"
#include "engine/fields/Fields.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

struct LevelingTest : ::testing::Test {
    platform::HeadlessPlatform platform;
    Leveling* level = nullptr;
    void SetUp() override {
        eng::Engine::Reset();
        level = eng::GameObject::Create("rows")->AddComponent<Leveling>();
        for (auto* list : {&level->block1_image, &level->block2_image, &level->block3_image, &level->block4_image})
            list->push_back(nullptr);
    }
    void TearDown() override {
        // The start settings belong to no single Leveling. Left in place, the 0.5 set by the last
        // test would reach every Leveling created after it.
        Leveling::StartSettings().clear();
        eng::Engine::Reset();
    }
};

TEST_F(LevelingTest, ChancesMakeBombsAndStones) {
    struct Case {
        float bomb, stone;
        bool allBombs, allStones;
    };
    // The third case sets both chances to 1 and expects bombs only: a bar is never both, and the
    // bomb wins over the stone.
    for (Case c : {Case{1, 0, true, false}, Case{0, 1, false, true}, Case{1, 1, true, false}}) {
        level->rows_bomb_chance = c.bomb;
        level->rows_stone_chance = c.stone;
        for (int i = 0; i < 50; ++i)
            for (const auto& b : level->LineReturn(0)) {
                ASSERT_EQ(b.bomb, c.allBombs) << c.bomb << " " << c.stone;
                ASSERT_EQ(b.hard, c.allStones) << c.bomb << " " << c.stone;
            }
    }
    level->rows_bomb_chance = 0.25f;
    level->rows_stone_chance = 0;
    int bars = 0, bombs = 0;
    for (int i = 0; i < 400; ++i)
        for (const auto& b : level->LineReturn(0)) {
            ++bars;
            bombs += b.bomb;
        }
    // The share is counted per bar and not per row, because one row yields several bars. The
    // margin accepts anything from 0.21 to 0.29.
    EXPECT_NEAR(double(bombs) / bars, 0.25, 0.04);
}

// A default game's rows are the plans alone: no number is drawn for a chance of 0.
TEST_F(LevelingTest, AtZeroNoExtraNumberIsDrawn) {
    eng::Random::Seed(99);
    for (int i = 0; i < 100; ++i)
        for (const auto& b : level->LineReturn(0)) ASSERT_FALSE(b.bomb || b.hard);
    uint32_t after = eng::Random::Shared().Next();
    eng::Random::Seed(99);
    eng::Rng& rng = eng::Random::Shared();
    for (int i = 0; i < 100; ++i) {
        std::vector<int> plan;
        level->GenerateBlocksList(plan);
    }
    // Both passes start from seed 99, the first through LineReturn and the second through the
    // plans alone. If LineReturn drew even one number for a chance of 0, the two sequences would
    // be out of step and the next numbers would differ.
    EXPECT_EQ(rng.Next(), after);
}

TEST_F(LevelingTest, SettingsAreCheckedAndTakenByName) {
    struct Case {
        const char *key, *text;
        bool ok;
    };
    // Both ends, 0 and 1, are valid. The whole text must be a number, so "0.5x" and the empty text
    // fail, and "nan" fails as it lies in no range. Names are matched with their case, and
    // gridWidth is refused although it is a public field of the same class.
    const Case cases[] = {
        {"rows_bomb_chance", "0.5", true}, {"rows_stone_chance", "1", true}, {"rows_bomb_chance", "0", true},
        {"rows_bomb_chance", "1.01", false}, {"rows_bomb_chance", "-0.1", false}, {"rows_bomb_chance", "nan", false},
        {"rows_bomb_chance", "", false},   {"rows_bomb_chance", "0.5x", false}, {"gridWidth", "3", false},
        {"Rows_bomb_chance", "0.5", false},
    };
    for (const Case& c : cases) {
        eng::FieldValue v;
        std::string error;
        EXPECT_EQ(Leveling::ParseSetting(c.key, c.text, v, error), c.ok) << c.key << "=" << c.text;
        // An error text must come with each refusal and with nothing else. The string is new for
        // each case, so an earlier message cannot satisfy the check.
        EXPECT_EQ(error.empty(), c.ok) << c.key << "=" << c.text;
    }
    // What a later remote configuration writes, the same way.
    EXPECT_TRUE(eng::Fields::Set(*level, "rows_stone_chance", eng::FieldValue(0.75)));
    EXPECT_FLOAT_EQ(level->rows_stone_chance, 0.75f);
    // Given before the scene exists: a new row maker takes them as it wakes.
    Leveling::StartSettings() = {{"rows_bomb_chance", 0.5}};
    auto* fresh = eng::GameObject::Create("rows2")->AddComponent<Leveling>();
    EXPECT_FLOAT_EQ(fresh->rows_bomb_chance, 0.5f);
    // Start settings change only the fields they name, so the grid keeps its 8 columns.
    EXPECT_EQ(fresh->gridWidth, 8);
}

}  // namespace
