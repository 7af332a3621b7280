#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Corvane::Saves {

class SaveValue;
using SaveList = std::vector<SaveValue>;
// A string-keyed map that keeps insertion order: the order records are written in.
using SaveRecord = std::vector<std::pair<std::string, SaveValue>>;

// JSON text of a value as it was read, for data this version does not know: written back as
// it is, so a newer version's data survives a run of an older one.
struct KeptJson {
    std::string text;
};

// A plain value of a save record: null, bool, integer, string, list or ordered map, or a value
// kept as it was read.
class SaveValue {
public:
    using Data = std::variant<std::monostate, bool, int64_t, std::string, SaveList, SaveRecord, KeptJson>;

    SaveValue() = default;
    SaveValue(bool b) : data_(b) {}
    SaveValue(int i) : data_(int64_t(i)) {}
    SaveValue(int64_t i) : data_(i) {}
    SaveValue(const char* s) : data_(std::string(s)) {}
    SaveValue(std::string s) : data_(std::move(s)) {}
    SaveValue(SaveList l) : data_(std::move(l)) {}
    SaveValue(SaveRecord r) : data_(std::move(r)) {}
    SaveValue(KeptJson k) : data_(std::move(k)) {}

    const Data& data() const { return data_; }
    bool isNull() const { return std::holds_alternative<std::monostate>(data_); }

private:
    Data data_;
};

}  // namespace Corvane::Saves
