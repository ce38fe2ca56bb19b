// Checks, from a host's side of the DLL boundary, what a host relies on: the
// table, Load of each input encoding, a Load that the regular-expression
// library gives up on, the bytes of Save, and Save over a file another
// program holds open (Windows). Built where GoogleTest is not
// (the clang-cl check build); run from a scratch folder. Prints each failed
// check and exits with their number.

#include <Tallis/Logging.h>
#include <Tavrel/Tavrel.h>
#if defined(_WIN32)
#include <windows.h>
#endif

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

int gFailures = 0;

void Check(bool passed, const char* what) {
  if (!passed) {
    std::printf("FAILED: %s\n", what);
    ++gFailures;
  }
}

bool WriteFile(const char* name, const std::string& bytes) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

std::string ReadFile(const char* name) {
  std::string bytes;
  if (std::FILE* file = std::fopen(name, "rb")) {
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
    std::fclose(file);
  }
  return bytes;
}

// A cell's text past the small-string buffer of std::wstring (7 units in
// Microsoft's 32-bit ABI), so that it lives on the heap of the DLL.
const ZText kLongText = TAVREL_TEXT("a cell of more than seven code units");

void CheckTable() {
  ZCSVTable table(2, 3);
  Check(table.MaxRows() == 2 && table.MaxColumns() == 3, "a 2 x 3 table");
  Check(!table.IsEmpty(), "a table with rows is not empty");
  Check(table.Set(1, 2, kLongText.c_str()), "Set inside the table");
  Check(!table.Set(2, 0, TAVREL_TEXT("x")), "Set below the table fails");
  Check(table.Get(1, 2) == kLongText, "Get returns what Set stored");
  Check(*table.Get(5, 5) == 0, "Get outside the table returns an empty text");
  table.AddRow();
  table.AddColumn();
  Check(table.MaxRows() == 3 && table.MaxColumns() == 4, "AddRow and AddColumn");

  // Copies made on the host's side of the boundary, by the DLL's code.
  ZCSVTable copy(table);
  Check(copy.Get(1, 2) == kLongText, "a copy holds the long text");
  ZCSVTable assigned;
  assigned = table;
  table.Clear();
  Check(assigned.Get(1, 2) == kLongText && table.IsEmpty(),
        "an assigned copy outlives Clear of the original");

  std::unique_ptr<ZCSVTable> created(CreateCSVTableObject());
  Check(created != nullptr && created->IsEmpty(), "the factory makes an empty table");
  created->SetSeparator(4);
  Check(created->GetSeparatorID() == 4 && created->GetSeparator(4) == ZChar('#'), "separator 4 is #");
}

struct EncodingCase {
  const char* name;
  const char* file;
  std::string bytes;
};

void CheckLoadOfEachEncoding() {
  // "Café;€" then "x;y" in each encoding the library reads; lines of UTF-16
  // files end in CR.
  const std::vector<EncodingCase> cases = {
      {"UTF-8", "check-utf8.csv",
       "\xEF\xBB\xBF"
       "Caf\xC3\xA9;\xE2\x82\xAC\r\nx;y\r\n"},
      {"UTF-16LE", "check-utf16le.csv",
       std::string("\xFF\xFE"
                   "C\0a\0f\0\xE9\0;\0\xAC\x20\r\0x\0;\0y\0\r\0",
                   24)},
      {"UTF-16BE", "check-utf16be.csv",
       std::string("\xFE\xFF"
                   "\0C\0a\0f\0\xE9\0;\x20\xAC\0\r\0x\0;\0y\0\r",
                   24)},
      {"Windows-1252", "check-cp1252.csv", "Caf\xE9;\x80\r\nx;y\r\n"},
  };
  for (const EncodingCase& c : cases) {
    std::printf("Load of %s\n", c.name);
    Check(WriteFile(c.file, c.bytes), "writing the file");
    ZCSVTable table;
    const bool loaded =
        table.Load(std::vector<ZChar>(c.file, c.file + std::string(c.file).size() + 1).data());
    Check(loaded, "Load succeeds");
    Check(table.MaxRows() == 2 && table.MaxColumns() == 2, "two rows of two cells");
    Check(ZText(table.Get(0, 0)) == TAVREL_TEXT("Caf\u00E9"), "cell (0, 0) is Café");
    Check(ZText(table.Get(0, 1)) == TAVREL_TEXT("\u20AC"), "cell (0, 1) is the euro sign");
    Check(ZText(table.Get(1, 1)) == TAVREL_TEXT("y"), "cell (1, 1) is y");
    std::remove(c.file);
  }
}

