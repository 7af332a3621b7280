/*
 * Implements the start of this backend, which logs an error and then throws.
 */
#include "framework/analytics/GameAnalyticsAnalyticSystem.h"

#include "engine/core/Log.h"

namespace Corvane::Analytics {

void GameAnalyticsAnalyticSystem::TryToInit() {
    eng::Log::Error("Insert SDK_GA scriptable symbol in project settings");
    Fail();
}

}  // namespace Corvane::Analytics
