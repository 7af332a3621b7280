#pragma once

namespace platform {

// Mouse, touch and keys from the page's canvas and window, queued into eng::Input. One touch
// drives the pointer; the others are ignored until it ends.
class WebInput {
public:
    WebInput();
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;
};

}  // namespace platform
