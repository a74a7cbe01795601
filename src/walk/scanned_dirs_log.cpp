// The scanned-directories trace log: its file, its lines and the depth limit of the scan.
#include "walk/scanned_dirs_log.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <cwctype>

#include "host/zytcfg.h"
#include "platform/platform.h"
#include "platform/platform_wrappers.h"

namespace {

const char LOG_HEADER[] = "LIST OF SCANNED DIRECTORIES DURING SOFTWARE SCAN:\n";
constexpr int32_t DEFAULT_TRACE_DEPTH = 4;
constexpr long long MAX_TRACE_DEPTH = 99999;

// The narrow form of a wide text as the platform converts it; when the platform cannot convert
// it, ASCII units stand as they are and every other unit becomes '?', so the line is still
// written.
std::string narrowForLog(const char16_t* text) {
  std::string narrow;
  if (text == nullptr || currentPlatform().toNarrow(text, &narrow)) return narrow;
  narrow.clear();
  for (const char16_t* unit = text; *unit != 0; ++unit)
    narrow += *unit < 0x80 ? static_cast<char>(*unit) : '?';
  return narrow;
}

// Opens the Windows-form narrow path for writing through the platform (on the native build it
// then lands in the directory its drive is mapped to). The log names every directory a scan
// entered, so it is the user's own file (0600 natively), and a link or a second name planted in
// its place is refused before anything is emptied.
FILE* openForWriting(const std::string& path) {
  Platform& platform = currentPlatform();
  std::u16string wide;
  if (!platform.toWide(path.c_str(), &wide)) {
    errno = ENOENT;
    return nullptr;
  }
  return platform.createPrivateFile(wide.c_str(), /*text=*/true);
}

}  // namespace

int openScannedDirsLog(FILE** file) {
  if (file == nullptr) return 1;
  String directory = ZytCfg::getKey(String("common_trace_path"));
  std::string path = static_cast<const char*>(directory);
  path += '\\';
  path += SCANNED_DIRS_LOG_NAME;
  *file = openForWriting(path);
  if (*file == nullptr) return 1;
  std::fputs(LOG_HEADER, *file);
  return 0;
}

void logScannedDir(FILE* file, const char16_t* pattern) {
  if (file == nullptr) return;
  std::fprintf(file, "%s '%s'\n", currentTimeStamp().c_str(), narrowForLog(pattern).c_str());
}

void logScannedDirsLine(FILE* file, const char* text) {
  if (file == nullptr) return;
  std::fprintf(file, "%s\n", text != nullptr ? text : "");
}

void closeScannedDirsLog(FILE** file) {
  if (file == nullptr || *file == nullptr) return;
  std::fclose(*file);
  *file = nullptr;
}

int32_t getTraceNestedFolderLimit() {
  String value = ZytCfg::getKey(String("trace_nested_folder_limit"));
  if (value.compareTo(String(""), 0) == 0) return DEFAULT_TRACE_DEPTH;
  for (int i = 0; i < value.length(); ++i) {
    if (!std::iswdigit(static_cast<wint_t>(value.charAt(i)))) return DEFAULT_TRACE_DEPTH;
  }
  // strtoll saturates instead of overflowing, so a long run of digits is simply out of range.
  long long depth = std::strtoll(static_cast<const char*>(value), nullptr, 10);
  if (depth > MAX_TRACE_DEPTH) return DEFAULT_TRACE_DEPTH;
  return static_cast<int32_t>(depth);
}

std::string currentTimeStamp() {
  std::time_t now = static_cast<std::time_t>(currentTimeSeconds());
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return std::string();
  char text[80];
  size_t length = std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%S", local);
  return std::string(text, length);
}
