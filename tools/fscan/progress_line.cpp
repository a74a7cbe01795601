// Drawing the progress line with a carriage return and blanks (no terminal control codes, so it
// works on every console).
#include "progress_line.h"

#include <string>

ProgressLine::ProgressLine(FILE* terminal) : terminal_(terminal), last_(std::chrono::steady_clock::now()) {}

void ProgressLine::update(uint64_t directories, uint64_t files) {
  directories_ = directories;
  files_ = files;
  if (terminal_ == nullptr) return;
  auto now = std::chrono::steady_clock::now();
  if (now - last_ < REDRAW_INTERVAL) return;
  last_ = now;
  draw();
}

void ProgressLine::draw() {
  std::string text = "fscan: " + std::to_string(directories_) + " directories scanned, " +
                     std::to_string(files_) + " files reported";
  size_t length = text.size();
  if (length < width_) text.append(width_ - length, ' ');
  std::fprintf(terminal_, "\r%s", text.c_str());
  std::fflush(terminal_);
  width_ = length;
}

void ProgressLine::clear() {
  if (terminal_ == nullptr || width_ == 0) return;
  std::fprintf(terminal_, "\r%s\r", std::string(width_, ' ').c_str());
  std::fflush(terminal_);
  width_ = 0;
}
