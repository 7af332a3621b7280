/*
 * Works out what happens on the grid of bars, without drawing anything. The cells hold bar ids and
 * `bars` holds the place and kind of each bar, so a function that moves a bar has to keep the two
 * in step. FreeSpan gives the limits of a slide and MoveBar writes it, Settle drops bars into free
 * cells, and Rise shifts the grid up. A deletion takes two steps: PlanDelete lists the outcomes
 * and ApplyDelete carries them out, and the board must stay unchanged in between because the plan
 * names bars by id and state.
 */
#include "game/board/BoardRules.h"

#include <algorithm>

namespace BoardRules {

// The id is the size of `bars` before the push. Set overwrites what a cell held and ignores cells
// outside the grid, so the caller has to pick a free place.
int Board::Add(const Bar& b) {
    int index = static_cast<int>(bars.size());
    bars.push_back(b);
    for (int k = 0; k < b.length; ++k) Set(b.x + k, b.y, index);
    return index;
}

// Searches the grid by id, so it works whatever the bar's x and y say. The entry in `bars` stays:
// erasing it would shift the ids of the bars after it.
void Board::Remove(int bar) {
    for (int& c : cells)
        if (c == bar) c = -1;
}

bool Board::RowEmpty(int y) const {
    for (int x = 0; x < kWidth; ++x)
        if (At(x, y) >= 0) return false;
    return true;
}

bool Board::RowFull(int y) const {
    for (int x = 0; x < kWidth; ++x)
        if (At(x, y) < 0) return false;
    return true;
}

std::vector<std::pair<int, int>> Board::CellsOf(int bar) const {
    std::vector<std::pair<int, int>> out;
    const Bar& b = bars[bar];
    for (int k = 0; k < b.length; ++k)
        if (At(b.x + k, b.y) == bar) out.push_back({b.x + k, b.y});
    return out;
}

// Tries each start column in the held bar's row and notes those where another bar is in the way;
// the nearest blocked starts on either side of x0 become the limits. With length 2 and another bar
// on column 5 alone, starts 4 and 5 are blocked: from x0 = 1 the span is [0, 4), from x0 = 6 it is
// [6, 7).
Span FreeSpan(const Board& b, int bar, float x0) {
    const Bar& held = b.bars[bar];
    const int L = held.length;
    int r = held.y;
    int blocked[kWidth], n = 0;
    for (int s = 0; s <= kWidth - L; ++s)
        for (int k = 0; k < L; ++k) {
            int o = b.At(s + k, r);
            if (o >= 0 && o != bar) {
                blocked[n++] = s;
                break;
            }
        }
    Span span;
    span.max = kWidth + 1 - L;
    // `blocked` is in ascending order, so the search for the left limit runs backwards to meet the
    // nearest one first, and the search for the right limit runs forwards.
    for (int i = n - 1; i >= 0; --i)
        if (x0 > blocked[i]) {
            span.min = blocked[i] + 1;
            break;
        }
    for (int i = 0; i < n; ++i)
        if (x0 < blocked[i]) {
            span.max = blocked[i];
            break;
        }
    return span;
}

// Nothing here checks that the new cells are free, so `to` should come from FreeSpan. The old
// cells are emptied first because the old and new places may overlap.
void MoveBar(Board& b, int bar, int to) {
    Bar& info = b.bars[size_t(bar)];
    b.Remove(bar);
    info.x = to;
    for (int k = 0; k < info.length; ++k) b.Set(to + k, info.y, bar);
}

std::vector<Fall> Settle(Board& b) {
    std::vector<Fall> falls;
    // Row 0 cannot fall. Going upwards, the bars below have already landed when a bar is looked
    // at, which is why one pass is enough.
    for (int y = 1; y < kHeight; ++y) {
        int last = -1;
        for (int x = 0; x < kWidth; ++x) {
            int bar = b.At(x, y);
            if (bar < 0 || bar == last) continue;
            last = bar;
            Bar& info = b.bars[size_t(bar)];
            // Columns the bar covers in this row, as the grid holds them.
            int cols[kWidth], n = 0;
            for (int k = 0; k < info.length; ++k)
                if (b.At(info.x + k, y) == bar) cols[n++] = info.x + k;
            int d = 0;
            // Counts the free rows below, stopping at the first with any of the bar's columns
            // taken. A bar in row 3 over a single filled cell in row 0 gets d = 2 and lands in row
            // 1.
            for (int row = y - 1; row >= 0; --row) {
                bool free = true;
                for (int i = 0; i < n && free; ++i) free = b.At(cols[i], row) < 0;
                if (!free) break;
                ++d;
            }
            if (d > 0) {
                for (int i = 0; i < n; ++i) {
                    b.Set(cols[i], y, -1);
                    b.Set(cols[i], y - d, bar);
                }
                info.y = y - d;
                falls.push_back({bar, d, y - d});
            }
        }
    }
    return falls;
}

std::vector<int> CollectBars(const Board& b) {
    std::vector<int> out;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            int bar = b.At(x, y);
            if (bar >= 0 && std::find(out.begin(), out.end(), bar) == out.end()) out.push_back(bar);
        }
    return out;
}

