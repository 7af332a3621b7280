/*
 * Installs engine services that do nothing but record into the platform object's own members, and
 * takes them out again on destruction; those services and the audio device point into the object,
 * so it must outlive any use the engine makes of them.
 */
#include "platform/headless/HeadlessPlatform.h"

#include "engine/core/Clock.h"

namespace platform {

void HeadlessAudio::PlayOneShot(const eng::ClipPtr& clip, float) {
    // A null clip still counts as a play and leaves the name empty.
    ++plays;
    lastPlayed = clip ? clip->name : "";
}

void HeadlessAudio::PlayMusic(const eng::ClipPtr& clip, float, bool) {
    ++plays;
    lastPlayed = clip ? "music:" + clip->name : "";
}

bool RecordingUrlOpener::Open(const std::string& url) {
    opened.push_back(url);
    return true;
}

HeadlessPlatform::HeadlessPlatform() {
    eng::PlatformServices s;
    s.urlOpener = &urls;
    s.vibrate = [this] { ++vibrations; };
    s.copyText = [this](const std::string& text) {
        copied = text;
        return true;
    };
    s.device.platform = eng::PlatformName::Headless;
    eng::Platform::Set(std::move(s));
    eng::Clock::UseSystem(false);  // reproducible dates
    eng::Screen::Set(450, 800, 160);
    eng::Audio::SetDevice(&audio);
}

HeadlessPlatform::~HeadlessPlatform() {
    eng::Audio::SetDevice(nullptr);
    eng::Platform::Set({});
    eng::Screen::Set(450, 800, 160);  // a run at another size leaves the next one the default
}

}  // namespace platform
