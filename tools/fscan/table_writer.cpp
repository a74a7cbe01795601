// The table format: aligned columns for a person, the path last so that any name fits.
#include <cinttypes>

#include "result_writer.h"
#include "writers.h"

namespace {

// Sizes up to 99 TB keep the column straight; larger ones widen their own line only.
constexpr int kSizeWidth = 14;

class TableWriter : public ResultWriter {
 public:
  TableWriter(bool withChecksums, FILE* out) : checksums_(withChecksums), out_(out) {}

  void begin() override {
    std::fprintf(out_, "%*s  %-6s  ", kSizeWidth, "SIZE", "MODE");
    if (checksums_) std::fprintf(out_, "%-32s  %-8s  %-8s  ", "MD5", "CRC32", "Q32");
    std::fputs("PATH\n", out_);
  }

  void row(const PrintedRow& r) override {
    std::fprintf(out_, "%*" PRIu64 "  0x%04" PRIX32 "  ", kSizeWidth, r.size, r.mode);
    if (checksums_)
      std::fprintf(out_, "%-32s  %08" PRIx32 "  %08" PRIx32 "  ", r.md5.c_str(), r.crc32, r.q32);
    std::fwrite(r.path.data(), 1, r.path.size(), out_);
    std::fputc('\n', out_);
  }

  void end() override {}

 private:
  bool checksums_;
  FILE* out_;
};

}  // namespace

std::unique_ptr<ResultWriter> makeTableWriter(bool withChecksums, FILE* out) {
  return std::unique_ptr<ResultWriter>(new TableWriter(withChecksums, out));
}
