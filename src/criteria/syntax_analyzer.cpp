// The parser of the criteria language: the first evaluation of a criteria text.
#include "criteria/syntax_analyzer.h"

#include <new>

#include "base/text_utils.h"
#include "criteria/criteria_field_reader.h"
#include "criteria/criteria_limits.h"
#include "criteria/criteria_operators.h"
#include "host/cclog.h"

// An operand value of a level in progress, taken from the analyzer's reusable pool.
class SyntaxAnalyzer::Temp {
 public:
  // Grows the pool only when every slot is taken. value_ points into temps_ while deeper levels
  // may append to it, so the container must keep its elements in place when it grows.
  explicit Temp(SyntaxAnalyzer& analyzer) : analyzer_(analyzer) {
    if (analyzer_.tempsInUse_ == analyzer_.temps_.size()) analyzer_.temps_.emplace_back();
    value_ = &analyzer_.temps_[analyzer_.tempsInUse_++];
    value_->reset();
  }
  // Only the counter goes back, which frees the topmost slot. Temps must therefore end in the
  // reverse order of their creation, as scoped locals do.
  ~Temp() { --analyzer_.tempsInUse_; }
  CriteriaValue& operator*() { return *value_; }
  CriteriaValue* operator->() { return value_; }

 private:
  SyntaxAnalyzer& analyzer_;
  CriteriaValue* value_;
};

namespace {

// Counts one level of nesting for as long as it lives.
class NestingLevel {
 public:
  explicit NestingLevel(unsigned& nesting) : nesting_(nesting) { ++nesting_; }
  ~NestingLevel() { --nesting_; }
  // The constructor has already counted this level, so a depth of exactly CRITERIA_MAX_NESTING is
  // still accepted.
  bool tooDeep() const { return nesting_ > CRITERIA_MAX_NESTING; }

 private:
  unsigned& nesting_;
};

// Only such a value can supply the name of an index key; a literal mixed in would mean that the
// field itself is not what is compared.
bool isNameAlone(const CriteriaValue& v) {
  return v.referenceCount == 1 && v.constantCount == 0;
}
bool isLiteralOnly(const CriteriaValue& v) {
  return v.constantCount != 0 && v.referenceCount == 0;
}

}  // namespace

SyntaxAnalyzer::SyntaxAnalyzer() : logger_(hostCriteriaLog()) {}

bool SyntaxAnalyzer::fail(int line, const char* level, const char* message, bool syntax,
                          const char* argument) {
  logger_->traceMAX(line, __FILE__, level, message, argument);
  // A malformed text stopped at the token it could not take (the first failure's).
  if (failed_ == 0 && syntax) failedAt_ = lexer_.tokenStart();
  failed_ = 1;
  if (syntax) syntaxFailed_ = 1;
  return false;
}

// An empty name is what marks the key as absent, and the reset empties it.
void SyntaxAnalyzer::clearKey() {
  capturedKey_.reset();
}

// The failure is already recorded when this returns null, so callers only have to return false.
SyntaxTreeNode* SyntaxAnalyzer::newNode() {
  SyntaxTreeNode* node = tree_->newNode();
  if (node == nullptr) fail(__LINE__, "parse", "SyntaxAnalyzer::parse - expression too long\n", true);
  return node;
}

// Puts the operator above what was parsed so far. Root is a reference, so the caller's next
// operator takes this node as its left child: "8 - 3 - 2" becomes (8 - 3) - 2. If no node is left,
// root stays as it was.
bool SyntaxAnalyzer::join(SyntaxTreeNode*& root, SyntaxTreeNode* rightRoot, CriteriaToken::Kind kind,
                          int64_t code) {
  SyntaxTreeNode* op = newNode();
  if (op == nullptr) return false;
  op->left = root;
  op->right = rightRoot;
  op->token.kind = kind;
  op->token.code = code;
  root = op;
  return true;
}

bool SyntaxAnalyzer::parse(const char16_t* text, const FieldList* recordFields, const FieldList* variables,
                           CriteriaValue& result, bool caseSensitive) {
  failed_ = 0;
  syntaxFailed_ = 0;
  failedAt_ = NO_POSITION;
  recordFields_ = recordFields;
  variables_ = variables;
  caseSensitive_ = caseSensitive ? 1 : 0;
  clearKey();
  orDepth_ = 0;
  keyUsable_ = 1;
  nesting_ = 0;
  bool ok = parseText(text, result);
  // Long texts of this parse need not stay allocated until the next one.
  for (CriteriaValue& v : temps_) {
    v.text.release();
    v.name.release();
  }
  return ok;
}

