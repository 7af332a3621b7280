#pragma once
#include <functional>
#include <string>
#include <vector>

namespace sdk::firebase {

// Stands in for the push-messaging service. Subscribing registers the device: the registration
// token arrives (from sdk/messaging_token.txt in the data folder, made there on the first
// registration), then every message injected for the run. What it would send is recorded in
// sdk/messaging.jsonl, the token masked.
class MessagingStandIn {
public:
    static constexpr size_t kMaxMessageBytes = 4096;

    struct Message {
        std::string from;  // the sender; empty when the message names none
        std::string json;  // the whole message as given
    };
    struct Settings {
        std::vector<std::string> messages;  // JSON objects, checked by CheckMessage
    };
    static Settings& StartSettings();

    // A message is a JSON object of at most kMaxMessageBytes whose "from", if present, is text.
    static bool CheckMessage(const std::string& json, std::string& why);
    // All but the last four characters hidden: enough to tell two tokens apart in a record.
    static std::string Masked(const std::string& secret);

    explicit MessagingStandIn(Settings settings) : settings_(std::move(settings)) {}
    void Subscribe(std::function<void(const std::string& token)> onToken, std::function<void(const Message&)> onMessage);

private:
    Settings settings_;
};

}  // namespace sdk::firebase
