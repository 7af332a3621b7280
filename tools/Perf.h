#pragma once
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <vector>

namespace tools {

// Frame times in constant memory: bins 0.1% wide from 1 ns to 100 s, so quantiles come out
// within 0.05% of the exact ones however many frames are timed.
class FrameTimes {
public:
    FrameTimes();
    void Add(double ms);
    // The nearest-rank quantile (the ceil(q * n)-th smallest), never above the largest time.
    double Quantile(double q) const;
    uint64_t count() const { return count_; }
    double sum() const { return sum_; }
    double max() const { return max_; }

private:
    static constexpr double kMinMs = 1e-6, kMaxMs = 1e5, kRatio = 1.001;
    std::vector<uint64_t> bins_;  // [0]: below kMinMs
    uint64_t count_ = 0;
    double sum_ = 0, max_ = 0;
};

struct PerfOptions {
    int frames = 10000;  // 1 to kMaxFrames
    uint64_t seed = 1;
};
// `marrowfen perf`: one JSON line with the time to the first frame of "Play" (from the
// process clock below), frame times of bot play with rendering into the headless renderer,
// simulated frames per second, peak RSS and binary size. Exit 0, 1 when the game failed.
int RunPerf(const PerfOptions& o, std::ostream& out, std::ostream& err);

// Taken while the program's static objects are constructed, before main runs: the earliest
// moment the program itself can see.
std::chrono::steady_clock::time_point ProcessStart();

}  // namespace tools
