#include "tools/Stop.h"

#include <csignal>
#include <cstring>
#include <ostream>
#include <string>

namespace tools {
namespace {

volatile std::sig_atomic_t gSignal = 0;
std::function<void()> gBeforeCheck;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void NoteSignal(int sig) { gSignal = sig; }

const char* SignalName(int sig) {
    switch (sig) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

// Installs the handlers for one run and puts the earlier ones back afterwards.
class CaughtSignals {
public:
    CaughtSignals() {
        gSignal = 0;
        for (size_t i = 0; i < std::size(kSignals); ++i) {
            struct sigaction now {};
            installed_[i] = false;
            if (::sigaction(kSignals[i], nullptr, &old_[i]) != 0 || old_[i].sa_handler == SIG_IGN) continue;
            now.sa_handler = NoteSignal;
            sigemptyset(&now.sa_mask);
            // A second signal takes the default action: a run that does not stop can still be ended.
            now.sa_flags = SA_RESETHAND;
            installed_[i] = ::sigaction(kSignals[i], &now, nullptr) == 0;
        }
    }
    ~CaughtSignals() {
        for (size_t i = 0; i < std::size(kSignals); ++i)
            if (installed_[i]) ::sigaction(kSignals[i], &old_[i], nullptr);
    }
    CaughtSignals(const CaughtSignals&) = delete;
    CaughtSignals& operator=(const CaughtSignals&) = delete;

private:
    struct sigaction old_[std::size(kSignals)] {};
    bool installed_[std::size(kSignals)] {};
};

}  // namespace

int StopSignal() { return gSignal; }

void CheckStop() {
    if (gBeforeCheck) gBeforeCheck();
    if (int sig = gSignal) throw StopRequested{sig};
}

void SetBeforeStopCheck(std::function<void()> hook) { gBeforeCheck = std::move(hook); }

int RunStoppable(const std::function<int()>& run, std::ostream& err) {
    int code = 0, sig = 0;
    {
        CaughtSignals caught;
        try {
            code = run();
        } catch (const StopRequested& s) {
            sig = s.signal;
        }
        // A signal after the last frame still means the run was cut short.
        if (!sig) sig = gSignal;
    }
    gSignal = 0;
    if (!sig) return code;
    err << "stopped by " << SignalName(sig) << "\n";
    return 128 + sig;
}

}  // namespace tools
