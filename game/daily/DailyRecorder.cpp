/*
 * Collects input events and screen changes into a recording whose frame numbers count from base_.
 * Start begins the observing, Describe then fills in the header, and Frame compares the screen
 * with the last size known, so Describe has to come before it. Snapshot copies what is there
 * without ending the recording, which allows several saves of one game; Stop ends the observing
 * but keeps the data.
 */
#include "game/daily/DailyRecorder.h"

#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

void DailyRecorder::Start(uint64_t base) {
    rec_ = {};
    base_ = base;
    on_ = true;
    observing_ = eng::Input::Observe([this](const eng::Input::Event& e) {
        // The pointer moving with nothing held changes nothing in the game (a press says where
        // it is): a mouse wandering while the player thinks would fill the file.
        if (e.type == eng::Input::Event::Type::PointerMove && !eng::Input::GetMouseButton(0)) return;
        uint64_t now = eng::Time::frameCount();
        if (now >= base_) rec_.events.push_back({now - base_, e});
    });
}

void DailyRecorder::Describe(const DailyRecording& header) {
    // Input of the first frame may arrive before the header is known, so the events are set aside
    // while the header replaces everything else.
    auto events = std::move(rec_.events);
    rec_ = header;
    rec_.events = std::move(events);
    rec_.width = eng::Screen::width();
    rec_.height = eng::Screen::height();
    rec_.dpi = eng::Screen::dpi();
}

void DailyRecorder::Frame() {
    if (!on_) return;
    int w = eng::Screen::width(), h = eng::Screen::height();
    float dpi = eng::Screen::dpi();
    const DailyRecording::Screen* last = rec_.screens.empty() ? nullptr : &rec_.screens.back();
    int lw = last ? last->width : rec_.width, lh = last ? last->height : rec_.height;
    float ldpi = last ? last->dpi : rec_.dpi;
    if (w == lw && h == lh && dpi == ldpi) return;
    uint64_t now = eng::Time::frameCount();
    rec_.screens.push_back({now >= base_ ? now - base_ : 0, w, h, dpi});
}

DailyRecording DailyRecorder::Snapshot(int score, int stage, int moves, int continues, bool finished) const {
    DailyRecording r = rec_;
    uint64_t now = eng::Time::frameCount();
    r.endFrame = now >= base_ ? now - base_ : 0;
    r.score = score;
    r.stage = stage;
    r.moves = moves;
    r.continues = continues;
    r.finished = finished;
    return r;
}

void DailyRecorder::Stop() {
    observing_.Reset();
    on_ = false;
}
