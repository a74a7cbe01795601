// Size limits of the criteria language, shared by the lexer, the values and the parser.
#pragma once

#include <cstddef>

// Texts (string and pattern-list literals, field contents, concatenations) must stay below this
// many UTF-16 units: the language's string space.
constexpr size_t CRITERIA_TEXT_LIMIT = 4194304;

// Identifiers and field names must stay below this many units; a longer run of letters and
// digits is not a token.
constexpr size_t CRITERIA_NAME_LIMIT = 2097152;

// Parentheses, unary operators and "!" may nest this deep. Every nesting level costs a few
// small stack frames in the parser and the tree walk, so the limit keeps both well inside the
// 1 MiB default stack of a Windows thread.
constexpr unsigned CRITERIA_MAX_NESTING = 128;

// A compiled criteria text holds at most this many tree nodes (about 8,000 comparisons joined
// by logical operators; longer lists belong in a pattern list). Each node holds a token of
// about 1 KiB, so the limit bounds the tree of a compiled text to some 35 MiB.
constexpr size_t CRITERIA_MAX_NODES = 32768;

// A criteria text may hold this many pattern lists; a further "{" is not read as one (and so
// ends as an unrecognised character). Each list costs at least its 4 KiB length table.
constexpr size_t CRITERIA_MAX_PATTERN_LISTS = 256;
