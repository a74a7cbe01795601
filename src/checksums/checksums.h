// File checksums: CRC-32, Q32 (CRC-32 of the first 1024 bytes), MD5 and SHA-256 in one pass.
#pragma once

#include <cstddef>
#include <cstdint>

#include "checksums/crc32.h"
#include "checksums/md5.h"
#include "checksums/sha256.h"
#include "platform/platform.h"

// Bits of ChecksumRecord::types.
constexpr uint32_t CHECKSUM_CRC32 = 1;
constexpr uint32_t CHECKSUM_Q32 = 2;
constexpr uint32_t CHECKSUM_MD5 = 4;
constexpr uint32_t CHECKSUM_SHA256 = 8;
constexpr uint32_t CHECKSUM_ALL = 15;

// Q32 covers this many leading bytes of a file.
constexpr size_t Q32_BYTES = 1024;

// Codes of computeChecksums.
constexpr int32_t CHECKSUMS_OK = 0;
constexpr int32_t CHECKSUMS_OPEN_FAILED = -1;  // any failure to open but the two below
constexpr int32_t CHECKSUMS_READ_ERROR = -2;
constexpr int32_t CHECKSUMS_NOT_FOUND = 2;       // errno ENOENT
constexpr int32_t CHECKSUMS_ACCESS_DENIED = 13;  // errno EACCES

struct ChecksumRecord {
  bool valid = false;  // set on entry; cleared when the file cannot be opened or a read fails
  uint32_t types = 0;  // requested: CHECKSUM_* bits, any combination
  uint32_t crc32 = 0;  // CRC-32 of the whole file
  uint32_t q32 = 0;    // CRC-32 of the first min(1024, size) bytes
  uint8_t md5[MD5_DIGEST_BYTES] = {};
  uint8_t sha256[SHA256_DIGEST_BYTES] = {};
};

// Computes the checksums that record.types requests over the file name of the open directory,
// opened as the regular file its listing gave (Platform::openListedFile: by its wide name
// relative to the directory, no link followed, no wait, no device opened, the file of listed's
// identity, where listed names one), and stores them in record. Returns CHECKSUMS_OK (also when
// no type is requested, without opening the file); CHECKSUMS_NOT_FOUND, CHECKSUMS_ACCESS_DENIED
// (also: not a regular file) or CHECKSUMS_OPEN_FAILED (also: another file than the one listed,
// a null directory or name) when the file cannot be opened (valid cleared, checksum fields left
// as they were); CHECKSUMS_READ_ERROR when a read fails (valid cleared, the requested fields hold
// the values of the blocks read before the failure, which are not the file's). Fields of types
// not requested are left as they were.
int32_t computeChecksums(ChecksumRecord& record, FsDirectory* directory, const char16_t* name,
                         const FsFileId& listed);

// The same over the file at path (absolute Windows form): its directory is opened as a walk's
// root is (Platform::openRootDirectory: a link or junction as the directory's last component is
// refused, CHECKSUMS_ACCESS_DENIED), the file in it as above without an identity to check.
int32_t computeChecksums(ChecksumRecord& record, const char16_t* path);
