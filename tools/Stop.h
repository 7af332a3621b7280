#pragma once
#include <functional>
#include <iosfwd>

namespace tools {

// Ctrl-C, `kill` and a closed terminal (SIGINT, SIGTERM, SIGHUP) end a tool run cleanly. The
// handler only notes the signal; the game driver's next frame sees it and unwinds the run, so
// its temporary data folder is removed and a given data folder is written as usual.

// Thrown by CheckStop once a stop signal has arrived; RunStoppable catches it.
struct StopRequested {
    int signal = 0;
};

// Runs a tool with the stop signals caught (a signal the process was started to ignore, as
// under nohup, stays ignored; a second signal ends the process at once). Returns the tool's
// exit code, or after one line on `err` 128 + the signal (130 for Ctrl-C).
int RunStoppable(const std::function<int()>& run, std::ostream& err);

// The signal that asked the run to stop, 0 while none did.
int StopSignal();
// Called before every simulated frame: throws StopRequested once a signal arrived.
void CheckStop();

// Tests: runs inside every CheckStop, before the check, so a test can raise a signal at a
// chosen frame. Empty: none.
void SetBeforeStopCheck(std::function<void()> hook);

}  // namespace tools
