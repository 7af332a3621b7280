/*
 * Keeps the state of all registered services in one JSON document on disk. The file is read on
 * first need into loadedSave, from which services fetch their records; Save asks each live service
 * for a fresh record, merges in what it does not recognise from loadedSave and writes the whole
 * document. Writing happens at frame end or on the engine's persist signal, and only while dirty_
 * is set. A damaged file is moved aside, while an unreadable one sets refused_, which stops
 * further reads.
 */
#include "framework/core/SaveManager.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "framework/core/JsonWriter.h"
#include "framework/core/UrlEscape.h"

namespace Corvane::Saves {

namespace {
constexpr double kRetryDelay = 1.0;  // a failing disk is not hammered every frame
}

void SaveManager::Awake() {
    frameEndSub_ = eng::Engine::frameEnd().Subscribe([this] { OnFrameEnd(); });
    // This path ignores retryAt_: a persist request tries the disk at once, even right after a
    // failure.
    persistSub_ = eng::Engine::persist().Subscribe([this] {
        if (dirty_) Save();
    });
}

void SaveManager::Start() { eng::Log::Info("SaveManager Start. Save file path: " + SavePath()); }

void SaveManager::OnDestroy() {
    frameEndSub_.Reset();
    persistSub_.Reset();
}

void SaveManager::OnFrameEnd() {
    // Unscaled time keeps the wait running when game time is slowed or stopped. A failure at 12.0
    // allows the next try from 13.0.
    if (!dirty_ || eng::Time::unscaledTime() < retryAt_) return;
    if (!Save()) retryAt_ = eng::Time::unscaledTime() + kRetryDelay;
}

std::string SaveManager::SavePath() const { return eng::DataFolder::PathOf(kFileName); }

void SaveManager::Register(ISaveable* saveable) {
    if (!saveable) return;
    eng::Log::Info("SaveManager Register " + saveable->SaveId());
    // The two lists run in parallel, with the same index for the same service. The reference can
    // become empty when its service goes away; the raw pointer is kept to find the entry again.
    saveables.emplace_back(saveable);
    registeredRaw_.push_back(saveable);
}

// Compares addresses only and never calls through the pointer. Both lists lose the same index, or
// later entries would no longer match. One call removes one registration.
void SaveManager::Unregister(ISaveable* saveable) {
    for (size_t i = 0; i < registeredRaw_.size(); ++i)
        if (registeredRaw_[i] == saveable) {
            registeredRaw_.erase(registeredRaw_.begin() + long(i));
            saveables.erase(saveables.begin() + long(i));
            return;
        }
}

void SaveManager::SetAside(const std::string& reason) {
    loadedSave.reset();
    std::string kept = eng::DataFolder::SetAside(kFileName);
    if (kept.empty()) {
        eng::DataFolder::LeaveAlone(kFileName, "is damaged and could not be kept aside");
        // With no copy kept, later loads stop at this flag instead of parsing the same damaged
        // file again.
        refused_ = true;
        eng::Log::Error(std::string("SaveManager: ") + kFileName + " " + reason +
                        "; could not keep a copy, so it is left untouched and services start from defaults");
        return;
    }
    eng::Log::Warning(std::string("SaveManager: ") + kFileName + " " + reason + "; kept as " + kept +
                      ", starting from defaults");
}

// One bad record rejects the whole document: {"a":{}} passes, {"a":1} does not. The reason is
// worded to follow the file name in the log message.
std::optional<nlohmann::json> SaveManager::ParseDocument(const std::string& text, std::string* problem) {
    auto fail = [&](std::string why) {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    nlohmann::json doc;
    std::string why;
    if (!eng::ParseJsonInput(text, doc, &why)) return fail(why);
    if (!doc.is_object()) return fail("is not an object");
    for (auto& [key, record] : doc.items())
        if (!record.is_object()) return fail("has a record that is not an object (" + eng::ValidUtf8(key).substr(0, 80) + ")");
    return doc;
}

// False covers a missing, unreadable and damaged file alike, as callers treat them the same. A
// missing file leaves refused_ unset, so the next call looks again.
bool SaveManager::ReadDocument() {
    if (refused_) return false;
    if (eng::DataFolder::LeftAlone(kFileName)) {  // found so earlier in this run and said then
        refused_ = true;
        return false;
    }
    eng::StoredRead r = eng::DataFolder::ReadStored(kFileName);
    switch (r.status) {
        case eng::StoredRead::Status::Missing: return false;
        case eng::StoredRead::Status::Unusable:
            // Never overwritten: a file we cannot read may still hold the player's state.
            eng::DataFolder::LeaveAlone(kFileName, r.problem);
            refused_ = true;
            eng::Log::Error(std::string("SaveManager: cannot read ") + kFileName + ": it " + r.problem +
                            "; services start from their defaults and the file is left untouched");
            return false;
        case eng::StoredRead::Status::TooLarge: SetAside(r.problem); return false;
        case eng::StoredRead::Status::Ok: break;
    }
    std::string problem;
    auto doc = ParseDocument(r.text, &problem);
    if (!doc) {
        SetAside(problem);
        return false;
    }
    loadedSave = std::move(*doc);
    return true;
}

const nlohmann::json* SaveManager::LoadSave(ISaveable* saveable) {
    if (!saveable) return nullptr;
    return LoadSave(saveable->SaveId());
}

// The pointer leads into loadedSave and is valid only as long as that document is held. Save does
// not update loadedSave, so the answer is the record as it was read from disk, not the state last
// written.
const nlohmann::json* SaveManager::LoadSave(const std::string& saveId) {
    if (!loadedSave && !ReadDocument()) return nullptr;
    auto it = loadedSave->find(saveId);
    if (it == loadedSave->end()) return nullptr;
    return &*it;
}

std::string SaveManager::KeepDamagedCopy() {
    // The text is remembered even when copying failed, so several damaged records in one run lead
    // to a single attempt.
    if (copyKept_.empty()) {
        std::string kept = eng::DataFolder::KeepCopy(kFileName);
        copyKept_ = kept.empty() ? "could not keep a copy of the file" : "kept a copy of the file as " + kept;
    }
    return copyKept_;
}

void SaveManager::ReportCorruptRecord(const std::string& saveId, const std::string& problem) {
    if (!loadedSave) return;  // already set aside
    eng::Log::Warning(std::string("SaveManager: ") + kFileName + " has a damaged record " + saveId + " (" + problem +
                      "); " + saveId + " starts from its defaults; " + KeepDamagedCopy());
}

namespace {
bool Has(const SaveRecord& r, const std::string& key) {
    for (auto& entry : r)
        if (entry.first == key) return true;
    return false;
}
SaveValue Kept(const nlohmann::json& v) {
    // Within the nesting limit: the document was checked when it was read.
    return SaveValue(KeptJson{v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
}
}  // namespace

bool SaveManager::Save() {
    eng::Log::Info("SaveManager Save");
    // What the document holds that this version does not use comes along, so it must be known.
    if (!loadedSave && !refused_ && keepUnknown_) ReadDocument();
    const nlohmann::json* loaded = keepUnknown_ && loadedSave ? &*loadedSave : nullptr;
    SaveRecord doc;
    for (auto& ref : saveables) {
        ISaveable* s = ref.get();
        if (!s) continue;  // its service is gone
        std::string id = s->SaveId();
        // When two services share an id, the one registered first is written and the other is not
        // asked.
        if (Has(doc, id)) continue;
        SaveRecord record = s->Save();
        // Fields a newer version added to this record are written back as they were.
        if (loaded) {
            auto it = loaded->find(id);
            if (it != loaded->end() && it->is_object())
                for (auto& [field, value] : it->items())
                    if (!Has(record, field)) record.emplace_back(field, Kept(value));
        }
        doc.emplace_back(std::move(id), SaveValue(std::move(record)));
    }
    // So are the records of services this version does not run (said once a run).
    if (loaded) {
        std::string kept;
        for (auto& [id, record] : loaded->items()) {
            if (Has(doc, id)) continue;
            doc.emplace_back(id, Kept(record));
            // Bounds the log line, not what is kept: a name is added only while the list is under
            // 80 bytes, so it ends at 79 + 2 + 40 = 121 at most.
            if (kept.size() < 80) kept += (kept.empty() ? "" : ", ") + eng::ValidUtf8(id).substr(0, 40);
        }
        if (!kept.empty() && !toldKept_)
            eng::Log::Info("SaveManager: kept the records no service of this version uses as they were: " + kept);
        toldKept_ = toldKept_ || !kept.empty();
    }
    // The game's own keys first: a crash between the two writes must not leave save.json newer
    // than the prefs it goes with (the coins' mirror, for one).
    eng::Prefs::Flush();
    std::string text = ConvertToJsonString(SaveValue(std::move(doc)), false);
    // A document over the limit would be set aside at the next start.
    bool ok = text.size() <= eng::DataFolder::kStoredFileLimit && eng::DataFolder::Write(kFileName, text);
    if (!ok) {
        // Reported once per run of failures; the flag is cleared by the next success, so a later
        // failure is reported again.
        if (!writeFailing_)
            eng::Log::Error(std::string("SaveManager: cannot write ") + kFileName +
                            (text.size() > eng::DataFolder::kStoredFileLimit ? " (over the size limit)" : ""));
        writeFailing_ = true;
        // dirty_ stays set, which is what makes OnFrameEnd try again after the delay.
        return false;
    }
    writeFailing_ = false;
    dirty_ = false;
    return true;
}

// Reads back text of the kind SaveKeyToJson makes. A missing record, a missing key and a value
// that is not a string all give an empty result.
std::string SaveManager::LoadKeyAsJson(ISaveable* saveable, const std::string& key) {
    const nlohmann::json* record = LoadSave(saveable);
    if (record && record->is_object()) {
        auto it = record->find(key);
        if (it != record->end() && it->is_string()) {
            const auto& text = it->get_ref<const std::string&>();
            // Without either character there is nothing to unescape, so the text is returned
            // directly.
            if (text.find('%') == std::string::npos && text.find('+') == std::string::npos) return text;
            return UrlUnescape(text);
        }
    }
    eng::Log::Info("SaveManager : key not founded : " + key);
    return "";
}

std::string SaveManager::SaveKeyToJson(const SaveValue& obj) {
    if (obj.isNull()) return "";
    return UrlEscape(ConvertToJsonString(obj, false));
}

void SaveManager::DeleteSaveData() {
    eng::Log::Info("SaveManager DeleteSaveData");
    keepUnknown_ = false;  // wiped on purpose: nothing of the old document comes back
    if (eng::DataFolder::Exists(kFileName)) eng::DataFolder::Delete(kFileName);
    // Otherwise the next frame end would write the file again straight after the wipe; it comes
    // back only when something marks the state dirty or calls Save.
    dirty_ = false;
}

}  // namespace Corvane::Saves