void SyntaxAnalyzer::setLogger(CriteriaLog* logger) {
  logger_ = logger;
  if (tree_) tree_->setLogger(logger);
}

// Parses and evaluates in one pass, leaving the tree for later calls of evaluate. The result is
// written only on success.
bool SyntaxAnalyzer::parseText(const char16_t* text, CriteriaValue& result) {
  tree_.reset(new SyntaxTree());
  tree_->setLogger(logger_);
  if (!lexer_.setText(text))
    return fail(__LINE__, "parse", "SyntaxAnalyzer::parse - string space not available\n", false);
  SyntaxTreeNode* root = tree_->newNode();
  Temp value(*this);
  bool ok = bExpression(*value, root);
  if (ok) {
    // The grammar levels give back the token they cannot use, so it is read again here. In "1 2"
    // the expression ends after 1, and the 2 is reported as a missing operator.
    lexer_.nextToken();
    if (lexer_.status() != CriteriaLexer::END_OF_TEXT)
      ok = fail(__LINE__, "parse", "SyntaxAnalyzer::parse - expected operator.\n", true);
  }
  tree_->setRoot(root);
  // Leaf tokens point to their pattern sets without owning them, so the tree takes the sets over,
  // on failure too.
  tree_->adoptPatternSets(lexer_.takePatternSets());
  if (!ok) return false;
  tree_->prepareWalk();
  result = *value;
  return true;
}

// Walks the tree of the last parse against other lists without reading the text again; fails when
// nothing was parsed yet. The captured key and syntaxFailed_ stay as that parse left them.
bool SyntaxAnalyzer::evaluate(const FieldList* recordFields, const FieldList* variables,
                              CriteriaValue& result, bool caseSensitive) {
  failed_ = 0;
  bool ok = tree_ && tree_->evaluate(recordFields, variables, caseSensitive, result);
  failed_ = ok ? 0 : 1;
  return ok;
}

// Needs both a captured name and a place in the text where the equality must hold for every match;
// otherwise out is left untouched.
bool SyntaxAnalyzer::getCapturedKey(CriteriaValue& out) const {
  if (!keyUsable_ || capturedKey_.name.empty()) return false;
  out = capturedKey_;
  return true;
}

bool SyntaxAnalyzer::bExpression(CriteriaValue& value, SyntaxTreeNode*& root) {
  // Noted before the first operand, because that operand may itself capture a key which a
  // following "||" makes worthless. A key from further left, as in "[C] == 3 && ([A] == 1 || [B]
  // == 2)", survives.
  bool hadKey = !capturedKey_.name.empty();
  if (!bTerm(value, root)) return false;
  for (;;) {
    if (!lexer_.nextToken().is(CriteriaToken::LOGICAL, CriteriaToken::LOGIC_OR)) {
      lexer_.unget();
      return true;
    }
    // An equality found under an alternative does not hold for every match.
    keyUsable_ = 0;
    // While this is above zero, an "&&" inside the alternative cannot mark the key usable again.
    ++orDepth_;
    Temp right(*this);
    SyntaxTreeNode* rightRoot = newNode();
    // The right side is parsed and evaluated even when the left is already true, since its nodes
    // are needed; an error in it fails the whole parse.
    bool ok = rightRoot != nullptr && bTerm(*right, rightRoot);
    --orDepth_;
    if (!hadKey) clearKey();
    if (!ok) return false;
    if (value.type != CriteriaValue::NUMERIC || right->type != CriteriaValue::NUMERIC)
      return fail(__LINE__, "bExpression",
                  "SyntaxAnalyzer::bExpression - bExpression operands of different types or not NUMERIC\n",
                  false);
    // Clears the name but leaves the counters of the left operand, which examineKey has to allow
    // for.
    value.setNumber(value.num != 0 || right->num != 0 ? 1 : 0);
    value.carriesKey = false;
    if (!join(root, rightRoot, CriteriaToken::LOGICAL, CriteriaToken::LOGIC_OR)) return false;
  }
}

