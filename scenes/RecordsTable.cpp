/*
 * Builds a fixed-size table of best scores out of UI nodes and keeps its text in step with a
 * GameRecords object. Build creates all the nodes once and stores references to them. Fill then
 * only rewrites texts and switches rows on or off, so it can run any number of times. Start
 * subscribes Fill to the records' change signal.
 */
#include "scenes/RecordsTable.h"

#include "engine/render/Texture.h"
#include "framework/economy/ThemeBehaviour.h"
#include "game/records/Figures.h"
#include "game/records/GameRecords.h"
#include "scenes/Ui.h"

namespace scenes {
namespace {
// Columns as parts of the width, left to right: rank, score, stage, date, moves.
constexpr float kColumns[] = {0.08f, 0.24f, 0.16f, 0.30f, 0.22f};
// Needs one entry per column in kColumns, because the cell loop indexes both with the same
// counter.
constexpr const char* kHeads[] = {"#", "SCORE", "STAGE", "DATE", "MOVES"};
}  // namespace

RecordsTable* RecordsTable::Build(eng::GameObject* parent, eng::Vec2 top, const Look& look, GameRecords* records) {
    // The root takes only top.x; top.y is added to the head and to each row instead.
    auto* root = ui::Node("Records", parent, {top.x, 0}, {look.width, 0});
    auto* table = root->AddComponent<RecordsTable>();
    table->records = records;
    auto themed = [](eng::UIText* t, const char* item) {
        // A null theme name leaves the text with the fixed colour it was built with.
        if (item) t->gameObject()->AddComponent<Corvane::Skins::ThemeColorBehaviour>(std::string(item));
        return t;
    };
    auto cells = [&](eng::GameObject* row, eng::Color color, std::vector<eng::UIText*>& out, const char* const* texts) {
        const char* item = color == look.ink ? look.inkTheme : look.dimTheme;
        float x = -look.width / 2;
        for (size_t c = 0; c < std::size(kColumns); ++c) {
            float w = kColumns[c] * look.width;
            // The scores stand right-aligned: a gap keeps them clear of the centred stage.
            float gap = c == 1 ? 0.05f * look.width : 0.0f;
            // With a width of 1000 the score column is 240 and its gap 50, so the cell is 182 wide
            // and ends 54 before the next column; the other cells end 4 before theirs.
            auto* cell = ui::Node(std::string("Cell") + std::to_string(c), row, {x + (w - gap) / 2, 0}, {w - 8 - gap, look.rowHeight});
            auto* t = themed(ui::Text(cell, texts ? texts[c] : "", look.fontSize, color, c == 1 ? eng::TextAlign::Right : eng::TextAlign::Center),
                             item);
            t->singleLine = true;
            out.push_back(t);
            x += w;
        }
    };
    std::vector<eng::UIText*> heads;
    cells(ui::Node("Head", root, {0, top.y}, {look.width, look.rowHeight}), look.dim, heads, kHeads);
    static const eng::SpritePtr bar = eng::Shapes::Solid("records_mark", {1, 1, 1, 1});
    for (int i = 0; i < HighScoreTable::kSize; ++i) {
        float y = top.y - look.rowHeight * float(i + 1);
        auto* row = ui::Node("Row" + std::to_string(i), root, {0, y}, {look.width, look.rowHeight});
        auto* mark = ui::Node("Mark", row, {0, 0}, {look.width, look.rowHeight - 4});
        ui::Image(mark, bar, look.mark);
        std::vector<eng::UIText*> t;
        cells(row, look.ink, t, nullptr);
        // The indexes follow the column order, so reordering kColumns means changing this line
        // too.
        table->rows.push_back({row, mark, t[0], t[1], t[2], t[3], t[4]});
    }
    table->none = themed(ui::Text(ui::Node("None", root, {0, top.y - look.rowHeight * 3}, {look.width, look.rowHeight * 2}),
                                  "No finished game yet", look.fontSize, look.dim),
                         look.dimTheme);
    table->Fill();
    return table;
}

void RecordsTable::Start() {
    if (auto* r = records.get()) {
        // The callback holds a Ref, not a bare this, and does nothing once the table is gone.
        eng::Ref<RecordsTable> self(this);
        changed_ = r->changed.Subscribe([self] {
            if (self) self->Fill();
        });
    }
    // Picks up changes made between Build and the subscription.
    Fill();
}

void RecordsTable::Fill() {
    const GameRecords* r = records.get();
    const std::vector<HighScoreTable::Entry> noEntries;
    const auto& entries = r ? r->store().table.entries() : noEntries;
    // Rank is compared with the zero-based row index, so rank 0 marks the top row and -1 marks
    // none.
    int marked = r && r->last() && r->last()->counted ? r->last()->rank : -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        Row& row = rows[i];
        bool shown = i < entries.size();
        if (auto* o = row.root.get()) o->SetActive(shown);
        if (!shown) continue;
        const HighScoreTable::Entry& e = entries[i];
        if (auto* m = row.mark.get()) m->SetActive(int(i) == marked);
        if (auto* t = row.rank.get()) t->text = std::to_string(i + 1);
        if (auto* t = row.score.get()) t->text = Figures::Grouped(e.score);
        if (auto* t = row.stage.get()) t->text = std::to_string(e.stage);
        // Drops the first five characters, so "abcdefgh" shows as "daily fgh"; a non-empty value
        // must have at least five, or substr throws.
        if (auto* t = row.date.get()) t->text = e.daily.empty() ? e.date : "daily " + e.daily.substr(5);
        if (auto* t = row.moves.get()) t->text = std::to_string(e.moves);
    }
    if (auto* t = none.get()) t->gameObject()->SetActive(entries.empty());
    // Build does not set statistics, so the summary is written only when it has been assigned
    // elsewhere.
    if (auto* t = statistics.get()) {
        const GameStatistics empty;
        const GameStatistics& s = r ? r->store().statistics : empty;
        // Adding 0.5 before the cast rounds to the nearest whole number: 1234.5 becomes 1235.
        t->text = "Games " + Figures::Grouped(s.games()) + " \xC2\xB7 average " + Figures::Grouped(int64_t(s.averageScore() + 0.5)) +
                  " \xC2\xB7 median " + Figures::Grouped(int64_t(s.medianScore() + 0.5)) + "\nBest combo " +
                  std::to_string(s.bestCombo()) + " \xC2\xB7 rows " + Figures::Grouped(s.rowsCleared()) + " \xC2\xB7 play time " +
                  Figures::PlayTime(s.playSeconds());
    }
}

}  // namespace scenes
