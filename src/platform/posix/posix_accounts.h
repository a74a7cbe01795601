// Password-database lookups of the POSIX layer.
#pragma once

#include <pwd.h>

#include <vector>

// The password entry of name (or of the effective user when name is null) into *entry, whose
// texts live in *buffer; false when there is none.
bool passwordEntry(const char* name, struct passwd* entry, std::vector<char>* buffer);
