// The exclusion fingerprints of the cached roots, their file ex_hash, and the paths fingerprint.
#include "cache/exclude_fingerprints.h"

#include <cstdio>
#include <cstring>

#include "base/little_endian.h"
#include "base/text_compare.h"
#include "checksums/md5.h"
#include "host/cputhreshold.h"
#include "host/trace.h"
#include "sidefiles/fingerprint_text.h"
#include "sidefiles/root_key.h"
#include "sidefiles/side_files.h"

namespace {

// Key buffer of an ex_hash record: keys are written with at most 259 bytes, so a length field
// that leaves no room for a terminator in 260 bytes belongs to a damaged file.

const uint8_t ZERO_DIGEST[MD5_DIGEST_BYTES] = {};

// Writes one record: length, key bytes, digest. Write errors are not reported: a file cut short
// is read up to its last whole record, and the roots after it are rebuilt.
void writeRecord(FILE* file, const std::string& key, const uint8_t digest[MD5_DIGEST_BYTES]) {
  uint8_t length[4];
  storeLE32(length, static_cast<uint32_t>(key.size()));
  fwrite(length, sizeof length, 1, file);
  if (!key.empty()) fwrite(key.data(), key.size(), 1, file);
  fwrite(digest, MD5_DIGEST_BYTES, 1, file);
}

// Reads one record into key and digest; false at the end of the file, at a record cut short,
// and at a length field of FINGERPRINT_KEY_BUFFER_BYTES or more (the rest of a damaged file is ignored).
bool readRecord(FILE* file, std::string* key, uint8_t digest[MD5_DIGEST_BYTES]) {
  uint8_t lengthBytes[4];
  if (fread(lengthBytes, sizeof lengthBytes, 1, file) != 1) return false;
  uint32_t length = loadLE32(lengthBytes);
  if (length >= FINGERPRINT_KEY_BUFFER_BYTES) return false;
  char buffer[FINGERPRINT_KEY_BUFFER_BYTES] = {};
  if (length > 0 && fread(buffer, length, 1, file) != 1) return false;
  if (fread(digest, MD5_DIGEST_BYTES, 1, file) != 1) return false;
  key->assign(buffer);  // the bytes up to the first zero
  return true;
}

// True when path begins with one of the media prefixes that make every query walk its roots.
bool hasMediaPrefix(const char16_t* path) {
  if (!path) return false;
  return compareNoCaseN(path, u"$remote::", 9) == 0 || compareNoCaseN(path, u"$all::", 6) == 0 ||
         compareNoCaseN(path, u"$other::", 8) == 0;
}

// The name that fills the first "%s" of a trace.
const char* owner(const char* ownerName) {
  return ownerName ? ownerName : "";
}

}  // namespace

std::string digestText(const uint8_t digest[16]) {
  char text[MD5_TEXT_UNITS];
  md5ToText(digest, text);
  return std::string(text);
}

void ExcludeFingerprints::digestOf(const PathList& excludes, const char16_t* rootPath, const char* ownerName,
                                   bool throttle, uint8_t digest[16]) {
  if (excludes.empty()) {
    memcpy(digest, ZERO_DIGEST, MD5_DIGEST_BYTES);
    return;
  }
  // The comparison throttles, the update after a build does not; each traces under its own name.
  const char* function = throttle ? "compareMd5OfExclude" : "updateMd5OfExclude";
  CcLogWrapper* log = getCcLogFs();
  Md5Context context;
  md5Init(&context);
  for (const PathItem& exclude : excludes) {
    std::string narrow = fingerprintNarrow(exclude.text());
    for (char& byte : narrow) {
      if (byte == '\\') byte = '/';
    }
    FS_TRACE(log, MAX, __FUNCTION__, "%s::%s - md5 update for '%S' path of '%s'\n", owner(ownerName),
             function, rootPath ? rootPath : u"", narrow.c_str());
    if (throttle) CpuThreshold::doIteration();
    md5Add(&context, narrow.data(), narrow.size());
  }
  md5Finish(&context, digest);
}

