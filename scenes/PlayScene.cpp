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
#include "game/screens/LevelProgressBar.h"
#include "game/screens/ScreenManager.h"
#include "game/services/SoundManager.h"
#include "game/screens/UIPop.h"
#include "scenes/Art.h"
#include "scenes/Scenes.h"
#include "scenes/Ui.h"

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

namespace scenes {
namespace {

// The best-score trophy is dim until the board enables its animator (the score passed the
// best), then it glows.
class TrophyLook : public eng::Component {
public:
    eng::Ref<eng::UIImage> image;
    void LateUpdate() override {
        auto* img = image.get();
        auto* anim = gameObject()->GetComponent<eng::Animator>();
        if (!img || !anim) return;
        float t = float(eng::Time::unscaledTime());
        img->color.a = anim->enabled() ? 0.8f + 0.2f * std::sin(t * 4) : 0.25f;
    }
};

constexpr Vec3 kCameraAt{3.5f, 5.0f, -10};

eng::SpriteRenderer* Sprite(GameObject* o, eng::SpritePtr s, Vec2 size, int order, Color c = {1, 1, 1, 1}) {
    auto* r = o->AddComponent<eng::SpriteRenderer>();
    r->sprite = std::move(s);
    r->size = size;
    r->sortingOrder = order;
    r->color = c;
    return r;
}

struct BarArt {
    std::vector<eng::SpritePtr> wood[4], stone[4], cracked[4], bomb[4];
    eng::SpritePtr shadow[4], glow[4], fire, bombFx, cellHit;
};
BarArt& Bars() {
    static BarArt a;
    if (a.wood[0].empty())
        for (int len = 1; len <= 4; ++len) {
            for (int v = 0; v < 4; ++v) a.wood[len - 1].push_back(art::Bar(len, art::WoodColor(len, v), v));
            a.stone[len - 1].push_back(art::StoneBar(len, false));
            a.cracked[len - 1].push_back(art::StoneBar(len, true));
            a.bomb[len - 1].push_back(art::BombBar(len));
            a.shadow[len - 1] = eng::Shapes::RoundedRect("shadow", 48 * len, 48, 10, {0, 0, 0, 0.45f});
            a.glow[len - 1] = eng::Shapes::RoundedRect("glow", 48 * len + 12, 60, 16, {1, 0.95f, 0.4f, 0.55f});
        }
    if (!a.fire) {
        a.fire = eng::Shapes::Circle("fire", 64, Color::Rgb(0xFF7A20, 0.85f));
        a.bombFx = eng::Shapes::Circle("armed", 64, Color::Rgb(0xFF2020, 0.5f));
    }
    return a;
}

// A bar template: the object sits on its leftmost cell; "Blocks" holds one collidered cell a column.
GameObject* MakeBarTemplate(int length, bool tutorial, bool toMove) {
    BarArt& art = Bars();
    auto* bar = GameObject::Create(std::string(toMove ? "Tutorial_Move_Block_Bar" : tutorial ? "Tutorial_Block_Bar" : "Block_Bar") +
                                   char('0' + length - 1));
    auto* t = bar->AddComponent<Tetromino>();
    t->block_type = length;
    float mid = (length - 1) * 0.5f;
    auto* blocks = GameObject::Create("Blocks", bar);
    for (int k = 0; k < length; ++k) {
        auto* cell = GameObject::Create("Block", blocks);
        cell->setTag("Block");
        cell->transform().setLocalPosition({float(k), 0, 0});
        cell->AddComponent<eng::BoxCollider>();
    }
    auto* shadow = GameObject::Create("BlockShadow", bar);
    shadow->transform().setLocalPosition({mid + 0.08f, -0.1f, 0});
    Sprite(shadow, art.shadow[length - 1], {length - 0.06f, 0.94f}, 4);
    shadow->SetActive(false);
    auto* glow = GameObject::Create("Tuto_light", bar);
    glow->transform().setLocalPosition({mid, 0, 0});
    Sprite(glow, art.glow[length - 1], {length + 0.2f, 1.2f}, 4);
    glow->SetActive(toMove);
    auto* image = GameObject::Create("BlockImage", bar);
    image->transform().setLocalPosition({mid, 0, 0});
    Sprite(image, art.wood[length - 1][0], {length - 0.06f, 0.94f}, 5, toMove ? Color{1, 1, 0.85f, 1} : Color{1, 1, 1, 1});
    auto* anim = image->AddComponent<eng::Animator>();
    anim->AddState("BlockImage", {0.25f, false, [](GameObject& o, float k) {
                                      float s = 1 + 0.12f * std::sin(k * eng::kPi);
                                      o.transform().setLocalScale({s, 2 - s, 1});
                                  }});
    auto* fx = GameObject::Create("BombEffect", bar);
    fx->transform().setLocalPosition({mid, 0, 0});
    Sprite(fx, art.bombFx, {length + 0.3f, 1.3f}, 6);
    auto* fxAnim = fx->AddComponent<eng::Animator>();
    fxAnim->AddState("Pulse", {0.35f, true, [](GameObject& o, float k) {
                                   float s = 1 + 0.15f * std::sin(k * 2 * eng::kPi);
                                   o.transform().setLocalScale({s, s, 1});
                               }});
    fxAnim->Play("Pulse");
    fx->SetActive(false);
    auto* fire = GameObject::Create("FxFire", bar);
    fire->transform().setLocalPosition({mid, 0, 0});
    Sprite(fire, art.fire, {length + 0.4f, 1.4f}, 7);
    fire->SetActive(false);
    return bar;
}

GameObject* MakeTextEffect(const std::vector<eng::SpritePtr>& numbers) {
    auto* fx = GameObject::Create("TextEffect");
    fx->AddComponent<TextEffect>();
    auto* body = fx->AddComponent<eng::Body>();
    body->kinematic = true;
    auto* number = GameObject::Create("Number", fx);
    Sprite(number, numbers.empty() ? nullptr : numbers.front(), {1.6f, 0.8f}, 30);
    fx->transform().setLocalScale({0.5f, 0.5f, 1});
    return fx;
}

void FillSounds(SoundManager* s) {
    // Synthesised once per process and shared by every build of the scene.
    struct Clips {
        std::vector<eng::ClipPtr> system, game, combo;
    };
    static Clips clips;
    if (!clips.game.empty()) {
        s->ClipSystem = clips.system;
        s->ClipGameSound = clips.game;
        s->ClipComboSound = clips.combo;
        return;
    }
    using eng::Synth::Chord;
    using eng::Synth::Noise;
    using eng::Synth::Tone;
    for (int i = 0; i < 5; ++i) s->ClipSystem.push_back(Tone("system" + std::to_string(i), 660 + 110 * i, 0.08f, 0.35f));
    const float notes[22] = {220, 0, 0, 300, 0, 180, 392, 330, 262, 523, 587, 196, 0, 784, 440, 1200, 0, 0, 150, 700, 500, 350};
    for (int i = 0; i < 22; ++i) {
        std::string name = "game" + std::to_string(i);
        if (i == 1 || i == 2) s->ClipGameSound.push_back(Noise(name, 0.18f + 0.04f * i, 0.35f));
        else if (i == 4) s->ClipGameSound.push_back(Noise(name, 0.45f, 0.6f));
        else if (i == 11 || i == 13) s->ClipGameSound.push_back(Chord(name, {notes[i], notes[i] * 1.25f, notes[i] * 1.5f}, 0.6f));
        else if (notes[i] > 0) s->ClipGameSound.push_back(Tone(name, notes[i], i == 15 ? 0.03f : 0.12f, 0.4f, notes[i] * 1.1f));
        else s->ClipGameSound.push_back(Tone(name, 440, 0.1f, 0.3f));
    }
    for (int i = 0; i < 10; ++i)
        s->ClipComboSound.push_back(Chord("combo" + std::to_string(i), {523.25f * std::pow(1.0595f, float(i * 2)), 659.25f * std::pow(1.0595f, float(i * 2))}, 0.3f));
    clips = {s->ClipSystem, s->ClipGameSound, s->ClipComboSound};
}

GameObject* MakePopup(GameObject* canvas, int number, const std::string& title, UIPop* pop, ScreenManager* sm,
                      GameController* gc) {
    auto* p = ui::Stretch("Popup" + std::to_string(number), canvas);
    ui::Image(ui::Stretch("BG", p) , eng::Shapes::Solid("dim", {0, 0, 0, 1}), {0, 0, 0, 0.7f}, true);
    auto* inbox = ui::Node("Inbox", p, {0, 60}, {860, 760});
    static const eng::SpritePtr panel =
        eng::Shapes::RoundedRect("panel", 430, 380, 40, Color::Rgb(0xFFF3DC), Color::Rgb(0x8A5A2B), 6);
    ui::Image(inbox, panel, {1, 1, 1, 1}, true);
    ui::Text(ui::Node("Title", inbox, {0, 270}, {800, 120}), title, 72, Color::Rgb(0x6B3E16));
    eng::Ref<UIPop> popRef(pop);
    auto close = [popRef, number] { if (popRef) popRef->ClosePopup(number); };
    switch (Popup(number)) {
        case Popup::Continue: {
            ui::Text(ui::Node("TextTip", inbox, {0, 150}, {780, 120}), "", 26, Color::Rgb(0x6B3E16));  // the longest tip fits the panel
            for (int k = 0; k < 6; ++k) {
                auto* fig = ui::Node("Number" + std::to_string(6 - k), inbox, {0, 10}, {200, 160});
                ui::Text(fig, std::to_string(6 - k), 140, Color::Rgb(0xE05A2A));
                fig->transform().setLocalScale({0, 0, 1});
                pop->ContinueNumbers.push_back(fig);
            }
            eng::Ref<ScreenManager> smRef(sm);
            ui::Button("BtnWatch", inbox, {-200, -230}, {340, 130}, "CONTINUE", "YesRewordWatch",
                       [smRef] { if (smRef) smRef->YesRewordWatch(); });
            ui::Button("BtnNo", inbox, {200, -230}, {340, 130}, "NO THANKS", "NoContinuePop",
                       [smRef] { if (smRef) smRef->NoContinuePop(); }, Color::Rgb(0xB0B0B0));
            break;
        }
        case Popup::Menu:
        case Popup::Settings: {
            auto* slider = ui::Node("SoundSlider", inbox, {0, 40}, {640, 70});
            ui::Image(slider, eng::Shapes::RoundedRect("track", 320, 36, 18, Color::Rgb(0xD9C2A0)), {1, 1, 1, 1}, true);
            auto* sl = slider->AddComponent<eng::Slider>();
            auto* fill = ui::Stretch("Fill", slider);
            sl->fill = ui::Image(fill, eng::Shapes::RoundedRect("fill", 320, 36, 18, Color::Rgb(0x4CAF50)));
            sl->AddListener([](float v) {
                if (auto* s = SoundManager::instance()) s->SoundPower(v);
            });
            ui::Text(ui::Node("SoundLabel", inbox, {0, 140}, {600, 80}), "SOUND", 48, Color::Rgb(0x6B3E16));
            ui::Button("BtnClose", inbox, {0, -230}, {340, 130}, "CLOSE", "ClosePopup", close);
            break;
        }
        case Popup::Quit: {
            ui::Button("BtnQuit", inbox, {-200, -230}, {340, 130}, "QUIT", "AppQuit",
                       [popRef] { if (popRef) popRef->AppQuit(); }, Color::Rgb(0xE05A2A));
            ui::Button("BtnStay", inbox, {200, -230}, {340, 130}, "STAY", "ClosePopup", close);
            break;
        }
        case Popup::LevelUp: {
            ui::Text(ui::Node("Reward", inbox, {0, 60}, {700, 120}), "+1 COIN", 64, Color::Rgb(0xC98A12));
            ui::Button("BtnClose", inbox, {0, -230}, {340, 130}, "OK", "NextLevelCloseButtonLi", close);
            break;
        }
        default:
            ui::Button("BtnClose", inbox, {0, -230}, {340, 130}, "CLOSE", "ClosePopup", close);
            break;
    }
    (void)gc;
    p->SetActive(false);
    return p;
}

void BuildPlay() {
    // Camera and its shake.
    auto* camObj = GameObject::Create("Main Camera");
    camObj->transform().setPosition(kCameraAt);
    auto* cam = camObj->AddComponent<eng::Camera>();
    cam->orthographicSize = 9.6f;
    cam->background = Color::Rgb(0x2B2540);
    auto* shake = camObj->AddComponent<eng::Animator>();
    shake->AddState("CameraShake", {0.35f, false, [](GameObject& o, float k) {
                                        float a = (1 - k) * 0.18f;
                                        o.transform().setPosition({kCameraAt.x + a * std::sin(k * 60), kCameraAt.y + a * std::cos(k * 47), kCameraAt.z});
                                    }});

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

    // Interface: scores, level bar, combo caption, score pop-up, warning, tutorial hints, magnet.
    auto* hud = ui::Canvas("HUD", 0);
    auto* warn = ui::Node("UI_WarningArea", hud, {540, 1450}, {1080, 420}, {0, 0});
    auto* warnImg = ui::Image(warn, eng::Shapes::VerticalGradient("warn", 4, 64, {1, 0.15f, 0.15f, 0.45f}, {1, 0.15f, 0.15f, 0}));
    eng::Ref<eng::UIImage> warnRef(warnImg);
    warn->AddComponent<eng::Animator>()->AddState("WarningArea", {0.8f, true, [warnRef](GameObject&, float k) {
                                                                      if (warnRef) warnRef->color.a = 0.55f + 0.35f * std::sin(k * 2 * eng::kPi);
                                                                  }});
    warn->SetActive(false);
    gc->UI_WarningArea = warn;

    ui::Text(ui::Node("BestLabel", hud, {170, 1870}, {300, 50}, {0, 0}), "BEST", 34, Color::Rgb(0xB9A8E0));
    gc->UI_BestScore = ui::Text(ui::Node("UI_BestScore", hud, {170, 1815}, {300, 70}, {0, 0}), "0", 54, Color::Rgb(0xFFE9A8));
    gc->UI_CurrentScore = ui::Text(ui::Node("UI_CurrentScore", hud, {540, 1810}, {500, 150}, {0, 0}), "0", 120);
    auto* trophy = ui::Node("UI_BestTrophy", hud, {320, 1840}, {70, 70}, {0, 0});
    auto* trophyImage = ui::Image(trophy, eng::Shapes::Circle("trophy", 48, Color::Rgb(0xFFC83A), Color::Rgb(0xB07A10), 4),
                                  {1, 1, 1, 0.25f});
    trophy->AddComponent<TrophyLook>()->image = trophyImage;
    auto* trophyAnim = trophy->AddComponent<eng::Animator>();
    auto* light = ui::Node("Light", trophy, {0, 0}, {120, 120});
    ui::Image(light, eng::Shapes::Circle("light", 64, {1, 0.95f, 0.6f, 0.35f}));
    light->SetActive(false);
    trophyAnim->setEnabled(false);
    gc->UI_BestTrophy = trophyAnim;

    auto* levelBar = root->AddComponent<LevelProgressBar>();
    levelBar->Follow(gc);
    // The fill's numbers grow it around its centre (100 wide at -140 to 840 wide at -13), so its
    // left end sits under the level plate, and what shows is a bar growing from the plate.
    auto* barRoot = ui::Node("LevelBar", hud, {520, 1690}, {900, 60}, {0, 0});
    ui::Image(ui::Node("Back", barRoot, {110, 0}, {610, 44}), eng::Shapes::RoundedRect("barback", 305, 22, 11, Color::Rgb(0x1C1630)));
    auto* fill = ui::Node("Fill", barRoot, {-140, 0}, {100, 36});
    ui::Image(fill, eng::Shapes::RoundedRect("barfill", 64, 18, 9, Color::Rgb(0x6EE07A)));
    levelBar->progressBarImage_2 = fill->GetComponent<eng::RectTransform>();
    auto* plate = ui::Node("LevelPlate", barRoot, {-330, 0}, {290, 76});
    ui::Image(plate, eng::Shapes::RoundedRect("plate", 145, 38, 19, Color::Rgb(0x2B2540), Color::Rgb(0x6EE07A), 3));
    ui::Text(ui::Node("Caption", plate, {-50, 0}, {150, 60}), "LEVEL", 34, Color::Rgb(0xB9A8E0));
    levelBar->textLevel_1 = ui::Text(ui::Node("Level1", plate, {80, 0}, {100, 70}), "1", 50, Color::Rgb(0x6EE07A));
    levelBar->textLevel_2 = ui::Text(ui::Node("Level2", barRoot, {470, 0}, {90, 70}), "2", 50, Color::Rgb(0xB9A8E0));

    auto* combo = ui::Node("UI_ComboBox", hud, {540, 1150}, {700, 160}, {0, 0});
    combo->AddComponent<eng::AlphaGroup>()->alpha = 0;
    ui::Image(ui::Node("TextEffect", combo, {0, 0}, {660, 120}), gc->TextEffect_image.front());
    combo->SetActive(false);
    gc->UI_ComboBox = combo;
    auto* scorePop = ui::Node("UI_Score", hud, {540, 1000}, {500, 140}, {0, 0});
    ui::Text(scorePop, "", 110, Color::Rgb(0xFFFFFF));
    scorePop->AddComponent<eng::AlphaGroup>()->alpha = 0;
    scorePop->SetActive(false);
    gc->UI_Score = scorePop;

    const char* hints[4] = {"SLIDE THE GLOWING BAR", "FULL ROWS CLEAR AND SCORE", "CLEAR AGAIN FOR A COMBO",
                            "ONE LAST MOVE"};
    for (int i = 0; i < 4; ++i) {
        auto* cover = ui::Node("UI_Tutorial_Cover" + std::to_string(i), hud, {470, 90}, {820, 110}, {0, 0});
        cover->AddComponent<eng::AlphaGroup>()->alpha = 0;
        ui::Image(cover, eng::Shapes::RoundedRect("hint", 250, 28, 12, {0, 0, 0, 0.55f}));
        ui::Text(ui::Stretch("Text", cover), hints[i], 40, Color::Rgb(0xFFE9A8));
        cover->SetActive(false);
        gc->UI_Tutorial_Cover.push_back(cover);
    }

    eng::Ref<GameController> gcRef(gc);
    auto* magnetBtn = ui::Button("UI_Magnetic_Item_Btn", hud, {0, 0}, {150, 150}, "", "Item_Magnetic",
                                 [gcRef] { if (gcRef) gcRef->Item_Magnetic(); }, Color::Rgb(0x5A4A7A));
    magnetBtn->gameObject()->GetComponent<eng::RectTransform>()->anchorMin = {0, 0};
    magnetBtn->gameObject()->GetComponent<eng::RectTransform>()->anchorMax = {0, 0};
    magnetBtn->gameObject()->transform().setLocalPosition({990, 100, 0});
    auto* on = ui::Node("BtnItemMagetic_On", magnetBtn->gameObject(), {0, 0}, {110, 110});
    ui::Image(on, eng::Shapes::Circle("magnet_on", 64, Color::Rgb(0xE04848)), {1, 1, 1, 0});
    ui::Text(ui::Node("Icon", magnetBtn->gameObject(), {0, 8}, {140, 80}), "M", 70, Color::Rgb(0xE8D8FF));
    ui::Text(ui::Node("ItemCounter", magnetBtn->gameObject(), {45, -45}, {60, 50}), "0", 40, Color::Rgb(0xFFE9A8));
    auto* magAnim = magnetBtn->gameObject()->AddComponent<eng::Animator>();
    magAnim->AddState("Default", {0.1f, false, [](GameObject& o, float) { o.transform().setLocalScale({1, 1, 1}); }});
    magAnim->AddState("BtnItemMagetic", {0.3f, false, [](GameObject& o, float k) {
                                             float s = 1 + 0.15f * std::sin(k * eng::kPi);
                                             o.transform().setLocalScale({s, s, 1});
                                         }});
    magAnim->AddState("BtnItemMagetic2", {0.6f, true, [](GameObject& o, float k) {
                                              float s = 1 + 0.08f * std::sin(k * 2 * eng::kPi);
                                              o.transform().setLocalScale({s, s, 1});
                                          }});
    gc->UI_Magnetic_Item_Btn = magnetBtn->gameObject();
    auto* explain = ui::Node("UI_Magnetic_Explain", hud, {760, 230}, {520, 90}, {0, 0});
    ui::Image(explain, art::Label("NO MAGNET YET", 5, Color::Rgb(0xFFE9A8)), {1, 1, 1, 0});
    gc->UI_Magnetic_Explain = explain;

    // The cover with the result panels, then the popups on top.
    auto* coverCanvas = ui::Canvas("Cover", 5);
    auto* cover = ui::Stretch("CoverPanels", coverCanvas);
    ui::Image(ui::Stretch("Dim", cover), eng::Shapes::Solid("dim2", {0, 0, 0, 1}), {0.08f, 0.06f, 0.14f, 0.88f}, true);
    sm->Cover = cover;
    eng::Ref<ScreenManager> smRef(sm);
    auto panel = [&](const std::string& name, const std::string& title) {
        auto* p = ui::Node(name, cover, {0, 120}, {900, 900});
        ui::Image(ui::Node("Title", p, {0, 300}, {880, 200}), art::Label(title, 14, Color::Rgb(0xFFD54A), {0.3f, 0.15f, 0, 0.9f}));
        ui::Button("BtnStart", p, {0, -330}, {460, 170}, "PLAY", "OnBtnStart", [smRef] { if (smRef) smRef->OnBtnStart(); });
        p->SetActive(false);
        sm->ResultObjs.push_back(p);
        return p;
    };
    panel("Title", "MARROWFEN");
    auto* over = panel("GameOver", "GAME OVER");
    ui::Text(ui::Node("BestCaption", over, {0, 130}, {600, 60}), "BEST", 44, Color::Rgb(0xB9A8E0));
    ui::Text(ui::Node("TextBest", over, {0, 70}, {600, 80}), "0", 64, Color::Rgb(0xFFE9A8));
    ui::Text(ui::Node("ScoreCaption", over, {0, -40}, {600, 60}), "SCORE", 44, Color::Rgb(0xB9A8E0));
    ui::Text(ui::Node("TextScore", over, {0, -110}, {600, 100}), "0", 90);
    auto* record = panel("NewRecord", "NEW RECORD!");
    ui::Text(ui::Node("TextBest", record, {0, 0}, {600, 140}), "0", 110, Color::Rgb(0xFFE9A8));

    auto* popCanvas = ui::Canvas("Popups", 10);
    const char* titles[9] = {"BACK TO TITLE?", "ENJOYING IT?", "CONTINUE?", "INFO", "MENU", "SETTINGS", "QUIT?", "HELLO!", "LEVEL UP!"};
    for (int i = 0; i < 9; ++i) pop->PopupObjs.push_back(MakePopup(popCanvas, i, titles[i], pop, sm, gc));
}

void RegisterTemplates() {
    for (int len = 1; len <= 4; ++len) {
        eng::Resources::Register("Prefabs/Block_Bar" + std::to_string(len - 1), [len] { return MakeBarTemplate(len, false, false); });
        eng::Resources::Register("Prefabs/Tutorial_Block_Bar" + std::to_string(len - 1), [len] { return MakeBarTemplate(len, true, false); });
        if (len <= 3)
            eng::Resources::Register("Prefabs/Tutorial_Move_Block_Bar" + std::to_string(len - 1), [len] { return MakeBarTemplate(len, true, true); });
    }
    eng::Resources::Register("Prefabs/TextEffect", [] {
        auto* gc = GameController::instance.get();
        static const std::vector<eng::SpritePtr> none;
        return MakeTextEffect(gc ? gc->ComboNumber_image : none);
    });
}

}  // namespace

void RegisterPlayScene() {
    RegisterTemplates();
    eng::SceneManager::Register("Play", BuildPlay);
}

}  // namespace scenes
