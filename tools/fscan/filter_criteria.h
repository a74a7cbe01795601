// The criteria that fscan's simple filters stand for: --name GLOB and --ext EXT (each
// repeatable, any of its values may match), --min-size and --max-size. They are joined with
// each other and with --criteria by "and", so `--ext exe --ext dll` reads
// [FILENAME]=={"*.exe","*.dll"}.
#pragma once

#include <string>

#include "scan_options.h"

// Why text cannot be a --name pattern or an --ext value (it holds a double quote, for which the
// criteria language has no escape; an extension also may not be empty or hold a wildcard or a
// path separator); empty when it can. option names the option in the reason.
std::string filterValueProblem(const std::string& option, const std::string& text);

// The criteria of the filters and of --criteria joined by " && ", --criteria first and (when
// there are filters) in parentheses; --criteria alone as it was typed; empty when there is
// neither. The patterns become string literals of the
// language (typed text, as providerCriteria converts it): a braced pattern list, or, when a
// pattern holds a brace (which would end the list), comparisons joined by "||".
std::string combinedCriteria(const ScanOptions& options);
