/*
 * Builds the numbered popups once, hidden, and stores them in the UIPop so that a popup's number
 * is its index in the list. A shared frame of dimmed backdrop, panel and title comes first, and a
 * switch on the number fills in the text and buttons. Presses go out through null-checked
 * references to the ScreenManager, UIPop or CoinsController, while the theme buttons look up the
 * skins manager and the wallet at the moment of use. The level-up popup also hands its texts to
 * the CoinsController, so that component must already sit on the game controller's object when the
 * popups are built.
 */
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/ISceneLoadingHandler.h"
#include "framework/core/ServiceLocator.h"
#include "framework/economy/CurrencyManager.h"
#include "framework/economy/SkinsManager.h"
#include "framework/economy/ThemeUnlock.h"
#include "framework/popups/EmailUtil.h"
#include "framework/remote/OpenLinkButton.h"
#include "game/board/GameController.h"
#include "game/records/GameRecords.h"
#include "game/screens/CoinsController.h"
#include "game/screens/LevelProgressBar.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/UIPop.h"
#include "game/services/SoundManager.h"
#include "scenes/Art.h"
#include "scenes/ButtonGrid.h"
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

// Brown is the ink for text on the cream panel; the others tint buttons. Red goes to the answers
// that leave or restart a game, and to the countdown digits; grey goes to the way out that changes
// nothing.
const Color kBrown = Color::Rgb(0x6B3E16), kGrey = Color::Rgb(0xB0B0B0), kRed = Color::Rgb(0xE05A2A),
            kBlue = Color::Rgb(0x3FA7D6);

// Where the settings' links lead; settings of their buttons.
constexpr const char* kPrivacyUrl = "https://corvane.example/marrowfen/privacy";
// The bare address: the link with its subject line is put together where the support button is
// built.
constexpr const char* kSupportEmail = "support@corvane.example";

// A popup's text block, broken into lines that fit its box.
eng::UIText* Body(GameObject* inbox, const std::string& text, float y, float height, float size = 38) {
    // The block is 760 wide in a panel of 860, which leaves 50 units free on either side. The line
    // breaks are written into the texts by hand, so a longer sentence needs its own "\n".
    return ui::Text(ui::Node("Body", inbox, {0, y}, {760, height}), text, size, kBrown);
}

// A button whose label is set a size smaller than the default, so that long words keep a margin.
eng::Button* Small(const std::string& name, GameObject* parent, Vec2 pos, const std::string& label,
                   const std::string& op, std::function<void()> fn, Color color = Color::Rgb(0x4CAF50)) {
    // At 360 wide, two buttons centred at x -200 and 200 end at -20 and 20, a gap of 40 between
    // them. A wider button would close that gap in the popups that place them side by side.
    auto* b = ui::Button(name, parent, pos, {360, 130}, label, op, std::move(fn), color);
    // The label is a child found by name; if it is absent the button still works and merely keeps
    // its default text.
    if (auto* l = b->gameObject()->Find("Label"))
        if (auto* t = l->GetComponent<eng::UIText>()) t->fontSize = 46;
    return b;
}

// Here y is the centre of the track; the caption sits 75 units above it, so a caller must leave
// room for both.
void SoundSlider(GameObject* inbox, float y) {
    ui::Text(ui::Node("SoundLabel", inbox, {0, y + 75}, {600, 60}), "SOUND", 44, kBrown);
    auto* slider = ui::Node("SoundSlider", inbox, {0, y}, {640, 70});
    ui::Image(slider, eng::Shapes::RoundedRect("track", 320, 36, 18, Color::Rgb(0xD9C2A0)), {1, 1, 1, 1}, true);
    auto* sl = slider->AddComponent<eng::Slider>();
    auto* fill = ui::Stretch("Fill", slider);
    sl->fill = ui::Image(fill, eng::Shapes::RoundedRect("fill", 320, 36, 18, Color::Rgb(0x4CAF50)));
    // The manager is fetched on each change instead of captured, so the slider holds no pointer to
    // it, and a move made while there is none is dropped.
    sl->AddListener([](float v) {
        if (auto* s = SoundManager::instance()) s->SoundPower(v);
    });
}

