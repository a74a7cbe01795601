// What an answer could not include, as fscan tells the user: the directories that could not be
// listed, the paths left out for their length and the files whose checksums could not be
// computed, from the provider's walk report messages.
#pragma once

#include <string>
#include <vector>

#include "log_watch.h"

// Paths named per kind; the count says how many there are in all.
constexpr size_t SHOWN_GAP_PATHS = 5;

// One warning text per kind with a count (without the "fscan: warning: " prefix), such as
// "3 directories could not be listed: /a, /b, /c" or "7 ...: /1, /2, /3, /4, /5 and 2 more";
// paths are printed as the output prints them (windowsForm: the provider's own form).
std::vector<std::string> gapWarnings(const LogFacts& facts, bool windowsForm);

// One warning text per path of the query that nothing answers (facts.unserved), such as
// "'/home/a/later' is not an existing directory"; a root in prewarned (the Windows form of an
// include that fscan already named as missing or a link) is not named again.
std::vector<std::string> unservedWarnings(const LogFacts& facts, bool windowsForm,
                                          const std::vector<std::u16string>& prewarned);

// Whether the answer left anything out that the walks found.
bool answerHasGaps(const LogFacts& facts);