bool ExcludeFingerprints::compare(const PathList& excludes, const char16_t* rootPath, const char* ownerName) {
  uint8_t computed[MD5_DIGEST_BYTES];
  digestOf(excludes, rootPath, ownerName, true, computed);
  std::string key = rootKey(rootPath);
  const Entry& entry = entries_[key];
  // A root without a stored fingerprint is not known to have been built for these exclusions
  // (its ex_hash record may have been lost): it never compares equal, so it is rebuilt.
  bool same = entry.valid && memcmp(entry.digest, computed, MD5_DIGEST_BYTES) == 0;
  CcLogWrapper* log = getCcLogFs();
  FS_TRACE(log, MAX, __FUNCTION__, "%s::%s - md5 res returned: '%s'\n", owner(ownerName),
           "compareMd5OfExclude", digestText(computed).c_str());
  FS_TRACE(log, MAX, __FUNCTION__, "%s::%s - md5 res for filename '%s': '%s'\n", owner(ownerName),
           "compareMd5OfExclude", key.c_str(), digestText(entry.digest).c_str());
  return same;
}

void ExcludeFingerprints::update(const PathList& excludes, const char16_t* rootPath,
                                 const char16_t* exHashPath, const char* ownerName) {
  Entry& entry = entries_[rootKey(rootPath)];
  digestOf(excludes, rootPath, ownerName, false, entry.digest);
  entry.valid = true;
  FS_TRACE(getCcLogFs(), MAX, __FUNCTION__, "%s::%s - md5 returned: '%s'\n", owner(ownerName),
           "updateMd5OfExclude", digestText(entry.digest).c_str());
  writeFile(exHashPath, ownerName);
}

void ExcludeFingerprints::writeFile(const char16_t* exHashPath, const char* ownerName) {
  SideFileWriter writer(exHashPath);
  FILE* file = writer.file();
  if (!file) return;
  CcLogWrapper* log = getCcLogFs();
  for (const auto& item : entries_) {
    FS_TRACE(log, MAX, __FUNCTION__, "%s::%s - md5 write of '%s'\n", owner(ownerName), "writeMd5File",
             item.first.c_str());
    if (item.second.valid) writeRecord(file, item.first, item.second.digest);
  }
  writer.commit();
}

void ExcludeFingerprints::readFile(const char16_t* exHashPath) {
  FILE* file = openSideFile(exHashPath);
  if (!file) return;
  std::string key;
  uint8_t digest[MD5_DIGEST_BYTES];
  while (readRecord(file, &key, digest)) {
    Entry& entry = entries_[key];
    memcpy(entry.digest, digest, MD5_DIGEST_BYTES);
    entry.valid = true;
  }
  fclose(file);
}

std::string getMd5OfPaths(const PathList& includes, const PathList& excludes, const char* ownerName) {
  CcLogWrapper* log = getCcLogFs();
  Md5Context context;
  md5Init(&context);
  std::string result;
  bool walkedEveryQuery = false;
  for (const PathItem& include : includes) {
    if (hasMediaPrefix(include.text())) {
      walkedEveryQuery = true;
      break;
    }
    FS_TRACE(log, MAX, __FUNCTION__, "%s::%s - md5 get of '%S'\n", owner(ownerName), "getMd5OfPaths",
             include.text() ? include.text() : u"");
    std::string narrow = fingerprintNarrow(include.text());
    CpuThreshold::doIteration();
    md5Add(&context, narrow.data(), narrow.size());
  }
  if (!walkedEveryQuery) {
    md5Add(&context, "**BREAK**", 9);
    for (const PathItem& exclude : excludes) {
      std::string narrow = fingerprintNarrow(exclude.text());
      md5Add(&context, narrow.data(), narrow.size());
    }
    uint8_t digest[MD5_DIGEST_BYTES];
    md5Finish(&context, digest);
    result = digestText(digest);
  }
  FS_TRACE(log, MAX, __FUNCTION__, "%s::%s - md5 returned: '%s'\n", owner(ownerName), "getMd5OfPaths",
           result.c_str());
  return result;
}
