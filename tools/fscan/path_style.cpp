// Paths as the table and the paths formats show them.
#include "path_style.h"

void appendStyledPath(const PrintedRow& row, const PathStyle& style, std::string* line) {
  const std::string& path = row.path;
  // The printed path ends with the printed name; the directory part is what comes before it.
  bool endsWithName = !row.name.empty() && path.size() > row.name.size() &&
                      path.compare(path.size() - row.name.size(), row.name.size(), row.name) == 0;
  if (!style.colour || !endsWithName) {
    line->append(style.escape ? terminalText(path) : path);
    return;
  }
  std::string directory = path.substr(0, path.size() - row.name.size());
  line->append(PATH_DIRECTORY_STYLE);
  line->append(style.escape ? terminalText(directory) : directory);
  line->append(PATH_STYLE_RESET);
  line->append(style.escape ? terminalText(row.name) : row.name);
}
