/*
 * Moves the player's progress between the key-value store and one Progress value by walking a
 * single table of keys. Each row names a key, the member it fills, its range and its fallback, so
 * loading, clamping and saving follow the same rules and a new value needs just a new row. Reading
 * clamps what the store holds; storing compares the held value with the raw stored one, so a value
 * that was clamped on the way in is written back corrected.
 */
#include "game/progress/Progress.h"

#include <algorithm>
#include <cmath>

#include "engine/storage/Prefs.h"

namespace {

// Indexed by the value of Achievement, so the order must match the enum. Swapping two names would
// load one achievement into the other's slot.
constexpr const char* kAchievementKeys[kAchievements] = {
    "achievement_1st_combo",
    "achievement_1st_block_remove",
    "achievement_bomberman",
    "achievement_miner",
    "achievement_5_combo_complete",
    "achievement_10_combo_complete",
    "achievement_15_combo_complete",
    "achievement_20_combo_complete",
    "achievement_elementary_level_license",
    "achievement_junior_level_license",
    "achievement_senior_level_license",
    "achievement_expert_level_license",
    "achievement_master_of_block",
    "achievement_god_of_block",
    "achievement_thank_you",
    "achievement_god_bless_you",
    "achievement_we_love_you_so_much",
};

// A row sets one of field, real or achievement. With neither pointer set, achievement is used as
// an array index, so its default of -1 must not remain.
std::vector<ProgressKey> MakeKeys() {
    std::vector<ProgressKey> keys = {
        // Read in the order the game always read them; the achievements follow.
        {.key = "CurrentStage", .field = &Progress::stage, .min = 1, .max = kMaxStage, .fallback = 1},
        // Below the target: a level-up is the rules' to decide, after a bar's experience.
        {.key = "CurrentXP", .field = &Progress::xp, .max = kExperienceTarget - 1},
        {.key = "CurrentCoins", .field = &Progress::coins},
        {.key = "BestScore", .field = &Progress::best},
        {.key = "CurrentScore", .field = &Progress::score},
        {.key = "PlayCounter", .field = &Progress::playCount},
        {.key = "IsTutorial", .field = &Progress::tutorial, .min = INT_MIN},
        {.key = "IsRateUsAble", .field = &Progress::rateUs, .min = INT_MIN},
        {.key = "IsSoundSave", .real = &Progress::volume, .max = 1, .fallback = 0.5},
        {.key = "IsItemMagneticAble", .field = &Progress::magnetAble, .min = INT_MIN},
        {.key = "MagnetCount", .field = &Progress::magnets, .max = kMaxMagnets},
        {.key = "RateUsPausedUntil", .field = &Progress::ratePausedUntil},
    };
    for (int i = 0; i < kAchievements; ++i)
        keys.push_back({.key = kAchievementKeys[i], .achievement = i, .min = INT_MIN});
    return keys;
}

int& IntOf(Progress& p, const ProgressKey& k) { return k.field ? p.*k.field : p.achievements[size_t(k.achievement)]; }

}  // namespace

const char* AchievementKey(Achievement a) {
    int i = int(a);
    return i >= 0 && i < kAchievements ? kAchievementKeys[i] : "";
}

const std::vector<ProgressKey>& ProgressKeys() {
    static const std::vector<ProgressKey> keys = MakeKeys();
    return keys;
}

Progress ReadProgress() {
    Progress p;
    for (const ProgressKey& k : ProgressKeys()) {
        if (k.real) {
            float v = eng::Prefs::GetFloat(k.key, float(k.fallback));
            // NaN passes through std::clamp unchanged, so it is caught first. An infinite volume
            // also becomes the fallback 0.5, not the nearest end.
            p.*k.real = std::isfinite(v) ? std::clamp(v, float(k.min), float(k.max)) : float(k.fallback);
        } else {
            int v = eng::Prefs::GetInt(k.key, int(k.fallback));
            // Clamped as double because the row's bounds are doubles, which hold every int
            // exactly. A stored CurrentXP of 200 reads as 159.
            IntOf(p, k) = int(std::clamp(double(v), k.min, k.max));
        }
    }
    return p;
}

Progress LoadProgress() {
    // Must come before the read, so that magnetAble comes out as 10 whatever was stored.
    eng::Prefs::SetInt("IsItemMagneticAble", 10);
    return ReadProgress();
}

void StoreProgress(const Progress& now) {
    // IntOf hands out a mutable reference, hence the copy.
    Progress p = now;
    const auto& stored = eng::Prefs::All();
    for (const ProgressKey& k : ProgressKeys()) {
        auto it = stored.find(k.key);
        if (k.real) {
            float v = p.*k.real;
            const float* f = it == stored.end() ? nullptr : std::get_if<float>(&it->second);
            bool same = it == stored.end() ? v == float(k.fallback) : f && *f == v;
            if (!same) eng::Prefs::SetFloat(k.key, v);
        } else {
            int v = IntOf(p, k);
            const int* i = it == stored.end() ? nullptr : std::get_if<int>(&it->second);
            // A key stored under another type gives a null pointer here, counts as different and
            // is overwritten as an int.
            bool same = it == stored.end() ? v == int(k.fallback) : i && *i == v;
            if (!same) eng::Prefs::SetInt(k.key, v);
        }
    }
}

float StoredVolume() {
    for (const ProgressKey& k : ProgressKeys())
        if (k.real == &Progress::volume) {
            float v = eng::Prefs::GetFloat(k.key, float(k.fallback));
            return std::isfinite(v) ? std::clamp(v, float(k.min), float(k.max)) : float(k.fallback);
        }
    return 0.5f;
}
