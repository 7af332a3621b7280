#include <functional>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "framework/ads/AdsManager.h"
#include "framework/ads/AdsNetworkService.h"
#include "framework/ads/IAdsManager.h"
#include "framework/ads/NetworkAdsPlatform.h"
#include "framework/ads/PlaceholderAd.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/analytics/AnalyticsTrackers.h"
#include "framework/analytics/AppsFlyerAnalyticSystem.h"
#include "framework/analytics/FacebookAnalyticSystem.h"
#include "framework/analytics/FirebaseAnalyticSystem.h"
#include "framework/core/SaveManager.h"
#include "framework/core/SceneLoadingHandler.h"
#include "framework/core/ServiceClassBinder.h"
#include "framework/core/ServiceInterfaceBinder.h"
#include "framework/loading/ServiceLoader.h"
#include "framework/loading/ServiceLoaderProgressBar.h"
#include "framework/loading/ServiceLoadingStep.h"
#include "framework/economy/CurrencyManager.h"
#include "framework/economy/SkinsManager.h"
#include "framework/presentation/DebugCounters.h"
#include "framework/presentation/DebugLogHandler.h"
#include "framework/popups/PopupManager.h"
#include "framework/popups/PromoManager.h"
#include "framework/presentation/DontDestroy.h"
#include "framework/presentation/MusicManager.h"
#include "framework/presentation/ScreenUtility.h"
#include "game/progress/Progress.h"
#include "framework/remote/FacebookLoginPanel.h"
#include "framework/remote/FacebookManager.h"
#include "framework/remote/FirebaseCloudMessagingManager.h"
#include "framework/remote/FirebaseDependencies.h"
#include "framework/remote/FirebaseRemoteComponent.h"
#include "framework/remote/FirebaseRemoteConfigManager.h"
#include "framework/remote/NetworkManager.h"
#include "game/screens/AppVersionText.h"
#include "game/screens/Loading.h"
#include "scenes/FrameworkPopups.h"
#include "scenes/NoteToast.h"
#include "scenes/Scenes.h"
#include "scenes/Themes.h"

