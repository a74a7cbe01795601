// A check of the --criteria text before any work, so that criteria no file can satisfy are
// refused at once instead of after the provider has walked the whole tree.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Whether criteria (UTF-16) can select files. False for a text that is malformed for itself (a
// syntax error, nesting or length past the language's limits) and for one that fails on every
// file whatever its values (a field name no file has, operands of types that do not fit): both
// are tried over two unlike files. Then *errors holds the parser's diagnostics (none when it gave
// none) and *failedAt (when given) the offset in criteria (UTF-16 units) of the token at which
// the parser stopped, or CRITERIA_NO_POSITION when it gave none. A text that fails on some values
// only, such as a division by [SIZE], passes: files it cannot be evaluated for are simply not
// selected.
constexpr size_t CRITERIA_NO_POSITION = size_t(-1);
bool criteriaCanSelectFiles(const std::u16string& criteria, bool caseSensitive,
                            std::vector<std::string>* errors, size_t* failedAt = nullptr);

// Where in the typed criteria the parser stopped, for the refusal: " (at character N: "rest")",
// N counting the characters of typed from 1 and rest the text from there (its first 24
// characters), or " (at the end of the text)"; empty for CRITERIA_NO_POSITION. wide is the text
// that was parsed (providerCriteria(typed): a character of typed is one character of wide),
// failedAt the offset criteriaCanSelectFiles gave in it; spaces before the token are skipped.
std::string criteriaFailurePlace(const std::string& typed, const std::u16string& wide, size_t failedAt);