bool SyntaxAnalyzer::bTerm(CriteriaValue& value, SyntaxTreeNode*& root) {
  if (!relation(value, root)) return false;
  for (;;) {
    if (!lexer_.nextToken().is(CriteriaToken::LOGICAL, CriteriaToken::LOGIC_AND)) {
      lexer_.unget();
      return true;
    }
    Temp right(*this);
    SyntaxTreeNode* rightRoot = newNode();
    if (rightRoot == nullptr || !relation(*right, rightRoot)) return false;
    // Both sides of an "&&" must hold, so outside any alternative a key is usable again, even
    // after an "||" in parentheses had cleared the flag.
    keyUsable_ = orDepth_ == 0 ? 1 : 0;
    if (value.type != CriteriaValue::NUMERIC || right->type != CriteriaValue::NUMERIC)
      return fail(__LINE__, "bTerm",
                  "SyntaxAnalyzer::bTerm - bTerm operands of different types or not NUMERIC\n", false);
    // The conjunction still demands the key's equality, so the mark moves up with the result. In
    // "([A] == 1 && [B] == 2) == 0" it lets relation see that the key must be dropped.
    bool carriesKey = value.carriesKey || right->carriesKey;
    value.setNumber(value.num != 0 && right->num != 0 ? 1 : 0);
    value.carriesKey = carriesKey;
    if (!join(root, rightRoot, CriteriaToken::LOGICAL, CriteriaToken::LOGIC_AND)) return false;
  }
}

// Captures name and constant when one side is a lone name and the other a literal, then folds the
// counters of both sides into left. It must run before the comparison overwrites left.
bool SyntaxAnalyzer::examineKey(CriteriaValue& left, const CriteriaValue& right) {
  const CriteriaValue* name = nullptr;
  const CriteriaValue* constant = nullptr;
  // A text with wildcards on the right stands for many values and cannot serve as one key value.
  if (isNameAlone(left) && isLiteralOnly(right) &&
      (left.type == CriteriaValue::NUMERIC || !hasWildcard(right.text.c_str()))) {
    name = &left;
    constant = &right;
  } else if (isLiteralOnly(left) && isNameAlone(right)) {
    name = &right;
    constant = &left;
  }
  bool captured = false;
  // The counters alone are not enough: in "([A] || [B]) == 1" the left side keeps the counters of
  // [A], but its name was cleared, so nothing is captured.
  if (name != nullptr && !name->name.empty()) {
    capturedKey_.reset();
    capturedKey_.name = name->name;
    capturedKey_.type = constant->type;
    if (constant->type == CriteriaValue::NUMERIC)
      capturedKey_.num = constant->num;
    else
      capturedKey_.text = constant->text;
    captured = !capturedKey_.name.empty();
  }
  // The outcome counts as one operand: a reference if any name took part, otherwise a literal.
  bool anyReference = left.referenceCount + right.referenceCount > 0;
  left.constantCount = anyReference ? 0 : 1;
  left.referenceCount = anyReference ? 1 : 0;
  return captured;
}

bool SyntaxAnalyzer::relation(CriteriaValue& value, SyntaxTreeNode*& root) {
  if (!expression(value, root)) return false;
  for (;;) {
    const CriteriaToken& t = lexer_.nextToken();
    if (t.kind != CriteriaToken::RELATIONAL) {
      lexer_.unget();
      return true;
    }
    // Copied because parsing the right operand reads further tokens, after which t may no longer
    // describe this operator.
    int64_t code = t.code;
    Temp right(*this);
    SyntaxTreeNode* rightRoot = newNode();
    if (rightRoot == nullptr || !expression(*right, rightRoot)) return false;
    if (value.type != right->type)
      return fail(__LINE__, "relation", "SyntaxAnalyzer::relation - relation operands of different types!\n",
                  false);
    // Only the first suitable equality becomes the key; later ones find the name taken. A pattern
    // list is no single value and is passed over.
    bool examine = code == CriteriaToken::REL_EQ && capturedKey_.name.empty() && right->patternSet == nullptr;
    if (value.carriesKey || right->carriesKey) {
      // The key's equality is compared again: its truth no longer decides the match.
      clearKey();
      examine = false;
    }
    bool captured = false;
    // Kept aside so that the counters set after the comparison do not depend on what
    // applyComparison does to them.
    uint32_t constants = value.constantCount, references = value.referenceCount;
    if (examine) {
      captured = examineKey(value, *right);
      constants = value.constantCount;
      references = value.referenceCount;
    }
    // Operands of the first evaluation own their texts, so lowering one for a pattern list needs
    // no new block; the check guards the contract all the same.
    if (!applyComparison(code, value, *right, caseSensitive_ != 0))
      return fail(__LINE__, "factor", "SyntaxAnalyzer::factor - string space not available\n", false);
    value.constantCount = constants;
    value.referenceCount = references;
    value.carriesKey = captured;
    if (!join(root, rightRoot, CriteriaToken::RELATIONAL, code)) return false;
  }
}

