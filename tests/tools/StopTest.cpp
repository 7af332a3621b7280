#include <gtest/gtest.h>
#include <stdlib.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "tools/Bot.h"
#include "tools/CommandLine.h"
#include "tools/Monkey.h"
#include "tools/Perf.h"
#include "tools/ScenarioRunner.h"
#include "tools/Stop.h"
#include "tests/engine/TempFolder.h"

namespace {
namespace fs = std::filesystem;

// Points the system temp folder at a fresh one for the test, so the tools' temporary run
// folders can be counted; puts everything back afterwards.
class OwnTempFolder {
public:
    OwnTempFolder() {
        if (const char* t = ::getenv("TMPDIR")) old_ = t;
        ::setenv("TMPDIR", folder_.path().c_str(), 1);
    }
    ~OwnTempFolder() {
        if (old_) ::setenv("TMPDIR", old_->c_str(), 1);
        else ::unsetenv("TMPDIR");
    }
    bool ok() const { return folder_.ok(); }
    int Entries() const {
        int n = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(folder_.path())) ++n;
        return n;
    }

private:
    enginetest::TempFolder folder_{"marrowfen-stop"};
    // Empty when TMPDIR was not set at all, in which case the destructor unsets it again instead
    // of leaving an empty value.
    std::optional<std::string> old_;
};

// Raises `sig` just before the simulated frame number `frame`, and counts the frames begun.
struct SignalAtFrame {
    int sig, frame;
    int frames = 0;
    int folders = 0;  // run folders seen while the run was alive
    const OwnTempFolder* tmp = nullptr;
    // The hook keeps this, so the object must not move while installed; the destructor takes the
    // hook out again.
    void Install() {
        tools::SetBeforeStopCheck([this] {
            if (++frames == frame) {
                folders = tmp->Entries();
                // std::raise returns only after the handler has run, so the stop is already known
                // when the check after this hook looks for it.
                std::raise(sig);
            }
        });
    }
    ~SignalAtFrame() { tools::SetBeforeStopCheck(nullptr); }
};

struct StopCase {
    const char* name;
    int sig;
    std::function<int(std::ostream& out, std::ostream& err)> run;
};

TEST(Stop, ASignalEndsTheToolCleanlyAndRemovesItsRunFolder) {
    const StopCase kCases[] = {
        {"monkey, Ctrl-C", SIGINT,
         [](std::ostream& out, std::ostream& err) {
             return tools::RunMonkey({.frames = tools::kMaxFrames, .seed = 3}, out, err);
         }},
        {"bot, kill", SIGTERM,
         [](std::ostream& out, std::ostream& err) {
             return tools::RunBot({.games = tools::kMaxGames, .seed = 2, .outDir = "."}, out, err);
         }},
        {"script, hang-up", SIGHUP,
         [](std::ostream& out, std::ostream& err) {
             return tools::RunScriptText("prefs IsTutorial 100\nstart\nframes 216000\nprint hash\n", {}, out, err);
         }},
        // The largest frame count: nothing is set aside in proportion to it.
        {"perf, kill", SIGTERM,
         [](std::ostream& out, std::ostream& err) {
             return tools::RunPerf({.frames = int(tools::kMaxFrames), .seed = 1}, out, err);
         }},
    };
    for (const StopCase& c : kCases) {
        OwnTempFolder tmp;
        ASSERT_TRUE(tmp.ok());
        // Whatever the test runner was started with, the signal must reach the handler.
        auto old = std::signal(c.sig, SIG_DFL);
        std::ostringstream out, err;
        int code = 0;
        // Declared after tmp and so destroyed first: the hook is gone before the folder it counts
        // in.
        SignalAtFrame at{c.sig, 200};
        at.tmp = &tmp;
        {
            at.Install();
            code = tools::RunStoppable([&] { return c.run(out, err); }, err);
        }
        std::signal(c.sig, old);
        // The shell's convention for a process ended by a signal: SIGINT is 2 and gives 130,
        // SIGTERM is 15 and gives 143.
        EXPECT_EQ(code, 128 + c.sig) << c.name;
        // The hook counts before it raises, so a stop noticed one frame late would show as 201.
        EXPECT_EQ(at.frames, 200) << c.name << ": frames begun after the signal";
        EXPECT_EQ(at.folders, 1) << c.name << ": the run folder while it ran";
        EXPECT_EQ(tmp.Entries(), 0) << c.name << ": left behind";
        EXPECT_EQ(err.str(), "stopped by " + std::string(c.sig == SIGINT ? "SIGINT" : c.sig == SIGTERM ? "SIGTERM" : "SIGHUP") + "\n")
            << c.name;
        EXPECT_EQ(out.str(), "") << c.name << ": no summary of a cut-short run";
        // The signal is forgotten after the run; otherwise the next case would start out already
        // stopped.
        EXPECT_EQ(tools::StopSignal(), 0) << c.name;
    }
}

TEST(Stop, ASignalTheProcessWasToldToIgnoreStaysIgnored) {
    // As under nohup: the hang-up must not end the run.
    auto old = std::signal(SIGHUP, SIG_IGN);
    std::ostringstream out, err;
    SignalAtFrame at{SIGHUP, 50};
    int code = 0;
    {
        OwnTempFolder tmp;
        at.tmp = &tmp;
        at.Install();
        code = tools::RunStoppable([&] { return tools::RunMonkey({.frames = 300, .seed = 1}, out, err); }, err);
    }
    std::signal(SIGHUP, old);
    EXPECT_EQ(code, 0) << err.str();
    // The signal came at frame 50, so the full 300 in the summary shows that the run went on past
    // it.
    EXPECT_NE(out.str().find("\"frames\":300"), std::string::npos) << out.str();
}

TEST(Stop, ARunWithoutASignalKeepsItsExitCode) {
    std::ostringstream err;
    EXPECT_EQ(tools::RunStoppable([] { return 3; }, err), 3);
    EXPECT_EQ(err.str(), "");
}

}  // namespace
