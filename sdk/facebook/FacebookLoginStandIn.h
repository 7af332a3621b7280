#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace sdk::facebook {

// What a login request ended with. `request` names the request it answers.
struct LoginResult {
    uint64_t request = 0;
    std::string error;  // empty unless it failed
    bool cancelled = false;
    std::string user;
};

// Stands in for the social-login service. Its session (who is logged in) lives in
// sdk/facebook_session.json in the data folder, as the real one keeps its own between runs.
// Callbacks are delivered by Tick, on the thread that calls it (the main thread). In a window a
// login waits for the player's answer (Answer); headless runs answer at once, per settings.
// What it would send is recorded in sdk/facebook.jsonl; tokens masked.
class LoginStandIn {
public:
    enum class Reply { Accept, Cancel, Error };
    struct Settings {
        Reply reply = Reply::Accept;  // how a headless login ends
        std::string user = "Player";
        bool sessionExpired = false;  // a stored session is no longer valid
        bool awaitViewer = false;     // a window: the login panel answers
    };
    static Settings& StartSettings();

    explicit LoginStandIn(Settings settings) : settings_(std::move(settings)) {}

    bool IsInitialized() const { return initialized_; }
    void Init(std::function<void()> onInitComplete);
    bool IsLoggedIn() const;
    std::string LoggedInUser() const;
    // Starts a login; the result reaches `done` through a later Tick. Returns the request's id.
    uint64_t LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                      std::function<void(const LoginResult&)> done);
    void LogOut();
    void RefreshCurrentAccessToken();

    // A login waiting for the player (windows only), and the player's answer to it.
    bool asking() const { return asking_ != 0; }
    const std::string& user() const { return settings_.user; }
    void Answer(Reply reply);

    void Tick();

private:
    void Finish(uint64_t request, Reply reply);

    Settings settings_;
    bool initialized_ = false;
    uint64_t nextRequest_ = 1;
    uint64_t asking_ = 0;
    std::function<void(const LoginResult&)> askingDone_;
    std::deque<std::function<void()>> due_;
};

}  // namespace sdk::facebook
