#pragma once
#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace eng {
class UIImage;
}

namespace Corvane {

// Shows the synchronous phase of the ServiceLoader on its object as an image fill.
class ServiceLoaderProgressBar : public eng::Component {
public:
    eng::Ref<eng::UIImage> progressBar;

    void Start() override;
    void OnDestroy() override { sub_.Reset(); }
    const char* TypeName() const override { return "ServiceLoaderProgressBar"; }

private:
    eng::Subscription sub_;
};

}  // namespace Corvane
