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
// LoadSave that finds it. Services call MarkDirty after a change; the document is then written
// at the end of that frame (at most once a frame) and whenever the app quits or goes to the
// background. Every write replaces the file atomically.
class SaveManager : public eng::Component {
public:
    static constexpr const char* kFileName = "save.json";

    void Register(ISaveable* saveable);
    void Unregister(ISaveable* saveable);

    // The saveable's record as last read from disk, or nothing.
    std::optional<nlohmann::json> LoadSave(ISaveable* saveable);
    std::optional<nlohmann::json> LoadSave(const std::string& saveId);

    // Writes the whole document now; false (and an error line) when the file cannot be written.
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

    // A saveable whose record has the wrong shape reports it: the file is kept aside as
    // save.json.corrupt and services that load after this start from their defaults.
    void ReportCorruptRecord(const std::string& saveId, const std::string& problem);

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
    bool dirty_ = false;
    double retryAt_ = 0;  // unscaled time before which a failed write is not retried
    eng::Subscription frameEndSub_, persistSub_;
};

}  // namespace Corvane::Saves
