/*
 * Brings a driven game into a known state and feeds it input. Prefs are stored before the scene
 * loads, boards are built from text pictures, and a drag is sent as raw pointer events with frames
 * stepped between them.
 */
#include "tests/support/GameTest.h"

#include <gtest/gtest.h>

#include "engine/storage/Prefs.h"
#include "game/board/GameController.h"
#include "game/screens/ScreenManager.h"

namespace gametest {

bool StartNormalGame(Driver& d, Prefs prefs) {
    if (!d.ok()) return false;
    eng::Prefs::SetInt("IsTutorial", 100);
    // Stored after the tutorial flag, so an IsTutorial entry in `prefs` overrides the 100.
    for (auto& [key, value] : prefs) eng::Prefs::SetInt(key, value);
    if (!d.LoadGame(nullptr)) return false;
    ScreenManager* sm = d.screens();
    if (!sm) return false;
    sm->OpenAtOnce();  // the board takes picks only once the title's cover is open
    return d.RunUntilIdle() && d.game() && d.game()->CURRENT_STATE == GAME_EVENT_TYPE::PLAY;
}

std::vector<BoardRules::RowBar> Bars(const std::string& picture) {
    std::vector<BoardRules::RowBar> bars;
    std::string error;
    // A bad picture fails the running test without stopping it; the caller still gets whatever was
    // parsed.
    EXPECT_TRUE(BoardRules::ParseRow(picture, bars, &error)) << picture << ": " << error;
    return bars;
}

void SetBoard(GameController* gc, const std::vector<std::string>& rows, const std::vector<std::string>& pending) {
    gc->ClearBars();
    for (size_t y = 0; y < rows.size(); ++y) gc->SetRow(int(y), Bars(rows[y]));
    for (const std::string& p : pending) gc->AppendPending(Bars(p));
}

void DragWithoutWaiting(Driver& d, const Move& m) {
    eng::Vec2 from = d.CellToScreen(float(m.x), float(m.y)), to = d.CellToScreen(float(m.to), float(m.y));
    d.PointerMove(from);
    d.PointerDown(from);
    // The press gets a frame of its own at the start cell before the pointer moves.
    d.Step();
    d.PointerMove(to);
    d.Step();
    d.PointerUp(to);
    d.Step();
}

}  // namespace gametest
