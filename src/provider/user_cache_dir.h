// The per-user cache directory: the base directory, a backslash unless the base ends with one,
// two underscores and the user name ("C:\" and user1 give "C:\__user1"; "D:\cache" gives
// "D:\cache\__user1").
#pragma once

// The cache directory of userName (the calling user when null) below basePath, in a block of
// zytm_malloc (release with zytm_free).
// With create set, makes the base directory (any failure ignored) and the user's directory; a
// user's directory made just now gets its own access rights in the same step (full control for
// the user and the administrators, nobody else), one that existed (whatever it is) is left as it
// is: the cache checks it before using it (FS_Cache::lock).
// Null when basePath is null, the user name cannot be found, the user's directory cannot be
// made (any failure but "already exists"), or the block cannot be had; traceMAX messages say
// which.
char16_t* getUserCacheDir(const char16_t* basePath, const char16_t* userName, bool create);