// "+", "-" and "|" share one level and group from the left, so "1 | 1 + 1" is (1 | 1) + 1 = 2.
bool SyntaxAnalyzer::expression(CriteriaValue& value, SyntaxTreeNode*& root) {
  if (!term(value, root)) return false;
  for (;;) {
    const CriteriaToken& t = lexer_.nextToken();
    if (!t.is(CriteriaToken::ARITHMETIC, CriteriaToken::ARITH_PLUS) &&
        !t.is(CriteriaToken::ARITHMETIC, CriteriaToken::ARITH_MINUS) &&
        !t.is(CriteriaToken::ARITHMETIC, CriteriaToken::ARITH_BIT_OR)) {
      lexer_.unget();
      return true;
    }
    int64_t code = t.code;
    Temp right(*this);
    SyntaxTreeNode* rightRoot = newNode();
    if (rightRoot == nullptr || !term(*right, rightRoot)) return false;
    bool carriesKey = value.carriesKey || right->carriesKey;
    switch (applyArithmetic(code, value, *right)) {
      case OperatorStatus::OK:
        break;
      case OperatorStatus::STRING_NOT_PERMITTED:
        return fail(__LINE__, "expression",
                    "SyntaxAnalyzer::expression - operator '%s' not permitted on string type\n", false,
                    code == CriteriaToken::ARITH_MINUS ? "-" : "|");
      case OperatorStatus::NO_SPACE:
        return fail(__LINE__, "expression",
                    "SyntaxAnalyzer::expression - string space not available for concatenation\n", false);
      default:
        return fail(__LINE__, "expression",
                    "SyntaxAnalyzer::expression - expression operands of different types or not NUMERIC\n",
                    false);
    }
    // Arithmetic detaches the result from the equality's truth: "([A] == 1) + 1" is 1 or 2,
    // nonzero either way, so the key no longer restricts the matches.
    if (carriesKey) clearKey();
    value.carriesKey = false;
    if (!join(root, rightRoot, CriteriaToken::ARITHMETIC, code)) return false;
  }
}

// "&" ranks with "*" and "/", above "+": "2 + 3 & 1" is 2 + (3 & 1) = 3.
bool SyntaxAnalyzer::term(CriteriaValue& value, SyntaxTreeNode*& root) {
  if (!factor(value, root)) return false;
  for (;;) {
    const CriteriaToken& t = lexer_.nextToken();
    if (!t.is(CriteriaToken::ARITHMETIC, CriteriaToken::ARITH_MULTIPLY) &&
        !t.is(CriteriaToken::ARITHMETIC, CriteriaToken::ARITH_DIVIDE) &&
        !t.is(CriteriaToken::ARITHMETIC, CriteriaToken::ARITH_BIT_AND)) {
      lexer_.unget();
      return true;
    }
    int64_t code = t.code;
    Temp right(*this);
    SyntaxTreeNode* rightRoot = newNode();
    if (rightRoot == nullptr || !factor(*right, rightRoot)) return false;
    // Types are checked before the operator is applied, which leaves division by zero as the one
    // status tested below.
    if (value.type != CriteriaValue::NUMERIC || right->type != CriteriaValue::NUMERIC)
      return fail(__LINE__, "term",
                  "SyntaxAnalyzer::term - term operands of different types or not NUMERIC\n", false);
    bool carriesKey = value.carriesKey || right->carriesKey;
    // The divisor may come from the record at hand, so this is a failure of the evaluation and not
    // of the syntax.
    if (applyArithmetic(code, value, *right) == OperatorStatus::DIVISION_BY_ZERO)
      return fail(__LINE__, "term", "SyntaxAnalyzer::term - division by zero\n", false);
    if (carriesKey) clearKey();
    value.carriesKey = false;
    if (!join(root, rightRoot, CriteriaToken::ARITHMETIC, code)) return false;
  }
}

bool SyntaxAnalyzer::nameOperand(const CriteriaToken& token, CriteriaValue& value) {
  NameReadStatus read = readNamedValue(token, recordFields_, variables_, value);
  // A name that cannot be read is the token where the text failed.
  if (read != NameReadStatus::OK && read != NameReadStatus::NO_SPACE && failed_ == 0)
    failedAt_ = lexer_.tokenStart();
  switch (read) {
    case NameReadStatus::OK:
      return true;
    case NameReadStatus::NOT_FOUND:
      return fail(__LINE__, "factor", "SyntaxAnalyzer::factor - variable specified not found!\n", false);
    case NameReadStatus::UNKNOWN_TYPE:
      return fail(__LINE__, "factor", "SyntaxAnalyzer::factor - typeXXX unknown!\n", false);
    case NameReadStatus::NO_SPACE:
      break;
  }
  return fail(__LINE__, "factor", "SyntaxAnalyzer::factor - string space not available\n", false);
}

