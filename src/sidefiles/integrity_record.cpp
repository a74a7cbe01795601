// Writing and checking the integrity record of a cache's tables.
#include "sidefiles/integrity_record.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "base/little_endian.h"
#include "base/thread_pool.h"
#include "platform/platform.h"
#include "sidefiles/block_hash.h"
#include "sidefiles/side_files.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

// The magic says how the tables it speaks for were written: "FSCSUMS2", their text index keys
// folded by the system's fold over all of Unicode (platform/name_rules.h). The records of
// earlier builds, whose keys folded A to Z alone, begin "FSCSUMS1": such tables are answered from
// no more, since a lookup would miss the rows of names beyond A to Z.
constexpr char MAGIC[8] = {'F', 'S', 'C', 'S', 'U', 'M', 'S', '2'};
constexpr char EARLIER_KEYS_MAGIC[8] = {'F', 'S', 'C', 'S', 'U', 'M', 'S', '1'};
// A record of a few dozen file names is a few kilobytes; anything larger is not one.
constexpr size_t RECORD_MAX_BYTES = 64 * 1024;
// Files are hashed in blocks of this size, each block by itself, so that the blocks of a large
// table are read and hashed by several threads at once: at a million files the tables hold some
// 60 MB, which one thread reads and hashes in about 35 ms, a pool in under 10.
constexpr uint64_t BLOCK_BYTES = uint64_t(2) << 20;
// Threads that hash blocks (never more than the processors, nor than the cache's threads
// setting, whose default is the calling thread alone); below POOL_BYTES in all the calling thread
// hashes alone, since a pool costs more than it saves there.
constexpr unsigned MOST_HASH_THREADS = 16;
constexpr uint64_t POOL_BYTES = uint64_t(8) << 20;

struct FileSum {
  bool present = false;
  uint64_t size = 0;
  uint64_t hash = 0;
  std::vector<uint64_t> blocks;           // each block's XXH3-64
  const MappedTableFile* held = nullptr;  // the caller's mapped bytes of the file, if any
};

std::u16string inFolder(const std::u16string& folder, const std::u16string& name) {
  return folder + (folder.empty() || folder.back() == u'\\' ? u"" : u"\\") + name;
}

void setSize(FileSum* sum, uint64_t size) {
  sum->present = true;
  sum->size = size;
  sum->blocks.assign(size_t((size + BLOCK_BYTES - 1) / BLOCK_BYTES), 0);
}

// Finds whether the file at path is there and how long it is; false when it is there but
// cannot be read (a missing file is absent, not a failure). A held file is there, as long as its
// mapped bytes.
bool sizeOf(const std::u16string& path, FileSum* sum) {
  if (sum->held) {
    setSize(sum, sum->held->size);
    return true;
  }
  Platform& platform = currentPlatform();
  FILE* file = platform.openPrivateRead(path.c_str());
  if (!file) return errno == ENOENT && !platform.entryExists(path.c_str());
  // Table files stay below 2 GiB, which a long holds on every build.
  long end = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
  std::fclose(file);
  if (end < 0) return false;
  setSize(sum, uint64_t(end));
  return true;
}

// Hashes block number block of the file at path (sum->size bytes long) into its place in sum;
// false when it cannot be read whole. A held file's block is hashed where it is mapped.
bool hashBlock(const std::u16string& path, FileSum* sum, size_t block, std::vector<uint8_t>& buffer) {
  uint64_t start = uint64_t(block) * BLOCK_BYTES;
  size_t length = size_t(sum->size - start < BLOCK_BYTES ? sum->size - start : BLOCK_BYTES);
  uint64_t* hash = &sum->blocks[block];
  if (sum->held) {
    *hash = blockHash(sum->held->bytes + start, length);
    return true;
  }
  FILE* file = currentPlatform().openPrivateRead(path.c_str());
  if (!file) return false;
  buffer.resize(size_t(BLOCK_BYTES));
  bool read =
      std::fseek(file, long(start), SEEK_SET) == 0 && std::fread(buffer.data(), 1, length, file) == length;
  std::fclose(file);
  *hash = blockHash(buffer.data(), length);
  return read;
}

struct Block {
  size_t file;
  size_t block;
};

// Hashes every block of the sized files, on a pool when there is much to read; false when one
// cannot be read.
bool hashBlocks(const std::vector<std::u16string>& paths, std::vector<FileSum>* sums, unsigned allowed) {
  std::vector<Block> blocks;
  uint64_t bytes = 0;
  for (size_t f = 0; f < sums->size(); ++f) {
    bytes += (*sums)[f].size;
    for (size_t b = 0; b < (*sums)[f].blocks.size(); ++b) blocks.push_back({f, b});
  }
  unsigned hardware = std::thread::hardware_concurrency();
  unsigned threads = bytes < POOL_BYTES ? 1
                                        : std::min({MOST_HASH_THREADS, allowed ? allowed : 1u,
                                                    hardware ? hardware : 1u, unsigned(blocks.size())});
  std::vector<char> failed(threads, 0);
  // Worker w takes blocks w, w + threads, ...: one buffer per worker.
  auto share = [&](unsigned w) {
    std::vector<uint8_t> buffer;
    for (size_t i = w; i < blocks.size() && !failed[w]; i += threads) {
      if (!hashBlock(paths[blocks[i].file], &(*sums)[blocks[i].file], blocks[i].block, buffer)) failed[w] = 1;
    }
  };
  if (threads > 1) {
    ThreadPool pool(threads);
    for (unsigned w = 0; w < threads; ++w)
      if (!pool.submit([&share, w] { share(w); })) share(w);
    pool.wait();
  } else {
    share(0);
  }
  return std::find(failed.begin(), failed.end(), 1) == failed.end();
}

