// How fscan's help shows its commands and options: in words a reader needs no parser to read.
// After an option only the name of its value (--limit N, --format FORMAT), never the parser's
// notation for choices, defaults, repetition or exclusions; a default is said at the end of the
// description. Every line fits 80 columns: descriptions and notes are wrapped.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

// Help lines are wrapped to end before this column; descriptions of options begin at the other.
constexpr size_t HELP_WIDTH = 80;
constexpr size_t HELP_OPTION_COLUMN = 26;

class FscanHelpFormatter : public CLI::Formatter {
 public:
  FscanHelpFormatter();

  std::string make_option_opts(const CLI::Option* option) const override;
  std::string make_option_desc(const CLI::Option* option) const override;
  std::string make_option_usage(const CLI::Option* option) const override;
  std::string make_description(const CLI::App* app) const override;
  std::string make_subcommand(const CLI::App* command) const override;
  std::string make_footer(const CLI::App* app) const override;
};

// text with its words wrapped into lines of at most width characters (a word longer than width
// stands alone on its line); the line breaks of text stay.
std::string wrappedText(const std::string& text, size_t width);

// The paragraphs of text (separated by an empty line) each wrapped to width as one run of words
// (its own line breaks are spaces), except a paragraph with an indented line, which is laid out
// already and stays as it is.
std::string wrappedParagraphs(const std::string& text, size_t width);
