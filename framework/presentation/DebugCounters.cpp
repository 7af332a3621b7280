/*
 * Two read-outs count down real time and rewrite their label when an interval runs out, and a key
 * toggle flips an object between shown and hidden. A read-out uses the label set on it, or else
 * the one on its own object, and leaves the text alone when there is neither.
 */
#include "framework/presentation/DebugCounters.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <fstream>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"

namespace Corvane::Debuging {

void DebugFPSCounter::Start() {
    if (!TextUI.get()) TextUI = gameObject()->GetComponent<eng::UIText>();
    timeleft = updateInterval;
}

void DebugFPSCounter::Update() {
    float dt = eng::Time::unscaledDeltaTime();
    if (!(dt > 0)) return;  // a frame without time has no rate
    timeleft -= dt;
    accum += 1 / dt;
    frames += 1;
    if (timeleft > 0) return;
    std::string shown(32, '\0');
    // Averages rates, not times: frames of 0.01 s and 0.03 s give (100 + 33.33) / 2 = 66.67, not
    // 50.
    int n = std::snprintf(shown.data(), shown.size(), "FPS %.2f", double(accum / frames));
    // snprintf returns the length it needed, which can exceed the buffer, so the size is capped at
    // 31; an error gives an empty text.
    shown.resize(n > 0 ? std::min(size_t(n), shown.size() - 1) : 0);
    if (eng::UIText* label = TextUI.get()) label->text = std::move(shown);
    timeleft = updateInterval;
    accum = 0;
    frames = 0;
}

uint64_t DebugMemoryCounter::ReservedBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t size = 0, resident = 0;
    // Both numbers count pages, so the resident one is scaled by the page size below.
    if (!(statm >> size >> resident)) return 0;
    long page = sysconf(_SC_PAGESIZE);
    return resident * uint64_t(page > 0 ? page : 4096);
}

void DebugMemoryCounter::Start() {
    if (!TextUI.get()) TextUI = gameObject()->GetComponent<eng::UIText>();
}

void DebugMemoryCounter::Update() {
    updateTimer -= eng::Time::unscaledDeltaTime();
    // The timer starts at 0, so the first frame that takes any time already writes the label.
    if (updateTimer >= 0) return;
    updateTimer = updateInterval;
    if (eng::UIText* t = TextUI.get()) t->text = "MB " + std::to_string(ReservedBytes() / 1000000);
}

void ToggleByKey::Update() {
    eng::GameObject* t = target.get();
    if (t && eng::Input::GetKeyDown(key)) t->SetActive(!t->activeSelf());
}

}  // namespace Corvane::Debuging
