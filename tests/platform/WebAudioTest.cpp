/*
 * Checks the web audio layer by the calls it makes on its sink, with no browser involved. ClipIds
 * gives each live clip a number and reports the numbers of freed clips; WebAudio uses such numbers
 * to upload a clip once, play it by id and release it later. Until Unlocked is called nothing
 * reaches the sink: one-shots are lost, while the state of the music is kept and sent at the
 * unlock. The tests compare whole call lists, so order matters as much as content.
 */
#include "platform/web/WebAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Writes down what the page's context would be asked to do, one line per call.
class RecordingSink : public platform::AudioSink {
public:
    std::vector<std::string> calls;
    // Records the sample count but not the samples, so clips of different lengths can be told
    // apart in the expected lists.
    void Upload(int id, int rate, const float*, size_t count) override {
        calls.push_back("upload " + std::to_string(id) + " " + std::to_string(rate) + " " + std::to_string(count));
    }
    void Release(int id) override { calls.push_back("release " + std::to_string(id)); }
    void PlayOneShot(int id, float volume) override { calls.push_back("shot " + Id(id) + " " + Vol(volume)); }
    void PlayMusic(int id, float volume, bool loop) override {
        calls.push_back("music " + Id(id) + " " + Vol(volume) + (loop ? " loop" : ""));
    }
    void SetMusicVolume(float volume) override { calls.push_back("volume " + Vol(volume)); }
    void StopMusic() override { calls.push_back("stop"); }
    void PauseMusic(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }

private:
    static std::string Id(int id) { return std::to_string(id); }
    // Volumes become rounded whole percents, which keeps float noise out of the comparison: 0.2
    // gives 20.5 before the cut and is written as 20.
    static std::string Vol(float v) { return std::to_string(int(v * 100 + 0.5f)); }
};

eng::ClipPtr Clip(size_t samples, int rate = 44100) {
    auto c = std::make_shared<eng::AudioClip>();
    c->sampleRate = rate;
    c->samples.assign(samples, 0.25f);
    return c;
}

using Calls = std::vector<std::string>;

TEST(ClipIds, SameClipSameIdUntilItIsGoneEvenAtTheSameAddress) {
    platform::ClipIds ids;
    // One storage for both clips, each owned by its own control block: the second clip has the
    // first one's address, as a reused allocation would.
    eng::AudioClip storage;
    auto first = std::make_shared<int>(0);
    // This shares ownership with first but points at storage, so the clip's lifetime follows the
    // int's control block and not the storage.
    eng::ClipPtr a(first, &storage);
    auto found = ids.Get(a);
    EXPECT_TRUE(found.fresh);
    EXPECT_EQ(ids.Get(a).id, found.id);
    EXPECT_FALSE(ids.Get(a).fresh);
    EXPECT_EQ(ids.Get(eng::ClipPtr(a)).id, found.id);  // copies are the same clip

    a.reset();
    // Both owners have to go; while first is held, the control block stays alive and the clip does
    // not count as gone.
    first.reset();
    eng::ClipPtr b(std::make_shared<int>(1), &storage);
    auto again = ids.Get(b);
    EXPECT_TRUE(again.fresh);
    EXPECT_NE(again.id, found.id);
    // Taking the list also empties it, so an id is reported gone just once.
    EXPECT_EQ(ids.TakeGone(), std::vector<int>{found.id});
    EXPECT_TRUE(ids.TakeGone().empty());
}

TEST(ClipIds, GoneClipsAreForgottenWhenANewOneComes) {
    platform::ClipIds ids;
    auto kept = Clip(4);
    int keptId = ids.Get(kept).id;
    std::vector<int> dropped;
    // The temporary clip dies at the end of this statement, so its id is already stale when the
    // next clip arrives.
    for (int i = 0; i < 3; ++i) dropped.push_back(ids.Get(Clip(4)).id);  // each freed at once
    auto last = Clip(4);
    ids.Get(last);
    auto gone = ids.TakeGone();
    EXPECT_EQ(gone.size(), 3u);
    for (int id : dropped) EXPECT_NE(std::find(gone.begin(), gone.end(), id), gone.end()) << id;
    // The kept clip and the last one remain; the three dropped ones no longer take up entries.
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids.Get(kept).id, keptId);
}

TEST(WebAudio, EachClipIsSentOnceAndPlayedByItsId) {
    RecordingSink sink;
    platform::WebAudio audio(sink);
    audio.Unlocked();
    auto click = Clip(10), pop = Clip(20, 22050);
    audio.PlayOneShot(click, 0.5f);
    audio.PlayOneShot(click, 1.0f);
    audio.PlayOneShot(pop, 0.25f);
    audio.PlayOneShot(click, 0.5f);
    EXPECT_EQ(sink.calls, (Calls{"upload 1 44100 10", "shot 1 50", "shot 1 100", "upload 2 22050 20", "shot 2 25",
                                 "shot 1 50"}));
}

