#pragma once
#include "engine/core/Event.h"

namespace eng {

class Renderer;

// One frame of the whole engine, shared by every front end (desktop loop, headless runs,
// tools). Order: input, interface clicks, Start, Update, physics, tweens, routines and
// delayed calls, LateUpdate, destruction, scene switches, then the end-of-frame hooks
// (prefs write, saves).
class Engine {
public:
    static void Step(float dt);
    static void Render(Renderer& r);
    // Back to the state of a fresh process, for the next test or run: no objects, routines,
    // delayed calls or tweens; no registered scenes or templates (register them again); no
    // input, interface press, pending quit or music; time at frame 0; the random source at
    // its default seed; prefs empty in memory (load them again). The platform's services, the
    // audio device and its mute switch, and the log sinks belong to their owners and stay.
    static void Reset();
    // Raised once at the end of every frame, after destruction and scene switches.
    static Event<>& frameEnd();
    // Raised when the app quits or goes to the background: write what must not be lost.
    static Event<>& persist();
    // The one entry point for "write everything now": raises persist() (the save manager and the
    // trackers write what they hold) and flushes the prefs. Call it at quit, when the app goes to
    // the background or the page is hidden; stored changes are otherwise gathered over frames.
    static void Persist();

    // The app went to the background (true) or came back (false): a window minimised, hidden
    // or left for another one, a browser page hidden, a script's `pause` / `resume`. Raised
    // only when the state changes; frames may go on running while in the background.
    static Event<bool>& applicationPause();
    // For the back ends. Going to the background also persists, after the handlers ran, since
    // an app in the background may be ended without another word.
    static void SetApplicationPaused(bool paused);
    static bool applicationPaused();
};

}  // namespace eng
