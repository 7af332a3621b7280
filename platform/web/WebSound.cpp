#include "platform/web/WebSound.h"

#include <emscripten.h>

namespace platform {
namespace {

// Builds the context and its listeners. Returns 2 when the context already runs (a browser that
// lets pages play at once), 1 when it waits for the player, 0 without WebAudio.
EM_JS(int, web_sound_open, (), {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return 0;
    var ctx;
    try { ctx = new AC(); } catch (e) { console.warn("No sound: " + e); return 0; }
    var a = Module.sound = { ctx: ctx, buffers: {}, voices: [], music: null, unlocked: false };
    a.musicGain = ctx.createGain();
    a.musicGain.connect(ctx.destination);
    a.events = ["pointerdown", "mousedown", "touchstart", "touchend", "keydown"];
    function unlocked() {
        if (a.unlocked || ctx.state != "running") return;
        a.unlocked = true;
        a.events.forEach(function (t) { window.removeEventListener(t, a.gesture, true); });
        Module["_marrowfen_sound_unlocked"]();
    }
    // resume() only counts inside the gesture's own handler, so it is called right here.
    a.gesture = function () {
        if (document.hidden) return;
        var p = ctx.resume();
        if (p && p.then) p.then(unlocked, function () {});
        unlocked();
    };
    a.events.forEach(function (t) { window.addEventListener(t, a.gesture, true); });
    a.visibility = function () {
        if (document.hidden) ctx.suspend();
        else if (a.unlocked) ctx.resume();
    };
    document.addEventListener("visibilitychange", a.visibility);
    if (ctx.state == "running") {
        a.unlocked = true;
        a.events.forEach(function (t) { window.removeEventListener(t, a.gesture, true); });
        return 2;
    }
    return 1;
});

EM_JS(void, web_sound_close, (), {
    var a = Module.sound;
    if (!a) return;
    a.events.forEach(function (t) { window.removeEventListener(t, a.gesture, true); });
    document.removeEventListener("visibilitychange", a.visibility);
    a.ctx.close();
    Module.sound = null;
});

EM_JS(void, web_sound_upload, (int id, int rate, const float* samples, int count), {
    var a = Module.sound;
    if (!a) return;
    try {
        var b = a.ctx.createBuffer(1, count, rate);
        // Copied out of the heap, which moves when the memory grows.
        b.getChannelData(0).set(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
        a.buffers[id] = b;
    } catch (e) {
        console.warn("A sound cannot play here (" + rate + " Hz): " + e);
    }
});

EM_JS(void, web_sound_release, (int id), {
    if (Module.sound) delete Module.sound.buffers[id];
});

// A burst of one-shots past the limit stops the oldest instead of piling up.
EM_JS(void, web_sound_one_shot, (int id, float volume, int maxVoices), {
    var a = Module.sound;
    if (!a || !a.buffers[id]) return;
    var src = a.ctx.createBufferSource();
    src.buffer = a.buffers[id];
    var g = a.ctx.createGain();
    g.gain.value = volume;
    src.connect(g);
    g.connect(a.ctx.destination);
    src.onended = function () {
        var i = a.voices.indexOf(src);
        if (i >= 0) a.voices.splice(i, 1);
        g.disconnect();
    };
    a.voices.push(src);
    while (a.voices.length > maxVoices) a.voices.shift().stop();
    src.start();
});

// The music is one buffer source at a time; a pause stops it and keeps its place, a resume
// starts a new source from there (a buffer source cannot be paused itself).
EM_JS(void, web_sound_music, (int id, float volume, int loop), {
    var a = Module.sound;
    if (!a) return;
    var old = a.music;
    if (old && old.src) { old.src.onended = null; old.src.stop(); }
    a.music = null;
    if (!a.buffers[id]) return;
    a.musicGain.gain.value = volume;
    a.music = { buffer: a.buffers[id], loop: !!loop, offset: 0, src: null, started: 0, paused: false };
    a.startMusic = a.startMusic || function () {
        var m = a.music;
        var src = a.ctx.createBufferSource();
        src.buffer = m.buffer;
        src.loop = m.loop;
        src.connect(a.musicGain);
        src.onended = function () { if (a.music === m && m.src === src) a.music = null; };
        src.start(0, m.offset);
        m.started = a.ctx.currentTime - m.offset;
        m.src = src;
    };
    a.startMusic();
});

EM_JS(void, web_sound_music_volume, (float volume), {
    if (Module.sound) Module.sound.musicGain.gain.value = volume;
});

EM_JS(void, web_sound_music_stop, (), {
    var a = Module.sound;
    if (!a || !a.music) return;
    if (a.music.src) { a.music.src.onended = null; a.music.src.stop(); }
    a.music = null;
});

EM_JS(void, web_sound_music_pause, (int paused), {
    var a = Module.sound;
    var m = a && a.music;
    if (!m) return;
    if (paused && !m.paused) {
        var d = m.buffer.duration;
        var t = a.ctx.currentTime - m.started;
        m.offset = m.loop ? t % d : Math.min(t, d);
        m.src.onended = null;
        m.src.stop();
        m.src = null;
        m.paused = true;
    } else if (!paused && m.paused) {
        m.paused = false;
        if (!m.loop && m.offset >= m.buffer.duration) a.music = null;
        else a.startMusic();
    }
});

constexpr int kMaxVoices = 32;

}  // namespace

WebSound::WebSound() {
    current_ = this;
    if (web_sound_open() == 2) device_.Unlocked();
}

WebSound::~WebSound() {
    web_sound_close();
    if (current_ == this) current_ = nullptr;
}

void WebSound::Upload(int id, int sampleRate, const float* samples, size_t count) {
    web_sound_upload(id, sampleRate, samples, int(count));
}
void WebSound::Release(int id) { web_sound_release(id); }
void WebSound::PlayOneShot(int id, float volume) { web_sound_one_shot(id, volume, kMaxVoices); }
void WebSound::PlayMusic(int id, float volume, bool loop) { web_sound_music(id, volume, loop ? 1 : 0); }
void WebSound::SetMusicVolume(float volume) { web_sound_music_volume(volume); }
void WebSound::StopMusic() { web_sound_music_stop(); }
void WebSound::PauseMusic(bool paused) { web_sound_music_pause(paused ? 1 : 0); }

}  // namespace platform

// The page calls this once its audio context runs.
extern "C" EMSCRIPTEN_KEEPALIVE void marrowfen_sound_unlocked() {
    if (platform::WebSound* s = platform::WebSound::current()) s->OnUnlocked();
}
