#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "framework/economy/ThemeBehaviour.h"
#include "game/board/GameController.h"
#include "game/daily/DailyGame.h"
#include "game/screens/CoinsController.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/LevelProgressBar.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/UIPop.h"
#include "game/services/SoundManager.h"
#include "scenes/Art.h"
#include "scenes/PlayParts.h"
#include "scenes/Themes.h"
#include "scenes/Ui.h"

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

namespace scenes::play {

namespace {

// The best-score trophy shows only once the board enables its animator (the game's score passed
// the stored best), and then it glows; before that it would mean nothing.
class TrophyLook : public eng::Component {
public:
    eng::Ref<eng::UIImage> image;
    void LateUpdate() override {
        auto* img = image.get();
        auto* anim = gameObject()->GetComponent<eng::Animator>();
        if (!img || !anim) return;
        float t = float(eng::Time::unscaledTime());
        img->color.a = anim->enabled() ? 0.85f + 0.15f * std::sin(t * 4) : 0;
    }
};

// Holds the flying coin's subscription for as long as its canvas lives.
class CoinFlight : public eng::Component {
public:
    eng::Subscription paid;
};

// The top bar, left to right between the BACK and MENU buttons (x 15..175 and 895..1065): the
// best score's column with the trophy beside its caption, the score, the coins. Each figure
// has a box of its own and shrinks to fit it, down to the widest value it can take (the
// largest int), so no figure ever reaches into its neighbour.
constexpr float kBestX = 265, kBestWidth = 170;
constexpr float kScoreX = 540, kScoreWidth = 300;
// Where the coin label sits (layout units from the bottom left), and where a paid coin flies.
constexpr Vec2 kCoinLabelAt{805, 1840};

// A coin flies from the level-up popup to the counter on every payment. Looks only: its
// wobble draws from the cosmetic stream.
void FlyCoin(GameObject* canvas, int coins) {
    if (!canvas || coins <= 0) return;
    static const eng::SpritePtr coin = eng::Shapes::Circle("coin", 48, Color::Rgb(0xFFC83A), Color::Rgb(0xB07A10), 4);
    float dx = eng::Random::Cosmetic().Range(-60.0f, 60.0f);
    auto* o = ui::Node("FlyingCoin", canvas, {540 + dx, 900}, {90, 90}, {0, 0});
    ui::Image(o, coin);
    o->transform().setLocalScale({0.4f, 0.4f, 1});
    eng::Tween::Scale(o, {1, 1, 1}, {.duration = 0.25f, .ease = eng::Ease::OutBack});
    eng::Ref<GameObject> ref(o);
    eng::Tween::MoveLocal(o, {kCoinLabelAt.x - 70, kCoinLabelAt.y, 0},
                          {.duration = 0.7f, .delay = 0.15f, .ease = eng::Ease::InOutCubic, .onComplete = [ref] {
                               if (ref) GameObject::Destroy(ref.get());
                           }});
}

// While the day's game is played: which day, and whether it counts.
class DailyCaption : public eng::Component {
public:
    eng::Ref<DailyGame> daily;
    void LateUpdate() override {
        auto* d = daily.get();
        auto* t = gameObject()->GetComponent<eng::UIText>();
        if (!t) return;
        bool on = d && d->active();
        std::string text = !on ? "" : "DAILY " + d->date().ToString() + (d->counted() ? "" : " \xC2\xB7 PRACTICE");
        if (t->text != text) t->text = text;
    }
    const char* TypeName() const override { return "DailyCaption"; }
};

}  // namespace

void BuildHud(const PlayParts& parts) {
    auto* gc = parts.gc;
    auto* root = parts.root;
    // Interface: scores, level bar, combo caption, score pop-up, warning, tutorial hints, magnet.
    auto* hud = ui::Canvas("HUD", 0);
    auto* warn = ui::Node("UI_WarningArea", hud, {540, 1450}, {1080, 420}, {0, 0});
    auto* warnImg = ui::Image(warn, eng::Shapes::VerticalGradient("warn", 4, 64, {1, 0.15f, 0.15f, 0.45f}, {1, 0.15f, 0.15f, 0}));
    eng::Ref<eng::UIImage> warnRef(warnImg);
    warn->AddComponent<eng::Animator>()->AddState("WarningArea", {0.8f, true, [warnRef](GameObject&, float k) {
                                                                      if (warnRef) warnRef->color.a = 0.55f + 0.35f * std::sin(k * 2 * eng::kPi);
                                                                  }});
    warn->SetActive(false);
    gc->turn.UI_WarningArea = warn;

    auto* bestLabel = ui::Text(ui::Node("BestLabel", hud, {kBestX, 1872}, {kBestWidth, 46}, {0, 0}), "BEST", 34, Color::Rgb(0xB9A8E0));
    auto* best = ui::Text(ui::Node("UI_BestScore", hud, {kBestX, 1815}, {kBestWidth, 66}, {0, 0}), "0", 54, Color::Rgb(0xFFE9A8));
    best->singleLine = true;
    best->minFontSize = 22;
    gc->scoreDisplay.UI_BestScore = best;
    Themed<Corvane::Skins::ThemeColorBehaviour>(bestLabel->gameObject(), themes::kHudInk);
    Themed<Corvane::Skins::ThemeColorBehaviour>(best->gameObject(), themes::kHudCream);
    auto* score = ui::Text(ui::Node("UI_CurrentScore", hud, {kScoreX, 1810}, {kScoreWidth, 150}, {0, 0}), "0", 120);
    score->singleLine = true;
    score->minFontSize = 40;
    gc->scoreDisplay.UI_CurrentScore = score;
    auto* trophy = ui::Node("UI_BestTrophy", hud, {kBestX + 74, 1872}, {44, 44}, {0, 0});
    auto* trophyImage = ui::Image(trophy, art::Trophy(), {1, 1, 1, 0});
    trophy->AddComponent<TrophyLook>()->image = trophyImage;
    auto* trophyAnim = trophy->AddComponent<eng::Animator>();
    auto* light = ui::Node("Light", trophy, {0, 0}, {90, 90});
    ui::Image(light, eng::Shapes::Circle("light", 64, {1, 0.95f, 0.6f, 0.35f}));
    light->SetActive(false);
    trophyAnim->setEnabled(false);
    gc->scoreDisplay.UI_BestTrophy = trophyAnim;

    // Coins: an icon and the balance, top right; a coin flies here on every payment.
    auto* coins = root->AddComponent<CoinsController>();
    coins->popups = parts.pop;
    coins->progress = gc->progress;
    eng::Ref<DailyGame> daily(parts.sm ? parts.sm->daily.get() : nullptr);
    coins->adsAllowed = [daily] { return !daily || !daily->active(); };
    // Bottom left, beside the hint and magnet buttons: clear of the board and the score.
    auto* dailyCaption = ui::Text(ui::Node("DailyCaption", hud, {340, 70}, {620, 48}, {0, 0}), "", 34, Color::Rgb(0xFFD54A));
    dailyCaption->gameObject()->AddComponent<DailyCaption>()->daily = daily;
    auto* coinBox = ui::Node("UI_Coins", hud, kCoinLabelAt, {180, 80}, {0, 0});
    ui::Image(ui::Node("CoinIcon", coinBox, {-70, 0}, {50, 50}),
              eng::Shapes::Circle("coin", 48, Color::Rgb(0xFFC83A), Color::Rgb(0xB07A10), 4));
    coins->coinsText = ui::Text(ui::Node("CoinsText", coinBox, {22, 0}, {125, 70}), "0", 54, Color::Rgb(0xFFE9A8),
                                eng::TextAlign::Left);
    coins->coinsText->singleLine = true;
    coins->coinsText->minFontSize = 16;
    Themed<Corvane::Skins::ThemeColorBehaviour>(coins->coinsText->gameObject(), themes::kHudCream);
    auto* flyCanvas = ui::Canvas("CoinFlight", 20);  // over the popups
    eng::Ref<GameObject> flyRef(flyCanvas);
    flyCanvas->AddComponent<CoinFlight>()->paid = coins->paid.Subscribe([flyRef](int amount) { FlyCoin(flyRef.get(), amount); });

    auto* levelBar = root->AddComponent<LevelProgressBar>();
    levelBar->Follow(gc);
    // The fill's numbers grow it around its centre (100 wide at -140 to 840 wide at -13), so its
    // left end sits under the level plate, and what shows is a bar growing from the plate.
    auto* barRoot = ui::Node("LevelBar", hud, {520, 1690}, {900, 60}, {0, 0});
    ui::Image(ui::Node("Back", barRoot, {110, 0}, {610, 44}), eng::Shapes::RoundedRect("barback", 305, 22, 11, Color::Rgb(0x1C1630)));
    Themed<Corvane::Skins::ThemeColorBehaviour>(barRoot->Find("Back"), themes::kHudPanel);
    auto* fill = ui::Node("Fill", barRoot, {-140, 0}, {100, 36});
    ui::Image(fill, eng::Shapes::RoundedRect("barfill", 64, 18, 9, Color::Rgb(0x6EE07A)));
    levelBar->progressBarImage_2 = fill->GetComponent<eng::RectTransform>();
    auto* plate = ui::Node("LevelPlate", barRoot, {-330, 0}, {290, 76});
    ui::Image(plate, eng::Shapes::RoundedRect("plate", 145, 38, 19, Color::Rgb(0x2B2540), Color::Rgb(0x6EE07A), 3));
    Themed<Corvane::Skins::ThemeColorBehaviour>(plate, themes::kHudPanel);
    ui::Text(ui::Node("Caption", plate, {-50, 0}, {150, 60}), "LEVEL", 34, Color::Rgb(0xB9A8E0));
    levelBar->textLevel_1 = ui::Text(ui::Node("Level1", plate, {80, 0}, {100, 70}), "1", 50, Color::Rgb(0x6EE07A));
    levelBar->textLevel_2 = ui::Text(ui::Node("Level2", barRoot, {470, 0}, {90, 70}), "2", 50, Color::Rgb(0xB9A8E0));
    Themed<Corvane::Skins::ThemeColorBehaviour>(plate->Find("Caption"), themes::kHudInk);
    Themed<Corvane::Skins::ThemeColorBehaviour>(barRoot->Find("Level2"), themes::kHudInk);

    // A turn's captions, one above the other over the board's middle, far enough apart that
    // none reaches the next even as it pops in (the score starts at twice its size): the combo
    // caption, the score, then the combo number, a world object (a hundred layout units to a
    // cell, the camera's centre, row 5, at the play area's middle).
    constexpr float kCaptionY = 1230, kScoreY = 1030, kNumberY = 830;
    gc->scoreDisplay.ComboNumberAt = {3.5f, 5 + (kNumberY - 960) / 100};
    gc->scoreDisplay.OpeningCaption_image = art::Label("LUCKY START", 7, Color::Rgb(0x8FE3FF));
    auto* combo = ui::Node("UI_ComboBox", hud, {540, kCaptionY}, {700, 160}, {0, 0});
    combo->AddComponent<eng::AlphaGroup>()->alpha = 0;
    ui::Image(ui::Node("TextEffect", combo, {0, 0}, {660, 120}), gc->scoreDisplay.TextEffect_image.front());
    combo->SetActive(false);
    gc->scoreDisplay.UI_ComboBox = combo;
    auto* scorePop = ui::Node("UI_Score", hud, {540, kScoreY}, {500, 140}, {0, 0});
    ui::Text(scorePop, "", 110, Color::Rgb(0xFFFFFF));
    scorePop->AddComponent<eng::AlphaGroup>()->alpha = 0;
    scorePop->SetActive(false);
    gc->scoreDisplay.UI_Score = scorePop;

    const char* hints[4] = {"SLIDE THE GLOWING BAR", "FULL ROWS CLEAR AND SCORE", "CLEAR AGAIN FOR A COMBO",
                            "ONE LAST MOVE"};
    for (int i = 0; i < 4; ++i) {
        auto* cover = ui::Node("UI_Tutorial_Cover" + std::to_string(i), hud, {470, 90}, {820, 110}, {0, 0});
        cover->AddComponent<eng::AlphaGroup>()->alpha = 0;
        ui::Image(cover, eng::Shapes::RoundedRect("hint", 250, 28, 12, {0, 0, 0, 0.55f}));
        ui::Text(ui::Stretch("Text", cover), hints[i], 40, Color::Rgb(0xFFE9A8));
        cover->SetActive(false);
        gc->tutorialDirector.UI_Tutorial_Cover.push_back(cover);
    }
    auto* done = ui::Node("UI_Tutorial_Done", hud, {540, 1150}, {760, 220}, {0, 0});
    done->AddComponent<eng::AlphaGroup>()->alpha = 0;
    ui::Image(done, eng::Shapes::RoundedRect("welldone", 190, 55, 24, {0.1f, 0.08f, 0.18f, 0.85f}, Color::Rgb(0xFFE066), 3));
    ui::Text(ui::Node("Title", done, {0, 30}, {700, 110}), "WELL DONE!", 86, Color::Rgb(0xFFE066));
    ui::Text(ui::Node("Text", done, {0, -60}, {700, 60}), "NOW THE REAL GAME", 40, Color::Rgb(0xE8D8FF));
    done->SetActive(false);
    gc->tutorialDirector.UI_Tutorial_Done = done;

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
    gc->magnet.UI_Magnetic_Item_Btn = magnetBtn->gameObject();
    Themed<Corvane::Skins::ThemeColorBehaviour>(magnetBtn->gameObject(), themes::kHudButton);
    // The hint, left of the magnet: small, since it costs nothing and is there every turn.
    auto* hintBtn = ui::Button("UI_Hint_Btn", hud, {0, 0}, {110, 110}, "H", "ShowHint",
                               [gcRef] { if (gcRef) gcRef->ShowHint(); }, Color::Rgb(0x5A4A7A));
    hintBtn->gameObject()->GetComponent<eng::RectTransform>()->anchorMin = {0, 0};
    hintBtn->gameObject()->GetComponent<eng::RectTransform>()->anchorMax = {0, 0};
    hintBtn->gameObject()->transform().setLocalPosition({850, 100, 0});
    gc->hintGuide.UI_Hint_Btn = hintBtn->gameObject();
    Themed<Corvane::Skins::ThemeColorBehaviour>(hintBtn->gameObject(), themes::kHudButton);
    auto* explain = ui::Node("UI_Magnetic_Explain", hud, {760, 230}, {520, 90}, {0, 0});
    ui::Image(explain, art::Label("NO MAGNET YET", 5, Color::Rgb(0xFFE9A8)), {1, 1, 1, 0});
    gc->magnet.UI_Magnetic_Explain = explain;
}

}  // namespace scenes::play
