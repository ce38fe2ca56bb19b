// Texts that hold every way the record pattern matches and skips text, and
// the separators they are split at, for the tests of every split.

#ifndef TAVREL_TESTS_SPLITTEXTS_H_
#define TAVREL_TESTS_SPLITTEXTS_H_

#include <Tavrel/Tavrel.h>

#include <cstddef>
#include <string>

namespace NSplitTexts {

// The separator catalogue, in ID order.
inline const ZChar kSeparators[] = {',', ';', '|', ':', '#', '\t'};

inline const ZText kTrickyTexts[] = {
    TAVREL_TEXT(""),
    TAVREL_TEXT("a;b;c\nd;e;f\n"),
    TAVREL_TEXT("a,b|c:d#e\tf"),
    TAVREL_TEXT("\"a;b\";c\n\"x,y\",z\n\"p|q\"|r\n\"s:t\":u\n\"v#w\"#x\n\"m\tn\"\to\n"),
    TAVREL_TEXT("a;\"b\nc\"\n"),
    TAVREL_TEXT("\"say \"\"hi\"\"\";x\n"),
    TAVREL_TEXT("\"\"\"\"\n\"a\"\"\"\n\"\"\"a\"\n\"a\"\"\"\"b\"\n"),
    TAVREL_TEXT("\"\";x\n\"\";x\n\"\n"),
    TAVREL_TEXT("ab\"cd;e\nx\"y\n"),
    TAVREL_TEXT("a;\"b\n"),
    TAVREL_TEXT("\"a\" ;b\n \"a\";b\n\"a\"b;c\n"),
    TAVREL_TEXT("a\rb;c\n\n\n;\n"),
    TAVREL_TEXT("\"\"\"\"\"\"\"\"\";\"\"\"\"\"\n\"\"\"\n"),
    TAVREL_TEXT("\"a\"\"\";\"\"b\"\n\"\"\"\";\"\n\"\n"),
    TAVREL_TEXT("x;\"y;\"\"z;\"\"w;\"\"v\n"),
    TAVREL_TEXT("Pipe 12\" long;2\nTV;55\"\n"),
    ZText(TAVREL_TEXT("a\0b;\"c\0\"\"d\";\0\n"), 14),
    TAVREL_TEXT("\xD83D\xDE00;\"\x20AC\";\x010A\n"),
};

// `unit` written `count` times.
inline ZText Repeat(const ZText& unit, size_t count) {
  ZText text;
  for (size_t i = 0; i < count; ++i) text += unit;
  return text;
}

// `units` units of words, then a lone quotation mark: every start in the
// words scans up to it, so the matcher's work grows with their square (the
// benchmarks' hand-over copy holds 2,400).
inline ZText StrayQuoteRun(size_t units) {
  const ZText words =
      TAVREL_TEXT("ok gr\xF6\xDF\x65r na\xEFve \x3BB\x3CC\x3B3\x3BF\x3C2 \x2192 \x20AC \x2122 see done ");
  ZText run;
  while (run.size() < units) run += words;
  return run.substr(0, units) + TAVREL_TEXT("\"");
}

}  // namespace NSplitTexts

#endif  // TAVREL_TESTS_SPLITTEXTS_H_
