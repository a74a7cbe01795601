// host_monitor.dll: the log, the failures and the notes. One lock serialises them, since the
// plug-in may call the host from any thread (which is itself a failure, but must still be told).
#include "host_monitor.h"
#include "text_format.h"
#include "ucrt_declarations.h"
#include "win32_declarations.h"

namespace {

SRWLOCK reportLock = {};
HANDLE logFile = nullptr;  // null: the log goes to stderr
uint32_t failures = 0;

// The notes, each a text of its own (operator new[]), in a table that doubles when full.
char** notes = nullptr;
uint32_t noteCount = 0;
uint32_t noteRoom = 0;

void writeAll(HANDLE file, const char* text, size_t length) {
  DWORD written = 0;
  WriteFile(file, text, DWORD(length), &written, nullptr);
}

// Writes prefix, text and a line break to the log (and to stderr too when toStderr); under the
// lock. The text's own closing line breaks are dropped.
void writeLine(const char* prefix, const char* text, bool toStderr) {
  size_t prefixLength = strlen(prefix);
  size_t length = strlen(text);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
  HANDLE standardError = GetStdHandle(STD_ERROR_HANDLE);
  if (logFile != nullptr) {
    writeAll(logFile, prefix, prefixLength);
    writeAll(logFile, text, length);
    writeAll(logFile, "\r\n", 2);
  }
  if (toStderr || logFile == nullptr) {
    writeAll(standardError, prefix, prefixLength);
    writeAll(standardError, text, length);
    writeAll(standardError, "\n", 1);
  }
}

void keepNote(char* text) {
  if (noteCount == noteRoom) {
    uint32_t room = noteRoom == 0 ? 256 : noteRoom * 2;
    char** grown = new char*[room];
    if (noteCount > 0) memcpy(grown, notes, noteCount * sizeof(char*));
    delete[] notes;
    notes = grown;
    noteRoom = room;
  }
  notes[noteCount++] = text;
}

}  // namespace

bool monitorOpenLog(const wchar_t* path) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  AcquireSRWLockExclusive(&reportLock);
  logFile = file;
  ReleaseSRWLockExclusive(&reportLock);
  return true;
}

void monitorLog(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  char* text = formatNewText(format, arguments);
  va_end(arguments);
  AcquireSRWLockExclusive(&reportLock);
  writeLine("", text, false);
  ReleaseSRWLockExclusive(&reportLock);
  delete[] text;
}

void monitorFail(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  char* text = formatNewText(format, arguments);
  va_end(arguments);
  AcquireSRWLockExclusive(&reportLock);
  ++failures;
  writeLine("FAIL: ", text, true);
  ReleaseSRWLockExclusive(&reportLock);
  delete[] text;
}

void monitorSay(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  char* text = formatNewText(format, arguments);
  va_end(arguments);
  AcquireSRWLockExclusive(&reportLock);
  writeLine("", text, true);
  ReleaseSRWLockExclusive(&reportLock);
  delete[] text;
}

uint32_t monitorFailures() {
  AcquireSRWLockExclusive(&reportLock);
  uint32_t count = failures;
  ReleaseSRWLockExclusive(&reportLock);
  return count;
}

void monitorNote(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  char* text = formatNewText(format, arguments);
  va_end(arguments);
  AcquireSRWLockExclusive(&reportLock);
  writeLine("", text, false);
  keepNote(text);
  ReleaseSRWLockExclusive(&reportLock);
}

uint32_t monitorNoteCount() {
  AcquireSRWLockExclusive(&reportLock);
  uint32_t count = noteCount;
  ReleaseSRWLockExclusive(&reportLock);
  return count;
}

bool monitorNotedSince(uint32_t first, const char* part) {
  AcquireSRWLockExclusive(&reportLock);
  bool found = false;
  for (uint32_t i = first; i < noteCount && !found; ++i) found = strstr(notes[i], part) != nullptr;
  ReleaseSRWLockExclusive(&reportLock);
  return found;
}
