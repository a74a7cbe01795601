// Enumeration of the logical drives and their pruning by file-system lists and exclude paths.
#include "paths/drive_helper.h"

#include <cstring>

#include "base/text_basic.h"
#include "base/text_compare.h"
#include "base/wildcard.h"
#include "host/cputhreshold.h"
#include "host/failure_messages.h"
#include "host/trace.h"
#include "host/zytm.h"
#include "paths/key_text.h"
#include "platform/platform.h"

namespace {

// Lists the logical drives of the wanted media and prunes such a list for a query. buildDriveList
// asks the platform for the roots, then for each root's drive type, file system and name rule, and
// appends the matching drives. fileSystemDriveListPruning takes a list of that kind, tests each
// entry against the file-system lists first and the exclude paths second, and copies the survivors
// to another list.
const char16_t UNKNOWN_FILE_SYSTEM[] = u"Unknown";

// True when name equals one of the texts of list without regard to case.
bool nameInList(const char16_t* name, const TextList& list) {
  // An entry whose file-system text is null is looked up as an empty name.
  const char16_t* probe = name ? name : u"";
  for (const std::u16string& entry : list) {
    if (compareText(probe, entry.c_str(), false) == 0) return true;
  }
  return false;
}

bool endsWith(const std::u16string& text, const char16_t* ending) {
  size_t n = textLength(ending);
  // The size test comes first because the subtraction would wrap around for a text shorter than
  // the ending.
  return text.size() >= n && text.compare(text.size() - n, n, ending) == 0;
}

}  // namespace

DriveHelper::DriveHelper() : log_(getCcLogFs()) {}

bool DriveHelper::buildDriveList(DriveList& list, uint32_t mediaMask) {
  Platform& platform = currentPlatform();
  std::vector<std::u16string> roots = platform.logicalDriveRoots();
  // The roots as one block of zero-terminated texts ended by an empty one, as the system hands
  // them out; n counts every unit of it.
  size_t n = 1;
  // For the roots "C:\" and "D:\" n becomes 1 + 4 + 4 = 9: each text with its zero, plus one unit
  // for the closing empty text.
  for (const std::u16string& root : roots) n += root.size() + 1;
  char16_t* buffer = static_cast<char16_t*>(zytm_malloc((n + 1) * sizeof(char16_t)));
  FS_TRACE(log_, MAX, __FUNCTION__, "DriveHelper::buildDriveList - drivesBufferLen = %d (characters)\n",
           static_cast<int>(n));
  if (!buffer) return false;
  size_t at = 0;
  for (const std::u16string& root : roots) {
    std::memcpy(buffer + at, root.c_str(), (root.size() + 1) * sizeof(char16_t));
    at += root.size() + 1;
  }
  // With those two roots at is 8 here, so units 8 and 9 become zero, and the one at 8 ends the
  // loop below. Without roots at is 0 and the loop does not run.
  buffer[at] = 0;
  buffer[n] = 0;

  for (char16_t* root = buffer; *root; root += textLength(root) + 1) {
    FS_TRACE(log_, MAX, __FUNCTION__, "DriveHelper::buildDriveList - check for drive '%S'...\n", root);
    uint32_t bit = mediaTypeOfDriveType(platform.driveType(root));
    if ((bit & mediaMask) == 0) continue;
    std::u16string fsName;
    // The volume's name must fit the 260-unit buffer the system fills.
    if (!platform.volumeFileSystem(root, &fsName) || fsName.size() >= FS_MAX_PATH) {
      FS_TRACE(log_, MAX, __FUNCTION__, FS_MSG_VOLUME_INFORMATION_FAILED);
      // The drive is still listed, and the file-system lists can include or exclude it by this
      // name.
      fsName = UNKNOWN_FILE_SYSTEM;
    }
    FS_TRACE(log_, MAX, __FUNCTION__, "DriveHelper::buildDriveList - drive: %S (%S), %d\n", root,
             fsName.c_str(), static_cast<int>(bit));
    std::u16string drive(root);
    // "C:\" is stored as "C:", the form that exclude patterns have once driveExcludePattern has
    // cut their ending. The platform calls keep using the full root.
    if (!drive.empty() && drive.back() == u'\\') drive.pop_back();
    list.push_back(DriveEntry(drive.c_str(), fsName.c_str(), bit, 0, platform.nameRule(root)));
  }
  zytm_free(buffer);
  return true;
}

bool DriveHelper::excludedByFileSystem(const DriveEntry& drive, const TextList& includes,
                                       const TextList& excludes) {
  // An empty include list admits every file system. A name found in both lists is excluded, since
  // passing the first test does not skip the second.
  if (!includes.empty() && !nameInList(drive.fsName(), includes)) return true;
  if (!excludes.empty() && nameInList(drive.fsName(), excludes)) return true;
  return false;
}

void DriveHelper::fileSystemDriveListPruning(DriveList& drives, DriveList& kept,
                                             const TextList& fileSystemIncludes,
                                             const TextList& fileSystemExcludes, bool caseSensitive,
                                             const PathList& excludeSpecs) {
  for (DriveEntry& drive : drives) {
    CpuThreshold::doIteration();
    // A drive dropped here does not get excludedByPath, so the flag tells a caller that a path,
    // not the file system, ruled the drive out.
    if (excludedByFileSystem(drive, fileSystemIncludes, fileSystemExcludes)) {
      FS_TRACE(log_, MAX, __FUNCTION__,
               "DriveHelper::fileSystemDriveListPruning - drive '%S' with '%S' fileSystem excluded!\n",
               drive.drive(), drive.fsName());
      continue;
    }
    bool excluded = false;
    const char16_t* driveText = drive.drive() ? drive.drive() : u"";
    for (const PathItem& spec : excludeSpecs) {
      if (!spec.text()) continue;
      // An exclude text of "C:\*" becomes "C:", which can then be compared with a drive text that
      // has no trailing backslash.
      std::u16string pattern = driveExcludePattern(spec.text());
      if (matchPathPattern(pattern.c_str(), driveText, spec.flag(), caseSensitive)) {
        excluded = true;
        break;
      }
    }
    if (excluded) {
      // The mark goes on the caller's input entry, which is why drives is not const. It is not
      // cleared here, so an entry marked earlier keeps its mark, also in the copy put into kept.
      drive.excludedByPath = 1;
      continue;
    }
    kept.push_back(drive);
  }
}

// Works on a string of the text's own length, so exclude texts of any length are handled the
// same way.
std::u16string driveExcludePattern(const char16_t* excludeText) {
  std::u16string text = toText(excludeText);
  // The chain stops at the first match, so one ending at most is cut: "C:\dir\*" becomes "C:\dir",
  // and "C:\*\" becomes "C:\*".
  if (endsWith(text, u"/*"))
    text.resize(text.size() - 2);
  else if (endsWith(text, u"/"))
    text.resize(text.size() - 1);
  else if (endsWith(text, u"\\*"))
    text.resize(text.size() - 2);
  else if (endsWith(text, u"\\"))
    text.resize(text.size() - 1);
  return text;
}
