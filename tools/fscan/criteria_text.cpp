// Criteria literals in the Windows form of names.
#include "criteria_text.h"

#include "platform/arguments.h"
#include "query_paths.h"

namespace {

// Appends the wide form of narrow text; false when it has none.
bool appendWide(const std::string& narrow, std::u16string* out) {
  std::u16string wide;
  if (!argumentToWide(narrow, &wide)) return false;
  *out += wide;
  return true;
}

// Appends a literal's content as names carry it, wildcards kept.
bool appendName(const std::string& narrow, std::u16string* out) {
  std::u16string name;
  if (!argumentName(narrow, &name)) return false;
  restoreWildcards(&name);
  *out += name;
  return true;
}

}  // namespace

std::u16string providerCriteria(const std::string& typed) {
  std::u16string criteria;
  size_t at = 0;
  // The quote is one byte in UTF-8 and in every code page, never part of another character.
  for (size_t open; (open = typed.find('"', at)) != std::string::npos;) {
    size_t close = typed.find('"', open + 1);
    if (close == std::string::npos) break;
    if (!appendWide(typed.substr(at, open + 1 - at), &criteria) ||
        !appendName(typed.substr(open + 1, close - open - 1), &criteria))
      return std::u16string();
    criteria += u'"';
    at = close + 1;
  }
  if (!appendWide(typed.substr(at), &criteria)) return std::u16string();
  return criteria;
}
