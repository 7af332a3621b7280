#include "tools/AppSetup.h"

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "sdk/firebase/FirebaseMessagingStandIn.h"
#include "sdk/firebase/FirebaseRemoteConfigStandIn.h"

namespace tools {

AppOptions& CommonOptions() {
    static AppOptions o;
    return o;
}

void ApplySettings(const AppOptions& o) {
    Leveling::StartSettings() = o.settings;
    auto& remote = sdk::firebase::RemoteConfigStandIn::StartSettings();
    remote.path = o.remoteConfig;
    remote.required = !o.remoteConfig.empty();
    sdk::firebase::MessagingStandIn::StartSettings().messages = o.pushMessages;
}

bool SetUp(const AppOptions& o) {
    eng::Log::SetQuiet(o.quiet);
    std::string dir = o.dataDir.empty() ? eng::DataFolder::DefaultRoot() : o.dataDir;
    std::string error;
    // The root comes before the lock, and the short circuit leaves the reason of the first failed
    // step in error.
    if (!eng::DataFolder::SetRoot(dir, &error) || !eng::DataFolder::Lock(&error)) {
        eng::Log::Error(error);
        return false;
    }
#ifdef MARROWFEN_DEV_BUILD
    eng::Log::SetFile(eng::DataFolder::PathOf("log.txt"));
#endif
    eng::Prefs::Load();
    // Without a seed option the generator is left as it is.
    if (o.seed) eng::Random::Seed(*o.seed);
    eng::Audio::SetMuted(o.mute);
    return true;
}

void ShutDown() {
    eng::Engine::Persist();
    eng::Engine::Reset();
    eng::Log::SetFile("");
}

}  // namespace tools
