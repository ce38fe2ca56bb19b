// The library's only way into Boost.Regex, and the character traits that let
// it match UTF-16 code units directly.

#ifndef TAVREL_TAVREL_REGEX_H_
#define TAVREL_TAVREL_REGEX_H_

// The matcher's templates are compiled into every translation unit that uses
// them, so all of them must see the same limits: the build defines
// BOOST_REGEX_MAX_BLOCKS for every target that links TavrelRegex.
#if !defined(BOOST_REGEX_MAX_BLOCKS)
#error "BOOST_REGEX_MAX_BLOCKS is unset: link the target against TavrelRegex"
#endif

#include <Tavrel/Char.h>

#include <boost/regex.hpp>
#include <cstdint>
#include <locale>
#include <string>
#include <utility>

#include "Tavrel/MatcherCost.h"

// Regular-expression traits over any type that holds one UTF-16 code unit.
// The standard library has no locale facets for char16_t, so the default
// traits fail at run time on it; these need none. Matching is by code unit:
// character classes and case folding cover ASCII only, and collation is by
// code unit value. The record pattern uses none of them.
template <class CharT>
class ZRegexTraits {
 public:
  typedef CharT char_type;
  typedef std::size_t size_type;
  typedef std::basic_string<CharT> string_type;
  typedef std::locale locale_type;
  typedef uint32_t char_class_type;

  static size_type length(const char_type* p) { return std::char_traits<CharT>::length(p); }

  char_type translate(char_type c) const { return c; }
  char_type translate_nocase(char_type c) const { return IsAsciiUpper(c) ? c + ('a' - 'A') : c; }

  template <class It>
  string_type transform(It first, It last) const {
    return string_type(first, last);
  }
  template <class It>
  string_type transform_primary(It first, It last) const {
    string_type key;
    for (; first != last; ++first) key.push_back(translate_nocase(*first));
    return key;
  }

  // A class name such as "alpha", "d" or "w"; 0 for an unknown name.
  template <class It>
  char_class_type lookup_classname(It first, It last) const {
    static const struct {
      const char* name;
      char_class_type mask;
    } kClasses[] = {
        {"alnum", kAlpha | kDigit},
        {"alpha", kAlpha},
        {"blank", kBlank},
        {"cntrl", kControl},
        {"d", kDigit},
        {"digit", kDigit},
        {"graph", kGraph},
        {"l", kLower},
        {"lower", kLower},
        {"print", kGraph | kBlank},
        {"punct", kPunct},
        {"s", kSpace},
        {"space", kSpace},
        {"u", kUpper},
        {"upper", kUpper},
        {"w", kAlpha | kDigit | kUnderscore},
        {"xdigit", kHexDigit},
    };
    std::string name;
    for (; first != last; ++first) {
      const char_type c = translate_nocase(*first);
      if (c > 0x7F) return 0;
      name.push_back(static_cast<char>(c));
    }
    for (const auto& entry : kClasses) {
      if (name == entry.name) return entry.mask;
    }
    return 0;
  }

  // Only single characters name themselves; there are no multi-character
  // collating elements.
  template <class It>
  string_type lookup_collatename(It first, It last) const {
    string_type name(first, last);
    return name.size() == 1 ? name : string_type();
  }

  bool isctype(char_type c, char_class_type mask) const { return mask != 0 && (ClassOf(c) & mask) != 0; }

  // The digit value of `c` in `radix` (8, 10 or 16), or -1.
  int value(char_type c, int radix) const {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    return digit < radix ? digit : -1;
  }

  locale_type imbue(locale_type locale) {
    std::swap(locale, mLocale);
    return locale;
  }
  locale_type getloc() const { return mLocale; }

 private:
  enum : char_class_type {
    kAlpha = 1 << 0,
    kDigit = 1 << 1,
    kSpace = 1 << 2,
    kUpper = 1 << 3,
    kLower = 1 << 4,
    kPunct = 1 << 5,
    kControl = 1 << 6,
    kHexDigit = 1 << 7,
    kBlank = 1 << 8,
    kUnderscore = 1 << 9,
    kGraph = kAlpha | kDigit | kPunct,
  };

  static bool IsAsciiUpper(char_type c) { return c >= 'A' && c <= 'Z'; }

  static char_class_type ClassOf(char_type c) {
    if (c > 0x7F) return 0;
    char_class_type mask = 0;
    if (IsAsciiUpper(c)) mask |= kAlpha | kUpper;
    if (c >= 'a' && c <= 'z') mask |= kAlpha | kLower;
    if (c >= '0' && c <= '9') mask |= kDigit;
    if (c == ' ' || (c >= '\t' && c <= '\r')) mask |= kSpace;
    if (c == ' ' || c == '\t') mask |= kBlank;
    if (c < 0x20 || c == 0x7F) mask |= kControl;
    if (c > 0x20 && c < 0x7F && !(mask & (kAlpha | kDigit))) mask |= kPunct;
    if (c == '_') mask |= kUnderscore;
    if ((mask & kDigit) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) mask |= kHexDigit;
    return mask;
  }

  std::locale mLocale;
};

// A regular expression over the library's UTF-16 code units.
typedef boost::basic_regex<ZChar, ZRegexTraits<ZChar>> ZRegex;

// The layout of the stack of a search by regex_split over ZText, with the
// block limit this translation unit sees.
inline NMatcherCost::ZStackLayout MatcherStackLayout() {
  typedef ZText::const_iterator Iterator;
  namespace detail = boost::BOOST_REGEX_DETAIL_NS;
  return NMatcherCost::ZStackLayout{BOOST_REGEX_BLOCKSIZE,
                                    BOOST_REGEX_MAX_BLOCKS,
                                    sizeof(detail::saved_state),
                                    sizeof(detail::saved_extra_block),
                                    sizeof(detail::saved_matched_paren<Iterator>),
                                    sizeof(detail::saved_position<Iterator>),
                                    sizeof(detail::saved_repeater<Iterator>)};
}

#endif  // TAVREL_TAVREL_REGEX_H_
