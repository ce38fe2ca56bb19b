#include <Tallis/Logging.h>
#include <Tavrel/Tavrel.h>

#include <memory>
#include <string>

// The version the package manager or find_package found is the one the installed header gives.
#ifdef TAVREL_PACKAGE_VERSION_MAJOR
static_assert(TAVREL_VERSION_MAJOR == TAVREL_PACKAGE_VERSION_MAJOR &&
                  TAVREL_VERSION_MINOR == TAVREL_PACKAGE_VERSION_MINOR &&
                  TAVREL_VERSION_PATCH == TAVREL_PACKAGE_VERSION_PATCH,
              "Tavrel/Version.h differs from the package's version");
#endif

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
