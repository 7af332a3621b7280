/*
 * Writes out-of-range values straight into the preferences, loads the game's progress and checks
 * what the game then sees. Each case sets up its own data folder before it stores anything, so
 * that cases do not build on one another. The values land in static members of Entity, which is
 * why a table of plain pointers can name the field to check and why Unload is called at the end.
 */
#include "game/progress/Entity.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/storage/Prefs.h"
#include "tests/engine/storage/TempDataFolder.h"

namespace {

// What a damaged or hand-edited prefs.json may hold, and what the game must see.
TEST(Entity, StoredValuesAreClampedToTheirRangeWhenRead) {
    struct Case {
        const char* key;
        int stored;
        const int* field;
        int seen;
    };
    const Case cases[] = {
        {"CurrentStage", INT_MAX, &Entity::currentStage, Entity::kMaxStage},  // the next level must not wrap
        {"CurrentStage", 0, &Entity::currentStage, 1},
        {"CurrentStage", INT_MIN, &Entity::currentStage, 1},
        {"CurrentStage", 7, &Entity::currentStage, 7},
        {"BestScore", -1, &Entity::BestScore, 0},
        {"BestScore", INT_MAX, &Entity::BestScore, INT_MAX},
        {"CurrentScore", -50, &Entity::CurrentScore, 0},
        {"CurrentCoins", -3, &Entity::currentCoins, 0},
        {"CurrentXP", -9, &Entity::currentXP, 0},
        {"PlayCounter", INT_MIN, &Entity::PlayCounter, 0},
        {"PlayCounter", 8, &Entity::PlayCounter, 8},
        {"MagnetCount", -2, &Entity::MagnetCount, 0},
        {"MagnetCount", 99, &Entity::MagnetCount, Entity::kMaxMagnets},
        {"MagnetCount", 2, &Entity::MagnetCount, 2},
    };
    for (const auto& c : cases) {
        enginetest::TempDataFolder folder;
        ASSERT_TRUE(folder.ok());
        eng::Prefs::SetInt(c.key, c.stored);
        Entity::Load();
        EXPECT_EQ(*c.field, c.seen) << c.key << " stored as " << c.stored;
        // The clamp acts on the loaded copy alone: INT_MAX under "CurrentStage" is seen as
        // kMaxStage while the key still holds INT_MAX.
        EXPECT_EQ(eng::Prefs::GetInt(c.key), c.stored) << c.key << ": reading does not rewrite the key";
    }
    // The sound volume is held to 0..1, so -1 is read as 0 and 7.5 as 1.
    for (float stored : {-1.0f, 7.5f}) {
        enginetest::TempDataFolder folder;
        eng::Prefs::SetFloat("IsSoundSave", stored);
        Entity::Load();
        EXPECT_EQ(Entity::IsSoundSave, stored < 0 ? 0.0f : 1.0f) << stored;
    }
    Entity::Unload();
}

}  // namespace
