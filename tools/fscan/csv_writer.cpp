// The CSV format of RFC 4180: a header record, CRLF line ends, fields quoted when they must be.
#include <cinttypes>
#include <string>

#include "result_writer.h"
#include "writers.h"

namespace {

// The field as RFC 4180 writes it: in double quotes, inner quotes doubled, when it holds a
// comma, a quote, CR or LF; otherwise as it is. Bytes that are not UTF-8 pass unchanged.
std::string csvField(const std::string& bytes) {
  if (bytes.find_first_of(",\"\r\n") == std::string::npos) return bytes;
  std::string quoted = "\"";
  for (char c : bytes) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

class CsvWriter : public ResultWriter {
 public:
  CsvWriter(bool withChecksums, FILE* out) : checksums_(withChecksums), out_(out) {}

  void begin() override {
    std::fputs(checksums_ ? "path,name,size,mode,md5,crc32,q32\r\n" : "path,name,size,mode\r\n", out_);
  }

  void row(const PrintedRow& r) override {
    std::string line = csvField(r.path) + "," + csvField(r.name) + "," + std::to_string(r.size) + "," +
                       std::to_string(r.mode);
    if (checksums_)
      line += "," + csvField(r.md5) + "," + std::to_string(r.crc32) + "," + std::to_string(r.q32);
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), out_);
  }

  void end() override {}

 private:
  bool checksums_;
  FILE* out_;
};

}  // namespace

std::unique_ptr<ResultWriter> makeCsvWriter(bool withChecksums, FILE* out) {
  return std::unique_ptr<ResultWriter>(new CsvWriter(withChecksums, out));
}
