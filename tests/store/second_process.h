// The second process of the store's cross-process tests: this test executable run again with
// "--store-child ROLE RESULT-FILE ARGS...", which performs one role and writes its outcome to the
// result file instead of running tests.
#pragma once

#include <string>
#include <vector>

// The flag that makes main() run a child role.
extern const char* const STORE_CHILD_FLAG;

// Remembers the path this executable was started with (main's argv[0]).
void setStoreSelfPath(const char* path);

// Runs role in a second process of this executable and waits for it to end; the text the child
// wrote to its result file, or "" when it wrote none.
std::string runStoreChild(const std::string& role, const std::vector<std::string>& args);

// A role performed in the child: argv holds the role's arguments after the result file. Answers
// the child's result text.
typedef std::string (*StoreChildRole)(const std::vector<std::string>& args);

// Makes role available under name to children (call before main runs, from a static object).
bool registerStoreChildRole(const std::string& name, StoreChildRole role);

// Performs the role of a child (argv: role, result file, args); the process's exit code.
int runStoreChildRole(int argc, char** argv);
