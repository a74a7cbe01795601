// The progress line fscan keeps on a terminal while a query runs: directories the scan has
// entered and files reported so far, redrawn in place at most a few times a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

class ProgressLine {
 public:
  // Between two redraws at least this long: four updates a second read well and cost nothing.
  static constexpr std::chrono::milliseconds REDRAW_INTERVAL{250};

  // terminal: where to draw (not owned); null draws nothing.
  explicit ProgressLine(FILE* terminal);

  // Records the counts; redraws when REDRAW_INTERVAL has passed since the last redraw.
  void update(uint64_t directories, uint64_t files);
  // Erases the line when one was drawn, so that what follows starts on a clean line.
  void clear();

  bool drawn() const { return width_ > 0; }

 private:
  void draw();

  FILE* terminal_;
  uint64_t directories_ = 0, files_ = 0;
  std::chrono::steady_clock::time_point last_;
  size_t width_ = 0;  // length of the text drawn last
};
