/*
 * Completes a loading step once, by whichever comes first: auto-completion, the countdown in
 * Update or an outside call.
 */
#include "framework/loading/ServiceLoadingStep.h"

#include "engine/core/Time.h"

namespace Corvane {

void ServiceLoadingStep::Start() { initTimerlimit = InitTimelimit; }

void ServiceLoadingStep::Update() {
    if (autoCompleteEventOnStart && !completed) CompleteStep("AutoComplete");
    if (initTimerlimit > 0 && !completed) {
        initTimerlimit -= eng::Time::unscaledDeltaTime();
        if (initTimerlimit <= 0) CompleteStep("TimeLimit");
    }
}

void ServiceLoadingStep::CompleteStep(const std::string&) {
    if (completed) return;
    // Set before the event, so a listener that calls CompleteStep again returns at once.
    completed = true;
    OnCompleted.Invoke();
    OnCompleted.Clear();
}

}  // namespace Corvane
