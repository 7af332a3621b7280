#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneManager.h"
#include "game/board/GameController.h"
#include "game/board/Tetromino.h"
#include "game/rows/Leveling.h"
#include "game/services/Global.h"
#include "scenes/FrameworkPopups.h"
#include "game/screens/CameraActive.h"
#include "game/screens/LevelProgressBar.h"
#include "game/screens/ScreenManager.h"
#include "game/services/SoundManager.h"
#include "game/screens/UIPop.h"
#include "scenes/Art.h"
#include "scenes/PlayParts.h"
#include "scenes/Scenes.h"
#include "scenes/Ui.h"

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

namespace scenes {
namespace {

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
    cam->background = Color::Rgb(0x1B1729);
    camObj->AddComponent<CameraActive>();
    auto* shake = camObj->AddComponent<eng::Animator>();
    shake->AddState("CameraShake", {0.35f, false, [](GameObject& o, float k) {
                                        float a = (1 - k) * 0.18f;
                                        o.transform().setPosition({kCameraAt.x + a * std::sin(k * 60), kCameraAt.y + a * std::cos(k * 47), kCameraAt.z});
                                    }});

    auto* area = GameObject::Create("PlayArea");
    area->transform().setPosition({kCameraAt.x, kCameraAt.y, 0});
    Sprite(area, eng::Shapes::VerticalGradient("playarea", 4, 64, Color::Rgb(0x30294A), Color::Rgb(0x272039)),
           {kPlayArea.x / 100, kPlayArea.y / 100}, -100);
    area->AddComponent<PlayAreaBackdrop>()->camera = cam;

    // Board backdrop: a frame, the cells, and the staging strip below.
    auto* backdrop = GameObject::Create("Board");
    // One picture for the frame and its 96 cells: the backdrop never changes, and one sprite
    // is far cheaper to sort and draw every frame than a hundred.
    static const eng::SpritePtr boardPicture = [] {
        constexpr int W = BoardRules::kWidth, H = BoardRules::kHeight;
        const int cell = 32, pad = 6, w = W * cell + 2 * pad, h = H * cell + 2 * pad;
        auto frame = eng::Shapes::RoundedRect("board", w, h, 14, Color::Rgb(0x46385E), Color::Rgb(0x1C1630), 4);
        auto dark = eng::Shapes::RoundedRect("cell", cell, cell, 6, Color::Rgb(0x3A2F52));
        auto light = eng::Shapes::RoundedRect("cell2", cell, cell, 6, Color::Rgb(0x40345A));
        auto& px = frame->texture->pixels();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const auto& c = ((x + y) % 2 ? light : dark)->texture->pixels();
                for (int j = 1; j < cell - 1; ++j)
                    for (int i = 1; i < cell - 1; ++i) {
                        size_t k = (size_t(j) * cell + i) * 4;
                        float a = c[k + 3] / 255.0f;
                        if (a <= 0) continue;
                        int tx = pad + x * cell + i, ty = pad + (H - 1 - y) * cell + j;
                        size_t t = (size_t(ty) * w + tx) * 4;
                        frame->texture->SetPixel(tx, ty, {eng::Lerp(px[t] / 255.0f, c[k] / 255.0f, a),
                                                          eng::Lerp(px[t + 1] / 255.0f, c[k + 1] / 255.0f, a),
                                                          eng::Lerp(px[t + 2] / 255.0f, c[k + 2] / 255.0f, a), 1});
                    }
            }
        return frame;
    }();
    constexpr float kW = BoardRules::kWidth, kH = BoardRules::kHeight;
    Sprite(GameObject::Create("Frame", backdrop), boardPicture, {kW + 12 / 32.0f, kH + 12 / 32.0f}, -10)
        ->transform().setPosition({(kW - 1) / 2, (kH - 1) / 2, 0});
    auto* endLine = GameObject::Create("EndRow", backdrop);
    Sprite(endLine, eng::Shapes::Solid("end", Color::Rgb(0xFF5A5A)), {8.2f, 0.05f}, -8, {1, 1, 1, 0.6f})->transform().setPosition({(kW - 1) / 2, BoardRules::kEndRow - 0.5f, 0});
    Sprite(GameObject::Create("Staging", backdrop), eng::Shapes::RoundedRect("staging", 200, 56, 12, Color::Rgb(0x231D36)), {8.4f, 2.2f}, -10)
        ->transform().setPosition({3.5f, -2.0f, 0});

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

    // Components of the game.
    auto* root = GameObject::Create("GameManager");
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
    auto* sound = root->AddComponent<SoundManager>();
    sound->audioSound = root->AddComponent<eng::AudioSource>();
    FillSounds(sound);
    root->AddComponent<Global>();
    auto* pop = root->AddComponent<UIPop>();
    auto* sm = root->AddComponent<ScreenManager>();
    framework_popups::AddTitlePlacement(root, sm);
    auto* gc = root->AddComponent<GameController>();
    gc->camera_animator = shake;
    gc->Level = level;
    level->gridWidth = BoardRules::kWidth;
    gc->MoveGuide = guide;
    gc->UI_Magnetic = magnet;
    for (int len = 1; len <= 4; ++len) gc->Hard_image_second.push_back(art.cracked[len - 1][0]);
    for (int c = 1; c <= 30; ++c) gc->ComboNumber_image.push_back(art::Label("x" + std::to_string(c), 6, Color::Rgb(0xFFD54A)));
    for (const char* w : {"NICE", "GOOD", "GREAT", "SUPER", "AWESOME", "AMAZING", "FANTASTIC", "INCREDIBLE", "UNREAL", "LEGENDARY"})
        gc->TextEffect_image.push_back(art::Label(w, 8, Color::Rgb(0xFFE066)));
    sm->Follow(gc);
    sm->UsePopups(pop);
    pop->Follow(gc);

    PlayParts parts{root, gc, sm, pop};
    BuildHud(parts);
    BuildGameButtons(parts);
    BuildCover(parts);
    BuildPopups(parts);
}

}  // namespace

void RegisterPlayScene() {
    RegisterTemplates();
    eng::SceneManager::Register("Play", BuildPlay);
}

}  // namespace scenes
