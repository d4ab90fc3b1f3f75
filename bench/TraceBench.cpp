// Writing trace events as JSON Lines and as text: the cost per event of the
// escaping that keeps every line valid UTF-8 and safe on a terminal, for the
// plain ASCII the game mostly writes and for text in other scripts.
#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>
#include <string_view>

#include "engine/trace/TraceWriters.h"

namespace {

// Swallows everything, so the writer's own work is what is measured.
class NullBuffer final : public std::streambuf {
protected:
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    int overflow(int c) override { return c; }
};

constexpr std::string_view ascii = "/Canvas/Panels/Armory/Weapons/PriceText";
constexpr std::string_view other_scripts = "\xE6\xAD\xA6\xE5\x99\xA8\xE3\x82\x92\xE8\xB2\xB7\xE3\x81\x86 caf\xC3\xA9";

template <class Writer>
void WriteEvents(benchmark::State& state, std::string_view value) {
    NullBuffer sink;
    std::ostream out(&sink);
    Writer writer(out);
    const engine::TraceField fields[] = {{"path", ascii}, {"value", value}};
    const engine::TraceEvent event{741, 12.34, "text", fields};
    for (auto _ : state) writer.write(event);
    state.SetItemsProcessed(state.iterations());
}

void JsonlAscii(benchmark::State& state) { WriteEvents<engine::JsonlTraceWriter>(state, "2150 coins"); }
void JsonlOtherScripts(benchmark::State& state) { WriteEvents<engine::JsonlTraceWriter>(state, other_scripts); }
void TextAscii(benchmark::State& state) { WriteEvents<engine::TextTraceWriter>(state, "2150 coins"); }
void TextOtherScripts(benchmark::State& state) { WriteEvents<engine::TextTraceWriter>(state, other_scripts); }

BENCHMARK(JsonlAscii);
BENCHMARK(JsonlOtherScripts);
BENCHMARK(TextAscii);
BENCHMARK(TextOtherScripts);

}  // namespace

BENCHMARK_MAIN();
