// The CSV format of RFC 4180: a header record, CRLF line ends, fields quoted when they must be.
#include <charconv>
#include <cstdint>
#include <string>

#include "result_writer.h"
#include "writers.h"

namespace {

// Every byte is looked at without an early exit, so that the compiler checks many at a time: a
// path is read once per row, and most hold none of the four.
bool needsQuotes(const std::string& bytes) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  unsigned found = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = p[i];
    found |= unsigned(c == ',') | unsigned(c == '"') | unsigned(c == '\r') | unsigned(c == '\n');
  }
  return found != 0;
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

  // The record is put together in one buffer kept from row to row and written at once.
  void row(const PrintedRow& r) override {
    line_.clear();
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
    out_.write(line_);
  }

  void end() override {}

 private:
  bool checksums_;
  OutputSink& out_;
  std::string line_;
};

}  // namespace

std::unique_ptr<ResultWriter> makeCsvWriter(bool withChecksums, OutputSink& out) {
  return std::unique_ptr<ResultWriter>(new CsvWriter(withChecksums, out));
}
