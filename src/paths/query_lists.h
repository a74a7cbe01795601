// The query's own path and file-system lists against the copies the cache object keeps:
// copying them in and comparing them with the copies.
#pragma once

#include "host/fsquery.h"
#include "paths/drive_helper.h"

// Appends a copy of every specification (text and recursive flag) of specs to out.
void copyPathSpecs(const FsPathSpecList& specs, PathList& out);
// Appends a copy of every name of names to out (a null name as an empty text).
void copyTextList(const FsStringList& names, TextList& out);

// True when list has the length of specs and, position by position, the same text (exactly;
// null only equals null) and the same flag.
bool equalPathSpecs(const PathList& list, const FsPathSpecList& specs);
// True when list has the length of names and the same texts position by position (a null name
// equals the empty text, as copyTextList stores it).
bool equalTextList(const TextList& list, const FsStringList& names);
