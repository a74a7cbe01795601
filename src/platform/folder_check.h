// What the platform answers when asked whether a folder may hold files that only its user (and
// the administrators) may change, such as a cache or a lock file, and the one-line refusals
// built from that answer. The provider writes a refusal to the host's log; fscan, the host,
// recognises it by the refusal constants below and prints it.
//
// A folder passes when it is a real folder (no symbolic link, junction or other reparse point),
// owned by the calling user or by the administrators (root natively; BUILTIN\Administrators,
// SYSTEM or TrustedInstaller on Windows), writable by nobody else, and no folder above it can
// be replaced or renamed by anybody else (natively: each is owned by root or the user and not
// writable by others unless sticky, as /tmp; on Windows: no access-list entry lets another
// account delete its entries, rename it or change its rights). Once a folder passed, nobody else
// can change what its path leads to.
//
// Natively a folder's group may write it when that group is its owner's private group (the
// owner's primary group, of the owner's name, with no other member and the primary group of no
// other account), as distributions that give each user a group of their own make folders under
// the umask 0002: nobody else is in that group. Any other group's write is another user's.
#pragma once

#include <string>

// What is wrong with a folder; None when it passed.
enum class FsFolderProblem {
  None,
  Missing,         // nothing of that name exists (or a folder above it is missing)
  NotAFolder,      // something that is not a folder stands there
  Link,            // a symbolic link, junction or other reparse point stands there
  ForeignOwner,    // it belongs to another user
  OthersCanWrite,  // other users may create, rename or delete its entries
  AncestorUnsafe,  // a folder above it (FsFolderCheck::where) can be changed by other users
  // The same where that folder is the user's or root's and only its rights let others write it
  // (natively: others or a group that is not its owner's private one, and it is not sticky), so
  // that taking their write away mends it.
  AncestorOthersCanWrite,
  Unreadable,  // its owner or its rights could not be read
};

struct FsFolderCheck {
  FsFolderProblem problem = FsFolderProblem::Unreadable;
  // The folder at fault in Windows form: the folder itself, or for AncestorUnsafe and
  // AncestorOthersCanWrite the folder above it (for a folder reached through a link, the folder
  // the link leads to, as the system names it). Empty when the problem is None.
  std::u16string where;
};

// The refusal of a cache folder: "cannot use the cache folder '<folder>': <reason>".
constexpr const char* FS_CACHE_FOLDER_REFUSAL = "cannot use the cache folder";
// The refusal of a lock: "cannot use the lock folder '<folder>': <reason>" natively, where lock
// files live in folders; "cannot use the lock '<name>': <reason>" on Windows, where a kernel
// mutex made by another user is refused. Both begin with this text.
constexpr const char* FS_LOCK_REFUSAL = "cannot use the lock";

// The reason of a refusal ("it is writable by other users"; for AncestorUnsafe and
// AncestorOthersCanWrite "the folder '<whereText>' above it can be changed by other users").
// Empty for None.
std::string folderProblemText(FsFolderProblem problem, const std::string& whereText);

// "<refusal> '<subject>': <reason>", the line the provider logs: refusal is one of the
// constants above followed by any further word (" folder"), subject the folder or lock refused,
// reason folderRefusalReason's.
std::string folderRefusalLine(const std::string& refusal, const std::string& subject, FsFolderProblem problem,
                              const std::string& whereText);
// The reason of that line: folderProblemText, and where taking away the others' write mends it
// (OthersCanWrite natively, and AncestorOthersCanWrite) the command that does:
// "...; to fix it: chmod g-w,o-w '<folder>'".
std::string folderRefusalReason(const std::string& subject, FsFolderProblem problem,
                                const std::string& whereText);
// "<refusal> '<subject>': <reason>" for the parts of a refusal line told apart (a host that reads
// them from the provider's log).
std::string refusalLine(const std::string& refusal, const std::string& subject, const std::string& reason);
