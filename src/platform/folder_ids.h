// The numbers by which the system names its folders (CSIDL values, as Platform::folderPath takes
// them) and the HRESULT values that folder lookups answer. Not for the Win32 layer's own files,
// where the system headers define the same names as macros.
#pragma once

#include <cstdint>

// Results of the folder lookups, with the values of the system's HRESULT.
typedef int32_t FsHresult;
constexpr FsHresult FS_S_OK = 0;
constexpr FsHresult FS_E_NOTIMPL = static_cast<FsHresult>(0x80004001u);
constexpr FsHresult FS_E_FAIL = static_cast<FsHresult>(0x80004005u);

// The system folders that a path specification can name between percent signs.
constexpr int CSIDL_COMMON_STARTMENU = 0x16;
constexpr int CSIDL_COMMON_PROGRAMS = 0x17;
constexpr int CSIDL_COMMON_STARTUP = 0x18;
constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 0x19;
constexpr int CSIDL_WINDOWS = 0x24;
constexpr int CSIDL_SYSTEM = 0x25;
constexpr int CSIDL_PROGRAM_FILES = 0x26;
