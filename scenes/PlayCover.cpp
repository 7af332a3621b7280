#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "framework/economy/ThemeBehaviour.h"
#include "engine/platform/Platform.h"
#include "game/board/GameController.h"
#include "game/screens/AppVersionText.h"
#include "game/daily/DailyGame.h"
#include "game/records/GameRecords.h"
#include "game/screens/LevelProgressBar.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/UIPop.h"
#include "game/services/SoundManager.h"
#include "scenes/Art.h"
#include "scenes/KeyHints.h"
#include "scenes/PlayParts.h"
#include "scenes/RecordsTable.h"
#include "scenes/Themes.h"
#include "scenes/Ui.h"

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

namespace scenes::play {

namespace {
// The cover's halves in layout units (0 at the middle of the 1920 high play area). Their seam
// sits at the middle; `CoverFit` sizes them to the window and sets how far they travel, so a
// closed cover hides every window shape and an open one leaves the whole window to the board.
constexpr float kOverlap = 20, kMargin = 40;
constexpr float kButtonClosed = -330;
// Content sits this far from the seam.
constexpr float kNearSeam = 500;

const Color kInk = Color::Rgb(0xB9A8E0), kGold = Color::Rgb(0xFFD54A), kCream = Color::Rgb(0xFFE9A8);

// Keeps the cover halves as large as the window and their open heights past its edges, also
// after a resize; an open cover is moved out of the way of the new window at once.
class CoverFit : public eng::Component {
public:
    eng::Ref<ScreenManager> screens;
    eng::Ref<eng::Canvas> canvas;

    void Start() override { Fit(); }
    void LateUpdate() override { Fit(); }
    const char* TypeName() const override { return "CoverFit"; }

    void Fit() {
        auto* sm = screens.get();
        auto* c = canvas.get();
        if (!sm || !c) return;
        eng::Rect w = c->WindowRect();
        if (w.x == last_.x && w.y == last_.y && w.w == last_.w && w.h == last_.h) return;
        last_ = w;
        const float mid = c->Size().y / 2;
        const float above = w.y + w.h - mid, below = mid - w.y;  // from the seam to the window's edges
        const float wide = w.w + 2 * kMargin;
        float oldUp = sm->CoverUpPosY_Max, oldDown = sm->CoverDownPosY_Max, oldButton = sm->PlayButtonPosY_Max;
        sm->CoverUpPosY_Min = -kOverlap;
        sm->CoverUpPosY_Max = above + kMargin;
        sm->CoverDownPosY_Min = kOverlap;
        sm->CoverDownPosY_Max = -below - kMargin;
        sm->PlayButtonPosY_Min = kButtonClosed;
        sm->PlayButtonPosY_Max = kButtonClosed + (sm->CoverDownPosY_Max - sm->CoverDownPosY_Min);
        Size(sm->CoverUp.get(), {wide, above + kOverlap + kMargin});
        Size(sm->CoverDown.get(), {wide, below + kOverlap + kMargin});
        // Whatever stood open stays open for the new window.
        Follow(sm->CoverUp.get(), oldUp, sm->CoverUpPosY_Max);
        Follow(sm->CoverDown.get(), oldDown, sm->CoverDownPosY_Max);
        Follow(sm->PlayButtonOutBox.get(), oldButton, sm->PlayButtonPosY_Max);
    }
    static void Size(GameObject* o, Vec2 size) {
        if (auto* rt = o ? o->GetComponent<eng::RectTransform>() : nullptr) rt->sizeDelta = size;
    }
    static void Follow(GameObject* o, float was, float now) {
        if (!o) return;
        Vec3 p = o->transform().localPosition();
        if (std::abs(p.y - was) < 0.5f) o->transform().setLocalPosition({p.x, now, p.z});
    }

