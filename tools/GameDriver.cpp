/*
 * Sets up one headless run of the game, steps it frame by frame and reads it back as pictures,
 * JSON and a hash. The constructor clears what an earlier run left, settles the data folder and
 * registers the scenes; LoadGame then steps until the play scene is up, and Step, RunUntilIdle and
 * the pointer calls drive it from there. The readers reach the board through game() and fall back
 * to defaults without one, so State also answers before loading. The engine and its stored values
 * are shared by the whole process, so two drivers must not live at once.
 */
#include "tools/GameDriver.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/Tween.h"
#include "framework/economy/SkinsManager.h"
#include "framework/core/ServiceLocator.h"
#include "game/screens/CoinsController.h"
#include "game/board/GameController.h"
#include "game/daily/DailyGame.h"
#include "game/board/Tetromino.h"
#include "game/rows/Leveling.h"
#include "game/screens/LevelProgressBar.h"
#include "game/screens/ScreenManager.h"
#include "game/services/SoundManager.h"
#include "game/screens/UIPop.h"
#include "scenes/Scenes.h"
#include "framework/ads/AdsNetworkService.h"
#include "framework/ads/IAdsManager.h"
#include "sdk/ads/SimulatedAdsNetwork.h"
#include "sdk/firebase/FirebaseRemoteConfigStandIn.h"
#include "framework/remote/FirebaseDependencies.h"
#include "framework/remote/FirebaseRemoteComponent.h"
#include "tools/Stop.h"

