/*
 * Queues analytics calls separately for each backend and hands them over once that backend has
 * reported itself initialised. Awake picks the backend list for the running platform, and Start
 * runs Init, which subscribes to the backends and makes the first start attempt; Update repeats
 * the attempts and takes calls off the queues. The event methods wrap their arguments in a closure
 * and pass it through FanOut to RegisterEvent, which applies the backend's event mask and the
 * queue limit. Exceptions thrown by a backend's start or by a delivered call are caught and logged
 * here.
 */
#include "framework/analytics/AnalyticsManager.h"

#include <exception>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

namespace Corvane::Analytics {

namespace {
// Packs the index into the high 32 bits and the generation into the low ones: index 3, generation
// 2 gives 0x0000000300000002. Objects that share an index but differ in generation therefore get
// separate subscription entries.
uint64_t Key(const eng::Object* o) { return (uint64_t(o->id().index) << 32) | o->id().generation; }

// Rethrows the stored exception because that is the only way to learn its type; anything not
// derived from std::exception has no text to offer.
std::string ErrorText(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown error";
    }
}

std::string EventName(AnalyticsEvents e) { return std::string(Name(e)); }
}  // namespace

void AnalyticsManager::Awake() {
    const std::string& platform = eng::Platform::device().platform;
    // The loop does not stop at a match, so if two entries name the same platform the later one
    // replaces the earlier list.
    for (auto& config : PlatformConfigs)
        if (config.Platform == platform) _analyticsSystems = config.AnalyticsSystems;
    if (_analyticsSystems.empty())
        eng::Log::Warning("not any analytics system setuped for platform : " + platform);
    // Both subscriptions are kept in members so that they outlive this method. The pause event
    // also fires with false, which needs no flush.
    persistSub_ = eng::Engine::persist().Subscribe([this] { FlushQueues(); });
    pauseSub_ = eng::Engine::applicationPause().Subscribe([this](bool paused) {
        if (paused) FlushQueues();
    });
}

void AnalyticsManager::Start() { Init(); }

void AnalyticsManager::TryToInit(AnalyticsSystem* system) {
    // One backend failing to start must not keep the others (or the ready actions) waiting.
    try {
        // Returning normally does not mean the backend is ready: IsInited is set only when its
        // completion event reaches OnSystemInitCompleted.
        system->TryToInit();
    } catch (...) {
        eng::Log::Error(std::string("AnalyticsManager: ") + system->TypeName() + " TryToInit failed: " +
                        ErrorText(std::current_exception()));
    }
}

void AnalyticsManager::Init() {
    eng::Log::Info("init");
    if (_isInitComplete) {
        eng::Log::Error("Repeating static class Init!");
        return;
    }
    // Must be set before the loop, because a backend may complete inside its TryToInit call and
    // CheckInitCompleted ignores completions while this is false.
    _isInitStarted = true;
    if (_analyticsSystems.empty()) {
        eng::Log::Warning("NOT ENABLED");
    } else {
        // The index advances only when nothing was erased, since erasing moves the next backend
        // into slot i.
        for (size_t i = 0; i < _analyticsSystems.size();) {
            AnalyticsSystem* system = _analyticsSystems[i].get();
            if (!system || system->IsInited) {
                _analyticsSystems.erase(_analyticsSystems.begin() + long(i));
                continue;
            }
            auto& subs = subscriptions_[Key(system)];
            // Subscribe before the start attempt, or a completion raised during that attempt would
            // be missed and the backend's queue would never be delivered.
            subs.completed = system->InitCompletedEvent.Subscribe([this](AnalyticsSystem* s) { OnSystemInitCompleted(s); });
            // The handler only logs. IsInited stays false, so Update goes on retrying this
            // backend.
            subs.error = system->InitErrorEvent.Subscribe([](AnalyticsSystem*, const std::string& message) {
                eng::Log::Error("OnSystemInitErrorEvent: " + message);
            });
            TryToInit(system);
            ++i;
        }
    }
    // Does not wait for the backends: the ready actions run now even if none has answered, and
    // events sent meanwhile stay queued. If all of them completed inside the loop, this call finds
    // the flag set and returns.
    InitCompleted();
}

void AnalyticsManager::InitCompleted() {
    if (_isInitComplete) return;
    LogDebug("InitCompleted");
    // Set before the actions run, so an action that leads back here cannot start them a second
    // time.
    _isInitComplete = true;
    // Iterates over a copy, so an action may add to OnInitActions without invalidating the loop;
    // what it adds is not run.
    auto actions = OnInitActions;
    for (auto& a : actions)
        if (a) a();
}

