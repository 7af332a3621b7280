/*
 * Simulates a social login whose outcomes reach the caller later, through Tick. A request ends in
 * Finish, at once or when Answer is called; Finish stores the session on acceptance and queues the
 * callback. Init queues its completion the same way, and Tick runs what has gathered. The
 * logged-in user is not cached in memory but read from the session file when asked, so a login
 * carries over to later runs.
 */
#include "sdk/facebook/FacebookLoginStandIn.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"

namespace sdk::facebook {
namespace {

constexpr const char* kSession = "sdk/facebook_session.json";
constexpr const char* kRecord = "sdk/facebook.jsonl";
constexpr const char* kToken = "standin-access-token-0001";

void Record(const nlohmann::json& line) {
    // The replace handler substitutes invalid UTF-8 where the default would throw. Newlines inside
    // strings are escaped, so a record stays on one line.
    eng::DataFolder::Append(kRecord, line.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
}

std::string Masked(const std::string& secret) {
    // Four characters or fewer are hidden whole, since the visible tail would be the entire
    // secret; "abcdefgh" becomes "****efgh".
    if (secret.size() <= 4) return std::string(secret.size(), '*');
    return std::string(secret.size() - 4, '*') + secret.substr(secret.size() - 4);
}

const char* Name(LoginStandIn::Reply r) {
    switch (r) {
        case LoginStandIn::Reply::Accept: return "success";
        case LoginStandIn::Reply::Cancel: return "cancelled";
        case LoginStandIn::Reply::Error: return "error";
    }
    return "error";
}

}  // namespace

LoginStandIn::Settings& LoginStandIn::StartSettings() {
    static Settings s;
    return s;
}

// IsInitialized stays false until the Tick that delivers this; the flag is set before `done` runs,
// so the callback already sees it true.
void LoginStandIn::Init(std::function<void()> onInitComplete) {
    due_.push_back([this, done = std::move(onInitComplete)] {
        initialized_ = true;
        Record({{"event", "init"}});
        if (done) done();
    });
}

std::string LoginStandIn::LoggedInUser() const {
    if (settings_.sessionExpired || eng::DataFolder::LeftAlone(kSession)) return {};
    eng::StoredRead read = eng::DataFolder::ReadStored(kSession, 4096);
    switch (read.status) {
        case eng::StoredRead::Status::Missing: return {};
        case eng::StoredRead::Status::Unusable:
            // Never replaced: a link would lead the next login's write out of the data folder.
            eng::DataFolder::LeaveAlone(kSession, read.problem);
            eng::Log::Error(std::string(kSession) + " " + read.problem + "; logged out, and the file is left untouched");
            return {};
        case eng::StoredRead::Status::TooLarge:
        case eng::StoredRead::Status::Ok: break;
    }
    nlohmann::json doc;
    // The order matters: operator[] on a mutable object inserts a missing key, and get_ref throws
    // unless the value is a string. An empty name counts as damage, because callers read empty as
    // logged out.
    if (read.status == eng::StoredRead::Status::Ok && eng::ParseJsonInput(read.text, doc) && doc.is_object() &&
        doc.contains("user") && doc["user"].is_string() && !doc["user"].get_ref<const std::string&>().empty())
        return doc["user"].get<std::string>();
    // Damaged: kept aside like the other stored files; the player logs in again.
    std::string kept = eng::DataFolder::SetAside(kSession);
    if (kept.empty()) {
        eng::DataFolder::LeaveAlone(kSession, "is damaged and could not be kept aside");
        eng::Log::Error(std::string(kSession) + " is damaged and no copy could be kept; logged out, and the file is left untouched");
    } else {
        eng::Log::Warning(std::string(kSession) + " is damaged; kept it as sdk/" + kept + " and logged out");
    }
    return {};
}

bool LoginStandIn::IsLoggedIn() const { return !LoggedInUser().empty(); }

uint64_t LoginStandIn::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                                std::function<void(const LoginResult&)> done) {
    uint64_t request = nextRequest_++;
    Record({{"event", "login_request"}, {"permissions", permissions}});
    if (settings_.awaitViewer) {
        // A second dialog replaces the first, which then ends as cancelled.
        if (asking_) Finish(asking_, Reply::Cancel);
        // Set only after Finish, which clears both fields: with request 1 open, request 2 first
        // cancels 1 and then becomes the one waiting.
        asking_ = request;
        askingDone_ = std::move(done);
        return request;
    }
    // Finish takes the callback from this field, so it is parked here even though the answer is
    // immediate; the result still waits for Tick.
    askingDone_ = std::move(done);
    asking_ = request;
    Finish(request, settings_.reply);
    return request;
}

void LoginStandIn::Answer(Reply reply) {
    if (asking_) Finish(asking_, reply);
}

void LoginStandIn::Finish(uint64_t request, Reply reply) {
    auto done = std::move(askingDone_);
    askingDone_ = nullptr;
    asking_ = 0;
    LoginResult result;
    result.request = request;
    result.cancelled = reply == Reply::Cancel;
    if (reply == Reply::Error) result.error = "the login service could not be reached";
    if (reply == Reply::Accept) {
        result.user = settings_.user;
        nlohmann::json session = {{"user", settings_.user}};
        eng::DataFolder::Write(kSession, session.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) + "\n");
        // Without this, LoggedInUser would go on answering empty despite the session just written.
        settings_.sessionExpired = false;
    }
    Record({{"event", "login"}, {"result", Name(reply)}});
    due_.push_back([done = std::move(done), result] {
        if (done) done(result);
    });
}

void LoginStandIn::LogOut() {
    eng::DataFolder::Delete(kSession);
    Record({{"event", "logout"}});
}

void LoginStandIn::RefreshCurrentAccessToken() { Record({{"event", "token_refresh"}, {"token", Masked(kToken)}}); }

void LoginStandIn::Tick() {
    // Callbacks queued while delivering wait for the next tick, as a service's would.
    std::deque<std::function<void()>> now;
    // Swapping also keeps the loop valid: a callback that starts a login pushes into due_, not
    // into the deque being walked.
    now.swap(due_);
    for (auto& f : now) f();
}

}  // namespace sdk::facebook
