#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneManager.h"
#include "framework/economy/ThemeBehaviour.h"
#include "framework/remote/FirebaseRemoteComponent.h"
#include "game/board/GameController.h"
#include "game/daily/DailyGame.h"
#include "game/records/GameRecords.h"
#include "game/progress/PlayerProgress.h"
#include "game/board/Tetromino.h"
#include "game/rows/Leveling.h"
#include "game/services/Global.h"
#include "scenes/FrameworkPopups.h"
#include "game/screens/CameraActive.h"
#include "game/screens/CoinsController.h"
#include "game/screens/GameFlow.h"
#include "game/screens/RatePrompts.h"
#include "game/screens/LevelProgressBar.h"
#include "game/screens/ScreenManager.h"
#include "game/services/SoundManager.h"
#include "game/screens/UIPop.h"
#include "scenes/Art.h"
#include "scenes/PlayParts.h"
#include "scenes/Scenes.h"
#include "scenes/Themes.h"
#include "scenes/Ui.h"

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

namespace scenes {
namespace {

// The row generator's chances, tunable remotely by their own names. A setting given on the
// command line (--set, a script's `set`) is the player's own choice and stays on top.
void BindRowsRemote(eng::GameObject* root, Leveling* level) {
    auto* binder = root->AddComponent<Corvane::FirebaseSDK::FirebaseRemoteFieldByName>();
    binder->targetComponent = level;
    binder->remoteVars = {{"rows_bomb_chance", "rows_bomb_chance"}, {"rows_stone_chance", "rows_stone_chance"}};
    binder->afterSetVars = [ref = eng::Ref<Leveling>(level)] {
        Leveling* l = ref.get();
        if (!l) return;
        for (const auto& s : Leveling::StartSettings())
            if (l->Apply(s)) Corvane::FirebaseSDK::FirebaseRemoteComponent::Applied().erase(s.key);  // not in effect
    };
}

using namespace play;


constexpr Vec3 kCameraAt{3.5f, 5.0f, -10};
// The shape the scene is laid out for: the board with the HUD above and the tray below, in the
// canvases' layout units. Every window shows it whole; the camera keeps the world in step.
constexpr Vec2 kPlayArea{1080, 1920};

// The play area's own backdrop, a shade lighter than the window around it, kept the size of
// the camera's view so it marks the area in any window.
class PlayAreaBackdrop : public eng::Component {
public:
    eng::Ref<eng::Camera> camera;
    void LateUpdate() override {
        auto* cam = camera.get();
        auto* sprite = gameObject()->GetComponent<eng::SpriteRenderer>();
        if (!cam || !sprite) return;
        float h = 2 * cam->orthographicSize;
        sprite->size = {h * kPlayArea.x / kPlayArea.y, h};
    }
};

void BuildPlay() {
    // Camera and its shake; the camera is fitted to the play area's shape in every window.
    auto* camObj = GameObject::Create("Main Camera");
    camObj->transform().setPosition(kCameraAt);
    auto* cam = camObj->AddComponent<eng::Camera>();
    cam->designSize = kPlayArea;
    cam->background = themes::Default(themes::kWindow).color;
    camObj->AddComponent<CameraActive>();
    Themed<Corvane::Skins::ThemeColorBehaviour>(camObj, themes::kWindow);
    auto* shake = camObj->AddComponent<eng::Animator>();
    shake->AddState("CameraShake", {0.35f, false, [](GameObject& o, float k) {
                                        float a = (1 - k) * 0.18f;
                                        o.transform().setPosition({kCameraAt.x + a * std::sin(k * 60), kCameraAt.y + a * std::cos(k * 47), kCameraAt.z});
                                    }});

    auto* area = GameObject::Create("PlayArea");
    area->transform().setPosition({kCameraAt.x, kCameraAt.y, 0});
    Sprite(area, themes::Default(themes::kBackdrop).image, {kPlayArea.x / 100, kPlayArea.y / 100}, -100);
    area->AddComponent<PlayAreaBackdrop>()->camera = cam;
    Themed<Corvane::Skins::ThemeImageBehaviour>(area, themes::kBackdrop);
    Themed<Corvane::Skins::ThemeTemplateBehaviour>(area, themes::kDecor);

    // Board backdrop: a frame, the cells, and the staging strip below.
    auto* backdrop = GameObject::Create("Board");
    constexpr float kW = BoardRules::kWidth, kH = BoardRules::kHeight;
    auto* frame = GameObject::Create("Frame", backdrop);
    Sprite(frame, themes::Default(themes::kBoardFrame).image, {kW + 12 / 32.0f, kH + 12 / 32.0f}, -10)
        ->transform().setPosition({(kW - 1) / 2, (kH - 1) / 2, 0});
    Themed<Corvane::Skins::ThemeImageBehaviour>(frame, themes::kBoardFrame);
    auto* endLine = GameObject::Create("EndRow", backdrop);
    Sprite(endLine, eng::Shapes::Solid("end", Color::Rgb(0xFF5A5A)), {8.2f, 0.05f}, -8, {1, 1, 1, 0.6f})->transform().setPosition({(kW - 1) / 2, BoardRules::kEndRow - 0.5f, 0});
    auto* staging = GameObject::Create("Staging", backdrop);
    Sprite(staging, themes::Default(themes::kStaging).image, {8.4f, 2.2f}, -10)->transform().setPosition({3.5f, -2.0f, 0});
    Themed<Corvane::Skins::ThemeImageBehaviour>(staging, themes::kStaging);

    // Move guide: a strip over the columns the held bar covers.
    auto* guide = GameObject::Create("MoveGuide");
    guide->transform().setPosition({0, 5.5f, 0});
    auto* strip = GameObject::Create("Strip", guide);
    Sprite(strip, eng::Shapes::Solid("guide", {1, 1, 1, 1}), {1, 12}, -7, {1, 1, 1, 0.12f});
    guide->SetActive(false);

    // The magnet graphic (world space).
    auto* magnet = GameObject::Create("UI_Magnetic");
    Sprite(magnet, eng::Shapes::Circle("magnet", 64, Color::Rgb(0xE04848), Color::Rgb(0x8A1A1A), 4), {1.2f, 1.2f}, 40);
    magnet->SetActive(false);

    // A pad's X and Y are the magnet and the hint, as M and H are on the keyboard.
    eng::Input::BindPad(eng::PadButton::X, eng::Key::M);
    eng::Input::BindPad(eng::PadButton::Y, eng::Key::H);

    // Components of the game; the player's progress first, since the others read it as they
    // start.
    auto* root = GameObject::Create("GameManager");
    auto* progress = root->AddComponent<PlayerProgress>();
    // The flow reads the player's keys before anyone else this frame.
    auto* flow = root->AddComponent<GameFlow>();
    auto* level = root->AddComponent<Leveling>();
    BarArt& art = Bars();
    level->block1_image = art.wood[0];
    level->block2_image = art.wood[1];
    level->block3_image = art.wood[2];
    level->block4_image = art.wood[3];
    for (int len = 1; len <= 4; ++len) {
        level->bomb_image.push_back(art.bomb[len - 1][0]);
        level->hard_image.push_back(art.stone[len - 1][0]);
    }
    BindRowsRemote(root, level);
    auto* sound = root->AddComponent<SoundManager>();
    sound->audioSound = root->AddComponent<eng::AudioSource>();
    sound->progress = progress;
    FillSounds(sound);
    root->AddComponent<Global>();
    auto* pop = root->AddComponent<UIPop>();
    pop->progress = progress;
    auto* sm = root->AddComponent<ScreenManager>();
    sm->progress = progress;
    auto* rating = root->AddComponent<RatePrompts>();
    rating->progress = progress;
    rating->popups = pop;
    sm->rating = rating;
    framework_popups::AddTitlePlacement(root, sm);
    auto* gc = root->AddComponent<GameController>();
    gc->progress = progress;
    gc->turn.camera_animator = shake;
    gc->Level = level;
    level->gridWidth = BoardRules::kWidth;
    gc->MoveGuide = guide;
    gc->magnet.UI_Magnetic = magnet;
    for (int len = 1; len <= 4; ++len) gc->turn.Hard_image_second.push_back(art.cracked[len - 1][0]);
    for (int c = 1; c <= 30; ++c) gc->scoreDisplay.ComboNumber_image.push_back(art::Label("x" + std::to_string(c), 6, Color::Rgb(0xFFD54A)));
    for (const char* w : {"NICE", "GOOD", "GREAT", "SUPER", "AWESOME", "AMAZING", "FANTASTIC", "INCREDIBLE", "UNREAL", "LEGENDARY"})
        gc->scoreDisplay.TextEffect_image.push_back(art::Label(w, 8, Color::Rgb(0xFFE066)));
    sm->Follow(gc);
    sm->UsePopups(pop);
    pop->Follow(gc);
    flow->board = gc;
    flow->screens = sm;
    flow->popups = pop;
    auto* records = root->AddComponent<GameRecords>();
    records->board = gc;
    eng::Ref<ScreenManager> screens(sm);
    records->inGame = [screens] { return screens && screens->CURRENT_SCREEN == SCREEN_EVENT_TYPE::PLAY; };
    auto* daily = root->AddComponent<DailyGame>();
    daily->board = gc;
    daily->progress = progress;
    daily->records = records;
    daily->rows = level;
    sm->records = records;
    sm->daily = daily;

    PlayParts parts{root, gc, sm, pop};
    BuildHud(parts);
    BuildGameButtons(parts);
    BuildCover(parts);
    BuildSocialButtons(parts);
    BuildPopups(parts);
    flow->coins = root->GetComponent<CoinsController>();
}

}  // namespace

void RegisterPlayScene() {
    RegisterTemplates();
    themes::RegisterTemplates();
    eng::SceneManager::Register("Play", BuildPlay);
}

}  // namespace scenes
