#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/Component.h"

namespace Corvane::Network {

// Whether the internet can be reached. A window asks the back end, which asks the system (a
// default route on the desktop, the browser's own answer on the page) and sends nothing; the
// answer is refreshed every `probeInterval` seconds. Only when `probeHost` is set does it try
// a connection instead, on a worker thread so a check never waits on the network. Every other
// run answers with `reachableSetting`.
class NetworkManager : public eng::Component {
public:
    std::vector<std::function<void()>> NoNetworkOnCheck;  // run when a check finds no network
    bool probe = false;            // a window: look at the network; otherwise use the setting
    bool reachableSetting = true;  // the answer of runs that do not look
    // An address to try a connection to, for whoever wants an active probe; empty (the
    // default): no connection is ever attempted. Numeric only: no name lookup, which could block.
    std::string probeHost;
    int probePort = 443;
    float probeInterval = 30;  // seconds between two looks

    // True when the internet is reachable; otherwise runs NoNetworkOnCheck if asked, and false.
    bool CheckNetworkConnection(bool noNetworkActions);
    // The last look's finding (or the setting).
    bool reachable() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "NetworkManager"; }

    // One connection attempt to a numeric IPv4 address, at most `timeoutMs`; blocking, so only
    // for a worker thread.
    static bool Probe(const std::string& host, int port, int timeoutMs);

private:
    void Look();
    void StartProbe();

    struct Shared {
        std::atomic<bool> reachable{false};
        std::atomic<bool> running{false};
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::thread worker_;
    float sinceProbe_ = 0;
};

}  // namespace Corvane::Network
