#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class Component;

using FieldValue = std::variant<bool, int64_t, double, std::string>;

// The settings a component exposes by name and type, so data (remote configuration,
// scene files) can write them without knowing the class.
class FieldList {
public:
    void Add(std::string name, int* p);
    void Add(std::string name, float* p);
    void Add(std::string name, bool* p);
    void Add(std::string name, std::string* p);
    // With the range of values the field accepts, both ends included.
    void Add(std::string name, int* p, int min, int max);
    void Add(std::string name, float* p, float min, float max);

    // False when there is no such field or the value does not fit its type.
    bool Set(const std::string& name, const FieldValue& v) const;
    // Why Set would refuse this value, or empty when it would write it. Writes nothing.
    std::string Check(const std::string& name, const FieldValue& v) const;
    bool Has(const std::string& name) const;
    std::optional<FieldValue> Get(const std::string& name) const;
    std::vector<std::string> Names() const;

private:
    struct Field {
        std::string name;
        std::variant<int*, float*, bool*, std::string*> ptr;
        double min = -std::numeric_limits<double>::infinity();
        double max = std::numeric_limits<double>::infinity();
    };
    std::vector<Field> fields_;
};

namespace Fields {
bool Set(Component& c, const std::string& name, const FieldValue& v);
std::optional<FieldValue> Get(Component& c, const std::string& name);
std::vector<std::string> Names(Component& c);
}  // namespace Fields

}  // namespace eng