std::vector<int> CollectBarsInRows(const Board& b, int lo, int hi) {
    std::vector<int> out;
    // Columns are the outer loop here, unlike in CollectBars, so a bar is listed at its leftmost
    // column and the order sweeps from left to right.
    for (int x = 0; x < kWidth; ++x)
        for (int y = lo; y <= hi; ++y) {
            int bar = b.At(x, y);
            if (bar >= 0 && std::find(out.begin(), out.end(), bar) == out.end()) out.push_back(bar);
        }
    return out;
}

// A combo of 0 or 1 pays the plain length; length 4 at combo 3 pays 12.
int BarPoints(int length, int combo) { return combo > 1 ? combo * length : length; }

namespace {
// Keeps the first of equal ids and the order of the rest, since the plan's lists are in the order
// things happen.
void Dedupe(std::vector<int>& v) {
    std::vector<int> out;
    for (int x : v)
        if (std::find(out.begin(), out.end(), x) == out.end()) out.push_back(x);
    v = std::move(out);
}
bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Follows the chain: every bomb among the targets also takes its four neighbours.
void FindBombTargets(const Board& b, std::vector<int>& pending, std::vector<int>& all) {
    while (!pending.empty()) {
        std::vector<int> bombs;
        int last = -1;
        // Works in waves: the bars pending now go into `all`, and the neighbours of the bombs
        // among them form the next wave. Bars already in `all` are not queued again, which ends
        // the chain even when two bombs touch. One wave can still hold a bar twice, so the caller
        // removes duplicates.
        for (int bar : pending) {
            if (bar == last) continue;
            last = bar;
            all.push_back(bar);
            if (b.bars[bar].bomb) bombs.push_back(bar);
        }
        pending.clear();
        for (int bomb : bombs)
            for (auto [cx, cy] : b.CellsOf(bomb)) {
                const std::pair<int, int> around[4] = {{cx, cy + 1}, {cx, cy - 1}, {cx - 1, cy}, {cx + 1, cy}};
                const bool inside[4] = {cy < kHeight - 1, cy > 0, cx > 0, cx < kWidth - 1};
                for (int i = 0; i < 4; ++i) {
                    if (!inside[i]) continue;
                    int n = b.At(around[i].first, around[i].second);
                    if (n >= 0 && !Contains(all, n)) pending.push_back(n);
                }
            }
    }
}
}  // namespace

// Counts all full rows before it scores, so every bar is paid at the final combo. With comboBefore
// 1 and two full rows, comboAtRow is 2, 3 and a removed bar of length 4 brings 12 points.
DeletePlan PlanDelete(const Board& b, int comboBefore) {
    DeletePlan plan;
    plan.combo = comboBefore;
    std::vector<int> deletion, bombPending, bombAll;
    for (int y = 0; y < kHeight; ++y) {
        if (!b.RowFull(y)) continue;
        ++plan.combo;
        plan.rows.push_back(y);
        plan.comboAtRow.push_back(plan.combo);
        int prev = -1;
        for (int x = 0; x < kWidth; ++x) {
            int bar = b.At(x, y);
            if (bar == prev) continue;
            prev = bar;
            deletion.push_back(bar);
            if (!b.bars[bar].bomb) continue;
            // Only the cells above and below are needed to start the chain: the neighbours to the
            // sides stand in the same full row and are in `deletion` already.
            for (auto [cx, cy] : b.CellsOf(bar)) {
                if (cy < kHeight - 1 && b.At(cx, cy + 1) >= 0) bombPending.push_back(b.At(cx, cy + 1));
                if (cy > 0 && b.At(cx, cy - 1) >= 0) bombPending.push_back(b.At(cx, cy - 1));
            }
        }
    }
    if (!bombPending.empty()) FindBombTargets(b, bombPending, bombAll);
    Dedupe(deletion);
    Dedupe(bombAll);
    for (int bar : deletion) {
        // A bar of a full row is dealt with by the row phase, so it leaves the blast list and is
        // not hit or paid twice. Bombs go back in below, to burn in the blast.
        std::erase(bombAll, bar);
        const Bar& info = b.bars[bar];
        if (info.stoneActive()) {
            plan.rowStoneHit = true;
            plan.rowHits.push_back({bar, DeletePlan::Outcome::StoneHit});
        } else if (info.bomb) {
            bombAll.push_back(bar);
            plan.rowHits.push_back({bar, DeletePlan::Outcome::Armed});
        } else {
            int pts = BarPoints(info.length, plan.combo);
            plan.rowPoints += pts;
            plan.rowHits.push_back({bar, DeletePlan::Outcome::Removed, pts});
        }
    }
    Dedupe(bombAll);
    for (int bar : bombAll) {
        const Bar& info = b.bars[bar];
        if (info.stoneActive()) {
            plan.blastStoneHit = true;
            plan.blast.push_back({bar, DeletePlan::BlastOutcome::StoneHit});
        } else if (info.bomb) {
            plan.blast.push_back({bar, DeletePlan::BlastOutcome::Burn});
        } else {
            int pts = BarPoints(info.length, plan.combo);
            plan.blastPoints += pts;
            plan.blast.push_back({bar, DeletePlan::BlastOutcome::Destroyed, pts});
        }
    }
    return plan;
}