    eng::Rect last_{0, 0, -1, -1};
};

// A child placed from its half's seam edge, so a half can grow away from the seam.
GameObject* AtSeam(const std::string& name, GameObject* half, bool upper, float fromSeam, float x, Vec2 size) {
    return ui::Node(name, half, {x, upper ? fromSeam : -fromSeam}, size, {0.5f, upper ? 0.0f : 1.0f});
}
// The line along a half's seam, in the theme's colour.
void Seam(GameObject* edge) {
    ui::Image(edge, eng::Shapes::Solid("cover_edge", {1, 1, 1, 1}), themes::Default(themes::kCoverEdge).color);
    Themed<Corvane::Skins::ThemeColorBehaviour>(edge, themes::kCoverEdge);
}

// Captions and figures on the cover follow the theme as the HUD's do.
eng::UIText* Ink(eng::UIText* t, const char* item) {
    Themed<Corvane::Skins::ThemeColorBehaviour>(t->gameObject(), item);
    return t;
}


// The badge on DAILY once the day's counted game was played: DAILY plays practice then.
class DailyBadge : public eng::Component {
public:
    eng::Ref<DailyGame> daily;
    void Update() override {
        auto* badge = gameObject()->Find("Played");
        auto* d = daily.get();
        bool played = d && d->PlayedToday();
        if (badge && badge->activeSelf() != played) badge->SetActive(played);
    }
    const char* TypeName() const override { return "DailyBadge"; }
};

// The daily game's result panel: the day, the score (counted up by the screens), the stage,
// the text to share and what became of the recording; COPY puts the text on the clipboard,
// DOWNLOAD (in the browser) hands over the recording.
class DailyPanel : public eng::Component {
public:
    eng::Ref<DailyGame> daily;
    eng::Ref<eng::UIText> day, stage, share, note, copyLabel;
    eng::Ref<GameObject> download, copy;

