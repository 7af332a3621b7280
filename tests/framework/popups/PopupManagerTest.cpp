/*
 * Tests the popup stack by running a PopupManager with three registered popups and a dimming
 * overlay in a small scene. Short scripts open and close popups by code, by the back key or by a
 * tap on the dim, with frames run in between. The tests then compare the stack, the current popup,
 * the count of all-closed events, the time scale and the recorded analytics. SetUp builds the
 * whole scene, and the table test calls it again for each row.
 */
#include "framework/popups/PopupManager.h"

#include <sstream>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "framework/core/ServiceClassBinder.h"
#include "framework/popups/PopupOverlay.h"
#include "tests/framework/FrameworkTest.h"
#include "tests/framework/popups/FakeAnalytics.h"

namespace {

using Corvane::Popups::Popup;
using Corvane::Popups::PopupManager;
using Corvane::Popups::PopupOverlay;
using Corvane::Popups::PopupShow;

class PopupManagerTest : public testing_support::FrameworkTest {
protected:
    PopupManager* manager = nullptr;
    PopupOverlay* overlay = nullptr;
    testing_support::FakeAnalytics analytics;
    // Times the all-closed event has fired since the last SetUp.
    int allClosed = 0;
    eng::Subscription allClosedSub;

    void SetUp() override {
        FrameworkTest::SetUp();
        // Reset here and not just at construction, because the table test runs SetUp many times on
        // one fixture object.
        allClosed = 0;
        analytics.events.clear();
        Corvane::ServiceLocator::Bind<Corvane::Analytics::IAnalyticsManager>(&analytics);
        eng::GameObject* go = eng::GameObject::Create("PopupManager");
        // The object stays inactive until its settings, popup list and overlay child are in place,
        // so that it goes active fully wired.
        go->SetActive(false);
        manager = go->AddComponent<PopupManager>();
        manager->ControlTimeScale = true;
        // All three ids share one kind of popup; only the id tells them apart.
        for (const char* id : {"A", "B", "C"})
            manager->basePopups.push_back({id, [](eng::GameObject* parent) {
                                               auto* o = eng::GameObject::Create("Popup", parent);
                                               return o->AddComponent<Popup>();
                                           }});
        go->AddComponent<Corvane::ServiceClassBinder<PopupManager>>(manager);
        eng::GameObject* dim = eng::GameObject::Create("PopupOverlay", go);
        dim->AddComponent<eng::UIImage>();
        // The "tap" word of a script clicks this button, which sits on the same object as the
        // overlay.
        dim->AddComponent<eng::Button>();
        overlay = dim->AddComponent<PopupOverlay>();
        go->SetActive(true);
        allClosedSub = manager->PopupsAllClosedEvent.Subscribe([this] { ++allClosed; });
        Frames(1);
    }

    // Joins the ids bottom first, so B on top of A reads "AB". This stays unambiguous because the
    // ids are single letters.
    std::string Stack() const {
        std::string s;
        for (auto& id : manager->StackIDs()) s += id;
        return s;
    }

