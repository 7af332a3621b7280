/*
 * Measures how fast and how lean the game runs by letting the bot play with rendering on, and
 * prints the figures as one JSON line. RunPerf loads the game, waits for "Play", lets the board
 * settle, and only then hands the driver two vectors for its frame times. After each bot run those
 * vectors are emptied into two FrameTimes histograms, which give the quantiles and rates at the
 * end. Start-up time counts from a clock value taken during static initialisation, and sizes come
 * from the running binary and a stripped copy of it.
 */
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
#include "tools/CommandLine.h"
#include "tools/GameDriver.h"

extern char** environ;

namespace tools {
namespace {

const std::chrono::steady_clock::time_point kStart = std::chrono::steady_clock::now();

double Round(double v, int decimals) {
    double scale = std::pow(10, decimals);
    return std::round(v * scale) / scale;
}

// A run of this many frames or fewer never sets the mark, so its memory growth is reported as
// null.
constexpr uint64_t kFlatMemoryMark = 100000;  // frames
constexpr long long kStrippedTarget = 2300 * 1000;  // bytes: 2.3 MB

double PeakRssMb() {
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    // Linux gives ru_maxrss in kilobytes, hence the division. It is a high-water mark that never
    // falls, so the difference of two readings is growth of the peak, not of memory in use.
    return double(ru.ru_maxrss) / 1024;
}

std::string SelfPath() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An empty string stands for failure; FileSize and StrippedSize both turn it into no value,
    // which becomes null in the JSON.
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
    // mkstemp writes the chosen name over the X's in place, so tmp must be a writable string. It
    // also creates the file, so the way out below has to unlink it.
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return std::nullopt;
    ::close(fd);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child would otherwise inherit descriptors 1 and 2 and mix strip's messages with the
    // program's own output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string prog = "strip", flag = "-o";
    char* argv[] = {prog.data(), flag.data(), tmp.data(), const_cast<char*>(self.c_str()), nullptr};
    pid_t pid = 0;
    std::optional<long long> size;
    // A missing strip shows up as a spawn error or as a child with a non-zero exit status; both
    // leave size empty. Waiting also ensures the file is complete before it is measured.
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

// The logarithm counts the 0.1% steps between the two limits, roughly 25,000; the two extra bins
// hold times below kMinMs and times at or past the top.
FrameTimes::FrameTimes() : bins_(size_t(std::ceil(std::log(kMaxMs / kMinMs) / std::log(kRatio))) + 2) {}

void FrameTimes::Add(double ms) {
    ++count_;
    sum_ += ms;
    max_ = std::max(max_, ms);
    size_t bin = 0;
    // Bin i covers kMinMs * kRatio^(i-1) up to kMinMs * kRatio^i. A time of 1 ms gives ln(1e6) /
    // ln(1.001) = 13822.4, so it lands in bin 13823; anything past the range is held in the last
    // bin.
    if (ms >= kMinMs) bin = std::min(bins_.size() - 1, size_t(std::log(ms / kMinMs) / std::log(kRatio)) + 1);
    ++bins_[bin];
}

double FrameTimes::Quantile(double q) const {
    if (count_ == 0) return 0;
    // The k-th smallest time, k = ceil(q * n) at least 1, as the middle of its bin.
    auto k = std::max<uint64_t>(1, uint64_t(std::ceil(q * double(count_))));
    uint64_t seen = 0;
    for (size_t i = 0; i < bins_.size(); ++i) {
        seen += bins_[i];
        if (seen < k) continue;
        if (i == 0) return std::min(max_, kMinMs);
        // Half a step back from the bin's upper edge is its middle on the log scale. That middle
        // can lie above every time recorded, so max_ caps it.
        return std::min(max_, kMinMs * std::pow(kRatio, double(i) - 0.5));
    }
    return max_;
}

int RunPerf(const PerfOptions& o, std::ostream& out, std::ostream& err) {
    using Ms = std::chrono::duration<double, std::milli>;
    if (o.frames < 1 || o.frames > kMaxFrames) {
        err << "perf: --frames must be from 1 to " << kMaxFrames << "\n";
        return 2;
    }
    double firstFrame = 0;
    // Memory must not grow with the length of a run: the peak once 100,000 frames are timed is
    // compared with the peak at the end (a run of 10,000,000 frames shows it).
    std::optional<double> rssAtFlatMark;
    // The driver appends to these; they are emptied into the histograms after every move, so
    // memory stays the same however many frames are timed.
    std::vector<double> times, steps;
    FrameTimes drawnTimes, stepTimes;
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
        // At most 1,800 steps, which is 30 s of play at 60 steps a second, so a load that hangs
        // ends in an error.
        for (int i = 0; i < 60 * 30 && eng::SceneManager::ActiveScene().name != "Play"; ++i) d.Step();
        if (eng::SceneManager::ActiveScene().name != "Play") {
            err << "perf: the game scene did not load\n";
            return 1;
        }
        firstFrame = Ms(std::chrono::steady_clock::now() - kStart).count();
        d.RunUntilIdle();
        // The renderer's counters run from its creation; subtracting these readings leaves out the
        // draws of loading and settling.
        uint64_t draws0 = d.renderer().totalDraws(), frames0 = d.renderer().frames();
        d.setFrameTimes(&times, &steps);
        while (drawnTimes.count() < uint64_t(o.frames)) {
            BotRun run = PlayBot(d, INT_MAX, 1);
            if (!run.error.empty()) {
                err << "perf: " << run.error << "\n";
                return 1;
            }
            // Only the first `frames` frames count.
            for (size_t i = 0; i < times.size() && drawnTimes.count() < uint64_t(o.frames); ++i) {
                // Both vectors are read with one index, so the driver must append to them in step.
                // Frames past the limit are dropped here but still count in the renderer's totals,
                // which only feed an average.
                drawnTimes.Add(times[i]);
                stepTimes.Add(steps[i]);
            }
            if (!rssAtFlatMark && drawnTimes.count() >= kFlatMemoryMark && drawnTimes.count() < uint64_t(o.frames))
                rssAtFlatMark = PeakRssMb();
            times.clear();
            steps.clear();
        }
        d.setFrameTimes(nullptr);
        draws = d.renderer().totalDraws() - draws0;
        renderedFrames = d.renderer().frames() - frames0;
    }
    // Simulated frames per second: the game's own steps, without drawing; the frame times
    // above include the render pass.
    double total = stepTimes.sum(), drawn = drawnTimes.sum();
    // The sums are in milliseconds: 10,000 steps in 40 ms make 250,000 a second, a realtime factor
    // of 4166.7.
    double fps = total > 0 ? double(stepTimes.count()) / (total / 1000) : 0;
    double drawnFps = drawn > 0 ? double(drawnTimes.count()) / (drawn / 1000) : 0;
    double rssMb = PeakRssMb();
    std::optional<double> growth;
    if (rssAtFlatMark) growth = rssMb - *rssAtFlatMark;
    std::string self = SelfPath();
    auto size = FileSize(self);
    auto stripped = StrippedSize(self);
    double p50 = drawnTimes.Quantile(0.5), p99 = drawnTimes.Quantile(0.99), worst = drawnTimes.max();