    void Start() override {
        if (auto* d = daily.get()) {
            eng::Ref<DailyPanel> self(this);
            ended_ = d->ended.Subscribe([self] {
                if (self) self->Fill();
            });
        }
        Fill();
    }
    void OnEnable() override { Fill(); }
    void Fill() {
        auto* d = daily.get();
        const auto* r = d && d->result() ? &*d->result() : nullptr;
        bool offered = r && r->counted && eng::Platform::canOfferDownload();
        if (auto* o = download.get()) o->SetActive(offered);
        // COPY alone stands in the middle.
        if (auto* o = copy.get()) o->transform().setLocalPosition({offered ? -190.0f : 0.0f, -80, 0});
        if (!r) return;
        if (auto* t = day.get()) t->text = r->date.ToString() + (r->counted ? "" : " \xC2\xB7 practice");
        if (auto* t = stage.get())
            t->text = "stage " + std::to_string(r->stage) + " \xC2\xB7 " + std::to_string(r->moves) + (r->moves == 1 ? " move" : " moves");
        if (auto* t = share.get()) t->text = DailyGame::ShareText(r->date, r->score, r->stage);
        if (auto* t = note.get())
            t->text = !r->counted   ? "Practice: the day's counted game was played already"
                      : r->finished ? "Recorded as " + r->file + ": anyone can replay it (marrowfen daily --verify)"
                                    : "Left before its end: the day's counted attempt is spent";
        if (auto* t = copyLabel.get()) t->text = "COPY";
    }
    void Copy() {
        auto* d = daily.get();
        if (!d || !d->result()) return;
        const auto& r = *d->result();
        bool ok = eng::Platform::CopyText(DailyGame::ShareText(r.date, r.score, r.stage));
        if (auto* t = copyLabel.get()) t->text = ok ? "COPIED" : "NO CLIPBOARD";
    }
    void Download() {
        auto* d = daily.get();
        if (!d || !d->result() || d->result()->recording.empty()) return;
        eng::Platform::OfferDownload("marrowfen-daily-" + d->result()->date.ToString() + ".jsonl", d->result()->recording);
    }
    const char* TypeName() const override { return "DailyPanel"; }

private:
    eng::Subscription ended_;
};

void BuildDailyPanel(GameObject* p, ScreenManager* sm) {
    // A short word: drawn smaller than the longer titles, so its letters match theirs.
    p->Find("Title")->transform().setLocalPosition({0, 560, 0});
    p->Find("Title")->GetComponent<eng::RectTransform>()->sizeDelta = {440, 130};
    auto* view = p->AddComponent<DailyPanel>();
    view->daily = sm->daily;
    view->day = Ink(ui::Text(ui::Node("TextDay", p, {0, 455}, {880, 60}), "", 44, kInk), themes::kHudInk);
    Ink(ui::Text(ui::Node("ScoreCaption", p, {0, 385}, {600, 50}), "SCORE", 40, kInk), themes::kHudInk);
    ui::Text(ui::Node("TextScore", p, {0, 300}, {700, 120}), "0", 110);
    view->stage = Ink(ui::Text(ui::Node("TextStage", p, {0, 205}, {800, 56}), "", 42, kCream), themes::kHudCream);
    view->share = ui::Text(ui::Node("TextShare", p, {0, 120}, {880, 70}), "", 38, kGold);
    view->note = Ink(ui::Text(ui::Node("TextNote", p, {0, 40}, {880, 80}), "", 30, kInk), themes::kHudInk);
    eng::Ref<DailyPanel> ref(view);
    auto* copy = ui::Button("BtnCopy", p, {-190, -80}, {320, 100}, "COPY", "CopyShareText",
                            [ref] { if (ref) ref->Copy(); }, Color::Rgb(0x3FA7D6));
    if (auto* l = copy->gameObject()->Find("Label")) view->copyLabel = l->GetComponent<eng::UIText>();
    view->copy = copy->gameObject();
    auto* download = ui::Button("BtnDownload", p, {190, -80}, {320, 100}, "DOWNLOAD", "DownloadRecording",
                                [ref] { if (ref) ref->Download(); }, Color::Rgb(0x4CAF50));
    view->download = download->gameObject();
    view->Fill();
}
}  // namespace

void BuildCover(const PlayParts& parts) {
    auto* sm = parts.sm;
    auto* coverCanvas = ui::Canvas("Cover", 5);
    auto* cover = ui::Stretch("CoverPanels", coverCanvas);
    sm->Cover = cover;
    eng::Ref<ScreenManager> smRef(sm);

    // The lower half first: the upper half's shadow falls across the seam onto it. Each half
    // hangs from the seam (its pivot there), so growing it to a taller window leaves the seam
    // and everything near it in place.
    auto* down = ui::Node("CoverDown", cover, {0, kOverlap}, {1080, 1000});
    down->GetComponent<eng::RectTransform>()->pivot = {0.5f, 1};
    ui::Image(down, themes::Default(themes::kCoverDown).image, {1, 1, 1, 1}, true);
    Themed<Corvane::Skins::ThemeImageBehaviour>(down, themes::kCoverDown);
    Seam(AtSeam("Edge", down, false, 6, 0, {8000, 12}));
    auto* gear = ui::Button("BtnSettings", down, {-400, -350}, {130, 130}, "", "OpenSettings",
                            [smRef] { if (smRef) smRef->OpenSettings(); }, Color::Rgb(0x5A4A7A));
    gear->gameObject()->GetComponent<eng::RectTransform>()->anchorMin = {0.5f, 1};
    gear->gameObject()->GetComponent<eng::RectTransform>()->anchorMax = {0.5f, 1};
    Themed<Corvane::Skins::ThemeColorBehaviour>(gear->gameObject(), themes::kHudButton);
    // The settings' gear: eight teeth round a rim, a hole in the middle; drawn as a shape, so
    // it is crisp at any size.
    static const eng::SpritePtr gearShape = eng::Shapes::Gear("gear", 96, 8, 13, 15, Color::Rgb(0xE8D8FF));
    ui::Image(ui::Node("Gear", gear->gameObject(), {0, 0}, {86, 86}), gearShape);
    // The day's game and the records, under PLAY.
    auto* dailyButton = ui::Button("BtnDaily", down, {-165, -520}, {300, 100}, "DAILY", "OnBtnDaily", nullptr,
                                   Color::Rgb(0xE0A020));
    eng::Ref<GameObject> dailyObj(dailyButton->gameObject());
    dailyButton->AddListener([smRef, dailyObj] { if (smRef) smRef->OnBtnDaily(dailyObj.get()); });
    auto* trophy = ui::Button("BtnTrophy", down, {165, -520}, {300, 100}, "TROPHY", "OpenRecords",
                              [smRef] { if (smRef) smRef->OpenRecords(); }, Color::Rgb(0x7A5AB0));
    for (auto* b : {dailyButton, trophy}) {
        auto* rt = b->gameObject()->GetComponent<eng::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, 1};
    }
    // Once the day's counted game was played, DAILY plays practice, and says so.
    auto* played = ui::Node("Played", dailyButton->gameObject(), {110, 52}, {150, 46});
    ui::Image(played, eng::Shapes::RoundedRect("played_badge", 75, 23, 11, Color::Rgb(0xFFF3DC), Color::Rgb(0x8A5A2B), 2));
    ui::Text(ui::Stretch("Text", played), "PRACTICE", 26, Color::Rgb(0x6B3E16))->singleLine = true;
    dailyButton->gameObject()->AddComponent<DailyBadge>()->daily = sm->daily;
    sm->BtnDaily = dailyButton->gameObject();
    sm->BtnTrophy = trophy->gameObject();
    AddKeyHints(Ink(ui::Text(AtSeam("Keys", down, false, kNearSeam + 175, 0, {980, 110}), "", 32, kInk), themes::kHudInk),
                KeyList(4),
                "D-pad: choose and slide \xC2\xB7 A: take and drop\nX: magnet \xC2\xB7 Y: hint \xC2\xB7 B: back \xC2\xB7 Start: menu");
    sm->CoverDown = down;

