/*
 * Plays turns, openings, a continue and a magnet on a bare BoardRules model and checks two
 * results: the report, compared as text through Describe, and the model left behind. Boards and
 * waiting rows are written as row pictures, which Make turns into a Model, while ListRows supplies
 * the rows drawn during play, so they are known beforehand. The table test pins the order of
 * steps; the tests after it look at what stays in the model, such as the best score, the waiting
 * rows and the milestones still due.
 */
#include "game/board/TurnReport.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using namespace BoardRules;

namespace {

// ASSERT macros need a function that returns void, so a picture that fails to parse is reported
// with EXPECT and the test goes on with the bars it got.
std::vector<RowBar> Bars(const std::string& picture) {
    std::vector<RowBar> bars;
    EXPECT_TRUE(ParseRow(picture, bars, nullptr)) << picture;
    return bars;
}

// Rows from pictures, in order; then the same plain row for ever.
class ListRows : public RowSource {
public:
    explicit ListRows(std::vector<std::string> rows = {}) : rows_(rows.begin(), rows.end()) {}
    std::vector<Rows::Bar> NextRow() override { return Next(); }
    std::vector<Rows::Bar> NextTutorialRow() override { return Next(); }

private:
    // Normal and tutorial rows come from this one list, so the report's wording, not the bars,
    // tells the two kinds of rise apart.
    std::vector<Rows::Bar> Next() {
        // Columns 2 and 5 are empty in this row, so however many copies rise, none is full by
        // itself and no unplanned delete gets into a report.
        if (rows_.empty()) return Bars("aa.bb.cc");
        // A copy, because pop_front destroys the element that front refers to.
        std::string r = rows_.front();
        rows_.pop_front();
        return Bars(r);
    }
    std::deque<std::string> rows_;
};

// Rows bottom first, then the pending rows.
Model Make(const std::vector<std::string>& rows, const std::vector<std::string>& pending) {
    // Bars stay where the picture puts them, even in the air. In the bomb case the d at column 7
    // of row 2 has two empty cells below it and drops to row 0 in the turn's first fall; the
    // report says "fall 1" because it counts bars, not rows.
    Model m;
    for (size_t y = 0; y < rows.size(); ++y) SetRow(m, int(y), Bars(rows[y]), nullptr);
    for (const auto& p : pending) AppendPending(m, Bars(p));
    return m;
}

std::string Row(const Model& m, int y) {
    // The counters start again at 0 on every call, so a row built from dd.ee.ff reads back as
    // aa.bb.cc. Expected values must use the fresh letters.
    int a = 0, b = 0, c = 0;
    return RowPicture(m.board, y, a, b, c);
}

// What a case sets beyond the board.
struct Setup {
    // Values the model holds before the move. A combo of 4 makes the next cleared row the fifth of
    // the run, and its 8 cells then score 8 * 5 = 40.
    int combo = 0, xp = 0, score = 0;
    int tutorialTurn = -1;  // -1: not in the tutorial
};
struct TurnCase {
    const char* name;
    std::vector<std::string> rows, pending;
    Move move;
    // For example, c slides from column 0 to 3 and falls into the gap of aaa.bbbb; the full row
    // scores 3 + 4 + 1 = 8 and leaves the board empty. The normal rise puts one row back, "refill
    // 1" raises a second, and the closing "refill 0" finds nothing more to add.
    std::string report;
    Setup setup = {};
};

// Each row: a board, a move, and the whole turn the rules report for it, in order.
const TurnCase kTurns[] = {
    {"nothing clears: the row rises, the combo ends",
     {"aaa.bbbb", "c......."},
     {"dd.ee.ff", "gg.hh.ii"},
     {0, 1, 1},
     "move 0,1 to 1\nfall 0\ndelete none\nrise entered 3\nfall 0\ndelete none\nrefill 0\nwarning off\nend: play on\n",
     {.combo = 3}},
    {"a fall completes a row: the second pass deletes it",
     {"aaa.bbbb", "c......."},
     {"dd.ee.ff", "gg.hh.ii"},
     {0, 1, 3},
     "move 0,1 to 3\nfall 1\ndelete rows 0 points 8 combo 1 xp 8\nfall 0\ndelete none\nrise entered 3\nfall 0\n"
     "delete none\nrefill 1\nrise entered 3\nfall 0\ndelete none\nrefill 0\nwarning off\nend: play on\n"},
    {"the row completes the stage: one level-up, a magnet, no excess kept",
     {"aaa.bbbb", "c......."},
     {"dd.ee.ff", "gg.hh.ii"},
     {0, 1, 3},
     "move 0,1 to 3\nfall 1\ndelete rows 0 points 8 combo 1 xp 8\nlevel up to 2 magnets 1\nfall 0\ndelete none\n"
     "rise entered 3\nfall 0\ndelete none\nrefill 1\nrise entered 3\nfall 0\ndelete none\nrefill 0\nwarning off\n"
     "end: play on\n",
     {.xp = kExperienceTarget - 8}},
    {"the fifth row of a run: the combo milestone's magnet",
     {"aaa.bbbb", "c......."},
     {"dd.ee.ff", "gg.hh.ii"},
     {0, 1, 3},
     "move 0,1 to 3\nfall 1\ndelete rows 0 points 40 combo 5 xp 8\nreached achievement_5_combo_complete\nfall 0\n"
     "delete none\nrise entered 3\nfall 0\ndelete none\nrefill 1\nrise entered 3\nfall 0\ndelete none\nrefill 0\n"
     "warning off\nend: play on\nmilestone 0 magnets 1\n",
     {.combo = 4}},
    {"the score ends the turn in an achievement's window",
     {"aaa.bbbb", "c......."},
     {"dd.ee.ff", "gg.hh.ii"},
     {0, 1, 3},
     "move 0,1 to 3\nfall 1\ndelete rows 0 points 8 combo 1 xp 8\nfall 0\ndelete none\nrise entered 3\nfall 0\n"
     "delete none\nrefill 1\nrise entered 3\nfall 0\ndelete none\nrefill 0\nwarning off\nend: play on\n"
     "reached achievement_elementary_level_license\n",
     {.score = 795}},
    {"a bomb sets off the bomb above it, which takes its neighbours",
     {"0aaaabb.", "1e...g..", "f......d"},
     {"gg.hh.ii", "jj.kk.ll"},
     {5, 1, 4},
     "move 5,1 to 4\nfall 1\ndelete rows 0 points 9 combo 1 bombs 2 blasted 2 xp 7\nfall 1\ndelete none\n"
     "rise entered 3\nfall 0\ndelete none\nrefill 0\nwarning off\nend: play on\n"},
    {"a stone bar takes the hit and stays",
     {"AAA.bbbb", "c......."},
     {"dd.ee.ff", "gg.hh.ii"},
     {0, 1, 3},
     "move 0,1 to 3\nfall 1\ndelete rows 0 points 5 combo 1 stones 1 xp 5\nfall 0\ndelete none\nrise entered 3\n"
     "fall 0\ndelete none\nrefill 0\nwarning off\nend: play on\n"},
    {"a cleared board gets two rows back",
     {"aaa.bbbb", "c......."},
     {"dd.ee.ff"},
     {0, 1, 3},
     "move 0,1 to 3\nfall 1\ndelete rows 0 points 8 combo 1 xp 8\nfall 0\ndelete none\nrise\nfall 0\ndelete none\n"
     "refill 2\nrise entered 3\nrise entered 3\nfall 0\ndelete none\nrefill 0\nwarning off\nend: play on\n"},
    {"the stack reaches the end row: the game is over, no milestone",
     {"aaa.bbbb", "aaa.bbbb", "aaa.bbbb", "aaa.bbbb", "aaa.bbbb", "aaa.bbbb", "aaa.bbbb", "aaa.bbbb", "aaa.bbbb"},
     {"cc.dd.ee", "ff.gg.hh"},
     {0, 8, 1},
     "move 0,8 to 1\nfall 0\ndelete none\nrise entered 3\nfall 0\ndelete none\nrefill 0\nwarning shown\n"
     "end: game over\n",
     {.combo = 20}},
    {"a tutorial move: the script's row rises, no experience, no refill, no milestone",
     {"aaa.bbbb", "c......."},
     {"dd.ee.ff", "gg.hh.ii"},
     {0, 1, 3},
     "move 0,1 to 3\nfall 1\ndelete rows 0 points 40 combo 5\nfall 0\ndelete none\nrise tutorial entered 3\n"
     "fall 0\ndelete none\nwarning off\nend: play on\n",
     {.combo = 4, .tutorialTurn = 0}},
};

TEST(PlayTurn, Table) {
    for (const TurnCase& c : kTurns) {
        Model m = Make(c.rows, c.pending);
        m.combo = c.setup.combo;
        m.xp = c.setup.xp;
        m.score = c.setup.score;
        if (c.setup.tutorialTurn >= 0) {
            m.tutorial = true;
            m.tutorialTurn = c.setup.tutorialTurn;
        }
        ListRows rows;
        TurnReport r = PlayTurn(m, c.move, rows);
        EXPECT_EQ(Describe(r), c.report) << c.name;
    }
}

// What the table's reports leave in the model.
TEST(PlayTurn, TheModelAfterwards) {
    {
        Model m = Make({"aaa.bbbb", "c......."}, {"dd.ee.ff", "gg.hh.ii"});
        m.xp = kExperienceTarget - 8;  // the row's last bar completes the stage
        m.stage = 4;
        m.magnets = kMaxMagnets;
        ListRows rows;
        // The clear empties the board, dd.ee.ff rises to row 0, and the refill brings gg.hh.ii in
        // below it, which lifts dd.ee.ff to row 1. Both rises also draw a row from the source, so
        // two are waiting again at the end.
        PlayTurn(m, {0, 1, 3}, rows);
        EXPECT_EQ(m.stage, 5);
        EXPECT_EQ(m.xp, 0) << "the level-up keeps no excess";
        EXPECT_EQ(m.magnets, kMaxMagnets) << "a full hand takes no more";
        EXPECT_EQ(m.score, 8);
        EXPECT_EQ(m.best, 8);
        EXPECT_EQ(m.combo, 1);
        EXPECT_EQ(Row(m, 1), "aa.bb.cc") << "the first waiting row, risen once more by the refill";
        EXPECT_EQ(Row(m, 0), "aa.bb.cc") << "the second, entered with the refill";
        EXPECT_EQ(m.pending.size(), 2u);
    }
    {
        // The milestones: each once per game; the combo ends with a turn that clears nothing.
        Model m = Make({"aaa.bbbb", "c......."}, {"dd.ee.ff", "gg.hh.ii"});
        m.combo = 4;
        ListRows rows;
        PlayTurn(m, {0, 1, 3}, rows);
        EXPECT_EQ(m.magnets, 1);
        EXPECT_FALSE(m.milestonesDue[0]);
        EXPECT_TRUE(m.milestonesDue[1]);
        NewGame(m);
        EXPECT_TRUE(m.milestonesDue[0]) << "a new game rewards them again";
        EXPECT_EQ(m.magnets, 1) << "magnets are kept from game to game";
    }
    {
        // Practice: the tutorial's points never make a best; its move is counted.
        Model m = Make({"aaa.bbbb", "c......."}, {"dd.ee.ff", "gg.hh.ii"});
        m.tutorial = true;
        m.best = 3;
        ListRows rows;
        // The 8 points beat the best of 3, so a best that counted practice would show here. A
        // tutorial turn has one rise and no refill, hence a single tutorial row.
        PlayTurn(m, {0, 1, 3}, rows);
        EXPECT_EQ(m.score, 8);
        EXPECT_EQ(m.best, 3);
        EXPECT_EQ(m.tutorialTurn, 1);
        EXPECT_EQ(m.tutorialRows, 1);
    }
    {
        // These fill rows 0 to 8. Sliding the top aaa one column completes nothing, so the rising
        // row lifts the stack to row 9 and the game ends.
        Model m = Make({"aaa.bbbb", "aaa.bbbb", "aaa.bbbb", "aaa.bbbb", "aaa.bbbb", "aaa.bbbb", "aaa.bbbb", "aaa.bbbb", "aaa.bbbb"},
                       {"cc.dd.ee", "ff.gg.hh"});
        ListRows rows;
        PlayTurn(m, {0, 8, 1}, rows);
        ASSERT_TRUE(m.gameOver);
        // The twelve are the two bars in each of rows 2 to 7. The rows above them drop by six,
        // from 8 and 9 to 2 and 3, so row 4 is empty. Only the first 17 characters, the length of
        // the expected text, are compared.
        TurnReport r = PlayContinue(m);
        EXPECT_EQ(Describe(r).substr(0, 17), "continue takes 12");
        EXPECT_FALSE(m.gameOver);
        EXPECT_FALSE(m.canContinue);
        EXPECT_EQ(Row(m, 2), "aaa.bbbb") << "rows 8 and 9 fell onto rows 0 and 1";
        EXPECT_TRUE(m.board.RowEmpty(4));
    }
}

TEST(PlayTurn, OpeningContinueAndMagnet) {
    Model m;
    // Four rises use up the four pictures. The first two only fill the waiting list, so they
    // report no entered bars; the third brings in aaa.bbbb and the fourth cc.dddd., two bars each,
    // and the last two pictures stay waiting.
    ListRows rows({"aaa.bbbb", "cc.dddd.", "e.ff.ggg", "hh.ii.jj"});
    EXPECT_EQ(Describe(PlayOpening(m, rows)),
              "rise\nrise\nrise entered 2\nrise entered 2\nfall 0\ndelete none\nrefill 0\n");
    EXPECT_EQ(Row(m, 1), "aaa.bbbb");
    EXPECT_EQ(Row(m, 0), "aa.bbbb.") << "letters by scan order: the second row, cc.dddd.";
    EXPECT_EQ(m.pending.size(), 2u);

    Model tut;
    // The first list is used up by now, so the tutorial needs its own. Its opening has no refill
    // step, and tutorialRows counts the rows drawn, including the two still waiting.
    ListRows script({"aaa.bbbb", "cc.dddd.", "e.ff.ggg", "hh.ii.jj"});
    EXPECT_EQ(Describe(PlayTutorialOpening(tut, script)),
              "rise tutorial\nrise tutorial\nrise tutorial entered 2\nrise tutorial entered 2\nfall 0\ndelete none\n");
    EXPECT_TRUE(tut.tutorial);
    EXPECT_EQ(tut.tutorialRows, 4);

    // PlayMagnet changes the model it is given, so the refusal is tried on a copy and m keeps the
    // opening's two rows of two bars for the real pull.
    Model none = m;
    eng::Rng rng(3);
    EXPECT_TRUE(PlayMagnet(none, rows, rng).steps.empty()) << "no magnet in hand: nothing happens";
    m.magnets = 2;
    TurnReport r = PlayMagnet(m, rows, rng);
    EXPECT_EQ(Describe(r).substr(0, 15), "magnet pulls 4\n") << "fewer than five bars: all of them";
    EXPECT_EQ(m.magnets, 1);
    EXPECT_EQ(r.Removed().size(), 4u);
}

}  // namespace