// Finishes initialisation early when enough backends have answered during Init's own loop. With
// two backends, the first completion gives 1 >= 2 and nothing happens, the second gives 2 >= 2 and
// runs the ready actions.
void AnalyticsManager::CheckInitCompleted() {
    LogDebug("CheckInitCompleted");
    if (!_isInitStarted || _isInitComplete) return;
    if (_analyticsSystems.empty() || _systemInitedCount >= int(_analyticsSystems.size())) InitCompleted();
}

void AnalyticsManager::OnSystemInitCompleted(AnalyticsSystem* asystem) {
    LogDebug("OnSystemInitComleted");
    if (!asystem) return;
    // This flag both ends the retries in Update and opens the queue for delivery.
    asystem->IsInited = true;
    ++_systemInitedCount;
    CheckInitCompleted();
    auto it = subscriptions_.find(Key(asystem));
    // Dropping the subscription keeps a repeated completion event from being counted twice.
    if (it != subscriptions_.end()) it->second.completed.Reset();
}

void AnalyticsManager::OnSystemInitErrorEvent(AnalyticsSystem* asystem, const std::string& message) {
    eng::Log::Error("OnSystemInitErrorEvent: " + message);
    ++_systemInitedCount;
    CheckInitCompleted();
    if (!asystem) return;
    auto it = subscriptions_.find(Key(asystem));
    if (it != subscriptions_.end()) it->second.error.Reset();
}

// Retries continue after initComplete() turns true, because that flag says nothing about a single
// backend. With the default interval, each backend not yet ready gets another attempt once a
// little over three seconds of delta time have accumulated.
void AnalyticsManager::Update() {
    if (!_isInitStarted) return;
    _initTryTimer += eng::Time::deltaTime();
    if (_initTryTimer > INIT_TRY_TIMER_TIME) {
        _initTryTimer = 0;
        for (size_t i = 0; i < _analyticsSystems.size(); ++i) {
            AnalyticsSystem* system = _analyticsSystems[i].get();
            if (system && !system->IsInited) TryToInit(system);
        }
    }
    for (size_t i = 0; i < _analyticsSystems.size();) {
        AnalyticsSystem* system = _analyticsSystems[i].get();
        // A reference whose object is gone yields null; its entry is removed here without
        // advancing, as in Init.
        if (!system) {
            _analyticsSystems.erase(_analyticsSystems.begin() + long(i));
            continue;
        }
        // One call per frame spreads a backlog out: 60 queued calls take 60 frames to leave,
        // unless FlushQueues empties the queue first.
        if (system->IsInited && !system->EventQueue.empty()) Deliver(*system);
        ++i;
    }
}

// The queue must not be empty. The call is moved out and popped before it runs, so one that throws
// is lost rather than retried, and one that queues further events finds the queue in a consistent
// state.
void AnalyticsManager::Deliver(AnalyticsSystem& system) {
    auto call = std::move(system.EventQueue.front());
    system.EventQueue.pop_front();
    try {
        call();
    } catch (...) {
        LogDebug("Exception");
        LogDebug(ErrorText(std::current_exception()));
    }
}

// Backends that are not initialised keep their calls. The inner loop tests the queue again after
// each delivery, so calls queued by a delivered call go out too.
void AnalyticsManager::FlushQueues() {
    for (auto& ref : _analyticsSystems)
        if (AnalyticsSystem* system = ref.get(); system && system->IsInited)
            while (!system->EventQueue.empty()) Deliver(*system);
}

// Depends on the build and not on the player: in a development build everyone counts as a tester,
// which turns on the debug log and turns off the resource events.
bool AnalyticsManager::IsTesterUser() { return eng::Platform::device().developmentBuild; }

void AnalyticsManager::LogDebug(const std::string& newMessage) {
    if (IsTesterUser()) eng::Log::Info(newMessage);
}

