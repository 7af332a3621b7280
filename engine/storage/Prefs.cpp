#include "engine/storage/Prefs.h"

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"

namespace eng {
namespace {
struct State {
    std::map<std::string, Prefs::Value> values;
    bool dirty = false;
    double retryAt = -1;     // a failed write waits until then
    double now = 0;          // unscaled time at the last end of frame
    bool copyKept = false;  // the loaded file was copied aside because a value was unusable
    bool tooLargeReported = false;
    std::set<std::string> reportedKeys;  // wrong-typed keys already logged
};
State& S() {
    static State s;
    return s;
}

const char* TypeName(const Prefs::Value& v) {
    if (std::holds_alternative<int>(v)) return "an integer";
    if (std::holds_alternative<float>(v)) return "a float";
    return "a string";
}

// A copy of the file as loaded, made once, before the first write can replace what it holds.
std::string KeepCopyOnce() {
    State& s = S();
    if (s.copyKept || !DataFolder::Exists(Prefs::kFileName)) return {};  // nothing on disk to lose
    s.copyKept = true;
    std::string kept = DataFolder::KeepCopy(Prefs::kFileName);
    return kept.empty() ? "; could not keep a copy of the file" : "; kept a copy of the file as " + kept;
}

// A value of the wrong type reads as the default; it is said once per key and the file is
// kept aside, because the next store of that key replaces it.
void ReportMismatch(const std::string& key, const Prefs::Value& found, const char* wanted, const std::string& def) {
    State& s = S();
    if (!s.reportedKeys.insert(key).second) return;
    Log::Warning(std::string("prefs.json: ") + key.substr(0, 80) + " holds " + TypeName(found) + ", not " + wanted + "; using " + def +
                 " in its place" + KeepCopyOnce());
}

void SetAsideDamaged(const std::string& problem) {
    std::string kept = DataFolder::SetAside(Prefs::kFileName);
    if (kept.empty()) {
        DataFolder::LeaveAlone(Prefs::kFileName, "is damaged and could not be kept aside");
        Log::Error("prefs.json " + problem + "; could not keep a copy, so it is left untouched and the run starts from defaults");
        return;
    }
    Log::Warning("prefs.json " + problem + "; kept it as " + kept + " and starting from defaults");
}

std::string Key(const std::string& key) { return ValidUtf8(key); }

void Changed() { S().dirty = true; }
}  // namespace

namespace {
// Reads a prefs document straight into values, without building a tree: a value that is an
// array or an object is never a pref, so it is skipped however deep it nests, and a document of
// many keys costs one pass.
class PrefsReader : public nlohmann::json_sax<nlohmann::json> {
public:
    std::map<std::string, Prefs::Value> values;
    std::set<std::string> bad;
    bool topIsObject = false;

