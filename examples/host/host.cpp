// A small host: sets up logging, loads a sample, edits the table and saves it
// in the library's own dialect. Run it from the repository root.

#include <Tallis/Logging.h>
#include <Tavrel/Tavrel.h>

#include <cstdio>
#include <memory>
#include <string>

int main() {
  Logging::Initialize(nullptr, nullptr);  // the library's messages go to standard error
  std::unique_ptr<ZCSVTable> table(CreateCSVTableObject());
  table->SetSeparator(0);  // split fields at ","
  if (!table->Load(TAVREL_TEXT("examples/prices-cp1252.csv"))) return 1;

  table->Set(0, 2, TAVREL_TEXT("Remark"));  // false outside the table
  table->AddRow();                          // as wide as row 0
  table->Set(table->MaxRows() - 1, 0, TAVREL_TEXT("Tea"));
  const ZChar* price = table->Get(1, 1);  // never null: "" outside the table
  std::printf("%u rows, %u columns; cell (1, 1) holds %zu code units\n", table->MaxRows(),
              table->MaxColumns(), std::char_traits<ZChar>::length(price));

  const bool saved = table->Save(TAVREL_TEXT("prices-utf16"));  // writes prices-utf16.csv
  Logging::Shutdown();
  return saved ? 0 : 1;
}
