#pragma once
#include <string_view>

namespace Corvane::Analytics {

// Event names, sent exactly as the members are spelt. The three ending in an underscore are
// prefixes completed by the caller (a platform name or a number).
#define CORVANE_ANALYTICS_EVENTS(X)                                                                     \
    X(pl_loading_start) X(pl_loading_end) X(pl_loading_step) X(pl_platform_)                             \
    X(pl_ads_rewarded_button_showed) X(pl_ads_rewarded_button_click) X(pl_ads_rewarded_showed)          \
    X(pl_ads_rewarded_complete) X(pl_ads_rewarded_canceled) X(pl_ads_insterstitial_showed)              \
    X(pl_ads_banner_showed) X(pl_tutorial_started) X(pl_tutorial_completed) X(pl_user_level)            \
    X(pl_first_click) X(pl_btn_click) X(pl_scene_changed) X(pl_popup_opened) X(pl_popup_closed)         \
    X(pl_promo_showed) X(pl_promo_completed) X(pl_level_opened) X(pl_level_started) X(pl_level_failed) \
    X(pl_level_completed) X(pl_new_score) X(pl_achievement) X(pl_resources_add) X(pl_resources_remove) \
    X(pl_daily_bonus_collect) X(pl_social_signup) X(pl_request_checkout) X(pl_request_success)          \
    X(pl_share_checkout) X(pl_share_success) X(pl_rateus_show) X(pl_rateus_completed)                   \
    X(pl_support_initiate) X(pl_support_write) X(pl_support_send) X(pl_session_start_) X(pl_lifetime_)

enum class AnalyticsEvents {
#define CORVANE_ENUM_MEMBER(name) name,
    CORVANE_ANALYTICS_EVENTS(CORVANE_ENUM_MEMBER)
#undef CORVANE_ENUM_MEMBER
};

std::string_view Name(AnalyticsEvents e);

}  // namespace Corvane::Analytics
