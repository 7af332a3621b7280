#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "framework/popups/Popup.h"

namespace eng {
class GameObject;
}

namespace Corvane::Popups {

// A popup of the catalogue: its ID and the function that builds a fresh, inactive instance
// under `parent` (the popup's root object, holding its Popup component).
struct PopupTemplate {
    std::string PopupID;
    std::function<Popup*(eng::GameObject* parent)> build;
};

// The framework's popups as one stack: popups are made from templates by ID, the one on top
// is current, and closing it shows the one beneath again. Registered by class.
class PopupManager : public eng::Component {
public:
    eng::Event<> PopupOpenedEvent;      // a popup became current and was shown
    eng::Event<> PopupsAllClosedEvent;  // the stack became empty
    bool ControlTimeScale = false;      // game time stands still while a popup is open
    // The popups close themselves on the back key; a game that arbitrates the back key for its
    // own popups and these in one place turns it off and closes them itself.
    bool BackKeyByPopups = true;
    std::vector<PopupTemplate> basePopups;

    // The template's own instance (built once, kept inactive), for promotion set-up; null when
    // no template has that ID.
    Popup* GetPopupTemplate(const std::string& type);
    // A new, not yet shown instance, or null.
    Popup* GetPopup(const std::string& type);
    Popup* ShowPopup(const std::string& type, PopupShow option, const PopupParams& optionalParams = {});
    Popup* ShowPopup(Popup* popup, PopupShow option, const PopupParams& optionalParams = {});
    void CloseCurrentPopup();
    void ClosePopup(const std::string& type);
    void CloseAllPopups();

    Popup* GetCurrentPopup() const { return current.get(); }
    int GetOpenPopusCount() const { return int(popups.size()); }
    bool IsPopupShowing() const { return current.get() != nullptr; }
    bool IsPopupShowing(const std::string& type) const;
    bool IsPopupWasShowed(const std::string& type) const;
    // The IDs of the stack, bottom first.
    std::vector<std::string> StackIDs() const;

    void Awake() override;
    void OnDestroy() override;
    void DeclareFields(eng::FieldList& f) override;
    const char* TypeName() const override { return "PopupManager"; }

private:
    friend class Popup;  // marks the frame in which a popup took the back key
    struct Entry {
        eng::Ref<Popup> popup;
        eng::Subscription opened, closed;
    };
    struct BuiltTemplate {
        std::string id;
        eng::Ref<Popup> popup;
    };
    void OnPopupOpened(Popup* popup);
    void OnPopupClosed(Popup* popup);
    void Report(std::string_view eventKey, const std::string& id);
    void Freeze();
    void Unfreeze();

    eng::Ref<Popup> current;
    std::vector<Entry> popups;  // bottom first
    std::vector<std::string> _showedPopups;
    std::vector<BuiltTemplate> templates_;
    eng::Subscription freezeOpened_, freezeClosed_;
    uint64_t backKeyFrame_ = UINT64_MAX;
    bool frozen_ = false;
    float savedTimeScale_ = 1;
};

}  // namespace Corvane::Popups
