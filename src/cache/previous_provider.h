// The previous-provider fingerprint: the file pr_hash in the cache directory holds the 16-byte
// MD5 digest of the name of the provider that used the cache last (the name in the narrow code
// page, at most 259 bytes). A cache written by another provider is rebuilt.
#pragma once

#include <cstdint>
#include <string>

class PreviousProvider {
 public:
  // Keeps a copy of providerName (null: empty); no path until setCacheDir.
  explicit PreviousProvider(const char16_t* providerName);

  // The pr_hash path becomes cacheDir followed by "\pr_hash" (null: no path).
  void setCacheDir(const char16_t* cacheDir);
  // Reads the stored digest; true exactly when 16 bytes were read. False without a path.
  bool readPrHash();
  // True when the digest of name equals the digest last read (or written).
  bool matchesPrHash(const char16_t* name) const;
  // Computes the digest of the provider's own name, keeps it and writes it to pr_hash,
  // replacing the file; true exactly when the 16 bytes were written. False without a path. When
  // the last read found the file holding exactly that digest and nothing more, the file already
  // says what the write would, and is left as it is (true): a warm query writes no file for it.
  bool writePrHash();

  const std::u16string& path() const { return path_; }
  const uint8_t* digest() const { return digest_; }

 private:
  std::u16string path_;
  std::u16string providerName_;
  uint8_t digest_[16] = {};
  // The last read found exactly 16 bytes, now in digest_ (until the next write).
  bool readExactly_ = false;
};
