// The standard streams of a command-line program, where the two builds differ.
#pragma once

// True when the standard error stream is a terminal (a console on Windows), not a file or pipe.
bool standardErrorIsTerminal();
// The same for the standard output stream.
bool standardOutputIsTerminal();

// Makes the standard output stream pass bytes through unchanged (no line-end translation on
// Windows); nothing to do on POSIX.
void setStandardOutputBinary();
