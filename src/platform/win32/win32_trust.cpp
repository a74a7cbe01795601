// Whose changes the caller trusts, the private access lists given to what the cache creates, and
// where an open handle really stands.
#include <windows.h>
// sddl.h needs the declarations of windows.h before it.
#include <sddl.h>

#include "platform/win32/win32_security.h"

namespace {

// SYSTEM, BUILTIN\Administrators and TrustedInstaller (the owner of the system's own folders).
const wchar_t* const TRUSTED_SIDS[] = {L"S-1-5-18", L"S-1-5-32-544",
                                       L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"};
// CREATOR OWNER and OWNER RIGHTS stand for the owner, who is checked on its own.
const wchar_t* const OWNER_STAND_INS[] = {L"S-1-3-0", L"S-1-3-4"};

// A SID has no fixed size, so GetLengthSid tells how many bytes to take. The copy stays usable
// after the buffer or allocation that sid points into is gone; a null or invalid SID gives an
// empty vector, which sameSid never matches.
std::vector<BYTE> copySid(PSID sid) {
  if (sid == nullptr || !IsValidSid(sid)) return std::vector<BYTE>();
  const BYTE* bytes = static_cast<const BYTE*>(sid);
  return std::vector<BYTE>(bytes, bytes + GetLengthSid(sid));
}

std::vector<BYTE> sidOfText(const wchar_t* text) {
  PSID sid = nullptr;
  // The conversion allocates the SID, so it is copied before LocalFree releases it.
  if (!ConvertStringSidToSidW(text, &sid)) return std::vector<BYTE>();
  std::vector<BYTE> copy = copySid(sid);
  LocalFree(sid);
  return copy;
}

bool sameSid(PSID sid, const std::vector<BYTE>& other) {
  // An empty vector marks a SID that could not be had and must equal nothing. EqualSid takes
  // non-const pointers but changes neither SID, hence the cast.
  return !other.empty() && EqualSid(sid, const_cast<BYTE*>(other.data()));
}

// The token of the calling thread (when it impersonates) or of the process; null on failure.
HANDLE callerToken() {
  HANDLE token = nullptr;
  // TRUE has the access check for opening the token made against the process's own identity, since
  // an impersonated account may lack the right to open it.
  if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) return token;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return token;
  return nullptr;
}

// One part of the token (TokenUser, TokenOwner) into a buffer; empty on failure.
std::vector<BYTE> tokenPart(HANDLE token, TOKEN_INFORMATION_CLASS part) {
  DWORD size = 0;
  // This call has no buffer and is expected to fail; it is made for the size it stores. The second
  // call then fills a buffer of that size.
  GetTokenInformation(token, part, nullptr, 0, &size);
  if (size == 0) return std::vector<BYTE>();
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token, part, buffer.data(), size, &size)) return std::vector<BYTE>();
  return buffer;
}

// Generic rights of an access-list entry in the file rights they stand for.
DWORD fileRightsOf(DWORD mask) {
  // The expanded bits are added, so that othersMay can compare file rights directly: an entry
  // holding just GENERIC_WRITE would otherwise share no bit with a mask such as FILE_WRITE_DATA.
  if (mask & GENERIC_ALL) mask |= FILE_ALL_ACCESS;
  if (mask & GENERIC_WRITE) mask |= FILE_GENERIC_WRITE;
  return mask;
}

bool sameText(const std::wstring& a, const std::wstring& b) {
  // The comparison is ordinal and ignores case, so it does not vary with the user's locale.
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                              TRUE) == CSTR_EQUAL;
}

}  // namespace

