/*
 * Connects two buttons to places outside the game: a store page, and a support mail filled with
 * device details. Each component subscribes to the Button beside it in Start, and a press then
 * runs its OnButtonClick. The store link depends on the platform the device reports, with a
 * callback where no link exists.
 */
#include "framework/popups/RetentionButtons.h"

#include "engine/core/Log.h"
#include "engine/fields/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "framework/analytics/AnalyticsEvents.h"
#include "framework/analytics/IAnalyticsManager.h"
#include "framework/core/ServiceLocator.h"
#include "framework/popups/EmailUtil.h"
#include "framework/popups/RateUsPopup.h"

namespace Corvane::Popups {

std::string RateUsButton::StoreUrl(const std::string& platform, const std::string& iosAppID,
                                   const std::string& androidPackageID) {
    if (platform == eng::PlatformName::IOS) return "https://apps.apple.com/app/id" + EmailUtil::MyEscapeURL(iosAppID);
    if (platform == eng::PlatformName::Android)
        return "https://play.google.com/store/apps/details?id=" + EmailUtil::MyEscapeURL(androidPackageID);
    // OnButtonClick takes the empty string as the sign to call otherPlatform.
    return "";
}

void RateUsButton::Start() {
    // Without a Button on the same object nothing is subscribed and the component stays idle.
    if (auto* b = gameObject()->GetComponent<eng::Button>()) click_ = b->onClick.Subscribe([this] { OnButtonClick(); });
}

void RateUsButton::DeclareFields(eng::FieldList& f) {
    f.Add("iosAppID", &iosAppID);
    f.Add("androidPackageID", &androidPackageID);
}

void RateUsButton::OnButtonClick() {
    const std::string& platform = eng::Platform::device().platform;
    // The flag lives in Prefs under one key, not in this object, so a first press on one such
    // button lets another go straight to the store.
    if (platform == eng::PlatformName::IOS && !eng::Prefs::HasKey(RateUsPopup::RATED_IOS_KEY)) {
        eng::Prefs::SetInt(RateUsPopup::RATED_IOS_KEY, 1);
        return;
    }
    std::string url = StoreUrl(platform, iosAppID, androidPackageID);
    if (!url.empty()) {
        eng::Log::Info("RateUsButton: store page " + url);
        // A link that fails to open is only logged; otherPlatform is not tried.
        if (!eng::Platform::OpenURL(url)) eng::Log::Warning("RateUsButton: the store page could not be opened");
    } else if (otherPlatform) {
        otherPlatform();
    }
}

std::string SupportEmailButton::Body(const eng::DeviceInfo& d) {
    // The details follow a few blank lines, which leaves room above them for the player's own
    // words.
    return "\n \n \n" + d.productName + " \n  device model:" + d.deviceModel + " \n os:" + d.operatingSystem +
           " version:\n" + d.version + " \n udid:" + d.uniqueId;
}

void SupportEmailButton::Start() {
    if (auto* b = gameObject()->GetComponent<eng::Button>()) click_ = b->onClick.Subscribe([this] { OnButtonClick(); });
}

void SupportEmailButton::DeclareFields(eng::FieldList& f) {
    f.Add("SupportEmail", &SupportEmail);
    f.Add("MailTheme", &MailTheme);
}

void SupportEmailButton::OnButtonClick() {
    EmailUtil::SendEmail(SupportEmail, MailTheme, Body(eng::Platform::device()));
    // Reported whatever became of the mail, so the event counts presses, not messages sent.
    if (auto* analytics = ServiceLocator::Get<Analytics::IAnalyticsManager>(true))
        analytics->CustomEvent(std::string(Analytics::Name(Analytics::AnalyticsEvents::pl_support_send)), 0, nullptr);
}

}  // namespace Corvane::Popups
