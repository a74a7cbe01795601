// CRC-32, MD5 and SHA-256 against their published test vectors, fed whole and in pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "checksum_test_support.h"
#include "checksums/crc32.h"
#include "checksums/md5.h"
#include "checksums/sha256.h"

namespace {

using checksum_test::hexOf;

// Runs MD5, SHA-256 and CRC-32 over texts with known results, and the two MD5 text conversions
// over known digests. The digest tests walk a table of Vector, hashing each message in one call
// and then again through init, add and finish for each entry of PIECE_SIZES. Both ways must give
// the same lowercase hex. The CRC test does the same with a register carried from call to call.
struct Vector {
  std::string message;
  const char* digest;
};

// RFC 1321, appendix A.5, and a million 'a'.
const Vector MD5_VECTORS[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
    {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
};

// FIPS 180-4 examples (one block, two blocks, 896-bit message, a million 'a') and the empty text.
const Vector SHA256_VECTORS[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrs"
     "tnopq"
     "rstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

// Piece sizes that cross the 64-byte block boundary in every way.
const size_t PIECE_SIZES[] = {1, 3, 55, 56, 63, 64, 65, 4096};

TEST(Md5, PublishedVectorsWholeAndInPieces) {
  for (const Vector& v : MD5_VECTORS) {
    uint8_t digest[MD5_DIGEST_BYTES];
    md5Of(v.message.data(), v.message.size(), digest);
    EXPECT_EQ(v.digest, hexOf(digest, sizeof digest)) << "length " << v.message.size();
    for (size_t piece : PIECE_SIZES) {
      // Each piece size starts from a newly initialised context, since the one before it has been
      // finished.
      Md5Context context;
      md5Init(&context);
      // The last piece is cut to what remains: 80 bytes in pieces of 63 go in as 63 and 17, so the
      // second call completes one block and starts another. An empty message skips the loop.
      for (size_t at = 0; at < v.message.size(); at += piece) {
        md5Add(&context, v.message.data() + at, std::min(piece, v.message.size() - at));
      }
      // An add of no bytes from a null pointer must be accepted and leave the digest as it was.
      md5Add(&context, nullptr, 0);
      md5Finish(&context, digest);
      EXPECT_EQ(v.digest, hexOf(digest, sizeof digest))
          << "length " << v.message.size() << " piece " << piece;
    }
  }
}

// The table's 56-byte message matters for the padding: 56 bytes, the marker byte and the 8-byte
// length make 65, so a second block is needed.
TEST(Sha256, PublishedVectorsWholeAndInPieces) {
  for (const Vector& v : SHA256_VECTORS) {
    uint8_t digest[SHA256_DIGEST_BYTES];
    sha256Of(v.message.data(), v.message.size(), digest);
    EXPECT_EQ(v.digest, hexOf(digest, sizeof digest)) << "length " << v.message.size();
    for (size_t piece : PIECE_SIZES) {
      Sha256Context context;
      sha256Init(&context);
      for (size_t at = 0; at < v.message.size(); at += piece) {
        sha256Add(&context, v.message.data() + at, std::min(piece, v.message.size() - at));
      }
      sha256Finish(&context, digest);
      EXPECT_EQ(v.digest, hexOf(digest, sizeof digest))
          << "length " << v.message.size() << " piece " << piece;
    }
  }
}

TEST(Crc32, CheckValueAndPieces) {
  const char* check = "123456789";
  EXPECT_EQ(0xCBF43926u, crc32Of(check, 9));
  // With no input the register keeps its preset, and finishing turns that into 0. The null pointer
  // must not be read.
  EXPECT_EQ(0u, crc32Of(nullptr, 0));
  uint32_t reg = CRC32_PRESET;
  for (int i = 0; i < 9; ++i) reg = crc32Add(reg, check + i, 1);
  EXPECT_EQ(0xCBF43926u, crc32Finish(reg));
  EXPECT_EQ(0xE8B7BE43u, crc32Of("a", 1));
  std::string million(1000000, 'a');
  EXPECT_EQ(0xDC25BFBCu, crc32Of(million.data(), million.size()));
}

TEST(Md5Text, NarrowAndWideForms) {
  uint8_t digest[MD5_DIGEST_BYTES];
  // Gives 0A, 1B, 2C and so on up to F8 for i = 14. The last byte drops the addend, as 255 + 10
  // would not fit in a byte, and stays FF.
  for (int i = 0; i < 16; ++i) digest[i] = static_cast<uint8_t>(i * 17 + (i == 15 ? 0 : 0x0A));
  char narrow[MD5_TEXT_UNITS + 1];
  // The buffer is one unit longer than the conversion may fill; the '#' in that last place shows a
  // write past MD5_TEXT_UNITS.
  std::memset(narrow, '#', sizeof narrow);
  md5ToText(digest, narrow);
  EXPECT_STREQ("0a1b2c3d4e5f708192a3b4c5d6e7f8ff", narrow);
  EXPECT_EQ('#', narrow[MD5_TEXT_UNITS]);

  char16_t wide[MD5_TEXT_UNITS + 1];
  for (char16_t& unit : wide) unit = u'#';
  md5ToWideText(digest, wide);
  // Compared as a string object because EXPECT_STREQ has no form for char16_t.
  EXPECT_EQ(std::u16string(u"0a1b2c3d4e5f708192a3b4c5d6e7f8ff"), wide);
  EXPECT_EQ(u'#', wide[MD5_TEXT_UNITS]);

  md5Of("", 0, digest);
  // The buffer still holds the previous text, so the conversion has to replace all of it.
  md5ToWideText(digest, wide);
  EXPECT_EQ(std::u16string(u"d41d8cd98f00b204e9800998ecf8427e"), wide);
}

}  // namespace
