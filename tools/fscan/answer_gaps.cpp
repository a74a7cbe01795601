// The warnings of an answer that could not include everything.
#include "answer_gaps.h"

#include "path_text.h"

namespace {

// The count and the paths are separate because the paths may be only samples. A count of 1 with
// the path /a gives "1 directory could not be listed: /a".
std::string warning(uint64_t count, const char* one, const char* many,
                    const std::vector<std::u16string>& paths, bool windowsForm) {
  std::string text = std::to_string(count) + (count == 1 ? one : many);
  size_t shown = 0;
  for (const std::u16string& path : paths) {
    if (shown == SHOWN_GAP_PATHS) break;
    text += (shown++ == 0 ? ": " : ", ") + printedPath(path, u"", windowsForm);
  }
  // The remainder is counted from the paths really named: a count of 9 with five shown ends in
  // "and 4 more". With no path to name, the text stops after the count and its words.
  if (count > shown && shown > 0) text += " and " + std::to_string(count - shown) + " more";
  return text;
}

}  // namespace

// A kind with a zero count adds no line, so an answer without gaps gives an empty list.
std::vector<std::string> gapWarnings(const LogFacts& facts, bool windowsForm) {
  std::vector<std::string> lines;
  if (facts.unlistedDirectories > 0)
    lines.push_back(warning(facts.unlistedDirectories, " directory could not be listed",
                            " directories could not be listed", facts.unlistedPaths, windowsForm));
  if (facts.longPaths > 0)
    lines.push_back(warning(facts.longPaths, " path longer than 259 characters was left out",
                            " paths longer than 259 characters were left out", facts.longPathSamples,
                            windowsForm));
  if (facts.uncheckedFiles > 0)
    lines.push_back(warning(facts.uncheckedFiles, " file could not be read for its checksums (shown as 0)",
                            " files could not be read for their checksums (shown as 0)",
                            facts.uncheckedSamples, windowsForm));
  return lines;
}

namespace {

// Three characters are kept at least, so "C:\a\" becomes "C:\a" while the drive root "C:\" keeps
// its separator.
std::u16string withoutTrailingSeparator(std::u16string path) {
  while (path.size() > 3 && path.back() == u'\\') path.pop_back();
  return path;
}

// Both sides lose their trailing separators before they are compared. The comparison is exact,
// case included.
bool warnedBefore(const std::u16string& root, const std::vector<std::u16string>& prewarned) {
  for (const std::u16string& path : prewarned)
    if (withoutTrailingSeparator(path) == withoutTrailingSeparator(root)) return true;
  return false;
}

}  // namespace

std::vector<std::string> unservedWarnings(const LogFacts& facts, bool windowsForm,
                                          const std::vector<std::u16string>& prewarned) {
  std::vector<std::string> lines;
  for (const UnservedPath& unserved : facts.unserved) {
    // A query path is named as it was given; a resolved path as the output prints paths.
    std::string spec = "'" + printedPath(unserved.path, u"", true) + "'";
    std::string path = "'" + printedPath(unserved.path, u"", windowsForm) + "'";
    // The two events about the query's own text use spec, the others use path.
    switch (unserved.event) {
      case ProviderEvent::SpecTokensDropped:
        lines.push_back(spec + ": its folder tokens cannot be expanded; left out");
        break;
      case ProviderEvent::SpecDevicePath:
        lines.push_back(spec + " is a device or volume path, not a path of a drive; left out");
        break;
      case ProviderEvent::IncludeNotServed:
        lines.push_back(path +
                        " lies on no drive of the query's media types and file systems; nothing is "
                        "listed for it");
        break;
      default:
        // Only this case looks at prewarned; the cases above are reported even for a path in that
        // list.
        if (!warnedBefore(unserved.path, prewarned)) lines.push_back(path + " is not an existing directory");
        break;
    }
  }
  return lines;
}

// Paths in facts.unserved do not count as gaps here; they are told through unservedWarnings alone.
bool answerHasGaps(const LogFacts& facts) {
  return facts.unlistedDirectories > 0 || facts.longPaths > 0 || facts.uncheckedFiles > 0;
}
