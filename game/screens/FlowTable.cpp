/*
 * Decides which player actions are accepted at which moment of the game, and can check and print
 * those rules. The letters in kRows are turned once into a grid, which Rule reads by action and
 * moment. The name and back key arrays are indexed by enum value, so their order must match Moment
 * and Action, and a new enum value needs an entry in each array that covers it. Problems compares
 * the sources with each other, and Markdown writes them out as a table.
 */
#include "game/screens/FlowTable.h"

#include <array>
#include <cstring>

namespace FlowTable {
namespace {

// One row per action, one letter per moment in the order of Moment: y accepted, . refused,
// c refused with a click (game sound 0), b as the moment beneath the popup answers.
struct Row {
    // Build places a row by this value, so the order of rows in kRows does not matter.
    Action action;
    const char* cells;
};
// clang-format off
constexpr Row kRows[] = {
    //                           Ti Re Co Op Pl Tu Tn Mg En Of Lu Qu Ad Ov
    {Action::Drag,              " .  .  .  .  y  y  .  .  .  .  b  .  .  ."},
    {Action::BoardKeys,         " .  .  .  .  y  y  .  .  .  .  .  .  .  ."},
    {Action::Magnet,            " .  .  .  .  y  c  .  .  .  .  .  .  .  ."},
    {Action::Hint,              " .  .  .  .  y  .  .  .  .  .  .  .  .  ."},
    {Action::Help,              " .  .  .  y  y  y  y  y  .  .  .  b  .  ."},
    {Action::Menu,              " .  .  .  y  y  y  y  y  .  .  .  .  .  ."},
    {Action::Back,              " .  .  .  y  y  y  y  y  .  .  .  .  .  ."},
    {Action::BackKey,           " y  y  .  y  y  y  y  y  .  .  b  y  y  y"},
    {Action::Play,              " y  y  .  .  .  .  .  .  .  .  .  .  .  ."},
    {Action::Daily,             " y  y  .  .  .  .  .  .  .  .  .  .  .  ."},
    {Action::Records,           " y  y  .  .  .  .  .  .  .  .  .  .  .  ."},
    {Action::Settings,          " y  y  .  .  .  .  .  .  .  .  .  .  .  ."},
    {Action::MenuKey,           " y  y  .  y  y  y  y  y  .  .  .  y  .  ."},
    {Action::Home,              " .  .  .  .  .  .  .  .  .  .  .  y  .  ."},
    {Action::Restart,           " .  .  .  .  .  .  .  .  .  .  .  y  .  ."},
    {Action::Tutorial,          " y  y  .  .  .  .  .  .  .  .  .  y  .  ."},
    {Action::TutorialYes,       " .  .  .  .  .  .  .  .  .  .  .  y  .  ."},
    {Action::BackYes,           " .  .  .  .  .  .  .  .  .  .  .  y  .  ."},
    {Action::Rate,              " .  .  .  .  .  .  .  .  .  .  .  y  .  ."},
    {Action::Quit,              " .  .  .  .  .  .  .  .  .  .  .  y  .  ."},
    {Action::Close,             " y  y  y  y  y  y  y  y  .  .  .  y  .  ."},
    {Action::Continue,          " .  .  .  .  .  .  .  .  .  y  .  .  .  ."},
    {Action::NoThanks,          " .  .  .  .  .  .  .  .  .  y  .  .  .  ."},
    {Action::LevelUpButton,     " .  .  .  .  .  .  .  .  .  .  y  .  .  ."},
    {Action::OfferAdAnswer,     " .  .  .  .  .  .  .  .  .  y  .  .  y  ."},
    {Action::Countdown,         " .  .  .  .  .  .  .  .  .  y  .  .  .  ."},
};
// clang-format on

constexpr const char* kBackKey[kMoments] = {
    "quit?", "quit?", "-", "menu", "menu", "menu", "menu", "menu", "-", "-", "as beneath", "closes it",
    "closes it once it may", "closes it",
};

struct Names {
    const char* code;
    const char* shown;
};
// Too many entries fail to compile, but too few leave null pointers at the end, which must not
// reach a std::string.
constexpr Names kMomentNames[kMoments] = {
    {"Title", "title"},       {"Result", "result panel"}, {"Cover", "cover moving"},   {"Opening", "opening"},
    {"Playing", "playing"},   {"Tutorial", "tutorial"},   {"Turn", "turn under way"}, {"Magnet", "magnet"},
    {"Ending", "game ending"}, {"Offer", "continue offer"}, {"LevelUp", "level-up"}, {"Question", "menu or question"},
    {"Ad", "ad"},             {"Overlay", "login or framework popup"},
};
constexpr const char* kActionNames[kActions] = {
    "drag a bar",
    "arrows, Enter, Space on the board (d-pad, A)",
    "M / magnet button (X)",
    "H / hint button (Y)",
    "T (help)",
    "MENU",
    "BACK",
    "back key (B)",
    "PLAY, PLAY AGAIN, Enter on the title",
    "DAILY",
    "TROPHY",
    "gear (settings)",
    "Start on a pad",
    "HOME",
    "RESTART",
    "TUTORIAL",
    "YES to \"tutorial?\"",
    "YES to \"back to title?\"",
    "RATE",
    "QUIT",
    "CLOSE, NO, LATER, STAY",
    "CONTINUE",
    "NO THANKS",
    "level-up buttons",
    "the continue ad's answer",
    "countdown runs out",
};

using Grid = std::array<std::array<Answer, kMoments>, kActions>;

// Spaces are skipped without moving to the next moment, so they serve as alignment alone. An
// unknown letter is skipped the same way, which shifts the rest of its row one moment to the left;
// Problems then reports that row as one answer short. If an action had two rows, the later one
// would overwrite the earlier.
Grid Build() {
    Grid g{};
    for (const Row& r : kRows) {
        int m = 0;
        // The bound on m keeps a row with too many letters from writing past the grid.
        for (const char* c = r.cells; *c && m < kMoments; ++c) {
            switch (*c) {
                case 'y': g[size_t(r.action)][size_t(m++)] = Answer::Yes; break;
                case '.': g[size_t(r.action)][size_t(m++)] = Answer::No; break;
                case 'c': g[size_t(r.action)][size_t(m++)] = Answer::Click; break;
                case 'b': g[size_t(r.action)][size_t(m++)] = Answer::Beneath; break;
                default: break;
            }
        }
    }
    return g;
}

const Grid& Table() {
    // Built at the first call and kept, so later lookups cost just two index steps.
    static const Grid g = Build();
    return g;
}

}  // namespace

Answer Rule(Moment m, Action a) {
    // Count and anything above it is refused here, before it can index outside the grid.
    if (m >= Moment::Count || a >= Action::Count) return Answer::No;
    // Beneath is handed back as it stands: the caller knows which moment lies under the popup and
    // has to ask again with that one.
    return Table()[size_t(a)][size_t(m)];
}

// The "-" for an invalid moment is the same mark the array uses where the back key is refused.
const char* BackKeyDoes(Moment m) { return m < Moment::Count ? kBackKey[size_t(m)] : "-"; }
const char* Name(Moment m) { return m < Moment::Count ? kMomentNames[size_t(m)].shown : "?"; }
const char* CodeName(Moment m) { return m < Moment::Count ? kMomentNames[size_t(m)].code : "?"; }
const char* Name(Action a) { return a < Action::Count ? kActionNames[size_t(a)] : "?"; }

// Returns one line for each mismatch, and an empty string when the tables agree. It counts letters
// in kRows and not in the grid, because Build has already dropped any surplus ones.
std::string Problems() {
    std::string out;
    int rows[kActions] = {};
    for (const Row& r : kRows) {
        ++rows[size_t(r.action)];
        int cells = 0;
        // strchr would also match the terminating zero, but the loop ends before passing it.
        for (const char* c = r.cells; *c; ++c) cells += std::strchr("y.cb", *c) ? 1 : 0;
        if (cells != kMoments)
            out += std::string(Name(r.action)) + ": " + std::to_string(cells) + " answers, not " + std::to_string(kMoments) + "\n";
    }
    // Catches an action with no row (0) as well as one listed twice (2).
    for (int a = 0; a < kActions; ++a)
        if (rows[a] != 1) out += std::string(Name(Action(a))) + ": " + std::to_string(rows[a]) + " rows\n";
    for (int m = 0; m < kMoments; ++m) {
        // The back key is described twice, by its row in kRows and by kBackKey, and both must
        // agree: refused exactly where the text is "-". If Cover's letter became y while its text
        // stayed "-", this would report the back key at "cover moving". Click and Beneath do not
        // count as refused.
        bool refused = Rule(Moment(m), Action::BackKey) == Answer::No;
        if (refused != (std::strcmp(kBackKey[m], "-") == 0))
            out += std::string("the back key at ") + Name(Moment(m)) + " does \"" + kBackKey[m] + "\"\n";
    }
    return out;
}

// Writes a Markdown table with a column per moment and a row per action, both in enum order. The
// first header cell is blank, above the action names.
std::string Markdown() {
    std::string out = "| |";
    for (int m = 0; m < kMoments; ++m) out += std::string(" ") + Name(Moment(m)) + " |";
    out += "\n|---|";
    // The colons on both sides centre the answer columns.
    for (int m = 0; m < kMoments; ++m) out += ":-:|";
    out += "\n";
    for (int a = 0; a < kActions; ++a) {
        out += std::string("| ") + Name(Action(a)) + " |";
        for (int m = 0; m < kMoments; ++m) {
            std::string cell;
            // The back key does different things at different moments, so its row shows the texts
            // of kBackKey where the others show an answer.
            if (Action(a) == Action::BackKey) {
                cell = BackKeyDoes(Moment(m));
            } else {
                // For example, Magnet has c under Tutorial, so that cell reads "click", while its
                // y under Playing reads "yes".
                switch (Rule(Moment(m), Action(a))) {
                    case Answer::Yes: cell = "yes"; break;
                    case Answer::No: cell = "-"; break;
                    case Answer::Click: cell = "click"; break;
                    case Answer::Beneath: cell = "as beneath"; break;
                }
            }
            out += " " + cell + " |";
        }
        out += "\n";
    }
    return out;
}

}  // namespace FlowTable