    // "A:stack B:replace close back" — one step per word, a frame after each.
    void Run(const std::string& script) {
        std::istringstream in(script);
        std::string word;
        while (in >> word) {
            if (word == "close") {
                manager->CloseCurrentPopup();
            } else if (word == "back") {
                // The key is held through a whole frame before it is released, so the press can be
                // seen by an update.
                eng::Input::KeyDown(eng::Key::Escape);
                Frames(1);
                eng::Input::KeyUp(eng::Key::Escape);
            } else if (word == "tap") {
                overlay->gameObject()->GetComponent<eng::Button>()->Click();
            } else {
                // "B:replace" gives id "B" and how "replace". A word without a colon gives the
                // whole word for both, because npos + 1 wraps to 0.
                std::string id = word.substr(0, word.find(':')), how = word.substr(word.find(':') + 1);
                // Anything but "stack" and "replace" falls to the refusing option; the table
                // writes it as "only".
                PopupShow option = how == "stack"     ? PopupShow::STACK
                                   : how == "replace" ? PopupShow::REPLACE_CURRENT
                                                      : PopupShow::DONT_SHOW_IF_OTHERS_SHOWING;
                // The id travels as the popup's single parameter, which lets a test tell whose
                // parameters a popup holds later.
                manager->ShowPopup(id, option, {std::any(id)});
            }
            Frames(1);
        }
    }
};

TEST_F(PopupManagerTest, StackTable) {
    struct Case {
        const char* script;
        const char* stack;  // bottom first
        const char* current;
        int allClosed;
    };
    // In "A:stack B:stack C:replace" the stack goes A, AB, AC. A stays in it throughout, so the
    // all-closed count remains 0, unlike in "A:stack B:replace", where the only entry is taken out
    // first.
    const Case cases[] = {
        {"A:stack B:stack", "AB", "B", 0},
        {"A:stack B:stack close", "A", "A", 0},                  // closing reveals the one below
        {"A:stack B:stack close close", "", "", 1},
        {"A:stack B:only", "A", "A", 0},                         // refused while another shows
        {"A:stack B:replace", "B", "B", 1},                     // the stack was empty for a moment
        {"A:stack B:stack C:replace", "AC", "C", 0},             // B goes; A stays under C
        {"A:stack B:stack C:replace close", "A", "A", 0},
        {"A:stack B:stack back", "A", "A", 0},                   // the back key closes the top one only
        {"A:stack B:stack back back", "", "", 1},
        {"A:stack tap", "", "", 1},                              // a tap on the dim closes it
    };
    const float before = 0.5f;  // a slowed game gets its own speed back, not 1
    for (const Case& c : cases) {
        // A new scene for each row, with the counters back at zero, so the last column counts that
        // row alone.
        SetUp();
        // Set before the script runs, because the first popup to open must find the slowed speed
        // in order to give it back.
        eng::Time::setTimeScale(before);
        Run(c.script);
        Popup* cur = manager->GetCurrentPopup();
        EXPECT_EQ(Stack(), c.stack) << c.script;
        // No current popup is compared as an empty id.
        EXPECT_EQ(cur ? cur->PopupID : "", c.current) << c.script;
        EXPECT_EQ(allClosed, c.allClosed) << c.script;
        // Only the current popup is on screen.
        int active = 0;
        for (auto* p : manager->gameObject()->GetComponentsInChildren<Popup>()) active += p->IsShowing();
        EXPECT_EQ(active, cur ? 1 : 0) << c.script;
        EXPECT_EQ(overlay->shown(), cur != nullptr) << c.script;
        // Time stands still as long as a popup is showing and returns to 0.5 once the stack is
        // empty.
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), cur ? 0.0f : before) << c.script;
        TearDown();
    }
}

// A is reported as opened twice: once when first shown and once when closing B uncovers it.
TEST_F(PopupManagerTest, PopupBelowComesBackWithItsParametersAndIsReportedAgain) {
    Run("A:stack B:stack close");
    Popup* a = manager->GetCurrentPopup();
    ASSERT_NE(a, nullptr);
    // An assertion, not an expectation, because the next line reads element 0.
    ASSERT_EQ(a->BakedOptionalParams.size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(a->BakedOptionalParams[0]), "A");
    EXPECT_EQ(analytics.Count("pl_popup_opened:A:0"), 2);
    EXPECT_EQ(analytics.Count("pl_popup_closed:B:0"), 1);
}

TEST_F(PopupManagerTest, RefusedPopupIsDestroyedUnreported) {
    Run("A:stack");
    EXPECT_EQ(manager->ShowPopup("B", PopupShow::DONT_SHOW_IF_OTHERS_SHOWING), nullptr);
    // The children are counted only after a frame has run.
    Frames(1);
    EXPECT_EQ(analytics.Count("pl_popup_opened:B:0"), 0);
    // The one left is A; a refused B still under the manager would make it 2.
    EXPECT_EQ(manager->gameObject()->GetComponentsInChildren<Popup>(true).size(), 1u);
    EXPECT_TRUE(manager->IsPopupWasShowed("A"));
    EXPECT_FALSE(manager->IsPopupWasShowed("B"));
}

TEST_F(PopupManagerTest, UnknownIdShowsNothingAndWorksWithoutAnalytics) {
    // Done before the first popup, so the whole test runs without an analytics service.
    Corvane::ServiceLocator::Unbind<Corvane::Analytics::IAnalyticsManager>(&analytics);
    // Must exist before the failing call, or the message would be missed.
    eng::LogCapture log;
    EXPECT_EQ(manager->ShowPopup("Nope", PopupShow::STACK), nullptr);
    EXPECT_TRUE(log.Contains("PopupManager popup not founded: Nope"));
    // After the unknown id the manager still opens and closes A, and the failed call itself has
    // added nothing to the all-closed count.
    Run("A:stack close");
    EXPECT_EQ(Stack(), "");
    EXPECT_EQ(allClosed, 1);
    EXPECT_TRUE(analytics.events.empty());
}

TEST_F(PopupManagerTest, CloseAllEmptiesTheStackAndRestoresTime) {
    Run("A:stack B:stack");
    // Two popups go in one call, yet the all-closed event is expected once, not once for each
    // popup.
    manager->CloseAllPopups();
    Frames(1);
    EXPECT_EQ(Stack(), "");
    EXPECT_EQ(allClosed, 1);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_EQ(manager->gameObject()->GetComponentsInChildren<Popup>(true).size(), 0u);
}

}  // namespace
