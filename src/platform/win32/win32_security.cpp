// Accounts and rights: the user's name, account lookup, a cache directory's own access list,
// and the administrator check (token access check, service-database lock as the fallback).
#include "platform/win32/win32_security.h"

#include <aclapi.h>
#include <windows.h>

#include <vector>

#include "platform/system_platform.h"
#include "platform/win32/win32_text.h"

// Two LookupAccountNameW calls: sizes, then the SID.
std::vector<BYTE> accountSid(const char16_t* name) {
  DWORD sidSize = 0, domainSize = 0;
  SID_NAME_USE use;
  LookupAccountNameW(nullptr, asWide(name), nullptr, &sidSize, nullptr, &domainSize, &use);
  if (sidSize == 0) return std::vector<BYTE>();
  std::vector<BYTE> sid(sidSize);
  std::vector<wchar_t> domain(domainSize + 1);
  if (!LookupAccountNameW(nullptr, asWide(name), sid.data(), &sidSize, domain.data(), &domainSize, &use) ||
      !IsValidSid(sid.data()))
    return std::vector<BYTE>();
  return sid;
}

PSID administratorsSid() {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID sid = nullptr;
  if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                0, &sid))
    return nullptr;
  return sid;
}

namespace {

constexpr DWORD FULL_CONTROL = 0x1F01FF;  // FILE_ALL_ACCESS
constexpr DWORD USER_NAME_UNITS = 257;    // UNLEN + 1

PSID everyoneSid() {
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID sid = nullptr;
  if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &sid)) return nullptr;
  return sid;
}

EXPLICIT_ACCESS_A fullControlEntry(PSID sid, TRUSTEE_TYPE type) {
  EXPLICIT_ACCESS_A entry = {};
  entry.grfAccessPermissions = FULL_CONTROL;
  entry.grfAccessMode = SET_ACCESS;
  entry.grfInheritance = CONTAINER_INHERIT_ACE;  // sub-directories inherit it, files do not
  entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  entry.Trustee.TrusteeType = type;
  entry.Trustee.ptstrName = static_cast<LPSTR>(sid);
  return entry;
}

// Puts acl into a new security descriptor as its DACL and applies it to directory.
bool applyAcl(const char16_t* directory, PACL acl) {
  PSECURITY_DESCRIPTOR descriptor = LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH);
  bool ok = descriptor && InitializeSecurityDescriptor(descriptor, SECURITY_DESCRIPTOR_REVISION) &&
            SetSecurityDescriptorDacl(descriptor, TRUE, acl, FALSE) &&
            SetFileSecurityW(asWide(directory), DACL_SECURITY_INFORMATION, descriptor);
  if (descriptor) LocalFree(descriptor);
  return ok;
}

// AccessCheck of the caller's impersonation token against a descriptor that grants the
// administrators read and write. 1: granted, 0: denied or the check failed, -1: a step before the
// check failed.
int tokenCheck() {
  HANDLE token = nullptr;
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_DUPLICATE | TOKEN_QUERY, TRUE, &token)) {
    if (GetLastError() != ERROR_NO_TOKEN ||
        !OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &token))
      return -1;
  }
  HANDLE impersonation = nullptr;
  PSID admins = nullptr;
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  int answer = -1;
  if (DuplicateToken(token, SecurityImpersonation, &impersonation) &&
      (admins = administratorsSid()) != nullptr) {
    DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(admins) - sizeof(DWORD);
    acl = static_cast<PACL>(LocalAlloc(LPTR, aclSize));
    descriptor = LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH);
    if (acl && descriptor && InitializeAcl(acl, aclSize, ACL_REVISION2) &&
        AddAccessAllowedAce(acl, ACL_REVISION2, 3, admins) &&
        InitializeSecurityDescriptor(descriptor, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorDacl(descriptor, TRUE, acl, FALSE) &&
        SetSecurityDescriptorGroup(descriptor, admins, FALSE) &&
        SetSecurityDescriptorOwner(descriptor, admins, FALSE) && IsValidSecurityDescriptor(descriptor)) {
      GENERIC_MAPPING mapping = {1, 2, 0, 3};
      PRIVILEGE_SET privileges;
      DWORD privilegesSize = sizeof(privileges);
      DWORD granted = 0;
      BOOL status = FALSE;
      answer = AccessCheck(descriptor, impersonation, 1, &mapping, &privileges, &privilegesSize, &granted,
                           &status) &&
                       status
                   ? 1
                   : 0;
    }
  }
  if (descriptor) LocalFree(descriptor);
  if (acl) LocalFree(acl);
  if (admins) FreeSid(admins);
  if (impersonation) CloseHandle(impersonation);
  CloseHandle(token);
  return answer;
}

// Only an administrator may lock the service database (or finds it locked by someone else).
bool serviceDatabaseCheck() {
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_LOCK);
  if (!manager) return false;
  SC_LOCK lock = LockServiceDatabase(manager);
  bool admin = lock != nullptr || GetLastError() == ERROR_SERVICE_DATABASE_LOCKED;
  if (lock) UnlockServiceDatabase(lock);
  CloseServiceHandle(manager);
  return admin;
}

}  // namespace

bool SystemPlatform::currentUserName(std::u16string* name) {
  wchar_t buffer[USER_NAME_UNITS] = {};
  DWORD units = USER_NAME_UNITS;
  if (!name || !GetUserNameW(buffer, &units)) return false;
  *name = asUtf16(buffer);
  return true;
}

// An empty name is no account (LookupAccountNameW would answer the machine's domain for it).
bool SystemPlatform::lookupAccount(const char16_t* name) {
  return name && *name && !accountSid(name).empty();
}

// Full control for the user (everyone when no user is named; trustee type 5, well-known group)
// and for BUILTIN\Administrators (type 2, group), inherited by sub-directories; the list is made
// of these two entries alone. False when the user's account is not found or a call fails.
bool SystemPlatform::applyDirectoryAccess(const char16_t* directory, const char16_t* userName) {
  if (!directory) return false;
  std::vector<BYTE> userSid;
  PSID everyone = nullptr;
  if (userName) {
    userSid = accountSid(userName);
    if (userSid.empty()) return false;
  } else if ((everyone = everyoneSid()) == nullptr) {
    return false;
  }
  PSID admins = administratorsSid();
  bool ok = false;
  if (admins) {
    EXPLICIT_ACCESS_A entries[2] = {fullControlEntry(userName ? static_cast<PSID>(userSid.data()) : everyone,
                                                     TRUSTEE_IS_WELL_KNOWN_GROUP),
                                    fullControlEntry(admins, TRUSTEE_IS_GROUP)};
    PACL acl = nullptr;
    if (SetEntriesInAclA(2, entries, nullptr, &acl) == ERROR_SUCCESS) {
      ok = applyAcl(directory, acl);
      LocalFree(acl);
    }
    FreeSid(admins);
  }
  if (everyone) FreeSid(everyone);
  return ok;
}

bool SystemPlatform::isAdministrator() {
  int answer = tokenCheck();
  return answer < 0 ? serviceDatabaseCheck() : answer == 1;
}
