#include <functional>

#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"
#include "engine/core/Log.h"
#include "framework/ads/AdsManager.h"
#include "framework/ads/AdsNetworkService.h"
#include "framework/ads/NetworkAdsPlatform.h"
#include "framework/ads/PlaceholderAd.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/analytics/LocalAnalyticsSystem.h"
#include "framework/core/SaveManager.h"
#include "framework/core/SceneLoadingHandler.h"
#include "framework/core/ServiceClassBinder.h"
#include "framework/core/ServiceInterfaceBinder.h"
#include "framework/core/ServiceLoader.h"
#include "framework/core/ServiceLoaderProgressBar.h"
#include "framework/core/ServiceLoadingStep.h"
#include "framework/economy/CurrencyManager.h"
#include "framework/popups/PopupManager.h"
#include "framework/popups/PromoManager.h"
#include "framework/presentation/DontDestroy.h"
#include "game/screens/AppVersionText.h"
#include "game/screens/Loading.h"
#include "scenes/FrameworkPopups.h"
#include "scenes/Scenes.h"

namespace scenes {

bool standByAds = false;

namespace {

using eng::GameObject;

// A loading-step template: the object is configured while inactive, so every component wakes
// (and every binder registers) only once the whole step is set up, as an instantiated
// template would.
Corvane::LoadingTemplate Step(std::string name, bool autoComplete,
                              std::function<void(GameObject*, Corvane::ServiceLoadingStep*)> fill) {
    return {name, [name, autoComplete, fill](GameObject* parent) {
                GameObject* go = GameObject::Create(name, parent);
                go->SetActive(false);
                auto* step = go->AddComponent<Corvane::ServiceLoadingStep>();
                step->autoCompleteEventOnStart = autoComplete;
                fill(go, step);
                go->AddComponent<Corvane::Components::DontDestroy>();
                go->SetActive(true);
                return go;
            }};
}

Corvane::LoadingTemplate SaveManagerStep() {
    return Step("SaveManager", true, [](GameObject* go, Corvane::ServiceLoadingStep*) {
        auto* save = go->AddComponent<Corvane::Saves::SaveManager>();
        go->AddComponent<Corvane::ServiceClassBinder<Corvane::Saves::SaveManager>>(save);
    });
}

Corvane::LoadingTemplate AnalyticsStep() {
    using namespace Corvane::Analytics;
    return Step("AnalyticsManager", false, [](GameObject* go, Corvane::ServiceLoadingStep* step) {
        auto* recorder = go->AddComponent<LocalAnalyticsSystem>();
        auto* manager = go->AddComponent<AnalyticsManager>();
        manager->PlatformConfigs.push_back({eng::Platform::device().platform, {recorder}});
        // Start-up goes on once every backend has been asked to start.
        manager->OnInitActions.push_back([ref = eng::Ref<Corvane::ServiceLoadingStep>(step)] {
            if (auto* s = ref.get()) s->CompleteStep("AnalyticsReady");
        });
        go->AddComponent<Corvane::ServiceInterfaceBinder<IAnalyticsManager>>(manager);
    });
}

Corvane::LoadingTemplate CurrencyStep() {
    return Step("CurrencyManager", true, [](GameObject* go, Corvane::ServiceLoadingStep*) {
        auto* currencies = go->AddComponent<Corvane::Currency::CurrencyManager>();
        currencies->currencyTypes = {{"coins", 0}, {"noads", 0}};
        go->AddComponent<Corvane::ServiceClassBinder<Corvane::Currency::CurrencyManager>>(currencies);
    });
}

// The game's placements and the ads network. A desktop window talks to the simulated network on
// its own thread and shows a placeholder ad; headless runs get its answers at once.
Corvane::LoadingTemplate AdsStep() {
    using namespace Corvane::Ads;
    return Step("AdsManager", true, [](GameObject* go, Corvane::ServiceLoadingStep*) {
        auto* manager = go->AddComponent<AdsManager>();
        manager->_adsPlacesRewarded = {{"OnLevelUp", {}, "", 0, true}, {"OnGameOver", {}, "", 0, true}};
        manager->_adsPlacesInterstitial = {{"OnLevelUp", 0, true}};
        manager->_adsPlacesBanner = {{"StartGame", BANNER_TYPE::BANNER, BANNER_POS::BOTTOM, true}};
        manager->_interstitialInterval = 300;
        manager->_currencyDisabledAds = "noads";
        const eng::DeviceInfo& device = eng::Platform::device();
        if (standByAds && device.developmentBuild) {
            eng::Log::Warning("AdsManager: the stand-by ads adapter is in use: rewards are granted without an ad");
            manager->AdsPlatformObject = std::make_shared<StandByAdsPlatform>();
        } else {
            sdk::ads::SimulatedAdsNetwork::Settings settings = sdk::ads::SimulatedAdsNetwork::StartSettings();
            bool window = device.platform != "Headless";
            settings.threaded = window;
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
    });
}

// The framework's popups, drawn over the game's own, and the promotions that open them.
Corvane::LoadingTemplate PopupsStep() {
    using Corvane::Popups::PopupManager;
    return Step("PopupManager", true, [](GameObject* go, Corvane::ServiceLoadingStep*) {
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
        overlay->SetActive(false);
        handler->loaderCanvasGroup = group;
        handler->processbar = barImage;
        go->AddComponent<Corvane::ServiceInterfaceBinder<Corvane::ISceneLoadingHandler>>(handler);
    });
}

GameObject* BuildLoadingScreen() {
    GameObject* screen = GameObject::Create("LoadingScreen");
    screen->AddComponent<eng::Canvas>();
    screen->AddComponent<eng::AlphaGroup>();

    GameObject* back = GameObject::Create("Background", screen);
    back->AddComponent<eng::RectTransform>()->FillWindow();
    back->AddComponent<eng::UIImage>()->color = {0.08f, 0.09f, 0.12f, 1};

    auto bar = [&](const char* name, float y, eng::Color color) {
        GameObject* o = GameObject::Create(name, screen);
        auto* rt = o->AddComponent<eng::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, y};
        rt->pivot = {0, 0.5f};
        rt->sizeDelta = {700, 36};
        o->transform().setLocalPosition({-350, 0, 0});
        o->AddComponent<eng::UIImage>()->color = color;
        return o;
    };
    GameObject* serviceBar = bar("ServiceBar", 0.22f, {0.45f, 0.55f, 0.75f, 1});
    serviceBar->GetComponent<eng::UIImage>()->fillAmount = 0;
    GameObject* sceneBar = bar("ProgressBar", 0.18f, {0.95f, 0.75f, 0.3f, 1});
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
    loader->syncLoadingSteps = {SaveManagerStep(), AnalyticsStep(), CurrencyStep(), AdsStep(),
                                PopupsStep(), PromosStep(),
                                SceneLoadingStep()};
    loader->finalActions.push_back([ref = eng::Ref<Loading>(screen->GetComponent<Loading>())] {
        if (Loading* l = ref.get()) l->setEnabled(true);
    });
    auto* progress = loaderObj->AddComponent<Corvane::ServiceLoaderProgressBar>();
    progress->progressBar = screen->Find("ServiceBar")->GetComponent<eng::UIImage>();
    loaderObj->SetActive(true);
}

}  // namespace

void RegisterStartScene() { eng::SceneManager::Register("Start", BuildStartScene); }

}  // namespace scenes
