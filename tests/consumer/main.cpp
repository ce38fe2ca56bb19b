#include <Tavrel/Tavrel.h>

#include <memory>
#include <string>

int main() {
  std::unique_ptr<ZCSVTable> table(CreateCSVTableObject());
  table->Init(1, 2);
  table->Set(0, 1, TAVREL_TEXT("installed"));
  ZCSVTable copy(*table);
  const bool ok = copy.MaxRows() == 1 && copy.MaxColumns() == 2 &&
                  std::basic_string<ZChar>(copy.Get(0, 1)) == TAVREL_TEXT("installed");
  return ok ? 0 : 1;
}
