/*
 * Draws the framework's popups in this game's look and describes the promotions that open two of
 * them. Templates pairs popup ids with builders; a builder makes an inactive, stretched root, adds
 * the popup component, fills its fields and returns it. Promotions names the same ids, so a
 * promotion reaches its popup only while the two lists agree. At run time TitlePlacement asks the
 * PromoManager to check the "Main" placement when the main screen comes up. Callbacks built here
 * hold Ref handles and test them before touching the popup.
 */
#include "scenes/FrameworkPopups.h"

#include "engine/scene/GameObject.h"
#include "engine/storage/Prefs.h"
#include "game/progress/Progress.h"
#include "engine/ui/UI.h"
#include "framework/core/ServiceLocator.h"
#include "framework/ads/RewardAdButton.h"
#include "framework/ads/RewardAdPopup.h"
#include "framework/popups/PopupButtons.h"
#include "framework/popups/PopupOverlay.h"
#include "framework/popups/PromoTimerText.h"
#include "framework/popups/PromoManager.h"
#include "framework/popups/RateUsPopup.h"
#include "framework/popups/RetentionButtons.h"
#include "game/screens/ScreenManager.h"
#include "game/services/Global.h"
#include "scenes/Ui.h"

using eng::Color;
using eng::GameObject;
using eng::Vec2;

