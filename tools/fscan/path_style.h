// How the table and the paths formats show a path: with the control characters escaped for a
// terminal, and with its directory part dimmed in colour (the file name plain).
#pragma once

#include <string>

#include "result_writer.h"

// The escape sequences of the colour: the directory part is dimmed (SGR 2), then reset.
constexpr const char* PATH_DIRECTORY_STYLE = "\x1b[2m";
constexpr const char* PATH_STYLE_RESET = "\x1b[0m";

// Appends the row's path to *line: escaped with terminalText when style.escape is set, and with
// the part before the file name between PATH_DIRECTORY_STYLE and PATH_STYLE_RESET when
// style.colour is set (nothing around a path without a directory part).
void appendStyledPath(const PrintedRow& row, const PathStyle& style, std::string* line);
