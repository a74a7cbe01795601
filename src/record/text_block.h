// Wide texts in the host's memory blocks: the texts handed between components (names of tables,
// indexes and mutexes, path entries, field texts) are allocated with zytm_malloc and released
// with zytm_free.
#pragma once

// A copy of text in a block of zytm_malloc (release with zytm_free); null when text is null or
// the block cannot be had.
char16_t* duplicateText(const char16_t* text);
