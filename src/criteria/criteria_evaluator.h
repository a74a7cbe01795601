// A compiled criteria text: the entry point of the criteria language for the record store and
// the cache engine. The first evaluation parses the text (building its tree and index key);
// every later one walks the tree.
//
// The language: operands are decimal numbers, "texts", {"pattern", "lists"}, [FIELD] names
// (read from the record fields) and bare variable names (read from the variables). Operators,
// loosest first: "||"; "&&"; "==" ">=" "<=" ">" "<" "!="; "+" "-" "|"; "*" "/" "&"; unary "+",
// "-", "!" and parentheses. Text "==" against a pattern list or a text with '*' / '?' on the
// right is a wildcard match.
//
// Decisions of this implementation where the language leaves room:
// - Division by zero fails the evaluation ("division by zero" at traceMAX); INT64_MIN / -1 and
//   every other overflow wraps modulo 2^64.
// - A ")" where an operand is expected is a syntax error ("unexpected sequence!").
// - A first evaluation that fails on the text itself (a syntax error, nesting deeper than
//   CRITERIA_MAX_NESTING, more than CRITERIA_MAX_NODES tree nodes) makes every later
//   evaluation answer -1 at once. One that fails on the data (a name not in the lists, a field
//   type the language does not read, operand types that do not fit, a text too long, a
//   division by zero) leaves the text unparsed, so the next evaluation parses it again.
// - Limits (criteria_limits.h): texts below 4,194,304 units, names below 2,097,152 units,
//   nesting 128 deep, 32,768 tree nodes, 256 pattern lists. A literal or name past its limit is
//   not a token; nesting and node counts past theirs fail the parse with "expression nested too
//   deeply" or "expression too long".
// - Evaluations after the first remember, in each name operand, the list and position where its
//   field was found, and take the field at that position again while it still has that name
//   (else the list is searched again). Only a list that afterwards gives an earlier field the
//   name of a later one is read at the later field where a search would take the earlier (no
//   list of this system renames its fields once evaluators read it).
// - The index key is given up when the truth of its equality is used by any operator but "&&"
//   (for example «([A]==1) == 0»), and a name negated or changed by arithmetic or concatenation
//   («-[A]==5», «[A]+"x"=="ax"») is no longer the name alone: such texts yield no key.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "criteria/criteria_value.h"
#include "record/field_list.h"

class CriteriaLog;
class PatternSet;
class SyntaxAnalyzer;

class CriteriaEvaluator {
 public:
  // Copies text (which need not be valid criteria). A null text, or one that cannot be copied,
  // makes an invalid evaluator, whose every evaluation answers -1.
  explicit CriteriaEvaluator(const char16_t* text);
  ~CriteriaEvaluator();
  CriteriaEvaluator(const CriteriaEvaluator&) = delete;
  CriteriaEvaluator& operator=(const CriteriaEvaluator&) = delete;

  // Evaluates the criteria; a null list stands for the bound default list. Answers -1 when the
  // evaluator is invalid or the evaluation fails, else the low 32 bits of the result's number as
  // a signed int (1 for a true comparison, 0 for false). Callers take a value above 0 as a match.
  // The fields' texts are read where they are, so the lists must not change during the call;
  // result() owns its texts.
  int evaluate(const FieldList* recordFields, const FieldList* variables, bool caseSensitive);
  int evaluate(bool caseSensitive);

  // The index key: one given with setIndexKey, or an equality of one name with a constant that
  // every match satisfies, found by parsing with the default lists (case-sensitive). Null when
  // there is none, when the evaluator is invalid or has no default record fields, or when the
  // parse fails.
  const CriteriaValue* getIndexKey();

  // Sets in *mask the positions of the fields of fields that an evaluation against that list can
  // read: each field named by a [NAME] (or a bare name) of the text, found as the evaluation
  // finds it. The other fields may hold anything without changing any evaluation's answer.
  // False (mask unspecified) when the evaluator is invalid, mask is null or memory runs out.
  bool recordFieldsRead(const FieldList& fields, FieldMask* mask);

  // Bind the default lists (not owned). False when the evaluator is invalid or list is null.
  bool setRecordFields(const FieldList* list);
  bool setVariables(const FieldList* list);
  // Stores a copy of value as the index key. False when the evaluator is invalid.
  bool setIndexKey(const CriteriaValue& value);
  // Sends the diagnostics of later evaluations to logger (not owned) instead of the host's
  // logger: an evaluator used on another thread than the host's collects them for the host's
  // thread to write. False when the evaluator is invalid or logger is null.
  bool setLogger(CriteriaLog* logger);

  bool valid() const { return valid_ != 0; }
  // The criteria text (empty for an invalid evaluator); never null.
  const char16_t* text() const;
  bool needsParse() const { return needsParse_ != 0; }
  bool lastFailed() const { return lastFailed_ != 0; }
  // Whether the text failed to parse for itself, so that every evaluation answers -1.
  bool malformed() const { return malformed_ != 0; }
  // Where the first evaluation failed in the text, for a syntax error or a name that cannot be
  // read: the offset (UTF-16 units) of the token it could not take, spaces before it included;
  // size_t(-1) otherwise (no failed first evaluation, another kind of failure, a later one's).
  size_t failedAt() const;
  // When the parsed criteria are one field compared by "==" with a pattern list, that list's set,
  // with the field's name in *fieldName (*nameLength units); else null (also before the criteria
  // are parsed).
  const PatternSet* patternListTest(const char16_t** fieldName, size_t* nameLength) const;
  // The value of the last successful evaluation.
  const CriteriaValue& result() const { return result_; }

 private:
  // Runs the first evaluation and settles what later evaluations do.
  bool parseNow(const FieldList* recordFields, const FieldList* variables, CriteriaValue& result,
                bool caseSensitive);
  // Fills namesRead_ with the names of the text's [NAME] and bare-name operands; false when
  // the text cannot be copied for reading.
  bool collectNamesRead();

  std::unique_ptr<SyntaxAnalyzer> analyzer_;
  char16_t* text_ = nullptr;  // zytm_malloc
  uint8_t valid_ = 0;
  uint8_t needsParse_ = 1;
  uint8_t lastFailed_ = 0;
  uint8_t malformed_ = 0;   // the text failed to parse for itself: every evaluation fails
  uint8_t keyChecked_ = 0;  // a successful parse found no key: none now and later
  std::unique_ptr<CriteriaValue> indexKey_;
  std::vector<std::u16string> namesRead_;  // collected once, on the first recordFieldsRead
  uint8_t namesCollected_ = 0;
  CriteriaValue result_;
  const FieldList* defaultRecordFields_ = nullptr;
  const FieldList* defaultVariables_ = nullptr;
};
