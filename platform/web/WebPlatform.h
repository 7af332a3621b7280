#pragma once
#include "engine/platform/Platform.h"

namespace platform {

// Opens links in a new browser tab.
class WebUrlOpener : public eng::UrlOpener {
public:
    bool Open(const std::string& url) override;
};

// Wires the browser's services into the engine: links, the system clock, the device facts.
class WebPlatform {
public:
    WebPlatform();
    ~WebPlatform();
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

private:
    WebUrlOpener urls_;
};

}  // namespace platform
