/*
 * Turns key presses into a chosen bar and into calls on DragInput. Each Update takes in a changed
 * preferred bar, then goes one of two ways: a bar held by keys is slid, put down or cancelled,
 * while otherwise the arrows move selected_ and Enter or Space takes it. The place of the last
 * choice is remembered, so that when its bar vanishes the next choice starts nearby. The outline
 * is set last, from the state those steps left.
 */
#include "game/board/KeyboardInput.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/board/BoardView.h"

using eng::Input;
using eng::Key;

namespace {
// A bar at column 2 with length 3 covers columns 2 to 4 and gives 3; with length 2 it gives 2.5.
float Centre(const BoardRules::Bar& b) { return float(b.x) + float(b.length - 1) * 0.5f; }
}  // namespace

// An id can outlive its bar, so the cell at the bar's own position must still name it. A true
// result also means the view has an object for the bar, which ShowOutline uses without a test of
// its own.
bool KeyboardInput::OnBoard(const DragContext& gc, int bar) const {
    if (bar < 0 || !gc.board || size_t(bar) >= gc.board->bars.size() || !gc.view || !gc.view->Of(bar)) return false;
    const BoardRules::Bar& b = gc.board->bars[size_t(bar)];
    return b.y >= 0 && gc.board->At(b.x, b.y) == bar;
}

// The bar nearest to the last choice, rows counting more than columns; the top of the stack
// when there was none.
int KeyboardInput::Default(const DragContext& gc, int preferred) const {
    if (OnBoard(gc, preferred)) return preferred;
    int best = -1;
    float bestScore = 0;
    for (int id : BoardRules::CollectBars(*gc.board)) {
        const BoardRules::Bar& b = gc.board->bars[size_t(id)];
        // One row counts as much as ten columns: a bar 3 columns off in the same row scores 3 and
        // beats one straight below, which scores 10. Of equal scores the first found stays.
        float score = std::fabs(Centre(b) - lastX_) + 10.0f * float(std::abs(b.y - lastY_));
        if (best < 0 || score < bestScore) best = id, bestScore = score;
    }
    return best;
}

int KeyboardInput::Beside(const DragContext& gc, int dx) const {
    const BoardRules::Bar& from = gc.board->bars[size_t(selected_)];
    // Going right starts past the bar's last cell: from column 2 with length 3, at column 5. Empty
    // cells are stepped over, and with no bar on that side the choice stays.
    for (int x = dx < 0 ? from.x - 1 : from.x + from.length; x >= 0 && x < BoardRules::kWidth; x += dx) {
        int id = gc.board->At(x, from.y);
        if (id >= 0 && id != selected_) return id;
    }
    return selected_;
}

int KeyboardInput::Across(const DragContext& gc, int dy) const {
    const BoardRules::Bar& from = gc.board->bars[size_t(selected_)];
    float c = Centre(from);
    for (int y = from.y + dy; y >= 0 && y < BoardRules::kHeight; y += dy) {
        // The first row that holds a bar decides, even if a farther row has one better in line.
        // Within the row the nearest centre wins, and the left one of a tie.
        int best = -1;
        float bestDistance = 0;
        for (int x = 0; x < BoardRules::kWidth; ++x) {
            int id = gc.board->At(x, y);
            // A bar is measured at its leftmost cell only, so a long one is not weighed several
            // times.
            if (id < 0 || gc.board->bars[size_t(id)].x != x) continue;
            float d = std::fabs(Centre(gc.board->bars[size_t(id)]) - c);
            if (best < 0 || d < bestDistance) best = id, bestDistance = d;
        }
        if (best >= 0) return best;
    }
    return selected_;
}

void KeyboardInput::Prefer(int bar, const DragInput& drag) {
    if (bar == preferred_) return;
    preferred_ = bar;
    // A bar held by keys must stay the selected one, since the outline is shown only while
    // heldBar() equals selected_.
    if (selected_ >= 0 && bar >= 0 && !drag.keyHeld()) selected_ = bar;
}

