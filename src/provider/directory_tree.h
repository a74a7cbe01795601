// Deleting a cache directory tree.
#pragma once

// Deletes the directory at path (narrow text, as the platform's conversion takes it) with
// everything in it, and answers true when the directory itself was removed.
// Entries whose name begins with '.' are left in place (so their directory, and the tree,
// then stays and the answer is false). A junction, mount point or symbolic link inside the
// tree is removed as a link (or left where the system cannot remove the link alone): the tree
// it points to is never entered or changed. A path that is itself such a link is not touched
// (false). Entries whose path would exceed FS_MAX_PATH are left. Other failures are ignored on
// the way.
// A volume's root (such as "C:\", "\\server\share\" or an empty path) is never deleted: false,
// nothing removed. False too for a null path or one that cannot be converted.
bool removeDirectoryTree(const char* path);
