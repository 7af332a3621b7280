#include "framework/remote/FirebaseCloudMessagingManager.h"

#include "engine/core/Log.h"
#include "framework/remote/FirebaseDependencies.h"

namespace Corvane::FirebaseSDK {
namespace {

// A sender as a log line may show it: printable ASCII, bounded.
std::string Printable(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size() && i < 80; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
    }
    return text.size() > 80 ? out + "..." : out;
}

}  // namespace

void FirebaseCloudMessagingManager::Start() {
    eng::Log::Info("FirebaseCloudMessagingManager Start");
    Init();
}

void FirebaseCloudMessagingManager::Init() {
    if (FirebaseDependencies::Available()) {
        if (!service) service = std::make_shared<sdk::firebase::MessagingStandIn>(sdk::firebase::MessagingStandIn::StartSettings());
        subscribed_ = true;
        // The token is a credential of this device: its arrival is logged, never its text.
        service->Subscribe([](const std::string&) { eng::Log::Info("Received Registration Token: a token arrived (not shown)"); },
                           [](const sdk::firebase::MessagingStandIn::Message& m) {
                               eng::Log::Info("Received a new message from: " + Printable(m.from));
                           });
        return;
    }
    if (_tryLoadCounter <= kMaxRetries - 1) {
        Invoke("Init", kRetryDelay, [this] { Init(); }, true);
        ++_tryLoadCounter;
    }
}

}  // namespace Corvane::FirebaseSDK
