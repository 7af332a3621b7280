/*
 * Keeps popups in a stack whose top is shown while the others wait hidden. ShowPopup treats the
 * current popup as the option asks, listens to the new one, makes it current and shows it. A
 * popup's closed event leads to OnPopupClosed, which drops its entry and calls ShowPopup for the
 * one beneath, so closing and showing nest in one another. Opening and emptying the stack raise
 * the manager's own events, which also drive the time freeze.
 */
#include "framework/popups/PopupManager.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/fields/Fields.h"
#include "engine/scene/GameObject.h"
#include "framework/analytics/AnalyticsEvents.h"
#include "framework/analytics/AnalyticsProperties.h"
#include "framework/analytics/IAnalyticsManager.h"
#include "framework/core/ServiceLocator.h"

namespace Corvane::Popups {

namespace {
bool Live(Popup* p) { return p && !p->destroyRequested() && !p->gameObject()->destroyRequested(); }
}  // namespace

void PopupManager::Awake() {
    // Read once here: switching ControlTimeScale on or off later does not change the
    // subscriptions.
    if (!ControlTimeScale) return;
    freezeOpened_ = PopupOpenedEvent.Subscribe([this] { Freeze(); });
    freezeClosed_ = PopupsAllClosedEvent.Subscribe([this] { Unfreeze(); });
}

// The time scale is global, so a manager destroyed with a popup open would otherwise leave the
// game standing still.
void PopupManager::OnDestroy() { Unfreeze(); }

void PopupManager::DeclareFields(eng::FieldList& f) { f.Add("ControlTimeScale", &ControlTimeScale); }

// The scale in force before the first popup comes back, so a game that ran slowed or paused
// is not set running at full speed.
void PopupManager::Freeze() {
    // Saved on the first freeze only. At a scale of 0.5, popup A saves 0.5 and sets 0; popup B on
    // top must not save that 0, or closing both would restore 0.
    if (!frozen_) savedTimeScale_ = eng::Time::timeScale();
    frozen_ = true;
    eng::Time::setTimeScale(0);
}

void PopupManager::Unfreeze() {
    if (!frozen_) return;
    frozen_ = false;
    eng::Time::setTimeScale(savedTimeScale_);
}

Popup* PopupManager::GetPopupTemplate(const std::string& type) {
    const PopupTemplate* found = nullptr;
    // The search does not stop at a match, so of several templates with the same ID the last one
    // wins; those without a build function are passed over.
    for (auto& t : basePopups)
        if (t.build && t.PopupID == type) found = &t;
    if (!found) {
        eng::Log::Error("PopupManager: no popup template " + type);
        return nullptr;
    }
    // A stored reference whose object is gone is skipped, and the template is then built again.
    for (auto& b : templates_)
        if (b.id == type && b.popup) return b.popup.get();
    eng::GameObject* holder = gameObject()->Find("Templates");
    if (!holder) {
        holder = eng::GameObject::Create("Templates", gameObject());
        holder->SetActive(false);  // kept for their settings only: they never wake or draw
    }
    Popup* popup = found->build(holder);
    if (!popup) return nullptr;
    popup->PopupID = type;
    templates_.push_back({type, popup});
    return popup;
}

Popup* PopupManager::GetPopup(const std::string& type) {
    const PopupTemplate* found = nullptr;
    for (auto& t : basePopups)
        if (t.build && t.PopupID == type) found = &t;
    if (!found) {
        eng::Log::Error("PopupManager: no popup template " + type);
        eng::Log::Warning("PopupManager popup not founded: " + type);
        return nullptr;
    }
    Popup* popup = found->build(gameObject());
    if (!popup) return nullptr;
    popup->PopupID = type;
    // Inactive until Show, so its Update cannot answer the back key before it is on the stack.
    popup->gameObject()->SetActive(false);
    return popup;
}

Popup* PopupManager::ShowPopup(const std::string& type, PopupShow option, const PopupParams& optionalParams) {
    return ShowPopup(GetPopup(type), option, optionalParams);
}

Popup* PopupManager::ShowPopup(Popup* popup, PopupShow option, const PopupParams& optionalParams) {
    if (!popup) return nullptr;
    eng::Log::Info("PopupManager: ShowPopup " + popup->PopupID);
    bool registered = false;
    if (Popup* cur = current.get()) {
        switch (option) {
            case PopupShow::DONT_SHOW_IF_OTHERS_SHOWING:
                popup->DestroyPopup();
                return nullptr;
            case PopupShow::REPLACE_CURRENT:
                // With A under B and C replacing B, closing B runs OnPopupClosed, which makes A
                // current and shows it; A is then hidden and C goes on top, leaving A, C.
                cur->CloseForced();
                // Closing re-showed the popup beneath; it waits under the new one, hidden, so
                // that only the top popup answers the back key.
                if (Popup* below = current.get(); below && below != popup) below->Hide();
                break;
            case PopupShow::STACK: cur->Hide(); break;
            case PopupShow::SHOW_PREVIOUS: registered = true; break;
        }
    } else if (option == PopupShow::SHOW_PREVIOUS) {
        // The usual way back from OnPopupClosed, which has already cleared current. The popup
        // still has its entry, and a second one would double its events and its place in the
        // stack.
        registered = true;
    }
    if (!registered) {
        Entry e;
        e.popup = popup;
        // Subscribed before Show, which raises the opened event; later, the first opening would go
        // unreported.
        e.opened = popup->PopupOpenedEvent.Subscribe([this](Popup* p) { OnPopupOpened(p); });
        e.closed = popup->PopupClosedEvent.Subscribe([this](Popup* p) { OnPopupClosed(p); });
        popups.push_back(std::move(e));
    }
    current = popup;
    // Each ID is listed once and stays after the popup closes, so IsPopupWasShowed answers for the
    // manager's whole life.
    if (!IsPopupWasShowed(popup->PopupID)) _showedPopups.push_back(popup->PopupID);
    popup->Show(optionalParams);
    PopupOpenedEvent.Invoke();
    return popup;
}

void PopupManager::Report(std::string_view eventKey, const std::string& id) {
    // Popups work without analytics; they only report when it is there.
    auto* analytics = ServiceLocator::Get<Analytics::IAnalyticsManager>(true);
    if (!analytics) return;
    auto params = std::make_shared<Analytics::AnalyticsParameters>();
    (*params)[std::string(Analytics::Name(Analytics::AnalyticsProperties::pr_content_id))] = id;
    analytics->CustomEvent(std::string(eventKey), 0, params);
}

// Also runs when a popup is shown again after the one above it closed, so one instance can report
// several openings.
void PopupManager::OnPopupOpened(Popup* popup) {
    Report(Analytics::Name(Analytics::AnalyticsEvents::pl_popup_opened), popup->PopupID);
}

void PopupManager::OnPopupClosed(Popup* popup) {
    Report(Analytics::Name(Analytics::AnalyticsEvents::pl_popup_closed), popup->PopupID);
    // A popup closed by force while hidden under another is reported, but its entry stays until
    // the stack unwinds to it and the Live check drops it.
    if (current.get() != popup) return;
    // Cleared before the popup beneath is shown, so that ShowPopup does not treat the closed one
    // as still current.
    current.reset();
    std::erase_if(popups, [popup](const Entry& e) { return e.popup.get() == popup || !e.popup; });
    // Entries whose object went away without closing are dropped on the way down.
    while (!popups.empty() && !Live(popups.back().popup.get())) popups.pop_back();
    if (popups.empty()) {
        PopupsAllClosedEvent.Invoke();
        return;
    }
    Popup* below = popups.back().popup.get();
    ShowPopup(below, PopupShow::SHOW_PREVIOUS, below->BakedOptionalParams);
}

void PopupManager::CloseCurrentPopup() {
    eng::Log::Info("PopupManager: CloseCurrentPopup");
    if (Popup* cur = current.get())
        cur->Close();
    else
        eng::Log::Warning("PopupManager: CloseCurrentPopup > current is null");
}

void PopupManager::ClosePopup(const std::string& type) {
    if (Popup* cur = current.get(); cur && cur->PopupID == type) cur->Close();
}

void PopupManager::CloseAllPopups() {
    eng::Log::Info("PopupManager: CloseAllPopups");
    // Destroys directly and not through Close: no closed event is raised, so no closings are
    // reported and no popup beneath flashes up between.
    for (auto& e : popups)
        if (Popup* p = e.popup.get()) p->DestroyPopup();
    popups.clear();
    current.reset();
    PopupsAllClosedEvent.Invoke();
}

// Asks about the top popup only; one hidden further down the stack gives false.
bool PopupManager::IsPopupShowing(const std::string& type) const {
    Popup* cur = current.get();
    return cur && cur->PopupID == type;
}

bool PopupManager::IsPopupWasShowed(const std::string& type) const {
    return std::find(_showedPopups.begin(), _showedPopups.end(), type) != _showedPopups.end();
}

std::vector<std::string> PopupManager::StackIDs() const {
    std::vector<std::string> ids;
    for (auto& e : popups)
        if (Popup* p = e.popup.get(); Live(p)) ids.push_back(p->PopupID);
    return ids;
}

}  // namespace Corvane::Popups
