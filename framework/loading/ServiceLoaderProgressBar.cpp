#include "framework/loading/ServiceLoaderProgressBar.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "framework/loading/ServiceLoader.h"

namespace Corvane {

void ServiceLoaderProgressBar::Start() {
    auto* loader = gameObject()->GetComponent<ServiceLoader>();
    if (!loader) return;
    sub_ = loader->OnSyncStepLoadingEvent.Subscribe([this](int step, int maxstep) {
        // An empty step list reports (0, 0): that phase is complete, not undefined.
        if (eng::UIImage* image = progressBar.get()) image->fillAmount = maxstep > 0 ? float(step) / float(maxstep) : 1.0f;
    });
}

}  // namespace Corvane
