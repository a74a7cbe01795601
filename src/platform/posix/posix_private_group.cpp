// Private groups of the POSIX layer, judged from the name-service databases.
#include "platform/posix/posix_private_group.h"

#include <grp.h>
#include <pwd.h>

#include <cerrno>
#include <mutex>

namespace {

// Buffers start at this size and double while a lookup answers ERANGE, up to the largest; a group
// listing more members than fit there is not taken for a private one.
constexpr size_t FIRST_BUFFER = 16384;
constexpr size_t LARGEST_BUFFER = 16 << 20;

class SystemAccounts : public AccountDirectory {
 public:
  bool user(uid_t uid, User* out) const override {
    std::vector<char> buffer(FIRST_BUFFER);
    struct passwd entry;
    struct passwd* found = nullptr;
    int rc;
    while ((rc = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < LARGEST_BUFFER)
      buffer.resize(buffer.size() * 2);
    if (rc != 0 || found == nullptr) return false;
    out->name = entry.pw_name;
    out->primaryGroup = entry.pw_gid;
    return true;
  }

  bool group(gid_t gid, Group* out) const override {
    std::vector<char> buffer(FIRST_BUFFER);
    struct group entry;
    struct group* found = nullptr;
    int rc;
    while ((rc = getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < LARGEST_BUFFER)
      buffer.resize(buffer.size() * 2);
    if (rc != 0 || found == nullptr) return false;
    out->name = entry.gr_name;
    out->members.clear();
    for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member)
      out->members.push_back(*member);
    return true;
  }

  // The password database is read through to its end; the reading position is the C library's
  // one for the whole process, so two readings at once would each miss entries: they take turns.
  bool onlyPrimaryMember(gid_t gid, uid_t uid) const override {
    static std::mutex turns;
    std::lock_guard<std::mutex> turn(turns);
    std::vector<char> buffer(FIRST_BUFFER);
    struct passwd entry;
    struct passwd* found = nullptr;
    bool alone = true;
    setpwent();
    for (;;) {
      int rc = getpwent_r(&entry, buffer.data(), buffer.size(), &found);
      if (rc == ERANGE && buffer.size() < LARGEST_BUFFER) {
        buffer.resize(buffer.size() * 2);
        continue;
      }
      if (rc == ENOENT) break;  // the end of the database
      if (rc != 0 || found == nullptr) {
        alone = false;  // not read to its end: another account may have the group
        break;
      }
      if (entry.pw_gid == gid && entry.pw_uid != uid) {
        alone = false;
        break;
      }
    }
    endpwent();
    return alone;
  }
};

}  // namespace

bool isPrivateGroupOf(uid_t owner, gid_t gid, const AccountDirectory& accounts) {
  AccountDirectory::User user;
  AccountDirectory::Group group;
  if (!accounts.user(owner, &user) || user.primaryGroup != gid || !accounts.group(gid, &group)) return false;
  if (group.name != user.name) return false;
  for (const std::string& member : group.members)
    if (member != user.name) return false;
  return accounts.onlyPrimaryMember(gid, owner);
}

bool isPrivateGroupOf(uid_t owner, gid_t gid) {
  return isPrivateGroupOf(owner, gid, SystemAccounts());
}
