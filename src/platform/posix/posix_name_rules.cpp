// The native build's name rules: the Unicode simple upper-case mapping, and which volumes fold.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>
#include <unicase.h>
#include <unistd.h>

#include <cerrno>

#include "platform/name_rules.h"
#include "platform/posix/posix_drive_map.h"
#include "platform/system_platform.h"

namespace {

// Not in every kernel's headers: the inode flag of a case-folding ext4 or f2fs directory, and
// the magic numbers of the FAT family.
constexpr unsigned long CASEFOLD_FLAG = 0x40000000;  // FS_CASEFOLD_FL
constexpr unsigned long MSDOS_MAGIC = 0x4D44;        // msdos and vfat
constexpr unsigned long EXFAT_MAGIC = 0x2011BAB0;

char16_t unicodeUpcase(char16_t unit) {
  if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
  ucs4_t upper = uc_toupper(ucs4_t(unit));
  return upper <= 0xFFFF ? char16_t(upper) : unit;
}

// Whether the directory at path is a case-folding directory of ext4 or f2fs (its inode flag);
// read on the directory opened without following a link and without waiting.
bool caseFoldingDirectory(const char* path) {
  int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  long flags = 0;
  bool folds =
      ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (static_cast<unsigned long>(flags) & CASEFOLD_FLAG);
  ::close(fd);
  return folds;
}

}  // namespace

NameRule defaultNameRule() {
  return NameRule::exact();
}

NameRule systemNameFold() {
  return NameRule::folding(unicodeUpcase);
}

// A drive's root folds names when its file system is of the FAT family (msdos, vfat, exfat),
// whose names compare without case, or when the root directory carries the case-folding flag.
// Everything else compares names exactly, as POSIX file systems do.
NameRule SystemPlatform::nameRule(const char16_t* root) {
  char16_t letter = root ? driveLetterOfRoot(root) : 0;
  std::string directory;
  if (!letter || !windowsToNativePath(std::u16string(1, letter) + u":\\", &directory))
    return NameRule::exact();
  struct statfs facts;
  if (statfs(directory.c_str(), &facts) != 0) return NameRule::exact();
  unsigned long magic = static_cast<unsigned long>(facts.f_type) & 0xFFFFFFFFUL;
  if (magic == MSDOS_MAGIC || magic == EXFAT_MAGIC || caseFoldingDirectory(directory.c_str()))
    return systemNameFold();
  return NameRule::exact();
}
