// The previous-provider fingerprint kept in pr_hash.
#include "cache/previous_provider.h"

#include <cstdio>
#include <cstring>

#include "checksums/md5.h"
#include "sidefiles/fingerprint_text.h"
#include "sidefiles/side_files.h"

namespace {

// The digest of a provider name: MD5 of its bounded narrow form.
void nameDigest(const char16_t* name, uint8_t digest[MD5_DIGEST_BYTES]) {
  std::string narrow = fingerprintNarrow(name);
  md5Of(narrow.data(), narrow.size(), digest);
}

}  // namespace

PreviousProvider::PreviousProvider(const char16_t* providerName) {
  if (providerName) providerName_ = providerName;
}

void PreviousProvider::setCacheDir(const char16_t* cacheDir) {
  path_.clear();
  if (!cacheDir) return;
  path_ = cacheDir;
  path_ += u"\\pr_hash";
}

bool PreviousProvider::readPrHash() {
  // Cleared before the first early return, so a read that finds no path or no file cannot leave an
  // older true behind and make writePrHash skip its write.
  readExactly_ = false;
  if (path_.empty()) return false;
  FILE* file = openSideFile(path_.c_str());
  if (!file) return false;
  uint8_t stored[MD5_DIGEST_BYTES];
  bool whole = fread(stored, sizeof stored, 1, file) == 1;
  // One more byte is asked for after the digest: a file of 17 bytes still answers true, but counts
  // as not exact, so writePrHash replaces it even when the digest agrees.
  readExactly_ = whole && fgetc(file) == EOF && !ferror(file);
  fclose(file);
  // A short read leaves the digest kept so far in place, so matchesPrHash tells something about
  // the file only after a read that returned true.
  if (whole) memcpy(digest_, stored, sizeof stored);
  return whole;
}

bool PreviousProvider::matchesPrHash(const char16_t* name) const {
  uint8_t digest[MD5_DIGEST_BYTES];
  nameDigest(name, digest);
  return memcmp(digest, digest_, sizeof digest) == 0;
}

bool PreviousProvider::writePrHash() {
  uint8_t own[MD5_DIGEST_BYTES];
  nameDigest(providerName_.c_str(), own);
  // Compared before the memcpy below, which makes digest_ equal to own.
  bool unchanged = readExactly_ && memcmp(own, digest_, sizeof own) == 0;
  readExactly_ = false;
  memcpy(digest_, own, sizeof own);
  if (path_.empty()) return false;
  if (unchanged) return true;
  SideFileWriter writer(path_.c_str());
  if (!writer.file()) return false;
  bool whole = fwrite(digest_, sizeof digest_, 1, writer.file()) == 1;
  // A digest that does not reach the disk is not written.
  return writer.commit() && whole;
}
