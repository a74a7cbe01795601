// Tests of the host logger's formatter: wide text on both builds and the narrow conversions.
#include "host/standin/cclog/cclog_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The actual text is computed while the table is being built, so all the formatter calls have run
// before the first comparison. The label is free text for the failure message and need not match
// the format: the row "%-*d negative star" passes "[%*d]".
struct FormatCase {
  const char* what;
  std::string actual;
  std::string expected;
};

const char16_t ASCII_TEXT[] = u"C:\\Program Files\\";
// Four characters but five bytes: at width 6 the expected padding is two spaces, where counting
// bytes would give one.
const char16_t ACCENT[] = u"caf\u00e9";   // é: two UTF-8 bytes
// Four UTF-16 units: a, the high half, the low half, b. A precision of 2 would end between the
// halves, so the expected text stops after "a".
const char16_t PAIR[] = u"a\U0001F600b";  // a surrogate pair: four UTF-8 bytes
const char16_t LONE_HIGH[] = {u'x', 0xD800, u'y', 0};
// Use it only with a precision of 3 or less: a plain %S would look for a terminator past the end
// of the array.
const char16_t NOT_TERMINATED[3] = {u'a', u'b', u'c'};  // read only within the precision

TEST(CcLogFormat, TableOfConversions) {
  // Typed variables, so that the variadic call passes a pointer of the type its directive reads.
  const char16_t* nullWide = nullptr;
  const char* nullNarrow = nullptr;
  // Narrowed rows keep the low bits: 65535 as a signed short is -1, and 257 modulo 256 is 1. A
  // star width of -4 means left-aligned in 4. An unknown directive takes no argument, so the %d
  // after %k still reads 3. 1234.5 is an exact tie at three decimals and goes to the even digit,
  // 1.234e+03.
  const FormatCase cases[] = {
      {"%S ascii", ccLogFormat("[%S]", ASCII_TEXT), "[C:\\Program Files\\]"},
      {"%ls ascii", ccLogFormat("[%ls]", ASCII_TEXT), "[C:\\Program Files\\]"},
      {"%ws", ccLogFormat("%ws", ASCII_TEXT), "C:\\Program Files\\"},
      {"%S non-ASCII", ccLogFormat("%S", ACCENT), "caf\xC3\xA9"},
      {"%ls surrogate pair", ccLogFormat("%ls", PAIR),
       "a\xF0\x9F\x98\x80"
       "b"},
      {"%S lone surrogate", ccLogFormat("%S", LONE_HIGH), "x\xEF\xBF\xBDy"},
      {"%S null", ccLogFormat("<%S>", nullWide), "<(null)>"},
      {"%ls null", ccLogFormat("<%ls>", nullWide), "<(null)>"},
      {"%s null", ccLogFormat("<%s>", nullNarrow), "<(null)>"},
      {"%S width counts characters", ccLogFormat("[%6S]", ACCENT), "[  caf\xC3\xA9]"},
      {"%-S left", ccLogFormat("[%-6S]", ACCENT), "[caf\xC3\xA9  ]"},
      {"%.2S precision", ccLogFormat("[%.2S]", ASCII_TEXT), "[C:]"},
      {"%.3S unterminated", ccLogFormat("[%.3S]", NOT_TERMINATED), "[abc]"},
      {"precision keeps pair whole", ccLogFormat("[%.2S]", PAIR), "[a]"},
      {"%*S star width", ccLogFormat("[%*S]", 5, u"ab"), "[   ab]"},
      {"%hs narrow", ccLogFormat("%hs", "narrow"), "narrow"},
      {"%C wide char", ccLogFormat("%C", static_cast<int>(u'\u00e9')), "\xC3\xA9"},
      {"%lc wide char", ccLogFormat("%lc", static_cast<int>(u'Z')), "Z"},
      {"%d", ccLogFormat("%d", -42), "-42"},
      {"%i", ccLogFormat("%i", 7), "7"},
      {"%5d", ccLogFormat("[%5d]", 42), "[   42]"},
      {"%-5d", ccLogFormat("[%-5d]", 42), "[42   ]"},
      {"%+d", ccLogFormat("%+d", 3), "+3"},
      {"%lld", ccLogFormat("%lld", -9000000000LL), "-9000000000"},
      {"%llu", ccLogFormat("%llu", 18446744073709551615ULL), "18446744073709551615"},
      {"%I64d", ccLogFormat("%I64d", 1234567890123LL), "1234567890123"},
      {"%I64u", ccLogFormat("%I64u", 0xFFFFFFFFFFULL), "1099511627775"},
      {"%ld", ccLogFormat("%ld", -5L), "-5"},
      {"%lu", ccLogFormat("%lu", 4000000000UL), "4000000000"},
      {"%zu", ccLogFormat("%zu", static_cast<size_t>(123456)), "123456"},
      {"%hd wraps", ccLogFormat("%hd", 65535), "-1"},
      {"%hhu wraps", ccLogFormat("%hhu", 257), "1"},
      {"%u", ccLogFormat("%u", 4294967295u), "4294967295"},
      {"%x", ccLogFormat("%x", 0xBEEFu), "beef"},
      {"%X", ccLogFormat("%X", 0xBEEFu), "BEEF"},
      {"%02x", ccLogFormat("%02x%02x", 5u, 0xABu), "05ab"},
      {"%08X", ccLogFormat("%08X", 0x1234u), "00001234"},
      {"%#x", ccLogFormat("%#x", 255u), "0xff"},
      {"%o", ccLogFormat("%o", 8u), "10"},
      {"%s", ccLogFormat("[%s]", "text"), "[text]"},
      {"%10s", ccLogFormat("[%10s]", "text"), "[      text]"},
      {"%-10s", ccLogFormat("[%-10s]", "text"), "[text      ]"},
      {"%.2s", ccLogFormat("[%.2s]", "text"), "[te]"},
      {"%.*s", ccLogFormat("[%.*s]", 3, "text"), "[tex]"},
      {"%-*d negative star", ccLogFormat("[%*d]", -4, 1), "[1   ]"},
      {"%c", ccLogFormat("%c%c", 'o', 'k'), "ok"},
      {"%%", ccLogFormat("100%%"), "100%"},
      {"%0.1f", ccLogFormat("%0.1f%%", 42.26), "42.3%"},
      {"%.3e", ccLogFormat("%.3e", 1234.5), "1.234e+03"},
      {"%g", ccLogFormat("%g", 0.5), "0.5"},
      {"%Lf", ccLogFormat("%.2Lf", 2.5L), "2.50"},
      {"%p null", ccLogFormat("%p", static_cast<void*>(nullptr)), "0x0"},
      {"%p", ccLogFormat("%p", reinterpret_cast<void*>(static_cast<uintptr_t>(0x1f00))), "0x1f00"},
      {"mixed after wide", ccLogFormat("%s::%s - '%S' %d", "FS_Cache", "open", ACCENT, 5),
       "FS_Cache::open - 'caf\xC3\xA9' 5"},
      {"unknown directive copied", ccLogFormat("%k %d", 3), "%k 3"},
      {"trailing percent", ccLogFormat("50%"), "50%"},
      {"no directive", ccLogFormat("plain\n"), "plain\n"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(CcLogFormat, PercentNWritesNothing) {
  // Not 2, the count a working %n would store after "ab", so a write would show.
  int target = 77;
  // The %d after %n must print 1, which proves that the pointer was still consumed from the
  // argument list.
  EXPECT_EQ(ccLogFormat("ab%nc%d", &target, 1), "abc1");
  EXPECT_EQ(target, 77);
}

TEST(CcLogFormat, NullFormatAndLongOutput) {
  EXPECT_EQ(ccLogFormat(nullptr), "");
  std::string big(5000, 'q');
  EXPECT_EQ(ccLogFormat("<%s>", big.c_str()), "<" + big + ">");
  // One digit behind 299 spaces: here the length comes from padding, not from a long argument.
  EXPECT_EQ(ccLogFormat("%300d", 1).size(), 300u);
}

}  // namespace
