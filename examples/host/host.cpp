// A small host: fills a table through the exported API, reads it back and
// prints it, one row a line with cells between brackets.

#include <Tavrel/Tavrel.h>

#include <cstdio>
#include <memory>

namespace {

// The cells here are ASCII, so each code unit is one character.
void PrintCell(const ZChar* text) {
  std::putchar('[');
  for (; *text != 0; ++text) std::putchar(static_cast<char>(*text));
  std::putchar(']');
}

}  // namespace

int main() {
  std::unique_ptr<ZCSVTable> table(CreateCSVTableObject());
  table->Init(2, 2);
  table->Set(0, 0, TAVREL_TEXT("city"));
  table->Set(0, 1, TAVREL_TEXT("population"));
  table->Set(1, 0, TAVREL_TEXT("Lisbon"));
  table->Set(1, 1, TAVREL_TEXT("545923"));
  table->AddRow();
  table->Set(2, 0, TAVREL_TEXT("Porto"));
  table->Set(2, 1, TAVREL_TEXT("231962"));

  std::printf("%u rows, %u columns, separator ID %d\n", table->MaxRows(), table->MaxColumns(),
              table->GetSeparatorID());
  for (uint32_t row = 0; row < table->MaxRows(); ++row) {
    for (uint32_t column = 0; column < table->MaxColumns(); ++column) PrintCell(table->Get(row, column));
    std::putchar('\n');
  }
  return 0;
}
