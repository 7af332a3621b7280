#include "tools/Perf.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/SceneManager.h"
#include "engine/storage/Prefs.h"
#include "tools/Bot.h"
#include "tools/GameDriver.h"

extern char** environ;

namespace tools {
namespace {

const std::chrono::steady_clock::time_point kStart = std::chrono::steady_clock::now();

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, size_t(std::ceil(q * double(v.size()))) - (q > 0 ? 1 : 0));
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
    return v[k];
}

double Round(double v, int decimals) {
    double scale = std::pow(10, decimals);
    return std::round(v * scale) / scale;
}

std::string SelfPath() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::optional<long long> FileSize(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
    return st.st_size;
}

// The size the binary would ship at, from `strip -o` into a temporary file; none when strip
// is not installed.
std::optional<long long> StrippedSize(const std::string& self) {
    if (self.empty()) return std::nullopt;
    std::string tmp = (std::filesystem::temp_directory_path() / "marrowfen-strip-XXXXXX").string();
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return std::nullopt;
    ::close(fd);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string prog = "strip", flag = "-o";
    char* argv[] = {prog.data(), flag.data(), tmp.data(), const_cast<char*>(self.c_str()), nullptr};
    pid_t pid = 0;
    std::optional<long long> size;
    if (posix_spawnp(&pid, "strip", &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) size = FileSize(tmp);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::unlink(tmp.c_str());
    return size;
}

}  // namespace

std::chrono::steady_clock::time_point ProcessStart() { return kStart; }

int RunPerf(const PerfOptions& o, std::ostream& out, std::ostream& err) {
    using Ms = std::chrono::duration<double, std::milli>;
    double firstFrame = 0;
    std::vector<double> times, steps;
    uint64_t draws = 0, renderedFrames = 0;
    {
        GameDriver d({.seed = o.seed, .render = true});
        if (!d.ok()) {
            err << "perf: " << d.error() << "\n";
            return 1;
        }
        eng::Prefs::SetInt("IsTutorial", 100);
        std::string error;
        if (!d.BeginLoad(&error)) {
            err << "perf: " << error << "\n";
            return 1;
        }
        for (int i = 0; i < 60 * 30 && eng::SceneManager::ActiveScene().name != "Play"; ++i) d.Step();
        if (eng::SceneManager::ActiveScene().name != "Play") {
            err << "perf: the game scene did not load\n";
            return 1;
        }
        firstFrame = Ms(std::chrono::steady_clock::now() - kStart).count();
        d.RunUntilIdle();
        times.reserve(size_t(o.frames) + 600);
        steps.reserve(size_t(o.frames) + 600);
        uint64_t draws0 = d.renderer().totalDraws(), frames0 = d.renderer().frames();
        d.setFrameTimes(&times, &steps);
        while (int(times.size()) < o.frames) {
            BotRun run = PlayBot(d, INT_MAX, 1);
            if (!run.error.empty()) {
                err << "perf: " << run.error << "\n";
                return 1;
            }
        }
        d.setFrameTimes(nullptr);
        draws = d.renderer().totalDraws() - draws0;
        renderedFrames = d.renderer().frames() - frames0;
        times.resize(size_t(o.frames));
        steps.resize(size_t(o.frames));
    }
    // Simulated frames per second: the game's own steps, without drawing; the frame times
    // above include the render pass.
    double total = 0, drawn = 0;
    for (double t : steps) total += t;
    for (double t : times) drawn += t;
    double fps = total > 0 ? double(steps.size()) / (total / 1000) : 0;
    double drawnFps = drawn > 0 ? double(times.size()) / (drawn / 1000) : 0;
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    double rssMb = double(ru.ru_maxrss) / 1024;
    std::string self = SelfPath();
    auto size = FileSize(self);
    auto stripped = StrippedSize(self);
    double p50 = Quantile(times, 0.5), p99 = Quantile(times, 0.99), worst = times.empty() ? 0 : *std::max_element(times.begin(), times.end());

    nlohmann::ordered_json j;
    j["first_play_frame_ms"] = Round(firstFrame, 2);
    j["first_frame_from"] = "static initialisation, before main";
    j["frames"] = times.size();
    j["frame_ms_p50"] = Round(p50, 4);
    j["frame_ms_p99"] = Round(p99, 4);
    j["frame_ms_max"] = Round(worst, 4);
    j["draws_per_frame"] = renderedFrames ? Round(double(draws) / double(renderedFrames), 1) : 0.0;
    j["sim_fps"] = Round(fps, 0);
    j["fps_with_render"] = Round(drawnFps, 0);
    j["realtime_factor"] = Round(fps / 60, 1);
    j["peak_rss_mb"] = Round(rssMb, 1);
    j["binary_bytes"] = size ? nlohmann::ordered_json(*size) : nlohmann::ordered_json(nullptr);
    j["stripped_bytes"] = stripped ? nlohmann::ordered_json(*stripped) : nlohmann::ordered_json(nullptr);
    j["targets_met"] = {
        {"first_frame_100ms", firstFrame <= 100},
        {"p99_0_5ms", p99 <= 0.5},
        {"realtime_2000x", fps / 60 >= 2000},
        {"rss_40mb", rssMb <= 40},
        {"stripped_3mb", stripped && *stripped <= 3 * 1024 * 1024},
    };
    out << j.dump() << "\n";
    return 0;
}

}  // namespace tools
