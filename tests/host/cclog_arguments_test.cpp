// Tests of the host logger's reading of a call's arguments as values: one value per directive that
// takes an argument, read by its conversion and length as the formatter reads it, and what a
// listener hears of a message.
#include "host/standin/cclog/cclog_arguments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/cclog.h"
#include "host/standin/cclog/cclog_format.h"
#include "host/standin/cclog/host_logger.h"

namespace {

using Kind = CcLogValue::Kind;

// The arguments and the text of one call.
struct Read {
  std::vector<CcLogValue> values;
  std::string text;
};

CcLogArguments argumentsOf(const char* format, ...) {
  va_list va;
  va_start(va, format);
  CcLogArguments arguments(format, va);
  va_end(va);
  return arguments;
}

Read readCall(const char* format, ...) {
  va_list va;
  va_start(va, format);
  CcLogArguments arguments(format, va);
  va_end(va);
  Read read{{}, ccLogText(format, arguments)};
  for (size_t i = 0; i < arguments.count(); ++i) read.values.push_back(arguments[i]);
  return read;
}

TEST(CcLogArguments, OneValuePerConversionOfItsKind) {
  const char16_t wide[] = u"C:\\caf\u00e9";
  int target = 0;
  Read read = readCall("%s::%s - %d %u %lld %llu %ld %hd %zu %x %c %S %ls %C %p %n %.1f %% %5s|%-3d",
                       "FS_Cache", "open", -7, 4000000000u, -9000000000LL, 18446744073709551615ULL, -5L,
                       65535, static_cast<size_t>(12), 0xBEEFu, 'k', wide, wide, static_cast<int>(u'Z'),
                       static_cast<void*>(&target), &target, 2.25, "ab", 4);
  const Kind kinds[] = {Kind::Text,      Kind::Text,     Kind::Signed,   Kind::Unsigned,      Kind::Signed,
                        Kind::Unsigned,  Kind::Signed,   Kind::Signed,   Kind::Unsigned,      Kind::Unsigned,
                        Kind::Character, Kind::WideText, Kind::WideText, Kind::WideCharacter, Kind::Pointer,
                        Kind::Pointer,   Kind::Floating, Kind::Text,     Kind::Signed};
  ASSERT_EQ(read.values.size(), sizeof kinds / sizeof kinds[0]);
  for (size_t i = 0; i < read.values.size(); ++i) EXPECT_EQ(read.values[i].kind, kinds[i]) << i;
  EXPECT_STREQ(read.values[1].text, "open");
  EXPECT_EQ(read.values[2].number, -7);
  EXPECT_EQ(uint64_t(read.values[3].number), 4000000000u);
  EXPECT_EQ(read.values[4].number, -9000000000LL);
  EXPECT_EQ(uint64_t(read.values[5].number), 18446744073709551615ULL);
  EXPECT_EQ(read.values[6].number, -5);
  EXPECT_EQ(read.values[7].number, -1);  // %hd of 65535
  EXPECT_EQ(read.values[11].wideText, wide);
  EXPECT_EQ(read.values[13].number, u'Z');
  EXPECT_EQ(read.values[14].pointer, &target);
  EXPECT_DOUBLE_EQ(read.values[16].floating, 2.25);
  EXPECT_EQ(read.values[17].directive.width, 5);
  EXPECT_EQ(target, 0);  // %n is never written through
  // The text is written from the same values.
  EXPECT_EQ(read.text.substr(0, 52), "FS_Cache::open - -7 4000000000 -9000000000 184467440");
  EXPECT_EQ(read.text.substr(read.text.size() - 15), "2.2 %    ab|4  ");
}

// The ints of '*' widths and precisions belong to their directive, also to one that then proves
// unknown (whose text is copied as it stands): they are never values of their own.
TEST(CcLogArguments, StarArgumentsBelongToTheirDirective) {
  Read read = readCall("[%*d] [%.*s] [%*k] [%d]", -4, 1, 2, "text", 9, 3);
  ASSERT_EQ(read.values.size(), 3u);
  EXPECT_EQ(read.values[0].number, 1);
  EXPECT_EQ(read.values[0].directive.width, 4);
  EXPECT_TRUE(read.values[0].directive.leftAlign());
  EXPECT_EQ(read.values[1].directive.precision, 2);
  EXPECT_EQ(read.values[2].number, 3);
  EXPECT_EQ(read.text, "[1   ] [te] [%*k] [3]");
}

// The accessors of a host that knows the format: the kind asked for, else nothing; texts no
// longer than their precision (an unterminated text is read no further), a null text empty.
TEST(CcLogArguments, AccessorsAnswerOnlyTheirKind) {
  const char16_t unterminated[3] = {u'a', u'b', u'c'};
  const char narrow[2] = {'x', 'y'};
  CcLogArguments arguments =
      argumentsOf("%d %u %.2S %.1s %s %S", -3, 7u, unterminated, narrow, static_cast<const char*>(nullptr),
                  static_cast<const char16_t*>(nullptr));
  EXPECT_EQ(arguments.signedAt(0), -3);
  EXPECT_EQ(arguments.unsignedAt(0), 0u);
  EXPECT_EQ(arguments.unsignedAt(1), 7u);
  EXPECT_EQ(arguments.textAt(1), "");
  EXPECT_EQ(arguments.wideTextAt(2), u"ab");
  EXPECT_EQ(arguments.textAt(3), "x");
  EXPECT_EQ(arguments.textAt(4), "");
  EXPECT_EQ(arguments.wideTextAt(5), u"");
  EXPECT_EQ(arguments.signedAt(6), 0);  // past the end
}

TEST(CcLogArguments, NullFormatHasNoValues) {
  Read read = readCall(nullptr);
  EXPECT_TRUE(read.values.empty());
  EXPECT_EQ(read.text, "");
}

// What a listener hears: the level, function, the caller's own format, the values and the text,
// whatever the output level.
class Recorder : public HostLogListener {
 public:
  bool wants(int, const char* format) override { return format != nullptr && format[0] == 'R'; }
  void message(const HostLogMessage& m) override {
    level = m.level;
    function = m.function;
    format = m.format;
    text = m.text;
    count = m.arguments.count();
    wide = m.arguments.wideTextAt(1);
    number = m.arguments.unsignedAt(0);
    ++heard;
  }
  int level = 0, heard = 0;
  std::string function, text;
  const char* format = nullptr;
  size_t count = 0;
  std::u16string wide;
  uint64_t number = 0;
};

TEST(HostLogListener, HearsTheFormatTheValuesAndTheText) {
  hostLogSetLevel(CC_LOG_OFF);
  Recorder recorder;
  hostLogSetListener(&recorder, CC_LOG_MAX);
  static const char* const FORMAT = "R %u '%S'\n";
  getCcLogFs()->traceMID(3, "r.cpp", "fn", FORMAT, 42u, u"C:\\x");
  getCcLogFs()->traceMID(3, "r.cpp", "fn", "not wanted %d", 1);
  hostLogSetListener(nullptr, CC_LOG_OFF);
  EXPECT_EQ(recorder.heard, 1);
  EXPECT_EQ(recorder.level, CC_LOG_MID);
  EXPECT_EQ(recorder.function, "fn");
  EXPECT_EQ(recorder.format, FORMAT);
  EXPECT_EQ(recorder.text, "R 42 'C:\\x'");
  EXPECT_EQ(recorder.count, 2u);
  EXPECT_EQ(recorder.number, 42u);
  EXPECT_EQ(recorder.wide, u"C:\\x");
}

}  // namespace