// Armed bombs are passed over in the first loop and leave the grid in the second, as Burn. A stone
// bar stays and loses one hit; when its counter reaches 0 it counts as an ordinary bar in the next
// plan.
void ApplyDelete(Board& b, const DeletePlan& plan) {
    for (auto& h : plan.rowHits) {
        if (h.outcome == DeletePlan::Outcome::StoneHit) b.bars[h.bar].hardCounter -= 1;
        else if (h.outcome == DeletePlan::Outcome::Removed) b.Remove(h.bar);
    }
    for (auto& h : plan.blast) {
        if (h.outcome == DeletePlan::BlastOutcome::StoneHit) b.bars[h.bar].hardCounter -= 1;
        else b.Remove(h.bar);
    }
}

std::vector<int> Rise(Board& b) {
    std::vector<int> out;
    for (int x = 0; x < kWidth; ++x) {
        int bar = b.At(x, kHeight - 1);
        if (bar >= 0 && !Contains(out, bar)) out.push_back(bar);
    }
    for (int bar : out) b.Remove(bar);
    // Goes from the top down, so the row written to has already been copied upwards. Clearing the
    // source leaves row 0 bare for a new row.
    for (int y = kHeight - 2; y >= 0; --y)
        for (int x = 0; x < kWidth; ++x) {
            int bar = b.At(x, y);
            b.Set(x, y + 1, bar);
            b.Set(x, y, -1);
        }
    // The new y is read from the grid instead of adding 1 to every entry, because `bars` also
    // holds removed and waiting bars, which do not rise.
    std::vector<bool> moved(b.bars.size(), false);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (int bar = b.At(x, y); bar >= 0 && !moved[bar]) {
                moved[bar] = true;
                b.bars[bar].y = y;
            }
    return out;
}

// Equal neighbouring characters merge into one bar, so two bars side by side need different
// letters: "aabb...." is two bars of length 2, "aaaa...." is one of 4. On failure `out` may
// already hold the bars before the bad one; `error` may be null.
bool ParseRow(const std::string& p, std::vector<RowBar>& out, std::string* error) {
    out.clear();
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    if (p.size() != size_t(kWidth)) return fail("a row picture has " + std::to_string(kWidth) + " characters, got " + std::to_string(p.size()));
    for (char c : p)
        if (!(c == '.' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return fail(std::string("unknown character '") + c + "' in row picture");
    for (int x = 0; x < kWidth;) {
        char c = p[x];
        if (c == '.') {
            ++x;
            continue;
        }
        int len = 1;
        while (x + len < kWidth && p[x + len] == c) ++len;
        if (len > 4) return fail("a bar is 1 to 4 cells long, got " + std::to_string(len) + " in \"" + p + "\"");
        out.push_back({.x = x, .length = len, .bomb = c >= '0' && c <= '9', .hard = c >= 'A' && c <= 'Z'});
        x += len;
    }
    return true;
}

// The counters carry on from row to row, which keeps the letters of a whole board apart until they
// wrap after 26, or 10 for bombs. A stone bar with no hits left is drawn as ordinary.
std::string RowPicture(const Board& b, int y, int& ordinary, int& stone, int& bomb) {
    std::string s(kWidth, '.');
    for (int x = 0; x < kWidth;) {
        int bar = b.At(x, y);
        if (bar < 0) {
            ++x;
            continue;
        }
        const Bar& info = b.bars[bar];
        char c;
        if (info.bomb) c = char('0' + (bomb++ % 10));
        else if (info.stoneActive()) c = char('A' + (stone++ % 26));
        else c = char('a' + (ordinary++ % 26));
        int k = x;
        while (k < kWidth && b.At(k, y) == bar) s[k++] = c;
        x = k;
    }
    return s;
}

// Alternates two characters from bar to bar, so neighbours of one kind stay distinct: "ccdd...."
// and "xxyy...." both come out as "aabb....". The bars must fit the width and come in the same
// order for two shapes to compare equal.
std::string RowShape(const std::vector<RowBar>& bars) {
    std::string s(kWidth, '.');
    bool flip = false;
    for (auto& r : bars) {
        char c = r.bomb ? (flip ? '1' : '0') : r.hard ? (flip ? 'B' : 'A') : (flip ? 'b' : 'a');
        for (int k = 0; k < r.length; ++k) s[r.x + k] = c;
        flip = !flip;
    }
    return s;
}

}  // namespace BoardRules
