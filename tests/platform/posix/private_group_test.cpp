// The rule that takes a folder's group for its owner's private group, over a table of account
// databases: only the owner's primary group, of the owner's name, with no other member and the
// primary group of no other account, is one; anything that cannot be read is none.
#include <gtest/gtest.h>

#include <map>

#include "platform/posix/posix_private_group.h"

namespace {

constexpr uid_t OWNER = 1000;
constexpr gid_t GROUP = 1000;

class TableAccounts : public AccountDirectory {
 public:
  bool user(uid_t uid, User* out) const override {
    auto found = users.find(uid);
    if (found == users.end()) return false;
    *out = found->second;
    return true;
  }
  bool group(gid_t gid, Group* out) const override {
    auto found = groups.find(gid);
    if (found == groups.end()) return false;
    *out = found->second;
    return true;
  }
  bool onlyPrimaryMember(gid_t gid, uid_t uid) const override {
    if (!readable) return false;
    for (const auto& entry : users)
      if (entry.second.primaryGroup == gid && entry.first != uid) return false;
    return true;
  }

  std::map<uid_t, User> users = {{OWNER, {"alice", GROUP}}, {1001, {"bob", 100}}};
  std::map<gid_t, Group> groups = {{GROUP, {"alice", {}}}, {100, {"users", {"bob"}}}};
  bool readable = true;  // the password database can be read to its end
};

TEST(PrivateGroup, OnlyTheOwnersOwnGroupWithNobodyElseInItIsPrivate) {
  struct Case {
    const char* what;
    void (*change)(TableAccounts&);
    gid_t gid;
    bool privateGroup;
  } cases[] = {
      {"the owner's own group", [](TableAccounts&) {}, GROUP, true},
      {"listing the owner as its member", [](TableAccounts& a) { a.groups[GROUP].members = {"alice"}; },
       GROUP, true},
      {"listing another member",
       [](TableAccounts& a) {
         a.groups[GROUP].members = {"alice", "bob"};
       },
       GROUP, false},
      {"another account's primary group too", [](TableAccounts& a) { a.users[1001].primaryGroup = GROUP; },
       GROUP, false},
      {"of another name", [](TableAccounts& a) { a.groups[GROUP].name = "staff"; }, GROUP, false},
      {"not the owner's primary group", [](TableAccounts& a) { a.users[OWNER].primaryGroup = 100; }, GROUP,
       false},
      {"a group shared with others", [](TableAccounts&) {}, 100, false},
      {"a group with no entry", [](TableAccounts& a) { a.users[OWNER].primaryGroup = 4242; }, 4242, false},
      {"an owner with no entry", [](TableAccounts& a) { a.users.erase(OWNER); }, GROUP, false},
      {"accounts that cannot all be read", [](TableAccounts& a) { a.readable = false; }, GROUP, false},
  };
  for (const Case& c : cases) {
    TableAccounts accounts;
    c.change(accounts);
    EXPECT_EQ(isPrivateGroupOf(OWNER, c.gid, accounts), c.privateGroup) << c.what;
  }
}

}  // namespace
