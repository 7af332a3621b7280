#pragma once
#include <chrono>
#include <cstdint>
#include <iosfwd>

namespace tools {

struct PerfOptions {
    int frames = 10000;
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
