#include "framework/popups/RateUsPopup.h"

#include <sstream>

#include "engine/scene/GameObject.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "framework/core/SaveManager.h"
#include "framework/core/ServiceClassBinder.h"
#include "framework/core/UrlEscape.h"
#include "framework/popups/EmailUtil.h"
#include "framework/popups/PopupManager.h"
#include "framework/popups/PromoManager.h"
#include "framework/popups/RetentionButtons.h"
#include "tests/framework/FrameworkTest.h"
#include "tests/framework/popups/FakeAnalytics.h"

namespace {

using Corvane::Popups::RateUsPopup;
using Corvane::Promo::PromoConfig;
using Corvane::Promo::PromoManager;

// Keeps the links in the order they were opened and reports success, so the calling code goes on
// as if a browser had come up.
class RecordingOpener : public eng::UrlOpener {
public:
    std::vector<std::string> opened;
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

class RateUsTest : public testing_support::FrameworkTest {
protected:
    testing_support::FakeAnalytics analytics;
    RecordingOpener opener;

    void SetUp() override {
        FrameworkTest::SetUp();
        // One fixture object serves all the cases of a table test, so what an earlier case
        // recorded has to go before the next one starts.
        analytics.events.clear();
        opener.opened.clear();
        Corvane::ServiceLocator::Bind<Corvane::Analytics::IAnalyticsManager>(&analytics);
        // The platform services hold a bare pointer to a member of this fixture, which is why
        // TearDown sets it back to null before the fixture goes away.
        eng::Platform::services().urlOpener = &opener;
    }
    void TearDown() override {
        eng::Platform::services().urlOpener = nullptr;
        FrameworkTest::TearDown();
    }

    // Builds the popup with four pages and five stars, the sizes the tables below count on: page
    // numbers run from 0 to 3 and ratings from 1 to 5. It ends on page 0, so presses start from a
    // known page.
    RateUsPopup* Popup(bool fastFlow) {
        auto* go = eng::GameObject::Create("RateUs");
        auto* p = go->AddComponent<RateUsPopup>();
        p->FastFlow = fastFlow;
        for (int i = 0; i < 4; ++i) p->Steps.push_back(eng::GameObject::Create("Step" + std::to_string(i), go));
        for (int i = 0; i < 5; ++i)
            p->Stars.push_back(eng::GameObject::Create("Star" + std::to_string(i), go)->AddComponent<eng::UIImage>());
        p->ReviewText = go->AddComponent<eng::UIText>();
        p->ReviewTexts = {"one", "two", "three", "four", "five"};
        p->ShowStep(0);
        return p;
    }
    // Gives -1 when no page is active. Once a second active page turns up the result stays 99, so
    // a popup that leaves an old page open cannot match an expected page number.
    static int ActivePage(RateUsPopup* p) {
        int page = -1;
        for (size_t i = 0; i < p->Steps.size(); ++i)
            if (p->Steps[i]->activeSelf()) page = page < 0 ? int(i) : 99;  // 99: more than one page
        return page;
    }
};

// Replays a string of presses on a new popup per case and checks the page, the rating, the lit
// stars and the text together. Three stars lead to the final page 3 and four or more to page 2.
// With the fast flow, "3 5" therefore goes to page 3 first and then over to page 2.
TEST_F(RateUsTest, BranchTable) {
    struct Case {
        bool fastFlow;
        const char* presses;  // stars chosen, "f" for the final step
        int page, stars;
    };
    const Case cases[] = {
        {false, "4", 1, 4},      // confirm first
        {false, "4 f", 2, 4},    // the page for good ratings
        {false, "2 f", 3, 2},    // the page for poor ratings
        {false, "4 f 1", 2, 4},  // past the confirmation a star changes nothing
        {false, "2 5", 1, 5},    // on the confirmation page the rating may change
        {true, "3", 3, 3},       // straight to the final page
        {true, "3 5", 2, 5},     // where the rating may still change
    };
    for (const Case& c : cases) {
        // Gives the case a new scene. The framework has already called SetUp once for the test, so
        // it must stand being called twice in a row.
        SetUp();
        RateUsPopup* p = Popup(c.fastFlow);
        std::istringstream in(c.presses);
        std::string w;
        while (in >> w) w == "f" ? p->FinalStep() : p->StarChoised(std::stoi(w));
        EXPECT_EQ(ActivePage(p), c.page) << c.presses << (c.fastFlow ? " fast" : "");
        EXPECT_EQ(p->stars(), c.stars) << c.presses;
        int lit = 0;
        // A star counts as lit when its red and blue match the chosen colour; green is not
        // compared.
        for (auto& s : p->Stars) lit += s->color.r == p->ChoisedStarColor.r && s->color.b == p->ChoisedStarColor.b;
        EXPECT_EQ(lit, c.stars) << c.presses;
        // Ratings start at 1 and the texts at 0, so four stars show entry 3, "four".
        EXPECT_EQ(p->ReviewText->text, p->ReviewTexts[size_t(c.stars - 1)]) << c.presses;
        TearDown();
    }
}

// The start scene's services with a rate-us promotion whose popup template is a RateUsPopup.
class RateUsPromoTest : public RateUsTest {
protected:
    PromoManager* promos = nullptr;
    Corvane::Popups::PopupManager* popups = nullptr;