    nlohmann::ordered_json j;
    j["first_play_frame_ms"] = Round(firstFrame, 2);
    j["first_frame_from"] = "static initialisation, before main";
    j["frames"] = drawnTimes.count();
    j["frame_ms_p50"] = Round(p50, 4);
    j["frame_ms_p99"] = Round(p99, 4);
    j["frame_ms_max"] = Round(worst, 4);
    j["draws_per_frame"] = renderedFrames ? Round(double(draws) / double(renderedFrames), 1) : 0.0;
    j["sim_fps"] = Round(fps, 0);
    j["fps_with_render"] = Round(drawnFps, 0);
    j["realtime_factor"] = Round(fps / 60, 1);
    j["peak_rss_mb"] = Round(rssMb, 1);
    // Both branches are spelled out as JSON values because a number and a null have no common type
    // for the conditional.
    j["rss_growth_after_100k_mb"] = growth ? nlohmann::ordered_json(Round(*growth, 1)) : nlohmann::ordered_json(nullptr);
    j["binary_bytes"] = size ? nlohmann::ordered_json(*size) : nlohmann::ordered_json(nullptr);
    j["stripped_bytes"] = stripped ? nlohmann::ordered_json(*stripped) : nlohmann::ordered_json(nullptr);
    // Targets are judged on the unrounded figures and do not change the exit code. An unmeasured
    // memory growth counts as met, while an unmeasured stripped size counts as missed.
    j["targets_met"] = {
        {"first_frame_100ms", firstFrame <= 100},
        {"p99_0_5ms", p99 <= 0.5},
        {"realtime_2000x", fps / 60 >= 2000},
        {"rss_40mb", rssMb <= 40},
        {"flat_memory_2mb", !growth || *growth <= 2},
        {"stripped_2_3mb", stripped && *stripped <= kStrippedTarget},
    };
    out << j.dump() << "\n";
    return 0;
}

}  // namespace tools
