#include "engine/storage/Prefs.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"

namespace eng {
namespace {
struct State {
    std::map<std::string, Prefs::Value> values;
    bool dirty = false;
    bool written = false;   // a write happened since the store was loaded
    double lastWrite = 0;   // unscaled time of that write
    double now = 0;         // unscaled time at the last end of frame
};
State& S() {
    static State s;
    return s;
}
}  // namespace

bool Prefs::Parse(const std::string& text, std::map<std::string, Value>& out) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    std::map<std::string, Value> values;
    for (auto& [k, v] : j.items()) {
        if (v.is_number_unsigned()) {
            // Read as unsigned: above 2^63 a signed read would wrap into range.
            auto n = v.get<uint64_t>();
            if (n > uint64_t(INT32_MAX)) return false;
            values[k] = int(n);
        } else if (v.is_number_integer()) {
            auto n = v.get<int64_t>();
            if (n < INT32_MIN || n > INT32_MAX) return false;
            values[k] = int(n);
        } else if (v.is_number_float()) {
            double d = v.get<double>();
            if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
            values[k] = float(d);
        } else if (v.is_string()) {
            values[k] = v.get<std::string>();
        } else {
            return false;
        }
    }
    out = std::move(values);
    return true;
}

std::string Prefs::Serialize(const std::map<std::string, Value>& values) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (auto& [k, v] : values) {
        if (auto* i = std::get_if<int>(&v)) j[k] = *i;
        else if (auto* f = std::get_if<float>(&v)) j[k] = double(*f);
        else j[k] = std::get<std::string>(v);
    }
    return j.dump(1, '\t') + "\n";
}

void Prefs::Load() {
    State& s = S();
    s.values.clear();
    s.dirty = false;
    s.written = false;
    auto text = DataFolder::Read(kFileName);
    if (!text) return;
    if (!Parse(*text, s.values)) {
        s.values.clear();
        bool kept = DataFolder::SetAside(kFileName);
        Log::Warning(std::string("prefs.json is damaged; ") +
                     (kept ? "kept it as prefs.json.corrupt" : "could not keep a copy") + " and starting from defaults");
    }
}

bool Prefs::Flush() {
    State& s = S();
    if (!s.dirty || DataFolder::Root().empty()) return true;
    s.dirty = false;
    s.written = true;
    s.lastWrite = s.now;
    return DataFolder::Write(kFileName, Serialize(s.values));
}

bool Prefs::FlushDue(double unscaledNow) {
    State& s = S();
    s.now = unscaledNow;
    if (!s.dirty) return true;
    // A clock that went back (a fresh run in the same process) counts as due.
    if (s.written && unscaledNow >= s.lastWrite && unscaledNow - s.lastWrite + 1e-6 < kWriteInterval) return true;
    return Flush();
}

int Prefs::GetInt(const std::string& key, int def) {
    auto it = S().values.find(key);
    if (it == S().values.end()) return def;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return def;
}
float Prefs::GetFloat(const std::string& key, float def) {
    auto it = S().values.find(key);
    if (it == S().values.end()) return def;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return def;
}
std::string Prefs::GetString(const std::string& key, const std::string& def) {
    auto it = S().values.find(key);
    if (it == S().values.end()) return def;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return def;
}
void Prefs::SetInt(const std::string& key, int v) {
    S().values[key] = v;
    S().dirty = true;
}
void Prefs::SetFloat(const std::string& key, float v) {
    // JSON has no NaN or infinity: one would be written as null and spoil the whole file.
    if (!std::isfinite(v)) {
        Log::Warning("Prefs: " + key + " not stored: not a finite number");
        return;
    }
    S().values[key] = v;
    S().dirty = true;
}
void Prefs::SetString(const std::string& key, const std::string& v) {
    S().values[key] = v;
    S().dirty = true;
}
bool Prefs::HasKey(const std::string& key) { return S().values.count(key) > 0; }
void Prefs::DeleteKey(const std::string& key) {
    if (S().values.erase(key)) S().dirty = true;
}
void Prefs::DeleteAll() {
    S().values.clear();
    S().dirty = true;
}
const std::map<std::string, Prefs::Value>& Prefs::All() { return S().values; }
bool Prefs::dirty() { return S().dirty; }
void Prefs::Clear() {
    S() = State{};  // the write clock too: the next run's first change is written at its frame end
}

}  // namespace eng
