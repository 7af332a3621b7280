#pragma once
#include <string>

#include "game/progress/Progress.h"
#include "game/services/SingletonComponent.h"

// Store link and the hook points for a games service (sign-in, leaderboard, achievements) and
// toasts. The hooks are deliberately empty: this build has no games service.
class Global : public SingletonComponent<Global> {
public:
    eng::Ref<eng::GameObject> Icon_New_Achive, Icon_New_LeaderBoard;
    std::string toastString;
    const void* currentActivity = nullptr;  // the phone's activity handle: none here, and nothing reads it
    std::string storeHost = "https://play.google.com";  // a setting, so a build can point elsewhere
    std::string packageId = "com.corvane.marrowfen";

    std::string StoreUrl() const;
    void go_market();

    void ConneterGoogle() {}
    void RecordBoard(int) {}
    void ShowBoard() {}
    void ShowAchievement() {}
    void MyShowToastMethod(const std::string&) {}
    void showToastOnUiThread(const std::string&) {}
    void showToast() {}

    // The hook of an achievement the rules report.
    void RecordAchievement(Achievement a);

    void RecordAchievement_achievement_1st_combo() { ++hookCalls; }
    void RecordAchievement_achievement_1st_block_remove() { ++hookCalls; }
    void RecordAchievement_achievement_bomberman() { ++hookCalls; }
    void RecordAchievement_achievement_miner() { ++hookCalls; }
    void RecordAchievement_achievement_5_combo_complete() { ++hookCalls; }
    void RecordAchievement_achievement_10_combo_complete() { ++hookCalls; }
    void RecordAchievement_achievement_15_combo_complete() { ++hookCalls; }
    void RecordAchievement_achievement_20_combo_complete() { ++hookCalls; }
    void RecordAchievement_achievement_elementary_level_license() { ++hookCalls; }
    void RecordAchievement_achievement_junior_level_license() { ++hookCalls; }
    void RecordAchievement_achievement_senior_level_license() { ++hookCalls; }
    void RecordAchievement_achievement_expert_level_license() { ++hookCalls; }
    void RecordAchievement_achievement_master_of_block() { ++hookCalls; }
    void RecordAchievement_achievement_god_of_block() { ++hookCalls; }
    void RecordAchievement_achievement_thank_you() { ++hookCalls; }
    void RecordAchievement_achievement_god_bless_you() { ++hookCalls; }
    void RecordAchievement_achievement_we_love_you_so_much() { ++hookCalls; }

    int hookCalls = 0;  // visible to tests; the hooks have no other effect
    void DeclareFields(eng::FieldList& f) override;
    const char* TypeName() const override { return "Global"; }
};
