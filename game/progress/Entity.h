#pragma once
#include <climits>
#include <string>

// The game's progress values, mirrored from the key-value store. Loaded once on first use;
// every writer stores its own key right after changing the field.
struct Entity {
    static inline int BestScore = 0;
    static inline int CurrentScore = 0;
    static inline int currentStage = 1;
    static inline int currentXP = 0;
    static inline int currentCoins = 0;
    static inline int PlayCounter = 0;
    static inline int IsTutorial = 0;
    static inline int IsRateUsAble = 0;
    static inline float IsSoundSave = 0.5f;
    static inline int IsItemMagneticAble = 0;
    // Magnets in hand, kept across games and sessions ("MagnetCount"), 0 to kMaxMagnets.
    static inline int MagnetCount = 0;
    static constexpr int kMaxMagnets = 3;

    static inline int achievement_1st_combo = 0, achievement_1st_block_remove = 0, achievement_bomberman = 0,
                      achievement_miner = 0, achievement_5_combo_complete = 0, achievement_10_combo_complete = 0,
                      achievement_15_combo_complete = 0, achievement_20_combo_complete = 0,
                      achievement_elementary_level_license = 0, achievement_junior_level_license = 0,
                      achievement_senior_level_license = 0, achievement_expert_level_license = 0,
                      achievement_master_of_block = 0, achievement_god_of_block = 0, achievement_thank_you = 0,
                      achievement_god_bless_you = 0, achievement_we_love_you_so_much = 0;

    static void EnsureLoaded();
    static void Load();      // (re)reads every key
    static void Unload();    // the next use loads again (tests, tools)

    // Stored values outside their meaningful range (a hand-edited or damaged file) are clamped
    // as they are read; growing values saturate instead of wrapping.
    static constexpr int kMaxStage = INT_MAX - 1;  // the level bar also shows stage + 1

    // Writers: set the field and store the key at once.
    static void StoreInt(const char* key, int value);
    static void StoreFloat(const char* key, float value);

private:
    static inline bool loaded_ = false;
};
