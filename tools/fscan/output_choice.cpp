// Choosing the scan's writer.
#include "output_choice.h"

#include "writers.h"

namespace {

// Decides from the resolved format passed in, not from o.format, so a table picked by default on a
// terminal can be coloured too.
bool colourWanted(const ScanOptions& o, OutputFormat format, const OutputTarget& target) {
  // NUL-terminated paths are for programs (xargs -0): a colour sequence would be part of a name.
  if (o.count || o.print0 || (format != OutputFormat::Table && format != OutputFormat::Paths)) return false;
  switch (o.color) {
    case ColorChoice::Never:
      return false;
    case ColorChoice::Always:
      return true;
    case ColorChoice::Auto:
      break;
  }
  // Reached only for Auto, so Always overrides NO_COLOR. A NO_COLOR that is set but empty does not
  // turn colour off.
  bool noColor = target.noColor != nullptr && target.noColor[0] != 0;
  return target.terminal && target.showsColour && !noColor;
}

}  // namespace

OutputChoice chooseOutput(const ScanOptions& o, const OutputTarget& target) {
  OutputChoice choice;
  bool chosen = o.formatChosen || o.print0;
  choice.format = chosen ? o.format : (target.terminal ? OutputFormat::Table : OutputFormat::Paths);
  choice.style.escape = target.terminal;
  // Must follow the format assignment above, because colourWanted reads choice.format.
  choice.style.colour = colourWanted(o, choice.format, target);
  return choice;
}

std::unique_ptr<ResultWriter> makeScanWriter(const ScanOptions& o, const OutputChoice& choice,
                                             OutputSink& out) {
  // The count is tested first, so it wins when -0 is given as well; neither of these two writers
  // looks at choice.format.
  if (o.count) return makeCountWriter(out);
  if (o.print0) return makePathsWriter('\0', choice.style, out);
  return makeResultWriter(choice.format, o.checksums, out, choice.style);
}
