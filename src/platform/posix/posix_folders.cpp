// System folders of the POSIX layer, answered as a Linux user of this build expects them:
//
//   CSIDL                               folder
//   0x28 PROFILE                        $HOME
//   0x1A APPDATA                        $XDG_CONFIG_HOME, else $HOME/.config
//   0x1C LOCAL_APPDATA                  $XDG_DATA_HOME, else $HOME/.local/share
//   0x23 COMMON_APPDATA                 /var/lib
//   0x26 PROGRAM_FILES                  /usr
//   0x16 COMMON_STARTMENU, 0x17 COMMON_PROGRAMS   /usr/share/applications
//   0x18 COMMON_STARTUP                 /etc/xdg/autostart
//   0x24 WINDOWS, 0x25 SYSTEM, others   none
//
// A folder is answered in Windows form, so only when a mapped drive holds it. The flag bits
// above 0xFF (such as CSIDL_FLAG_CREATE) are ignored.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/posix/posix_drive_map.h"
#include "platform/system_platform.h"

namespace {

std::string homeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  struct passwd* entry = getpwuid(geteuid());
  return (entry && entry->pw_dir && entry->pw_dir[0] == '/') ? entry->pw_dir : std::string();
}

// $variable when it is an absolute path, else $HOME + fallback (empty without a home).
std::string xdgDirectory(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return value;
  std::string home = homeDirectory();
  return home.empty() ? home : home + fallback;
}

std::string folderOf(int csidl) {
  switch (csidl & 0xFF) {
    case 0x28:
      return homeDirectory();
    case 0x1A:
      return xdgDirectory("XDG_CONFIG_HOME", "/.config");
    case 0x1C:
      return xdgDirectory("XDG_DATA_HOME", "/.local/share");
    case 0x23:
      return "/var/lib";
    case 0x26:
      return "/usr";
    case 0x16:
    case 0x17:
      return "/usr/share/applications";
    case 0x18:
      return "/etc/xdg/autostart";
    default:
      return std::string();
  }
}

}  // namespace

bool SystemPlatform::folderPath(int csidl, std::u16string* path) {
  std::string folder = folderOf(csidl);
  return path && !folder.empty() && nativeToWindowsPath(folder, path);
}

bool SystemPlatform::windowsDirectory(std::u16string* path) {
  return false;
}

bool SystemPlatform::systemDirectory(std::u16string* path) {
  return false;
}
