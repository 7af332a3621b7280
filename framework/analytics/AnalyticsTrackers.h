#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/fields/Fields.h"
#include "engine/scene/Component.h"

namespace Corvane::Analytics {

// Small components that turn facts about the session into analytics events on their own. Each
// looks the analytics manager up when it sends; without one nothing is sent, and the stored
// milestones do not move, so the same milestone is tried again later.

// Play time since the first launch, reported at fixed minute marks, once per installation.
// Play time is the frames' unscaled time while the app is in the foreground: a headless run at
// the fixed step, or a wall clock moved between two runs, gives the same minutes every time, and
// a minimised window counts none. What was counted is stored as the app goes to the background.
class AnalyticsTimerTracker : public eng::Component {
public:
    static constexpr const char* PREFS_KEY_LAUNCHTIME = "secondsFromFirstLaunch";
    static constexpr const char* PREFS_KEY_TRACKEDMINUTES = "trackedMinutes";
    static constexpr float TRACK_TIME = 1.0f;

    std::vector<int> trackMinutePoints = {1, 3, 5, 10, 15, 20, 30, 40, 60, 120, 180};

    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "AnalyticsTimerTracker"; }

    float timeFromFirstLaunch() const { return _timeFromFirstLaunch; }
    int trackedMinutes() const { return _trackedMinutes; }
    bool timerEnabled() const { return _timerEnabled; }

private:
    void Check();
    void Save();
    float _trackTimer = 0;
    float _timeFromFirstLaunch = 0;
    int _trackedMinutes = 0;
    bool _timerEnabled = false;
    eng::Subscription persistSub_, pauseSub_;
};

// The first few sessions, one event each: the stored number is the last milestone sent.
class SessionNumberTracker : public eng::Component {
public:
    static constexpr const char* PREFS_KEY_SESSIONS_COUNT = "sessionsCount";
    std::vector<int> trackSessionsPoints = {1, 2, 3, 4, 5};

    void Start() override;
    const char* TypeName() const override { return "SessionNumberTracker"; }
};

// The platform the game runs on, once per start.
class PlatformTracker : public eng::Component {
public:
    static std::string PlatformName();  // from the engine's platform identifier
    void Start() override;
    const char* TypeName() const override { return "PlatformTracker"; }
};

// Every change of the active scene, by the new scene's name.
class SceneTracker : public eng::Component {
public:
    void Start() override;
    void OnDestroy() override { sub_.Reset(); }
    const char* TypeName() const override { return "SceneTracker"; }

private:
    eng::Subscription sub_;
};

// Clicks on its object's button, under ButtonNameKey (the object's name when empty).
class ButtonClickTracker : public eng::Component {
public:
    std::string ButtonNameKey;

    void DeclareFields(eng::FieldList& f) override { f.Add("ButtonNameKey", &ButtonNameKey); }
    void Start() override;
    const char* TypeName() const override { return "ButtonClickTracker"; }
};

// Stands where the virtual-goods SDK would start; it is not built in.
class SoomlaAwaker : public eng::Component {
public:
    std::string AppKey;  // not read
    void Awake() override;
    const char* TypeName() const override { return "SoomlaAwaker"; }
};

}  // namespace Corvane::Analytics
