// Security identities and descriptors of the Win32 seam: whose changes the caller trusts, the
// private access lists given to what the cache creates, and where a handle really stands.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The SID of an account name (LookupAccountNameW); empty on failure or when it is not valid.
std::vector<BYTE> accountSid(const char16_t* name);
// BUILTIN\Administrators, allocated with AllocateAndInitializeSid (FreeSid); null on failure.
PSID administratorsSid();

// The accounts whose control of a folder, file or mutex leaves the caller safe: the caller
// (its token's user and default owner), SYSTEM, BUILTIN\Administrators and TrustedInstaller.
class TrustedAccounts {
 public:
  TrustedAccounts();
  // Whether the caller's token could be read.
  bool ok() const { return !user_.empty(); }
  bool trusts(PSID sid) const;
  PSID user() const { return ok() ? const_cast<BYTE*>(user_.data()) : nullptr; }

 private:
  std::vector<BYTE> user_, owner_;
  std::vector<std::vector<BYTE>> others_;
};

// A security descriptor whose protected access list grants rights to the account sid (the
// caller when null) and to BUILTIN\Administrators and to nobody else, so nothing inherited from
// a parent joins it. inheritance: the entries' inheritance flags (CONTAINER_INHERIT_ACE...).
class PrivateSecurity {
 public:
  PrivateSecurity(PSID sid, DWORD rights, BYTE inheritance);
  // Null when the descriptor could not be built.
  SECURITY_ATTRIBUTES* attributes() { return ok_ ? &attributes_ : nullptr; }

 private:
  PrivateSecurity(const PrivateSecurity&) = delete;
  PrivateSecurity& operator=(const PrivateSecurity&) = delete;

  std::vector<BYTE> user_;
  std::vector<BYTE> acl_;
  SECURITY_DESCRIPTOR descriptor_;
  SECURITY_ATTRIBUTES attributes_;
  bool ok_ = false;
};

// Access-list entries of the access list acl (may be null: everyone may do anything) that let an
// account other than the trusted ones do any of rights; entries that only pass to children are
// not counted.
bool othersMay(PACL acl, DWORD rights, const TrustedAccounts& trusted);

// The path the system gives for the open handle (GetFinalPathNameByHandleW, "\\?\C:\..."), or
// empty when it gives none.
std::wstring finalPathOf(HANDLE handle);
// Whether the open handle is the entry named leaf of the folder whose final path is folderFinal
// (a file system that gives no final path counts as yes). Where the system opens what a link
// leads to instead of the link itself, the handle stands elsewhere and the answer is no.
bool handleStandsAt(HANDLE handle, const std::wstring& folderFinal, const std::wstring& leaf);
// The final path of the folder of path (the text before its last backslash), or empty.
std::wstring parentFinalPath(const std::wstring& path);
// The text after the last backslash of path.
std::wstring leafOf(const std::wstring& path);
