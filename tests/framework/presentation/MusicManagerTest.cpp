/*
 * Plays playlists of silent clips through a recording audio device and judges the music manager by
 * which clips it starts, and when. The fixture puts the source, three playlists and the manager on
 * one object; frames then move playback on, and clips of different lengths make the timing
 * visible. Since the audio device is global, the previous one is kept during the test and put back
 * afterwards.
 */
#include "framework/presentation/MusicManager.h"

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "tests/framework/FrameworkTest.h"

namespace {

using Corvane::Music::MusicManager;
using Corvane::Music::MusicPlaylist;

// Names every clip the music source starts afresh, and counts pauses.
struct RecordingDevice : eng::AudioDevice {
    // Holds an entry per start and not per clip, so the same clip started twice in a row appears
    // twice.
    std::vector<std::string> started;
    int pauses = 0, resumes = 0;
    void PlayOneShot(const eng::ClipPtr&, float) override {}
    void PlayMusic(const eng::ClipPtr& clip, float, bool) override { started.push_back(clip->name); }
    void SetMusicVolume(float) override {}
    void StopMusic() override {}
    // One call serves both directions, so the flag picks the counter that goes up.
    void PauseMusic(bool paused) override { ++(paused ? pauses : resumes); }
};

// At 600 samples per second a frame of 1/60 s uses ten samples, which keeps the clips tiny while
// their lengths still come out in frames.
eng::ClipPtr Clip(const std::string& name, float seconds) {
    auto c = std::make_shared<eng::AudioClip>();
    c->name = name;
    c->sampleRate = 600;
    c->samples.assign(size_t(seconds * 600), 0);
    return c;
}

class MusicManagerTest : public testing_support::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        saved_ = eng::Audio::device();
        eng::Audio::SetDevice(&device);
        eng::GameObject* go = eng::GameObject::Create("Music");
        go->AddComponent<eng::AudioSource>();
        for (int p = 0; p < 3; ++p) {
            auto* list = go->AddComponent<MusicPlaylist>();
            // Clip lengths of 5, 10 and 15 frames tell the clips apart by timing too.
            for (int t = 0; t < 3; ++t)
                list->tracks.push_back(Clip("p" + std::to_string(p) + "t" + std::to_string(t), (t + 1) * 5 / 60.f));
            // Entries are indexes into tracks, so the order is the 15-frame clip, the 5-frame clip
            // and the 15-frame clip again. As the first and last entry share a clip, only
            // playtrack tells them apart.
            list->playlist = {2, 0, 2};
            lists.push_back(list);
        }
        music = go->AddComponent<MusicManager>();
        for (auto* l : lists) music->playlists.push_back(l);
        Frames(1);
    }
    void TearDown() override {
        eng::Audio::SetDevice(saved_);
        FrameworkTest::TearDown();
    }
    // Runs until the next clip starts; false when none does within two seconds.
    bool NextClip() {
        // Counting starts instead of comparing names also notices a clip that follows itself.
        // Going one frame at a time stops right after the start, so callers know where playback
        // stands.
        size_t before = device.started.size();
        for (int i = 0; i < 120; ++i) {
            Frames(1);
            if (device.started.size() > before) return true;
        }
        return false;
    }

    RecordingDevice device;
    std::vector<MusicPlaylist*> lists;
    MusicManager* music = nullptr;

private:
    eng::AudioDevice* saved_ = nullptr;
};

// StartPlaylist starts the first clip itself, and five more make two full rounds. Where the rounds
// meet, "p1t2" follows "p1t2", so the manager must start a clip again even if it is the one that
// just ended.
TEST_F(MusicManagerTest, PlaysTheOrderAndStartsAgainAfterTheLastEntry) {
    music->StartPlaylist(1);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(NextClip());
    EXPECT_EQ(device.started, (std::vector<std::string>{"p1t2", "p1t0", "p1t2", "p1t2", "p1t0", "p1t2"}));
    EXPECT_EQ(music->playtrack, 2);
}

TEST_F(MusicManagerTest, SamePlaylistKeepsPlayingRestartGoesBackToTheFirstEntry) {
    music->StartPlaylist(0);
    ASSERT_TRUE(NextClip());
    // Asking for the playlist that is already playing changes nothing; only RestartPlaylist goes
    // back to entry 0.
    music->StartPlaylist(0);
    EXPECT_EQ(music->playtrack, 1);
    EXPECT_EQ(device.started.size(), 2u);
    music->RestartPlaylist();
    EXPECT_EQ(music->playtrack, 0);
    EXPECT_EQ(device.started.back(), "p0t2");
}

TEST_F(MusicManagerTest, PausedMusicDoesNotAdvanceAndResumesTheSameClip) {
    music->StartPlaylist(0);
    Frames(3);
    music->Pause();
    // Four times the clip's length, so a manager that took the silence for the end of the clip
    // would have moved on.
    Frames(60);
    EXPECT_EQ(device.started, std::vector<std::string>{"p0t2"});
    EXPECT_EQ(device.pauses, 1);
    music->Play();
    EXPECT_EQ(device.resumes, 1);
    // The rest of the 15-frame clip, not the whole of it again.
    Frames(11);
    EXPECT_EQ(device.started.size(), 1u);
    ASSERT_TRUE(NextClip());
    EXPECT_EQ(device.started, (std::vector<std::string>{"p0t2", "p0t0"}));
}

// A playlist is checked before the current one is given up, so a refusal leaves both the playlist
// number and the sound as they were.
TEST_F(MusicManagerTest, PlaylistsThatCannotPlayAreRefusedAndTheCurrentOneGoesOn) {
    music->StartPlaylist(0);
    auto* broken = music->gameObject()->AddComponent<MusicPlaylist>();
    broken->tracks.push_back(Clip("x", 0.1f));
    // Entry 0 is fine but entry 3 points past the single track, and that is enough to refuse the
    // whole playlist.
    broken->playlist = {0, 3};
    music->playlists.push_back(broken);
    auto* empty = music->gameObject()->AddComponent<MusicPlaylist>();
    music->playlists.push_back(empty);
    eng::LogCapture log;
    // Playlists 0 to 2 come from the fixture, 3 is the broken one, 4 the empty one, and 5 does not
    // exist. Each logs one error.
    for (int id : {5, 3, 4}) {
        music->StartPlaylist(id);
        EXPECT_EQ(music->playlistID, 0) << id;
    }
    EXPECT_TRUE(log.Contains("MusicController : playlist 5 not found"));
    EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 3);
    EXPECT_EQ(device.started, std::vector<std::string>{"p0t2"});
}

TEST_F(MusicManagerTest, FollowsTheSoundSetting) {
    float setting = 0.5f;
    music->volumeSetting = [&] { return setting; };
    music->volumeScale = 0.5f;
    music->StartPlaylist(2);
    // The setting times the scale, 0.5 * 0.5, already applied when the playlist starts and without
    // waiting for a frame.
    EXPECT_FLOAT_EQ(music->audioSource->volume, 0.25f);
    setting = 0;
    // The setting is read again while the music plays, so turning it to 0 takes effect by the next
    // frame.
    Frames(1);
    EXPECT_FLOAT_EQ(music->audioSource->volume, 0);
}

}  // namespace