    // Brings up the services, with savedCount earlier completions of the promotion when it is
    // above zero. The save file must be written before the save manager exists, or the promotion
    // manager would start without the count.
    void Start(int savedCount) {
        if (savedCount > 0) {
            Corvane::Promo::PromoSaveVO r;
            r.InstallDate = "2026-01-01T12:00:00";
            r.CompleteCounters = {{"rateus", savedCount}};
            // The promotion record is JSON stored as a string inside the save's JSON. Escaping it
            // keeps its quotes from ending the outer string early.
            eng::DataFolder::Write("save.json", "{\"promo\":{\"PromoManagerData\":\"" +
                                                    Corvane::Saves::UrlEscape(PromoManager::ToJson(r)) + "\"}}");
        }
        auto* s = eng::GameObject::Create("Save");
        s->AddComponent<Corvane::ServiceClassBinder<Corvane::Saves::SaveManager>>(
            s->AddComponent<Corvane::Saves::SaveManager>());
        auto* p = eng::GameObject::Create("Popups");
        popups = p->AddComponent<Corvane::Popups::PopupManager>();
        popups->basePopups.push_back({"RateUs", [](eng::GameObject* parent) {
                                          return eng::GameObject::Create("RateUs", parent)->AddComponent<RateUsPopup>();
                                      }});
        p->AddComponent<Corvane::ServiceClassBinder<Corvane::Popups::PopupManager>>(popups);
        auto* g = eng::GameObject::Create("Promos");
        // The object stays inactive until the configuration and the service binding are in place,
        // so that activation finds the promotion list filled.
        g->SetActive(false);
        promos = g->AddComponent<PromoManager>();
        PromoConfig c;
        c.PromoID = "rateus";
        c.PopupID = "RateUs";
        // Day comes before month here. The span from 1 January to 31 December keeps the outcome
        // from depending on the day the test runs.
        c.StartDate = "01/01";
        c.EndDate = "31/12";
        c.MaxCompleteCount = 1;
        promos->PromoConfigs = {c};
        g->AddComponent<Corvane::ServiceClassBinder<PromoManager>>(promos);
        g->SetActive(true);
        Frames(1);
    }
};

// A saved completion is dropped when the version stored at the last rating differs from the
// running one. With the same version, or none stored, the count of 1 stays.
TEST_F(RateUsPromoTest, AnUpdateLetsItAskAgain) {
    struct Case {
        const char* lastVersion;  // null: never rated
        int count;
    };
    // A copy that outlives the loop, because one case keeps a pointer into its characters.
    const std::string running = eng::Platform::device().version;
    for (Case c : {Case{nullptr, 1}, Case{"0.0.1-old", 0}, Case{running.c_str(), 1}}) {
        SetUp();
        // Must come before Start, since the count is compared with the stored version while the
        // services come up.
        if (c.lastVersion) eng::Prefs::SetString(RateUsPopup::LAST_VERSION, c.lastVersion);
        Start(1);
        EXPECT_EQ(promos->CompleteCount("rateus"), c.count) << (c.lastVersion ? c.lastVersion : "none");
        TearDown();
    }
}

// Follows one rating from start to end: the placement check opens the popup with its configuration
// attached, and Rated then raises the completion count, stores the running version and reports the
// number of stars.
TEST_F(RateUsPromoTest, RatingCompletesThePromotionAndStoresTheVersion) {
    Start(0);
    promos->CheckPromoPlacement("Main", 0);
    auto* p = dynamic_cast<RateUsPopup*>(popups->GetCurrentPopup());
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->config());
    Frames(1);
    p->StarChoised(5);
    p->Rated();
    EXPECT_EQ(promos->CompleteCount("rateus"), 1);
    EXPECT_EQ(eng::Prefs::GetString(RateUsPopup::LAST_VERSION), eng::Platform::device().version);
    EXPECT_EQ(analytics.Count("pl_rateus_show::0"), 1);
    // The part after the colons is the event's value, here the five stars chosen.
    EXPECT_EQ(analytics.Count("pl_rateus_completed::5"), 1);
    p->Close();
    EXPECT_FALSE(promos->CanBeShowed(promos->PromoConfigs[0], 0));  // its one completion is used
}

// iOS needs two presses before a link opens, Android one, and other platforms run the callback
// instead of opening a link.
TEST_F(RateUsTest, StoreButtonByPlatform) {
    struct Case {
        const char* platform;
        int presses;
        const char* url;  // the last link opened, or "" for none
        bool other;
    };
    const Case cases[] = {
        {"iOS", 1, "", false},  // the first press only remembers it
        {"iOS", 2, "https://apps.apple.com/app/id123", false},
        {"Android", 1, "https://play.google.com/store/apps/details?id=com.corvane.marrowfen", false},
        {"Linux", 1, "", true},
    };
    for (const Case& c : cases) {
        SetUp();
        eng::Platform::services().device.platform = c.platform;
        auto* b = eng::GameObject::Create("Rate")->AddComponent<Corvane::Popups::RateUsButton>();
        b->iosAppID = "123";
        b->androidPackageID = "com.corvane.marrowfen";
        bool other = false;
        b->otherPlatform = [&] { other = true; };
        for (int i = 0; i < c.presses; ++i) b->OnButtonClick();
        // The opener was emptied in SetUp, so the last link can only come from this case's
        // presses.
        EXPECT_EQ(opener.opened.empty() ? "" : opener.opened.back(), c.url) << c.platform << c.presses;
        EXPECT_EQ(other, c.other) << c.platform;
        TearDown();
    }
}

TEST(EmailUtil, MailtoEscapesSubjectAndBody) {
    using Corvane::Popups::EmailUtil::MailtoUrl;
    // Spaces become %20 rather than a plus sign, and a real plus becomes %2b, so the two cannot be
    // confused. The letter ü is two bytes in UTF-8 and gives %c3%bc.
    EXPECT_EQ(MailtoUrl("help@corvane.example", "Help me", "say \"hi\" & bye, 1+1 = ü\n"),
              "mailto:help@corvane.example?subject=Help%20me"
              "&body=say%20%22hi%22%20%26%20bye%2c%201%2b1%20%3d%20%c3%bc%0a");
    // An address that would bring its own query along is refused.
    for (const char* bad : {"a@b.c?cc=x@y.z", "a@b.c&body=x", "", "nobody", "a b@c.d", "a@b@c"})
        EXPECT_EQ(MailtoUrl(bad, "s", "b"), "") << bad;
}

// Checks the body as plain text first and then the same body escaped within the link, so a failure
// shows which of the two steps changed.
TEST_F(RateUsTest, SupportMailCarriesTheDeviceDetailsOnly) {
    auto& device = eng::Platform::services().device;
    device.productName = "Marrowfen";
    device.deviceModel = "Pixel 7";
    device.operatingSystem = "Android 14";
    device.version = "1.2";
    device.uniqueId = "u-1";
    EXPECT_EQ(Corvane::Popups::SupportEmailButton::Body(device),
              "\n \n \nMarrowfen \n  device model:Pixel 7 \n os:Android 14 version:\n1.2 \n udid:u-1");
    auto* b = eng::GameObject::Create("Mail")->AddComponent<Corvane::Popups::SupportEmailButton>();
    b->SupportEmail = "support@corvane.example";
    eng::LogCapture log;
    b->OnButtonClick();
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0],
              "mailto:support@corvane.example?subject=Support&body=%0a%20%0a%20%0aMarrowfen%20%0a%20%20device%20"
              "model%3aPixel%207%20%0a%20os%3aAndroid%2014%20version%3a%0a1.2%20%0a%20udid%3au-1");
    // The device id belongs in the mail the player sends, but must stay out of the log.
    EXPECT_FALSE(log.Contains("u-1"));
    EXPECT_EQ(analytics.Count("pl_support_send::0"), 1);
}

}  // namespace
