#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace Corvane {

// Marks a loading-step template of the ServiceLoader: the loader waits for this step to
// complete, by auto-completion on its first frame, by its time limit (unscaled time) or by
// a call of CompleteStep from whatever the step's service reports when it is ready.
class ServiceLoadingStep : public eng::Component {
public:
    eng::Event<> OnCompleted;  // raised once, then cleared
    bool autoCompleteEventOnStart = false;
    float InitTimelimit = 5.0f;  // seconds; 0 or less: no limit

    void CompleteStep() { CompleteStep(""); }
    void CompleteStep(const std::string& reason);
    bool IsCompleted() const { return completed; }
    float remainingTime() const { return initTimerlimit; }

    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "ServiceLoadingStep"; }

private:
    float initTimerlimit = 0;
    bool completed = false;
};

}  // namespace Corvane
