// The Win32 types, constants and calls the test host's images use, declared as the Windows SDK
// declares them for x86-64 (no SDK headers exist here). Every call is __stdcall, which is the one
// x86-64 convention.
#pragma once

#include "freestanding.h"

typedef unsigned long DWORD;  // 32 bits under the MSVC ABI
typedef int BOOL;
typedef void* HANDLE;
typedef void* HMODULE;
typedef unsigned short WORD;

constexpr DWORD STD_OUTPUT_HANDLE = DWORD(-11);
constexpr DWORD STD_ERROR_HANDLE = DWORD(-12);
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(intptr_t(-1)))

constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_APPEND_DATA = 0x0004;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;

constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD HEAP_ZERO_MEMORY = 0x08;
constexpr DWORD INFINITE = 0xFFFFFFFF;

constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;

constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;

constexpr unsigned CP_UTF8 = 65001;
constexpr unsigned CP_ACP = 0;

constexpr DWORD MAX_PATH = 260;

struct FILETIME {
  DWORD low;
  DWORD high;
};

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  wchar_t cFileName[MAX_PATH];
  wchar_t cAlternateFileName[14];
};

struct SRWLOCK {
  void* state;
};

struct EXCEPTION_RECORD {
  DWORD ExceptionCode;
  DWORD ExceptionFlags;
  EXCEPTION_RECORD* ExceptionRecord;
  void* ExceptionAddress;
  DWORD NumberParameters;
  uintptr_t ExceptionInformation[15];
};

struct EXCEPTION_POINTERS {
  EXCEPTION_RECORD* ExceptionRecord;
  void* ContextRecord;
};

typedef long(__stdcall* TopLevelExceptionFilter)(EXCEPTION_POINTERS* exception);
typedef DWORD(__stdcall* ThreadStart)(void* parameter);
typedef intptr_t(__stdcall* FARPROC)();

constexpr long EXCEPTION_EXECUTE_HANDLER = 1;
// What Wine raises when a program calls an export a DLL does not have: ExceptionInformation[0]
// is the DLL's name, [1] the function's (both narrow).
constexpr DWORD EXCEPTION_WINE_STUB = 0x80000100;

extern "C" {
__declspec(dllimport) HANDLE __stdcall GetStdHandle(DWORD which);
__declspec(dllimport) BOOL
    __stdcall WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, void* overlapped);
__declspec(dllimport) HANDLE
    __stdcall CreateFileW(const wchar_t* name, DWORD access, DWORD share, void* security, DWORD disposition,
                          DWORD flags, HANDLE templateFile);
__declspec(dllimport) BOOL __stdcall CloseHandle(HANDLE handle);
__declspec(dllimport) __attribute__((noreturn)) void __stdcall ExitProcess(unsigned status);
__declspec(dllimport) DWORD __stdcall GetLastError();
__declspec(dllimport) DWORD __stdcall GetCurrentThreadId();
__declspec(dllimport) DWORD __stdcall GetCurrentProcessId();
__declspec(dllimport) DWORD __stdcall GetTickCount();

__declspec(dllimport) HMODULE __stdcall LoadLibraryW(const wchar_t* name);
__declspec(dllimport) FARPROC __stdcall GetProcAddress(HMODULE module, const char* name);
__declspec(dllimport) HMODULE __stdcall GetModuleHandleW(const wchar_t* name);
__declspec(dllimport) BOOL __stdcall GetModuleHandleExW(DWORD flags, const wchar_t* name, HMODULE* module);
__declspec(dllimport) DWORD __stdcall GetModuleFileNameW(HMODULE module, wchar_t* name, DWORD size);

__declspec(dllimport) DWORD __stdcall GetTempPathW(DWORD size, wchar_t* buffer);
__declspec(dllimport) BOOL __stdcall CreateDirectoryW(const wchar_t* name, void* security);
__declspec(dllimport) BOOL __stdcall RemoveDirectoryW(const wchar_t* name);
__declspec(dllimport) BOOL __stdcall DeleteFileW(const wchar_t* name);
__declspec(dllimport) BOOL __stdcall SetFileAttributesW(const wchar_t* name, DWORD attributes);
__declspec(dllimport) HANDLE __stdcall FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data);
__declspec(dllimport) BOOL __stdcall FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
__declspec(dllimport) BOOL __stdcall FindClose(HANDLE find);

__declspec(dllimport) HANDLE __stdcall GetProcessHeap();
__declspec(dllimport) HANDLE __stdcall HeapCreate(DWORD options, size_t initial, size_t maximum);
__declspec(dllimport) void* __stdcall HeapAlloc(HANDLE heap, DWORD flags, size_t size);
__declspec(dllimport) BOOL __stdcall HeapFree(HANDLE heap, DWORD flags, void* block);
__declspec(dllimport) BOOL __stdcall VirtualProtect(void* address, size_t size, DWORD protection, DWORD* old);

__declspec(dllimport) void __stdcall AcquireSRWLockExclusive(SRWLOCK* lock);
__declspec(dllimport) void __stdcall ReleaseSRWLockExclusive(SRWLOCK* lock);
__declspec(dllimport) HANDLE __stdcall CreateThread(void* security, size_t stack, ThreadStart start,
                                                    void* parameter, DWORD flags, DWORD* id);
__declspec(dllimport) DWORD __stdcall WaitForSingleObject(HANDLE handle, DWORD milliseconds);
__declspec(dllimport) TopLevelExceptionFilter
    __stdcall SetUnhandledExceptionFilter(TopLevelExceptionFilter filter);

__declspec(dllimport) DWORD
    __stdcall GetEnvironmentVariableW(const wchar_t* name, wchar_t* buffer, DWORD size);
__declspec(dllimport) wchar_t* __stdcall GetCommandLineW();
__declspec(dllimport) void* __stdcall LocalFree(void* block);
__declspec(dllimport) int __stdcall MultiByteToWideChar(unsigned codePage, DWORD flags, const char* text,
                                                        int size, wchar_t* wide, int wideSize);
__declspec(dllimport) int __stdcall WideCharToMultiByte(unsigned codePage, DWORD flags, const wchar_t* wide,
                                                        int wideSize, char* text, int size,
                                                        const char* defaultChar, BOOL* usedDefault);
// CSTR_LESS_THAN 1, CSTR_EQUAL 2, CSTR_GREATER_THAN 3; 0 on failure.
__declspec(dllimport) int __stdcall CompareStringOrdinal(const wchar_t* a, int aSize, const wchar_t* b,
                                                         int bSize, BOOL ignoreCase);

// shell32
__declspec(dllimport) wchar_t** __stdcall CommandLineToArgvW(const wchar_t* commandLine, int* count);
}

constexpr int CSTR_EQUAL = 2;
