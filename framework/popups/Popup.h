#pragma once
#include <any>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace Corvane::Popups {

// What happens to the popup on screen when another one is asked for.
enum class PopupShow {
    DONT_SHOW_IF_OTHERS_SHOWING = 0,  // the new popup is destroyed unseen
    REPLACE_CURRENT = 1,              // the current one is closed by force first
    STACK = 2,                        // the current one is hidden under the new one
    SHOW_PREVIOUS = 3,                // internal: a popup of the stack shown again
};

// The values handed to a popup's Show, kept so that a popup shown again gets the same ones.
using PopupParams = std::vector<std::any>;

// Base of every framework popup. Its object is built inactive from a template by the popup
// manager; Show activates it, Close destroys it (after its closing animation, if it has one).
class Popup : public eng::Component {
public:
    eng::Event<Popup*> PopupOpenedEvent;
    eng::Event<Popup*> PopupClosedEvent;
    eng::Event<> PopupDestroyedEvent;
    eng::Event<Popup*> onButtonCloseClicked;  // for close buttons; the framework never raises it

    std::string PopupID;
    bool WithoutOverlay = false;
    bool CloseByBackButton = true;
    bool CloseByBackgroundClick = true;
    PopupParams BakedOptionalParams;

    virtual void Show(const PopupParams& optionalParams);
    virtual void Close();
    virtual void CloseForced();
    void Hide();
    void DestroyPopup();
    bool IsShowing() const { return _isShowing; }

    // True in the frame in which a popup took the back key, so that the screens underneath do
    // not act on the same press.
    static bool BackKeyTaken();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void DeclareFields(eng::FieldList& f) override;
    const char* TypeName() const override { return "Popup"; }

protected:
    bool _isShowing = false;

private:
    void OnBackgroundClick();
    eng::Subscription overlayClick_;
};

}  // namespace Corvane::Popups
