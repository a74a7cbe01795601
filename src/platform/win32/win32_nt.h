// The system's native calls through which the Win32 layer opens a directory or a file relative to
// an open directory, and lists or looks up entries of one: what mingw-w64's headers leave out is
// declared here (the calls are ntdll's, present on every Windows and under Wine).
#pragma once

#include <windows.h>
#include <winternl.h>

#include <cstdint>

extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PVOID apcRoutine, PVOID apcContext,
                                               PIO_STATUS_BLOCK ioStatus, PVOID information, ULONG length,
                                               FILE_INFORMATION_CLASS informationClass,
                                               BOOLEAN returnSingleEntry, PUNICODE_STRING fileName,
                                               BOOLEAN restartScan);

// The NTSTATUS values the layer tells apart (ntstatus.h holds them too, but clashes with the
// subset windows.h defines).
constexpr NTSTATUS NT_STATUS_NO_SUCH_FILE = static_cast<NTSTATUS>(0xC000000F);
constexpr NTSTATUS NT_STATUS_OBJECT_NAME_NOT_FOUND = static_cast<NTSTATUS>(0xC0000034);
constexpr NTSTATUS NT_STATUS_OBJECT_PATH_NOT_FOUND = static_cast<NTSTATUS>(0xC000003A);
constexpr NTSTATUS NT_STATUS_SHARING_VIOLATION = static_cast<NTSTATUS>(0xC0000043);
constexpr NTSTATUS NT_STATUS_DELETE_PENDING = static_cast<NTSTATUS>(0xC0000056);
constexpr NTSTATUS NT_STATUS_FILE_IS_A_DIRECTORY = static_cast<NTSTATUS>(0xC00000BA);
constexpr NTSTATUS NT_STATUS_NOT_A_DIRECTORY = static_cast<NTSTATUS>(0xC0000103);
constexpr NTSTATUS NT_STATUS_NO_MORE_FILES = static_cast<NTSTATUS>(0x80000006);

// Open options of NtOpenFile that winternl.h lacks.
constexpr ULONG NT_FILE_SEQUENTIAL_ONLY = 0x00000004;

// Whether status says that nothing (or the wrong kind of object) stands under the name.
inline bool ntNameAbsent(NTSTATUS status) {
  return status == NT_STATUS_OBJECT_NAME_NOT_FOUND || status == NT_STATUS_OBJECT_PATH_NOT_FOUND ||
         status == NT_STATUS_NO_SUCH_FILE || status == NT_STATUS_DELETE_PENDING;
}

// Opens name (one component, UTF-16) relative to the open directory root with access and the
// open options (FILE_* of NtOpenFile), every kind of sharing allowed and the name taken exactly
// as it is (no Win32 path rules). The status; *opened is set on success.
NTSTATUS openRelative(HANDLE root, const char16_t* name, ACCESS_MASK access, ULONG options, HANDLE* opened);

// The volume serial number and 64-bit file index of an open handle, and its attributes; false
// when the system cannot tell (Wine for a FIFO, for instance).
bool handleIdentity(HANDLE handle, uint64_t* volume, uint64_t* file, DWORD* attributes);
