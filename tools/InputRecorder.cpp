#include "tools/InputRecorder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputJson.h"
#include "engine/platform/Platform.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "tools/CommandLine.h"
#include "tools/Replay.h"

namespace tools {
namespace {

std::FILE* file = nullptr;
// Stays set after a failed write or flush until the next Start, so that Stop can report it once at
// the end.
bool failed = false;

void WriteLine(const nlohmann::ordered_json& j) {
    if (!file) return;
    std::string line = j.dump() + "\n";
    // Flushed line by line: a recording of a run that crashes keeps everything up to the crash.
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fflush(file) != 0) failed = true;
}

eng::Subscription observing;

void Observe(const eng::Input::Event& e) { WriteLine(eng::EventToJson(e, eng::Time::frameCount())); }

}  // namespace

bool InputRecorder::Start(const std::string& path, uint64_t seed, std::string* error) {
    Stop();
    std::string why;
    int fd = eng::OpenOutputFile(path, &why);
    file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!file) {
        if (fd >= 0) ::close(fd);
        if (error) *error = "cannot write " + QuoteInput(path) + ": " + why;
        return false;
    }
    failed = false;
    nlohmann::ordered_json h;
    h["marrowfen"] = eng::BuildVersion();
    h["seed"] = seed;
    h["step"] = eng::Time::kFixedStep;
    h["screen"] = {eng::Screen::width(), eng::Screen::height()};
    // The window's own date: a replay that started at another day would deal another day's
    // game (the daily game) and date what it stores otherwise.
    h["clock"] = eng::Clock::UtcNow();
    // Appended in the store's (sorted, unique) order: a keyed insert would search every key.
    nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
    auto& entries = prefs.get_ref<nlohmann::ordered_json::object_t&>();
    for (auto& [k, v] : eng::Prefs::All()) {
        if (auto* i = std::get_if<int>(&v)) entries.push_back({k, {{"int", *i}}});
        else if (auto* f = std::get_if<float>(&v)) entries.push_back({k, {{"float", *f}}});
        else entries.push_back({k, {{"string", std::get<std::string>(v)}}});
    }
    h["prefs"] = prefs;
    WriteLine(h);
    observing = eng::Input::Observe(&Observe);
    return true;
}

bool InputRecorder::Stop(std::string* error) {
    if (!file) return true;
    observing.Reset();
    WriteLine({{"frame", eng::Time::frameCount()}, {"type", "end"}});
    bool ok = !failed && std::fclose(file) == 0;
    file = nullptr;
    if (!ok && error) *error = "the recording could not be written completely";
    return ok;
}

bool InputRecorder::recording() { return file != nullptr; }

}  // namespace tools