namespace scenes::framework_popups {

namespace {

const Color kBrown = Color::Rgb(0x6B3E16), kGrey = Color::Rgb(0xB0B0B0), kGreen = Color::Rgb(0x4CAF50),
            kBlue = Color::Rgb(0x3FA7D6);

// The support address and the store entries are settings of their buttons.
constexpr const char* kSupportEmail = "support@corvane.example";

GameObject* Panel(GameObject* root, const std::string& title, float height) {
    auto* inbox = ui::Node("Inbox", root, {0, 60}, {880, height});
    // One static sprite serves every panel; the height argument changes only the node, never the
    // picture.
    static const eng::SpritePtr panel =
        eng::Shapes::RoundedRect("fw_panel", 440, 480, 40, Color::Rgb(0xFFF3DC), Color::Rgb(0x8A5A2B), 6);
    ui::Image(inbox, panel, {1, 1, 1, 1}, true);  // taps on the panel are not taps on the dim
    // Keeps the title 90 units below the top edge whatever the height: 980 puts it at 400, 620 at
    // 220.
    ui::Text(ui::Node("Title", inbox, {0, height / 2 - 90}, {800, 110}), title, 64, kBrown);
    return inbox;
}

void Body(GameObject* parent, const std::string& text, float y) {
    ui::Text(ui::Node("Body", parent, {0, y}, {780, 200}), text, 40, kBrown);
}

// The name doubles as the button's operation. An empty fn is allowed: the callers that pass
// nullptr attach a framework component that does the work instead.
eng::Button* Small(const std::string& name, GameObject* parent, Vec2 pos, const std::string& label,
                   std::function<void()> fn, Color color = kGreen) {
    auto* b = ui::Button(name, parent, pos, {360, 120}, label, name, std::move(fn), color);
    if (auto* l = b->gameObject()->Find("Label"))
        if (auto* t = l->GetComponent<eng::UIText>()) t->fontSize = 44;
    return b;
}

// Builds four pages in one panel: choose, confirm, good and poor. Only the pages are switched by
// step; the stars belong to the panel itself.
Corvane::Popups::Popup* BuildRateUs(GameObject* parent) {
    using Corvane::Popups::RateUsPopup;
    auto* root = ui::Stretch("RateUsPopup", parent);
    root->SetActive(false);
    auto* popup = root->AddComponent<RateUsPopup>();
    eng::Ref<RateUsPopup> self(popup);
    // Turns a RateUsPopup method into a button callback. The method pointer and the handle are
    // copied into the callback, so it may outlive this function.
    auto call = [self](void (RateUsPopup::*op)()) {
        return [self, op] { if (auto* p = self.get()) (p->*op)(); };
    };
    auto* inbox = Panel(root, "ENJOYING MARROWFEN?", 980);

    // Stars stay on every page: they show the rating chosen.
    static const eng::SpritePtr disc = eng::Shapes::Circle("fw_star", 128, {1, 1, 1, 1});
    // Stars stand 160 apart, centred on the panel: -320, -160, 0, 160, 320. Stars[i] stands for
    // the rating i + 1, and the same number goes to StarChoised, so they must be pushed from left
    // to right.
    for (int i = 0; i < 5; ++i) {
        std::string name = "Star" + std::to_string(i + 1);
        auto* star = ui::Node(name, inbox, {-320.0f + 160 * i, 190}, {140, 140});
        popup->Stars.push_back(ui::Image(star, disc, popup->NotChoisedStarColor, true));
        auto* b = star->AddComponent<eng::Button>();
        b->operation = name;
        b->AddListener([self, i] { if (auto* p = self.get()) p->StarChoised(i + 1); });
        ui::Text(ui::Stretch("Label", star), "\u2605", 90, {1, 1, 1, 1});
    }

    // The number only names the object; a page's index in Steps is the order of the calls. Create
    // the pages as 0, 1, 2, 3 or the indices stop matching the names.
    auto page = [&](int n) {
        auto* p = ui::Stretch("Step" + std::to_string(n), inbox);
        popup->Steps.push_back(p);
        return p;
    };
    const Vec2 left{-200, -360}, right{200, -360}, middle{0, -360};
    auto* choose = page(0);
    Body(choose, "How many stars would you give it?", -60);
    Small("RateUsLater", choose, middle, "LATER", call(&RateUsPopup::Close), kGrey);

    auto* confirm = page(1);
    auto* review = ui::Node("Review", confirm, {0, -60}, {780, 200});
    popup->ReviewText = ui::Text(review, "", 40, kBrown);
    // One line a rating, lowest first: five texts for five stars.
    popup->ReviewTexts = {"Oh no. What went wrong?", "Not great, then.", "It is all right.", "Glad you like it!",
                          "Wonderful, thank you!"};
    Small("RateUsConfirm", confirm, left, "SEND", call(&RateUsPopup::FinalStep));
    Small("RateUsLater", confirm, right, "LATER", call(&RateUsPopup::Close), kGrey);

    auto* good = page(2);
    Body(good, "Thank you! A rating in the store helps Marrowfen a lot.", -60);
    // Both this button and WRITE call Rated before Close, so either answer counts as given; LATER
    // and CLOSE only close and leave the question open.
    auto* store = Small("RateUsStore", good, left, "RATE", [self] {
        if (auto* p = self.get()) {
            p->Rated();
            p->Close();
        }
    });
    auto* rate = store->gameObject()->AddComponent<Corvane::Popups::RateUsButton>();
    rate->androidPackageID = "com.corvane.marrowfen";
    // Goes through the game's own market call, and does nothing while there is no Global instance.
    rate->otherPlatform = [] {
        if (Global* g = Global::instance()) g->go_market();
    };
    Small("RateUsLater", good, right, "LATER", call(&RateUsPopup::Close), kGrey);

    auto* poor = page(3);
    Body(poor, "Sorry to hear that. Tell us what to make better?", -60);
    auto* mail = Small("RateUsSupport", poor, left, "WRITE", [self] {
        if (auto* p = self.get()) {
            p->Rated();
            p->Close();
        }
    }, kBlue);
    mail->gameObject()->AddComponent<Corvane::Popups::SupportEmailButton>()->SupportEmail = kSupportEmail;
    Small("RateUsClose", poor, right, "CLOSE", call(&RateUsPopup::Close), kGrey);

    // Has to come after the last page is pushed, so that Steps is complete when the first page is
    // chosen.
    popup->ShowStep(0);
    return popup;
}

// The showcase's popups: a note that can stack another over itself, the rewarded-ad offer and
// the sale. Their buttons are the framework's own (open, close the current one).

// A note that says what it was opened with and how deep the stack is.
class ShowcaseNotePopup : public Corvane::Popups::Popup {
public:
    eng::Ref<eng::UIText> body;
    // The first parameter is optional. The pointer form of any_cast gives null instead of throwing
    // when the value is not a std::string, and the text then says "somewhere".
    void Show(const Corvane::Popups::PopupParams& params) override {
        Popup::Show(params);
        const std::string* from = params.empty() ? nullptr : std::any_cast<std::string>(&params[0]);
        auto* popups = Corvane::ServiceLocator::Get<Corvane::Popups::PopupManager>(true);
        // Without a manager the note counts just itself.
        int depth = popups ? popups->GetOpenPopusCount() : 1;
        if (auto* b = body.get())
            b->text = "Opened from " + (from ? *from : std::string("somewhere")) + ".\nPopups on the stack: " +
                      std::to_string(depth);
    }
    const char* TypeName() const override { return "ShowcaseNotePopup"; }
};

// T is the component that does the closing, which is why the button gets no callback of its own.
template <class T>
void CloseCurrentButton(GameObject* inbox, eng::Vec2 pos, const std::string& label = "CLOSE") {
    auto* b = Small("BtnCloseCurrent", inbox, pos, label, nullptr, kGrey);
    b->gameObject()->AddComponent<T>();
}

Corvane::Popups::Popup* BuildShowcaseNote(GameObject* parent) {
    auto* root = ui::Stretch("ShowcaseNotePopup", parent);
    root->SetActive(false);
    auto* popup = root->AddComponent<ShowcaseNotePopup>();
    popup->PopupID = kShowcaseNote;
    auto* inbox = Panel(root, "A POPUP", 620);
    popup->body = ui::Text(ui::Node("Body", inbox, {0, 40}, {780, 200}), "", 40, kBrown);
    auto* stack = Small("BtnStackAnother", inbox, {-200, -200}, "STACK ONE", nullptr, kBlue);
    auto* open = stack->gameObject()->AddComponent<Corvane::Popups::ButtonOpenPopup>();
    // The note's own id, so the button asks for another note on top of this one; the parameter
    // becomes that note's "Opened from" text.
    open->PopupID = kShowcaseNote;
    open->CustomParameter = "the popup beneath";
    CloseCurrentButton<Corvane::Popups::ButtonCloseCurrent>(inbox, {200, -200});
    return popup;
}

Corvane::Popups::Popup* BuildRewardOffer(GameObject* parent) {
    auto* root = ui::Stretch("RewardAdPopup", parent);
    root->SetActive(false);
    auto* popup = root->AddComponent<Corvane::Ads::RewardAdPopup>();
    popup->PopupID = kRewardOffer;
    auto* inbox = Panel(root, "FREE COINS", 620);
    Body(inbox, "Watch a short ad for", 110);
    static const eng::SpritePtr coin = eng::Shapes::Circle("coin", 48, Color::Rgb(0xFFC83A), Color::Rgb(0xB07A10), 4);
    auto* marker = ui::Node("CoinMarker", inbox, {90, 0}, {90, 90});
    ui::Image(marker, coin);
    popup->CoinMarker = marker;
    popup->CoinsRewardedText = ui::Text(ui::Node("Amount", inbox, {-60, 0}, {240, 100}), "", 64, kBrown);
    auto* watch = Small("BtnWatchOffer", inbox, {-200, -200}, "WATCH", nullptr, kGreen);
    // The ad component is attached and handed to the popup while its button is off. The button's
    // own flag must end up on, or it would stay hidden when the root is shown; until then the
    // inactive root hides it.
    watch->gameObject()->SetActive(false);
    popup->AdButton = watch->gameObject()->AddComponent<Corvane::Ads::RewardAdButton>();
    watch->gameObject()->SetActive(true);
    CloseCurrentButton<Corvane::Popups::ButtonCloseCurrent>(inbox, {200, -200}, "LATER");
    return popup;
}

Corvane::Popups::Popup* BuildSale(GameObject* parent) {
    auto* root = ui::Stretch("SalePopup", parent);
    root->SetActive(false);
    auto* popup = root->AddComponent<Corvane::Promo::SalePopup>();
    popup->PopupID = kSalePopup;
    auto* inbox = Panel(root, "SALE!", 620);
    // The hour promised here is set by ActivePeriod in Promotions; change the two together.
    Body(inbox, "Everything half the coins,\nfor the next hour only.", 90);
    auto* timer = ui::Text(ui::Node("Timer", inbox, {0, -40}, {600, 70}), "", 48, Color::Rgb(0xE05A2A));
    // The timer component sits on the text's own object, and the popup keeps a handle to it.
    popup->SaleTimer = timer->gameObject()->AddComponent<Corvane::Promo::PromoTimerText>();
    CloseCurrentButton<Corvane::Popups::ButtonCloseCurrent>(inbox, {0, -200}, "GOT IT");
    return popup;
}

// Checks the title's placement each time the screens come back to the title.
class TitlePlacement : public eng::Component {
public:
    eng::Ref<ScreenManager> screens;