    auto* up = ui::Node("CoverUp", cover, {0, -kOverlap}, {1080, 1000});
    up->GetComponent<eng::RectTransform>()->pivot = {0.5f, 0};
    ui::Image(up, themes::Default(themes::kCoverUp).image, {1, 1, 1, 1}, true);
    Themed<Corvane::Skins::ThemeImageBehaviour>(up, themes::kCoverUp);
    Seam(AtSeam("Edge", up, true, 6, 0, {8000, 12}));
    ui::Image(AtSeam("Shadow", up, true, -40, 0, {8000, 80}),
              eng::Shapes::VerticalGradient("cover_shadow", 4, 32, {0, 0, 0, 0.55f}, {0, 0, 0, 0}));
    sm->CoverUp = up;

    auto panel = [&](const std::string& name, const std::string& title, Color color) {
        auto* p = AtSeam(name, up, true, 300, 0, {900, 900});
        ui::Image(ui::Node("Title", p, {0, 250}, {880, 200}), art::Label(title, 14, color, {0.3f, 0.15f, 0, 0.9f}));
        p->SetActive(false);
        sm->ResultObjs.push_back(p);
        return p;
    };
    auto* title = panel("Title", "MARROWFEN", kGold);
    Ink(ui::Text(ui::Node("Tagline", title, {0, 90}, {800, 70}), "slide the bars, fill the rows", 40, kInk), themes::kHudInk);
    // The version the player runs, as the loading screen showed it.
    auto* version = Ink(ui::Text(ui::Node("Version", title, {0, 30}, {800, 44}), "", 28, kInk), themes::kHudInk);
    version->singleLine = true;
    version->gameObject()->AddComponent<AppVersionText>();
    // A result panel: its title at the top of the half, the figures, then the ten best games
    // with the one just played marked (panel heights are counted from the panel's middle, 300
    // above the seam).
    auto resultPanel = [&](const std::string& name, const std::string& title, Color color) {
        auto* p = panel(name, title, color);
        p->Find("Title")->transform().setLocalPosition({0, 560, 0});
        RecordsTable::Look look;
        look.width = 880;
        look.ink = kCream;
        look.dim = kInk;
        look.inkTheme = themes::kHudCream;
        look.dimTheme = themes::kHudInk;
        RecordsTable::Build(p, {0, 250}, look, sm->records.get());
        return p;
    };
    auto* over = resultPanel("GameOver", "GAME OVER", kGold);
    Ink(ui::Text(ui::Node("ScoreCaption", over, {-220, 440}, {420, 50}), "SCORE", 40, kInk), themes::kHudInk);
    ui::Text(ui::Node("TextScore", over, {-220, 360}, {420, 100}), "0", 88);
    Ink(ui::Text(ui::Node("BestCaption", over, {220, 440}, {420, 50}), "BEST", 40, kInk), themes::kHudInk);
    Ink(ui::Text(ui::Node("TextBest", over, {220, 360}, {420, 100}), "0", 64, kCream), themes::kHudCream);
    auto* record = resultPanel("NewRecord", "NEW RECORD!", Color::Rgb(0x6EE07A));
    Ink(ui::Text(ui::Node("BestCaption", record, {0, 440}, {600, 50}), "BEST", 40, kInk), themes::kHudInk);
    Ink(ui::Text(ui::Node("TextBest", record, {0, 360}, {600, 110}), "0", 100, kCream), themes::kHudCream);
    BuildDailyPanel(panel("Daily", "DAILY", kGold), sm);

