#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

// One JSON object kept in a file of the data folder with the care the player's files get
// (prefs.json, save.json): written atomically; a file that does not parse, holds no object or
// is over the size limit is kept aside as NAME.corrupt (one warning) and the document starts
// empty; one that exists but cannot be read (no permission, a folder or FIFO in its place) is
// left untouched for the whole run, its writes refused. Fields the game does not know (a newer
// version's) stay as they were read.
class StoredDocument {
public:
    explicit StoredDocument(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    // Reads the file; the document afterwards holds what it found, or nothing.
    void Load();
    nlohmann::json& doc() { return doc_; }
    const nlohmann::json& doc() const { return doc_; }
    // A field that does not hold what it should: its reader uses the default, and a copy of the
    // file is kept aside (once) before the next store replaces it. `what` names it in a warning.
    void ReportBadField(const std::string& what);
    // Writes the document now; false when it could not be written (the data folder says why).
    bool Store();

private:
    std::string name_;
    nlohmann::json doc_ = nlohmann::json::object();
    bool copyKept_ = false;
};

}  // namespace eng
