// The help's layout of options: value names alone, defaults in words, wrapped descriptions.
#include "help_format.h"

#include <sstream>

FscanHelpFormatter::FscanHelpFormatter() {
  // The same constant sets the wrap width in make_option_desc and make_subcommand, so descriptions
  // still end before HELP_WIDTH if the column moves.
  column_width(HELP_OPTION_COLUMN);
  label("SUBCOMMAND", "COMMAND");
  label("Positionals", "Arguments");
}

std::string FscanHelpFormatter::make_option_opts(const CLI::Option* option) const {
  if (option->get_type_size() == 0) return std::string();  // a flag
  // An argument is named by make_option_name already; one that repeats says so.
  if (option->get_positional())
    return option->get_expected_max() >= CLI::detail::expected_max_vector_size ? "..." : "";
  return " " + option->get_type_name();
}

std::string FscanHelpFormatter::make_option_desc(const CLI::Option* option) const {
  std::string text = option->get_description();
  // The default is added before wrapping, so it counts towards the width: 80 - 1 - 26 leaves 53
  // characters a line.
  if (!option->get_default_str().empty()) text += " (default " + option->get_default_str() + ")";
  return wrappedText(text, HELP_WIDTH - 1 - HELP_OPTION_COLUMN);
}

std::string FscanHelpFormatter::make_option_usage(const CLI::Option* option) const {
  std::string name = option->get_name(true, false);
  // The dots go on before the brackets: a repeatable PATH reads PATH... when required and
  // [PATH...] when optional.
  if (option->get_expected_max() >= CLI::detail::expected_max_vector_size) name += "...";
  return option->get_required() ? name : "[" + name + "]";
}

std::string FscanHelpFormatter::make_description(const CLI::App* app) const {
  std::string text = app->get_description();
  // An empty description stays empty, so that no blank line is printed for it.
  return text.empty() ? text : wrappedText(text, HELP_WIDTH - 1) + "\n";
}

std::string FscanHelpFormatter::make_subcommand(const CLI::App* command) const {
  std::stringstream out;
  CLI::detail::format_help(out, command->get_display_name(true),
                           wrappedText(command->get_description(), HELP_WIDTH - 1 - HELP_OPTION_COLUMN),
                           HELP_OPTION_COLUMN);
  return out.str();
}

std::string FscanHelpFormatter::make_footer(const CLI::App* app) const {
  std::string footer = app->get_footer();
  return footer.empty() ? footer : wrappedParagraphs(footer, HELP_WIDTH - 1) + "\n";
}

std::string wrappedParagraphs(const std::string& text, size_t width) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\n\n", at);
    if (end == std::string::npos) end = text.size();
    std::string paragraph = text.substr(at, end - at);
    bool laidOut = !paragraph.empty() && (paragraph[0] == ' ' || paragraph.find("\n ") != std::string::npos);
    // wrappedText keeps line breaks, so they must become spaces first for the paragraph to be
    // filled as one run.
    if (!laidOut)
      for (char& c : paragraph)
        if (c == '\n') c = ' ';
    out += (out.empty() ? "" : "\n\n") + (laidOut ? paragraph : wrappedText(paragraph, width));
    // Steps over the two line breaks of the separator; the last paragraph has none, and its end
    // stops the loop.
    at = end == text.size() ? end : end + 2;
  }
  return out;
}

std::string wrappedText(const std::string& text, size_t width) {
  std::string out;
  size_t lineLength = 0, at = 0;
  while (at < text.size()) {
    // Separators are only skipped here and a space is written before the next word, so runs of
    // spaces shrink to one and indentation is lost.
    if (text[at] == '\n' || text[at] == ' ') {
      if (text[at] == '\n') {
        out += '\n';
        lineLength = 0;
      }
      ++at;
      continue;
    }
    size_t end = text.find_first_of(" \n", at);
    if (end == std::string::npos) end = text.size();
    size_t word = end - at;
    // With width 5, "ab cd ef" gives "ab cd" (2 + 1 + 2 fits), then "ef" on a new line (5 + 1 + 2
    // does not). An overlong word at the start of a line gets no break before it.
    if (lineLength > 0 && lineLength + 1 + word > width) {
      out += '\n';
      lineLength = 0;
    } else if (lineLength > 0) {
      out += ' ';
      ++lineLength;
    }
    out.append(text, at, word);
    lineLength += word;
    at = end;
  }
  return out;
}
