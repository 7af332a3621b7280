/*
 * Turns input events into recording lines and back through shared name tables. Writing picks the
 * fields by event type. Reading matches the type name first, then checks just the fields that type
 * needs, and stops with a reason at the first one that does not fit. The frame number is written
 * here but not read back.
 */
#include "engine/input/InputJson.h"

#include <cmath>
#include <iterator>

namespace eng {
namespace {

using Type = Input::Event::Type;
constexpr struct {
    Type type;
    const char* name;
} kTypes[] = {{Type::PointerDown, "down"}, {Type::PointerUp, "up"},     {Type::PointerMove, "move"},
              {Type::KeyDown, "keydown"},  {Type::KeyUp, "keyup"},      {Type::PadDown, "paddown"},
              {Type::PadUp, "padup"},      {Type::PadStick, "stick"}};
// Indexed by the enum's value, so the order must match Key; the assert catches a missing name but
// not two swapped ones.
constexpr const char* kKeys[] = {"Escape", "T", "Space", "Enter", "Left", "Right", "Up", "Down", "F1", "F2", "M", "H", "Menu"};
static_assert(std::size(kKeys) == size_t(Key::Count));
constexpr const char* kButtons[] = {"A", "B", "X", "Y", "Start", "Up", "Down", "Left", "Right"};
static_assert(std::size(kButtons) == size_t(PadButton::Count));

// May leave a non-finite number in v when it returns false, so v counts only after true.
bool Number(const nlohmann::json& j, const char* key, double& v) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return false;
    v = it->get<double>();
    return std::isfinite(v);
}

// Index of the name in the table, -2 when the member is missing or not a string, -1 when it is a
// string the table lacks. Callers need the difference: only after -1 can they quote the member as
// a string in their error.
template <size_t N>
int Find(const char* const (&names)[N], const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return -2;
    const std::string& name = it->get_ref<const std::string&>();
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return int(i);
    return -1;
}

}  // namespace

const char* EventTypeName(Type t) {
    for (auto& k : kTypes)
        if (k.type == t) return k.name;
    return "?";
}

const char* KeyName(Key k) { return size_t(k) < std::size(kKeys) ? kKeys[size_t(k)] : "?"; }
const char* PadButtonName(PadButton b) { return size_t(b) < std::size(kButtons) ? kButtons[size_t(b)] : "?"; }

bool IsEventType(const std::string& type) {
    for (auto& t : kTypes)
        if (type == t.name) return true;
    return false;
}

nlohmann::ordered_json EventToJson(const Input::Event& e, uint64_t frame) {
    nlohmann::ordered_json j;
    j["frame"] = frame;
    j["type"] = EventTypeName(e.type);
    switch (e.type) {
        case Type::KeyDown:
        case Type::KeyUp: j["key"] = KeyName(e.key); break;
        case Type::PadDown:
        case Type::PadUp: j["button"] = PadButtonName(e.button); break;
        default:
            j["x"] = e.pos.x;
            j["y"] = e.pos.y;
            break;
    }
    return j;
}

bool EventFromJson(const nlohmann::json& j, const std::string& type, Input::Event& e, std::string& error) {
    for (auto& t : kTypes) {
        if (type != t.name) continue;
        // Clears whatever the caller's event held, so a line refused below still leaves e with the
        // new type and default fields.
        e = Input::Event{t.type, {}};
        switch (t.type) {
            case Type::KeyDown:
            case Type::KeyUp: {
                int k = Find(kKeys, j, "key");
                // The comma runs the assignment to error first and then returns false.
                if (k == -2) return error = "a key event without a key", false;
                if (k < 0) return error = "unknown key " + j["key"].get<std::string>(), false;
                e.key = Key(k);
                return true;
            }
            case Type::PadDown:
            case Type::PadUp: {
                int b = Find(kButtons, j, "button");
                if (b == -2) return error = "a pad event without a button", false;
                if (b < 0) return error = "unknown pad button " + j["button"].get<std::string>(), false;
                e.button = PadButton(b);
                return true;
            }
            case Type::PadStick: {
                double x = 0, y = 0;
                // A stick beyond its range is refused here, not clamped as it is when applied: 1
                // passes, 1.01 does not.
                if (!Number(j, "x", x) || !Number(j, "y", y) || std::abs(x) > 1 || std::abs(y) > 1)
                    return error = "a stick event without a position from -1 to 1", false;
                e.pos = {float(x), float(y)};
                return true;
            }
            default: {
                double x = 0, y = 0;
                if (!Number(j, "x", x) || !Number(j, "y", y) || std::abs(x) > 1e6 || std::abs(y) > 1e6)
                    return error = "a pointer event without a position", false;
                e.pos = {float(x), float(y)};
                return true;
            }
        }
    }
    return error = "unknown event type " + type, false;
}

}  // namespace eng
