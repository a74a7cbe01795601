// Printing a refusal the provider logged.
#include "refusal_text.h"

#include "path_text.h"
#include "platform/platform.h"

namespace {

// Rewrites the quoted paths of a logged line while copying the text around them. printedRefusal
// walks the line from quote to quote, isWindowsForm picks the quoted parts that are paths, and
// those go through printedPath.
bool isWindowsForm(const std::string& text) {
  bool drive = text.size() >= 3 &&
               ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')) && text[1] == ':' &&
               text[2] == '\\';
  return drive || text.compare(0, 2, "\\\\") == 0;
}

}  // namespace

std::string printedRefusal(const std::string& line, bool windowsForm) {
  std::string out;
  size_t at = 0;
  while (at < line.size()) {
    size_t open = line.find(" '", at);
    // In " 'C:\it's\x': no" the quote before "s" is passed over and the one before the colon ends
    // the path.
    size_t close = open == std::string::npos ? std::string::npos : line.find("'", open + 2);
    // A path ends where the quote is followed by what the refusal says next (": ", " above").
    while (close != std::string::npos && close + 1 < line.size() && line[close + 1] != ':' &&
           line[close + 1] != ' ')
      close = line.find("'", close + 1);
    // An unclosed quote ends the walk, and the return appends the rest unchanged.
    if (close == std::string::npos) break;
    std::string quoted = line.substr(open + 2, close - open - 2);
    std::u16string wide;
    out += line.substr(at, open + 2 - at);
    if (isWindowsForm(quoted) && currentPlatform().toWide(quoted.c_str(), &wide))
      out += printedPath(std::u16string(), wide, windowsForm);
    else
      out += quoted;
    out += '\'';
    at = close + 1;
  }
  return out + line.substr(at);
}
