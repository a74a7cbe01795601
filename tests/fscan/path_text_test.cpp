// Printed bytes of reported paths and their JSON-safe form.
#include "path_text.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

struct BytesCase {
  std::u16string text;
  bool surrogateBytes;
  std::string bytes;
};

TEST(PathText, WideToBytesKeepsEveryUnit) {
  const BytesCase cases[] = {
      {u"plain.txt", true, "plain.txt"},
      {u"caf\u00e9", true, "caf\xc3\xa9"},
      {u"\U0001F600", true, "\xf0\x9f\x98\x80"},  // a pair
      {u"a\xDCFF"
       u"b",
       true,
       "a\xff"
       "b"},  // an escaped byte
      {u"a\xDCFF"
       u"b",
       false,
       "a\xed\xb3\xbf"
       "b"},                                                        // kept as the unit itself
      {std::u16string(1, char16_t(0xD800)), true, "\xed\xa0\x80"},  // a lone high surrogate
      {u"\xDC7F", true, "\xed\xb1\xbf"},                            // below the escaped range
  };
  for (const BytesCase& c : cases) EXPECT_EQ(wideToBytes(c.text, c.surrogateBytes), c.bytes);
}

TEST(PathText, Utf8CheckRejectsWhatIsNotShortestForm) {
  EXPECT_TRUE(isUtf8(""));
  EXPECT_TRUE(isUtf8("caf\xc3\xa9 \xf0\x9f\x98\x80"));
  EXPECT_FALSE(isUtf8("\xff"));
  EXPECT_FALSE(isUtf8("\xc0\xaf"));      // overlong '/'
  EXPECT_FALSE(isUtf8("\xed\xa0\x80"));  // an encoded surrogate
  EXPECT_FALSE(isUtf8("ab\xe2\x82"));    // cut short
}

TEST(PathText, DisplayFormIsUtf8AndHexGivesTheBytesBack) {
  std::string bytes = "bad\xff\xfe name \xc3\xa9";
  std::string display = displayUtf8(bytes);
  EXPECT_TRUE(isUtf8(display));
  EXPECT_EQ(display, "bad\xef\xbf\xbd\xef\xbf\xbd name \xc3\xa9");
  std::string hex = hexBytes(bytes);
  ASSERT_EQ(hex.size(), bytes.size() * 2);
  std::string back;
  for (size_t i = 0; i < hex.size(); i += 2)
    back.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  EXPECT_EQ(back, bytes);
}

TEST(PathText, MachineFormGivesTheNameBytesBackOnTheNativeBuild) {
  if (platformIsWindows()) GTEST_SKIP() << "the Windows build prints the provider's own form";
  // C: stands for / unless the environment maps it elsewhere; the test maps nothing.
  EXPECT_EQ(printedPath(u"C:\\tmp\\dir\\",
                        u"a\xDCFF"
                        u"b.txt",
                        false),
            "/tmp/dir/a\xff"
            "b.txt");
  EXPECT_EQ(printedPath(u"C:\\tmp\\", u"back\xF05Cslash", false), "/tmp/back\\slash");
  EXPECT_EQ(printedName(u"back\xF05Cslash", false), "back\\slash");
  // The provider's form keeps the stand-in as its own UTF-8 and the escaped byte as the byte.
  EXPECT_EQ(printedPath(u"C:\\tmp\\", u"a\xDCFF", true), "C:\\tmp\\a\xff");
  EXPECT_EQ(printedName(u"back\xF05Cslash", true), "back\xef\x81\x9cslash");
}

TEST(PathText, WindowsBuildPrintsTheProviderForm) {
  if (!platformIsWindows()) GTEST_SKIP() << "the native build prints the machine's form";
  EXPECT_EQ(printedPath(u"C:\\dir\\", u"caf\u00e9.txt", false), "C:\\dir\\caf\xc3\xa9.txt");
  EXPECT_EQ(printedPath(u"C:\\dir\\", u"x\xDCFF", false), "C:\\dir\\x\xed\xb3\xbf");
}

}  // namespace

namespace {

TEST(PathText, PrinterGivesTheSameBytesAsWholePaths) {
  const std::u16string directories[] = {
      u"C:\\tmp\\dir\\", u"C:\\", u"C:\\tmp\\odd\xDCFF\\", u"C:\\tmp\\dir\\", u"C:\\tmp\\back\xF05Cslash\\",
      u"Q:\\unmapped\\", u"C:\\no-separator",
      // a tree entered below, beside and above known directories
      u"C:\\tmp\\t\\a\\b\\", u"C:\\tmp\\t\\a\\c\\", u"C:\\tmp\\t\\a\\", u"C:\\tmp\\t\\a\\c\\d\\",
      u"C:\\tmp\\t\\a\\..\\", u"C:\\tmp\\t\\a\\.\\", u"C:\\tmp\\t\\a\\\xD800\\", u"C:\\tmp\\t\\a\\x\xDCFF\\",
      u"C:\\tmp\\t\\a\\\\", u"C:\\tmp\\t\\a/e\\", u"C:\\x\\"};
  const std::u16string names[] = {u"a.txt", u"b\xDCFE", u"caf\u00e9", u"back\xF05Cslash"};
  for (bool windowsForm : {false, true}) {
    PathPrinter printer(windowsForm);
    PathPrinter givenNames(windowsForm);  // handed each name's printed bytes
    std::string out = "left over";
    for (int pass = 0; pass < 2; ++pass) {  // the second pass meets remembered directories
      for (const std::u16string& directory : directories) {
        for (const std::u16string& name : names) {
          EXPECT_EQ(printer.path(directory, name), printedPath(directory, name, windowsForm));
          std::string nameBytes = printedName(name, windowsForm);
          givenNames.path(directory, name, &out, &nameBytes);
          EXPECT_EQ(out, printedPath(directory, name, windowsForm));
        }
      }
    }
  }
}

}  // namespace
