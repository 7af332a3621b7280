#include "game/progress/Progress.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <variant>

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Prefs.h"
#include "game/progress/PlayerProgress.h"
#include "tests/engine/storage/TempDataFolder.h"

namespace {

using Stored = std::variant<int, float, std::string>;

void Store(const char* key, const Stored& v) {
    if (auto* i = std::get_if<int>(&v)) eng::Prefs::SetInt(key, *i);
    else if (auto* f = std::get_if<float>(&v)) eng::Prefs::SetFloat(key, *f);
    else eng::Prefs::SetString(key, std::get<std::string>(v));
}

// What a damaged, older or hand-edited prefs.json may hold, what the game reads (the read alone
// writes nothing back), and what is stored once the game stores its progress.
TEST(Progress, StoredValuesAsTheyAreRead) {
    struct Case {
        const char* key;
        Stored stored;
        std::function<double(const Progress&)> field;
        double read;
    };
    auto stage = [](const Progress& p) { return p.stage; };
    auto xp = [](const Progress& p) { return p.xp; };
    const Case cases[] = {
        {"CurrentStage", INT_MAX, stage, kMaxStage},  // the next level must not wrap
        {"CurrentStage", 0, stage, 1},
        {"CurrentStage", INT_MIN, stage, 1},
        {"CurrentStage", 7, stage, 7},
        {"CurrentStage", 7.5f, stage, 1},                  // a float where a whole number belongs: the default
        {"CurrentStage", std::string("three"), stage, 1},  // text: the default
        {"CurrentXP", 170, xp, kExperienceTarget - 1},     // above the target: below it, so no level-up comes of a read
        {"CurrentXP", kExperienceTarget, xp, kExperienceTarget - 1},
        {"CurrentXP", kExperienceTarget - 1, xp, kExperienceTarget - 1},
        {"CurrentXP", -9, xp, 0},
        {"BestScore", -1, [](const Progress& p) { return p.best; }, 0},
        {"BestScore", INT_MAX, [](const Progress& p) { return p.best; }, INT_MAX},
        {"CurrentScore", -50, [](const Progress& p) { return p.score; }, 0},
        {"CurrentCoins", -3, [](const Progress& p) { return p.coins; }, 0},
        {"PlayCounter", INT_MIN, [](const Progress& p) { return p.playCount; }, 0},
        {"MagnetCount", -2, [](const Progress& p) { return p.magnets; }, 0},
        {"MagnetCount", 99, [](const Progress& p) { return p.magnets; }, kMaxMagnets},
        {"IsSoundSave", -1.0f, [](const Progress& p) { return p.volume; }, 0},
        {"IsSoundSave", 7.5f, [](const Progress& p) { return p.volume; }, 1},
        {"IsSoundSave", 1, [](const Progress& p) { return p.volume; }, 1},  // a hand-written 1 for 1.0
        {"IsTutorial", 100, [](const Progress& p) { return p.tutorial; }, 100},
        {"achievement_miner", 3, [](const Progress& p) { return p.achievements[size_t(Achievement::Miner)]; }, 3},
    };
    for (const Case& c : cases) {
        enginetest::TempDataFolder folder;
        ASSERT_TRUE(folder.ok());
        Store(c.key, c.stored);
        Progress p = ReadProgress();
        EXPECT_EQ(c.field(p), c.read) << c.key;
        EXPECT_EQ(eng::Prefs::All().at(c.key), eng::Prefs::Value(c.stored)) << c.key << ": reading does not rewrite it";
        StoreProgress(p);
        EXPECT_EQ(c.field(ReadProgress()), c.read) << c.key;
        const eng::Prefs::Value& now = eng::Prefs::All().at(c.key);
        double stored = std::holds_alternative<int>(now) ? double(std::get<int>(now)) : double(std::get<float>(now));
        EXPECT_EQ(stored, c.read) << c.key << ": stored as the game holds it";
    }
}

TEST(Progress, AbsentKeysReadAsTheirDefaults) {
    enginetest::TempDataFolder folder;
    Progress p = ReadProgress();
    EXPECT_EQ(p.stage, 1);
    EXPECT_EQ(p.xp, 0);
    EXPECT_FLOAT_EQ(p.volume, 0.5f);
    EXPECT_EQ(p.tutorial, 0);
    EXPECT_EQ(LoadProgress().magnetAble, 10);
    EXPECT_EQ(eng::Prefs::GetInt("IsItemMagneticAble"), 10) << "a game start writes 10, whatever was stored";
    EXPECT_EQ(p.ratePausedUntil, 0);
    EXPECT_EQ(ProgressKeys().size(), size_t(12 + kAchievements)) << "one key a field";
}

// The owner stores each change at once and tells who listens; once it stores, the store holds
// what the game holds (a value read into its range included), and nothing that was absent and
// still is at its default.
TEST(Progress, TheOwnerStoresAtOnceWhatTheGameHolds) {
    enginetest::TempDataFolder folder;
    eng::Engine::Reset();
    eng::Prefs::SetInt("CurrentXP", 170);
    eng::Prefs::SetInt("BestScore", 40);
    auto* owner = eng::GameObject::Create("progress")->AddComponent<PlayerProgress>();
    EXPECT_EQ(owner->get().xp, kExperienceTarget - 1);
    EXPECT_EQ(eng::Prefs::GetInt("CurrentXP"), 170) << "the load writes nothing back";
    int told = 0;
    eng::Subscription s = owner->changed.Subscribe([&told](const Progress&) { ++told; });
    owner->Change([](Progress& p) { p.stage = 4; });
    EXPECT_EQ(eng::Prefs::GetInt("CurrentStage"), 4);
    EXPECT_EQ(eng::Prefs::GetInt("CurrentXP"), kExperienceTarget - 1);
    EXPECT_EQ(eng::Prefs::GetInt("BestScore"), 40);
    EXPECT_FALSE(eng::Prefs::HasKey("PlayCounter")) << "a default is not written for a key that was absent";
    owner->Change([](Progress& p) { p.xp = 0; });
    EXPECT_EQ(eng::Prefs::GetInt("CurrentXP"), 0);
    owner->Change([](Progress&) {});
    EXPECT_EQ(told, 2) << "no change, no word";
    eng::Prefs::SetInt("BestScore", 90);
    owner->Reload();
    EXPECT_EQ(owner->get().best, 90);
    eng::Engine::Reset();
}

// A game played apart (the daily game) starts from its own values and stores none of them;
// what is the player's whatever the game (coins, the play count) is stored as always, and the
// player's run comes back as it was.
TEST(Progress, AGamePlayedApartKeepsItsOwnValuesToItself) {
    enginetest::TempDataFolder folder;
    eng::Engine::Reset();
    for (auto [k, v] : {std::pair{"CurrentStage", 6}, {"CurrentXP", 90}, {"MagnetCount", 2}, {"BestScore", 500}, {"CurrentCoins", 3}})
        eng::Prefs::SetInt(k, v);
    auto* owner = eng::GameObject::Create("progress")->AddComponent<PlayerProgress>();
    Progress start = owner->get();
    start.stage = 1;
    start.xp = start.magnets = start.best = 0;
    owner->PlayApart(start);
    EXPECT_EQ(owner->get().stage, 1);
    owner->Change([](Progress& p) {
        p.stage = 3;
        p.xp = 20;
        p.magnets = 1;
        p.best = p.score = 900;
        p.coins = 5;
        p.playCount = 1;
    });
    EXPECT_EQ(owner->get().stage, 3);
    for (auto [k, v] : {std::pair{"CurrentStage", 6}, {"CurrentXP", 90}, {"MagnetCount", 2}, {"BestScore", 500}, {"CurrentCoins", 5},
                        {"PlayCounter", 1}})
        EXPECT_EQ(eng::Prefs::GetInt(k), v) << k;
    owner->Rejoin();
    EXPECT_EQ(owner->get().stage, 6);
    EXPECT_EQ(owner->get().best, 500);
    EXPECT_EQ(owner->get().coins, 5) << "what the player earned apart stays";
    eng::Engine::Reset();
}

}  // namespace
