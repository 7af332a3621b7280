#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace sdk::firebase {

// Stands in for the remote-config service: a fetch reads a JSON object of key -> value from a
// file on a worker thread and calls back there; activation makes the fetched values the ones
// GetValue answers. Values are kept as text, the way the service hands them out.
class RemoteConfigStandIn {
public:
    // A document larger than this is refused whole: remote input must not eat the memory.
    static constexpr size_t kMaxDocumentBytes = size_t(256) << 10;

    struct Settings {
        std::string path;                           // the document; empty: nothing to fetch
        bool required = false;                      // named by the player: missing is a problem
        std::map<std::string, std::string> values;  // put in before start, over the document's
    };
    // What the next stand-in starts with (--remote-config, a script's `remote`).
    static Settings& StartSettings();

    explicit RemoteConfigStandIn(Settings settings);
    ~RemoteConfigStandIn();  // waits for a fetch still running
    RemoteConfigStandIn(const RemoteConfigStandIn&) = delete;
    RemoteConfigStandIn& operator=(const RemoteConfigStandIn&) = delete;

    // Starts a fetch; `done(ok)` runs on the worker thread when it ends. One fetch at a time: a
    // second request while one runs waits for the first.
    void Fetch(std::function<void(bool ok)> done);
    void WaitIdle();  // blocks until no fetch is running
    // A value handed out from the next fetch on, over the document's (waits for a fetch under way).
    void SetValue(const std::string& key, const std::string& value);
    bool Activate();  // false when nothing new was fetched
    std::string GetValue(const std::string& key) const;  // empty when unknown
    // Why the last fetch failed or what it skipped, for the main thread to log; then cleared.
    std::string TakeProblems();

    // Reads a document as the service would hand it out: text per key. False with the reason
    // when it is not a JSON object; members that are null are left out.
    static bool ParseDocument(const std::string& text, std::map<std::string, std::string>& out, std::string& problem);

private:
    Settings settings_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> fetched_, active_;
    bool haveFetched_ = false;
    std::string problems_;
    std::thread worker_;
};

}  // namespace sdk::firebase
