// The catalogues' cost: the game's start-up in English against a translated language (the
// catalogue is read from its built-in .po text at start), reading a catalogue alone, and a
// lookup (a binary search that hands back a view of the catalogue's own text: it cannot
// allocate).
#include "content/content.h"
#include "runtime/engine.h"
#include "runtime/languages.h"
#include "runtime/po_catalogue.h"
#include "runtime/testing/capturing_log.h"

#include <benchmark/benchmark.h>

namespace {

const char* const kLanguages[] = {"en", "de", "es", "pt_BR"};

// From nothing to the first frame of the main menu, as a front-end starts the game.
void BM_StartUpToMainMenu(benchmark::State& state) {
    const char* language = kLanguages[state.range(0)];
    for (auto _ : state) {
        runtime::EngineServices s;
        s.log = std::make_unique<runtime::CapturingLog>();
        s.language = language;
        runtime::Engine engine(std::move(s));
        content::registerAll(engine.resources(), engine.scenes());
        engine.loadSceneNow(content::startScene());
        engine.runFrame(1.0f / 60.0f);
    }
    state.SetLabel(language);
}
BENCHMARK(BM_StartUpToMainMenu)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_ReadCatalogue(benchmark::State& state) {
    const char* language = kLanguages[state.range(0)];
    const auto text = runtime::embeddedCatalogue(language);
    for (auto _ : state) {
        runtime::PoCatalogue c(language, text, "po", nullptr);
        benchmark::DoNotOptimize(c.size());
    }
    state.SetLabel(language);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}
BENCHMARK(BM_ReadCatalogue)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

void BM_Lookup(benchmark::State& state) {
    runtime::GameTexts texts(nullptr);
    texts.use("de");
    long looked = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(texts.text("BALL SHOP"));
        benchmark::DoNotOptimize(texts.text("Tap a building to open it"));
        benchmark::DoNotOptimize(texts.plural("Do you want to earn %d Coin (%d/%d )?",
                                              "Do you want to earn %d Coin (%d/%d )?", 53));
        benchmark::DoNotOptimize(texts.text("12345"));  // not in the catalogue
        looked += 4;
    }
    state.SetItemsProcessed(looked);
}
BENCHMARK(BM_Lookup);

}  // namespace
