#pragma once
#include <memory>

#include "engine/scene/Component.h"
#include "sdk/firebase/FirebaseMessagingStandIn.h"

namespace Corvane::FirebaseSDK {

// Registers the device for push messages once the remote services may be used (waiting for
// them at most five times, a second apart) and logs what arrives. The game does not act on
// message contents.
class FirebaseCloudMessagingManager : public eng::Component {
public:
    static constexpr float kRetryDelay = 1.0f;
    static constexpr int kMaxRetries = 5;

    // The service; made from MessagingStandIn::StartSettings when left empty.
    std::shared_ptr<sdk::firebase::MessagingStandIn> service;

    bool subscribed() const { return subscribed_; }
    int tryLoadCounter() const { return _tryLoadCounter; }

    void Start() override;
    const char* TypeName() const override { return "FirebaseCloudMessagingManager"; }

private:
    void Init();

    int _tryLoadCounter = 0;
    bool subscribed_ = false;
};

}  // namespace Corvane::FirebaseSDK
