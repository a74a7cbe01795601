// The criteria text fscan hands the provider for the one a user typed.
#pragma once

#include <string>

// typed (narrow text of the command line) in wide form, with every string literal (a run
// between two double quotes, which also makes the patterns of a braced list) in the Windows form
// the provider's listings give names (windowsFormName), * and ? kept as wildcards: so that
// natively "col:on" names the file col:on, whose name the provider carries with a stand-in for
// the colon. Text outside the literals, and an unclosed quote's rest, converts as it stands.
// Empty when the text cannot be converted.
std::u16string providerCriteria(const std::string& typed);
