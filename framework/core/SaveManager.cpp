#include "framework/core/SaveManager.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/storage/DataFolder.h"
#include "framework/core/JsonWriter.h"
#include "framework/core/UrlEscape.h"

namespace Corvane::Saves {

namespace {
constexpr double kRetryDelay = 1.0;  // a failing disk is not hammered every frame
}

void SaveManager::Awake() {
    frameEndSub_ = eng::Engine::frameEnd().Subscribe([this] { OnFrameEnd(); });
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
    if (!dirty_ || eng::Time::unscaledTime() < retryAt_) return;
    if (!Save()) retryAt_ = eng::Time::unscaledTime() + kRetryDelay;
}

std::string SaveManager::SavePath() const { return eng::DataFolder::PathOf(kFileName); }

void SaveManager::Register(ISaveable* saveable) {
    if (!saveable) return;
    eng::Log::Info("SaveManager Register " + saveable->SaveId());
    saveables.emplace_back(saveable);
    registeredRaw_.push_back(saveable);
}

void SaveManager::Unregister(ISaveable* saveable) {
    for (size_t i = 0; i < registeredRaw_.size(); ++i)
        if (registeredRaw_[i] == saveable) {
            registeredRaw_.erase(registeredRaw_.begin() + long(i));
            saveables.erase(saveables.begin() + long(i));
            return;
        }
}

void SaveManager::SetAside(const std::string& reason) {
    eng::Log::Warning(std::string("SaveManager: ") + kFileName + " " + reason + "; kept as " + kFileName +
                      ".corrupt, starting from defaults");
    eng::DataFolder::SetAside(kFileName);
    loadedSave.reset();
}

std::optional<nlohmann::json> SaveManager::ParseDocument(const std::string& text, std::string* problem) {
    auto doc = nlohmann::json::parse(text, nullptr, false);
    auto fail = [&](std::string why) {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    if (doc.is_discarded()) return fail("does not parse");
    if (!doc.is_object()) return fail("is not an object");
    for (auto& [key, record] : doc.items())
        if (!record.is_object()) return fail("has a record that is not an object (" + key + ")");
    return doc;
}

bool SaveManager::ReadDocument() {
    if (!eng::DataFolder::Exists(kFileName)) return false;
    auto text = eng::DataFolder::Read(kFileName);
    if (!text) {
        eng::Log::Warning(std::string("SaveManager: cannot read ") + kFileName);
        return false;
    }
    std::string problem;
    auto doc = ParseDocument(*text, &problem);
    if (!doc) {
        SetAside(problem);
        return false;
    }
    loadedSave = std::move(*doc);
    return true;
}

std::optional<nlohmann::json> SaveManager::LoadSave(ISaveable* saveable) {
    if (!saveable) return std::nullopt;
    return LoadSave(saveable->SaveId());
}

std::optional<nlohmann::json> SaveManager::LoadSave(const std::string& saveId) {
    if (!loadedSave && !ReadDocument()) return std::nullopt;
    auto it = loadedSave->find(saveId);
    if (it == loadedSave->end()) return std::nullopt;
    return *it;
}

void SaveManager::ReportCorruptRecord(const std::string& saveId, const std::string& problem) {
    if (!loadedSave) return;  // already set aside
    SetAside("has a damaged record " + saveId + " (" + problem + ")");
}

bool SaveManager::Save() {
    eng::Log::Info("SaveManager Save");
    SaveRecord doc;
    for (auto& ref : saveables) {
        ISaveable* s = ref.get();
        if (!s) continue;  // its service is gone
        std::string id = s->SaveId();
        bool taken = false;
        for (auto& entry : doc)
            if (entry.first == id) taken = true;
        if (!taken) doc.emplace_back(std::move(id), SaveValue(s->Save()));
    }
    if (!eng::DataFolder::Write(kFileName, ConvertToJsonString(SaveValue(std::move(doc)), false))) {
        eng::Log::Error(std::string("SaveManager: cannot write ") + kFileName);
        return false;
    }
    dirty_ = false;
    return true;
}

std::string SaveManager::LoadKeyAsJson(ISaveable* saveable, const std::string& key) {
    auto record = LoadSave(saveable);
    if (record && record->is_object()) {
        auto it = record->find(key);
        if (it != record->end() && it->is_string()) {
            const auto& text = it->get_ref<const std::string&>();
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
    if (eng::DataFolder::Exists(kFileName)) eng::DataFolder::Delete(kFileName);
    dirty_ = false;
}

}  // namespace Corvane::Saves