void AnalyticsManager::RegisterEvent(AnalyticsSystem* asystem, const std::string& eventKey, std::function<void()> method) {
    try {
        if (!asystem) return;
        // Masks match as prefixes, so masking pl_session_start_ also blocks a completed name such
        // as pl_session_start_3. The comparison is case-sensitive.
        for (AnalyticsEvents masked : asystem->EventsMask)
            if (eventKey.starts_with(Name(masked))) return;
        // A limit of 0 means no limit. At the default of 1000, the 1001st waiting call pushes out
        // the oldest and the size stays at 1000.
        if (MaxQueuedCalls > 0 && asystem->EventQueue.size() >= MaxQueuedCalls) {
            asystem->EventQueue.pop_front();
            ++asystem->droppedCalls;
            // Warns on the 1st, 100th, 200th and so on, to keep a long outage from flooding the
            // log.
            if (asystem->droppedCalls == 1 || asystem->droppedCalls % 100 == 0)
                eng::Log::Warning(std::string("AnalyticsManager: ") + asystem->TypeName() +
                                  " is not ready and its queue is full; dropped the oldest call (" +
                                  std::to_string(asystem->droppedCalls) + " dropped so far)");
        }
        asystem->EventQueue.push_back(std::move(method));
    } catch (...) {
        LogDebug("Exception: " + ErrorText(std::current_exception()));
    }
}

void AnalyticsManager::FanOut(const std::string& eventName, const std::function<void(AnalyticsSystem&)>& call) {
    for (size_t i = 0; i < _analyticsSystems.size(); ++i) {
        AnalyticsSystem* system = _analyticsSystems[i].get();
        if (!system) continue;
        // The closure outlives this call, so it holds its own copy of the function. The raw
        // pointer is sufficient because the closure sits in the queue of the very backend it
        // points to.
        RegisterEvent(system, eventName, [system, call] { call(*system); });
    }
}

// The pattern for the event methods below: the key selects the mask entry and is also captured by
// value, since the backend receives it only at delivery, after this method has returned.
void AnalyticsManager::TutorialStarted() {
    LogDebug("TutorialStarted");
    std::string key = EventName(AnalyticsEvents::pl_tutorial_started);
    FanOut(key, [key](AnalyticsSystem& s) { s.TutorialStarted(key); });
}

void AnalyticsManager::TutorialCompleted() {
    LogDebug("TutorialCompleted");
    std::string key = EventName(AnalyticsEvents::pl_tutorial_completed);
    FanOut(key, [key](AnalyticsSystem& s) { s.TutorialCompleted(key); });
}

void AnalyticsManager::UserLevelAchieved(int level) {
    LogDebug("UserLevelAchieved");
    std::string key = EventName(AnalyticsEvents::pl_user_level);
    FanOut(key, [key, level](AnalyticsSystem& s) { s.UserLevelAchieved(key, level); });
}

// The type text is copied into the closure, so the caller's string may change or vanish before
// delivery.
void AnalyticsManager::LevelOpened(int level, const std::string& type) {
    LogDebug("LevelOpened");
    std::string key = EventName(AnalyticsEvents::pl_level_opened);
    FanOut(key, [key, level, type](AnalyticsSystem& s) { s.LevelOpened(key, level, type); });
}

void AnalyticsManager::LevelStarted(int level, const std::string& type) {
    LogDebug("LevelStarted");
    std::string key = EventName(AnalyticsEvents::pl_level_started);
    FanOut(key, [key, level, type](AnalyticsSystem& s) { s.LevelStarted(key, level, type); });
}

void AnalyticsManager::LevelFailed(int level, const std::string& type, int score) {
    LogDebug("LevelFailed");
    std::string key = EventName(AnalyticsEvents::pl_level_failed);
    FanOut(key, [key, level, type, score](AnalyticsSystem& s) { s.LevelFailed(key, level, type, score); });
}

void AnalyticsManager::LevelCompleted(int level, const std::string& type, int score) {
    LogDebug("LevelCompleted");
    std::string key = EventName(AnalyticsEvents::pl_level_completed);
    FanOut(key, [key, level, type, score](AnalyticsSystem& s) { s.LevelCompleted(key, level, type, score); });
}

void AnalyticsManager::NewScore(int level, const std::string& type, int score) {
    LogDebug("PostScore");
    std::string key = EventName(AnalyticsEvents::pl_new_score);
    FanOut(key, [key, level, type, score](AnalyticsSystem& s) { s.NewScore(key, level, type, score); });
}

void AnalyticsManager::AchievementUnlocked(const std::string& achievementID) {
    LogDebug("AchievementUnlocked");
    std::string key = EventName(AnalyticsEvents::pl_achievement);
    FanOut(key, [key, achievementID](AnalyticsSystem& s) { s.AchievementUnlocked(key, achievementID); });
}

