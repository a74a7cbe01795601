// One token of a criteria text.
#include "criteria/criteria_token.h"

// Empties a token for reuse and spells operator tokens: kind picks a table and code is the index
// into it, so the two must be set together.
void CriteriaToken::reset() {
  text.clear();
  kind = NONE;
  patternSet = nullptr;
  cachedValue.reset();
  code = 0;
}

const char* CriteriaToken::operatorText() const {
  // Entries must stay in the order of the code enums; "+" and "-" stand twice because the binary
  // and unary signs have separate codes.
  static const char* const arithmetic[] = {"+", "+", "-", "-", "*", "/", "&", "|"};
  static const char* const parenthesis[] = {"(", ")"};
  static const char* const logical[] = {"&&", "||", "!"};
  static const char* const relational[] = {"==", ">=", "<=", ">", "<", "!="};
  static const char* const punctuation[] = {".", ",", ";"};
  switch (kind) {
    case ARITHMETIC:
      return code >= 0 && code < 8 ? arithmetic[code] : "";
    case PARENTHESIS:
      return code >= 0 && code < 2 ? parenthesis[code] : "";
    case LOGICAL:
      return code >= 0 && code < 3 ? logical[code] : "";
    case RELATIONAL:
      return code >= 0 && code < 6 ? relational[code] : "";
    case PUNCTUATION:
      return code >= 0 && code < 3 ? punctuation[code] : "";
    default:
      return "";
  }
}
