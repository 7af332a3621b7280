/*
 * Start handles a delay of exactly 0 and Update counts down a positive one; a negative delay never
 * fires by itself.
 */
#include "framework/presentation/InvokeByTime.h"

#include "engine/core/Time.h"

namespace Corvane::Components {

void InvokeByTime::InvokeEvents() {
    auto actions = EventsToInvoke;  // an action may change the list
    for (auto& a : actions)
        if (a) a();
}

void InvokeByTime::Start() {
    if (TimeToInvoke == 0) InvokeEvents();
}

void InvokeByTime::Update() {
    if (TimeToInvoke <= 0) return;
    TimeToInvoke -= eng::Time::unscaledDeltaTime();
    // The delay stays at or below zero from here on, so the check above prevents a second run.
    if (TimeToInvoke <= 0) InvokeEvents();
}

}  // namespace Corvane::Components
