#include "framework/remote/NetworkManager.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

namespace Corvane::Network {

bool NetworkManager::Probe(const std::string& host, int port, int timeoutMs) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    if (port <= 0 || port > 65535 || ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) return false;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        ok = true;
    } else if (errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, timeoutMs) == 1) {
            int err = 0;
            socklen_t len = sizeof err;
            // poll also reports the socket ready after a refused connection, so SO_ERROR decides
            // whether the attempt succeeded.
            ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
        }
    }
    ::close(fd);
    return ok;
}

void NetworkManager::Start() {
    shared_->reachable = probe ? false : reachableSetting;
    if (probe) Look();
}

// One look: the active probe when an address is set, otherwise the back end's answer, which
// asks the system and is cheap enough for the main thread.
void NetworkManager::Look() {
    sinceProbe_ = 0;
    if (!probeHost.empty()) {
        StartProbe();
        return;
    }
    auto& system = eng::Platform::services().networkReachable;
    shared_->reachable = system ? system() : reachableSetting;
}

void NetworkManager::StartProbe() {
    if (!eng::Platform::workerThreads()) {  // nowhere to wait for a connection: the setting
        shared_->reachable = reachableSetting;
        return;
    }
    if (shared_->running.exchange(true)) return;
    if (worker_.joinable()) worker_.join();  // the last one has ended: running was false
    worker_ = std::thread([shared = shared_, host = probeHost, port = probePort] {
        shared->reachable = Probe(host, port, 2000);
        shared->running = false;
    });
}

void NetworkManager::Update() {
    if (!probe) return;
    sinceProbe_ += eng::Time::unscaledDeltaTime();
    if (sinceProbe_ >= probeInterval) Look();
}

void NetworkManager::OnDestroy() {
    // Destroying a std::thread that is still joinable terminates the program, so this waits for
    // the last probe, whose poll lasts two seconds at most.
    if (worker_.joinable()) worker_.join();
}

bool NetworkManager::reachable() const {
    if (!probe) return reachableSetting;
    return shared_->reachable.load();
}

bool NetworkManager::CheckNetworkConnection(bool noNetworkActions) {
    // The system's answer is fresh at every check; a probe's is the last one's.
    if (probe && probeHost.empty()) Look();
    if (reachable()) return true;
    eng::Log::Info("NetworkManager: no network");
    if (noNetworkActions)
        for (auto& action : NoNetworkOnCheck)
            if (action) action();
    if (probe && !probeHost.empty()) StartProbe();  // look again: the player may have just connected
    return false;
}

}  // namespace Corvane::Network
