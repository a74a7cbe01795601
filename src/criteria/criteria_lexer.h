// The token reader of the criteria language: turns a UTF-16 criteria text into tokens one at a
// time, with one token of push-back, and compiles each pattern list it meets into a PatternSet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "criteria/criteria_token.h"
#include "criteria/pattern_set.h"

class CriteriaLexer {
 public:
  enum Status : uint32_t { TOKEN_OK = 0, END_OF_TEXT = 1, BAD_CHARACTER = 2 };

  CriteriaLexer() {}
  ~CriteriaLexer();
  CriteriaLexer(const CriteriaLexer&) = delete;
  CriteriaLexer& operator=(const CriteriaLexer&) = delete;

  // Replaces the text with a copy of text (null: the empty text) and starts at its beginning
  // with status TOKEN_OK. Pattern sets of the previous text that were not taken are released.
  // False when no copy could be made; the lexer then reads the empty text.
  bool setText(const char16_t* text);

  // Reads the next token, makes it the current one, sets the status and returns it (valid until
  // the next call). After unget the same token is given again without reading it anew. Past
  // CRITERIA_MAX_PATTERN_LISTS pattern lists in one text, a "{" is no longer a pattern list.
  const CriteriaToken& nextToken();
  // Moves back to the start of the last token read; only one token can be pushed back.
  void unget();
  uint32_t status() const { return status_; }
  const CriteriaToken& current() const { return token_; }
  // Offsets in the text: where the next read starts, and where the last token started.
  size_t position() const { return position_; }
  size_t tokenStart() const { return tokenStart_; }

  // Hands over the pattern sets made since setText; the tokens refer to them, so the receiver
  // keeps them as long as it keeps any copy of those tokens.
  std::vector<std::unique_ptr<PatternSet>> takePatternSets();

 private:
  bool readPatternList(size_t p);
  bool readNumber(size_t p);
  bool readPunctuation(size_t p);
  bool readVariable(size_t p);
  bool readField(size_t p);
  bool readString(size_t p);
  bool readOperator(size_t p);
  // Ends a successful read: the token ends at end.
  bool accept(size_t end);

  char16_t* text_ = nullptr;  // private copy, zytm_malloc
  size_t length_ = 0;
  size_t position_ = 0;
  size_t tokenStart_ = 0;
  uint32_t status_ = TOKEN_OK;
  CriteriaToken token_;
  // Set by unget: the current token is read again from tokenStart_ up to tokenEnd_.
  bool pushedBack_ = false;
  size_t tokenEnd_ = 0;
  uint32_t tokenStatus_ = TOKEN_OK;
  std::vector<std::unique_ptr<PatternSet>> patternSets_;
  size_t patternListsMade_ = 0;  // since setText, whether taken or not
};
