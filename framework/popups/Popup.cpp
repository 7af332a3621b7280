/*
 * Takes a popup from activation to destruction and reports each stage through its events. The back
 * key and a click on the overlay both lead to Close, which acts only while the popup is showing.
 * All popups share the manager's backKeyFrame_, so one key press closes one popup.
 */
#include "framework/popups/Popup.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/fields/Fields.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "framework/core/ServiceLocator.h"
#include "framework/popups/PopupManager.h"
#include "framework/popups/PopupOverlay.h"

namespace Corvane::Popups {

bool Popup::BackKeyTaken() {
    auto* manager = ServiceLocator::Get<PopupManager>(true);
    // The mark is a frame number, so it lapses by itself when the next frame begins.
    return manager && manager->backKeyFrame_ == eng::Time::frameCount();
}

void Popup::Awake() {
    overlayClick_ = PopupOverlay::OnClick.Subscribe([this] { OnBackgroundClick(); });
}

void Popup::OnDestroy() {
    PopupDestroyedEvent.Invoke();
    overlayClick_.Reset();
}

void Popup::DeclareFields(eng::FieldList& f) {
    f.Add("PopupID", &PopupID);
    f.Add("WithoutOverlay", &WithoutOverlay);
    f.Add("CloseByBackButton", &CloseByBackButton);
    f.Add("CloseByBackgroundClick", &CloseByBackgroundClick);
}

void Popup::Update() {
    // Hidden popups are inactive and never get here.
    if (!_isShowing || !CloseByBackButton || !eng::Input::GetKeyUp(eng::Key::Escape) || BackKeyTaken()) return;
    auto* manager = ServiceLocator::Get<PopupManager>(true);
    if (manager && !manager->BackKeyByPopups) return;
    // Marked before Close, because closing may bring back the popup beneath, whose Update could
    // still see the same key press in this frame.
    if (manager) manager->backKeyFrame_ = eng::Time::frameCount();
    Close();
}

void Popup::OnBackgroundClick() {
    if (_isShowing && CloseByBackgroundClick) Close();
}

void Popup::Show(const PopupParams& optionalParams) {
    BakedOptionalParams = optionalParams;
    if (destroyRequested() || gameObject()->destroyRequested()) return;
    eng::Log::Info("Popup Show : " + PopupID);
    gameObject()->SetActive(true);
    _isShowing = true;
    PopupOpenedEvent.Invoke(this);
}

void Popup::Close() {
    if (!_isShowing) {
        eng::Log::Warning("Popup Close > already hided " + PopupID);
        return;
    }
    // Cleared before the events, so a listener that calls Close again gets only the warning.
    _isShowing = false;
    DestroyPopup();
    PopupClosedEvent.Invoke(this);
    eng::Log::Info("Popup closed : " + PopupID);
}

// Skips the showing check, so a popup hidden in the stack can be closed too.
void Popup::CloseForced() {
    _isShowing = false;
    DestroyPopup();
    PopupClosedEvent.Invoke(this);
}

void Popup::Hide() {
    gameObject()->SetActive(false);
    _isShowing = false;
    eng::Log::Info("Popup hided : " + PopupID);
}

void Popup::DestroyPopup() {
    // Guards against requesting destruction twice when several closing calls meet.
    if (!gameObject()->destroyRequested()) eng::GameObject::Destroy(gameObject());
}

}  // namespace Corvane::Popups
