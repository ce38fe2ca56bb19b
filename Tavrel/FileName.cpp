/*
 * Copies the UTF-16 path unit by unit on Windows, else encodes it as UTF-8, refusing unpaired
 * surrogates.
 */
#include "Tavrel/FileName.h"

#include "platform/CodePage/Utf8.h"

bool ToFileName(const std::basic_string<ZChar>& path, ZFileName* name) {
#if defined(_WIN32)
  name->assign(path.begin(), path.end());
  return true;
#else
  name->clear();
  return NCodePage::AppendUtf8(path.data(), path.size(), NCodePage::ZUnpaired::kRefuse, name);
#endif
}
