/*
 * Turns an event member into its own spelling, with the cases generated from the same list as the
 * enum so the two cannot drift apart.
 */
#include "framework/analytics/AnalyticsEvents.h"

namespace Corvane::Analytics {

std::string_view Name(AnalyticsEvents e) {
    switch (e) {
#define CORVANE_NAME_CASE(name) \
    case AnalyticsEvents::name: return #name;
        CORVANE_ANALYTICS_EVENTS(CORVANE_NAME_CASE)
#undef CORVANE_NAME_CASE
    }
    return "";
}

}  // namespace Corvane::Analytics
