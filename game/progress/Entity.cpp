/*
 * Copies the stored progress into static fields, so the rest of the game can read plain variables.
 * EnsureLoaded reads the store only while the loaded flag is down, whereas Load reads it every
 * time. Out-of-range values are corrected in the fields alone; the store keeps the old number
 * until its key is written again.
 */
#include "game/progress/Entity.h"

#include <algorithm>

#include "engine/storage/Prefs.h"

void Entity::EnsureLoaded() {
    if (!loaded_) Load();
}

void Entity::Load() {
    using eng::Prefs;
    // Raised before the reading starts, so an EnsureLoaded reached during the load returns at once
    // instead of starting another.
    loaded_ = true;
    IsSoundSave = 0.5f;
    Prefs::SetInt("IsItemMagneticAble", 10);
    currentStage = Prefs::GetInt("CurrentStage", 1);
    currentXP = Prefs::GetInt("CurrentXP", 0);
    currentCoins = Prefs::GetInt("CurrentCoins", 0);
    BestScore = Prefs::GetInt("BestScore", 0);
    CurrentScore = Prefs::GetInt("CurrentScore", 0);
    PlayCounter = Prefs::GetInt("PlayCounter", 0);
    IsTutorial = Prefs::GetInt("IsTutorial", 0);
    IsRateUsAble = Prefs::GetInt("IsRateUsAble", 0);
    IsSoundSave = Prefs::GetFloat("IsSoundSave", 0.5f);
    IsItemMagneticAble = Prefs::GetInt("IsItemMagneticAble", 0);
    // A stored 7 is read as 3 and a stored -2 as 0.
    MagnetCount = std::clamp(Prefs::GetInt("MagnetCount", 0), 0, kMaxMagnets);
    achievement_1st_combo = Prefs::GetInt("achievement_1st_combo", 0);
    achievement_1st_block_remove = Prefs::GetInt("achievement_1st_block_remove", 0);
    achievement_bomberman = Prefs::GetInt("achievement_bomberman", 0);
    achievement_miner = Prefs::GetInt("achievement_miner", 0);
    achievement_5_combo_complete = Prefs::GetInt("achievement_5_combo_complete", 0);
    achievement_10_combo_complete = Prefs::GetInt("achievement_10_combo_complete", 0);
    achievement_15_combo_complete = Prefs::GetInt("achievement_15_combo_complete", 0);
    achievement_20_combo_complete = Prefs::GetInt("achievement_20_combo_complete", 0);
    achievement_elementary_level_license = Prefs::GetInt("achievement_elementary_level_license", 0);
    achievement_junior_level_license = Prefs::GetInt("achievement_junior_level_license", 0);
    achievement_senior_level_license = Prefs::GetInt("achievement_senior_level_license", 0);
    achievement_expert_level_license = Prefs::GetInt("achievement_expert_level_license", 0);
    achievement_master_of_block = Prefs::GetInt("achievement_master_of_block", 0);
    achievement_god_of_block = Prefs::GetInt("achievement_god_of_block", 0);
    achievement_thank_you = Prefs::GetInt("achievement_thank_you", 0);
    achievement_god_bless_you = Prefs::GetInt("achievement_god_bless_you", 0);
    achievement_we_love_you_so_much = Prefs::GetInt("achievement_we_love_you_so_much", 0);
    // Counts and scores are never negative and a level starts at 1; the file may say otherwise.
    currentStage = std::clamp(currentStage, 1, kMaxStage);
    // The list holds addresses, so the loop changes the fields themselves: -50 coins become 0,
    // while 120 stay 120.
    for (int* v : {&currentXP, &currentCoins, &BestScore, &CurrentScore, &PlayCounter}) *v = std::max(*v, 0);
    IsSoundSave = std::clamp(IsSoundSave, 0.0f, 1.0f);
}

// The fields keep their values until the next load, which overwrites them from the store; a change
// that was never stored is lost then.
void Entity::Unload() { loaded_ = false; }

// Writes the store only. The caller sets the matching field itself, or the two differ until the
// next Load.
void Entity::StoreInt(const char* key, int value) { eng::Prefs::SetInt(key, value); }
void Entity::StoreFloat(const char* key, float value) { eng::Prefs::SetFloat(key, value); }