    // Subscribes first, then feeds in the current screen, so a title that is already up counts as
    // an arrival. The screens handle must be set before this runs; without it the component stays
    // idle.
    void Start() override {
        ScreenManager* sm = screens.get();
        if (!sm) return;
        changed_ = sm->ScreenChanged.Subscribe([this](SCREEN_EVENT_TYPE s) { Seen(s); });
        Seen(sm->CURRENT_SCREEN);
    }
    const char* TypeName() const override { return "TitlePlacement"; }

private:
    // Acts on the change to MAIN, not on each event: MAIN, MAIN, another screen, MAIN gives two
    // checks, at the first and the last. The stage is read at that moment, so progress made since
    // the last visit counts.
    void Seen(SCREEN_EVENT_TYPE s) {
        bool onTitle = s == SCREEN_EVENT_TYPE::MAIN;
        if (onTitle && !onTitle_)
            if (auto* promos = Corvane::ServiceLocator::Get<Corvane::Promo::PromoManager>(true))
                promos->CheckPromoPlacement("Main", ReadProgress().stage);
        // Updated even when no PromoManager was found, so a missed check waits for the next return
        // to the title.
        onTitle_ = onTitle;
    }
    bool onTitle_ = false;
    eng::Subscription changed_;
};

}  // namespace

void AddOverlay(GameObject* manager) {
    auto* dim = ui::WindowFill("PopupOverlay", manager);
    // The sprite is opaque black and the tint's alpha of 0.7 makes the dim. The last argument lets
    // the image take taps, which keeps them from what lies beneath.
    ui::Image(dim, eng::Shapes::Solid("fw_dim", {0, 0, 0, 1}), {0, 0, 0, 0.7f}, true);
    dim->AddComponent<eng::Button>()->operation = "PopupOverlay";
    dim->AddComponent<Corvane::Popups::PopupOverlay>();
}

// The ids here are the ones that promotions and open buttons ask for; a popup missing from this
// list has no builder to make it.
std::vector<Corvane::Popups::PopupTemplate> Templates() {
    return {{"RateUs", BuildRateUs},
            {kShowcaseNote, BuildShowcaseNote},
            {kRewardOffer, BuildRewardOffer},
            {kSalePopup, BuildSale}};
}

std::vector<Corvane::Promo::PromoConfig> Promotions() {
    Corvane::Promo::PromoConfig rate;
    rate.PromoID = "rateus";
    rate.PopupID = "RateUs";
    rate.Placements = {"Main"};
    rate.OneTimeForSession = true;
    // A player who has stayed a while and reached the third stage; once rated, asked again
    // only after an update.
    rate.MinLevel = 3;
    rate.MinDaysAfterInstall = 2;
    rate.MaxCompleteCount = 1;
    // Day and month without a year: the range spans the whole calendar year, so the dates never
    // hold the promotion back.
    rate.StartDate = "01/01";
    rate.EndDate = "31/12";
    // The showcase's sale: only at its own placement, active for an hour after it first shows,
    // then away for an hour before it may start again.
    Corvane::Promo::PromoConfig sale;
    sale.PromoID = kShowcaseSale;
    sale.PopupID = kSalePopup;
    sale.Placements = {kShowcasePlacement};
    sale.StartDate = "01/01";
    sale.EndDate = "31/12";
    // The two periods use different units: 60 minutes active, then 1 hour away.
    sale.ActivePeriod = 60;
    sale.ShowInterval = 1;
    return {rate, sale};
}

// Sets the handle right after adding the component, because Start needs it to subscribe.
void AddTitlePlacement(GameObject* playRoot, ScreenManager* screens) {
    playRoot->AddComponent<TitlePlacement>()->screens = screens;
}

}  // namespace scenes::framework_popups
