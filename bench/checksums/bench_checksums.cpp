// Measures the throughput of computeChecksums over one large file, one checksum type at a time
// and the cache's combination (CRC-32, Q32 and MD5), and prints one line per type.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "checksums/checksums.h"
#include "platform/platform.h"

namespace {

struct Options {
  std::string file;             // measured file; made when it does not exist
  unsigned long sizeMiB = 256;  // size of a file made here
  int repeat = 3;               // runs per type; the best is reported
};

void usage() {
  std::fprintf(stderr,
               "usage: bench_checksums --file PATH [--size MIB] [--repeat N]\n"
               "  Creates PATH with MIB mebibytes of pseudo-random bytes when it does not exist,\n"
               "  then prints 'TYPE MB/s' lines (MB = 10^6 bytes), best of N runs each.\n");
}

bool parseArgs(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (arg == "--file") {
      options->file = value;
    } else if (arg == "--size") {
      options->sizeMiB = std::strtoul(value, nullptr, 10);
    } else if (arg == "--repeat") {
      options->repeat = std::atoi(value);
    } else {
      return false;
    }
  }
  return !options->file.empty() && options->sizeMiB > 0 && options->repeat > 0;
}

// Writes sizeMiB mebibytes of xorshift output; false when the file cannot be written.
bool makeFile(const std::string& path, unsigned long sizeMiB) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  std::vector<uint64_t> block(1 << 17);  // 1 MiB
  uint64_t state = 0x9E3779B97F4A7C15ull;
  bool ok = true;
  for (unsigned long i = 0; i < sizeMiB && ok; ++i) {
    for (uint64_t& word : block) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      word = state;
    }
    ok = std::fwrite(block.data(), sizeof(uint64_t), block.size(), out) == block.size();
  }
  return std::fclose(out) == 0 && ok;
}

long long fileSize(const std::string& path) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return -1;
  std::fseek(in, 0, SEEK_END);
  long long size = std::ftell(in);
  std::fclose(in);
  return size;
}

// The file at path (the machine's own form) in the form the platform's calls take.
bool platformPath(const std::string& path, std::u16string* windowsForm) {
  std::u16string wide;
  char16_t full[FS_MAX_PATH];
  if (!currentPlatform().toWide(path.c_str(), &wide) ||
      !currentPlatform().fullPath(wide.c_str(), full, FS_MAX_PATH))
    return false;
  *windowsForm = full;
  return true;
}

// Best throughput in MB/s of computeChecksums with types over path; negative on failure.
double measure(const std::string& path, uint32_t types, int repeat, long long bytes, ChecksumRecord* last) {
  double best = -1;
  std::u16string file;
  if (!platformPath(path, &file)) return -1;
  for (int run = 0; run < repeat; ++run) {
    ChecksumRecord record;
    record.types = types;
    auto start = std::chrono::steady_clock::now();
    int32_t rc = computeChecksums(record, file.c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (rc != CHECKSUMS_OK || !record.valid) return -1;
    double rate = static_cast<double>(bytes) / 1e6 / seconds;
    if (rate > best) best = rate;
    *last = record;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseArgs(argc, argv, &options)) {
    usage();
    return 2;
  }
  if (fileSize(options.file) < 0 && !makeFile(options.file, options.sizeMiB)) {
    std::fprintf(stderr, "bench_checksums: cannot write %s\n", options.file.c_str());
    return 1;
  }
  long long bytes = fileSize(options.file);
  std::printf("file %s %lld bytes\n", options.file.c_str(), bytes);

  struct Type {
    const char* name;
    uint32_t types;
  } const types[] = {
      {"crc32", CHECKSUM_CRC32},   {"q32", CHECKSUM_Q32}, {"md5", CHECKSUM_MD5},
      {"sha256", CHECKSUM_SHA256}, {"crc32+q32+md5", 7},  {"all", CHECKSUM_ALL},
  };
  ChecksumRecord warm;
  measure(options.file, CHECKSUM_CRC32, 1, bytes, &warm);  // page cache warm before timing
  for (const Type& t : types) {
    ChecksumRecord record;
    double rate = measure(options.file, t.types, options.repeat, bytes, &record);
    if (rate < 0) {
      std::fprintf(stderr, "bench_checksums: %s failed on %s\n", t.name, options.file.c_str());
      return 1;
    }
    char md5[MD5_TEXT_UNITS];
    md5ToText(record.md5, md5);
    if (t.types == CHECKSUM_Q32) {
      // Q32 alone reads one block, so a rate over the file's size would say nothing.
      std::printf("%s %.1f us (one block)\n", t.name, static_cast<double>(bytes) / rate);
      continue;
    }
    std::printf("%s %.1f MB/s", t.name, rate);
    if (t.types & CHECKSUM_CRC32) std::printf(" crc32=%08x", record.crc32);
    if (t.types & CHECKSUM_MD5) std::printf(" md5=%s", md5);
    if (t.types & CHECKSUM_SHA256) {
      std::printf(" sha256=");
      for (uint8_t byte : record.sha256) std::printf("%02x", byte);
    }
    std::printf("\n");
  }
  return 0;
}
