#include "Tavrel/Separator.h"

#include "platform/Assert/Assert.h"

namespace NSeparator {
namespace {

const ZChar kCatalogue[] = {TAVREL_TEXT(','), TAVREL_TEXT(';'), TAVREL_TEXT('|'),
                            TAVREL_TEXT(':'), TAVREL_TEXT('#'), TAVREL_TEXT('\t')};
constexpr int32_t kCatalogueSize = sizeof(kCatalogue) / sizeof(kCatalogue[0]);
constexpr int32_t kDefaultId = 1;

// Hosts recognise the two reports by their text and line, so both are fixed.
constexpr unsigned kUnknownIdReportLine = 381;
constexpr unsigned kUnknownSeparatorReportLine = 408;

}  // namespace

int32_t Count() { return kCatalogueSize; }

ZChar ForId(int32_t id) {
  if (id < 0 || id >= kCatalogueSize) {
    TAVREL_REPORT(FALSE, kUnknownIdReportLine);
    // Keeps a table's separator inside the catalogue when the report returns.
    return kCatalogue[kDefaultId];
  }
  return kCatalogue[id];
}

int32_t IdOf(ZChar separator) {
  for (int32_t id = 0; id < kCatalogueSize; ++id) {
    if (kCatalogue[id] == separator) return id;
  }
  TAVREL_REPORT(0, kUnknownSeparatorReportLine);
  return kDefaultId;
}

}  // namespace NSeparator
