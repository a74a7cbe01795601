// Private folders of the Win32 seam: a directory created with its access list, and the check
// that no other account can change a folder or what its path leads to.
#include <aclapi.h>
#include <windows.h>

#include "platform/system_platform.h"
#include "platform/win32/win32_security.h"
#include "platform/win32/win32_text.h"

namespace {

// Rights on the folder itself that let an account put, rename or delete entries in it, or give
// itself those rights.
constexpr DWORD FOLDER_WRITE_RIGHTS =
    FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER;
// Rights on a folder above it that let an account rename or delete what lies in it, rename the
// folder itself, or give itself those rights (adding new entries replaces none).
constexpr DWORD ANCESTOR_RIGHTS = FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER;

FsFolderCheck answer(FsFolderProblem problem, const std::wstring& where) {
  FsFolderCheck check;
  check.problem = problem;
  if (problem != FsFolderProblem::None) check.where = asUtf16(where.c_str());
  return check;
}

// Units of the root of an absolute path: "C:\" or "\\server\share"; 0 when it has none.
size_t rootUnits(const std::wstring& path) {
  if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return 3;
  if (path.compare(0, 2, L"\\\\") != 0) return 0;
  size_t server = path.find(L'\\', 2);
  if (server == std::wstring::npos) return 0;
  size_t share = path.find(L'\\', server + 1);
  return share == std::wstring::npos ? path.size() : share;
}

// Owner and access list of the open handle (or, without one, of path): ownerProblem when another
// account owns it, rightsProblem when another account has any of rights.
FsFolderProblem securityProblem(HANDLE handle, const std::wstring& path, DWORD rights,
                                const TrustedAccounts& trusted, FsFolderProblem ownerProblem,
                                FsFolderProblem rightsProblem) {
  PSID owner = nullptr;
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  SECURITY_INFORMATION parts = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  DWORD rc = handle != nullptr
                 ? GetSecurityInfo(handle, SE_FILE_OBJECT, parts, &owner, nullptr, &acl, nullptr, &descriptor)
                 : GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, parts, &owner, nullptr, &acl, nullptr,
                                         &descriptor);
  if (rc != ERROR_SUCCESS) return FsFolderProblem::Unreadable;
  FsFolderProblem problem = FsFolderProblem::None;
  if (!trusted.trusts(owner)) {
    problem = ownerProblem;
  } else if (othersMay(acl, rights, trusted)) {
    problem = rightsProblem;
  }
  LocalFree(descriptor);
  return problem;
}

// The folder itself: a real folder, where its path says (a volume's root, isRoot, has no folder
// above to say it), owned by a trusted account and closed to others.
FsFolderProblem folderProblem(const std::wstring& path, bool isRoot, const TrustedAccounts& trusted) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return missing ? FsFolderProblem::Missing : FsFolderProblem::Unreadable;
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FsFolderProblem::Link;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return FsFolderProblem::NotAFolder;
  HANDLE handle = CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return FsFolderProblem::Unreadable;
  BY_HANDLE_FILE_INFORMATION info;
  FsFolderProblem problem = FsFolderProblem::None;
  if (!GetFileInformationByHandle(handle, &info)) {
    problem = FsFolderProblem::Unreadable;
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
             (!isRoot && !handleStandsAt(handle, parentFinalPath(path), leafOf(path)))) {
    problem = FsFolderProblem::Link;
  } else {
    problem = securityProblem(handle, path, FOLDER_WRITE_RIGHTS, trusted, FsFolderProblem::ForeignOwner,
                              FsFolderProblem::OthersCanWrite);
  }
  CloseHandle(handle);
  return problem;
}

}  // namespace

FsCreateDirResult SystemPlatform::createPrivateDirectory(const char16_t* path, const char16_t* userName) {
  if (!path) return FsCreateDirResult::Failed;
  std::vector<BYTE> sid;
  if (userName) {
    sid = accountSid(userName);
    if (sid.empty()) return FsCreateDirResult::Failed;
  }
  // Full control for the user and the administrators, passed on to sub-directories, not to files.
  PrivateSecurity security(sid.empty() ? nullptr : static_cast<PSID>(sid.data()), FILE_ALL_ACCESS,
                           CONTAINER_INHERIT_ACE);
  if (!security.attributes()) return FsCreateDirResult::Failed;
  if (CreateDirectoryW(asWide(path), security.attributes())) return FsCreateDirResult::Created;
  return GetLastError() == ERROR_ALREADY_EXISTS ? FsCreateDirResult::AlreadyExists
                                                : FsCreateDirResult::Failed;
}

FsFolderCheck SystemPlatform::checkPrivateFolder(const char16_t* path) {
  if (!path) return answer(FsFolderProblem::Missing, std::wstring());
  std::wstring full(MAX_PATH, L'\0');
  DWORD units = GetFullPathNameW(asWide(path), static_cast<DWORD>(full.size()), &full[0], nullptr);
  if (units == 0 || units >= full.size()) return answer(FsFolderProblem::Unreadable, asWide(path));
  full.resize(units);
  size_t root = rootUnits(full);
  while (full.size() > root && full.back() == L'\\') full.pop_back();
  if (root == 0) return answer(FsFolderProblem::Unreadable, full);
  TrustedAccounts trusted;
  if (!trusted.ok()) return answer(FsFolderProblem::Unreadable, full);
  FsFolderProblem problem = folderProblem(full, full.size() <= root, trusted);
  if (problem != FsFolderProblem::None) return answer(problem, full);
  // Every folder above, up to and with the root.
  std::wstring above = full;
  while (above.size() > root) {
    size_t slash = above.find_last_of(L'\\');
    above.resize(slash < root ? root : slash);
    if (above.size() == 2 && above[1] == L':') above += L'\\';
    FsFolderProblem unsafe =
        securityProblem(nullptr, above, ANCESTOR_RIGHTS, trusted, FsFolderProblem::AncestorUnsafe,
                        FsFolderProblem::AncestorUnsafe);
    if (unsafe != FsFolderProblem::None)
      return answer(unsafe, unsafe == FsFolderProblem::Unreadable ? full : above);
    if (above.size() <= root) break;
  }
  return answer(FsFolderProblem::None, full);
}
