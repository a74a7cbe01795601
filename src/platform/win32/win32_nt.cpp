// Opening relative to an open directory and reading a handle's identity.
#include "platform/win32/win32_nt.h"

#include "base/text_basic.h"

NTSTATUS openRelative(HANDLE root, const char16_t* name, ACCESS_MASK access, ULONG options, HANDLE* opened) {
  size_t units = textLength(name);
  // A UNICODE_STRING holds its length in bytes in 16 bits: 32767 units make 65534 bytes, while
  // 32768 would wrap to 0. An empty name would open root itself.
  if (units == 0 || units > 32767) return NT_STATUS_OBJECT_NAME_NOT_FOUND;
  UNICODE_STRING text;
  text.Buffer = reinterpret_cast<PWSTR>(const_cast<char16_t*>(name));
  text.Length = static_cast<USHORT>(units * sizeof(wchar_t));
  text.MaximumLength = text.Length;
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, root, nullptr);
  IO_STATUS_BLOCK status;
  HANDLE handle = nullptr;
  // FILE_SYNCHRONOUS_IO_NONALERT requires SYNCHRONIZE in the access mask. With
  // FILE_OPEN_REPARSE_POINT a link is opened itself, not its target.
  NTSTATUS result = NtOpenFile(&handle, access | SYNCHRONIZE, &attributes, &status,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT);
  // Warnings and errors are negative as NTSTATUS, so they leave *opened untouched.
  if (result >= 0) *opened = handle;
  return result;
}

bool handleIdentity(HANDLE handle, uint64_t* volume, uint64_t* file, DWORD* attributes) {
  BY_HANDLE_FILE_INFORMATION facts;
  // On failure no output is written. The index joins two halves: high 1 and low 2 give
  // 0x100000002.
  if (!GetFileInformationByHandle(handle, &facts)) return false;
  *volume = facts.dwVolumeSerialNumber;
  *file = (static_cast<uint64_t>(facts.nFileIndexHigh) << 32) | facts.nFileIndexLow;
  *attributes = facts.dwFileAttributes;
  return true;
}
