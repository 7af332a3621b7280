/*
 * Produces the rows of bars that a game or its tutorial takes next, and holds the settings that
 * shape the random ones. A normal request serves an injected row if one waits, else a random one
 * from RowPlan; tutorial rows come from their own queue, which MakeTutorialBlock has to fill
 * first. Gameplay draws use Random::Shared and pictures Random::Cosmetic, so picture choice does
 * not disturb the sequence of rows. ParseSetting checks a setting's text, StartSettings holds the
 * list, and Awake passes each entry to Apply, so an entry added after a Leveling woke does not
 * reach it by itself.
 */
#include "game/rows/Leveling.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Random.h"
#include "engine/fields/Fields.h"
#include "game/rows/RowPlan.h"

namespace {
// The tutorial script: each bar as (first column, length, is it the bar to move).
struct TutorialBar {
    int x, length;
    bool move;
};
// The bars of a row must not overlap and must stay within columns 0 to 7: {5, 2, true} covers
// columns 5 and 6, so the next bar may start at 7. These positions are fixed and do not follow
// gridWidth.
const std::vector<std::vector<TutorialBar>> kTutorialRows = {
    {{0, 2, true}, {5, 2, true}, {7, 1, false}},
    {{0, 3, false}, {5, 2, false}, {7, 1, false}},
    {{0, 1, false}, {1, 3, false}, {6, 1, false}},
    {{0, 2, false}, {2, 4, false}},
    {{1, 3, true}, {6, 1, false}, {7, 1, false}},
    {{0, 1, false}, {1, 2, false}, {6, 2, false}},
    {{0, 2, false}, {3, 1, false}},
    {{0, 1, false}, {2, 1, false}, {3, 3, false}, {6, 2, false}},
    {{0, 1, false}, {2, 1, false}, {4, 4, false}},
    {{0, 2, false}, {2, 1, false}, {3, 1, false}, {6, 1, true}, {7, 1, false}},
    {{0, 3, false}, {3, 1, false}, {5, 1, false}, {6, 2, false}},
    {{1, 2, false}, {3, 2, false}, {5, 2, false}},
    {{0, 2, false}, {3, 3, false}, {6, 1, false}, {7, 1, false}},
    {{1, 2, false}, {4, 1, false}, {5, 3, false}},
};
}  // namespace

const std::vector<eng::SpritePtr>& Leveling::Pictures(int length) const {
    switch (length) {
        case 1: return block1_image;
        case 2: return block2_image;
        case 3: return block3_image;
        // Any length outside 1 to 3 gets the four-cell pictures.
        default: return block4_image;
    }
}

// Uses the default weights and advances the shared gameplay stream, so an extra call changes the
// random rows that come after it.
void Leveling::GenerateBlocksList(std::vector<int>& blocksList) { RowPlan::Generate(blocksList, eng::Random::Shared(), gridWidth); }

Row Leveling::LineReturn(int /*score*/) { return MakeLine_RightCustom(0); }

Row Leveling::MakeLine_RightCustom(int /*level*/) {
    Row row;
    // Bombs and stone bars keep the picture they came with.
    auto picture = [this](Rows::Bar& b) {
        if (!b.bomb && !b.hard) b.picture = eng::Random::Cosmetic().Range(0, int(Pictures(b.length).size()));
    };
    // An injected row skips RowPlan and so takes nothing from the gameplay stream: the next random
    // row is the one that would have come anyway.
    if (!injected.empty()) {
        // A copy, not a reference, because pop_front destroys the original.
        auto bars = injected.front();
        injected.pop_front();
        // Listed from the right, like generated rows.
        for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
            Rows::Bar b = *it;
            picture(b);
            row.push_back(b);
        }
        return row;
    }
    // The rules' draws first, from the gameplay stream; the pictures from the cosmetic one.
    RowPlan::Settings settings{.width = gridWidth, .bombChance = rows_bomb_chance, .stoneChance = rows_stone_chance};
    row = RowPlan::MakeRow(eng::Random::Shared(), settings);
    for (Rows::Bar& b : row) picture(b);
    return row;
}

void Leveling::MakeTutorialBlock() {
    // Clearing first makes a second call restart the script instead of queueing it twice.
    ResetTutorial();
    for (auto& script : kTutorialRows) {
        Row row;
        for (auto& s : script)
            row.push_back({.x = s.x,
                           .length = s.length,
                           .picture = eng::Random::Cosmetic().Range(0, 4),
                           .look = s.move ? Rows::Look::TutorialMove : Rows::Look::Tutorial});
        TutorialHurdleList.push_back(std::move(row));
    }
}

Row Leveling::TutorialLineReturn() {
    // front() on an empty deque is undefined, so a finished or unfilled script answers with an
    // empty row.
    if (TutorialHurdleList.empty()) return {};
    Row row = std::move(TutorialHurdleList.front());
    TutorialHurdleList.pop_front();
    return row;
}

void Leveling::ResetTutorial() { TutorialHurdleList.clear(); }

void Leveling::DeclareFields(eng::FieldList& f) {
    f.Add("gridWidth", &gridWidth);
    f.Add("rows_bomb_chance", &rows_bomb_chance, 0.0f, 1.0f);
    f.Add("rows_stone_chance", &rows_stone_chance, 0.0f, 1.0f);
}

namespace {
// The settings a player may change: the board's width is not one of them.
constexpr const char* kSettingKeys[] = {"rows_bomb_chance", "rows_stone_chance"};
}  // namespace

std::vector<Leveling::Setting>& Leveling::StartSettings() {
    // One list shared by every Leveling, created on first use; Awake reads it without emptying it,
    // so later instances get the same settings.
    static std::vector<Setting> s;
    return s;
}

bool Leveling::ParseSetting(const std::string& key, const std::string& text, eng::FieldValue& value, std::string& error) {
    bool known = false;
    for (const char* k : kSettingKeys) known = known || key == k;
    if (!known) {
        error = "unknown setting (rows_bomb_chance, rows_stone_chance)";
        return false;
    }
    // Plain decimal only, as remote values are read: strtod alone also takes hex (0x1p-2),
    // blanks and "inf".
    bool decimal = !text.empty() && text.find_first_not_of("0123456789.eE+-") == std::string::npos;
    char* end = nullptr;
    double d = decimal ? std::strtod(text.c_str(), &end) : NAN;
    // The character test still lets "1-2" through, but strtod stops after the 1 and the end check
    // refuses it; "1e999" overflows to infinity and fails isfinite.
    if (!decimal || end != text.c_str() + text.size() || !std::isfinite(d) || d < 0 || d > 1) {
        error = "the value is not a number from 0 to 1";
        return false;
    }
    value = d;
    return true;
}

bool Leveling::Apply(const Setting& s) {
    // Checked here too, because gridWidth is also a declared field and Fields::Set could otherwise
    // be asked to change it.
    for (const char* k : kSettingKeys)
        if (s.key == k) return eng::Fields::Set(*this, s.key, s.value);
    return false;
}

void Leveling::Awake() {
    for (const auto& s : StartSettings()) Apply(s);
}
