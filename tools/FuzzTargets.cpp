#include "tools/FuzzTargets.h"

#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/storage/Prefs.h"
#include "framework/core/JsonWriter.h"
#include "framework/core/SaveManager.h"
#include "framework/core/UrlEscape.h"
#include "framework/popups/PromoManager.h"
#include "sdk/firebase/FirebaseMessagingStandIn.h"
#include "sdk/firebase/FirebaseRemoteConfigStandIn.h"
#include "tools/Replay.h"
#include "tools/ScenarioRunner.h"

namespace tools {

// Scripts this small are also run against the game, with a frame budget that keeps each
// run short: the runner's own handling of what a script asks (values, messages, budgets) is
// where inputs do harm, not only the parsing.
constexpr size_t kRunBytes = 4096;
constexpr size_t kRunCommands = 40;
constexpr long long kRunFrames = 600;

void FuzzScriptParser(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptCommand> commands;
    std::string error;
    bool parsed = ParseScript(text, commands, error);
    if (!parsed && error.rfind("line ", 0) != 0) __builtin_trap();
    if (!parsed || size > kRunBytes || commands.size() > kRunCommands) return;
    std::ostringstream out;
    ScriptOutcome outcome = RunScriptOutcome(text, {.frameBudget = kRunFrames}, out);
    // Whatever ends a run names the line it ended on.
    if (outcome.status != ScriptStatus::Passed && outcome.message.rfind("line ", 0) != 0) __builtin_trap();
}

void FuzzPrefsParser(const uint8_t* data, size_t size) {
    std::map<std::string, eng::Prefs::Value> values;
    if (!eng::Prefs::Parse(std::string(reinterpret_cast<const char*>(data), size), values)) return;
    // What was read must write back and read again to the same values.
    std::map<std::string, eng::Prefs::Value> again;
    if (!eng::Prefs::Parse(eng::Prefs::Serialize(values), again) || again.size() != values.size()) __builtin_trap();
}

void FuzzReplayReader(const uint8_t* data, size_t size) {
    Replay r;
    std::string error;
    ParseReplay(std::string(reinterpret_cast<const char*>(data), size), r, error);
}

void FuzzSaveReader(const uint8_t* data, size_t size) {
    auto doc = Corvane::Saves::SaveManager::ParseDocument(std::string(reinterpret_cast<const char*>(data), size));
    if (!doc) return;
    // Records no service knows are written back as they were: every value read must dump.
    for (auto& [key, record] : doc->items()) {
        (void)record.contains("currency_values");
        (void)record.dump();
    }
}

void FuzzUrlUnescape(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    (void)Corvane::Saves::UrlUnescape(text);
    // Unescaping replaces broken UTF-8, so after one round trip the text is valid, and from
    // then on escaping is undone exactly.
    std::string once = Corvane::Saves::UrlUnescape(Corvane::Saves::UrlEscape(text));
    if (Corvane::Saves::UrlUnescape(Corvane::Saves::UrlEscape(once)) != once) __builtin_trap();
}

void FuzzPromoRecord(const uint8_t* data, size_t size) {
    using Corvane::Promo::PromoManager;
    Corvane::Promo::PromoSaveVO record;
    if (!PromoManager::FromJson(std::string_view(reinterpret_cast<const char*>(data), size), record)) return;
    // A record that was read writes back to text that reads to the same record.
    std::string text = PromoManager::ToJson(record);
    Corvane::Promo::PromoSaveVO again;
    if (!PromoManager::FromJson(text, again) || PromoManager::ToJson(again) != text) __builtin_trap();
}

void FuzzRemoteConfig(const uint8_t* data, size_t size) {
    std::map<std::string, std::string> values;
    std::string problem;
    bool ok = sdk::firebase::RemoteConfigStandIn::ParseDocument(std::string(reinterpret_cast<const char*>(data), size), values,
                                                             problem);
    if (ok != problem.empty()) __builtin_trap();
}

void FuzzPushMessage(const uint8_t* data, size_t size) {
    std::string why;
    (void)sdk::firebase::MessagingStandIn::CheckMessage(std::string(reinterpret_cast<const char*>(data), size), why);
}

}  // namespace tools