// Names the active theme on its label, also after a switch.
class ThemeNameLabel : public eng::Component, public Corvane::Skins::IThemeBehaviour {
public:
    // ThemeButton sets this after AddComponent has returned, so a notification that comes earlier
    // finds it empty and writes nothing. The next enable or theme change fills the text in.
    eng::Ref<eng::UIText> label;
    // Registering only brings later changes, so the name is also written at once; otherwise a
    // theme switched while this was disabled would leave the old name standing.
    void OnEnable() override {
        manager_ = Corvane::Skins::SkinsManager::Instance();
        if (manager_) manager_->Register(this);
        NotifyThemeChanged();
    }
    // The remembered manager is touched only if it is still the current instance, since a pointer
    // to one that has been replaced may dangle. Clearing it makes a second call do nothing, which
    // OnDestroy relies on.
    void OnDisable() override {
        if (manager_ && manager_ == Corvane::Skins::SkinsManager::Instance()) manager_->Unregister(this);
        manager_ = nullptr;
    }
    // Covers a destruction with no disable before it, so that the manager is not left with a
    // pointer to a dead component.
    void OnDestroy() override { OnDisable(); }
    // With no manager or no active theme the name falls back to "default", which goes through
    // DisplayName like a real theme's name.
    void NotifyThemeChanged() override {
        auto* m = Corvane::Skins::SkinsManager::Instance();
        const Corvane::Skins::Theme* t = m ? m->ActiveTheme() : nullptr;
        if (auto* l = label.get()) l->text = "THEME: " + themes::DisplayName(t ? t->name : "default");
    }
    const char* TypeName() const override { return "ThemeNameLabel"; }

private:
    // Set from enable to disable and null otherwise. It is a plain pointer that does not keep the
    // manager alive, hence the comparison with the current instance before it is used.
    Corvane::Skins::SkinsManager* manager_ = nullptr;
};

// Switches to the next theme the player has open; the label says which one is on.
void ThemeButton(GameObject* inbox, Vec2 at) {
    // The handler captures nothing and does not write the label itself: ThemeNameLabel does that
    // when it is notified, so a switch made elsewhere shows up here too.
    auto* b = Small("BtnTheme", inbox, at, "THEME", "OnThemeNext", [] {
        auto* skins = Corvane::Skins::SkinsManager::Instance();
        if (skins && skins->Enabled()) skins->SetActiveTheme(skins->NextUnlockedThemeIndex());
    }, Color::Rgb(0x7A5AB0));
    GameObject* l = b->gameObject()->Find("Label");
    auto* text = l ? l->GetComponent<eng::UIText>() : nullptr;
    // Without a text there is nothing to name the theme on, so the button stays usable but gets no
    // ThemeNameLabel.
    if (!text) return;
    // "THEME: " with a name after it runs longer than the short labels Small is sized for.
    text->fontSize = 40;
    b->gameObject()->AddComponent<ThemeNameLabel>()->label = text;
}

// Buys the first locked theme with coins and puts it on. It names the theme and its price,
// is dimmed while the coins do not reach it, and goes once every theme is open.
class ThemeUnlockButton : public eng::Component {
public:
    // UnlockButton fills these in after adding the component. Update checks each before use, so a
    // missing label or price costs only that text.
    eng::Ref<eng::Button> button;
    eng::Ref<eng::UIText> label, price;

