// The stages of Load and Save on a generated file of mixed text, with Google
// Benchmark: decoding, the record scanner's pass, scanning and filling the
// table, the matcher's split, the whole Load, and Save.
//
//   tavrel_stage_bench [--benchmark_filter=...]   (TAVREL_BENCH_MB sets the size, default 8)

#include <Scrim/Buffers.h>
#include <Tavrel/Tavrel.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "Tavrel/Matcher.h"
#include "Tavrel/Reader.h"
#include "Tavrel/RecordScanner.h"
#include "Util/TextConv.h"
#include "tests/testing/Splits.h"

namespace {

// About `bytes` of UTF-8 CSV with a byte-order mark and CR LF line ends: eight
// fields a row, Latin, Greek and symbols, about one field in seven quoted,
// some of those holding ";", line breaks and doubled quotation marks.
std::string MixedCsv(size_t bytes) {
  static const char* const kFields[] = {
      "alpha",
      "Z\xC3\xBCrich",
      "na\xC3\xAFve caf\xC3\xA9",
      "12345",
      "3.14159",
      "\xCE\xB1\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1",
      "",
      "x",
      "100 \xE2\x82\xAC",
      "Stra\xC3\x9F"
      "e 7",
      "\xE2\x86\x92 next",
      "Brand\xE2\x84\xA2",
      "\"quoted; with \"\"marks\"\"\r\nand a line\"",
      "\"a;b\"",
  };
  const size_t kinds = sizeof kFields / sizeof kFields[0];
  std::mt19937 random(7);
  std::string csv = "\xEF\xBB\xBF";
  while (csv.size() < bytes) {
    for (int column = 0; column < 8; ++column) {
      if (column > 0) csv += ';';
      csv += kFields[random() % kinds];
    }
    csv += "\r\n";
  }
  return csv;
}

struct Data {
  Data() {
    SetTextConvBuffers(&NBuffers::GetTextConvBuffers());
    const char* megabytes = std::getenv("TAVREL_BENCH_MB");
    csv = MixedCsv((megabytes != nullptr ? std::strtoul(megabytes, nullptr, 10) : 8) * 1000000);
    std::istringstream in(csv);
    NReader::DecodeStream(in, csv.size(), &decoded);
    if (decoded.back() != '\n') decoded.push_back('\n');
    path = std::filesystem::temp_directory_path() / "tavrel-stage-bench.csv";
    std::ofstream(path, std::ios::binary).write(csv.data(), static_cast<std::streamsize>(csv.size()));
    const std::u16string name = path.u16string();
    loaded.Load(ZText(name.begin(), name.end()).c_str());
  }
  ~Data() { std::filesystem::remove(path); }

  std::string csv;
  ZText decoded;
  std::filesystem::path path;
  ZCSVTable loaded;
};

Data& TheData() {
  static Data data;
  return data;
}

void CountBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TheData().csv.size()));
}

void Decode(benchmark::State& state) {
  for (auto _ : state) {
    std::istringstream in(TheData().csv);
    ZText text;
    benchmark::DoNotOptimize(NReader::DecodeStream(in, TheData().csv.size(), &text));
    benchmark::DoNotOptimize(text.data());
  }
  CountBytes(state);
}

void Scan(benchmark::State& state) {
  const ZText& text = TheData().decoded;
  for (auto _ : state) {
    size_t matches = 0;
    NRecordScanner::ZScanner scanner(';', NMatcher::StackLayout());
    scanner.Scan(text.data(), 0, text.size(), true, [&](const NRecordScanner::ZMatch&) { ++matches; });
    benchmark::DoNotOptimize(matches);
  }
  CountBytes(state);
}

// A sink that stores nothing, so that SplitAndWalk times the split alone.
class ZCountingSink final : public NTableWalk::ZTableSink {
 public:
  bool Record(const NTableWalk::ZField*, size_t count) override {
    fields += count;
    return true;
  }
  void Commit() override {}

  size_t fields = 0;
};

// Load's second stage without a table: the scan, the fields made values in
// place, and the walk that gathers them into records.
void SplitAndWalk(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ZText text = TheData().decoded;
    state.ResumeTiming();
    ZCountingSink sink;
    benchmark::DoNotOptimize(NTesting::LoadText(&text, ';', NBlockLoader::ZSplit::kScanner, &sink));
    benchmark::DoNotOptimize(sink.fields);
  }
  CountBytes(state);
}

// Load's second stage on decoded text: the scan and the filling, through the
// table's own operations.
void ScanAndFill(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ZText text = TheData().decoded;
    auto table = std::make_unique<ZCSVTable>();
    state.ResumeTiming();
    benchmark::DoNotOptimize(NTesting::LoadText(&text, ';', NBlockLoader::ZSplit::kScanner, table.get()));
    state.PauseTiming();
    table.reset();  // the table's destruction is not Load's
    state.ResumeTiming();
  }
  CountBytes(state);
}

void MatcherSplit(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ZText text = TheData().decoded;
    NMatcher::ZTokenList tokens;
    state.ResumeTiming();
    NMatcher::SplitRecords(&text, ';', &tokens);
    benchmark::DoNotOptimize(tokens.Size());
  }
  CountBytes(state);
}

void Load(benchmark::State& state) {
  const std::u16string name = TheData().path.u16string();
  const ZText path(name.begin(), name.end());
  for (auto _ : state) {
    auto table = std::make_unique<ZCSVTable>();
    benchmark::DoNotOptimize(table->Load(path.c_str()));
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
  CountBytes(state);
}

void Save(benchmark::State& state) {
  const std::u16string name = (TheData().path.parent_path() / "tavrel-stage-bench-saved.csv").u16string();
  const ZText path(name.begin(), name.end());
  for (auto _ : state) benchmark::DoNotOptimize(TheData().loaded.Save(path.c_str()));
  CountBytes(state);
  std::filesystem::remove(std::filesystem::path(name));
}

BENCHMARK(Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitAndWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanAndFill)->Unit(benchmark::kMillisecond);
BENCHMARK(MatcherSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
