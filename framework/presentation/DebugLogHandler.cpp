#include "framework/presentation/DebugLogHandler.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "framework/core/SaveManager.h"
#include "framework/core/ServiceLocator.h"

namespace Corvane::Debuging {

struct DebugLogHandler::State {
    std::mutex mutex;
    std::string log;
    std::thread::id mainThread = std::this_thread::get_id();
};

namespace {
constexpr const char* kLogName = "log.txt";

const char* LevelName(eng::LogLevel l) {
    return l == eng::LogLevel::Info ? "Log" : (l == eng::LogLevel::Warning ? "Warning" : "Error");
}
}  // namespace

bool DevelopmentBuild() {
    const eng::DeviceInfo& d = eng::Platform::device();
    return d.developmentBuild || d.editor;
}

void DebugLogHandler::Start() {
    if (!DevelopmentBuild()) return;
    _path = eng::DataFolder::Root() + "/" + kLogName;
    state_ = std::make_shared<State>();
    const eng::DeviceInfo& d = eng::Platform::device();
    state_->log = "Application version: " + d.version + " \n Device id: " + d.uniqueId + " \n\n";
    // Only a key that is there is reset: a store without it already reads 0, and a first
    // launch keeps an empty store.
    _lastLaunchConstantSaveToFile = eng::Prefs::HasKey(LAST_LAUNCH_KEY) && eng::Prefs::GetFloat(LAST_LAUNCH_KEY) > 0;
    if (eng::Prefs::HasKey(LAST_LAUNCH_KEY) && eng::Prefs::GetFloat(LAST_LAUNCH_KEY) != 0)
        eng::Prefs::SetFloat(LAST_LAUNCH_KEY, 0);
    // Development builds write the file from the first line on (the engine starts it before
    // any scene), so file logging begins switched on.
    _constantSaveToFile = eng::Log::FileActive();
    std::weak_ptr<State> weak = state_;
    sink_ = eng::Log::AddSink([weak](const eng::LogLine& line) {
        auto s = weak.lock();
        if (!s) return;
        // The game's clock belongs to the main thread; a worker's line is stamped by the system.
        int64_t now = std::this_thread::get_id() == s->mainThread
                          ? eng::Clock::LocalNow()
                          : int64_t(std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
        std::string entry = "\n " + eng::Clock::Format(now) + " " + LevelName(line.level) + " \n " +
                            eng::Log::Redact(line.text) + "\n \n";
        std::lock_guard lock(s->mutex);
        s->log += entry;
        if (s->log.size() > kMemoryCap) s->log.erase(0, s->log.size() - kMemoryCap / 2);
    });
}

void DebugLogHandler::OnDestroy() {
    if (sink_) eng::Log::RemoveSink(sink_);
    sink_ = 0;
    state_.reset();
}

void DebugLogHandler::ConstantSaveToFile(bool save) {
    if (!state_) return;
    _constantSaveToFile = save;
    eng::Prefs::SetFloat(LAST_LAUNCH_KEY, save ? 1.0f : 0.0f);
    if (save != eng::Log::FileActive()) eng::Log::SetFile(save ? eng::DataFolder::PathOf(kLogName) : "");
}

void DebugLogHandler::ClearLogFile() {
    if (!state_) return;
    if (eng::Log::FileActive())
        eng::Log::TruncateFile();
    else if (eng::DataFolder::Exists(kLogName))
        eng::DataFolder::Write(kLogName, "");
}

std::string DebugLogHandler::CurrentLog() const {
    if (!state_) return "";
    std::lock_guard lock(state_->mutex);
    return state_->log;
}

bool ClearSavedKeys::clear() {
    if (!DevelopmentBuild()) {
        eng::Log::Warning("ClearSavedKeys: the stored keys are wiped in development builds only");
        return false;
    }
    eng::Prefs::DeleteAll();
    eng::Prefs::Flush();
    // Through the save manager when it runs, so it does not write its records back at quit.
    if (auto* saves = ServiceLocator::Get<Saves::SaveManager>(true))
        saves->DeleteSaveData();
    else if (eng::DataFolder::Exists(Saves::SaveManager::kFileName))
        eng::DataFolder::Delete(Saves::SaveManager::kFileName);
    eng::Log::Info("ClearSavedKeys: every stored key is gone; the next start is a first launch");
    return true;
}

void EnableInDebugBuild::Awake() { gameObject()->SetActive(DevelopmentBuild()); }

void ShowOnlyInEditor::Start() {
    if (!eng::Platform::device().editor) gameObject()->SetActive(false);
}

}  // namespace Corvane::Debuging