struct LogRecord {
  uint32_t code;
  ZText text;
};

void Collect(void* context, const char*, uint32_t, uint32_t code, Logging::ZLevel, const ZChar* text) {
  static_cast<std::vector<LogRecord>*>(context)->push_back({code, text});
}

void CheckRegexFailure() {
  // A quotation mark never closed, with doubled ones after it, makes the
  // matcher try each as the start of a field until it gives up.
  std::string bytes = "\"";
  for (int i = 0; i < 10000; ++i) bytes += "a\"\"";
  Check(WriteFile("check-pathological.csv", bytes), "writing the pathological file");

  std::vector<LogRecord> logged;
  Logging::Initialize(Collect, &logged);
  ZCSVTable table(1, 1);
  table.Set(0, 0, TAVREL_TEXT("kept"));
  Check(!table.Load(TAVREL_TEXT("check-pathological.csv")), "Load of the pathological file fails");
  Logging::Shutdown();
  Check(ZText(table.Get(0, 0)) == TAVREL_TEXT("kept"), "the failed Load leaves the table alone");
  Check(logged.size() == 1 && logged[0].code == 256, "one message with code 256 is logged");
  Check(!logged.empty() && logged[0].text.rfind(TAVREL_TEXT("RegEx error: "), 0) == 0,
        "the message is the regular-expression library's error");
  std::remove("check-pathological.csv");
}

void CheckSaveBytes() {
  ZCSVTable table(2, 2);
  table.Set(0, 0, TAVREL_TEXT("a"));
  table.Set(0, 1, TAVREL_TEXT("b\"c"));
  table.Set(1, 1, TAVREL_TEXT("x\ny"));
  Check(table.Save(TAVREL_TEXT("check-saved")), "Save succeeds");
  const std::string expected(
      "\xFF\xFE\"\0a\0\"\0;\0\"\0b\0\"\0\"\0c\0\"\0\r\0\"\0\"\0;\0\"\0x\0\r\0y\0\"\0\r\0", 42);
  Check(ReadFile("check-saved.csv") == expected, "Save writes the 42 bytes of the library's dialect");
  std::remove("check-saved.csv");
}

#if defined(_WIN32)
// Another program holding the file, as Windows enforces it: a reader through
// the C runtime shares reading and writing but not deletion, and Save writes
// the file all the same; a holder that denies writing keeps the old file, and
// no new file is left beside it.
void CheckSaveWhileHeld() {
  ZCSVTable table(1, 1);
  table.Set(0, 0, TAVREL_TEXT("new"));
  Check(WriteFile("check-held.csv", "old"), "writing the held file");
  std::FILE* const reader = _wfopen(L"check-held.csv", L"rb");
  Check(reader != nullptr && table.Save(TAVREL_TEXT("check-held.csv")), "Save while a reader holds the file");
  if (reader != nullptr) std::fclose(reader);
  const std::string saved("\xFF\xFE\"\0n\0e\0w\0\"\0\r\0", 14);
  Check(ReadFile("check-held.csv") == saved, "the held file holds the new table");
  const HANDLE denying = CreateFileW(L"check-held.csv", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  table.Set(0, 0, TAVREL_TEXT("newer"));
  Check(denying != INVALID_HANDLE_VALUE && !table.Save(TAVREL_TEXT("check-held.csv")),
        "Save fails while a holder denies writing");
  if (denying != INVALID_HANDLE_VALUE) CloseHandle(denying);
  Check(ReadFile("check-held.csv") == saved, "the file denied writing keeps its bytes");
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(L".check-held.csv.*", &found);
  Check(search == INVALID_HANDLE_VALUE, "no new file is left beside it");
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  std::remove("check-held.csv");
}
#endif

}  // namespace

int main() {
  CheckTable();
  CheckLoadOfEachEncoding();
  CheckRegexFailure();
  CheckSaveBytes();
#if defined(_WIN32)
  CheckSaveWhileHeld();
#endif
  std::printf("%d failed checks\n", gFailures);
  return gFailures;
}