// The sums of every file of names, false when one cannot be read. A file's hash is the XXH3-64 of
// its blocks' hashes, each a u64 little-endian, in order.
bool sumsOf(const std::u16string& folder, const std::vector<std::u16string>& names,
            std::vector<FileSum>* sums, unsigned threads, const std::vector<MappedTableFile>& held) {
  sums->assign(names.size(), FileSum());
  std::vector<std::u16string> paths;
  for (size_t i = 0; i < names.size(); ++i) {
    paths.push_back(inFolder(folder, names[i]));
    for (const MappedTableFile& file : held)
      if (file.path == paths.back() && (file.bytes || file.size == 0)) (*sums)[i].held = &file;
    if (!sizeOf(paths.back(), &(*sums)[i])) return false;
  }
  if (!hashBlocks(paths, sums, threads)) return false;
  for (FileSum& sum : *sums) {
    std::vector<uint8_t> hashes;
    for (uint64_t block : sum.blocks) appendLE(hashes, block, 8);
    sum.hash = XXH3_64bits(hashes.data(), hashes.size());
  }
  return true;
}

std::vector<uint8_t> encode(const std::vector<std::u16string>& names, const std::vector<FileSum>& sums) {
  std::vector<uint8_t> bytes(MAGIC, MAGIC + sizeof MAGIC);
  appendLE(bytes, names.size(), 4);
  for (size_t i = 0; i < names.size(); ++i) {
    appendLE(bytes, names[i].size() * 2, 2);
    for (char16_t unit : names[i]) appendLE(bytes, unit, 2);
    appendLE(bytes, sums[i].present ? 1 : 0, 1);
    appendLE(bytes, sums[i].size, 8);
    appendLE(bytes, sums[i].hash, 8);
  }
  appendLE(bytes, XXH3_64bits(bytes.data(), bytes.size()), 8);
  return bytes;
}

// Reads the record into bytes; Missing, Damaged or Whole (read).
IntegrityVerdict readRecord(const std::u16string& path, std::vector<uint8_t>* bytes) {
  Platform& platform = currentPlatform();
  FILE* file = platform.openPrivateRead(path.c_str());
  if (!file)
    return platform.entryExists(path.c_str()) ? IntegrityVerdict::Damaged : IntegrityVerdict::Missing;
  bytes->resize(RECORD_MAX_BYTES + 1);
  size_t n = std::fread(bytes->data(), 1, bytes->size(), file);
  bool read = std::ferror(file) == 0;
  std::fclose(file);
  bytes->resize(n);
  return read && n <= RECORD_MAX_BYTES ? IntegrityVerdict::Whole : IntegrityVerdict::Damaged;
}

}  // namespace

bool writeIntegrityRecord(const std::u16string& folder, const std::vector<std::u16string>& names,
                          const std::u16string& recordPath, unsigned threads) {
  std::vector<FileSum> sums;
  bool written = false;
  if (sumsOf(folder, names, &sums, threads, {})) {
    std::vector<uint8_t> bytes = encode(names, sums);
    SideFileWriter writer(recordPath.c_str());
    written = writer.file() && std::fwrite(bytes.data(), 1, bytes.size(), writer.file()) == bytes.size();
    written = writer.commit() && written;
  }
  // A record that no longer speaks for the tables must not stay behind.
  if (!written) currentPlatform().removeFile(recordPath.c_str());
  return written;
}

IntegrityVerdict verifyIntegrityRecord(const std::u16string& folder, const std::vector<std::u16string>& names,
                                       const std::u16string& recordPath, unsigned threads,
                                       const std::vector<MappedTableFile>& held) {
  std::vector<uint8_t> stored;
  IntegrityVerdict read = readRecord(recordPath, &stored);
  if (read != IntegrityVerdict::Whole) return read;
  if (stored.size() < sizeof MAGIC + 12) return IntegrityVerdict::Damaged;
  if (std::memcmp(stored.data(), EARLIER_KEYS_MAGIC, sizeof MAGIC) == 0) return IntegrityVerdict::EarlierKeys;
  if (std::memcmp(stored.data(), MAGIC, sizeof MAGIC) != 0) return IntegrityVerdict::Damaged;
  uint64_t check = loadLE(stored.data() + stored.size() - 8, 8);
  if (check != XXH3_64bits(stored.data(), stored.size() - 8)) return IntegrityVerdict::Damaged;
  std::vector<FileSum> sums;
  if (!sumsOf(folder, names, &sums, threads, held)) return IntegrityVerdict::Unreadable;
  // The record of the files as they are now: the stored one must be exactly it, so that a record
  // of other files and a changed file both differ.
  return stored == encode(names, sums) ? IntegrityVerdict::Whole : IntegrityVerdict::Mismatch;
}

const char* integrityVerdictText(IntegrityVerdict verdict) {
  switch (verdict) {
    case IntegrityVerdict::Whole:
      return "its tables are as its integrity record says";
    case IntegrityVerdict::Missing:
      return "its integrity record is missing";
    case IntegrityVerdict::Damaged:
      return "its integrity record is damaged";
    case IntegrityVerdict::Unreadable:
      return "a file of its tables cannot be read";
    case IntegrityVerdict::Mismatch:
      return "its tables differ from their integrity record";
    case IntegrityVerdict::EarlierKeys:
      return "its index keys were made by an earlier build, which folded A to Z alone";
  }
  return "its integrity record cannot be checked";
}
