// The warnings of an answer that could not include everything.
#include "answer_gaps.h"

#include "path_text.h"

namespace {

std::string warning(uint64_t count, const char* one, const char* many,
                    const std::vector<std::u16string>& paths, bool windowsForm) {
  std::string text = std::to_string(count) + (count == 1 ? one : many);
  size_t shown = 0;
  for (const std::u16string& path : paths) {
    if (shown == SHOWN_GAP_PATHS) break;
    text += (shown++ == 0 ? ": " : ", ") + printedPath(path, u"", windowsForm);
  }
  if (count > shown && shown > 0) text += " and " + std::to_string(count - shown) + " more";
  return text;
}

}  // namespace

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

bool answerHasGaps(const LogFacts& facts) {
  return facts.unlistedDirectories > 0 || facts.longPaths > 0 || facts.uncheckedFiles > 0;
}
