// The mode word of a listed file: the 32-bit value kept in the files table's ATTR column and
// handed to the host with every file.
#pragma once

#include <cstdint>

// Bits of the mode word.
constexpr uint32_t MODE_DIRECTORY = 0x0001;
constexpr uint32_t MODE_STAT_EXECUTE = 0x0008;
constexpr uint32_t MODE_READABLE = 0x0092;
constexpr uint32_t MODE_WRITABLE = 0x0124;
constexpr uint32_t MODE_EXECUTABLE = 0x0248;
constexpr uint32_t MODE_SYSTEM = 0x0400;
constexpr uint32_t MODE_HIDDEN = 0x0800;
constexpr uint32_t MODE_REGULAR = 0x2000;
constexpr uint32_t MODE_CHARACTER_DEVICE = 0x4000;
constexpr uint32_t MODE_READ_ONLY = 0x8000;

// From a listing's attribute bits (FS_ATTR_*) and names: system 0x400 and/or directory 0x1, else
// 0x2000; read-only 0x8000; hidden 0x800; 0x124 unless read-only; always 0x92; 0x248 when
// longName (shortName when longName is empty) matches "*.EXE" or "*.COM" without regard to case.
uint32_t listingModeWord(uint32_t attributes, const char16_t* longName, const char16_t* shortName);
