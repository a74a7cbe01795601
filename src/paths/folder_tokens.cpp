// Folder tokens of path specifications (%CSIDL_WINDOWS% and the like) and the system folder
// lookup behind them.
#include <cstring>

#include "base/text_basic.h"
#include "host/cputhreshold.h"
#include "paths/path_helper.h"
#include "platform/platform.h"

namespace {

struct FolderToken {
  const char16_t* name;
  int csidl;
  bool enabled;
};

// In lookup order; the last entry only marks the end of the table.
const FolderToken FOLDER_TOKENS[] = {
    {u"CSIDL_WINDOWS", CSIDL_WINDOWS, true},
    {u"CSIDL_PROGRAM_FILES", CSIDL_PROGRAM_FILES, true},
    {u"CSIDL_SYSTEM", CSIDL_SYSTEM, true},
    {u"CSIDL_COMMON_DESKTOPDIRECTORY", CSIDL_COMMON_DESKTOPDIRECTORY, true},
    {u"CSIDL_COMMON_STARTMENU", CSIDL_COMMON_STARTMENU, true},
    {u"CSIDL_COMMON_STARTUP", CSIDL_COMMON_STARTUP, true},
    {u"CSIDL_COMMON_PROGRAMS", CSIDL_COMMON_PROGRAMS, true},
    {u"__LAST_ENTRY__", 0, false},
};
const size_t FOLDER_TOKEN_COUNT = sizeof(FOLDER_TOKENS) / sizeof(FOLDER_TOKENS[0]) - 1;

// The first token whose name begins with the length units at name; null when there is none.
const FolderToken* findFolderToken(const char16_t* name, size_t length) {
  for (size_t i = 0; i < FOLDER_TOKEN_COUNT; ++i) {
    const char16_t* tokenName = FOLDER_TOKENS[i].name;
    if (textLength(tokenName) >= length && std::memcmp(tokenName, name, length * sizeof(char16_t)) == 0)
      return &FOLDER_TOKENS[i];
  }
  return nullptr;
}

// Appends length units to out at *used, keeping room for the terminator within limit.
bool appendUnits(char16_t* out, size_t limit, size_t* used, const char16_t* units, size_t length) {
  if (*used + length >= limit) return false;
  std::memcpy(out + *used, units, length * sizeof(char16_t));
  *used += length;
  return true;
}

bool copyFolder(const std::u16string& folder, char16_t* out) {
  if (folder.size() >= FS_MAX_PATH) return false;
  std::memcpy(out, folder.c_str(), (folder.size() + 1) * sizeof(char16_t));
  return true;
}

}  // namespace

FsHresult PathHelper::getFolderPath(int csidl, char16_t* out) {
  if (!out) return FS_E_FAIL;
  Platform& platform = currentPlatform();
  std::u16string folder;
  if (platform.folderPath(csidl, &folder)) return copyFolder(folder, out) ? FS_S_OK : FS_E_FAIL;
  // Without the shell's answer the two folders that the system reports directly still resolve.
  if (csidl == CSIDL_WINDOWS)
    return platform.windowsDirectory(&folder) && copyFolder(folder, out) ? FS_S_OK : FS_E_FAIL;
  if (csidl == CSIDL_SYSTEM)
    return platform.systemDirectory(&folder) && copyFolder(folder, out) ? FS_S_OK : FS_E_FAIL;
  return FS_E_FAIL;
}

int PathHelper::expandTokens(const char16_t* text, char16_t* out, size_t limit) {
  if (!text || !out || limit == 0) return -1;
  size_t used = 0;
  int result = 0;
  for (size_t i = 0; text[i] && result == 0;) {
    if (i % CpuThreshold::CPU_THROTTLE_ITERATION_FACTOR_SMALL == 0) CpuThreshold::doIteration();
    const char16_t* close =
        text[i] == u'%' ? std::char_traits<char16_t>::find(text + i + 1, textLength(text + i + 1), u'%')
                        : nullptr;
    if (!close) {
      if (!appendUnits(out, limit, &used, text + i, 1)) result = -2;
      ++i;
      continue;
    }
    size_t nameLength = static_cast<size_t>(close - (text + i + 1));
    const FolderToken* token = findFolderToken(text + i + 1, nameLength);
    if (!token) {
      if (!appendUnits(out, limit, &used, text + i, nameLength + 2)) result = -2;
    } else {
      char16_t folder[FS_MAX_PATH];
      if (!token->enabled || getFolderPath(token->csidl, folder) < 0)
        result = -1;
      else if (!appendUnits(out, limit, &used, folder, textLength(folder)))
        result = -2;
    }
    i += nameLength + 2;
  }
  if (result != 0) {
    out[0] = 0;
    return result;
  }
  out[used] = 0;
  return 0;
}
