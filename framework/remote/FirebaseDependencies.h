#pragma once
#include <atomic>

#include "engine/scene/Component.h"
#include "sdk/firebase/FirebaseDependencyStatus.h"

namespace Corvane::FirebaseSDK {

using sdk::firebase::DependencyStatus;

// Checks, as its object starts, that the remote services may be used, and publishes the outcome
// in one process-wide status that every part using them waits for. Only a phone build has
// native dependencies to repair; everywhere else they are available at once.
class FirebaseDependencies : public eng::Component {
public:
    // Written by the check (on a worker thread on a phone), read by the main thread.
    static inline std::atomic<DependencyStatus> Status{DependencyStatus::UnavailableUpdating};
    static bool Available() { return Status.load() == DependencyStatus::Available; }
    static void Reset() { Status = DependencyStatus::UnavailableUpdating; }

    void Start() override;
    const char* TypeName() const override { return "FirebaseDependencies"; }
};

}  // namespace Corvane::FirebaseSDK
