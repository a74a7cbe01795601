// The token reader of the criteria language.
#include "criteria/criteria_lexer.h"

#include <new>

#include "base/text_utils.h"
#include "criteria/criteria_limits.h"
#include "host/zytm.h"

namespace {

bool isDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}
bool isLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isLetterOrDigit(char16_t c) {
  return isLetter(c) || isDigit(c);
}

// Number literals are valued by their first 23 characters, as parseInt64 reads them.
constexpr size_t NUMBER_VALUE_UNITS = 23;

}  // namespace

CriteriaLexer::~CriteriaLexer() {
  zytm_free(text_);
}

bool CriteriaLexer::setText(const char16_t* text) {
  zytm_free(text_);
  text_ = nullptr;
  // This destroys the sets that were not taken, so a token copied from the previous text must not
  // use its patternSet afterwards.
  patternSets_.clear();
  patternListsMade_ = 0;
  position_ = tokenStart_ = tokenEnd_ = 0;
  status_ = tokenStatus_ = TOKEN_OK;
  pushedBack_ = false;
  token_.reset();
  length_ = textLength(text);
  // The extra unit holds the terminator. The readers depend on it: their scans of digits and
  // letters have no length test and stop at the zero, and a look at the following unit stays
  // inside the buffer.
  text_ = static_cast<char16_t*>(zytm_malloc((length_ + 1) * sizeof(char16_t)));
  if (text_ == nullptr) {
    // With text_ null, nextToken reads an empty literal instead and reports END_OF_TEXT.
    length_ = 0;
    return false;
  }
  if (text != nullptr) textCopy(text_, text);
  text_[length_] = 0;
  return true;
}

std::vector<std::unique_ptr<PatternSet>> CriteriaLexer::takePatternSets() {
  // The count in patternListsMade_ is kept, so taking the sets does not allow more lists in the
  // same text.
  return std::move(patternSets_);
}

void CriteriaLexer::unget() {
  // The status is left as it is until nextToken restores it. A second call without a read in
  // between moves no further back.
  position_ = tokenStart_;
  pushedBack_ = true;
}

bool CriteriaLexer::accept(size_t end) {
  position_ = end;
  status_ = TOKEN_OK;
  return true;
}

const CriteriaToken& CriteriaLexer::nextToken() {
  // The stored token is replayed instead of being read again, so a pushed-back pattern list is not
  // compiled or counted twice.
  if (pushedBack_ && position_ == tokenStart_) {
    pushedBack_ = false;
    position_ = tokenEnd_;
    status_ = tokenStatus_;
    return token_;
  }
  pushedBack_ = false;
  token_.reset();
  // The start is noted before spaces are skipped: for two spaces followed by 12, the token starts
  // at 0 and ends at 4.
  tokenStart_ = position_;
  const char16_t* t = text_ != nullptr ? text_ : u"";
  if (t[position_] == 0) {
    status_ = END_OF_TEXT;
  } else {
    size_t p = position_;
    while (t[p] == u' ') ++p;
    // The first reader that succeeds ends the chain, and a failing one leaves position_ alone, so
    // the next tries the same place. Numbers come before punctuation so that .5 is one number and
    // not a full stop followed by 5. For "12." the number reader refuses and no other reader takes
    // a digit, so the result is BAD_CHARACTER.
    bool read = readPatternList(p) || readNumber(p) || readPunctuation(p) || readVariable(p) ||
                readField(p) || readString(p) || readOperator(p);
    if (!read) {
      token_.reset();
      // The position stops at the character that could not be read, not after it, so another read
      // meets it again.
      position_ = p;
      status_ = BAD_CHARACTER;
    }
  }
  tokenEnd_ = position_;
  tokenStatus_ = status_;
  return token_;
}

bool CriteriaLexer::readPatternList(size_t p) {
  if (text_[p] != u'{' || patternListsMade_ >= CRITERIA_MAX_PATTERN_LISTS) return false;
  // The first closing brace ends the list, even inside quotes. For {"a","b"} at p = 0, close is 8
  // and the content is the 7 units between the braces, quotes included.
  size_t close = p + 1;
  while (close < length_ && text_[close] != u'}') ++close;
  if (close >= length_) return false;
  size_t contentLength = close - p - 1;
  if (contentLength >= CRITERIA_TEXT_LIMIT) return false;
  // The list matches names in the evaluation's mode: folded, or (its exact form) as given.
  std::unique_ptr<PatternSet> set(new (std::nothrow) PatternSet());
  std::unique_ptr<PatternSet> exact(new (std::nothrow) PatternSet());
  if (!set || !exact || !token_.text.assign(text_ + p + 1, contentLength)) return false;
  set->addPatterns(text_ + p + 1, contentLength);
  set->compilePatterns(false);
  exact->addPatterns(text_ + p + 1, contentLength);
  exact->compilePatterns(true);
  set->setExactForm(std::move(exact));
  token_.kind = CriteriaToken::TEXT;
  // The token holds a plain pointer. It stays valid when the set is moved into patternSets_ below,
  // because only the ownership moves, not the object.
  token_.patternSet = set.get();
  patternSets_.push_back(std::move(set));
  ++patternListsMade_;
  return accept(close + 1);
}

