#pragma once
#include <string_view>

namespace Corvane::Analytics {

// Parameter and user-property names, sent exactly as the members are spelt.
enum class AnalyticsProperties {
    pr_user_id,
    pr_level,
    pr_level_type,
    pr_level_score,
    pr_content_id,
    pr_content_type,
    pr_placement,
    pr_currency,
    pr_step,
};

std::string_view Name(AnalyticsProperties p);

}  // namespace Corvane::Analytics