    // Returns the lowest locked index, or -1 if there is none, so the order of the themes list is
    // the order of sale: with open, open, locked, locked it gives 2. Buy and Update both ask here,
    // which keeps the theme named on the button the same as the one bought.
    static int FirstLocked(const Corvane::Skins::SkinsManager& skins) {
        for (int i = 0; i < int(skins.themes.size()); ++i)
            if (skins.IsThemeLocked(i)) return i;
        return -1;
    }
    // Looked up on each call, so the button never holds on to a wallet that has been replaced. The
    // result can be null, which Update treats as too few coins.
    static Corvane::Currency::CurrencyManager* Wallet() {
        return Corvane::ServiceLocator::Get<Corvane::Currency::CurrencyManager>(true);
    }
    // Works out the theme afresh at the press and does not rely on what the button last showed.
    // Being static, it needs no reference to the component from the click handler.
    static void Buy() {
        auto* skins = Corvane::Skins::SkinsManager::Instance();
        int index = skins && skins->Enabled() ? FirstLocked(*skins) : -1;
        if (index < 0) return;
        // Only a completed purchase changes the active theme; with any other result the player
        // keeps the present one.
        if (Corvane::Skins::UnlockThemeWithCoins(*skins, index, Wallet()) == Corvane::Skins::UnlockResult::Unlocked)
            skins->SetActiveTheme(index);
    }
    // Recomputes everything on each run, because coins, locks and the active manager can change
    // from outside. After a purchase the next run moves on to the next locked theme by itself.
    void Update() override {
        auto* skins = Corvane::Skins::SkinsManager::Instance();
        auto* b = button.get();
        if (!b) return;
        int index = skins && skins->Enabled() ? FirstLocked(*skins) : -1;
        // A missing or disabled skins manager also ends up here as -1, so the button hides when
        // themes cannot be sold at all, as well as when none is left.
        if (index < 0) {
            b->gameObject()->SetActive(false);
            return;
        }
        const Corvane::Skins::Theme& theme = skins->themes[size_t(index)];
        auto* wallet = Wallet();
        // Having exactly the price is enough: at a price of 100, a balance of 100 enables the
        // button and 99 dims it.
        b->interactable = wallet && wallet->GetCurrency(CoinsController::kCurrency) >= theme.coinsToUnlock;
        if (auto* l = label.get()) l->text = "UNLOCK " + themes::DisplayName(theme.name);
        if (auto* p = price.get()) p->text = std::to_string(theme.coinsToUnlock);
    }
    const char* TypeName() const override { return "ThemeUnlockButton"; }
};

void UnlockButton(GameObject* inbox, Vec2 at) {
    auto* b = Small("BtnThemeUnlock", inbox, at, "UNLOCK", "OnThemeUnlock", [] { ThemeUnlockButton::Buy(); },
                    Color::Rgb(0xE0A020));
    // The button reaches 180 to the right and 65 up from its centre. The badge spans 80 to 200
    // across and 31 to 85 up, so it sticks out 20 units past the top right corner.
    auto* badge = ui::Node("Price", b->gameObject(), {140, 58}, {120, 54});
    ui::Image(badge, eng::Shapes::RoundedRect("price_badge", 60, 27, 12, Color::Rgb(0xFFF3DC), Color::Rgb(0x8A5A2B), 2));
    // Static, so one sprite serves each later call as well.
    static const eng::SpritePtr coin = eng::Shapes::Circle("coin", 48, Color::Rgb(0xFFC83A), Color::Rgb(0xB07A10), 4);
    ui::Image(ui::Node("Coin", badge, {-32, 0}, {40, 40}), coin);
    auto* unlock = b->gameObject()->AddComponent<ThemeUnlockButton>();
    unlock->button = b;
    unlock->price = ui::Text(ui::Node("Text", badge, {18, 0}, {70, 50}), "", 32, kBrown);
    if (GameObject* l = b->gameObject()->Find("Label")) {
        unlock->label = l->GetComponent<eng::UIText>();
        if (auto* t = unlock->label.get()) t->fontSize = 40;
    }
    // Run once by hand so that the name, price and dimming are right before the first frame, or
    // the button hidden if there is nothing to sell. It must follow the assignments above, since
    // without the button reference Update returns at once.
    unlock->Update();
}

