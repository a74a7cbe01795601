// The CSV format of RFC 4180: a header record, CRLF line ends, fields quoted when they must be.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "result_writer.h"
#include "writers.h"

namespace {

// Whether any byte of word is c: the classic test for a zero byte, of word with c cleared.
inline bool holdsByte(uint64_t word, unsigned char c) {
  const uint64_t ones = 0x0101010101010101ull, tops = 0x8080808080808080ull;
  uint64_t x = word ^ (ones * c);
  return ((x - ones) & ~x & tops) != 0;
}

// Eight bytes at a time: a path is read once per row, and most hold none of the four.
bool needsQuotes(const std::string& bytes) {
  const char* p = bytes.data();
  size_t n = bytes.size(), i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, p + i, 8);
    if (holdsByte(word, ',') || holdsByte(word, '"') || holdsByte(word, '\r') || holdsByte(word, '\n'))
      return true;
  }
  for (; i < n; ++i) {
    char c = p[i];
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

// Appends the field as RFC 4180 writes it: in double quotes, inner quotes doubled, when it holds
// a comma, a quote, CR or LF; otherwise as it is. Bytes that are not UTF-8 pass unchanged.
void appendCsvField(const std::string& bytes, std::string* line) {
  if (!needsQuotes(bytes)) {
    line->append(bytes);
    return;
  }
  line->push_back('"');
  for (char c : bytes) {
    if (c == '"') line->push_back('"');
    line->push_back(c);
  }
  line->push_back('"');
}

// Appends the decimal digits of value, as std::to_string writes them.
void appendNumber(uint64_t value, std::string* line) {
  char digits[24];
  std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  line->append(digits, end.ptr);
}

class CsvWriter : public ResultWriter {
 public:
  CsvWriter(bool withChecksums, OutputSink& out) : checksums_(withChecksums), out_(out) {}

  void begin() override {
    out_.write(checksums_ ? "path,name,size,mode,md5,crc32,q32\r\n" : "path,name,size,mode\r\n");
  }

  // Records are put together in one buffer kept from row to row and handed to the sink some
  // thousands at a time: one write per row cost more than making the row.
  void row(const PrintedRow& r) override {
    appendCsvField(r.path, &line_);
    line_.push_back(',');
    appendCsvField(r.name, &line_);
    line_.push_back(',');
    appendNumber(r.size, &line_);
    line_.push_back(',');
    appendNumber(r.mode, &line_);
    if (checksums_) {
      line_.push_back(',');
      appendCsvField(r.md5, &line_);
      line_.push_back(',');
      appendNumber(r.crc32, &line_);
      line_.push_back(',');
      appendNumber(r.q32, &line_);
    }
    line_.append("\r\n");
    if (line_.size() >= HELD_BYTES) flush();
  }

  void end() override { flush(); }

 private:
  // Rows held before they go to the sink.
  static constexpr size_t HELD_BYTES = size_t(64) << 10;

  void flush() {
    out_.write(line_);
    line_.clear();
  }

  bool checksums_;
  OutputSink& out_;
  std::string line_;  // the rows not yet written
};

}  // namespace

std::unique_ptr<ResultWriter> makeCsvWriter(bool withChecksums, OutputSink& out) {
  return std::unique_ptr<ResultWriter>(new CsvWriter(withChecksums, out));
}
