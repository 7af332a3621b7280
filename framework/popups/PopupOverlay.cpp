/*
 * Switches the dim and its click area on or off to suit the current popup. Start finds the manager
 * and subscribes Refresh to its events and to scene changes; Refresh works the state out anew each
 * time, so the order of these events does not matter.
 */
#include "framework/popups/PopupOverlay.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"
#include "framework/popups/PopupManager.h"

namespace Corvane::Popups {

void PopupOverlay::Start() {
    _popupManager = ServiceLocator::GetRef<PopupManager>(true);
    if (!_popupManager) _popupManager = ServiceRef<PopupManager>(gameObject()->GetComponentInParent<PopupManager>());
    if (auto* m = _popupManager.get()) {
        opened_ = m->PopupOpenedEvent.Subscribe([this] { Refresh(); });
        allClosed_ = m->PopupsAllClosedEvent.Subscribe([this] { Refresh(); });
    }
    sceneChanged_ = eng::SceneManager::activeSceneChanged().Subscribe([this](eng::Scene, eng::Scene) { Refresh(); });
    // OnClick is static, so popups can subscribe to it without knowing the overlay object.
    if (auto* b = gameObject()->GetComponent<eng::Button>()) click_ = b->onClick.Subscribe([] { OnClick.Invoke(); });
    // Catches up with a popup opened before these subscriptions existed.
    Refresh();
}

void PopupOverlay::OnDestroy() {
    opened_.Reset();
    allClosed_.Reset();
    sceneChanged_.Reset();
    click_.Reset();
}

void PopupOverlay::Refresh() {
    PopupManager* m = _popupManager.get();
    Popup* current = m ? m->GetCurrentPopup() : nullptr;
    // The top popup alone decides: with A wanting the dim and B above it set WithoutOverlay, it is
    // off, and returns when B closes and A is shown again.
    bool show = m && m->GetOpenPopusCount() > 0 && current && !current->WithoutOverlay;
    if (auto* image = gameObject()->GetComponent<eng::UIImage>()) image->setEnabled(show);
    if (auto* b = gameObject()->GetComponent<eng::Button>()) b->setEnabled(show);
}

bool PopupOverlay::shown() const {
    auto* image = gameObject()->GetComponent<eng::UIImage>();
    return image && image->enabled();
}

}  // namespace Corvane::Popups
