/*
 * Turns facts about a run of the game into analytics events without the game logic having to
 * report them: play time, session count, platform, scene changes and button clicks. The trackers
 * set themselves up in Start; the play-time one then works in Update, while the others send at
 * once or from an engine callback. Sends take one route: look up the manager, build the name from
 * an event prefix and call CustomEvent. The two milestone trackers move their stored mark only
 * after the call was handed to a manager.
 */
#include "framework/analytics/AnalyticsTrackers.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "framework/analytics/AnalyticsEvents.h"
#include "framework/analytics/AnalyticsPlatformsNames.h"
#include "framework/analytics/AnalyticsProperties.h"
#include "framework/analytics/IAnalyticsManager.h"
#include "framework/core/ServiceLocator.h"

namespace Corvane::Analytics {

namespace {
// Looked up for each send and not kept, so a manager registered after a tracker's Start is still
// found. Callers handle null.
IAnalyticsManager* Manager() { return ServiceLocator::Get<IAnalyticsManager>(); }
std::string Event(AnalyticsEvents e) { return std::string(Name(e)); }
AnalyticsParametersPtr ContentId(const std::string& id) {
    return std::make_shared<AnalyticsParameters>(
        AnalyticsParameters{{std::string(Name(AnalyticsProperties::pr_content_id)), id}});
}
}  // namespace

// ---- play time -------------------------------------------------------------------------------

void AnalyticsTimerTracker::Start() {
    _trackedMinutes = eng::Prefs::GetInt(PREFS_KEY_TRACKEDMINUTES, 0);
    _timerEnabled = false;
    // The timer runs only while a mark is left. With the default list a stored 180 leaves it off,
    // and then nothing is subscribed, counted or saved.
    for (int p : trackMinutePoints)
        if (p > _trackedMinutes) _timerEnabled = true;
    if (!_timerEnabled) return;
    _timeFromFirstLaunch = eng::Prefs::GetFloat(PREFS_KEY_LAUNCHTIME, 0);
    // Going to the background (or quitting) keeps the play time counted so far.
    eng::Ref<AnalyticsTimerTracker> self(this);
    persistSub_ = eng::Engine::persist().Subscribe([self] {
        if (auto* t = self.get(); t && t->_timerEnabled) t->Save();
    });
    pauseSub_ = eng::Engine::applicationPause().Subscribe([self](bool paused) {
        if (auto* t = self.get(); t && paused && t->_timerEnabled) t->Save();
    });
}

void AnalyticsTimerTracker::Update() {
    if (!_timerEnabled || eng::Engine::applicationPaused()) return;
    float dt = eng::Time::unscaledDeltaTime();
    _trackTimer += dt;
    _timeFromFirstLaunch += dt;
    // The reset drops the excess over TRACK_TIME, which only shifts the next check. Play time has
    // its own sum and loses nothing.
    if (_trackTimer > TRACK_TIME) {
        _trackTimer = 0;
        Check();
    }
}

void AnalyticsTimerTracker::Check() {
    // Rounding up plus the strict comparison sends a mark once play time has passed it: at exactly
    // 60 s minutes is 1 and mark 1 waits, at 61 s minutes is 2 and it goes out. The marks must
    // ascend, because _trackedMinutes rises inside the loop and smaller ones after it would be
    // skipped.
    int minutes = int(std::ceil(_timeFromFirstLaunch / 60.0f));
    for (int p : trackMinutePoints) {
        if (p <= _trackedMinutes || p >= minutes) continue;
        IAnalyticsManager* analytics = Manager();
        if (!analytics) return;  // the same mark is tried at the next check
        analytics->CustomEvent(Event(AnalyticsEvents::pl_lifetime_) + std::to_string(p), p, nullptr);
        _trackedMinutes = p;
        Save();
    }
}

void AnalyticsTimerTracker::Save() {
    eng::Prefs::SetInt(PREFS_KEY_TRACKEDMINUTES, _trackedMinutes);
    eng::Prefs::SetFloat(PREFS_KEY_LAUNCHTIME, _timeFromFirstLaunch);
}

// ---- sessions --------------------------------------------------------------------------------

void SessionNumberTracker::Start() {
    int stored = eng::Prefs::GetInt(PREFS_KEY_SESSIONS_COUNT, 0);
    // Sends the first point above the stored one and returns, so a session advances one step:
    // stored 0 sends 1, stored 2 sends 3, stored 5 sends nothing.
    for (int p : trackSessionsPoints) {
        if (p <= stored) continue;
        IAnalyticsManager* analytics = Manager();
        if (!analytics) return;  // counted again at the next session
        analytics->CustomEvent(Event(AnalyticsEvents::pl_session_start_) + std::to_string(p), p, nullptr);
        eng::Prefs::SetInt(PREFS_KEY_SESSIONS_COUNT, p);
        return;
    }
}

// ---- platform, scenes, buttons ---------------------------------------------------------------

std::string PlatformTracker::PlatformName() {
    const std::string& platform = eng::Platform::device().platform;
    // Stays unknown for a platform that matches none of the three below.
    AnalyticsPlatformsNames name = AnalyticsPlatformsNames::unknown;
    if (platform == eng::PlatformName::IOS) name = AnalyticsPlatformsNames::ios;
    else if (platform == eng::PlatformName::Web) name = AnalyticsPlatformsNames::fb;
    else if (platform == eng::PlatformName::Android) name = AnalyticsPlatformsNames::android;
    return std::string(Name(name));
}

void PlatformTracker::Start() {
    if (IAnalyticsManager* analytics = Manager())
        analytics->CustomEvent(Event(AnalyticsEvents::pl_platform_) + PlatformName(), 0, nullptr);
}

void SceneTracker::Start() {
    sub_ = eng::SceneManager::activeSceneChanged().Subscribe([](eng::Scene, eng::Scene next) {
        if (IAnalyticsManager* analytics = Manager())
            analytics->CustomEvent(Event(AnalyticsEvents::pl_scene_changed), 0, ContentId(next.name));
    });
}

void ButtonClickTracker::Start() {
    auto* button = gameObject()->GetComponent<eng::Button>();
    if (!button) return;
    // The fallback is taken once, here, so renaming the object later does not change the reported
    // id.
    if (ButtonNameKey.empty()) ButtonNameKey = gameObject()->name();
    eng::Ref<ButtonClickTracker> self(this);
    button->AddListener([self] {
        auto* t = self.get();
        if (!t) return;
        if (IAnalyticsManager* analytics = Manager())
            analytics->CustomEvent(Event(AnalyticsEvents::pl_btn_click), 0, ContentId(t->ButtonNameKey));
    });
}

void SoomlaAwaker::Awake() { eng::Log::Error("ADD SDK_SOOMLA to script defined symbols"); }

}  // namespace Corvane::Analytics
