// The file filter: a record shaped like a row of the files table and the query's criteria compiled
// against it. The direct walk fills it per file; a host checks a criteria text with it over sample
// files before it asks for anything (fscan's criteria check).
#pragma once

#include <memory>

#include "criteria/criteria_evaluator.h"
#include "record/field_list.h"

// record holds, in this order, FILENAME (text), SHORTFILENAME (text), SIZE (64-bit), ATTR
// (32-bit), PATHID (32-bit), MD5 (text), CRC32 (32-bit) and Q32 (32-bit); the walk fills it per
// file. evaluator is bound to record. Destroying the filter destroys both.
struct FileFilter {
  FieldList record;
  std::unique_ptr<CriteriaEvaluator> evaluator;
  bool caseSensitive = false;

  // The criteria over the record as it stands: 1 (or more) a match, 0 none, -1 a failed
  // evaluation (such as criteria that are not valid).
  int evaluate() { return evaluator->evaluate(&record, nullptr, caseSensitive); }
};

// A filter for criteria (which need not be valid: an invalid text makes every evaluation answer
// -1) and the query's case flag. Null only when the record or the evaluator cannot be built.
std::unique_ptr<FileFilter> makeFileFilter(const char16_t* criteria, bool caseSensitive);