    bool null() override { return Take(std::nullopt); }
    bool boolean(bool) override { return Take(std::nullopt); }
    bool number_integer(number_integer_t n) override {
        return Take(n >= INT32_MIN && n <= INT32_MAX ? std::optional<Prefs::Value>(int(n)) : std::nullopt);
    }
    bool number_unsigned(number_unsigned_t n) override {
        // Read as unsigned: above 2^63 a signed read would wrap into range.
        return Take(n <= uint64_t(INT32_MAX) ? std::optional<Prefs::Value>(int(n)) : std::nullopt);
    }
    bool number_float(number_float_t d, const string_t&) override {
        bool fits = std::isfinite(d) && std::abs(d) <= std::numeric_limits<float>::max();
        return Take(fits ? std::optional<Prefs::Value>(float(d)) : std::nullopt);
    }
    bool string(string_t& s) override { return Take(Prefs::Value(std::move(s))); }
    bool binary(binary_t&) override { return Take(std::nullopt); }
    bool start_object(std::size_t) override { return Open(true); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& k) override {
        if (depth_ == 1) key_ = std::move(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool Take(std::optional<Prefs::Value> v) {
        if (depth_ != 1) return true;  // inside a skipped value, or a bare value as the document
        if (v) {
            values[key_] = std::move(*v);
            bad.erase(key_);
        } else {
            values.erase(key_);
            bad.insert(key_);
        }
        return true;
    }
    bool Open(bool object) {
        if (depth_ == 0) topIsObject = object;
        else if (depth_ == 1) Take(std::nullopt);
        ++depth_;
        return true;
    }
    bool Close() {
        --depth_;
        return true;
    }
    int depth_ = 0;
    std::string key_;
};
}  // namespace

bool Prefs::Parse(const std::string& text, std::map<std::string, Value>& out, std::vector<std::string>* unusable) {
    std::string storage;
    PrefsReader reader;
    if (!nlohmann::json::sax_parse(WithNumbersInRange(text, storage), &reader) || !reader.topIsObject) return false;
    if (!unusable && !reader.bad.empty()) return false;
    if (unusable) *unusable = std::vector<std::string>(reader.bad.begin(), reader.bad.end());
    out = std::move(reader.values);
    return true;
}

std::string Prefs::Serialize(const std::map<std::string, Value>& values) {
    try {
        // The map's order is the key order a sorted JSON object keeps, and its inserts stay
        // logarithmic: an insertion-ordered one searched every key for each new one.
        nlohmann::json j = nlohmann::json::object();
        for (auto& [k, v] : values) {
            if (auto* i = std::get_if<int>(&v)) j[k] = *i;
            else if (auto* f = std::get_if<float>(&v)) j[k] = double(*f);
            else j[k] = std::get<std::string>(v);
        }
        // Setters keep text valid UTF-8; replacing is the last guard, so a write never throws.
        return j.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";
    } catch (const std::exception&) {
        return {};
    }
}

void Prefs::Load() {
    State& s = S();
    s.values.clear();
    s.dirty = false;
    s.retryAt = -1;
    s.copyKept = false;
    s.tooLargeReported = false;
    s.reportedKeys.clear();
    if (DataFolder::LeftAlone(kFileName)) return;  // said when it was found
    StoredRead r = DataFolder::ReadStored(kFileName);
    switch (r.status) {
        case StoredRead::Status::Missing: return;
        case StoredRead::Status::Unusable:
            DataFolder::LeaveAlone(kFileName, r.problem);
            Log::Error("prefs.json " + r.problem + "; running with defaults and leaving it untouched");
            return;
        case StoredRead::Status::TooLarge: SetAsideDamaged(r.problem); return;
        case StoredRead::Status::Ok: break;
    }
    std::vector<std::string> unusable;
    if (!Parse(r.text, s.values, &unusable)) {
        s.values.clear();
        SetAsideDamaged("is damaged");
        return;
    }
    if (unusable.empty()) return;
    std::string keys;
    for (size_t i = 0; i < unusable.size() && i < 8; ++i) keys += (i ? ", " : "") + ValidUtf8(unusable[i]).substr(0, 80);
    if (unusable.size() > 8) keys += " and " + std::to_string(unusable.size() - 8) + " more";
    Log::Warning("prefs.json: " + keys + (unusable.size() == 1 ? " holds" : " hold") +
                 " no integer, float or string; using the defaults in their place" + KeepCopyOnce());
}

bool Prefs::Flush() {
    State& s = S();
    if (!s.dirty || DataFolder::Root().empty()) return true;
    std::string text = Serialize(s.values);
    bool ok = false;
    double retry = kRetryInterval;
    if (text.size() > DataFolder::kStoredFileLimit) {
        // It could not be read back at the next start. Only deleting keys helps, so it is not
        // built again every second: once a minute, and at quit.
        if (!s.tooLargeReported) Log::Error("prefs.json not written: " + std::to_string(text.size()) + " bytes is over the limit");
        s.tooLargeReported = true;
        retry = kTooLargeRetryInterval;
    } else {
        ok = !text.empty() && DataFolder::Write(kFileName, text);
    }
    if (!ok) {  // still dirty: retried later
        s.retryAt = s.now + retry;
        return false;
    }
    s.dirty = false;
    s.retryAt = -1;
    return true;
}

bool Prefs::FlushDue(double unscaledNow) {
    State& s = S();
    // A clock that went back (a fresh run in the same process) ends any wait for a retry.
    bool wentBack = unscaledNow < s.now;
    s.now = unscaledNow;
    if (!s.dirty) return true;
    const double slack = 1e-6;
    if (!wentBack && s.retryAt >= 0 && unscaledNow + slack < s.retryAt) return true;
    return Flush();
}

int Prefs::GetInt(const std::string& key, int def) {
    auto it = S().values.find(Key(key));
    if (it == S().values.end()) return def;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    ReportMismatch(it->first, it->second, "an integer", std::to_string(def));
    return def;
}
float Prefs::GetFloat(const std::string& key, float def) {
    auto it = S().values.find(Key(key));
    if (it == S().values.end()) return def;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    if (auto* i = std::get_if<int>(&it->second)) return float(*i);  // a hand-written 1 for 1.0
    ReportMismatch(it->first, it->second, "a float", std::to_string(def));
    return def;
}
std::string Prefs::GetString(const std::string& key, const std::string& def) {
    auto it = S().values.find(Key(key));
    if (it == S().values.end()) return def;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    ReportMismatch(it->first, it->second, "a string", "the default");
    return def;
}
void Prefs::SetInt(const std::string& key, int v) {
    S().values[Key(key)] = v;
    Changed();
}
void Prefs::SetFloat(const std::string& key, float v) {
    // JSON has no NaN or infinity: one would be written as null and spoil the whole file.
    if (!std::isfinite(v)) {
        Log::Warning("Prefs: " + Key(key).substr(0, 80) + " not stored: not a finite number");
        return;
    }
    S().values[Key(key)] = v;
    Changed();
}
void Prefs::SetString(const std::string& key, const std::string& v) {
    S().values[Key(key)] = ValidUtf8(v);
    Changed();
}
bool Prefs::HasKey(const std::string& key) { return S().values.count(Key(key)) > 0; }
void Prefs::DeleteKey(const std::string& key) {
    if (S().values.erase(Key(key))) Changed();
}
void Prefs::DeleteAll() {
    S().values.clear();
    Changed();
}
const std::map<std::string, Prefs::Value>& Prefs::All() { return S().values; }
bool Prefs::dirty() { return S().dirty; }
void Prefs::Clear() {
    S() = State{};  // the clocks too: a fresh run starts with nothing pending
}

}  // namespace eng
