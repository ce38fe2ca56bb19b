/*
 * Checks two conversions a path goes through before it reaches the system. ToFileName passes
 * UTF-16 through unchanged on Windows; elsewhere it encodes the path as UTF-8 and refuses unpaired
 * surrogates. LongPathName takes a path and its resolved full path, and returns either the path as
 * given or a verbatim form built from the full path. Each test walks a table of cases and tags any
 * failure with the case.
 */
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
    // Starting from a non-empty name shows that ToFileName replaces it rather than appending, even
    // for the empty path.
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
  // U+1F600 is the surrogate pair D83D DE00 and becomes four UTF-8 bytes. The last three cases are
  // unpaired surrogates: a high one alone, a low one first, and a high one followed by a letter.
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
    // The name is compared only on success; what a failed conversion leaves in it is not checked.
    EXPECT_EQ(NFile::ToFileName(ZText(c.path.begin(), c.path.end()), &name), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(name, c.name);
    }
  }
}
#endif

// Windows refuses names of 260 units or more in a program that is not
// long-path aware, unless they are verbatim; a save also needs room for a
// temporary name 18 units longer than the target's.
TEST(FileNameTest, LongPathsTakeTheirVerbatimFormFromTheFullPath) {
  const ZText deep = TAVREL_TEXT("\\") + ZText(250, ZChar('d'));     // a name's middle, long enough
  // 3 + 238 = 241 units, and 241 + 18 = 259 stays under 260, so the path comes back unchanged.
  const ZText at241 = TAVREL_TEXT("C:\\") + ZText(238, ZChar('a'));  // 241 units: with 18 more, 259
  const ZText at242 = at241 + TAVREL_TEXT("b");                      // 242: with 18 more, 260
  struct Case {
    const char* what;
    ZText path;
    ZText fullPath;
    ZText name;
  };
  // A rewritten name comes from fullPath, with '/' turned to '\' and '..' resolved. Verbatim and
  // device full paths, and an empty full path, return the path as given.
  const Case cases[] = {
      {"short, on a drive", TAVREL_TEXT("C:\\t.csv"), TAVREL_TEXT("C:\\t.csv"), TAVREL_TEXT("C:\\t.csv")},
      {"short, relative", TAVREL_TEXT("t.csv"), TAVREL_TEXT("C:\\w\\t.csv"), TAVREL_TEXT("t.csv")},
      {"241 units: its temporary name still fits", at241, at241, at241},
      {"242 units: its temporary name would not", at242, at242, TAVREL_TEXT("\\\\?\\") + at242},
      {"long, with / and ..", TAVREL_TEXT("C:/x/../w") + deep + TAVREL_TEXT("/t.csv"),
       TAVREL_TEXT("C:\\w") + deep + TAVREL_TEXT("\\t.csv"),
       TAVREL_TEXT("\\\\?\\C:\\w") + deep + TAVREL_TEXT("\\t.csv")},
      {"short, but long once relative is resolved", TAVREL_TEXT("t.csv"),
       TAVREL_TEXT("D:") + deep + TAVREL_TEXT("\\t.csv"),
       TAVREL_TEXT("\\\\?\\D:") + deep + TAVREL_TEXT("\\t.csv")},
      {"long, on a share", TAVREL_TEXT("\\\\server\\share") + deep, TAVREL_TEXT("\\\\server\\share") + deep,
       TAVREL_TEXT("\\\\?\\UNC\\server\\share") + deep},
      {"long, verbatim already", TAVREL_TEXT("\\\\?\\C:") + deep, TAVREL_TEXT("\\\\?\\C:") + deep,
       TAVREL_TEXT("\\\\?\\C:") + deep},
      {"long, a device path", TAVREL_TEXT("\\\\.\\C:") + deep, TAVREL_TEXT("\\\\.\\C:") + deep,
       TAVREL_TEXT("\\\\.\\C:") + deep},
      {"long, its full path a device path", TAVREL_TEXT("//./C:") + deep, TAVREL_TEXT("\\\\.\\C:") + deep,
       TAVREL_TEXT("//./C:") + deep},
      {"no full path", at242, ZText(), at242},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(NFile::LongPathName(c.path, c.fullPath) == c.name) << c.what;
  }
}

}  // namespace