// Without a token user_ and owner_ stay empty, and trusts then accepts the fixed accounts alone.
TrustedAccounts::TrustedAccounts() {
  HANDLE token = callerToken();
  if (token != nullptr) {
    std::vector<BYTE> user = tokenPart(token, TokenUser);
    // The token's owner is the account given to objects the caller creates. It can differ from the
    // user, for example the Administrators group for an elevated administrator, so both are kept.
    std::vector<BYTE> owner = tokenPart(token, TokenOwner);
    // The SID pointer in TOKEN_USER leads into the same buffer, so the SID must be copied out
    // before the buffer goes at the end of this block.
    if (!user.empty()) user_ = copySid(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
    if (!owner.empty()) owner_ = copySid(reinterpret_cast<TOKEN_OWNER*>(owner.data())->Owner);
    CloseHandle(token);
  }
  for (const wchar_t* text : TRUSTED_SIDS) others_.push_back(sidOfText(text));
}

bool TrustedAccounts::trusts(PSID sid) const {
  if (sid == nullptr || !IsValidSid(sid)) return false;
  if (sameSid(sid, user_) || sameSid(sid, owner_)) return true;
  for (const std::vector<BYTE>& other : others_)
    if (sameSid(sid, other)) return true;
  return false;
}

// Builds a list of two entries, the account (sid, or the caller when sid is null) and the
// administrators. attributes_ points to descriptor_ and descriptor_ points into acl_, so this
// object must outlive every call that uses the attributes.
PrivateSecurity::PrivateSecurity(PSID sid, DWORD rights, BYTE inheritance) {
  if (sid != nullptr) {
    user_ = copySid(sid);
  } else {
    TrustedAccounts caller;
    user_ = copySid(caller.user());
  }
  PSID admins = administratorsSid();
  if (user_.empty() || admins == nullptr) {
    if (admins) FreeSid(admins);
    return;
  }
  // ACCESS_ALLOWED_ACE already counts the SID's first DWORD as SidStart, so that is taken off: 12
  // - 4 = 8 bytes. With a 28-byte user SID and the 16-byte administrators SID the list takes 8 + 2
  // * 8 + 28 + 16 = 68 bytes.
  DWORD entry = sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD);
  DWORD size = sizeof(ACL) + 2 * entry + static_cast<DWORD>(user_.size()) + GetLengthSid(admins);
  acl_.assign(size, 0);
  PACL acl = reinterpret_cast<PACL>(acl_.data());
  // The chain stops at the first failing step, so ok_ is true when all of them succeeded. The
  // protected flag keeps the parent directory's inheritable entries from being added to the list.
  ok_ = InitializeAcl(acl, size, ACL_REVISION) &&
        AddAccessAllowedAceEx(acl, ACL_REVISION, inheritance, rights, user_.data()) &&
        AddAccessAllowedAceEx(acl, ACL_REVISION, inheritance, rights, admins) &&
        InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) &&
        SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  // The list holds its own copy of the SID by now.
  FreeSid(admins);
  attributes_.nLength = sizeof(attributes_);
  attributes_.lpSecurityDescriptor = &descriptor_;
  attributes_.bInheritHandle = FALSE;
}

bool othersMay(PACL acl, DWORD rights, const TrustedAccounts& trusted) {
  // A null list grants everyone full access, unlike a list without entries, which grants nothing
  // and ends in false below.
  if (acl == nullptr) return true;
  std::vector<std::vector<BYTE>> standIns;
  for (const wchar_t* text : OWNER_STAND_INS) standIns.push_back(sidOfText(text));
  for (DWORD i = 0; i < acl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(acl, i, &ace)) return true;
    const ACE_HEADER* header = static_cast<const ACE_HEADER*>(ace);
    // An inherit-only entry acts on children created later, not on the object that carries it.
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE)) continue;
    ACCESS_ALLOWED_ACE* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    PSID sid = &allowed->SidStart;
    if ((fileRightsOf(allowed->Mask) & rights) == 0 || trusted.trusts(sid)) continue;
    bool standIn = false;
    for (const std::vector<BYTE>& owner : standIns) standIn = standIn || sameSid(sid, owner);
    if (!standIn) return true;
  }
  return false;
}

// The call returns the length without the terminator when the path fits, and the needed size with
// it when it does not. For a path of 299 units the first try returns 300, the buffer grows to 301
// and the second try returns 299.
std::wstring finalPathOf(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    DWORD units = GetFinalPathNameByHandleW(handle, &path[0], static_cast<DWORD>(path.size()),
                                            FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (units == 0) return std::wstring();
    if (units < path.size()) {
      path.resize(units);
      return path;
    }
    path.assign(units + 1, L'\0');
  }
  return std::wstring();
}

bool handleStandsAt(HANDLE handle, const std::wstring& folderFinal, const std::wstring& leaf) {
  if (folderFinal.empty()) return true;
  std::wstring actual = finalPathOf(handle);
  if (actual.empty()) return true;
  std::wstring expected = folderFinal;
  // A volume root such as "\\?\C:\" already ends in a backslash, other folders do not. The final
  // path is normalized to long names, so leaf must be the long name too: a short 8.3 form would
  // not match.
  if (expected.back() != L'\\') expected += L'\\';
  return sameText(actual, expected + leaf);
}

std::wstring parentFinalPath(const std::wstring& path) {
  size_t slash = path.find_last_of(L'\\');
  if (slash == std::wstring::npos) return std::wstring();
  std::wstring parent = path.substr(0, slash);
  // "C:" alone would mean the current directory of that drive, so "C:\x" must give "C:\"; likewise
  // "\x" gives "\" and not an empty name.
  if (parent.empty() || parent.back() == L':') parent += L'\\';
  // Backup semantics are needed to open a directory at all. A link is followed here, so the result
  // names the folder where the entry really lies.
  HANDLE handle = CreateFileW(parent.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::wstring();
  std::wstring final = finalPathOf(handle);
  CloseHandle(handle);
  return final;
}

// A path ending in a backslash gives an empty leaf.
std::wstring leafOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}
