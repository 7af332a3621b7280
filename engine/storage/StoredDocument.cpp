#include "engine/storage/StoredDocument.h"

#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"

namespace eng {
namespace {
// Nesting past this is no file of ours; refused before the parser recurses into it.
constexpr int kMaxDepth = 64;

bool TooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}
}  // namespace

void StoredDocument::Load() {
    doc_ = nlohmann::json::object();
    copyKept_ = false;
    if (DataFolder::LeftAlone(name_)) return;  // said when it was found
    StoredRead r = DataFolder::ReadStored(name_);
    auto setAside = [this](const std::string& problem) {
        std::string kept = DataFolder::SetAside(name_);
        if (kept.empty()) {
            DataFolder::LeaveAlone(name_, "is damaged and could not be kept aside");
            Log::Error(name_ + " " + problem + "; could not keep a copy, so it is left untouched and the run starts from defaults");
            return;
        }
        Log::Warning(name_ + " " + problem + "; kept it as " + kept + " and starting from defaults");
    };
    switch (r.status) {
        case StoredRead::Status::Missing: return;
        case StoredRead::Status::Unusable:
            DataFolder::LeaveAlone(name_, r.problem);
            Log::Error(name_ + " " + r.problem + "; running with defaults and leaving it untouched");
            return;
        case StoredRead::Status::TooLarge: setAside(r.problem); return;
        case StoredRead::Status::Ok: break;
    }
    nlohmann::json j = TooDeep(r.text) ? nlohmann::json(nlohmann::json::value_t::discarded)
                                        : nlohmann::json::parse(r.text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        setAside("is damaged");
        return;
    }
    doc_ = std::move(j);
}

void StoredDocument::ReportBadField(const std::string& what) {
    std::string copy;
    if (!copyKept_) {
        copyKept_ = true;
        std::string kept = DataFolder::KeepCopy(name_);
        copy = kept.empty() ? "; could not keep a copy of the file" : "; kept a copy of the file as " + kept;
    }
    Log::Warning(name_ + ": " + what + " is not usable; using the default in its place" + copy);
}

bool StoredDocument::Store() {
    return DataFolder::Write(name_, doc_.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

}  // namespace eng
