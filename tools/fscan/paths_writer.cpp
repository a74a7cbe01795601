// The paths format: each path followed by a line break, or by NUL for xargs -0.
#include "path_style.h"
#include "result_writer.h"
#include "writers.h"

namespace {

class PathsWriter : public ResultWriter {
 public:
  PathsWriter(char terminator, const PathStyle& style, OutputSink& out)
      : terminator_(terminator), style_(style), out_(out) {}

  void begin() override {}

  // Lines are held in one buffer and handed to the sink some thousands at a time.
  void row(const PrintedRow& r) override {
    appendStyledPath(r, style_, &line_);
    line_.push_back(terminator_);
    if (line_.size() >= HELD_BYTES) flush();
  }

  void end() override { flush(); }

 private:
  // Lines held before they go to the sink.
  static constexpr size_t HELD_BYTES = size_t(64) << 10;

  void flush() {
    out_.write(line_);
    line_.clear();
  }

  char terminator_;
  PathStyle style_;
  OutputSink& out_;
  std::string line_;
};

}  // namespace

std::unique_ptr<ResultWriter> makePathsWriter(char terminator, const PathStyle& style, OutputSink& out) {
  return std::unique_ptr<ResultWriter>(new PathsWriter(terminator, style, out));
}