namespace tools {
namespace fs = std::filesystem;

// XORs each byte in before multiplying, with unsigned overflow wrapping as part of the hash. Bytes
// are read as unsigned char, so text above 127 hashes the same whether plain char is signed or
// not. Changing a constant or the order changes every value Hash returns.
uint64_t Fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Each early return leaves ok_ false and the rest of the setup undone, so callers must check ok()
// before loading.
GameDriver::GameDriver(const Options& o) : render_(o.render) {
    eng::Engine::Reset();
    Corvane::ServiceLocator::Clear();  // services that are not scene objects would outlive the last run
    platform_ = std::make_unique<platform::HeadlessPlatform>();
    eng::Screen::Set(o.width, o.height, eng::Screen::dpi());
    dir_ = o.dataDir;
    if (dir_.empty()) {
        std::string tmpl = (fs::temp_directory_path() / "marrowfen-run-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so afterwards tmpl holds the real
        // folder name. ownsDir_ is set only once the folder exists, which keeps the destructor
        // from removing anything this driver did not create.
        if (!::mkdtemp(tmpl.data())) {
            error_ = "cannot create a temporary data folder";
            return;
        }
        dir_ = tmpl;
        ownsDir_ = true;
    }
    // The root has to be set before Prefs::Load below, which would otherwise read from another
    // folder.
    if (!eng::DataFolder::SetRoot(dir_, &error_)) return;
    if (!ownsDir_ && !eng::DataFolder::Lock(&error_)) return;  // the player's folder: one process at a time
    // A temporary folder is deleted at the end, so its writes need not outlast a power cut; a
    // folder the caller named keeps synced writes. The setting outlives the driver, hence the
    // destructor turns it back on.
    eng::SetSyncedWrites(!ownsDir_);
    eng::Prefs::Load();
    // SetAds writes into these shared settings; without this a run would begin with the ad answers
    // of the one before.
    sdk::ads::SimulatedAdsNetwork::StartSettings() = {};
    // The remote document (--remote-config) is the run's; values a script put in are its own.
    sdk::firebase::RemoteConfigStandIn::StartSettings().values.clear();
    Corvane::FirebaseSDK::FirebaseRemoteComponent::Applied().clear();
    Corvane::FirebaseSDK::FirebaseDependencies::Reset();
    SoundManager::StopRecording();  // until a reader asks for them
    eng::Random::Seed(o.seed);
    renderer_.setKeepItems(false);
    scenes::viewerOverlays = o.overlays;
    // Reset forgot every scene and template, and a test may have put its own in their place.
    scenes::RegisterAll();
    ok_ = true;
}

// The order matters: values are persisted while the engine still holds them, the engine is reset
// before the platform goes, and the folder is removed last. The error_code overload keeps a failed
// removal from throwing out of a destructor.
GameDriver::~GameDriver() {
    SoundManager::StopRecording();
    eng::Engine::Persist();
    eng::Engine::Reset();
    platform_.reset();
    eng::SetSyncedWrites(true);
    if (ownsDir_) {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
}

// Fails only when neither scene is registered. It leaves loaded_ false, so a caller that steps the
// frames itself has to watch the active scene.
bool GameDriver::BeginLoad(std::string* error) {
    std::string first = eng::SceneManager::Has("Start") ? "Start" : "Play";
    if (!eng::SceneManager::Has(first)) {
        if (error) *error = "the game scene is not registered";
        return false;
    }
    eng::SceneManager::LoadScene(first);
    return true;
}

bool GameDriver::LoadGame(std::string* error) {
    if (loaded_) return true;
    if (!BeginLoad(error)) return false;
    Step(2);
    // At most 1800 frames, which is 30 seconds of game time, and fewer as soon as the play scene
    // becomes active.
    for (int i = 0; i < 60 * 30 && eng::SceneManager::ActiveScene().name != "Play"; ++i) Step();
    if (eng::SceneManager::ActiveScene().name != "Play") {
        if (error) *error = "the game scene did not load";
        return false;
    }
    Step(2);
    loaded_ = true;
    return RunUntilIdle();
}

void GameDriver::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Asked before every frame, so a long Step call can be stopped between frames and not just
        // at its end.
        CheckStop();
        using Clock = std::chrono::steady_clock;
        using Ms = std::chrono::duration<double, std::milli>;
        auto t0 = frameTimes_ ? Clock::now() : Clock::time_point{};
        eng::Engine::Step(eng::Time::kFixedStep);
        // Taken before Render, so it covers the update alone, while the frame time below runs from
        // the same start and includes drawing.
        if (stepTimes_) stepTimes_->push_back(Ms(Clock::now() - t0).count());
        if (render_) eng::Engine::Render(renderer_);
        if (frameTimes_) frameTimes_->push_back(Ms(Clock::now() - t0).count());
    }
}

// One unfinished thing is enough to answer no. Without a board the component checks pass, and the
// answer rests on scene loading, tweens and ads.
bool GameDriver::Idle() {
    if (eng::SceneManager::loading()) return false;
    auto* gc = game();
    if (gc && gc->CURRENT_STATE == GAME_EVENT_TYPE::WATING) return false;
    // While a popup stops game time, what waits on game time waits for the player's answer.
    if (eng::Tween::CountWithCallbacksUnfrozen() > 0) return false;
    // A missing component counts as not busy, which lets the checks below run in scenes that lack
    // some of them.
    auto busy = [](const eng::Component* c) {
        if (!c) return false;
        int routines = eng::Routines::CountOwnedUnfrozen(c->id());
        // The continue countdown waits for the player, not for the game.
        if (c->IsRoutineRunning("ContinueCounterActive") && eng::Time::timeScale() > 0) --routines;
        // With the continue countdown as the only routine the count goes from 1 to 0 and the
        // component is idle; a second routine leaves 1 and keeps it busy.
        return routines > 0 || eng::Routines::CountInvokesOwnedUnfrozen(c->id()) > 0;
    };
    LevelProgressBar* bar = gc ? gc->gameObject()->GetComponent<LevelProgressBar>() : nullptr;
    if (busy(gc) || busy(screens()) || busy(popups()) || busy(bar)) return false;
    // The day's game asked for begins at the next frame.
    if (auto* d = daily(); d && d->requested()) return false;
    for (auto* t : Tetromino::Live())
        if (busy(t)) return false;
    // An ad on its way decides what the screens do next.
    if (auto* ads = Corvane::ServiceLocator::Get<Corvane::Ads::IAdsManager>(true); ads && ads->counts().busy) return false;
    return true;
}

// The default of 120 seconds gives 7200 frames. Idle is asked before each step, so a game already
// at rest advances by no frame, and once more at the end to count the effect of the last step.
bool GameDriver::RunUntilIdle(float maxSeconds) {
    int limit = int(maxSeconds * 60);
    for (int i = 0; i < limit; ++i) {
        if (Idle()) return true;
        Step();
    }
    return Idle();
}

// Gives the zero vector when no camera is up, which a caller cannot tell from a real point at the
// origin.
eng::Vec2 GameDriver::CellToScreen(float x, float y) {
    if (auto* cam = eng::Camera::main()) return cam->WorldToScreenPoint({x, y, 0});
    return {};
}

// The position is kept as well as sent, so pointer() returns the last place given by any of the
// three calls.
void GameDriver::PointerDown(eng::Vec2 s) {
    pointer_ = s;
    eng::Input::PointerDown(s);
}
void GameDriver::PointerMove(eng::Vec2 s) {
    pointer_ = s;
    eng::Input::PointerMove(s);
}
void GameDriver::PointerUp(eng::Vec2 s) {
    pointer_ = s;
    eng::Input::PointerUp(s);
}

GameController* GameDriver::game() {
    // The board of the scene that is up, found once per scene.
    static eng::Ref<GameController> board;
    // While there is no board the reference stays empty and each call searches the world again.
    if (!board) board = eng::World::FindObjectOfType<GameController>();
    return board.get();
}

DailyGame* GameDriver::daily() {
    GameController* gc = game();
    return gc ? gc->gameObject()->GetComponent<DailyGame>() : nullptr;
}

PlayerProgress* GameDriver::progress() {
    GameController* gc = game();
    return gc ? gc->progress.get() : nullptr;
}
// The screens know their popups; asking them saves a scene walk per frame.
ScreenManager* GameDriver::screens() { return game() ? ScreenManager::instance() : nullptr; }
// Goes through screens(), which needs a board, so outside the play scene this is null even if a
// screen manager exists.
UIPop* GameDriver::popups() {
    auto* sm = screens();
    return sm ? sm->Popup_manager.get() : nullptr;
}
Leveling* GameDriver::rows() {
    auto* gc = game();
    return gc ? gc->Level.get() : nullptr;
}

// Without a board this draws a default model, so the result still has all its rows.
std::string GameDriver::BoardPicture() {
    auto* gc = game();
    return Picture(gc ? gc->model() : BoardRules::Model());
}

std::string GameDriver::Picture(const BoardRules::Model& m) {
    int ordinary = 0, stone = 0, bomb = 0;
    std::vector<std::string> rows(BoardRules::kHeight);
    // Built from row 0 up although printed from the top down: the same three counters are handed
    // from row to row and then on to the pending rows, so the order of calls is part of the
    // picture.
    for (int y = 0; y < BoardRules::kHeight; ++y) rows[size_t(y)] = BoardRules::RowPicture(m.board, y, ordinary, stone, bomb);
    std::string out;
    char buf[16];  // any int fits
    for (int y = BoardRules::kHeight - 1; y >= 0; --y) {
        std::snprintf(buf, sizeof buf, "%2d ", y);
        out += buf + rows[size_t(y)] + "\n";
    }
    for (size_t i = 0; i < m.pending.size(); ++i)
        out += "p" + std::to_string(i) + " " + BoardRules::RowPicture(PendingRow(m, i), 0, ordinary, stone, bomb) + "\n";
    return out;
}

// An n past the end gives an empty board. The ids index m.board.bars directly, so each must be a
// valid index there. The bars are copied before y is set to 0, which leaves the model untouched.
BoardRules::Board GameDriver::PendingRow(const BoardRules::Model& m, size_t n) {
    BoardRules::Board row;
    if (n >= m.pending.size()) return row;
    for (int id : m.pending[n]) {
        BoardRules::Bar b = m.board.bars[size_t(id)];
        b.y = 0;
        row.Add(b);
    }
    return row;
}

nlohmann::ordered_json GameDriver::AdsState() {
    nlohmann::ordered_json j;
    auto* ads = Corvane::ServiceLocator::Get<Corvane::Ads::IAdsManager>(true);
    Corvane::Ads::IAdsManager::Counts c = ads ? ads->counts() : Corvane::Ads::IAdsManager::Counts{};
    // Whole tenths: the timer runs on the fixed step and reads the same on every machine.
    auto tenths = [](float s) { return std::round(double(s) * 10) / 10; };
    j["interstitial_interval"] = tenths(c.interstitialInterval);
    j["interstitial_timer"] = tenths(c.interstitialTimer);
    j["shown"] = {{"interstitial", c.interstitialsShown}, {"rewarded", c.rewardedShown}};
    // The key is written either way, as null without a banner, so readers can rely on it being
    // there.
    if (ads && ads->IsBannerShowed()) j["banner"] = ads->GetCurrentBannerAdsPlace();
    else j["banner"] = nullptr;
    return j;
}

namespace {
// Null until the ads service is registered and holds a network, as before the game has loaded.
sdk::ads::SimulatedAdsNetwork* LiveNetwork() {
    auto* s = Corvane::ServiceLocator::Get<Corvane::Ads::AdsNetworkService>(true);
    return s ? s->network.get() : nullptr;
}
}  // namespace

// Sets the answer twice: in the start settings, for a network created later, and on the live one,
// which has already started.
void GameDriver::SetAds(Rewarded r) {
    using E = sdk::ads::SimulatedAdsNetwork::RewardedEnd;
    E e = r == Rewarded::Complete ? E::Complete : r == Rewarded::Skip ? E::Skip : E::Fail;
    sdk::ads::SimulatedAdsNetwork::StartSettings().rewarded = e;
    if (auto* n = LiveNetwork()) n->SetRewarded(e);
}

void GameDriver::SetAds(Interstitial i) {
    using E = sdk::ads::SimulatedAdsNetwork::InterstitialEnd;
    E e = i == Interstitial::Show ? E::Show : E::Fail;
    sdk::ads::SimulatedAdsNetwork::StartSettings().interstitial = e;
    if (auto* n = LiveNetwork()) n->SetInterstitial(e);
}

// Keys keep their insertion order and Hash dumps the result as text, so moving or adding a key
// here changes the hash unless Hash erases it.
nlohmann::ordered_json GameDriver::State() {
    nlohmann::ordered_json j;
    auto* gc = game();
    auto* sm = screens();
    auto* pop = popups();
    j["state"] = gc ? ToString(gc->CURRENT_STATE) : "NONE";
    j["screen"] = sm ? ToString(sm->CURRENT_SCREEN) : "NONE";
    j["score"] = gc ? gc->model().score : 0;
    j["best"] = gc ? gc->model().best : 0;
    j["combo"] = gc ? gc->model().combo : 0;
    j["xp"] = eng::Prefs::GetInt("CurrentXP", 0);
    j["stage"] = eng::Prefs::GetInt("CurrentStage", 1);
    CoinsController* coins = gc ? gc->gameObject()->GetComponent<CoinsController>() : nullptr;
    j["coins"] = coins ? coins->Balance() : 0;
    j["continue"] = gc ? gc->model().canContinue : true;
    j["gameover"] = gc ? gc->model().gameOver : false;
    j["magnets"] = gc ? gc->magnets() : 0;
    j["tutorial"] = gc ? gc->tutorial() : false;
    j["warning"] = gc ? gc->warningShown() : false;
    j["popups"] = pop ? pop->OpenNumbers() : std::vector<int>{};
    std::string panel = sm ? sm->panel() : "";
    j["panel"] = panel.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(panel);
    int figure = pop ? pop->countdownFigure() : -1;
    j["countdown"] = figure < 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(figure);
    j["sounds"] = Sounds();
    // Appended in the store's (sorted, unique) order: a keyed insert would search every key.
    nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
    auto& entries = prefs.get_ref<nlohmann::ordered_json::object_t&>();
    for (auto& [k, v] : eng::Prefs::All()) {
        // Floats are widened to double, so a stored 0.1f reads as 0.10000000149011612 and not as
        // 0.1.
        if (auto* i = std::get_if<int>(&v)) entries.push_back({k, *i});
        else if (auto* f = std::get_if<float>(&v)) entries.push_back({k, double(*f)});
        else entries.push_back({k, std::get<std::string>(v)});
    }
    j["prefs"] = prefs;
    j["services"] = Corvane::ServiceLocator::RegisteredNames();
    j["scene"] = eng::SceneManager::ActiveScene().name;
    const Corvane::Skins::SkinsManager* skins = Corvane::Skins::SkinsManager::Instance();
    const Corvane::Skins::Theme* theme = skins ? skins->ActiveTheme() : nullptr;
    j["theme"] = theme ? nlohmann::ordered_json(theme->name) : nlohmann::ordered_json(nullptr);
    return j;
}

std::string GameDriver::Hash() {
    // The hash pins the game: the board, the game's fields and its own stored keys. The framework
    // around it (its services, the look, sounds, ads and analytics bookkeeping) may grow without
    // moving it.
    auto state = State();
    // Erasing by key does nothing when the key is absent, so the list may name keys State does not
    // write.
    for (const char* key : {"sounds", "services", "theme", "remote"}) state.erase(key);
    static const char* const kFrameworkKeys[] = {
        "trackedMinutes", "secondsFromFirstLaunch", "sessionsCount", "fb_mobile_first_app_launch",
        "FB_logined",     "DEBUG_LAST_LAUNCH",      "rateuslastversion", "iosappwasrated",
    };
    // A reference into state, so what is erased here is also gone from the dump below.
    auto& prefs = state["prefs"];
    for (const char* key : kFrameworkKeys) prefs.erase(key);
    // Matches keys by prefix, since these carry a varying ending. erase returns the next entry,
    // which is why the loop header does not advance.
    for (auto it = prefs.begin(); it != prefs.end();)
        it = it.key().rfind("ADS_REWARD_DATE_KEY", 0) == 0 ? prefs.erase(it) : std::next(it);
    char buf[24];
    // Zero-padded to 16 hex digits, so hashes are all of one length and compare as text; with the
    // terminator that takes 17 of the 24 bytes.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(Fnv1a(BoardPicture() + state.dump())));
    return buf;
}

std::vector<std::string> GameDriver::Sounds() { return SoundManager::Played(); }
// Also the switch that turns recording on: the constructor stops it, so Sounds stays empty until
// this has been called.
void GameDriver::ClearSounds() { SoundManager::RecordPlays(); }

}  // namespace tools
