#pragma once
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/core/ServiceInterfaceBinder.h"
#include "tests/framework/analytics/RecordingSystem.h"

namespace testing_support {

// The analytics service as the game finds it, registered under its interface, delivering to
// one recording backend on this platform. Returns the backend.
inline RecordingSystem* RecordedAnalytics() {
    eng::GameObject* a = eng::GameObject::Create("Analytics");
    a->SetActive(false);
    auto* backend = a->AddComponent<RecordingSystem>();
    auto* manager = a->AddComponent<Corvane::Analytics::AnalyticsManager>();
    manager->PlatformConfigs.push_back({eng::Platform::device().platform, {backend}});
    a->AddComponent<Corvane::ServiceInterfaceBinder<Corvane::Analytics::IAnalyticsManager>>(manager);
    a->SetActive(true);
    return backend;
}

}  // namespace testing_support
