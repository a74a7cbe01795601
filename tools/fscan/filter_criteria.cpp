// Criteria texts for the simple filters.
#include "filter_criteria.h"

#include <vector>

namespace {

// [FILENAME] compared with any of patterns.
std::string anyNameOf(const std::vector<std::string>& patterns) {
  bool braces = false;
  // One brace in a single pattern switches the whole set to the || form, because the list form has
  // no way to carry it.
  for (const std::string& p : patterns) braces = braces || p.find_first_of("{}") != std::string::npos;
  std::string text;
  if (!braces) {
    // The names a* and b.txt give [FILENAME]=={"a*","b.txt"}.
    for (const std::string& p : patterns) text += (text.empty() ? "" : ",") + ("\"" + p + "\"");
    return "[FILENAME]=={" + text + "}";
  }
  for (const std::string& p : patterns) text += (text.empty() ? "" : " || ") + ("[FILENAME]==\"" + p + "\"");
  // Several comparisons are parenthesised so that the || stays one group when combinedCriteria
  // puts && beside it; a single comparison needs none.
  return patterns.size() == 1 ? text : "(" + text + ")";
}

std::vector<std::string> extensionPatterns(const std::vector<std::string>& extensions) {
  std::vector<std::string> patterns;
  // Drops one leading dot, so "pdf" and ".pdf" both become "*.pdf".
  for (const std::string& ext : extensions) patterns.push_back("*." + ext.substr(ext[0] == '.' ? 1 : 0));
  return patterns;
}

}  // namespace

std::string filterValueProblem(const std::string& option, const std::string& text) {
  if (text.find('"') != std::string::npos)
    return option + " cannot hold a double quote (give such a name with --criteria instead)";
  if (option != "--ext") return std::string();
  // Strips the same single dot as extensionPatterns, so "." alone counts as empty, while "tar.gz"
  // passes.
  std::string ext = text.substr(!text.empty() && text[0] == '.' ? 1 : 0);
  if (ext.empty()) return "--ext needs an extension, such as pdf";
  if (ext.find_first_of("*?/\\") != std::string::npos)
    return "--ext takes an extension without wildcards or separators (use --name for patterns)";
  return std::string();
}

std::string combinedCriteria(const ScanOptions& o) {
  std::vector<std::string> parts;
  if (!o.names.empty()) parts.push_back(anyNameOf(o.names));
  if (!o.extensions.empty()) parts.push_back(anyNameOf(extensionPatterns(o.extensions)));
  if (o.haveMinSize) parts.push_back("[SIZE]>=" + std::to_string(o.minSize));
  if (o.haveMaxSize) parts.push_back("[SIZE]<=" + std::to_string(o.maxSize));
  if (parts.empty()) return o.criteria;
  // The parentheses keep an || in the typed criteria from mixing with the filters: A || B with a
  // minimum size of 10 gives (A || B) && [SIZE]>=10.
  std::string text = o.criteria.empty() ? std::string() : "(" + o.criteria + ")";
  for (const std::string& part : parts) text += (text.empty() ? "" : " && ") + part;
  return text;
}
