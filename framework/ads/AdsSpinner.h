#pragma once
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Corvane::Ads {

// Blocks the screen from the start of a rewarded ad until it completes, is cancelled or fails.
class AdsSpinner : public eng::Component {
public:
    eng::Ref<eng::GameObject> SpinnerHideObject;

    void Start() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "AdsSpinner"; }

private:
    void Show(bool on);
    eng::Subscription started_, canceled_, failed_, completed_;
};

}  // namespace Corvane::Ads
