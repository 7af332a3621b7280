/*
 * Builds the game's store link, opens it through the platform, and hands an achievement reported
 * by the rules to its own hook. The hooks do nothing but add to hookCalls, so that counter is the
 * only trace an achievement leaves here. The link is put together anew from the two settings at
 * each request, so a changed setting counts from the next call.
 */
#include "game/services/Global.h"

#include "engine/core/Log.h"
#include "engine/fields/Fields.h"
#include "engine/platform/Platform.h"

// storeHost brings the scheme and must not end in a slash, since the path starts with one.
// packageId is appended as it stands, without escaping.
std::string Global::StoreUrl() const { return storeHost + "/store/apps/details?id=" + packageId; }

// The platform's opener checks the link and starts the browser without a shell; headless runs
// only record it, so the log line is what shows that the store was asked for.
void Global::go_market() {
    std::string url = StoreUrl();
    eng::Log::Info("Global: store page " + url);
    if (!eng::Platform::OpenURL(url)) eng::Log::Warning("Global: the store page could not be opened");
}

// With no default label, a compiler that checks switches over enums can point out an achievement
// added without a case.
void Global::RecordAchievement(Achievement a) {
    using A = Achievement;
    switch (a) {
        case A::FirstCombo: RecordAchievement_achievement_1st_combo(); break;
        case A::FirstBlockRemove: RecordAchievement_achievement_1st_block_remove(); break;
        case A::Bomberman: RecordAchievement_achievement_bomberman(); break;
        case A::Miner: RecordAchievement_achievement_miner(); break;
        case A::FiveCombo: RecordAchievement_achievement_5_combo_complete(); break;
        case A::TenCombo: RecordAchievement_achievement_10_combo_complete(); break;
        case A::FifteenCombo: RecordAchievement_achievement_15_combo_complete(); break;
        case A::TwentyCombo: RecordAchievement_achievement_20_combo_complete(); break;
        case A::ElementaryLevel: RecordAchievement_achievement_elementary_level_license(); break;
        case A::JuniorLevel: RecordAchievement_achievement_junior_level_license(); break;
        case A::SeniorLevel: RecordAchievement_achievement_senior_level_license(); break;
        case A::ExpertLevel: RecordAchievement_achievement_expert_level_license(); break;
        case A::MasterOfBlock: RecordAchievement_achievement_master_of_block(); break;
        case A::GodOfBlock: RecordAchievement_achievement_god_of_block(); break;
        case A::ThankYou: RecordAchievement_achievement_thank_you(); break;
        case A::GodBlessYou: RecordAchievement_achievement_god_bless_you(); break;
        case A::WeLoveYouSoMuch: RecordAchievement_achievement_we_love_you_so_much(); break;
        // Count is no achievement, so hookCalls stays unchanged.
        case A::Count: break;
    }
}

void Global::DeclareFields(eng::FieldList& f) {
    f.Add("storeHost", &storeHost);
    f.Add("packageId", &packageId);
    f.Add("toastString", &toastString);
}
