// Each DLL carries a version resource: installers and support tools tell one
// build from another by it, and Windows shows it in the file's properties.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// A DLL's file name and the FileDescription its version resource must hold.
struct DllCase {
  const wchar_t* name;
  const wchar_t* description;
};

// The string `key` of the version resource `data`, in its first language.
std::wstring StringOf(std::vector<char>& data, const wchar_t* key) {
  // Looks up the first language and code-page pair, each printed as four hex digits in the path.
  // Placeholder strings stand in for a missing pair or key, so that EXPECT_EQ shows what was
  // missing.
  WORD* translation = nullptr;
  UINT size = 0;
  if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                      &size) ||
      size < 2 * sizeof(WORD)) {
    return L"(no translation)";
  }
  wchar_t path[64];
  // Room for 64: the path with the longest key used, "OriginalFilename", takes 41 units.
  swprintf(path, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translation[0], translation[1], key);
  wchar_t* text = nullptr;
  if (!VerQueryValueW(data.data(), path, reinterpret_cast<void**>(&text), &size)) return L"(missing)";
  // `text` points into `data` and is copied before the caller's vector goes.
  return text;
}

TEST(VersionInfoTest, EachDllReportsTheProjectsVersion) {
  const DllCase cases[] = {
      {L"Tavrel.dll", L"CSV tables for host applications"},
      {L"Scrim.dll", L"Buffer provider for text conversion"},
      {L"Tallis.dll", L"Logging library"},
  };
  // A version of three parts, as built below from the fixed block.
  const std::wstring version = TAVREL_VERSION;
  for (const DllCase& c : cases) {
    // The name is narrowed unit by unit, enough for these ASCII names.
    SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
    // The DLL this program loaded: Tavrel.dll and, through it, the other two.
    const HMODULE module = GetModuleHandleW(c.name);
    // GetModuleHandleW finds only modules already loaded, so a null handle ends this case.
    ASSERT_NE(module, nullptr);
    wchar_t file[MAX_PATH];
    ASSERT_NE(GetModuleFileNameW(module, file, MAX_PATH), 0u);

    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(file, &handle);
    ASSERT_NE(size, 0u);
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoW(file, 0, size, data.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize));
    // Checks the fixed block's signature before reading its fields.
    ASSERT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // File and product version alike: the high and low words of MS give the first two parts, LS's
    // high word the third, and its low word must be 0; "1.4.2" means MS = 0x00010004 and LS =
    // 0x00020000.
    for (const auto& [ms, ls] : {std::pair(fixed->dwFileVersionMS, fixed->dwFileVersionLS),
                                 std::pair(fixed->dwProductVersionMS, fixed->dwProductVersionLS)}) {
      EXPECT_EQ(std::to_wstring(HIWORD(ms)) + L"." + std::to_wstring(LOWORD(ms)) + L"." +
                    std::to_wstring(HIWORD(ls)),
                version);
      EXPECT_EQ(LOWORD(ls), 0);
    }
    // The resource must mark the file as a DLL.
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

    // The string table must agree with the fixed block and name the project and this DLL.
    EXPECT_EQ(StringOf(data, L"FileVersion"), version);
    EXPECT_EQ(StringOf(data, L"ProductVersion"), version);
    EXPECT_EQ(StringOf(data, L"ProductName"), L"Tavrel");
    EXPECT_EQ(StringOf(data, L"FileDescription"), c.description);
    EXPECT_EQ(StringOf(data, L"OriginalFilename"), c.name);
  }
}

}  // namespace