// Root arrives as an empty leaf. An operand stores its token there, while signs, "!" and
// parentheses let a deeper call fill it or replace it.
bool SyntaxAnalyzer::factor(CriteriaValue& value, SyntaxTreeNode*& root) {
  const CriteriaToken& t = lexer_.nextToken();
  switch (t.kind) {
    case CriteriaToken::NUMBER:
      value.reset();
      value.num = t.code;
      root->token = t;
      return true;
    case CriteriaToken::TEXT:
      value.reset();
      value.type = CriteriaValue::STRING;
      value.patternSet = t.patternSet;
      if (!value.text.assign(t.text.c_str(), t.text.length()))
        return fail(__LINE__, "factor", "SyntaxAnalyzer::factor - string space not available\n", false);
      root->token = t;
      return true;
    case CriteriaToken::FIELD:
    case CriteriaToken::VARIABLE:
      if (!nameOperand(t, value)) return false;
      root->token = t;
      return true;
    case CriteriaToken::ARITHMETIC:
      // A sign met where an operand belongs is unary, so it gets the separate code that the lexer
      // never sets.
      if (t.code == CriteriaToken::ARITH_PLUS)
        return unary(value, root, t.kind, CriteriaToken::ARITH_UNARY_PLUS);
      if (t.code == CriteriaToken::ARITH_MINUS)
        return unary(value, root, t.kind, CriteriaToken::ARITH_UNARY_MINUS);
      return fail(__LINE__, "factor", "SyntaxAnalyzer::factor - expected '+' or '-'!\n", true);
    case CriteriaToken::LOGICAL:
      if (t.code == CriteriaToken::LOGIC_NOT) return unary(value, root, t.kind, CriteriaToken::LOGIC_NOT);
      return fail(__LINE__, "factor", "SyntaxAnalyzer::factor - expected '!'\n", true);
    case CriteriaToken::PARENTHESIS:
      if (t.code == CriteriaToken::PAREN_OPEN) {
        NestingLevel level(nesting_);
        if (level.tooDeep())
          return fail(__LINE__, "factor", "SyntaxAnalyzer::factor - expression nested too deeply\n", true);
        // Parentheses leave no node of their own. Value and root pass through unchanged, so "([A])
        // == 1" can still supply a key.
        if (!bExpression(value, root)) return false;
        if (!lexer_.nextToken().is(CriteriaToken::PARENTHESIS, CriteriaToken::PAREN_CLOSE))
          return fail(__LINE__, "factor", "SyntaxAnalyzer::factor - expected ')'\n", true);
        return true;
      }
      // A ")" where an operand belongs is a misplaced token like any other.
      return fail(__LINE__, "factor", "SyntaxAnalyzer::factor - unexpected sequence!\n", true);
    // End of text arrives here too, so an empty text or "1 +" is a syntax failure.
    default:
      return fail(__LINE__, "factor", "SyntaxAnalyzer::factor - unexpected sequence!\n", true);
  }
}

bool SyntaxAnalyzer::unary(CriteriaValue& value, SyntaxTreeNode*& root, CriteriaToken::Kind kind,
                           int64_t code) {
  // Signs recurse through factor without any parenthesis, so a long run such as "- - - 1" must
  // count towards the depth limit as well.
  NestingLevel level(nesting_);
  if (level.tooDeep())
    return fail(__LINE__, "factor", "SyntaxAnalyzer::factor - expression nested too deeply\n", true);
  bool hadKey = !capturedKey_.name.empty();
  // Takes a single factor, so unary operators bind tighter than all binary ones: "!1 == 0" is (!1)
  // == 0.
  if (!factor(value, root)) return false;
  // An equality captured inside the operand is inverted by "!", so its key goes; one captured
  // earlier in the text stays.
  if (code == CriteriaToken::LOGIC_NOT && !hadKey) clearKey();
  if (value.type != CriteriaValue::NUMERIC)
    return fail(__LINE__, "factor", "SyntaxAnalyzer::factor - factor operand is not NUMERIC\n", false);
  if (code == CriteriaToken::LOGIC_NOT)
    value.setNumber(value.num == 0 ? 1 : 0);
  else if (code == CriteriaToken::ARITH_UNARY_MINUS)
    value.num = negateWrapping(value.num);
  if (code != CriteriaToken::ARITH_UNARY_PLUS) {
    // A negated or inverted name is no longer the name alone, nor the key's equality.
    if (isNameAlone(value)) value.constantCount = 1;
    if (value.carriesKey) clearKey();
    value.carriesKey = false;
  }
  // The operand becomes the left child and this unused node the right one, so each unary operator
  // takes two nodes.
  SyntaxTreeNode* empty = newNode();
  if (empty == nullptr) return false;
  return join(root, empty, kind, code);
}
