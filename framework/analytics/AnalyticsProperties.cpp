/*
 * Maps each property enumerator to the key that is sent with events; the views point at string
 * literals, so a caller may keep them without copying.
 */
#include "framework/analytics/AnalyticsProperties.h"

namespace Corvane::Analytics {

std::string_view Name(AnalyticsProperties p) {
    // There is no default case, so a compiler can warn when a new enumerator has no name here.
    switch (p) {
        case AnalyticsProperties::pr_user_id: return "pr_user_id";
        case AnalyticsProperties::pr_level: return "pr_level";
        case AnalyticsProperties::pr_level_type: return "pr_level_type";
        case AnalyticsProperties::pr_level_score: return "pr_level_score";
        case AnalyticsProperties::pr_content_id: return "pr_content_id";
        case AnalyticsProperties::pr_content_type: return "pr_content_type";
        case AnalyticsProperties::pr_placement: return "pr_placement";
        case AnalyticsProperties::pr_currency: return "pr_currency";
        case AnalyticsProperties::pr_step: return "pr_step";
    }
    return "";
}

}  // namespace Corvane::Analytics
