#include "game/screens/RatePrompts.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/fields/Fields.h"
#include "framework/popups/RateUsPopup.h"
#include "game/screens/UIPop.h"

using Corvane::Popups::RateUsAnswer;
using Corvane::Popups::RateUsPopup;

int RatePrompts::Today() { return int(eng::Clock::UtcNow() / 86400); }

// A setting from outside may say anything.
int RatePrompts::Pause() const { return std::clamp(pauseDays, 1, 365); }

bool RatePrompts::MayAsk() const {
    if (!progress) return true;
    const Progress& p = progress->get();
    if (p.rateUs >= 1) return false;
    // A pause further away than a whole pause (the clock was set back) holds no longer.
    int left = p.ratePausedUntil - Today();
    return left <= 0 || left > Pause();
}

void RatePrompts::Rated() {
    if (progress) progress->Change([](Progress& p) { p.rateUs = 100; });
}

void RatePrompts::Later() {
    if (!progress || progress->get().rateUs >= 1) return;
    const int until = Today() + Pause();
    progress->Change([until](Progress& p) { p.ratePausedUntil = until; });
}

void RatePrompts::Start() {
    eng::Ref<RatePrompts> self(this);
    RateUsPopup::MayAsk() = [self] { return !self || self->MayAsk(); };
    answered_ = RateUsPopup::Answered().Subscribe([self](RateUsAnswer a) {
        if (!self) return;
        if (a == RateUsAnswer::Later) self->Later();
        else self->Rated();
    });
    // The game's popup closed without RATE (LATER, the back key, the game it opened over left).
    if (UIPop* pop = popups.get())
        closed_ = pop->closed.Subscribe([self](int num) {
            if (self && num == int(Popup::Rate)) self->Later();
        });
}

void RatePrompts::OnDestroy() {
    RateUsPopup::MayAsk() = nullptr;
    answered_.Reset();
    closed_.Reset();
}

void RatePrompts::DeclareFields(eng::FieldList& f) { f.Add("pauseDays", &pauseDays); }
