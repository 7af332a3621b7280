/*
 * Reads and writes a component's settings by name. The component's DeclareFields fills a FieldList
 * with names, typed pointers and optional limits; Set, Get and Check then search that list from
 * the front, so the first of two equal names wins. The list holds no values of its own: Set writes
 * straight through the pointer, which is why it can be const and why the list must not outlive the
 * variables it points to.
 */
#include "engine/fields/Fields.h"

#include <cmath>
#include <limits>

#include "engine/scene/Component.h"

namespace eng {

void FieldList::Add(std::string name, int* p) { fields_.push_back({std::move(name), p}); }
void FieldList::Add(std::string name, float* p) { fields_.push_back({std::move(name), p}); }
void FieldList::Add(std::string name, bool* p) { fields_.push_back({std::move(name), p}); }
void FieldList::Add(std::string name, std::string* p) { fields_.push_back({std::move(name), p}); }
// Limits are kept as double, which holds every 32-bit int exactly, so both ends compare correctly.
void FieldList::Add(std::string name, int* p, int min, int max) { fields_.push_back({std::move(name), p, double(min), double(max)}); }
void FieldList::Add(std::string name, float* p, float min, float max) {
    fields_.push_back({std::move(name), p, double(min), double(max)});
}

bool FieldList::Has(const std::string& name) const {
    for (auto& f : fields_)
        if (f.name == name) return true;
    return false;
}

// Tests the limits first, then the type. For an int field limited to 1 to 10, 11 gives "out of
// range", while 2.5 lies inside the limits and gives "wrong type".
std::string FieldList::Check(const std::string& name, const FieldValue& v) const {
    for (auto& f : fields_) {
        if (f.name != name) continue;
        // Stays empty for text and bool, so these are reported as a wrong type and not as out of
        // range.
        std::optional<double> number;
        if (auto* i = std::get_if<int64_t>(&v)) number = double(*i);
        if (auto* d = std::get_if<double>(&v)) number = *d;
        bool numeric = std::holds_alternative<int*>(f.ptr) || std::holds_alternative<float*>(f.ptr);
        if (numeric && number && (*number < f.min || *number > f.max)) return "out of range";
        int probeInt = 0;
        float probeFloat = 0;
        bool probeBool = false;
        std::string probeText;
        // The same conversion rules as Set, tried on a scratch copy.
        FieldList probe;
        if (std::holds_alternative<int*>(f.ptr)) probe.Add(name, &probeInt);
        else if (std::holds_alternative<float*>(f.ptr)) probe.Add(name, &probeFloat);
        else if (std::holds_alternative<bool*>(f.ptr)) probe.Add(name, &probeBool);
        else probe.Add(name, &probeText);
        // The probe carries no limits, so a failure here comes from conversion alone. That
        // includes an integer too big for int: 3000000000 in an unlimited int field is a "wrong
        // type".
        return probe.Set(name, v) ? "" : "wrong type";
    }
    return "no such field";
}

// Each refusal returns before the write, so a failed Set leaves the field as it was.
bool FieldList::Set(const std::string& name, const FieldValue& v) const {
    for (auto& f : fields_) {
        if (f.name != name) continue;
        if (std::holds_alternative<int*>(f.ptr) || std::holds_alternative<float*>(f.ptr)) {
            // Text and bool count as 0 here. Whether or not 0 is within the limits, the type
            // branches below refuse them for a numeric field.
            double n = std::holds_alternative<int64_t>(v)  ? double(std::get<int64_t>(v))
                       : std::holds_alternative<double>(v) ? std::get<double>(v)
                                                           : 0;
            if (n < f.min || n > f.max) return false;
        }
        if (auto* ip = std::get_if<int*>(&f.ptr)) {
            if (auto* i = std::get_if<int64_t>(&v)) {
                // Checked before the cast, which would otherwise change the value: 3000000000 does
                // not fit a 32-bit int.
                if (*i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max()) return false;
                **ip = int(*i);
                return true;
            }
            // Accepts whole numbers that arrive as double: 3.0 is stored as 3, and 3.5 is refused.
            // The size limit keeps the cast within int, and NaN fails because it never equals
            // itself.
            if (auto* d = std::get_if<double>(&v); d && std::floor(*d) == *d && std::abs(*d) < 2e9) {
                **ip = int(*d);
                return true;
            }
            return false;
        }
        if (auto* fp = std::get_if<float*>(&f.ptr)) {
            // Beyond float range the conversion is undefined; refuse rather than store infinity.
            if (auto* d = std::get_if<double>(&v); d && std::isfinite(*d) && std::abs(*d) <= std::numeric_limits<float>::max()) {
                **fp = float(*d);
                return true;
            }
            // Large integers are rounded to the nearest float step: 16777217 is stored as
            // 16777216.
            if (auto* i = std::get_if<int64_t>(&v)) {
                **fp = float(*i);
                return true;
            }
            return false;
        }
        if (auto* bp = std::get_if<bool*>(&f.ptr)) {
            if (auto* b = std::get_if<bool>(&v)) {
                **bp = *b;
                return true;
            }
            return false;
        }
        if (auto* sp = std::get_if<std::string*>(&f.ptr)) {
            if (auto* s = std::get_if<std::string>(&v)) {
                **sp = *s;
                return true;
            }
            return false;
        }
    }
    return false;
}

// Widens int to int64_t and float to double, the alternatives that FieldValue has, so a result can
// be passed back to Set. An unknown name gives nullopt, which differs from an empty text.
std::optional<FieldValue> FieldList::Get(const std::string& name) const {
    for (auto& f : fields_) {
        if (f.name != name) continue;
        // Built in place: moving a temporary variant into the optional trips a false
        // maybe-uninitialized warning in GCC 12 under the sanitizers.
        std::optional<FieldValue> out;
        if (auto* ip = std::get_if<int*>(&f.ptr)) out.emplace(std::in_place_type<int64_t>, **ip);
        else if (auto* fp = std::get_if<float*>(&f.ptr)) out.emplace(std::in_place_type<double>, **fp);
        else if (auto* bp = std::get_if<bool*>(&f.ptr)) out.emplace(std::in_place_type<bool>, **bp);
        else out.emplace(std::in_place_type<std::string>, *std::get<std::string*>(f.ptr));
        return out;
    }
    return std::nullopt;
}

std::vector<std::string> FieldList::Names() const {
    std::vector<std::string> out;
    for (auto& f : fields_) out.push_back(f.name);
    return out;
}

namespace Fields {
// The list is built anew for each call, so its pointers belong to this component and are dropped
// on return.
bool Set(Component& c, const std::string& name, const FieldValue& v) {
    FieldList l;
    c.DeclareFields(l);
    return l.Set(name, v);
}
std::optional<FieldValue> Get(Component& c, const std::string& name) {
    FieldList l;
    c.DeclareFields(l);
    return l.Get(name);
}
std::vector<std::string> Names(Component& c) {
    FieldList l;
    c.DeclareFields(l);
    return l.Names();
}
}  // namespace Fields

}  // namespace eng
