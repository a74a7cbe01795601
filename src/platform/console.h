// The standard streams of a command-line program, where the two builds differ.
#pragma once

#include <cstddef>
#include <cstdio>

// True when the standard error stream is a terminal (a console on Windows), not a file or pipe.
bool standardErrorIsTerminal();
// The same for the standard output stream.
bool standardOutputIsTerminal();

// Makes the standard output stream pass bytes through unchanged (no line-end translation on
// Windows); nothing to do on POSIX.
void setStandardOutputBinary();

// Writes size bytes of UTF-8 text to stream (stdout or stderr; any other stream is written as
// fwrite writes) and answers the bytes written: size on success, less when the stream failed.
// To a file or a pipe, and on POSIX always, the bytes go as they are. To a Windows console they
// are written as the characters they encode (WriteConsoleW), so that every letter shows
// whatever the console's code page is: a byte that is not part of UTF-8 shows as U+FFFD, and a
// sequence cut by the end of one call is completed by the stream's next call.
size_t writeStandardText(FILE* stream, const char* data, size_t size);

// Readies the standard output's terminal for colour sequences and answers whether it takes
// them: on POSIX a terminal does; a Windows console does once its virtual-terminal processing
// could be switched on (it stays on for the console). False when standard output is no terminal.
bool standardOutputTakesColour();
