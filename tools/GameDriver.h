#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "game/board/BoardModel.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessRenderer.h"

class DailyGame;
class GameController;
class PlayerProgress;
class ScreenManager;
class UIPop;
class Leveling;

namespace tools {

// Runs the real game headless at the fixed step and reads it back: what the scenario runner,
// the bot, the monkey and replays share.
class GameDriver {
public:
    struct Options {
        std::string dataDir;     // empty: a fresh temporary folder, removed afterwards
        uint64_t seed = 1;
        bool render = false;     // draw every frame into the recording renderer
        int width = 450, height = 800;  // the headless screen, in pixels
        bool overlays = false;  // the placeholder ad and the login panel wait for the player, as in a window
    };
    explicit GameDriver(const Options& o);
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    // Loads the game (through "Start" when it exists) and runs until "Play" is up and idle.
    bool LoadGame(std::string* error);
    // Only asks for the first scene; the caller steps the frames (replays, timing).
    bool BeginLoad(std::string* error);
    bool loaded() const { return loaded_; }

    void Step(int frames = 1);
    // Steps until the game waits for the player; false after `maxSeconds` of game time.
    bool RunUntilIdle(float maxSeconds = 120);
    static bool Idle();

    // Pointer input in board cells (x column, y row) or screen pixels.
    static eng::Vec2 CellToScreen(float x, float y);
    void PointerDown(eng::Vec2 screen);
    void PointerMove(eng::Vec2 screen);
    void PointerUp(eng::Vec2 screen);
    eng::Vec2 pointer() const { return pointer_; }

    static GameController* game();
    static DailyGame* daily();
    static PlayerProgress* progress();
    static ScreenManager* screens();
    static UIPop* popups();
    static Leveling* rows();

    // The game as it stands, whoever runs it (the window's recordings log the hash too).
    // The same picture of any model value (the rules-only simulator's, for one).
    static std::string Picture(const BoardRules::Model& m);
    static std::string BoardPicture();
    // Pending row n as a one-row board (row 0), for pictures and comparisons.
    static BoardRules::Board PendingRow(const BoardRules::Model& m, size_t n);
    static nlohmann::ordered_json State();
    // The ads as `print state` shows them: interval, timer, showings and the banner's placement.
    static nlohmann::ordered_json AdsState();
    // How the simulated ads network answers from now on (this game's and the next one's).
    enum class Rewarded { Complete, Skip, Fail };
    enum class Interstitial { Show, Fail };
    static void SetAds(Rewarded r);
    static void SetAds(Interstitial i);
    static std::string Hash();
    // Sounds played since the last ClearSounds (none are kept before the first one).
    static std::vector<std::string> Sounds();
    void ClearSounds();

    // Wall-clock milliseconds of every Step frame (update, and render when on) are appended
    // here while set; null stops timing.
    // Milliseconds of each frame (step and render) and of its step alone.
    void setFrameTimes(std::vector<double>* out, std::vector<double>* stepOnly = nullptr) {
        frameTimes_ = out;
        stepTimes_ = stepOnly;
    }

    platform::HeadlessRenderer& renderer() { return renderer_; }
    platform::HeadlessPlatform& platform() { return *platform_; }

private:
    bool ok_ = false, loaded_ = false, ownsDir_ = false;
    std::string error_, dir_;
    bool render_ = false;
    eng::Vec2 pointer_{};
    std::vector<double>* frameTimes_ = nullptr;
    std::vector<double>* stepTimes_ = nullptr;
    std::unique_ptr<platform::HeadlessPlatform> platform_;
    platform::HeadlessRenderer renderer_;
};

uint64_t Fnv1a(const std::string& s);

}  // namespace tools
