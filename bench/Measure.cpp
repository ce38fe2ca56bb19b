// Times one Load or one Save for bench/compare.py, which runs each
// measurement in a process of its own so that the peak memory is that
// operation's alone.
//
//   tavrel_measure load FILE [--reference]   times Load of FILE (with the matcher alone)
//   tavrel_measure save FILE OUT             loads FILE untimed, times Save(OUT)
//
// Each prints one JSON line: {"seconds", "cpu_seconds", "loaded" or "saved",
// "rows", "columns", "peak_mb"}, and exits 0 when the operation returned
// true, 1 when it returned false. A usage error exits 2.

#include <Scrim/Buffers.h>
#include <Tavrel/Tavrel.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "Tavrel/BlockLoader.h"
#include "Tavrel/Load.h"
#include "Util/TextConv.h"

namespace {

const char kUsage[] =
    "usage: tavrel_measure load FILE [--reference]\n"
    "       tavrel_measure save FILE OUT\n";

// The process's peak resident set so far, in megabytes (ru_maxrss is in KiB).
double PeakMegabytes() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss * 1024.0 / 1e6;
}

// Runs `operation` once, then prints its wall and CPU time, its result under
// `resultName`, the size of the table `table` tells and the peak memory as
// one JSON line. Returns the exit status: 0 when the operation returned true,
// else 1.
template <class Table, class Operation>
int TimeAndReport(Table* table, const char* resultName, Operation operation) {
  const auto start = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  const bool succeeded = operation();
  const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "{\"seconds\": %.6f, \"cpu_seconds\": %.6f, \"%s\": %s, \"rows\": %u, \"columns\": %u, "
      "\"peak_mb\": %.1f}\n",
      seconds, cpuSeconds, resultName, succeeded ? "true" : "false", table->MaxRows(), table->MaxColumns(),
      PeakMegabytes());
  return succeeded ? 0 : 1;
}

// The size of rows built as Load builds a table's.
struct ZRowsTable {
  NLoad::ZRows rows;
  uint32_t MaxRows() const { return static_cast<uint32_t>(rows.size()); }
  uint32_t MaxColumns() const { return rows.empty() ? 0 : static_cast<uint32_t>(rows.front()->size()); }
};

}  // namespace

int main(int argc, char** argv) {
  // Linked from the library's objects, so without the entry point that does this.
  SetTextConvBuffers(&NBuffers::GetTextConvBuffers());
  const bool load = argc >= 3 && std::strcmp(argv[1], "load") == 0;
  const bool matcherAlone = load && argc == 4 && std::strcmp(argv[3], "--reference") == 0;
  const bool save = argc == 4 && std::strcmp(argv[1], "save") == 0;
  if (!(load && (argc == 3 || matcherAlone)) && !save) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Arguments are UTF-8; the table takes UTF-16 paths.
  const ZText path = UTF8ToWString(argv[2]);
  ZCSVTable table;
  if (matcherAlone) {
    // What Load does with the matcher alone: the same rows, built alike.
    ZRowsTable matched;
    NLoad::ZRowBuilder builder(&matched.rows);
    const ZChar separator = table.GetSeparator(table.GetSeparatorID());
    return TimeAndReport(&matched, "loaded", [&] {
      return NBlockLoader::LoadFile(path.c_str(), separator, NBlockLoader::ZSplit::kMatcher, &builder);
    });
  }
  if (load) return TimeAndReport(&table, "loaded", [&] { return table.Load(path.c_str()); });
  if (!table.Load(path.c_str())) {
    std::fprintf(stderr, "tavrel_measure: cannot load %s\n", argv[2]);
    return 1;
  }
  const ZText out = UTF8ToWString(argv[3]);
  return TimeAndReport(&table, "saved", [&] { return table.Save(out.c_str()); });
}