TEST(WebAudio, AFreedClipsBufferIsReleasedWhenTheNextNewClipComes) {
    RecordingSink sink;
    platform::WebAudio audio(sink);
    audio.Unlocked();
    audio.PlayOneShot(Clip(3), 1);
    audio.PlayOneShot(Clip(5), 1);
    // The release comes before the new upload, and the new clip gets id 2 although 1 has just been
    // freed.
    EXPECT_EQ(sink.calls, (Calls{"upload 1 44100 3", "shot 1 100", "release 1", "upload 2 44100 5", "shot 2 100"}));
}

TEST(WebAudio, ClipsThatCannotPlayAskNothingOfThePage) {
    struct Case {
        const char* what;
        eng::ClipPtr clip;
        float volume;
    };
    const Case cases[] = {
        {"no clip", nullptr, 1},
        {"no samples", Clip(0), 1},
        {"no sample rate", Clip(8, 0), 1},
        {"silent", Clip(8), 0},
        {"negative volume", Clip(8), -1},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        platform::WebAudio audio(sink);
        audio.Unlocked();
        audio.PlayOneShot(c.clip, c.volume);
        EXPECT_TRUE(sink.calls.empty()) << c.what;
    }
    // Music on such a clip is silence: whatever played before stops.
    RecordingSink sink;
    platform::WebAudio audio(sink);
    audio.Unlocked();
    // Stop is sent even though nothing was playing, and the empty clip is not uploaded.
    audio.PlayMusic(Clip(0), 1, true);
    EXPECT_EQ(sink.calls, Calls{"stop"});
}

TEST(WebAudio, BeforeTheUnlockOneShotsAreDroppedAndTheLastMusicWaits) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*before)(platform::WebAudio&, const eng::ClipPtr& a, const eng::ClipPtr& b);
        Calls atUnlock;
    };
    const Case cases[] = {
        {"one-shots are lost", [](auto& au, auto& a, auto&) { au.PlayOneShot(a, 1); }, {}},
        {"music starts at the unlock", [](auto& au, auto& a, auto&) { au.PlayMusic(a, 0.5f, true); },
         {"upload 1 44100 8", "music 1 50 loop"}},
        {"the last music asked for wins",
         [](auto& au, auto& a, auto& b) {
             au.PlayMusic(a, 0.5f, true);
             // The replaced clip is never uploaded: the expected upload has b's 16 samples, and b
             // gets id 1.
             au.PlayMusic(b, 0.75f, false);
         },
         {"upload 1 44100 16", "music 1 75"}},
        {"its volume follows", [](auto& au, auto& a, auto&) {
             au.PlayMusic(a, 0.5f, true);
             // The new volume is folded into the delayed start, so the page sees 20 at once and no
             // separate volume call.
             au.SetMusicVolume(0.2f);
         },
         {"upload 1 44100 8", "music 1 20 loop"}},
        {"stopped music stays stopped", [](auto& au, auto& a, auto&) {
             au.PlayMusic(a, 0.5f, true);
             au.StopMusic();
         },
         {}},
        {"paused music waits at its start", [](auto& au, auto& a, auto&) {
             au.PlayMusic(a, 0.5f, true);
             // At the unlock the music is started and then paused, so a later resume has something
             // to continue.
             au.PauseMusic(true);
         },
         {"upload 1 44100 8", "music 1 50 loop", "pause"}},
        {"paused and resumed plays", [](auto& au, auto& a, auto&) {
             au.PlayMusic(a, 0.5f, true);
             au.PauseMusic(true);
             au.PauseMusic(false);
         },
         {"upload 1 44100 8", "music 1 50 loop"}},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        platform::WebAudio audio(sink);
        auto a = Clip(8), b = Clip(16);
        c.before(audio, a, b);
        EXPECT_TRUE(sink.calls.empty()) << c.what << ": the page is asked nothing before the unlock";
        audio.Unlocked();
        EXPECT_EQ(sink.calls, c.atUnlock) << c.what;
        // Had the waiting music not been cleared by the first unlock, this would start it again.
        audio.Unlocked();
        EXPECT_EQ(sink.calls, c.atUnlock) << c.what << ": a second unlock changes nothing";
    }
}

TEST(WebAudio, AfterTheUnlockMusicCallsGoStraightThrough) {
    RecordingSink sink;
    platform::WebAudio audio(sink);
    audio.Unlocked();
    auto song = Clip(8);
    audio.PlayMusic(song, 0.5f, true);
    audio.PauseMusic(true);
    audio.SetMusicVolume(0.3f);
    audio.PauseMusic(false);
    audio.StopMusic();
    // The song is still alive, so it plays again under id 1 with no second upload.
    audio.PlayMusic(song, 0.5f, false);
    EXPECT_EQ(sink.calls, (Calls{"upload 1 44100 8", "music 1 50 loop", "pause", "volume 30", "resume", "stop",
                                 "music 1 50"}));
}

}  // namespace