void AnalyticsManager::ResourceAdd(const std::string& currency, int amount, const std::string& itemID,
                                   const std::string& itemType, const std::string& placement) {
    if (IsTesterUser()) return;  // test players must not distort the economy numbers
    LogDebug("ResourceAdd");
    std::string key = EventName(AnalyticsEvents::pl_resources_add);
    // Capturing by value matters here: the text parameters are references that could dangle by the
    // time Update delivers the call.
    FanOut(key, [=](AnalyticsSystem& s) { s.ResourceAdd(key, currency, amount, itemID, itemType, placement); });
}

void AnalyticsManager::ResourceRemove(const std::string& currency, int amount, const std::string& itemID,
                                      const std::string& itemType, const std::string& placement) {
    // Skipped on the same condition as ResourceAdd, so that gains and spending stay comparable.
    if (IsTesterUser()) return;
    LogDebug("ResourceRemove");
    std::string key = EventName(AnalyticsEvents::pl_resources_remove);
    FanOut(key, [=](AnalyticsSystem& s) { s.ResourceRemove(key, currency, amount, itemID, itemType, placement); });
}

void AnalyticsManager::ShareCheckout(const std::string& id, const std::string& placement) {
    LogDebug("ShareCheckout");
    std::string key = EventName(AnalyticsEvents::pl_share_checkout);
    FanOut(key, [=](AnalyticsSystem& s) { s.ShareCheckout(key, id, placement); });
}

void AnalyticsManager::ShareSuccess(const std::string& id, const std::string& placement) {
    LogDebug("ShareSuccess");
    std::string key = EventName(AnalyticsEvents::pl_share_success);
    FanOut(key, [=](AnalyticsSystem& s) { s.ShareSuccess(key, id, placement); });
}

// Nothing here pairs a checkout with its success; each is queued independently, and calls accepted
// by one backend keep their order.
void AnalyticsManager::RequestCheckout(const std::string& id, const std::string& placement) {
    LogDebug("RequestCheckout");
    std::string key = EventName(AnalyticsEvents::pl_request_checkout);
    FanOut(key, [=](AnalyticsSystem& s) { s.RequestCheckout(key, id, placement); });
}

void AnalyticsManager::RequestSuccess(const std::string& id, const std::string& placement) {
    LogDebug("RequestSuccess");
    std::string key = EventName(AnalyticsEvents::pl_request_success);
    FanOut(key, [=](AnalyticsSystem& s) { s.RequestSuccess(key, id, placement); });
}

void AnalyticsManager::SocialSignUp() {
    LogDebug("SocialSignUp");
    std::string key = EventName(AnalyticsEvents::pl_social_signup);
    FanOut(key, [key](AnalyticsSystem& s) { s.SocialSignUp(key); });
}

void AnalyticsManager::CustomEvent(const std::string& eventKey, int32_t value, AnalyticsParametersPtr parameters) {
    LogDebug("DesignEvent " + eventKey + " " + std::to_string(value));
    // The parameters as they are now, and a copy of them for each backend: a backend adds its
    // own value entry, which must not reach another's event (or the caller's map).
    std::shared_ptr<const AnalyticsParameters> taken =
        parameters ? std::make_shared<const AnalyticsParameters>(*parameters) : nullptr;
    // The closure shares one read-only snapshot, and each backend's own copy is made only at
    // delivery. Null parameters stay null. The value travels as a float, which holds whole numbers
    // exactly up to 16,777,216.
    FanOut(eventKey, [eventKey, value, taken](AnalyticsSystem& s) {
        s.CustomEvent(eventKey, float(value), taken ? std::make_shared<AnalyticsParameters>(*taken) : nullptr);
    });
}

void AnalyticsManager::SetUserStringProperty(const std::string& propertyKey, const std::string& value) {
    LogDebug("SetUserStringProperty " + propertyKey + " " + value);
    // The property name takes the place of the event name in the mask check. Properties share the
    // queue with events, so one set before an event also reaches the backend before it.
    FanOut(propertyKey, [=](AnalyticsSystem& s) { s.SetUserStringProperty(propertyKey, value); });
}

void AnalyticsManager::SetUserIntProperty(const std::string& propertyKey, int value) {
    LogDebug("SetUserStringProperty " + propertyKey + " " + std::to_string(value));
    // The backend gets the number as an int; only the log line turns it into text.
    FanOut(propertyKey, [=](AnalyticsSystem& s) { s.SetUserIntProperty(propertyKey, value); });
}

}  // namespace Corvane::Analytics