void KeyboardInput::Update(const DragContext& gc, DragInput& drag, int preferred) {
    bool take = Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space);
    // The pointer is the player's hand now: the outline goes until the next key.
    if (Input::GetMouseButtonDown(0) && !drag.keyHeld()) hidden_ = true;
    Prefer(preferred, drag);
    // The Escape that put a bar back is the board's until it is let go: the screens act on its
    // release, which comes a frame or more later.
    if (escapeOwned_ && Input::GetKeyUp(Key::Escape)) {
        escapeOwned_ = false;
        // TakesBack must still answer true in the frame of the release, when escapeOwned_ is
        // already false.
        releaseFrame_ = eng::Time::frameCount();
    }
    if (drag.keyHeld()) {
        if (Input::GetKeyDown(Key::Escape)) {
            drag.Cancel(gc);
            // Press and release can fall in one frame. Waiting for the release would then keep
            // Escape owned until the key was used again.
            if (Input::GetKeyUp(Key::Escape)) releaseFrame_ = eng::Time::frameCount();
            else escapeOwned_ = true;
        } else if (take) {
            drag.Put(gc);
        } else if (Input::GetKeyDown(Key::Left)) {
            drag.Slide(gc, -1);
        } else if (Input::GetKeyDown(Key::Right)) {
            drag.Slide(gc, 1);
        }
    } else if (!drag.held() && gc.playing && !gc.keysBlocked && gc.board && gc.view) {
        bool moveKey = Input::GetKeyDown(Key::Left) || Input::GetKeyDown(Key::Right) || Input::GetKeyDown(Key::Up) ||
                       Input::GetKeyDown(Key::Down);
        // A bar that has left the board drops the choice, but lastX_ and lastY_ still say where it
        // was, and Default searches from there.
        if (!OnBoard(gc, selected_)) selected_ = -1;
        if (hidden_ && (moveKey || take)) {
            // The first key after the pointer only shows where the choice is.
            hidden_ = false;
            if (selected_ < 0) selected_ = Default(gc, preferred);
        } else if (OnBoard(gc, preferred)) {
            // Only the bar the tutorial lit can be moved: the choice stays on it.
            if (selected_ != preferred) {
                // This press only moves the choice; it takes another Enter or Space to pick the
                // bar up.
                if (moveKey || take) selected_ = preferred;
            } else if (take) {
                drag.Take(gc, selected_);
            }
        } else if (selected_ < 0) {
            if (moveKey || take) selected_ = Default(gc, preferred);
        } else if (take) {
            drag.Take(gc, selected_);
        } else if (Input::GetKeyDown(Key::Left)) {
            selected_ = Beside(gc, -1);
        } else if (Input::GetKeyDown(Key::Right)) {
            selected_ = Beside(gc, 1);
        } else if (Input::GetKeyDown(Key::Up)) {
            selected_ = Across(gc, 1);
        } else if (Input::GetKeyDown(Key::Down)) {
            selected_ = Across(gc, -1);
        }
    }
    // Refreshed on each update, so the remembered place follows a bar that slides or falls.
    if (OnBoard(gc, selected_)) {
        const BoardRules::Bar& b = gc.board->bars[size_t(selected_)];
        lastX_ = Centre(b);
        lastY_ = b.y;
    }
    // A pointer drag is the player's choice now: the outline steps aside for it.
    bool shown = drag.keyHeld() ? drag.heldBar() == selected_ : !hidden_ && !drag.held() && gc.playing && !gc.keysBlocked;
    ShowOutline(gc, shown && OnBoard(gc, selected_) ? selected_ : -1);
}

void KeyboardInput::ShowOutline(const DragContext& gc, int bar) {
    eng::GameObject* o = outline.get();
    if (!o) return;
    if (bar < 0) {
        if (o->activeSelf()) o->SetActive(false);
        return;
    }
    eng::GameObject* obj = gc.view->Of(bar);
    int length = gc.board->bars[size_t(bar)].length;
    for (eng::GameObject* child : o->children()) child->SetActive(child->name() == "Len" + std::to_string(length));
    o->transform().setPosition(obj->transform().position());
    if (!o->activeSelf()) o->SetActive(true);
}

// escapeOwned_ and releaseFrame_ are left as they are: an Escape still down when the board changes
// stays the board's until it is let go.
void KeyboardInput::Clear() {
    selected_ = -1;
    hidden_ = false;
    preferred_ = -1;
    lastX_ = 3.5f;
    lastY_ = BoardRules::kHeight - 1;
    ShowOutline({}, -1);
}

bool KeyboardInput::TakesBack(const DragInput& drag) const {
    return drag.keyHeld() || escapeOwned_ || releaseFrame_ == eng::Time::frameCount();
}
