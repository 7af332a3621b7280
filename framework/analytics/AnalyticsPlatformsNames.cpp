/*
 * Turns an enumerator into its name through a switch over string literals, so the returned view
 * stays valid for the whole run.
 */
#include "framework/analytics/AnalyticsPlatformsNames.h"

namespace Corvane::Analytics {

std::string_view Name(AnalyticsPlatformsNames p) {
    switch (p) {
        case AnalyticsPlatformsNames::android: return "android";
        case AnalyticsPlatformsNames::amazon: return "amazon";
        case AnalyticsPlatformsNames::ios: return "ios";
        case AnalyticsPlatformsNames::fb: return "fb";
        case AnalyticsPlatformsNames::unknown: return "unknown";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

}  // namespace Corvane::Analytics
