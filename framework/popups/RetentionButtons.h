#pragma once
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Component.h"

namespace Corvane::Popups {

// Both hook the Button on their own object when they start.

// Opens the app's store page. On iOS the first press only remembers that it was pressed.
class RateUsButton : public eng::Component {
public:
    std::string iosAppID;
    std::string androidPackageID;
    // Platforms without a store of their own (desktop builds) call this instead; empty: nothing.
    std::function<void()> otherPlatform;

    // The store link for this platform, or "" where there is none.
    static std::string StoreUrl(const std::string& platform, const std::string& iosAppID,
                                const std::string& androidPackageID);
    void OnButtonClick();

    void Start() override;
    void DeclareFields(eng::FieldList& f) override;
    const char* TypeName() const override { return "RateUsButton"; }

private:
    eng::Subscription click_;
};

// Opens the mail app with a support message that carries the device details (and nothing
// else about the player).
class SupportEmailButton : public eng::Component {
public:
    std::string SupportEmail;
    std::string MailTheme = "Support";

    static std::string Body(const eng::DeviceInfo& device);
    void OnButtonClick();

    void Start() override;
    void DeclareFields(eng::FieldList& f) override;
    const char* TypeName() const override { return "SupportEmailButton"; }

private:
    eng::Subscription click_;
};

}  // namespace Corvane::Popups
