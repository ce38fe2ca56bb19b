// What a load does to a table, for the tests that compare the record scanner
// with the matcher alone.

#ifndef TAVREL_TESTS_LOADOUTCOME_H_
#define TAVREL_TESTS_LOADOUTCOME_H_

#include <Tallis/Logging.h>
#include <Tavrel/Tavrel.h>

#include <vector>

#include "tests/LogRecords.h"
#include "tests/TableFiles.h"

namespace NLoadOutcome {

// Collects the texts logged while it lives into `logged`.
class LogCapture {
 public:
  explicit LogCapture(std::vector<ZText>* logged) : mLogged(logged) {
    Logging::Initialize(NLogRecords::Collect, &mRecords);
  }
  ~LogCapture() {
    Logging::Shutdown();
    for (const NLogRecords::Record& record : mRecords) mLogged->push_back(record.text);
  }

 private:
  std::vector<ZText>* const mLogged;
  std::vector<NLogRecords::Record> mRecords;
};

// A load's result, the table (marked beforehand) after it, and what it logged.
struct Loaded {
  bool loaded = false;
  NTableFiles::Cells cells;
  std::vector<ZText> logged;
  bool operator==(const Loaded& other) const {
    return loaded == other.loaded && cells == other.cells && logged == other.logged;
  }
};

// What `load(ZCSVTable*)` does to a marked table.
template <class Load>
Loaded LoadInto(Load&& load) {
  Loaded outcome;
  ZCSVTable table = NTableFiles::MarkedTable();
  {
    const LogCapture log(&outcome.logged);
    outcome.loaded = load(&table);
  }
  outcome.cells = NTableFiles::CellsOf(table);
  return outcome;
}

}  // namespace NLoadOutcome

#endif  // TAVREL_TESTS_LOADOUTCOME_H_
