#pragma once
#include <functional>
#include <vector>

#include "engine/scene/Cloneable.h"

namespace Corvane::Components {

// Runs its actions once, `TimeToInvoke` seconds of real time after it starts (so a frozen game
// does not hold them back); at once when that is exactly 0.
class InvokeByTime : public eng::Cloneable<InvokeByTime> {
public:
    float TimeToInvoke = 0;
    std::vector<std::function<void()>> EventsToInvoke;

    void InvokeEvents();
    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "InvokeByTime"; }
};

}  // namespace Corvane::Components
