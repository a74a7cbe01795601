// Files of the Win32 seam that only their user and the administrators may reach, opened so that
// a reparse point, a second name, or a link the system follows is refused before anything is
// changed.
#pragma once

#include <windows.h>

// Opens path with access (GENERIC_READ | GENERIC_WRITE, or GENERIC_WRITE) sharing read and
// write. create: creates the file with an access list of the user and the administrators alone
// (OPEN_ALWAYS), and empties a file that was there, once it passed the checks; otherwise opens
// an existing file. Refused, with the handle closed, when it is a reparse point or a directory
// (ERROR_CANT_ACCESS_FILE), has more than one name (ERROR_TOO_MANY_LINKS), belongs to an account
// the caller does not trust (ERROR_ACCESS_DENIED), or is not where path says (a link the system
// followed: ERROR_CANT_ACCESS_FILE). INVALID_HANDLE_VALUE with the last error set on failure.
HANDLE openPrivateFile(const wchar_t* path, DWORD access, bool create, DWORD flags);
