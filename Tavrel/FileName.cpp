#include "Tavrel/FileName.h"

#include "platform/CodePage/Utf8.h"

bool ToFileName(const std::basic_string<ZChar>& path, ZFileName* name) {
#if defined(_WIN32)
  name->assign(path.begin(), path.end());
  return true;
#else
  name->clear();
  name->reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    char32_t c = path[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    const bool low = c >= 0xDC00 && c <= 0xDFFF;
    if (high && i + 1 < path.size() && path[i + 1] >= 0xDC00 && path[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (path[++i] - 0xDC00);
    } else if (high || low) {
      return false;
    }
    NCodePage::AppendUtf8(c, name);
  }
  return true;
#endif
}
