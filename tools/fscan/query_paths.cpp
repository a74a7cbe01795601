// Typed paths to the provider's path specifications.
#include "query_paths.h"

#include "platform/arguments.h"
#include "platform/platform.h"
#include "platform/windows_path.h"

namespace {

// The stand-ins that a Windows-form conversion gives the wildcard characters of a POSIX name.
constexpr char16_t STAND_IN_STAR = 0xF000 + u'*';
constexpr char16_t STAND_IN_QUESTION = 0xF000 + u'?';

std::u16string wideOf(const std::string& narrow) {
  // Failure and empty text look the same to callers. isProviderSpec answers false for the empty
  // result and anywherePatternOf refuses it, so neither works on a half-converted text.
  std::u16string wide;
  if (!argumentToWide(narrow, &wide)) wide.clear();
  return wide;
}

bool hasWildcard(const std::u16string& text) {
  return text.find_first_of(u"*?") != std::u16string::npos;
}

// Texts in the provider's own specification syntax.
bool isProviderSpec(const std::u16string& text) {
  if (text.empty()) return false;
  if (text.find(u"::") != std::u16string::npos) return true;  // media prefix
  if (text[0] == u'$' || text[0] == u'%') return true;        // media drive, folder token
  // The colon must follow at once: "?:\x" passes, while "*.txt" falls through and querySpecOf
  // converts it as a path of this machine.
  if (text.size() >= 2 && (text[0] == u'?' || text[0] == u'*') && text[1] == u':') return true;
  return isAbsoluteWindowsPath(text);
}

}  // namespace

void restoreWildcards(std::u16string* text) {
  for (char16_t& unit : *text) {
    if (unit == STAND_IN_STAR) unit = u'*';
    if (unit == STAND_IN_QUESTION) unit = u'?';
  }
}

bool querySpecOf(const std::string& typed, std::u16string* spec) {
  std::u16string wide = wideOf(typed);
  // Tested before any conversion, because argumentPath is meant for this machine's paths and would
  // be given "$all:\x" or "?:\x" as if it were one.
  if (isProviderSpec(wide)) {
    *spec = wide;
    return true;
  }
  std::u16string converted;
  if (typed.empty() || !argumentPath(typed, &converted)) return false;
  restoreWildcards(&converted);
  *spec = converted;
  return true;
}

namespace {

// A device or volume form (\\?\..., \\.\...): the provider serves the long-path form of a
// drive's path and names every other one; there is nothing to check here.
bool isDeviceForm(const std::u16string& spec) {
  // A text shorter than four units compares unequal here, so no length test is needed.
  return spec.compare(0, 4, u"\\\\?\\") == 0 || spec.compare(0, 4, u"\\\\.\\") == 0;
}

}  // namespace

bool specNamesDirectory(const std::u16string& spec) {
  if (hasWildcard(spec) || isDeviceForm(spec) || spec.find(u"::") != std::u16string::npos ||
      spec.find(u'%') != std::u16string::npos || (!spec.empty() && spec[0] == u'$'))
    return true;
  std::u16string path = spec;
  // The bound keeps the separator of a drive's root: "C:\" has three units and stays, "C:\x\" has
  // five and becomes "C:\x".
  if (path.size() > 3 && path.back() == u'\\')
    path.pop_back();  // the file-status query takes no trailing separator
  FsFileStatus status;
  return currentPlatform().fileStatus(path.c_str(), &status) && (status.mode & 0x4000) != 0;
}

bool specIsLink(const std::u16string& spec) {
  if (hasWildcard(spec) || spec.find(u"::") != std::u16string::npos ||
      spec.find(u'%') != std::u16string::npos)
    return false;
  std::u16string path = spec;
  while (path.size() > 3 && path.back() == u'\\') path.pop_back();
  Platform& platform = currentPlatform();
  FsFindData data;
  FsFindHandle* handle = nullptr;
  // A path that cannot be found counts as no link, and there is then no handle to close.
  if (platform.findFirst(path.c_str(), &data, &handle).status != FsFindStatus::Ok) return false;
  platform.findClose(handle);
  return (data.attributes & FS_ATTR_REPARSE_POINT) != 0;
}

bool specTooLong(const std::u16string& spec) {
  if (hasWildcard(spec) || spec.find(u"::") != std::u16string::npos ||
      spec.find(u'%') != std::u16string::npos || (!spec.empty() && spec[0] == u'$'))
    return false;
  // Counts without copying the text. With the limit of 259 units, "C:\" and 256 more pass, also
  // with a separator after them; 257 more make 260 and are refused.
  size_t length = spec.size();
  while (length > 3 && spec[length - 1] == u'\\') --length;
  return length >= FS_MAX_PATH;
}

bool anywherePatternOf(const std::string& typed, std::u16string* spec) {
  if (typed.empty() || (typed[0] != '*' && typed[0] != '?')) return false;
  if (typed.size() >= 2 && typed[1] == ':') return false;  // a wildcard drive: the provider's own
  std::u16string wide = wideOf(typed);
  if (wide.empty()) return false;
  // The drive wildcard goes in front of the whole text, so "*.o" becomes "?:\*.o".
  for (char16_t& unit : wide)
    if (unit == u'/') unit = u'\\';
  *spec = u"?:\\" + wide;
  return true;
}

std::vector<QueryPath> queryPathsOf(const std::vector<PathArgument>& typed,
                                    std::vector<std::string>* warnings, bool* leftOut, bool excludes) {
  std::vector<QueryPath> paths;
  for (const PathArgument& argument : typed) {
    QueryPath path;
    path.typed = argument.text;
    path.recursive = argument.recursive;
    if (excludes && anywherePatternOf(argument.text, &path.spec)) {
      paths.push_back(path);
      continue;
    }
    if (!querySpecOf(argument.text, &path.spec)) {
      warnings->push_back("'" + argument.text + "' cannot be converted to a path of a drive; left out");
      continue;
    }
    if (specTooLong(path.spec)) {
      warnings->push_back("'" + argument.text + "' is longer than " + std::to_string(FS_MAX_PATH - 1) +
                          " characters, the longest path the provider takes; left out");
      // Only ever set, never cleared, so the caller starts it as false. For an include it makes
      // finish return FSCAN_EXIT_INCOMPLETE.
      if (leftOut != nullptr) *leftOut = true;
      continue;
    }
    // Assumed until both checks pass. The link check runs only once the directory check has
    // succeeded, so a path gets at most one of the two warnings.
    path.warned = true;
    if (!specNamesDirectory(path.spec))
      warnings->push_back("'" + argument.text + "' is not an existing directory");
    else if (specIsLink(path.spec))
      warnings->push_back("'" + argument.text +
                          "' is a link, which the scan does not enter; give its target");
    else
      path.warned = false;
    paths.push_back(path);
  }
  return paths;
}
