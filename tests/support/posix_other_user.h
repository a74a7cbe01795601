// Natively, as root: parts of a test run as another account, the way a second user of the
// machine would act. The accounts are throwaway ids that no account of the machine holds, so
// nothing is added to the machine and nothing another user owns is touched.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

// Whether the test runs as root (only root can act as other accounts).
bool runningAsRoot();

// A user id (also used as its group id) that no account or group of the machine holds; which
// (0, 1, 2...) picks distinct ones, the same for the same which throughout the run.
uid_t spareUid(int which);

// Runs f in a forked child that has become uid (group uid, umask 022): f's answer is the
// child's exit code (0..255), -1 when the child could not be made or did not end normally.
int runAs(uid_t uid, const std::function<int()>& f);

// Starts f in such a child without waiting for it: the child's process id, or -1.
pid_t startAs(uid_t uid, const std::function<int()>& f);
// Waits for a child startAs made: its exit code, -1 when it did not end normally.
int finishChild(pid_t pid);

// Gives path (not following a link) to uid as owner and group.
bool giveTo(const std::string& path, uid_t uid);

// Removes the tree at path whatever owns it, never following a link; for leftovers of a test.
void removeNativeTree(const std::string& path);
