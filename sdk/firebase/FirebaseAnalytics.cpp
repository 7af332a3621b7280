/*
 * Records analytics calls locally: each call builds one JSON object and appends it as a line to
 * the record file. Only event names are checked; property names and values are written as given.
 */
#include "sdk/firebase/FirebaseAnalytics.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/storage/DataFolder.h"

namespace sdk::firebase {

namespace {
using Json = nlohmann::ordered_json;

void Write(const Json& line) {
    // Caller text is not trusted to be valid UTF-8; a bad byte must not lose the line.
    eng::DataFolder::Append(FirebaseAnalytics::kRecordFile, line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Judges bytes, not characters, and without the locale: an accented letter in UTF-8 is refused.
bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 40) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}
}  // namespace

void FirebaseAnalytics::SetSessionTimeoutDuration(int64_t milliseconds) {
    Write({{"call", "setSessionTimeout"}, {"ms", milliseconds}});
}

void FirebaseAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    // Thrown before anything is written, so a refused event leaves no line.
    if (!ValidName(name)) throw std::invalid_argument("firebase analytics: bad event name \"" + name + "\"");
    Json params = Json::object();
    // The visit keeps each value's type, so an int64_t 5 is written as 5 and a string as "5". For
    // a repeated parameter name the last value wins.
    for (const Parameter& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    Write({{"call", "logEvent"}, {"name", name}, {"params", params}});
}

void FirebaseAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    Write({{"call", "setUserProperty"}, {"name", name}, {"value", value}});
}

}  // namespace sdk::firebase
