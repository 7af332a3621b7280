#pragma once
#include <array>
#include <climits>
#include <string>
#include <vector>

// What the player has made of the game, kept between games and sessions, as one value. Each
// field is one stored key (ProgressKeys below); PlayerProgress owns the value of the game scene.

constexpr int kExperienceTarget = 160;    // experience that completes a stage
constexpr int kMaxMagnets = 3;            // magnets a player can hold
constexpr int kMaxStage = INT_MAX - 1;    // the level bar also shows stage + 1

// The achievement ids, each a key of its own name and a hook of Global's.
enum class Achievement : int {
    FirstCombo,
    FirstBlockRemove,
    Bomberman,
    Miner,
    FiveCombo,
    TenCombo,
    FifteenCombo,
    TwentyCombo,
    ElementaryLevel,
    JuniorLevel,
    SeniorLevel,
    ExpertLevel,
    MasterOfBlock,
    GodOfBlock,
    ThankYou,
    GodBlessYou,
    WeLoveYouSoMuch,
    Count
};
constexpr int kAchievements = int(Achievement::Count);
// "achievement_1st_combo" and so on.
const char* AchievementKey(Achievement a);

struct Progress {
    int best = 0;          // the best finished game
    int score = 0;         // the running game's score, then the last finished game's
    int stage = 1;         // 1..kMaxStage
    int xp = 0;            // experience towards the next stage, 0..kExperienceTarget - 1
    int coins = 0;         // the coin balance's mirror
    int playCount = 0;     // finished games
    int tutorial = 0;      // 100 once the first game's tutorial has begun
    int rateUs = 0;        // 100 once the player followed the store link
    int magnetAble = 10;   // written as 10 at every start, read by nothing else
    int magnets = 0;       // in hand, 0..kMaxMagnets
    int ratePausedUntil = 0;  // days since 1970 (UTC): no rate-us prompt asks before this day
    float volume = 0.5f;   // of the effects (and the music), 0..1
    std::array<int, kAchievements> achievements{};
    bool operator==(const Progress&) const = default;
};

// One stored key: the field it holds and the range a value read from it is clamped into. A
// value outside the range (an older or hand-edited prefs.json) reads as its nearest end.
struct ProgressKey {
    const char* key;
    int Progress::*field = nullptr;   // an integer field,
    float Progress::*real = nullptr;  // or the one float
    int achievement = -1;             // or an achievement, by index
    double min = 0, max = INT_MAX;
    double fallback = 0;              // when the key is absent
};
const std::vector<ProgressKey>& ProgressKeys();

// Reads every key as it is stored now, each clamped into its range.
Progress ReadProgress();
// The load of a game start: "IsItemMagneticAble" is written as 10 first, then everything read.
Progress LoadProgress();
// Writes every key whose stored value differs from `now` (an absent key only when `now` is not
// its default), so the store holds what the game holds.
void StoreProgress(const Progress& now);
// The stored volume, for players outside the game scene (the start scene's music).
float StoredVolume();
