#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"
#include "framework/ads/IAdsManager.h"
#include "framework/core/ServiceLocator.h"
#include "game/board/GameController.h"
#include "game/screens/LevelProgressBar.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/UIPop.h"
#include "tests/engine/storage/TempDataFolder.h"
#include "tests/support/GameTest.h"

// The screen flow under inputs that arrive at awkward moments: answers that race, keys and
// buttons pressed while the cover moves or a delayed step waits.

namespace {

void Back(gametest::Driver& d) {
    eng::Input::KeyDown(eng::Key::Escape);
    d.Step();
    eng::Input::KeyUp(eng::Key::Escape);
    d.Step();
}

int Count(const std::vector<std::string>& sounds, const std::string& s) {
    return int(std::count(sounds.begin(), sounds.end(), s));
}

// A game on the title's tutorial-seen path, brought to its continue offer.
struct Offer {
    gametest::Driver d{{.seed = 2}};
    GameController* gc = nullptr;
    ScreenManager* sm = nullptr;
    UIPop* pop = nullptr;
    int ends = 0;
    eng::Subscription sub;

    bool Open() {
        if (!gametest::StartNormalGame(d, {{"CurrentStage", 3}})) return false;
        gc = d.game();
        sm = d.screens();
        pop = d.popups();
        sub = gc->events.gameEnded.Subscribe([this](int, bool) { ++ends; });
        gametest::SetBoard(gc, std::vector<std::string>(9, "aaa.bbbb"), {"cc.dd.ee", "ff.gg.hh"});
        if (!gametest::PlayMove(d, {0, 8, 1})) return false;
        return pop->IsOpen(Popup::Continue) && sm->offerOpen();
    }
};

}  // namespace

TEST(ScreenFlow, TheContinueOfferTakesOnlyItsFirstAnswer) {
    using Answer = std::function<void(Offer&)>;
    const Answer yes = [](Offer& o) { o.sm->YesContinuePop(); };
    const Answer no = [](Offer& o) { o.sm->NoContinuePop(); };
    const Answer ranOut = [](Offer& o) { o.pop->countdownRanOut(); };
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        bool continued;
    };
    const Case cases[] = {
        {"decline, then the ad's success", {no, yes}, false},
        {"the ad's success, then a decline", {yes, no}, true},
        {"decline, then the countdown's end", {no, ranOut}, false},
        {"the countdown's end, then the ad's failure", {ranOut, no}, false},
        {"the ad's success twice", {yes, yes}, true},
    };
    for (const Case& c : cases) {
        Offer o;
        ASSERT_TRUE(o.Open()) << c.name;
        const int buzzes = o.d.platform().vibrations;  // the turn itself shakes the device too
        ASSERT_EQ(o.d.game()->gameObject()->GetComponent<LevelProgressBar>()->textLevel_1->text, "3") << c.name;
        for (auto& a : c.answers) a(o);
        ASSERT_TRUE(o.d.RunUntilIdle()) << c.name;
        o.d.Step(60 * 8);  // a countdown left running would decline by now
        ASSERT_TRUE(o.d.RunUntilIdle()) << c.name;
        EXPECT_FALSE(o.pop->IsOpen(Popup::Continue)) << c.name;
        EXPECT_EQ(o.pop->countdownFigure(), -1) << c.name;
        if (c.continued) {
            EXPECT_EQ(o.gc->CURRENT_STATE, GAME_EVENT_TYPE::PLAY) << c.name;
            EXPECT_EQ(o.sm->CURRENT_SCREEN, SCREEN_EVENT_TYPE::PLAY) << c.name;
            EXPECT_EQ(o.ends, 0) << c.name;
            EXPECT_EQ(eng::Prefs::GetInt("PlayCounter", 0), 0) << c.name;
            EXPECT_EQ(eng::Prefs::GetInt("CurrentStage", 0), 3) << c.name << ": a continued game keeps its level";
            EXPECT_EQ(o.d.platform().vibrations - buzzes, 0) << c.name;
        } else {
            EXPECT_EQ(eng::Prefs::GetInt("CurrentStage", 0), 1) << c.name;
            EXPECT_EQ(o.d.game()->gameObject()->GetComponent<LevelProgressBar>()->textLevel_1->text, "1") << c.name;
            EXPECT_EQ(o.d.game()->gameObject()->GetComponent<LevelProgressBar>()->textLevel_2->text, "2") << c.name;
            EXPECT_EQ(o.d.platform().vibrations - buzzes, 1) << c.name << ": the decline buzzes once";
            EXPECT_EQ(o.ends, 1) << c.name;
            EXPECT_EQ(eng::Prefs::GetInt("PlayCounter", 0), 1) << c.name;
            EXPECT_EQ(o.sm->panel(), "gameover") << c.name;
            EXPECT_EQ(o.sm->CURRENT_SCREEN, SCREEN_EVENT_TYPE::MAIN) << c.name;
        }
    }
}

TEST(ScreenFlow, ASecondCountdownReplacesTheFirst) {
    Offer o;
    ASSERT_TRUE(o.Open());
    o.d.Step(60 * 3);
    o.pop->ContinueCounter();  // started again half-way
    o.d.Step(60 * 4);
    EXPECT_TRUE(o.pop->IsOpen(Popup::Continue)) << "the first countdown would have declined by now";
    EXPECT_EQ(o.ends, 0);
    o.d.Step(60 * 3);
    ASSERT_TRUE(o.d.RunUntilIdle());
    EXPECT_EQ(o.ends, 1);
}

