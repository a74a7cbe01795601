// The second process of the cross-process tests: this test executable run again with
// "--mmfile-child ROLE RESULT-FILE ARGS...", which performs one role and writes its outcome to the
// result file instead of running tests.
#pragma once

#include <string>
#include <vector>

// The flag that makes main() run a child role.
extern const char* const CHILD_FLAG;

// Remembers the path this executable was started with (main's argv[0]).
void setSelfPath(const char* path);

// Runs role in a child process and waits for it to end; the text the child wrote to its result
// file, or "" when it wrote none. Roles never wait longer than a few seconds.
std::string runChild(const std::string& role, const std::vector<std::string>& args);

// Performs the role of a child (argv: role, result file, args); the process's exit code.
// Roles:
//   probe NAME         wait(0) on mutex NAME; writes the result code, releases when it owned it
//   hold NAME          wait(5000) on mutex NAME; writes the result code and ends without releasing
//   count NAME PATH K  K times: under mutex NAME, adds one to the 64-bit counter at the start of
//                      the mapped file PATH; writes how many additions it made
//   crash-write PATH N creates the mapped file PATH, writes bytes 0..N-1 (each i % 251) and ends
//                      without closing it; writes the bytes written
int runChildRole(int argc, char** argv);

// The byte at offset i of the pattern crash-write writes.
inline unsigned char patternByte(size_t i) {
  return static_cast<unsigned char>(i % 251);
}
