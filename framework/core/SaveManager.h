#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "framework/core/ISaveable.h"
#include "framework/core/OptionalJson.h"
#include "framework/core/ServiceLocator.h"

namespace Corvane::Saves {

// Keeps the records of the stateful services in one JSON document, "save.json" in the data
// folder, keyed by SaveId in registration order. The document is read once, at the first
// LoadSave that finds it; a damaged one is kept aside and one that cannot be read is left
// untouched for the whole run. Services call MarkDirty after a change; the document is then written
// at the end of that frame (at most once a frame) and whenever the app quits or goes to the
// background. Every write replaces the file atomically, after any pending prefs. Records no
// registered service writes, and fields a service does not write into its record, are
// written back as they were read (a newer version's data survives a run of this one), until
// DeleteSaveData.
class SaveManager : public eng::Component {
public:
    static constexpr const char* kFileName = "save.json";

    void Register(ISaveable* saveable);
    void Unregister(ISaveable* saveable);

    // The saveable's record as last read from disk, or null. It points into the cached
    // document, which lives as long as the save manager.
    const nlohmann::json* LoadSave(ISaveable* saveable);
    const nlohmann::json* LoadSave(const std::string& saveId);

    // Writes the whole document now; false when the file cannot be written (one error line per
    // run of failures; the change stays pending and is retried).
    bool Save();
    // A save document as read from disk: one object of object records; nothing when it is not
    // one, with the reason in `problem`.
    static std::optional<nlohmann::json> ParseDocument(const std::string& text, std::string* problem = nullptr);
    void MarkDirty() { dirty_ = true; }
    bool dirty() const { return dirty_; }

    // A string value of the saveable's record, URL-unescaped; "" when absent.
    std::string LoadKeyAsJson(ISaveable* saveable, const std::string& key);
    // Compact JSON of a record, URL-escaped; null gives "".
    static std::string SaveKeyToJson(const SaveValue& obj);

    void DeleteSaveData();

    // A saveable whose record has the wrong shape reports it before its next save replaces the
    // record: one warning, and a copy of the file is kept aside (once per run). The other
    // records stay in use.
    void ReportCorruptRecord(const std::string& saveId, const std::string& problem);
    // Keeps a copy of the file as loaded aside, once per run; says what it did, for a log line.
    std::string KeepDamagedCopy();

    std::string SavePath() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "SaveManager"; }

private:
    bool ReadDocument();
    void SetAside(const std::string& reason);
    void OnFrameEnd();

    std::vector<ServiceRef<ISaveable>> saveables;
    std::vector<ISaveable*> registeredRaw_;  // parallel to saveables, for Unregister
    OptionalJson loadedSave;
    bool refused_ = false;       // the file exists but is not ours to read or replace this run
    bool writeFailing_ = false;  // the last write failed; said once
    std::string copyKept_;       // what KeepDamagedCopy did
    bool dirty_ = false;
    bool keepUnknown_ = true;  // records and fields no service uses are written back as read
    bool toldKept_ = false;
    double retryAt_ = 0;  // unscaled time before which a failed write is not retried
    eng::Subscription frameEndSub_, persistSub_;
};

}  // namespace Corvane::Saves
