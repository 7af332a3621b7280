/*
 * Copies remote configuration values into the declared fields of a target component. Start looks
 * up the config manager, and Update keeps looking while there is none. Once it is found, TryInit
 * runs one SetVars pass and subscribes so that each later activation runs another. The three
 * SetVars versions differ only in how they gather entries; all hand them to ApplyPass, which
 * converts and checks the whole list before it writes.
 */
#include "framework/remote/FirebaseRemoteComponent.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"

namespace Corvane::FirebaseSDK {
namespace {

// Remote text in a log line: printable ASCII only, and not much of it.
std::string Shown(const std::string& text) {
    std::string out = "'";
    // The limit counts bytes, not characters, so a two-byte UTF-8 letter shows as two question
    // marks.
    for (size_t i = 0; i < text.size() && i < 60; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
    }
    if (text.size() > 60) out += "...";
    return out + "'";
}

// The result is a view into the caller's text, which must outlive it. The casts matter because
// isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// The map is built at first use and shared by all binders, so when two of them write under the
// same key the later value stands.
std::map<std::string, eng::FieldValue>& FirebaseRemoteComponent::Applied() {
    static std::map<std::string, eng::FieldValue> applied;
    return applied;
}

// Only the kind held by `like` matters, not its value. Text for a string field is returned
// untouched, blanks included, while the other kinds are trimmed first: " TRUE " reads as true, but
// "1" is no boolean.
std::optional<eng::FieldValue> FirebaseRemoteComponent::FromText(const std::string& text, const eng::FieldValue& like) {
    if (std::holds_alternative<std::string>(like)) return eng::FieldValue{text};
    std::string_view s = Trim(text);
    if (std::holds_alternative<bool>(like)) {
        std::string word = Lower(s);
        if (word == "true") return eng::FieldValue{true};
        if (word == "false") return eng::FieldValue{false};
        return std::nullopt;
    }
    // from_chars reads the C locale's form whatever the process locale is, and no '+'.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    // One plus sign was dropped above, so "+5" reads as 5. A second is refused here because strtod
    // would accept it, and an empty view must not reach digits.front() below.
    if (s.empty() || s.front() == '+') return std::nullopt;
    const char* end = s.data() + s.size();
    if (std::holds_alternative<int64_t>(like)) {
        int64_t v = 0;
        auto [p, ec] = std::from_chars(s.data(), end, v);
        // The whole text has to be used up: for an integer field "12" passes, "12.0" stops at the
        // point and is refused, and a number beyond 64 bits sets ec.
        if (ec != std::errc() || p != end) return std::nullopt;
        return eng::FieldValue{v};
    }
    double d = 0;
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
    // This C++ library reads no floats with from_chars; strtod in the C locale, without the
    // forms from_chars refuses (leading space, hex).
    std::string digits(s);
    if (std::isspace(static_cast<unsigned char>(digits.front())) || digits.find_first_of("xX") != std::string::npos)
        return std::nullopt;
    char* stop = nullptr;
    d = std::strtod(digits.c_str(), &stop);
    // Both parsers accept words such as "inf" and "nan", so the finite check is what keeps them
    // out of a field.
    if (stop != digits.c_str() + digits.size() || !std::isfinite(d)) return std::nullopt;
#else
    auto [p, ec] = std::from_chars(s.data(), end, d);
    if (ec != std::errc() || p != end || !std::isfinite(d)) return std::nullopt;
#endif
    return eng::FieldValue{d};
}

// At its first frame rather than as it is added: scene code sets the target and the keys after
// adding the component.
void FirebaseRemoteComponent::Start() {
    _remoteConfigManager = ServiceRef<FirebaseRemoteConfigManager>(ServiceLocator::Get<FirebaseRemoteConfigManager>());
    // Update does nothing until this is set, so the first lookup, which may warn, happens here.
    triedOnce_ = true;
    TryInit();
}

void FirebaseRemoteComponent::Update() {
    if (_wasInited || !triedOnce_) return;
    // Quietly after the first warning: a scene run without the services would log every frame.
    if (!_remoteConfigManager)
        _remoteConfigManager = ServiceRef<FirebaseRemoteConfigManager>(ServiceLocator::Get<FirebaseRemoteConfigManager>(true));
    TryInit();
}

// Without a manager nothing changes and Update tries again. The flag marks that the first pass was
// made, not that it succeeded: after a refused pass, the next try comes with the next activation.
void FirebaseRemoteComponent::TryInit() {
    FirebaseRemoteConfigManager* m = manager();
    if (!m || _wasInited) return;
    _wasInited = true;
    // Values activated before this point raise no further event, so they are read directly before
    // subscribing.
    SetVars();
    updated_ = m->ConfigUpdatedEvent.Subscribe([this] { SetVars(); });
}

// The handler captures this, so the subscription must end before the component is gone.
void FirebaseRemoteComponent::OnDestroy() { updated_.Reset(); }

// With no target it returns false without a log line. An empty list, or one whose fields are all
// unknown, returns true but neither logs a count nor runs afterSetVars.
bool FirebaseRemoteComponent::ApplyPass(const std::vector<Entry>& entries) {
    eng::Component* target = targetComponent.get();
    if (!target) return false;
    eng::FieldList fields;
    target->DeclareFields(fields);
    std::string who = std::string(TypeName()) + " on " + target->TypeName();

    // Holds pointers into `entries`, which stays unchanged for the whole call.
    std::vector<std::pair<const Entry*, eng::FieldValue>> pass;
    for (const Entry& e : entries) {
        std::optional<eng::FieldValue> current = fields.Get(e.field);
        if (!current) {
            eng::Log::Warning(who + ": remote key " + Shown(e.key) + " names no field " + Shown(e.field) + "; skipped");
            continue;
        }
        // A typed JSON member is taken as it is and left to Check. Text is converted to the kind
        // the field holds now. An empty `why` means the value fits.
        std::optional<eng::FieldValue> value = e.value ? e.value : FromText(e.text, *current);
        std::string why = value ? fields.Check(e.field, *value) : "wrong type";
        if (!why.empty()) {
            std::string shown = e.value ? "a JSON member" : Shown(e.text);
            eng::Log::Warning(who + ": remote " + Shown(e.key) + " = " + shown + " for " + e.field + ": " + why +
                              "; nothing of this pass applied");
            return false;
        }
        pass.emplace_back(&e, *value);
    }
    for (auto& [e, value] : pass) {
        fields.Set(e->field, value);
        // The field's own reading of it: a whole number written into a decimal shows as one.
        Applied()[e->key] = fields.Get(e->field).value_or(value);
    }
    if (!pass.empty()) {
        eng::Log::Info(who + ": " + std::to_string(pass.size()) + " remote value(s) applied");
        if (afterSetVars) afterSetVars();
    }
    return true;
}

void FirebaseRemoteFieldAll::SetVars() {
    eng::Component* target = targetComponent.get();
    if (!target || !manager()) return;
    // Empty text counts as no remote value, so the field keeps what it has; a string field
    // therefore cannot be blanked remotely.
    std::vector<Entry> entries;
    for (const std::string& name : eng::Fields::Names(*target))
        if (std::string text = manager()->GetValue(name); !text.empty()) entries.push_back({name, name, std::nullopt, text});
    ApplyPass(entries);
}

// Pairs are applied in list order, so if two name the same field, the later one with a value
// stands.
void FirebaseRemoteFieldByName::SetVars() {
    if (!targetComponent.get() || !manager()) return;
    std::vector<Entry> entries;
    for (const RemoteVar& v : remoteVars)
        if (std::string text = manager()->GetValue(v.remote_key); !text.empty())
            entries.push_back({v.field_name, v.remote_key, std::nullopt, text});
    ApplyPass(entries);
}

void FirebaseRemoteJsonObject::SetVars() {
    eng::Component* target = targetComponent.get();
    if (!target || !manager()) return;
    std::string text = manager()->GetValue(RemoteConfigVar);
    if (text.empty()) return;
    nlohmann::json doc;
    if (!eng::ParseJsonInput(text, doc) || !doc.is_object()) {
        eng::Log::Warning(std::string(TypeName()) + ": remote " + Shown(RemoteConfigVar) + " is not a JSON object; skipped");
        return;
    }
    std::vector<Entry> entries;
    for (auto& [name, member] : doc.items()) {
        // The order of the tests matters: is_number is also true for integers, and an unsigned
        // number above INT64_MAX would turn negative as int64_t. So 9223372036854775808 becomes a
        // double, and 7 stays an integer.
        std::optional<eng::FieldValue> value;
        if (member.is_boolean()) value = member.get<bool>();
        else if (member.is_number_unsigned() && member.get<uint64_t>() > uint64_t(INT64_MAX)) value = member.get<double>();
        else if (member.is_number_integer()) value = member.get<int64_t>();
        else if (member.is_number()) value = member.get<double>();
        else if (member.is_string()) value = member.get<std::string>();
        // Anything else (null, an array, an object) fits no field: the pass refuses it.
        if (!value) {
            // This refuses the object even if the member's name matches no field, since names are
            // looked up only later, in ApplyPass.
            eng::Log::Warning(std::string(TypeName()) + ": remote " + Shown(RemoteConfigVar) + " member " + Shown(name) +
                              " is no plain value; nothing of this pass applied");
            return;
        }
        // The prefix keeps members of different objects apart in Applied: member "speed" of
        // "tuning" is recorded as "tuning.speed".
        entries.push_back({name, RemoteConfigVar + "." + name, value, ""});
    }
    ApplyPass(entries);
}

}  // namespace Corvane::FirebaseSDK
