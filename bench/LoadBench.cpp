// Measures Load on a generated mixed-text CSV file: the split on its own,
// with the library's char16_t traits and with boost::wregex over wchar_t
// text, and the whole Load.
//
//   tavrel_load_bench [megabytes]   writes the file, then times each stage
//   tavrel_load_bench --load FILE   loads FILE once (for measuring memory)

#include <Scrim/Buffers.h>
#include <Tavrel/Tavrel.h>
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "Tavrel/Reader.h"
#include "Tavrel/Regex.h"
#include "Tavrel/Tokenizer.h"
#include "Util/TextConv.h"

namespace {

typedef std::basic_string<ZChar> Text;

// Fields of many kinds: ASCII, Latin-1, CJK, numbers, empty, and quoted ones
// holding separators, line ends, doubled quotation marks and JSON.
std::string MixedCsv(size_t bytes) {
  static const char* const kFields[] = {
      "alpha",
      "Z\xC3\xBCrich",
      "na\xC3\xAFve caf\xC3\xA9",
      "12345",
      "3.14159",
      "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD",
      "",
      "x",
      "\"quoted; with \"\"marks\"\"\r\nand a line\"",
      "\"{\"\"id\"\": 42, \"\"tags\"\": [\"\"a\"\", \"\"b\"\"]}\"",
  };
  std::mt19937 random(7);
  std::string csv = "\xEF\xBB\xBF";
  while (csv.size() < bytes) {
    for (int column = 0; column < 8; ++column) {
      if (column > 0) csv += ';';
      csv += kFields[random() % (sizeof kFields / sizeof kFields[0])];
    }
    csv += "\r\n";
  }
  return csv;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Bytes the allocator has handed out and not taken back.
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Counts the pieces regex_split hands out, converted to ZChar as a token list would be.
template <class Char>
struct CountingSink {
  typedef std::output_iterator_tag iterator_category;
  typedef void value_type;
  typedef void difference_type;
  typedef void pointer;
  typedef void reference;
  NTokenizer::ZTokenList* tokens;
  CountingSink& operator*() { return *this; }
  CountingSink& operator++() { return *this; }
  CountingSink& operator++(int) { return *this; }
  CountingSink& operator=(const std::basic_string<Char>& piece) {
    tokens->Append(Text(piece.begin(), piece.end()));
    return *this;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Linked from the library's objects, so without the entry point that does this.
  SetTextConvBuffers(&NBuffers::GetTextConvBuffers());
  if (argc == 3 && std::strcmp(argv[1], "--load") == 0) {
    std::string path(argv[2]);
    ZCSVTable table;
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = table.Load(Text(path.begin(), path.end()).c_str());
    const double seconds = Seconds(start);
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    // A copy holds exactly what the table holds: its heap growth is the table's size.
    const size_t before = HeapInUse();
    const ZCSVTable copy(table);
    const double tableMB = (HeapInUse() - before) / 1e6;
    std::printf("Load %s: %s, %u rows x %u columns, %.2f s; table %.0f MB, peak resident %.0f MB\n", argv[2],
                loaded ? "true" : "false", table.MaxRows(), table.MaxColumns(), seconds, tableMB,
                usage.ru_maxrss / 1e3);
    return loaded ? 0 : 1;
  }
  const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
  const std::string csv = MixedCsv(megabytes * 1000000);
  const char* const name = "tavrel-load-bench.csv";
  std::ofstream(name, std::ios::binary).write(csv.data(), csv.size());
  const double fileMB = csv.size() / 1e6;

  std::ifstream in(name, std::ios::binary);
  const Text decoded = NReader::DecodeStream(in, csv.size());
  std::printf("file %s: %.1f MB UTF-8, %zu UTF-16 code units\n", name, fileMB, decoded.size());

  for (int round = 0; round < 3; ++round) {
    {
      Text text = decoded;
      NTokenizer::ZTokenList tokens;
      const auto start = std::chrono::steady_clock::now();
      NTokenizer::SplitRecords(&text, TAVREL_TEXT(';'), &tokens);
      const double seconds = Seconds(start);
      std::printf("split, char16_t traits:        %zu tokens, %.2f s, %.1f MB/s of file\n", tokens.Size(),
                  seconds, fileMB / seconds);
    }
    {
      const Text pattern = NTokenizer::RecordPattern(TAVREL_TEXT(';'));
      NTokenizer::ZTokenList tokens;
      const auto start = std::chrono::steady_clock::now();
      // The widening copy is part of the cost of matching over wchar_t.
      std::wstring text(decoded.begin(), decoded.end());
      if (text.back() != L'\n') text.push_back(L'\n');
      boost::wregex regex(std::wstring(pattern.begin(), pattern.end()));
      boost::regex_split(CountingSink<wchar_t>{&tokens}, text, regex);
      const double seconds = Seconds(start);
      std::printf("split, wregex over wchar_t:    %zu tokens, %.2f s, %.1f MB/s of file\n", tokens.Size(),
                  seconds, fileMB / seconds);
    }
  }
  ZCSVTable table;
  const auto start = std::chrono::steady_clock::now();
  const bool loaded = table.Load(Text(name, name + std::strlen(name)).c_str());
  const double seconds = Seconds(start);
  std::printf("Load: %s, %u rows x %u columns, %.2f s, %.1f MB/s of file\n", loaded ? "true" : "false",
              table.MaxRows(), table.MaxColumns(), seconds, fileMB / seconds);
  return loaded ? 0 : 1;
}
