// Removing a cache that shares its folder with other files (the global cache lives in the home
// folder itself): only the cache's own files go, and the folder only when nothing else is left.
#pragma once

#include <string>
#include <vector>

#include "platform/folder_check.h"

// Deletes from the folder at path (wide, Windows form) the files named in fileNames and nothing
// else, then the folder itself when it is empty (never a volume's root); true when the folder
// went. Nothing is deleted when the folder fails the platform's check (Platform::
// checkPrivateFolder): *check (may be null) holds its answer either way. A name that is not a
// file there (a missing one, a folder) is passed over; a link of that name is removed as a link.
bool removeNamedFilesAndFolder(const char16_t* path, const std::vector<std::u16string>& fileNames,
                               FsFolderCheck* check);
