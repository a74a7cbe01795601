// Evaluating the criteria text over two sample files, with the provider's own parser; its
// diagnostics come through the host log.
#include "criteria_check.h"

#include <memory>

#include "criteria/file_filter.h"
#include "log_watch.h"

namespace {

// The filter's record as an empty file without a name, or as an ordinary one.
void fillSample(FieldList& record, bool ordinary) {
  record.findField(u"FILENAME")->setText(ordinary ? u"Sample.txt" : u"");
  record.findField(u"SHORTFILENAME")->setText(ordinary ? u"SAMPLE.TXT" : u"");
  record.findField(u"SIZE")->setInt64(ordinary ? 4321 : 0);
  record.findField(u"ATTR")->setInt32(ordinary ? 0x21B6 : 0);
  record.findField(u"PATHID")->setInt32(ordinary ? 7 : 0);
  record.findField(u"MD5")->setText(ordinary ? u"0123456789abcdef0123456789abcdef" : u"");
  record.findField(u"CRC32")->setInt32(ordinary ? 0x1234567 : 0);
  record.findField(u"Q32")->setInt32(ordinary ? 0x7654321 : 0);
}

// Whether the criteria evaluate (true or false) over the sample; malformed reports a text that
// failed for itself.
bool evaluatesOver(const std::u16string& criteria, bool caseSensitive, bool ordinary, bool* malformed) {
  std::unique_ptr<FileFilter> filter = makeFileFilter(criteria.c_str(), caseSensitive);
  if (!filter) return true;  // out of memory: leave the verdict to the provider
  fillSample(filter->record, ordinary);
  filter->evaluate();
  bool evaluated = !filter->evaluator->lastFailed();
  *malformed = filter->evaluator->malformed();
  return evaluated;
}

}  // namespace

bool criteriaCanSelectFiles(const std::u16string& criteria, bool caseSensitive,
                            std::vector<std::string>* errors) {
  LogWatch watch(nullptr);
  bool malformed = false;
  if (evaluatesOver(criteria, caseSensitive, false, &malformed)) return true;
  if (!malformed && evaluatesOver(criteria, caseSensitive, true, &malformed)) return true;
  *errors = watch.facts().criteriaErrors;
  return false;
}
