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

  void row(const PrintedRow& r) override {
    line_.clear();
    appendStyledPath(r, style_, &line_);
    line_.push_back(terminator_);
    out_.write(line_);
  }

  void end() override {}

 private:
  char terminator_;
  PathStyle style_;
  OutputSink& out_;
  std::string line_;
};

}  // namespace

std::unique_ptr<ResultWriter> makePathsWriter(char terminator, const PathStyle& style, OutputSink& out) {
  return std::unique_ptr<ResultWriter>(new PathsWriter(terminator, style, out));
}
