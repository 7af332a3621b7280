/*
 * Start keeps an assigned button or looks for one on its own object; clicks reach the virtual
 * handler through a reference that is checked first.
 */
#include "framework/remote/ButtonClickListener.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"

namespace Corvane::UIGeneric {

void ButtonClickListener::Start() {
    if (!button) button = gameObject()->GetComponent<eng::Button>();
    if (eng::Button* b = button.get())
        b->AddListener([ref = eng::Ref<ButtonClickListener>(this)] {
            if (ButtonClickListener* l = ref.get()) l->OnButtonClick();
        });
}

}  // namespace Corvane::UIGeneric
