#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/storage/Prefs.h"
#include "game/board/GameController.h"
#include "game/progress/PlayerProgress.h"
#include "game/screens/LevelProgressBar.h"
#include "game/services/SoundManager.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {
struct BarFixture : ::testing::Test {
    platform::HeadlessPlatform platform;
    eng::GameObject* fill = nullptr;
    LevelProgressBar* bar = nullptr;
    void SetUp() override {
        eng::Engine::Reset();
        eng::Prefs::Clear();
        auto* o = eng::GameObject::Create("bar");
        bar = o->AddComponent<LevelProgressBar>();
        fill = eng::GameObject::Create("fill", o);
        bar->progressBarImage_2 = fill->AddComponent<eng::RectTransform>();
    }
    void TearDown() override { eng::Engine::Reset(); }
};

// A sound manager with one game sound, over fresh prefs and its own progress.
SoundManager* FreshSoundManager() {
    eng::Engine::Reset();
    eng::Prefs::Clear();
    auto* o = eng::GameObject::Create("sound");
    auto* progress = o->AddComponent<PlayerProgress>();  // before the manager, as in the game
    auto* s = o->AddComponent<SoundManager>();
    s->progress = progress;
    s->audioSound = o->AddComponent<eng::AudioSource>();
    s->ClipGameSound.push_back(eng::Synth::Tone("g0", 440, 0.05f));
    return s;
}

}  // namespace

TEST_F(BarFixture, FillGeometry) {
    struct Case {
        int xp;
        float width, x;
    };
    // The width is 100 + 740 * xp / 160, so 80 gives 470 and 40 gives 285. The centre moves along
    // by 127 * xp / 160 from -140, so 80 gives -76.5.
    for (Case c : {Case{0, 100, -140}, Case{80, 470, -76.5f}, Case{40, 285, -108.25f}}) {
        bar->SetLevelProgress(c.xp);
        EXPECT_FLOAT_EQ(bar->progressBarImage_2->sizeDelta.x, c.width) << c.xp;
        EXPECT_FLOAT_EQ(fill->transform().localPosition().x, c.x) << c.xp;
    }
}

// The board with its owner of progress, on a stored stage and experience.
GameController* Board(int stage, int xp) {
    eng::Prefs::SetInt("CurrentStage", stage);
    eng::Prefs::SetInt("CurrentXP", xp);
    auto* o = eng::GameObject::Create("board");
    auto* progress = o->AddComponent<PlayerProgress>();
    auto* gc = o->AddComponent<GameController>();
    gc->progress = progress;
    return gc;
}

TEST_F(BarFixture, FollowsTheBoardsLevelUpAndEmpties) {
    GameController* gc = Board(4, 150);
    bar->Follow(gc);
    eng::Engine::Step(1 / 60.f);  // the board starts and shows its progress
    EXPECT_FLOAT_EQ(bar->progressBarImage_2->sizeDelta.x, 100 + 740 * 150 / 160.0f);
    gc->NextLevel();
    EXPECT_EQ(gc->progress->get().stage, 5);
    EXPECT_EQ(gc->progress->get().xp, 0);
    EXPECT_EQ(eng::Prefs::GetInt("CurrentStage"), 5);
    EXPECT_EQ(eng::Prefs::GetInt("CurrentXP"), 0);
    EXPECT_FLOAT_EQ(bar->progressBarImage_2->sizeDelta.x, 100);
}

TEST(SoundManagerTest, VolumeIsStoredAndZeroSilences) {
    platform::HeadlessPlatform platform;
    SoundManager* s = FreshSoundManager();
    eng::Engine::Step(1 / 60.f);
    EXPECT_FLOAT_EQ(s->audioSound->volume, 0.5f) << "a first start plays at half volume";
    s->GameSound(0);
    EXPECT_EQ(platform.audio.plays, 1u);
    s->SoundPower(0);
    s->GameSound(0);
    EXPECT_EQ(platform.audio.plays, 1u) << "silent at volume 0";
    EXPECT_FLOAT_EQ(eng::Prefs::GetFloat("IsSoundSave", -1), 0);
    EXPECT_FLOAT_EQ(ReadProgress().volume, 0) << "remembered";
    eng::Engine::Reset();
}

// Plays are kept only for a tool that reads them, and never more than the cap: a session of
// any length holds no growing list.
TEST(SoundManagerTest, KeepsPlaysOnlyForAReaderAndAtMostTheCap) {
    platform::HeadlessPlatform platform;
    SoundManager* s = FreshSoundManager();
    SoundManager::StopRecording();
    for (int i = 0; i < 100; ++i) s->GameSound(0);
    EXPECT_TRUE(SoundManager::Played().empty()) << "nobody asked";
    SoundManager::RecordPlays();
    s->GameSound(0);
    s->ComboSound(3);
    EXPECT_EQ(SoundManager::Played(), (std::vector<std::string>{"game:0", "combo:3"}));
    for (size_t i = 0; i < SoundManager::kMaxRecorded + 10; ++i) s->GameSound(0);
    EXPECT_EQ(SoundManager::Played().size(), SoundManager::kMaxRecorded);
    SoundManager::RecordPlays();
    EXPECT_TRUE(SoundManager::Played().empty()) << "each reader's record starts empty";
    SoundManager::StopRecording();
    eng::Engine::Reset();
}

// The bar only shows: at or past the target it is full, and nothing levels up; a declined
// continue shows the first stage again.
TEST_F(BarFixture, TheBarOnlyShows) {
    GameController* gc = Board(3, 20);
    bar->textLevel_1 = eng::GameObject::Create("l1")->AddComponent<eng::UIText>();
    bar->textLevel_2 = eng::GameObject::Create("l2")->AddComponent<eng::UIText>();
    bar->Follow(gc);
    eng::Engine::Step(1 / 60.f);
    EXPECT_EQ(bar->textLevel_1->text, "3");
    for (int xp : {160, 320}) {
        bar->SetLevelProgress(xp);
        EXPECT_FLOAT_EQ(bar->progressBarImage_2->sizeDelta.x, 840) << xp;
        EXPECT_EQ(gc->progress->get().stage, 3) << xp;
        EXPECT_EQ(eng::Prefs::GetInt("CurrentStage"), 3) << xp;
    }
    gc->ResetStages();  // a declined continue
    EXPECT_EQ(bar->textLevel_1->text, "1");
    EXPECT_EQ(bar->textLevel_2->text, "2");
    EXPECT_EQ(gc->progress->get().stage, 1);
    EXPECT_EQ(eng::Prefs::GetInt("CurrentStage"), 1);
    EXPECT_FLOAT_EQ(bar->progressBarImage_2->sizeDelta.x, 100);
}