    // The play button rides on the lower half; its inner box pulses while the title waits and
    // sinks a little while pressed.
    auto* outBox = ui::Node("PlayButtonOutBox", cover, {0, kButtonClosed}, {480, 190});
    auto* inBox = ui::Node("PlayButtonInBox", outBox, {0, 5}, {480, 190});
    auto* idle = inBox->AddComponent<eng::Animator>();
    // A short beat every 2.4 s, still in between: a still title costs almost nothing to show.
    idle->AddState("Idle", {2.4f, true, [](GameObject& o, float k) {
                               constexpr float beat = 0.25f;
                               float s = k < beat ? 1 + 0.06f * std::sin(k / beat * eng::kPi) : 1;
                               o.transform().setLocalScale({s, s, 1});
                           }});
    auto* start = ui::Button("BtnStart", inBox, {0, 0}, {460, 170}, "PLAY", "OnBtnStart", nullptr);
    eng::Ref<GameObject> startObj(start->gameObject());
    start->AddListener([smRef, startObj] { if (smRef) smRef->OnBtnStart(startObj.get()); });
    auto* again = ui::Button("ReBtnStart", inBox, {0, 0}, {460, 170}, "PLAY AGAIN", "OnBtnReStart", nullptr,
                             Color::Rgb(0x3FA7D6));
    eng::Ref<GameObject> againObj(again->gameObject());
    again->AddListener([smRef, againObj] { if (smRef) smRef->OnBtnReStart(againObj.get()); });
    if (auto* l = again->gameObject()->Find("Label"))
        if (auto* t = l->GetComponent<eng::UIText>()) t->fontSize = 58;  // the longer label keeps a margin
    again->gameObject()->SetActive(false);
    sm->PlayButtonOutBox = outBox;
    sm->PlayButtonInBox = inBox;
    sm->BtnStart = start->gameObject();
    sm->ReBtnStart = again->gameObject();
    auto* fit = coverCanvas->AddComponent<CoverFit>();
    fit->screens = sm;
    fit->canvas = coverCanvas->GetComponent<eng::Canvas>();
    fit->Fit();
}

}  // namespace scenes::play
