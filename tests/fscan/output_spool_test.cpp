// The spool that holds fscan's output until the answer is known: what is written comes out whole
// and in order, whether it stayed in memory or went on to a temporary file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "output_sink.h"

namespace {

std::string copied(OutputSpool& spool) {
  FILE* out = std::tmpfile();
  if (out == nullptr) return "<no temporary file>";
  int error = -1;
  bool copiedAll = spool.copyTo(out, &error);
  std::string text;
  if (copiedAll && error == 0) {
    std::rewind(out);
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, n);
  } else {
    text = "<copy failed>";
  }
  std::fclose(out);
  return text;
}

TEST(OutputSpool, GivesBackWhatWasWrittenInMemoryAndPastIt) {
  for (size_t total :
       {size_t(0), size_t(100), OutputSpool::MEMORY_BYTES, OutputSpool::MEMORY_BYTES + 70001}) {
    OutputSpool spool;
    std::string expected;
    for (size_t i = 0; expected.size() < total; ++i) {
      std::string piece = std::to_string(i) + (i % 7 == 0 ? std::string(4000, 'x') : std::string("\n"));
      if (expected.size() + piece.size() > total) piece.resize(total - expected.size());
      spool.write(piece);
      expected += piece;
    }
    std::string text = copied(spool);
    EXPECT_EQ(expected.size(), text.size()) << total;
    EXPECT_TRUE(expected == text) << total;
  }
}

}  // namespace
