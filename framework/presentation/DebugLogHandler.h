#pragma once
#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace Corvane::Debuging {

// Collects the log in development builds (and in the editor); release builds leave it passive:
// no file, no stored key. Lines come from every thread, so what it keeps is behind a lock. The
// file itself is the engine's log file ("log.txt" in the data folder: one line per entry, with
// secrets masked and the size capped); switching file logging on or off starts or stops it.
// While it is off, entries are kept in memory, the newest kMemoryCap bytes of them.
class DebugLogHandler : public eng::Component {
public:
    static constexpr const char* LAST_LAUNCH_KEY = "DEBUG_LAST_LAUNCH";
    static constexpr size_t kMemoryCap = size_t(64) << 10;

    bool _constantSaveToFile = false;
    bool _lastLaunchConstantSaveToFile = false;  // the previous run had file logging switched on
    std::string _path;

    std::string GetLogPath() const { return _path; }
    void ConstantSaveToFile(bool save);
    void ClearLogFile();
    std::string CurrentLog() const;
    bool active() const { return state_ != nullptr; }

    void Start() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "DebugLogHandler"; }

    struct State;

private:
    std::shared_ptr<State> state_;
    int sink_ = 0;
};

// Development builds only: wipes the key-value store (and the save file), so the next start is
// a first launch. Anywhere else it refuses, with a warning, and touches nothing.
class ClearSavedKeys : public eng::Component {
public:
    bool clear();
    const char* TypeName() const override { return "ClearSavedKeys"; }
};

// Shown only in development builds (and in the editor).
class EnableInDebugBuild : public eng::Component {
public:
    void Awake() override;
    const char* TypeName() const override { return "EnableInDebugBuild"; }
};

// Hidden unless running inside the editor.
class ShowOnlyInEditor : public eng::Component {
public:
    void Start() override;
    const char* TypeName() const override { return "ShowOnlyInEditor"; }
};

bool DevelopmentBuild();  // a development build or the editor

}  // namespace Corvane::Debuging
