#include <gtest/gtest.h>

#include <string>

#include "platform/File/File.h"

namespace {

#if defined(_WIN32)
// Windows opens files by their UTF-16 names, which may hold unpaired surrogates.
TEST(FileNameTest, WidePathsPassUnchanged) {
  const std::wstring cases[] = {L"", L"dir\\plain.csv", L"caf\u00E9", L"\U0001F600.csv",
                                std::wstring(1, wchar_t(0xD83D)) + L"x"};
  for (const std::wstring& path : cases) {
    NFile::ZFileName name = L"stale";
    EXPECT_TRUE(NFile::ToFileName(path, &name)) << testing::PrintToString(path);
    EXPECT_EQ(name, path);
  }
}
#else
TEST(FileNameTest, Utf16PathsBecomeUtf8Names) {
  struct Case {
    std::u16string path;
    bool ok;
    std::string name;
  };
  const Case cases[] = {
      {u"", true, ""},
      {u"dir/plain.csv", true, "dir/plain.csv"},
      {u"caf\u00E9", true, "caf\xC3\xA9"},
      {u"\u20AC", true, "\xE2\x82\xAC"},
      {u"\U0001F600.csv", true, "\xF0\x9F\x98\x80.csv"},
      {std::u16string(1, char16_t(0xD83D)), false, ""},
      {std::u16string(1, char16_t(0xDE00)) + u"x", false, ""},
      {u"a" + std::u16string(1, char16_t(0xD83D)) + u"b", false, ""},
  };
  for (const Case& c : cases) {
    std::string name;
    EXPECT_EQ(NFile::ToFileName(ZText(c.path.begin(), c.path.end()), &name), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(name, c.name);
    }
  }
}
#endif

}  // namespace
