// Cost of writing the save document: building the records, the compact JSON text and the
// atomic file replacement.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/DataFolder.h"
#include "framework/core/JsonWriter.h"
#include "framework/core/SaveManager.h"

namespace {

using namespace Corvane::Saves;

// Hands back a record fixed in advance, so the measured saves have no game state to gather.
class TypicalSaveable : public eng::Component, public ISaveable {
public:
    std::string id;
    SaveRecord record;
    std::string SaveId() const override { return id; }
    SaveRecord Save() override { return record; }
};

// A document like the game's: currencies, themes and an escaped promotion record.
SaveValue TypicalDocument() {
    return SaveRecord{
        {"Currencies", SaveRecord{{"currency_values", SaveList{1250, 0}}}},
        {"theme_manager",
         SaveRecord{{"active_theme_index", 2}, {"unlocked_themes", SaveList{"classic", "night", "forest"}}}},
        {"promo", SaveRecord{{"PromoManagerData", SaveManager::SaveKeyToJson(SaveRecord{
                                                      {"lastShown", "2024-05-01 10:00:00"}, {"shows", 3}})}}},
    };
}

void BM_ConvertToJsonString(benchmark::State& state) {
    // Built once outside the loop, so only the conversion to text is timed.
    SaveValue doc = TypicalDocument();
    for (auto _ : state) benchmark::DoNotOptimize(ConvertToJsonString(doc, false));
}
BENCHMARK(BM_ConvertToJsonString);

void BM_SaveManagerSave(benchmark::State& state) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "marrowfen-bench-XXXXXX").string();
    // mkdtemp replaces the X's in tmpl itself, so from here on tmpl is the real folder's path.
    if (!::mkdtemp(tmpl.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // Set before the SaveManager exists, so its saves are meant for the temporary folder from the
    // start.
    eng::DataFolder::SetRoot(tmpl);
    eng::Log::SetStderr(false);
    auto* save = eng::GameObject::Create("Save")->AddComponent<SaveManager>();
    const SaveValue document = TypicalDocument();
    // A reference into document, which must stay alive while doc is used; std::get throws if the
    // value is not a SaveRecord.
    const auto& doc = std::get<SaveRecord>(document.data());
    for (auto& [id, record] : doc) {
        auto* s = eng::GameObject::Create(id)->AddComponent<TypicalSaveable>();
        // Id and record are filled in before Register, so the manager is never handed a half-made
        // entry.
        s->id = id;
        s->record = std::get<SaveRecord>(record.data());
        save->Register(s);
    }
    for (auto _ : state) benchmark::DoNotOptimize(save->Save());
    // The objects go before their folder, so none is left to use a removed path.
    eng::Engine::Reset();
    std::filesystem::remove_all(tmpl);
}
BENCHMARK(BM_SaveManagerSave)->Unit(benchmark::kMicrosecond);

}  // namespace
