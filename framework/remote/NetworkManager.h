#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/Component.h"

namespace Corvane::Network {

// Whether the internet can be reached. A desktop window probes it on a worker thread (a
// connection attempt with a short time limit, every `probeInterval` seconds), so a check never
// waits on the network; every other run answers with `reachableSetting`.
class NetworkManager : public eng::Component {
public:
    std::vector<std::function<void()>> NoNetworkOnCheck;  // run when a check finds no network
    bool probe = false;                 // a window: probe the network; otherwise use the setting
    bool reachableSetting = true;       // the answer of runs that do not probe
    std::string probeHost = "1.1.1.1";  // a numeric address: no name lookup, which could block
    int probePort = 443;
    float probeInterval = 30;

    // True when the internet is reachable; otherwise runs NoNetworkOnCheck if asked, and false.
    bool CheckNetworkConnection(bool noNetworkActions);
    // The last probe's finding (or the setting).
    bool reachable() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "NetworkManager"; }

    // One connection attempt to a numeric IPv4 address, at most `timeoutMs`; blocking, so only
    // for a worker thread.
    static bool Probe(const std::string& host, int port, int timeoutMs);

private:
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