TEST(ScreenFlow, InputDuringAMovementOrADelayDoesNotDoubleIt) {
    struct Case {
        const char* name;
        std::function<void(ScreenManager*)> begin;  // starts the transition
        std::function<void(ScreenManager*)> again;  // the same button once more, mid-way
        SCREEN_EVENT_TYPE end;
        const char* sound;  // played once by the transition
        int frames;         // its length: the delay and the cover's movement
    };
    const Case cases[] = {
        {"PLAY", [](ScreenManager* s) { s->OnBtnStart(); }, [](ScreenManager* s) { s->OnBtnStart(); },
         SCREEN_EVENT_TYPE::PLAY, "game:10", 30},
        {"back to the title", [](ScreenManager* s) { s->BtnBackYes(); }, [](ScreenManager* s) { s->BtnBackYes(); },
         SCREEN_EVENT_TYPE::MAIN, "game:14", 54},
        {"home", [](ScreenManager* s) { s->BtnHome(); }, [](ScreenManager* s) { s->BtnHome(); },
         SCREEN_EVENT_TYPE::MAIN, "game:14", 54},
        {"tutorial from the title", [](ScreenManager* s) { s->OnTutorial(); }, [](ScreenManager* s) { s->OnTutorial(); },
         SCREEN_EVENT_TYPE::PLAY, "game:10", 54},
    };
    for (const Case& c : cases) {
        // Poked at its start, in the middle and just before its end.
        for (int at : {1, c.frames / 2, c.frames - 8}) {
            gametest::Driver d({.seed = 4});
            if (c.end == SCREEN_EVENT_TYPE::MAIN) {
                ASSERT_TRUE(gametest::StartNormalGame(d));  // it leaves a game
            } else {
                eng::Prefs::SetInt("IsTutorial", 100);
                ASSERT_TRUE(d.LoadGame(nullptr));
            }
            ScreenManager* sm = d.screens();
            UIPop* pop = d.popups();
            d.ClearSounds();
            c.begin(sm);
            d.Step(at);
            Back(d);
            c.again(sm);
            Back(d);
            ASSERT_TRUE(d.RunUntilIdle()) << c.name << " at " << at;
            EXPECT_EQ(sm->CURRENT_SCREEN, c.end) << c.name << " at " << at;
            EXPECT_TRUE(pop->OpenNumbers().empty()) << c.name << " at " << at;
            EXPECT_EQ(Count(d.Sounds(), c.sound), 1) << c.name << " at " << at;
            EXPECT_EQ(Count(d.Sounds(), "system:2"), 0) << c.name << " at " << at;
        }
    }
}

// The board is not stored, so its score is not either: the next run starts at 0, while the
// stored last score stays for the result panel.
TEST(ScreenFlow, ANewRunStartsItsGameAtScoreZero) {
    enginetest::TempDataFolder folder;
    {
        gametest::Driver d({.dataDir = folder.root()});
        ASSERT_TRUE(gametest::StartNormalGame(d));
        GameController* gc = d.game();
        gametest::SetBoard(gc, {"aaa.bbbb", "....c..."}, {"dd.ee.ff"});
        ASSERT_TRUE(gametest::PlayMove(d, {4, 1, 3}));
        ASSERT_GT(gc->model().score, 0);
    }
    gametest::Driver d({.dataDir = folder.root()});
    ASSERT_TRUE(d.LoadGame(nullptr));
    const int stored = eng::Prefs::GetInt("CurrentScore", 0);
    EXPECT_GT(stored, 0);
    d.screens()->OpenAtOnce();
    ASSERT_TRUE(d.RunUntilIdle());
    EXPECT_EQ(d.game()->model().score, 0);
    EXPECT_EQ(d.game()->scoreDisplay.UI_CurrentScore->text, "0");
    EXPECT_EQ(eng::Prefs::GetInt("CurrentScore", 0), stored);
}

TEST(ScreenFlow, TheCountdownStopsWithItsPopup) {
    Offer o;
    ASSERT_TRUE(o.Open());
    o.d.Step(60);
    o.pop->ClosePopup(Popup::Continue);
    o.d.Step(60 * 8);
    EXPECT_EQ(o.pop->countdownFigure(), -1);
    EXPECT_EQ(o.ends, 0) << "a closed offer must not decline itself later";
}

// Once the rewarded ad is up, the continue offer is gone for good: it must not show again,
// empty, when the ad closes and its answer comes in (it once closed only then, with its
// closing animation, half a second after the ad).
TEST(ScreenFlow, TheContinueOfferLeavesOnceTheRewardedAdIsUp) {
    for (gametest::Driver::Rewarded answer : {gametest::Driver::Rewarded::Complete, gametest::Driver::Rewarded::Skip}) {
        Offer o;
        ASSERT_TRUE(o.Open());
        o.d.Step(40);  // opened, its countdown running
        o.d.SetAds(answer);
        auto* ads = Corvane::ServiceLocator::Get<Corvane::Ads::IAdsManager>();
        ASSERT_NE(ads, nullptr);
        bool started = false;
        eng::Subscription sub = ads->RewardStarted.Subscribe([&](std::string) { started = true; });
        o.sm->YesRewordWatch();
        eng::GameObject* offer = o.pop->PopupObjs[size_t(Popup::Continue)].get();
        for (int frame = 0; frame < 120; ++frame) {
            o.d.Step();
            if (!started) continue;
            bool drawn = offer->activeSelf() && offer->Find("Inbox")->transform().localScale().x > 0.01f;
            EXPECT_FALSE(drawn) << "frame " << frame << " after the ad started";
        }
        EXPECT_TRUE(started);
        EXPECT_FALSE(o.sm->offerOpen()) << "answered";
    }
}
