// The version resources of the Windows images, read back as Explorer and installers read them
// (GetFileVersionInfo): the product name, the build's version and a description in each.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "base/version.h"
#include "fscan/fscan_process.h"

namespace {

// The string value name of the image's first translation; "" when there is none.
std::string versionString(const std::vector<char>& info, const char* name) {
  struct Translation {
    WORD language, codePage;
  }* translation = nullptr;
  UINT size = 0;
  // The block may hold several language and code page pairs. The size test makes sure of one whole
  // pair before its fields are read.
  if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                      &size) ||
      size < sizeof *translation)
    return "";
  char path[128];
  // The string table is named by both numbers as four hex digits each: language 0x0409 with code
  // page 0x04b0 gives \StringFileInfo\040904b0\ProductName.
  std::snprintf(path, sizeof path, "\\StringFileInfo\\%04x%04x\\%s", translation->language,
                translation->codePage, name);
  char* value = nullptr;
  if (!VerQueryValueA(info.data(), path, reinterpret_cast<void**>(&value), &size) || value == nullptr)
    return "";
  // value points into info, so the text is copied out.
  return std::string(value);
}

TEST(VersionResource, EveryImageNamesTheProductAndTheBuildsVersion) {
  std::vector<std::string> images = {fscanExecutable(), libraryWithoutEntry()};
#ifdef FSCAN_PROVIDER_IMAGE
  // Checked only when the build defines the macro as the image's path.
  images.push_back(FSCAN_PROVIDER_IMAGE);
#endif
  for (const std::string& image : images) {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(image.c_str(), &handle);
    ASSERT_GT(size, 0u) << image << ": no version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(image.c_str(), 0, size, info.data())) << image;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize)) << image;
    ASSERT_GE(fixedSize, sizeof *fixed);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    char numbers[64];
    // Each DWORD packs two 16-bit parts: 0x00010002 and 0x00030000 give "1.2.3". The fourth part,
    // the low half of the second DWORD, is not compared.
    std::snprintf(numbers, sizeof numbers, "%u.%u.%u", unsigned(HIWORD(fixed->dwFileVersionMS)),
                  unsigned(LOWORD(fixed->dwFileVersionMS)), unsigned(HIWORD(fixed->dwFileVersionLS)));
    EXPECT_EQ(std::string(numbers), fsVersionText()) << image;
    // The length test keeps size() - 4 from wrapping on a very short name. A name not ending in
    // ".exe" is expected to be a DLL.
    EXPECT_EQ(fixed->dwFileType,
              image.size() > 4 && image.substr(image.size() - 4) == ".exe" ? DWORD(VFT_APP) : DWORD(VFT_DLL))
        << image;
    EXPECT_EQ(versionString(info, "ProductName"), "File-system cache provider") << image;
    EXPECT_EQ(versionString(info, "FileVersion"), fsVersionText()) << image;
    EXPECT_EQ(versionString(info, "ProductVersion"), fsVersionText()) << image;
    EXPECT_FALSE(versionString(info, "FileDescription").empty()) << image;
    // Without a separator find_last_of gives npos, and npos + 1 is 0, so a bare name stays whole.
    std::string file = image.substr(image.find_last_of("\\/") + 1);
    EXPECT_EQ(versionString(info, "OriginalFilename"), file) << image;
  }
}

}  // namespace
