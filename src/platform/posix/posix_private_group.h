// Private groups of the POSIX layer: distributions that give each user a group of their own (of
// the same name, with no other member) make folders writable by that group under the umask 0002.
// Such a folder is writable by its owner alone, and the folder check treats it so.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The accounts the rule reads, from the system's databases or, in a test, from a table.
class AccountDirectory {
 public:
  struct User {
    std::string name;
    gid_t primaryGroup = 0;
  };
  struct Group {
    std::string name;
    std::vector<std::string> members;  // those the group database lists, not those of primary groups
  };
  virtual ~AccountDirectory() {}
  // False when uid or gid has no entry, or it cannot be read.
  virtual bool user(uid_t uid, User* out) const = 0;
  virtual bool group(gid_t gid, Group* out) const = 0;
  // Whether every account whose primary group is gid is uid; false when some other account's is,
  // or when the accounts cannot all be read.
  virtual bool onlyPrimaryMember(gid_t gid, uid_t uid) const = 0;
};

// Whether gid is the private group of the account owner in accounts: the owner's primary group,
// of the same name as the owner, listing no other member, and the primary group of no other
// account. A group that cannot be looked up is no private group.
bool isPrivateGroupOf(uid_t owner, gid_t gid, const AccountDirectory& accounts);
// The same in the accounts of this machine: the name-service databases (files, and whatever else
// the system reads).
bool isPrivateGroupOf(uid_t owner, gid_t gid);
