#include <Tallis/Logging.h>
#include <Tavrel/Tavrel.h>

#include <memory>
#include <string>

namespace {

void CountMessage(void* context, const char*, uint32_t, uint32_t, Logging::ZLevel, const ZChar*) {
  ++*static_cast<int*>(context);
}

// The host sets the logging library up through the package, as it would for Tavrel's messages.
bool LoggingWorks() {
  int messages = 0;
  Logging::Initialize(CountMessage, &messages);
  const bool initialized = Logging::LoggingIsInitialized();
  Logging::Log("consumer", 1, 0, Logging::kInfo, TAVREL_TEXT("hello"));
  Logging::Shutdown();
  return initialized && messages == 1 && !Logging::LoggingIsInitialized();
}

}  // namespace

int main() {
  std::unique_ptr<ZCSVTable> table(CreateCSVTableObject());
  table->Init(1, 2);
  table->Set(0, 1, TAVREL_TEXT("installed"));
  ZCSVTable copy(*table);
  const bool ok =
      copy.MaxRows() == 1 && copy.MaxColumns() == 2 && ZText(copy.Get(0, 1)) == TAVREL_TEXT("installed");
  return ok && LoggingWorks() ? 0 : 1;
}
