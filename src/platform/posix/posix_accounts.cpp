// Accounts and rights of the POSIX layer: the effective user, password-database lookups,
// owner-only directories, and root as the administrator.
#include "platform/posix/posix_accounts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/system_platform.h"
#include "platform/utf8_text.h"

bool passwordEntry(const char* name, struct passwd* entry, std::vector<char>* buffer) {
  buffer->assign(16384, 0);
  struct passwd* found = nullptr;
  int rc = name ? getpwnam_r(name, entry, buffer->data(), buffer->size(), &found)
                : getpwuid_r(geteuid(), entry, buffer->data(), buffer->size(), &found);
  return rc == 0 && found != nullptr;
}

// The effective user's name; $USER stands in when the password database has no entry (as in
// containers run under an arbitrary uid).
bool SystemPlatform::currentUserName(std::u16string* name) {
  struct passwd entry;
  std::vector<char> buffer;
  const char* text = passwordEntry(nullptr, &entry, &buffer) ? entry.pw_name : std::getenv("USER");
  if (!name || !text || !*text) return false;
  *name = utf8ToUtf16(text, Utf8NameMapping::None);
  return true;
}

bool SystemPlatform::lookupAccount(const char16_t* name) {
  std::string narrow;
  struct passwd entry;
  std::vector<char> buffer;
  return name && *name && toNarrow(name, &narrow) && passwordEntry(narrow.c_str(), &entry, &buffer);
}

// Owner-only rights (0700) stand for the access list of user, administrators and system:
// root passes any mode. The named user must exist, as the Windows lookup requires; when root
// prepares a directory for another user, that user becomes its owner. A null user (everyone on
// Windows) gets the same owner-only directory: this layer grants nobody else. The rights are set
// through the directory opened without following a link, never by its path.
bool SystemPlatform::applyDirectoryAccess(const char16_t* directory, const char16_t* userName) {
  std::string native;
  if (!directory || !nativePath(directory, &native)) return false;
  struct passwd entry;
  std::vector<char> buffer;
  if (userName) {
    std::string narrow;
    if (!toNarrow(userName, &narrow) || !passwordEntry(narrow.c_str(), &entry, &buffer)) return false;
  }
  int fd = open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  if (userName && geteuid() == 0 && entry.pw_uid != 0) ok = fchown(fd, entry.pw_uid, entry.pw_gid) == 0;
  ok = ok && fchmod(fd, S_IRWXU) == 0;
  close(fd);
  return ok;
}

bool SystemPlatform::isAdministrator() {
  return geteuid() == 0;
}