bool CriteriaLexer::readNumber(size_t p) {
  size_t q = p;
  // A sign is not part of the literal; "-5" is read as an operator and then a number.
  if (!isDigit(text_[q]) && !(text_[q] == u'.' && isDigit(text_[q + 1]))) return false;
  while (isDigit(text_[q])) ++q;
  bool hasPoint = false;
  if (text_[q] == u'.') {
    if (!isDigit(text_[q + 1])) return false;  // "12." is no number
    hasPoint = true;
    ++q;
    while (isDigit(text_[q])) ++q;
  }
  int64_t value = 0;
  // A literal with a decimal point keeps the value 0: 12.5 is a single NUMBER token with code 0.
  if (!hasPoint) {
    char16_t digits[NUMBER_VALUE_UNITS + 1];
    // Digits past the 23rd do not affect the value, but the token still covers them, so they are
    // not read as a second number.
    size_t n = q - p < NUMBER_VALUE_UNITS ? q - p : NUMBER_VALUE_UNITS;
    for (size_t i = 0; i < n; ++i) digits[i] = text_[p + i];
    digits[n] = 0;
    value = parseInt64(digits);  // saturates at INT64_MAX beyond the signed 64-bit range
  }
  token_.kind = CriteriaToken::NUMBER;
  token_.code = value;
  return accept(q);
}

bool CriteriaLexer::readPunctuation(size_t p) {
  static const char16_t marks[] = u".,;";
  // The code is the index of the mark: 0 for a full stop, 1 for a comma, 2 for a semicolon. The
  // loop ends before the terminator of marks, so the end of the text does not match.
  for (int64_t code = 0; code < 3; ++code) {
    if (text_[p] == marks[code]) {
      token_.kind = CriteriaToken::PUNCTUATION;
      token_.code = code;
      return accept(p + 1);
    }
  }
  return false;
}

bool CriteriaLexer::readVariable(size_t p) {
  if (!isLetter(text_[p])) return false;
  // Digits are allowed after the first letter, but an underscore ends the name: a_b gives the
  // variable a, then BAD_CHARACTER.
  size_t q = p + 1;
  while (isLetterOrDigit(text_[q])) ++q;
  if (q - p >= CRITERIA_NAME_LIMIT || !token_.text.assign(text_ + p, q - p)) return false;
  token_.kind = CriteriaToken::VARIABLE;
  return accept(q);
}

bool CriteriaLexer::readField(size_t p) {
  // No spaces are allowed inside the brackets. For [A1] at p = 0, q stops at 3, the name has 2
  // units and the token ends at 4.
  if (text_[p] != u'[' || !isLetter(text_[p + 1])) return false;
  size_t q = p + 2;
  while (isLetterOrDigit(text_[q])) ++q;
  if (text_[q] != u']') return false;
  size_t nameLength = q - p - 1;
  if (nameLength >= CRITERIA_NAME_LIMIT || !token_.text.assign(text_ + p + 1, nameLength)) return false;
  token_.kind = CriteriaToken::FIELD;
  return accept(q + 1);
}

bool CriteriaLexer::readString(size_t p) {
  if (text_[p] != u'"') return false;
  // There is no escape for a quote, so the next one closes the text. Two quotes in a row give an
  // empty TEXT token, and a text left open is no token.
  size_t close = p + 1;
  while (close < length_ && text_[close] != u'"') ++close;
  if (close >= length_) return false;
  size_t contentLength = close - p - 1;
  if (contentLength >= CRITERIA_TEXT_LIMIT || !token_.text.assign(text_ + p + 1, contentLength)) return false;
  token_.kind = CriteriaToken::TEXT;
  return accept(close + 1);
}

bool CriteriaLexer::readOperator(size_t p) {
  struct Spelling {
    const char16_t* text;
    CriteriaToken::Kind kind;
    int64_t code;
  };
  // In the order the reader tries them: two-unit spellings before their one-unit prefixes.
  static const Spelling spellings[] = {
      {u"==", CriteriaToken::RELATIONAL, 0}, {u">=", CriteriaToken::RELATIONAL, 1},
      {u"<=", CriteriaToken::RELATIONAL, 2}, {u">", CriteriaToken::RELATIONAL, 3},
      {u"<", CriteriaToken::RELATIONAL, 4},  {u"!=", CriteriaToken::RELATIONAL, 5},
      {u"&&", CriteriaToken::LOGICAL, 0},    {u"||", CriteriaToken::LOGICAL, 1},
      {u"!", CriteriaToken::LOGICAL, 2},     {u"+", CriteriaToken::ARITHMETIC, 0},
      {u"-", CriteriaToken::ARITHMETIC, 2},  {u"*", CriteriaToken::ARITHMETIC, 4},
      {u"/", CriteriaToken::ARITHMETIC, 5},  {u"&", CriteriaToken::ARITHMETIC, 6},
      {u"|", CriteriaToken::ARITHMETIC, 7},  {u"(", CriteriaToken::PARENTHESIS, 0},
      {u")", CriteriaToken::PARENTHESIS, 1},
  };
  for (const Spelling& s : spellings) {
    size_t n = s.text[1] == 0 ? 1 : 2;
    // The second unit is compared only when the first has matched, so the read does not pass the
    // terminator. Trying ">=" before ">" keeps it one token, and a single "=" matches no spelling.
    if (text_[p] != s.text[0] || (n == 2 && text_[p + 1] != s.text[1])) continue;
    token_.kind = s.kind;
    token_.code = s.code;
    return accept(p + n);
  }
  return false;
}
