// Temporary directories for the tests, with every path in Windows and real form.
#include "platform/test_files.h"

#include <chrono>
#include <random>

#include "platform/drive_map.h"
#include "platform/platform.h"

namespace {

// The drive letter that stands for the temporary directory on the native build.
constexpr char16_t TEMP_DRIVE = u'T';

// Links in the temporary path are resolved first, so root_ and the mapped drive share one spelling
// of it.
std::filesystem::path tempRoot() {
  return std::filesystem::weakly_canonical(std::filesystem::temp_directory_path());
}

}  // namespace

std::string uniqueName(const std::string& stem) {
  // Seeded once per process from the random device and the clock, so parallel runs draw different
  // sequences; later calls just advance it.
  static std::mt19937_64 generator(
      std::random_device{}() ^
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return stem + "-" + std::to_string(generator() % 1000000000000ull);
}

std::u16string windowsFormOf(const std::filesystem::path& real) {
  if (platformIsWindows()) return real.u16string();
  std::filesystem::path root = tempRoot();
  // The mapping is set before any T: path is handed out, since such a path leads nowhere without
  // it.
  setDriveMapping(TEMP_DRIVE, root.string());
  // With root /tmp, /tmp/fs-mmfile-7/a.bin gives fs-mmfile-7/a.bin here and T:\fs-mmfile-7\a.bin
  // at the end.
  std::u16string rest = std::filesystem::relative(real, root).generic_u16string();
  for (char16_t& unit : rest) {
    if (unit == u'/') unit = u'\\';
  }
  return std::u16string(1, TEMP_DRIVE) + u":\\" + rest;
}

TestDirectory::TestDirectory() : root_(tempRoot() / uniqueName("fs-mmfile")) {
  std::filesystem::create_directories(root_);
}

TestDirectory::~TestDirectory() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path TestDirectory::realPath(const std::string& name) const {
  return root_ / name;
}

std::u16string TestDirectory::windowsPath(const std::string& name) const {
  return windowsFormOf(realPath(name));
}
