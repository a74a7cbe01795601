// The Windows DLL's export table, read from the file itself: the host finds createProvider by
// name, and the provider base class is exported with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// Bounded little-endian reads of a whole image: a read outside it fails the image.
struct Image {
  std::vector<uint8_t> bytes;
  bool bad = false;

  uint32_t u16(size_t at) { return at + 2 <= bytes.size() ? bytes[at] | bytes[at + 1] << 8 : fail(); }
  uint32_t u32(size_t at) {
    if (at + 4 > bytes.size()) return fail();
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
  }
  std::string text(size_t at) {
    std::string out;
    while (at < bytes.size() && bytes[at] != 0) out += static_cast<char>(bytes[at++]);
    if (at >= bytes.size()) fail();
    return out;
  }
  uint32_t fail() {
    bad = true;
    return 0;
  }
};

bool readFile(const char* path, std::vector<uint8_t>* bytes) {
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    bytes->insert(bytes->end(), buffer, buffer + n);
  std::fclose(file);
  return true;
}

// The names of the image's export table, in the table's order; *error says what is wrong when
// the image is not a PE32+ x86-64 DLL with exports.
std::vector<std::string> exportedNames(Image& image, std::string* error) {
  std::vector<std::string> names;
  if (image.u16(0) != 0x5A4D) return *error = "no MZ header", names;
  uint32_t pe = image.u32(0x3C);
  if (image.u32(pe) != 0x00004550) return *error = "no PE signature", names;
  uint32_t coff = pe + 4;
  if (image.u16(coff) != 0x8664) return *error = "not an x86-64 image", names;
  uint32_t sections = image.u16(coff + 2);
  uint32_t optional = coff + 20;
  uint32_t optionalSize = image.u16(coff + 16);
  if (image.u16(optional) != 0x20B) return *error = "not PE32+", names;
  if ((image.u16(coff + 18) & 0x2000) == 0) return *error = "not a DLL", names;  // IMAGE_FILE_DLL
  if (image.u32(optional + 108) < 1) return *error = "no data directories", names;
  uint32_t exportRva = image.u32(optional + 112);
  uint32_t sectionTable = optional + optionalSize;
  // The file offset of an address of the loaded image.
  auto offsetOf = [&](uint32_t rva) -> size_t {
    for (uint32_t i = 0; i < sections; ++i) {
      uint32_t s = sectionTable + i * 40;
      uint32_t address = image.u32(s + 12), size = image.u32(s + 16), raw = image.u32(s + 20);
      if (rva >= address && rva < address + size) return raw + (rva - address);
    }
    image.fail();
    return 0;
  };
  if (exportRva == 0) return *error = "no export table", names;
  size_t directory = offsetOf(exportRva);
  uint32_t count = image.u32(directory + 24);
  size_t nameTable = offsetOf(image.u32(directory + 32));
  for (uint32_t i = 0; i < count && !image.bad; ++i)
    names.push_back(image.text(offsetOf(image.u32(nameTable + 4 * i))));
  if (image.bad) *error = "the export table lies outside the file";
  return names;
}

bool has(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (n == name) return true;
  return false;
}

TEST(ProviderExportTable, NamesCreateProviderAndTheProviderBaseClass) {
  if (!platformIsWindows()) GTEST_SKIP() << "the native build makes a shared object, not a Windows DLL";
  Image image;
  ASSERT_TRUE(readFile(PROVIDER_LIBRARY_FILE, &image.bytes)) << PROVIDER_LIBRARY_FILE;
  std::string error;
  std::vector<std::string> names = exportedNames(image, &error);
  ASSERT_TRUE(error.empty()) << error;
  // createProvider undecorated, as the host looks it up, and the FsProvider class under the names
  // the host's compiler gives its members; nothing else.
  std::vector<std::string> expected = {"createProvider",
                                       "??0FsProvider@@QEAA@XZ",
                                       "??0FsProvider@@QEAA@AEBV0@@Z",
                                       "??1FsProvider@@UEAA@XZ",
                                       "??4FsProvider@@QEAAAEAV0@AEBV0@@Z",
                                       "??_7FsProvider@@6B@",
                                       "?shutdown@FsProvider@@UEAAHPEBVFsConfig@@@Z",
                                       "?reset@FsProvider@@UEAAHPEBVFsConfig@@@Z"};
  for (const std::string& name : expected) EXPECT_TRUE(has(names, name)) << name;
  for (const std::string& name : names) EXPECT_TRUE(has(expected, name)) << "exported besides: " << name;
}

// The reader itself refuses what is not a DLL's image, without reading outside it.
TEST(ProviderExportTable, ReaderRefusesDamagedImages) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"MZ only", {'M', 'Z'}},
      {"signature offset past the end",
       {'M', 'Z', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    0,   0, 0,
        0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    0,   0, 0,
        0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (Case& c : cases) {
    Image image;
    image.bytes = c.bytes;
    std::string error;
    EXPECT_TRUE(exportedNames(image, &error).empty()) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
