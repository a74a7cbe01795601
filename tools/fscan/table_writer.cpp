// The table format: aligned columns for a person, the path last so that any name fits.
#include <cinttypes>
#include <cstdio>

#include "path_style.h"
#include "result_writer.h"
#include "writers.h"

namespace {

// Sizes up to 99 TB keep the column straight; larger ones widen their own line only.
constexpr int SIZE_COLUMN_WIDTH = 14;

class TableWriter : public ResultWriter {
 public:
  TableWriter(bool withChecksums, const PathStyle& style, OutputSink& out)
      : checksums_(withChecksums), style_(style), out_(out) {}

  void begin() override {
    char header[128];
    int n = std::snprintf(header, sizeof header, "%*s  %-6s  ", SIZE_COLUMN_WIDTH, "SIZE", "MODE");
    out_.write(header, size_t(n));
    if (checksums_) {
      n = std::snprintf(header, sizeof header, "%-32s  %-8s  %-8s  ", "MD5", "CRC32", "Q32");
      out_.write(header, size_t(n));
    }
    out_.write("PATH\n");
  }

  void row(const PrintedRow& r) override {
    // The numbers and a 32-digit MD5 fit; a longer MD5 text is cut, never written past the end.
    char columns[160];
    int n = std::snprintf(columns, sizeof columns, "%*" PRIu64 "  0x%04" PRIX32 "  ", SIZE_COLUMN_WIDTH,
                          r.size, r.mode);
    line_.assign(columns, size_t(n));
    if (checksums_) {
      n = std::snprintf(columns, sizeof columns, "%-32.32s  %08" PRIx32 "  %08" PRIx32 "  ", r.md5.c_str(),
                        r.crc32, r.q32);
      line_.append(columns, size_t(n));
    }
    appendStyledPath(r, style_, &line_);
    line_.push_back('\n');
    out_.write(line_);
  }

  void end() override {}

 private:
  bool checksums_;
  PathStyle style_;
  OutputSink& out_;
  std::string line_;
};

}  // namespace

std::unique_ptr<ResultWriter> makeTableWriter(bool withChecksums, const PathStyle& style, OutputSink& out) {
  return std::unique_ptr<ResultWriter>(new TableWriter(withChecksums, style, out));
}
