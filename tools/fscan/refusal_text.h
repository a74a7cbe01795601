// A refusal the provider logged ("cannot use the cache folder 'C:\x\__user1': it is writable by
// other users") as fscan prints it: each quoted path in the machine's own form, as fscan prints
// every other path.
#pragma once

#include <string>

// line with each quoted Windows-form path ("X:\..." or "\\server\...") written as printedPath
// writes it (windowsForm: the provider's own form); other quoted text stays as it is.
std::string printedRefusal(const std::string& line, bool windowsForm);
