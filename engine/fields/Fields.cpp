#include "engine/fields/Fields.h"

#include <cmath>
#include <limits>

#include "engine/scene/Component.h"

namespace eng {

void FieldList::Add(std::string name, int* p) { fields_.push_back({std::move(name), p}); }
void FieldList::Add(std::string name, float* p) { fields_.push_back({std::move(name), p}); }
void FieldList::Add(std::string name, bool* p) { fields_.push_back({std::move(name), p}); }
void FieldList::Add(std::string name, std::string* p) { fields_.push_back({std::move(name), p}); }

bool FieldList::Set(const std::string& name, const FieldValue& v) const {
    for (auto& f : fields_) {
        if (f.name != name) continue;
        if (auto* ip = std::get_if<int*>(&f.ptr)) {
            if (auto* i = std::get_if<int64_t>(&v)) {
                if (*i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max()) return false;
                **ip = int(*i);
                return true;
            }
            if (auto* d = std::get_if<double>(&v); d && std::floor(*d) == *d && std::abs(*d) < 2e9) {
                **ip = int(*d);
                return true;
            }
            return false;
        }
        if (auto* fp = std::get_if<float*>(&f.ptr)) {
            if (auto* d = std::get_if<double>(&v); d && std::isfinite(*d)) {
                **fp = float(*d);
                return true;
            }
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
