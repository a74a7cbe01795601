// Textual resolution of Windows-form paths: drive-absolute, drive-relative, rooted, relative
// and UNC forms, with "." and ".." segments and doubled separators.
#include "platform/windows_path.h"

#include <gtest/gtest.h>

namespace {

// One path resolved against one current directory; expected is null where ok is false and is not
// read then.
struct ResolveCase {
  const char16_t* path;
  const char16_t* currentDir;
  bool ok;
  const char16_t* expected;
};

// The current directory counts for a drive-relative path only when the drives match, ignoring
// case: c:x in C:\w gives c:\w\x, but D:x there gives D:\x. Parent steps stop at the root, which
// for a UNC path is server and share. A trailing separator is kept, while a final dot segment
// leaves none. An absolute path resolves even with an empty current directory; a relative one
// fails.
const ResolveCase RESOLVE_CASES[] = {
    {u"C:\\a\\b", u"D:\\w", true, u"C:\\a\\b"},
    {u"C:\\a\\\\b\\..\\c\\.\\d", u"D:\\w", true, u"C:\\a\\c\\d"},
    {u"C:/a/b/", u"D:\\w", true, u"C:\\a\\b\\"},
    {u"C:\\..\\..\\x", u"D:\\w", true, u"C:\\x"},
    {u"C:\\a\\..", u"D:\\w", true, u"C:\\"},
    {u"C:\\a\\.", u"D:\\w", true, u"C:\\a"},
    {u"C:", u"C:\\w\\v", true, u"C:\\w\\v"},
    {u"c:x", u"C:\\w", true, u"c:\\w\\x"},
    {u"D:x", u"C:\\w", true, u"D:\\x"},
    {u"\\top", u"E:\\w\\v", true, u"E:\\top"},
    {u"rel\\f.txt", u"E:\\w", true, u"E:\\w\\rel\\f.txt"},
    {u".", u"E:\\w\\v", true, u"E:\\w\\v"},
    {u"..", u"E:\\w\\v", true, u"E:\\w"},
    {u"..\\..\\..", u"E:\\w\\v", true, u"E:\\"},
    {u"\\\\srv\\share\\a\\..\\b", u"C:\\", true, u"\\\\srv\\share\\b"},
    {u"//srv/share", u"C:\\", true, u"\\\\srv\\share\\"},
    {u"rel", u"\\\\srv\\share\\dir", true, u"\\\\srv\\share\\dir\\rel"},
    {u"\\\\srv", u"C:\\", false, nullptr},
    {u"", u"C:\\", false, nullptr},
    {u"rel", u"", false, nullptr},
    {u"C:\\abs", u"", true, u"C:\\abs"},
};

TEST(WindowsPath, ResolvesEveryForm) {
  for (const ResolveCase& c : RESOLVE_CASES) {
    // A preset value shows that a failed resolution leaves the output alone.
    std::u16string out = u"unchanged";
    bool ok = resolveWindowsPath(c.path, c.currentDir, &out);
    std::string label(c.path, c.path + std::char_traits<char16_t>::length(c.path));
    ASSERT_EQ(ok, c.ok) << label;
    // The conditional builds a string from expected only for rows that succeed, so the null
    // pointer is never read.
    EXPECT_EQ(out, c.ok ? std::u16string(c.expected) : std::u16string(u"unchanged")) << label;
  }
}

TEST(WindowsPath, RootOfAbsolutePaths) {
  // The root comes without its trailing backslash, unlike a resolved path that ends at the root.
  EXPECT_EQ(windowsPathRoot(u"C:\\x\\y"), u"C:");
  EXPECT_EQ(windowsPathRoot(u"\\\\srv\\share\\x"), u"\\\\srv\\share");
  EXPECT_EQ(windowsPathRoot(u"\\x"), u"");
  EXPECT_EQ(windowsPathRoot(u"rel"), u"");
  const std::u16string ABSOLUTE[] = {u"C:\\", u"c:/x", u"\\\\srv\\share"};
  // C: and C:x still depend on a current directory, \x lacks a drive, and \\srv lacks the share
  // that completes a UNC root.
  const std::u16string RELATIVE[] = {u"C:", u"C:x", u"\\x", u"x", u"\\\\srv", u""};
  for (const std::u16string& path : ABSOLUTE) EXPECT_TRUE(isAbsoluteWindowsPath(path));
  for (const std::u16string& path : RELATIVE) EXPECT_FALSE(isAbsoluteWindowsPath(path));
}

}  // namespace