namespace scenes {

bool standByAds = false;
bool viewerOverlays = false;
std::string gameScene = "Play";

namespace {

constexpr int kNoteSortingOrder = 40;  // over the game and the framework's popups, under the loader

using eng::GameObject;

// A loading-step template: the object is configured while inactive, so every component wakes
// (and every binder registers) only once the whole step is set up, as an instantiated
// template would.
Corvane::LoadingTemplate Step(std::string name, bool autoComplete,
                              std::function<void(GameObject*, Corvane::ServiceLoadingStep*)> fill) {
    // Name, flag and fill are captured by value because the function is called after Step() has
    // returned; references would point at locals that no longer exist.
    return {name, [name, autoComplete, fill](GameObject* parent) {
                GameObject* go = GameObject::Create(name, parent);
                go->SetActive(false);
                auto* step = go->AddComponent<Corvane::ServiceLoadingStep>();
                // True suits a step with nothing to wait for. With false, fill itself has to
                // arrange the CompleteStep() call, or start-up has nothing to tell it that the
                // step is over.
                step->autoCompleteEventOnStart = autoComplete;
                fill(go, step);
                // Added here for every step, so that no fill function has to remember it: the
                // services must outlive the start scene, which gives way to "Play".
                go->AddComponent<Corvane::Components::DontDestroy>();
                go->SetActive(true);
                return go;
            }};
}

// Makes no loading step of its own: it adds the trackers to the analytics object it is given, so
// they share that object's life.
void AnalyticsTrackersStep(GameObject* go) {
    using namespace Corvane::Analytics;
    go->AddComponent<SessionNumberTracker>();
    go->AddComponent<PlatformTracker>();
    go->AddComponent<AnalyticsTimerTracker>();
    go->AddComponent<SceneTracker>();
}

// Listed first in BuildStartScene(), ahead of the services that read saved values, such as the
// look a player chose.
Corvane::LoadingTemplate SaveManagerStep() {
    return Step("SaveManager", true, [](GameObject* go, Corvane::ServiceLoadingStep*) {
        auto* save = go->AddComponent<Corvane::Saves::SaveManager>();
        // The binder's type decides what the service is looked up by, here the class itself.
        // Analytics, ads and scene loading bind an interface instead, so the code that uses them
        // need not know the concrete manager.
        go->AddComponent<Corvane::ServiceClassBinder<Corvane::Saves::SaveManager>>(save);
    });
}

// The three analytics services on every platform, and the trackers that report the session
// by themselves (they live on with the services).
Corvane::LoadingTemplate AnalyticsStep() {
    using namespace Corvane::Analytics;
    // Not completed on start: the callback in OnInitActions ends this step.
    return Step("AnalyticsManager", false, [](GameObject* go, Corvane::ServiceLoadingStep* step) {
        // The backends are components of the same object as the manager, so they live and go
        // together with the manager that refers to them.
        std::vector<eng::Ref<AnalyticsSystem>> backends = {go->AddComponent<FirebaseAnalyticSystem>(),
                                                           go->AddComponent<FacebookAnalyticSystem>(),
                                                           go->AddComponent<AppsFlyerAnalyticSystem>()};
        auto* manager = go->AddComponent<AnalyticsManager>();
        // The one entry is keyed by the platform the game is running on at this moment, so it
        // matches everywhere and no table of platforms has to be kept up to date.
        manager->PlatformConfigs.push_back({eng::Platform::device().platform, backends});
        // Start-up goes on once every backend has been asked to start.
        manager->OnInitActions.push_back([ref = eng::Ref<Corvane::ServiceLoadingStep>(step)] {
            // The manager keeps this callback and may outlast the step, so it holds a Ref and not
            // a bare pointer; once the step is gone, get() gives null and the call does nothing.
            if (auto* s = ref.get()) s->CompleteStep("AnalyticsReady");
        });
        go->AddComponent<Corvane::ServiceInterfaceBinder<IAnalyticsManager>>(manager);
        AnalyticsTrackersStep(go);
    });
}

// The check whether the remote services may be used, first: the analytics backend of those
// services and the remote configuration wait for its answer.
Corvane::LoadingTemplate DependenciesStep() {
    return Step("FirebaseDependencies", true, [](GameObject* go, Corvane::ServiceLoadingStep*) {
        go->AddComponent<Corvane::FirebaseSDK::FirebaseDependencies>();
    });
}

// The remote configuration: start-up goes on once the first fetch has ended, so the services
// made after it (ads) start with the remote values.
Corvane::LoadingTemplate RemoteConfigStep() {
    using namespace Corvane::FirebaseSDK;
    return Step("FirebaseRemoteConfigManager", false, [](GameObject* go, Corvane::ServiceLoadingStep* step) {
        auto* manager = go->AddComponent<FirebaseRemoteConfigManager>();
        // Every run but the player's window is simulated: it must consume the fetch at a fixed frame.
        manager->waitForFetch = !eng::Clock::system();
        manager->UpdateOnPause = true;
        manager->OnInitActions.push_back([ref = eng::Ref<Corvane::ServiceLoadingStep>(step)] {
            if (auto* s = ref.get()) s->CompleteStep("RemoteConfigReady");
        });
        go->AddComponent<Corvane::ServiceClassBinder<FirebaseRemoteConfigManager>>(manager);
    });
}

// Listed after RemoteConfigStep(), whose object carries the Firebase dependency check. This step
// adds no binder, so it does not offer the manager for lookup.
Corvane::LoadingTemplate MessagingStep() {
    return Step("FirebaseCloudMessagingManager", true, [](GameObject* go, Corvane::ServiceLoadingStep*) {
        go->AddComponent<Corvane::FirebaseSDK::FirebaseCloudMessagingManager>();
    });
}

// The network check: the player's window asks the system whether there is a network;
// simulated runs (tools, tests) say it is there. A check that finds none (LOG IN, LOG OUT)
// tells the player with a short note.
Corvane::LoadingTemplate NetworkStep() {
    return Step("NetworkManager", true, [](GameObject* go, Corvane::ServiceLoadingStep*) {
        auto* network = go->AddComponent<Corvane::Network::NetworkManager>();
        network->probe = eng::Clock::system();  // only the player's window looks at the network
        eng::Ref<NoteToast> note(NoteToast::Create(go, kNoteSortingOrder));
        network->NoNetworkOnCheck.push_back([note] {
            eng::Log::Warning("No internet connection: try again once connected");
            if (auto* n = note.get()) n->Show("No connection");
        });
        go->AddComponent<Corvane::ServiceClassBinder<Corvane::Network::NetworkManager>>(network);
    });
}

// The social login; start-up goes on once it has reported ready. A window asks the player at a
// small panel; simulated runs answer per the stand-in's settings.
Corvane::LoadingTemplate FacebookStep() {
    using namespace Corvane::Facebook;
    return Step("FacebookManager", false, [](GameObject* go, Corvane::ServiceLoadingStep* step) {
        auto settings = sdk::facebook::LoginStandIn::StartSettings();
        bool window = eng::Clock::system() || viewerOverlays;
        settings.awaitViewer = window;
        auto service = std::make_shared<sdk::facebook::LoginStandIn>(settings);
        auto* manager = go->AddComponent<FacebookManager>();
        manager->service = service;
        manager->InitCompletedActions.push_back([ref = eng::Ref<Corvane::ServiceLoadingStep>(step)] {
            if (auto* s = ref.get(); s && !s->IsCompleted()) s->CompleteStep("FacebookReady");
        });
        if (window) go->AddComponent<FacebookLoginPanel>()->service = service;
        go->AddComponent<Corvane::ServiceClassBinder<FacebookManager>>(manager);
    });
}

// The interstitial rules, tunable remotely.
void BindAdsRemote(GameObject* go, eng::Component* manager) {
    auto* binder = go->AddComponent<Corvane::FirebaseSDK::FirebaseRemoteFieldByName>();
    binder->targetComponent = manager;
    // Each pair is a field of the manager, by name, and the remote key that feeds it. The compiler
    // does not check these strings, so renaming a field in the ads manager means changing it here
    // too.
    binder->remoteVars = {{"_interstitialInterval", "ads_interstitial_interval"},
                          {"_interstitialEnabled", "ads_interstitial_enabled"}};
}

Corvane::LoadingTemplate CurrencyStep() {
    return Step("CurrencyManager", true, [](GameObject* go, Corvane::ServiceLoadingStep*) {
        auto* currencies = go->AddComponent<Corvane::Currency::CurrencyManager>();
        // The names are keys shared with other code: "noads" is also what AdsStep() sets as
        // _currencyDisabledAds, so the two have to be changed together.
        currencies->currencyTypes = {{"coins", 0}, {"noads", 0}};
        go->AddComponent<Corvane::ServiceClassBinder<Corvane::Currency::CurrencyManager>>(currencies);
    });
}

// The game's looks; the one a player chose comes back from the save.
Corvane::LoadingTemplate SkinsStep() {
    return Step("SkinsManager", true, [](GameObject* go, Corvane::ServiceLoadingStep*) {
        auto* skins = go->AddComponent<Corvane::Skins::SkinsManager>();
        // Ids and themes are set as a pair: item k of a theme belongs to id k, so a list from
        // anywhere else would have to keep the same order.
        skins->ids = themes::Ids();
        skins->themes = themes::Themes();
    });
}

// The game's placements and the ads network. A desktop window talks to the simulated network on
// its own thread and shows a placeholder ad; headless runs get its answers at once.
Corvane::LoadingTemplate AdsStep() {
    using namespace Corvane::Ads;
    return Step("AdsManager", true, [](GameObject* go, Corvane::ServiceLoadingStep*) {
        auto* manager = go->AddComponent<AdsManager>();
        // The game pays its own rewards; the showcase's placement pays through the manager.
        const char* showcase = framework_popups::kShowcasePlacement;
        manager->_adsPlacesRewarded = {{"OnLevelUp", {}, "", 0, true},
                                       {"OnGameOver", {}, "", 0, true},
                                       {showcase, {{"coins", 5}}, "5", 0, true}};
        manager->_adsPlacesInterstitial = {{"OnLevelUp", 0, true}};
        manager->_adsPlacesBanner = {{"StartGame", BANNER_TYPE::BANNER, BANNER_POS::BOTTOM, true},
                                     {showcase, BANNER_TYPE::SMART, BANNER_POS::TOP, true}};
        manager->_interstitialInterval = 300;
        manager->_currencyDisabledAds = "noads";
        const eng::DeviceInfo& device = eng::Platform::device();
        if (standByAds && device.developmentBuild) {
            eng::Log::Warning("AdsManager: the stand-by ads adapter is in use: rewards are granted without an ad");
            manager->AdsPlatformObject = std::make_shared<StandByAdsPlatform>();
        } else {
            sdk::ads::SimulatedAdsNetwork::Settings settings = sdk::ads::SimulatedAdsNetwork::StartSettings();
            bool window = device.platform != eng::PlatformName::Headless;
            settings.threaded = window;
            window = window || viewerOverlays;
            if (window) {  // the player decides at the placeholder: closing early skips
                settings.rewarded = sdk::ads::SimulatedAdsNetwork::RewardedEnd::Complete;
                settings.interstitial = sdk::ads::SimulatedAdsNetwork::InterstitialEnd::Show;
            }
            auto network = std::make_shared<sdk::ads::SimulatedAdsNetwork>(settings);
            network->SetAwaitViewer(window);
            go->AddComponent<AdsNetworkService>()->network = network;
            if (window) go->AddComponent<PlaceholderAd>()->network = network;
            go->AddComponent<Corvane::ServiceClassBinder<AdsNetworkService>>(go->GetComponent<AdsNetworkService>());
            manager->AdsPlatformObject = std::make_shared<NetworkAdsPlatform>(network, NetworkAdsPlatform::Settings{});
        }
        go->AddComponent<Corvane::ServiceInterfaceBinder<IAdsManager>>(manager);
        BindAdsRemote(go, manager);
    });
}

// The framework's popups, drawn over the game's own, and the promotions that open them.
Corvane::LoadingTemplate PopupsStep() {
    using Corvane::Popups::PopupManager;
    return Step("PopupManager", true, [](GameObject* go, Corvane::ServiceLoadingStep*) {
        // The canvas sits on the manager's own object, so it stays when the scene changes.
        go->AddComponent<eng::Canvas>()->sortingOrder = framework_popups::kSortingOrder;
        auto* manager = go->AddComponent<PopupManager>();
        manager->ControlTimeScale = true;
        manager->basePopups = framework_popups::Templates();
        framework_popups::AddOverlay(go);
        go->AddComponent<Corvane::ServiceClassBinder<PopupManager>>(manager);
    });
}

Corvane::LoadingTemplate PromosStep() {
    using Corvane::Promo::PromoManager;
    return Step("PromoManager", true, [](GameObject* go, Corvane::ServiceLoadingStep*) {
        auto* promos = go->AddComponent<PromoManager>();
        promos->showInterstitial = [](const std::string& placement) {
            auto* ads = Corvane::ServiceLocator::Get<Corvane::Ads::IAdsManager>(true);
            if (ads && ads->IsAnyInterstitialReady(placement, false)) ads->ShowInterstitial(placement);
        };
        promos->PromoConfigs = framework_popups::Promotions();
        go->AddComponent<Corvane::ServiceClassBinder<PromoManager>>(promos);
    });
}

Corvane::LoadingTemplate SceneLoadingStep() {
    return Step("SceneLoadingHandler", true, [](GameObject* go, Corvane::ServiceLoadingStep*) {
        auto* handler = go->AddComponent<Corvane::SceneLoadingHandler>();
        GameObject* overlay = GameObject::Create("LoaderCanvas", go);
        overlay->AddComponent<eng::Canvas>()->sortingOrder = 100;
        auto* group = overlay->AddComponent<eng::AlphaGroup>();
        group->alpha = 0;
        GameObject* back = GameObject::Create("Background", overlay);
        back->AddComponent<eng::RectTransform>()->FillWindow();
        back->AddComponent<eng::UIImage>()->color = {0.08f, 0.09f, 0.12f, 1};
        GameObject* bar = GameObject::Create("ProcessBar", overlay);
        auto* barRect = bar->AddComponent<eng::RectTransform>();
        barRect->anchorMin = barRect->anchorMax = {0.5f, 0.2f};
        barRect->sizeDelta = {700, 40};
        auto* barImage = bar->AddComponent<eng::UIImage>();
        barImage->color = {0.95f, 0.75f, 0.3f, 1};
        GameObject* caption = GameObject::Create("ProcessLabel", overlay);
        auto* captionRect = caption->AddComponent<eng::RectTransform>();
        captionRect->anchorMin = captionRect->anchorMax = {0.5f, 0.2f};
        captionRect->sizeDelta = {700, 40};
        caption->transform().setLocalPosition({0, 50, 0});
        auto* text = caption->AddComponent<eng::UIText>();
        text->text = "Loading";
        text->fontSize = 30;
        text->singleLine = true;
        text->color = {0.75f, 0.78f, 0.86f, 1};
        overlay->SetActive(false);
        handler->loaderCanvasGroup = group;
        handler->processbar = barImage;
        go->AddComponent<Corvane::ServiceInterfaceBinder<Corvane::ISceneLoadingHandler>>(handler);
    });
}

// Three short loops, made once per process: a calm theme, a variation and a bridge, played
// theme, variation, theme, bridge and round again.
const std::vector<eng::ClipPtr>& MusicLoops() {
    using eng::Synth::Note;
    using eng::Synth::rest;
    // C++ runs the lambda on the first call only and keeps the result for the rest of the process,
    // so the reference returned below stays valid and later calls synthesise nothing.
    static const std::vector<eng::ClipPtr> loops = [] {
        // A, E, D, E, A, D, E, A under melodies in A major.
        std::vector<Note> bass = {{-24, 2}, {-17, 2}, {-19, 2}, {-17, 2}, {-24, 2}, {-19, 2}, {-17, 2}, {-24, 2}};
        // A note is a pitch in semitones from A and a length: in the bass, -24 is a low A and -17,
        // seven above it, is E. Melody and bass add up to the same length, 16, in each loop; in
        // the bridge that is six notes of 2 and one of 4 over four of 4. Keep the sums equal when
        // changing a note, or one part ends before the other.
        return std::vector<eng::ClipPtr>{
            eng::Synth::Loop("fen_theme",
                             {{0, 1}, {4, 1}, {7, 1}, {4, 1}, {5, 1}, {9, 1}, {7, 2}, {4, 1}, {2, 1}, {0, 1},
                              {2, 1}, {4, 2}, {rest, 2}},
                             bass, 96),
            eng::Synth::Loop("fen_variation",
                             {{7, 1}, {5, 1}, {4, 1}, {2, 1}, {4, 1}, {5, 1}, {7, 2}, {9, 1}, {7, 1}, {5, 1},
                              {4, 1}, {2, 2}, {rest, 2}},
                             bass, 96),
            eng::Synth::Loop("fen_bridge", {{-3, 2}, {0, 2}, {4, 2}, {2, 2}, {0, 2}, {-1, 2}, {0, 4}},
                             {{-27, 4}, {-22, 4}, {-24, 4}, {-24, 4}}, 96),
        };
    }();
    return loops;
}

// Background music, quieter than the effects and following the player's sound slider (0 is
// silence). A service of its own: it outlives the start scene like the others.
Corvane::LoadingTemplate MusicStep() {
    return Step("MusicManager", true, [](GameObject* go, Corvane::ServiceLoadingStep*) {
        go->AddComponent<eng::AudioSource>();
        auto* list = go->AddComponent<Corvane::Music::MusicPlaylist>();
        list->tracks = MusicLoops();
        list->playlist = {0, 1, 0, 2};
        auto* music = go->AddComponent<Corvane::Music::MusicManager>();
        music->playlists.push_back(list);
        music->PlayOnAwakeID = 0;
        music->volumeSetting = [] { return StoredVolume(); };
        music->volumeScale = 0.4f;
    });
}

// The log collector, the prefs wipe and the screen test; in development builds also the frame
// rate and memory read-outs, hidden until F2 is pressed.
Corvane::LoadingTemplate DebugToolsStep() {
    using namespace Corvane::Debuging;
    return Step("DebugTools", true, [](GameObject* go, Corvane::ServiceLoadingStep*) {
        go->AddComponent<DebugLogHandler>();
        go->AddComponent<ClearSavedKeys>();
        go->AddComponent<Corvane::Utils::ScreenUtility>();
        // The tools above belong to every build. Whatever should exist in development builds only
        // has to hang under this child, which EnableInDebugBuild governs.
        GameObject* dev = GameObject::Create("DevelopmentOnly", go);
        dev->AddComponent<EnableInDebugBuild>();
        GameObject* readouts = GameObject::Create("Readouts", dev);
        readouts->AddComponent<eng::Canvas>()->sortingOrder = 300;
        // Makes one line of text in the top left corner. Anchor and pivot are both that corner, so
        // y is the distance down from the window's edge: a line at -16 that is 44 high ends at
        // -60, just where the memory line starts.
        auto text = [readouts](const char* name, float y) {
            GameObject* o = GameObject::Create(name, readouts);
            auto* rt = o->AddComponent<eng::RectTransform>();
            rt->anchorMin = rt->anchorMax = {0, 1};
            rt->pivot = {0, 1};
            rt->sizeDelta = {360, 44};
            o->transform().setLocalPosition({16, y, 0});
            auto* label = o->AddComponent<eng::UIText>();
            label->fontSize = 32;
            label->align = eng::TextAlign::Left;
            label->singleLine = true;
            return o;
        };
        text("FPS", -16)->AddComponent<DebugFPSCounter>();
        text("Memory", -60)->AddComponent<DebugMemoryCounter>();
        readouts->SetActive(false);
        // The toggle sits on the parent and not on the read-outs themselves: on the object it
        // hides, it would be inactive too and could not see the key that brings them back.
        auto* toggle = dev->AddComponent<ToggleByKey>();
        toggle->target = readouts;
    });
}

GameObject* BuildLoadingScreen() {
    GameObject* screen = GameObject::Create("LoadingScreen");
    screen->AddComponent<eng::Canvas>();
    screen->AddComponent<eng::AlphaGroup>();

    GameObject* back = GameObject::Create("Background", screen);
    back->AddComponent<eng::RectTransform>()->FillWindow();
    back->AddComponent<eng::UIImage>()->color = {0.08f, 0.09f, 0.12f, 1};

    // Each bar says what it loads, on a line of its own above it.
    auto bar = [&](const char* name, const char* caption, float y, eng::Color color) {
        GameObject* o = GameObject::Create(name, screen);
        auto* rt = o->AddComponent<eng::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, y};
        rt->pivot = {0, 0.5f};
        rt->sizeDelta = {700, 36};
        o->transform().setLocalPosition({-350, 0, 0});
        o->AddComponent<eng::UIImage>()->color = color;
        GameObject* label = GameObject::Create(std::string(name) + "Label", screen);
        auto* lrt = label->AddComponent<eng::RectTransform>();
        lrt->anchorMin = lrt->anchorMax = {0.5f, y};
        lrt->pivot = {0, 0};
        lrt->sizeDelta = {700, 40};
        label->transform().setLocalPosition({-350, 22, 0});
        auto* text = label->AddComponent<eng::UIText>();
        text->text = caption;
        text->fontSize = 30;
        text->align = eng::TextAlign::Left;
        text->singleLine = true;
        text->color = {0.75f, 0.78f, 0.86f, 1};
        return o;
    };
    GameObject* serviceBar = bar("ServiceBar", "Starting up", 0.26f, {0.45f, 0.55f, 0.75f, 1});
    serviceBar->GetComponent<eng::UIImage>()->fillAmount = 0;
    GameObject* sceneBar = bar("ProgressBar", "Loading the board", 0.18f, {0.95f, 0.75f, 0.3f, 1});
    sceneBar->transform().setLocalScale({0, 1, 1});

