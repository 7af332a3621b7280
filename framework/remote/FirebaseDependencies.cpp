#include "framework/remote/FirebaseDependencies.h"

#include "engine/core/Log.h"

namespace Corvane::FirebaseSDK {

void FirebaseDependencies::Start() {
    // The desktop and headless builds link no native services that could be missing.
    Status = DependencyStatus::Available;
    eng::Log::Info("FirebaseDependencies: available");
}

}  // namespace Corvane::FirebaseSDK