// The number serves as popup index, as Popup value and as part of the object's name. The frame is
// the same for all; a case may then resize it or replace its title. The result is returned
// inactive.
GameObject* MakePopup(GameObject* canvas, int number, const std::string& title, UIPop* pop, ScreenManager* sm,
                      GameController* gc) {
    auto* p = ui::Stretch("Popup" + std::to_string(number), canvas);
    ui::Image(ui::WindowFill("BG", p), eng::Shapes::Solid("dim", {0, 0, 0, 1}), {0, 0, 0, 0.7f}, true);
    auto* inbox = ui::Node("Inbox", p, {0, 60}, {860, 760});
    // One picture shared by the popups, drawn at half the box's 860 by 760. Settings and Records
    // enlarge only the box and keep this same sprite.
    static const eng::SpritePtr panel =
        eng::Shapes::RoundedRect("panel", 430, 380, 40, Color::Rgb(0xFFF3DC), Color::Rgb(0x8A5A2B), 6);
    ui::Image(inbox, panel, {1, 1, 1, 1}, true);
    ui::Text(ui::Node("Title", inbox, {0, 290}, {800, 110}), title, 68, kBrown);
    eng::Ref<UIPop> popRef(pop);
    eng::Ref<ScreenManager> smRef(sm);
    // Carries this popup's own number, so one handler serves whichever close button the popup has.
    auto close = [smRef, number] { if (smRef) smRef->ClosePopupButton(number); };
    // Turns a ScreenManager method into a click handler. The inner lambda copies both the
    // reference and the method pointer, because it is called long after this function has
    // returned; a press does nothing once the manager is gone.
    auto call = [smRef](void (ScreenManager::*op)()) {
        return [smRef, op] { if (auto* s = smRef.get()) (s->*op)(); };
    };
    // Two columns 400 apart and two rows 160 apart; with buttons of 360 by 130 that leaves gaps of
    // 40 and 30.
    const Vec2 left{-200, -250}, right{200, -250}, upLeft{-200, -90}, upRight{200, -90};
    // There is no default: a number without a case would still give a popup, but one with only its
    // frame and title, and no button to close it.
    switch (Popup(number)) {
        case Popup::BackToTitle:
            Body(inbox, "Your game waits under the cover:\nPLAY brings you back to it.", 90, 200);
            Small("BtnBackYes", inbox, left, "YES", "BtnBackYes", call(&ScreenManager::BtnBackYes), kRed);
            Small("BtnClose", inbox, right, "NO", "ClosePopup", close, kGrey);
            break;
        case Popup::Rate:
            Body(inbox, "A rating in the store\nhelps Marrowfen a lot.\nThank you!", 90, 200);
            Small("BtnRate", inbox, left, "RATE", "OnGoMarket", call(&ScreenManager::OnGoMarket));
            Small("BtnClose", inbox, right, "LATER", "ClosePopup", close, kGrey);
            break;
        case Popup::Continue: {
            // Starts empty and is found by its name, TextTip.
            ui::Text(ui::Node("TextTip", inbox, {0, 170}, {760, 120}), "", 40, kBrown);
            // Added in countdown order: k = 0 makes "Number6" at the front of the list and k = 5
            // makes "Number1" at the back, so the entry at index i shows 6 - i.
            for (int k = 0; k < 6; ++k) {
                auto* fig = ui::Node("Number" + std::to_string(6 - k), inbox, {0, 10}, {200, 160});
                ui::Text(fig, std::to_string(6 - k), 140, kRed);
                // All six digits lie on the same spot, so they start scaled to nothing; at full
                // size they would cover one another.
                fig->transform().setLocalScale({0, 0, 1});
                // Used here directly, without the null check the click handlers make, so pop must
                // exist while the popups are built. Building twice on one UIPop would append a
                // second set of digits.
                pop->ContinueNumbers.push_back(fig);
            }
            // CONTINUE plays a rewarded ad, and says so.
            // The buttons sit a little higher than elsewhere to leave the note under them room.
            const Vec2 watchAt{left.x, left.y + 30}, noAt{right.x, right.y + 30};
            auto* watch = Small("BtnWatch", inbox, watchAt, "CONTINUE", "YesRewordWatch", call(&ScreenManager::YesRewordWatch));
            auto* badge = ui::Node("AdBadge", watch->gameObject(), {150, 58}, {92, 54});
            ui::Image(badge, eng::Shapes::RoundedRect("ad_badge", 46, 27, 12, Color::Rgb(0xFFC83A), Color::Rgb(0x8A5A2B), 2));
            ui::Text(ui::Stretch("Text", badge), "AD", 34, kBrown);
            // The raised button ends at -220 - 65 = -285 and the note begins at -322 + 25 = -297,
            // leaving 12 units. At the usual height the button would reach down to -315 and cover
            // part of the note.
            ui::Text(ui::Node("AdNote", inbox, {watchAt.x, -322}, {380, 50}), "watch a short ad", 30, kBrown);
            Small("BtnNo", inbox, noAt, "NO THANKS", "NoContinuePop", call(&ScreenManager::NoContinuePop), kGrey);
            break;
        }
        case Popup::Info:
            Body(inbox,
                 "Drag a bar sideways along its row.\nA full row clears and scores;\nclear again in one move for a combo.\n"
                 "After every move a new row rises:\nkeep the stack below the red line.",
                 60, 360, 36);
            Small("BtnTutorial", inbox, left, "TUTORIAL", "OnTutorial", call(&ScreenManager::OnTutorial), kBlue);
            Small("BtnClose", inbox, right, "CLOSE", "ClosePopup", close, kGrey);
            break;
        case Popup::Menu:
            SoundSlider(inbox, 110);
            Small("BtnHome", inbox, upLeft, "HOME", "BtnHome", call(&ScreenManager::BtnHome), kBlue);
            Small("BtnReStart", inbox, upRight, "RESTART", "BtnReStart", call(&ScreenManager::BtnReStart), kRed);
            Small("BtnTutorial", inbox, left, "TUTORIAL", "OnTutorial", call(&ScreenManager::OnTutorial), kBlue);
            Small("BtnClose", inbox, right, "CLOSE", "ClosePopup", close, kGrey);
            break;
        case Popup::Settings: {
            // Taller than the others: sound, play help, looks, links, and the way out.
            inbox->GetComponent<eng::RectTransform>()->sizeDelta = {860, 1080};
            // Keeps the title 90 units below the top edge, as in the common frame: 380 - 290
            // there, 540 - 450 here. A change of the box's height needs a matching change here.
            inbox->Find("Title")->transform().setLocalPosition({0, 450, 0});
            const Vec2 row1Left{-200, 90}, row1Right{200, 90}, row2Left{-200, -70}, row2Right{200, -70},
                row3Left{-200, -230}, row3Right{200, -230};
            SoundSlider(inbox, 270);
            auto* grid = inbox->AddComponent<ButtonGrid>();
            grid->first = row1Left;
            // Taken from the row constants, 400 across and -160 down, so the grid follows if they
            // move. The third row has to keep the same spacing: -70 - 160 = -230.
            grid->step = {row1Right.x - row1Left.x, row2Left.y - row1Left.y};
            Small("BtnTutorial", inbox, row1Left, "TUTORIAL", "OnTutorial", call(&ScreenManager::OnTutorial), kBlue);
            Small("BtnHowTo", inbox, row1Right, "HOW TO PLAY", "OpenHowToPlay",
                  [popRef] {
                      // One popup at a time on the title: the panel replaces the settings.
                      if (auto* u = popRef.get()) {
                          // Closed by number before the other opens, so the two are not up
                          // together.
                          u->ClosePopup(Popup::Settings);
                          u->OpenPopup(Popup::Info);
                      }
                  },
                  kBlue);
            // Replaces the 46 that Small has just set, so it has to come after the button is made.
            if (auto* l = p->Find("Inbox/BtnHowTo/Label"))
                if (auto* t = l->GetComponent<eng::UIText>()) t->fontSize = 40;  // the longest label
            ThemeButton(inbox, row2Left);
            UnlockButton(inbox, row2Right);
            // No click handler is passed: the link component added to the same object carries the
            // address.
            Small("BtnPrivacy", inbox, row3Left, "PRIVACY", "OpenPrivacy", nullptr, kBlue)
                ->gameObject()->AddComponent<Corvane::UIGeneric::OpenLinkButton>()->url = kPrivacyUrl;
            Small("BtnSupport", inbox, row3Right, "SUPPORT", "OpenSupport", nullptr, kBlue)
                ->gameObject()->AddComponent<Corvane::UIGeneric::OpenLinkButton>()->url =
                Corvane::Popups::EmailUtil::MailtoUrl(kSupportEmail, "Marrowfen support", "");
            // Listed row by row, left to right, to match the grid's first cell and step. The names
            // must equal those given to the buttons above, and the buttons must exist by now.
            // CLOSE and DEMO lie below the three rows and stay out.
            for (const char* name : {"BtnTutorial", "BtnHowTo", "BtnTheme", "BtnThemeUnlock", "BtnPrivacy", "BtnSupport"})
                grid->cells.push_back(inbox->Find(name));
            // A development build shares the bottom row between CLOSE and DEMO; otherwise CLOSE
            // stands alone in the middle.
            if (eng::Platform::device().developmentBuild) {
                // The showcase of the engine and the framework, for who builds the game.
                Small("BtnDemo", inbox, {200, -390}, "DEMO", "OpenDemo", [] {
                    // A registered loading handler takes precedence; without one the scene is
                    // loaded directly.
                    if (auto* loader = Corvane::ServiceLocator::Get<Corvane::ISceneLoadingHandler>(true))
                        loader->LoadScene("Demo");
                    else
                        eng::SceneManager::LoadScene("Demo");
                }, Color::Rgb(0x7A5AB0));
                Small("BtnClose", inbox, {-200, -390}, "CLOSE", "ClosePopup", close, kGrey);
            } else {
                Small("BtnClose", inbox, {0, -390}, "CLOSE", "ClosePopup", close, kGrey);
            }
            break;
        }
        case Popup::Records: {
            // The ten best games, then what all the finished games add up to.
            inbox->GetComponent<eng::RectTransform>()->sizeDelta = {900, 1180};
            // The same 90 units below the top edge as elsewhere: half of 1180 is 590, less 500.
            inbox->Find("Title")->transform().setLocalPosition({0, 500, 0});
            RecordsTable::Look look;
            look.width = 820;
            look.rowHeight = 56;
            look.fontSize = 38;
            look.ink = kBrown;
            look.dim = Color::Rgb(0x9A6A3A);
            look.mark = Color::Rgb(0xFFC83A);
            // With no ScreenManager the table is still built, with null in place of the records.
            auto* table = RecordsTable::Build(inbox, {0, 390}, look, sm ? sm->records.get() : nullptr);
            table->statistics = ui::Text(ui::Node("Statistics", inbox, {0, -330}, {820, 120}), "", 34, kBrown);
            // Called only now because the statistics text is handed over after Build returns; an
            // earlier fill would have had no such text to write to.
            table->Fill();
            Small("BtnClose", inbox, {0, -480}, "CLOSE", "ClosePopup", close, kGrey);
            break;
        }
        case Popup::Quit:
            // Where the app cannot quit, the title from the list is replaced and the case ends
            // early, so no QUIT button is ever made there.
            if (!eng::Platform::device().canQuit) {
                // A page cannot close its browser tab: the player is told how to leave instead.
                inbox->Find("Title")->GetComponent<eng::UIText>()->text = "LEAVING?";
                Body(inbox, "To leave Marrowfen,\nclose this browser tab.", 90, 200);
                Small("BtnClose", inbox, {0, -250}, "OK", "ClosePopup", close, kGrey);
                break;
            }
            // A game waiting under the cover ends with the app; the best it reached is kept.
            Body(inbox, "Leave Marrowfen now?\nA game in progress ends;\nits best score is kept.", 90, 200);
            Small("BtnQuit", inbox, left, "QUIT", "AppQuit", call(&ScreenManager::BtnQuit), kRed);
            Small("BtnClose", inbox, right, "STAY", "ClosePopup", close, kGrey);
            break;
        case Popup::Hello:
            // The body starts empty and goes to AddKeyHints with two wordings, keyboard first,
            // then gamepad. KeyList(2) sets its eight entries on four lines, so the keyboard text
            // has six lines to fit in the box.
            AddKeyHints(Body(inbox, "", 60, 380, 36), "Mouse or touch: drag a bar sideways\nand let go to drop it.\n" + KeyList(2),
                        "Mouse or touch: drag a bar sideways\nand let go to drop it.\n"
                        "Gamepad: d-pad or stick choose and slide,\nA takes and drops, X uses a magnet,\n"
                        "Y a hint \xC2\xB7 B: back \xC2\xB7 Start: the menu");
            Small("BtnClose", inbox, {0, -250}, "CLOSE", "ClosePopup", close, kGrey);
            break;
        case Popup::TutorialQuestion:
            Body(inbox, "The game in progress ends\nand the tutorial starts.\nIts best score is kept.", 90, 200);
            Small("BtnTutorialYes", inbox, left, "YES", "OnTutorialYes", call(&ScreenManager::OnTutorialYes), kBlue);
            Small("BtnClose", inbox, right, "NO", "ClosePopup", close, kGrey);
            break;
        case Popup::LevelUp: {
            // The new level, two bonuses (a small one, and a bigger one behind an ad) and a
            // way out with nothing.
            CoinsController* coins = gc ? gc->gameObject()->GetComponent<CoinsController>() : nullptr;
            // The handlers below capture this reference, not the raw pointer, and check it at the
            // press.
            eng::Ref<CoinsController> coinsRef(coins);
            const Color brown = Color::Rgb(0x6B3E16);
            ui::Text(ui::Node("LevelCaption", inbox, {0, 180}, {700, 60}), "NEW LEVEL", 42, Color::Rgb(0x9A6A3A));
            // The "2" only holds the place; the text is passed to the CoinsController below, as
            // are the "+1" labels of the two bonuses.
            auto* level = ui::Text(ui::Node("LevelNumber", inbox, {0, 95}, {700, 110}), "2", 100, Color::Rgb(0xE05A2A));
            static const eng::SpritePtr coin =
                eng::Shapes::Circle("coin", 48, Color::Rgb(0xFFC83A), Color::Rgb(0xB07A10), 4);
            // Captures by reference, which is fine because it is called only within this case; the
            // click handlers it is given own their captures. The label moves 30 to the right to
            // make room for the coin, which spans -133 to -57 on a button reaching from -165 to
            // 165.
            auto bonus = [&](const std::string& name, float x, const std::string& op, std::function<void()> fn, Color c) {
                auto* b = ui::Button(name, inbox, {x, -80}, {330, 170}, "+1", op, std::move(fn), c);
                ui::Image(ui::Node("Coin", b->gameObject(), {-95, 0}, {76, 76}), coin);
                if (auto* label = b->gameObject()->Find("Label")) label->transform().setLocalPosition({30, 0, 0});
                return b;
            };
            auto* plain = bonus("BtnBonus", -190, "GetBonusButtonLi",
                                [coinsRef] { if (coinsRef) coinsRef->GetBonusButtonLi(); }, Color::Rgb(0x4CAF50));
            auto* rewarded = bonus("BtnRewardedBonus", 190, "GetRewardedBonusButtonLi",
                                   [coinsRef] { if (coinsRef) coinsRef->GetRewardedBonusButtonLi(); }, Color::Rgb(0xE0A020));
            rewarded->gameObject()->AddComponent<eng::AlphaGroup>();
            auto* badge = ui::Node("AdBadge", rewarded->gameObject(), {125, 70}, {96, 54});
            ui::Image(badge, eng::Shapes::RoundedRect("adbadge", 48, 27, 10, Color::Rgb(0xE05A2A)));
            ui::Text(ui::Stretch("Text", badge), "AD", 34);
            ui::Text(ui::Node("BonusCaption", inbox, {-190, -200}, {330, 50}), "BONUS", 36, brown);
            ui::Text(ui::Node("RewardedCaption", inbox, {190, -200}, {330, 50}), "WATCH AN AD", 36, brown);
            // Unlike the other popups, closing goes through the CoinsController and not through
            // ClosePopup, so the controller learns that the player left without a bonus.
            ui::Button("BtnClose", inbox, {0, -300}, {300, 90}, "CLOSE", "NextLevelCloseButtonLi",
                       [coinsRef] { if (coinsRef) coinsRef->NextLevelCloseButtonLi(); }, Color::Rgb(0xB0B0B0));
            // Gives the controller the texts and the button it works on. The labels are
            // dereferenced unchecked, so ui::Button must go on naming its text child "Label".
            if (coins) {
                coins->levelText = level;
                coins->rewardedButton = rewarded;
                coins->plainText = plain->gameObject()->Find("Label")->GetComponent<eng::UIText>();
                coins->rewardedText = rewarded->gameObject()->Find("Label")->GetComponent<eng::UIText>();
            }
            break;
        }
    }
    (void)gc;
    // Hidden last, once the contents are in place; from here on the popup waits for UIPop to open
    // it.
    p->SetActive(false);
    return p;
}

}  // namespace

void BuildPopups(const PlayParts& parts) {
    auto* gc = parts.gc;
    auto* sm = parts.sm;
    auto* pop = parts.pop;
    // Drawn at order 10, above the HUD's canvas at 0 and below the flying coins' canvas at 20, so
    // a coin paid from the level-up popup passes over the panel.
    auto* popCanvas = ui::Canvas("Popups", 10);
    // Must stand in the order of the Popup values, since one index picks both the title here and
    // the case in MakePopup.
    const char* titles[] = {"BACK TO TITLE?", "ENJOYING IT?", "CONTINUE?", "HOW TO PLAY", "MENU",
                            "SETTINGS",       "QUIT?",        "HELP",      "LEVEL UP!",   "RECORDS",
                            "TUTORIAL?"};
    // Catches a title missing or left over when a popup is added or removed, but not two titles in
    // swapped places.
    static_assert(std::size(titles) == kPopups);
    // Appending makes PopupObjs[i] the popup numbered i, which holds only if the list is empty
    // beforehand.
    for (int i = 0; i < int(std::size(titles)); ++i) pop->PopupObjs.push_back(MakePopup(popCanvas, i, titles[i], pop, sm, gc));
}

}  // namespace scenes::play
