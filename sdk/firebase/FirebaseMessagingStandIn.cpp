/*
 * Simulates push registration and delivery in one synchronous pass. Subscribe settles on a device
 * token, from the stored file if it holds a usable one and otherwise a fixed one, then hands it to
 * the token callback before passing on the injected messages in order. Both callbacks run before
 * Subscribe returns. The registration and each delivered message are appended to a record file.
 */
#include "sdk/firebase/FirebaseMessagingStandIn.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"

namespace sdk::firebase {
namespace {

constexpr const char* kTokenFile = "sdk/messaging_token.txt";
constexpr const char* kRecord = "sdk/messaging.jsonl";

void Record(nlohmann::json line) { eng::DataFolder::Append(kRecord, line.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace)); }

// A token of plain letters and digits; anything else in the file is not one.
bool PlainToken(const std::string& t) {
    if (t.empty() || t.size() > 256) return false;
    // The punctuation is needed too: the built-in token contains '-' and must pass when read back
    // on the next run. The unsigned type matters, as isalnum is undefined for negative values.
    for (unsigned char c : t)
        if (!std::isalnum(c) && c != '-' && c != '_' && c != ':') return false;
    return true;
}

}  // namespace

MessagingStandIn::Settings& MessagingStandIn::StartSettings() {
    static Settings s;
    return s;
}

bool MessagingStandIn::CheckMessage(const std::string& json, std::string& why) {
    // Measured before parsing, so oversized text never reaches the parser; exactly
    // kMaxMessageBytes still passes. `why` is set here only on refusal.
    if (json.size() > kMaxMessageBytes) {
        why = "longer than " + std::to_string(kMaxMessageBytes) + " bytes";
        return false;
    }
    nlohmann::json doc;
    if (!eng::ParseJsonInput(json, doc, &why)) return false;
    if (!doc.is_object()) {
        why = "not a JSON object";
        return false;
    }
    if (doc.contains("from") && !doc["from"].is_string()) {
        why = "\"from\" is not text";
        return false;
    }
    return true;
}

std::string MessagingStandIn::Masked(const std::string& secret) {
    if (secret.size() <= 4) return std::string(secret.size(), '*');
    return std::string(secret.size() - 4, '*') + secret.substr(secret.size() - 4);
}

void MessagingStandIn::Subscribe(std::function<void(const std::string&)> onToken, std::function<void(const Message&)> onMessage) {
    // A fixed first token keeps every simulated run the same.
    std::string token = "standin-device-token-0001";
    eng::StoredRead read = eng::DataFolder::LeftAlone(kTokenFile) ? eng::StoredRead{} : eng::DataFolder::ReadStored(kTokenFile, 1024);
    // The file is written with a newline after the token, which PlainToken would refuse, so
    // trailing white space is dropped. Leading space stays and makes the content count as damaged.
    std::string stored = read.text;
    while (!stored.empty() && std::isspace(static_cast<unsigned char>(stored.back()))) stored.pop_back();
    switch (read.status) {
        case eng::StoredRead::Status::Missing: eng::DataFolder::Write(kTokenFile, token + "\n"); break;
        case eng::StoredRead::Status::Unusable:
            // Never replaced: it may be the player's, and a link would lead the write elsewhere.
            eng::DataFolder::LeaveAlone(kTokenFile, read.problem);
            eng::Log::Error(std::string(kTokenFile) + " " + read.problem + "; registering with a new token for this run only");
            break;
        case eng::StoredRead::Status::TooLarge:
        case eng::StoredRead::Status::Ok:
            // The status is tested again because TooLarge shares this branch: an oversized file is
            // set aside whatever text came with it.
            if (read.status == eng::StoredRead::Status::Ok && PlainToken(stored)) {
                token = stored;
                break;
            }
            // Damaged: kept aside like the other stored files before a new token replaces it.
            std::string kept = eng::DataFolder::SetAside(kTokenFile);
            if (kept.empty()) {
                eng::DataFolder::LeaveAlone(kTokenFile, "is damaged and could not be kept aside");
                eng::Log::Error(std::string(kTokenFile) + " holds no token and no copy could be kept; registering with a new token for this run only");
                break;
            }
            eng::Log::Warning(std::string(kTokenFile) + " holds no token; kept it as sdk/" + kept + " and registering a new one");
            eng::DataFolder::Write(kTokenFile, token + "\n");
            break;
    }
    Record({{"event", "register"}, {"token", Masked(token)}});
    if (onToken) onToken(token);
    for (const std::string& text : settings_.messages) {
        std::string why;
        // A message that fails the check is skipped without a record, and the ones after it are
        // still delivered.
        if (!CheckMessage(text, why)) continue;
        nlohmann::json doc;
        eng::ParseJsonInput(text, doc);  // checked just above
        // The default covers only a missing "from"; value() would throw on a number there, which
        // CheckMessage has ruled out. {"from":"a","n":1} gives from "a" and keeps the whole text
        // in json.
        Message m{doc.value("from", std::string()), text};
        Record({{"event", "message"}, {"from", m.from}});
        if (onMessage) onMessage(m);
    }
}

}  // namespace sdk::firebase
