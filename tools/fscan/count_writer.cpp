// --count: the number of files, nothing of the files themselves.
#include <string>

#include "result_writer.h"
#include "writers.h"

namespace {

class CountWriter : public ResultWriter {
 public:
  explicit CountWriter(OutputSink& out) : out_(out) {}

  void begin() override {}
  void row(const PrintedRow&) override { ++count_; }
  void end() override { out_.write(std::to_string(count_) + "\n"); }

 private:
  OutputSink& out_;
  uint64_t count_ = 0;
};

}  // namespace

std::unique_ptr<ResultWriter> makeCountWriter(OutputSink& out) {
  return std::unique_ptr<ResultWriter>(new CountWriter(out));
}
