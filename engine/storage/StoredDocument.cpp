/*
 * Loads one named JSON object from the data folder into memory and writes it back whole. Load
 * empties the document before anything else, so each early return leaves a valid empty object, and
 * only text that parses to an object replaces it. When a damaged file cannot be set aside, its
 * name is marked to be left alone, and Load tests that mark before it reads.
 */
#include "engine/storage/StoredDocument.h"

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"

namespace eng {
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
    // Parsed into a local first: text such as [1, 2] parses but is no object, and must not reach
    // doc_, whose readers look fields up by key.
    nlohmann::json j;
    std::string problem;
    if (!ParseJsonInput(r.text, j, &problem) || !j.is_object()) {
        setAside(problem.empty() ? "is damaged (no JSON object)" : "is damaged (" + problem + ")");
        return;
    }
    doc_ = std::move(j);
}

void StoredDocument::ReportBadField(const std::string& what) {
    std::string copy;
    // The flag is set before the copy is tried, so a failed copy is not tried again until the next
    // Load; later bad fields are still logged, without the note about a copy.
    if (!copyKept_) {
        copyKept_ = true;
        std::string kept = DataFolder::KeepCopy(name_);
        copy = kept.empty() ? "; could not keep a copy of the file" : "; kept a copy of the file as " + kept;
    }
    Log::Warning(name_ + ": " + what + " is not usable; using the default in its place" + copy);
}

bool StoredDocument::Store() {
    // The replace handler writes invalid UTF-8 as a replacement character, where the default one
    // would make dump throw.
    return DataFolder::Write(name_, doc_.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

}  // namespace eng