    GameObject* version = GameObject::Create("Version", screen);
    auto* vrt = version->AddComponent<eng::RectTransform>();
    vrt->anchorMin = vrt->anchorMax = {0.5f, 0.05f};
    vrt->sizeDelta = {1000, 60};
    auto* label = version->AddComponent<eng::UIText>();
    label->fontSize = 32;
    version->AddComponent<AppVersionText>();

    // Waits, disabled, until the services are up: enabling it starts the load of "Play".
    auto* loading = screen->AddComponent<Loading>();
    loading->sceneName = gameScene;
    loading->progressBar = sceneBar;
    loading->setEnabled(false);
    return screen;
}

void BuildStartScene() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setLocalPosition({3.5f, 5.5f, -10});
    cam->AddComponent<eng::Camera>();

    GameObject* screen = BuildLoadingScreen();

    GameObject* loaderObj = GameObject::Create("ServiceLoader");
    loaderObj->SetActive(false);
    auto* loader = loaderObj->AddComponent<Corvane::ServiceLoader>();
    loader->syncLoadingSteps = {DependenciesStep(), SaveManagerStep(), AnalyticsStep(), RemoteConfigStep(),
                               MessagingStep(),    NetworkStep(),     FacebookStep(),  CurrencyStep(),
                               SkinsStep(),        AdsStep(),         PopupsStep(),    PromosStep(),
                               SceneLoadingStep()};
    loader->syncLoadingSteps.push_back(MusicStep());
    loader->syncLoadingSteps.push_back(DebugToolsStep());
    loader->finalActions.push_back([ref = eng::Ref<Loading>(screen->GetComponent<Loading>())] {
        if (Loading* l = ref.get()) l->setEnabled(true);
    });
    auto* progress = loaderObj->AddComponent<Corvane::ServiceLoaderProgressBar>();
    progress->progressBar = screen->Find("ServiceBar")->GetComponent<eng::UIImage>();
    loaderObj->SetActive(true);
}

}  // namespace

// Only the function is handed over; the objects are made when the engine runs it for "Start".
void RegisterStartScene() { eng::SceneManager::Register("Start", BuildStartScene); }

}  // namespace scenes
