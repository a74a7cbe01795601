// A check of the --criteria text before any work, so that criteria no file can satisfy are
// refused at once instead of after the provider has walked the whole tree.
#pragma once

#include <string>
#include <vector>

// Whether criteria (UTF-16) can select files. False for a text that is malformed for itself (a
// syntax error, nesting or length past the language's limits) and for one that fails on every
// file whatever its values (a field name no file has, operands of types that do not fit): both
// are tried over two unlike files. Then *errors holds the parser's diagnostics (none when it gave
// none). A text that fails on some values only, such as a division by [SIZE], passes: files it
// cannot be evaluated for are simply not selected.
bool criteriaCanSelectFiles(const std::u16string& criteria, bool caseSensitive,
                            std::vector<std::string>* errors);
