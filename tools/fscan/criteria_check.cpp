// Evaluating the criteria text over two sample files, with the provider's own parser; its
// diagnostics come through the host log.
#include "criteria_check.h"

#include <memory>

#include "base/utf8.h"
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
// failed for itself, *failedAt where the parse stopped.
bool evaluatesOver(const std::u16string& criteria, bool caseSensitive, bool ordinary, bool* malformed,
                   size_t* failedAt) {
  std::unique_ptr<FileFilter> filter = makeFileFilter(criteria.c_str(), caseSensitive);
  if (!filter) return true;  // out of memory: leave the verdict to the provider
  fillSample(filter->record, ordinary);
  filter->evaluate();
  bool evaluated = !filter->evaluator->lastFailed();
  *malformed = filter->evaluator->malformed();
  *failedAt = filter->evaluator->failedAt();
  return evaluated;
}

// The number of bytes of the UTF-8 sequence that begins typed[at] (1 for a byte that begins none).
size_t sequenceLength(const std::string& typed, size_t at) {
  unsigned char lead = static_cast<unsigned char>(typed[at]);
  size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (at + length > typed.size()) return 1;
  for (size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(typed[at + i]) & 0xC0) != 0x80) return 1;
  return length;
}

}  // namespace

bool criteriaCanSelectFiles(const std::u16string& criteria, bool caseSensitive,
                            std::vector<std::string>* errors, size_t* failedAt) {
  LogWatch watch(nullptr);
  bool malformed = false;
  size_t stopped = CRITERIA_NO_POSITION;
  if (evaluatesOver(criteria, caseSensitive, false, &malformed, &stopped)) return true;
  if (!malformed && evaluatesOver(criteria, caseSensitive, true, &malformed, &stopped)) return true;
  *errors = watch.facts().criteriaErrors;
  if (failedAt != nullptr) *failedAt = stopped;
  return false;
}

std::string criteriaFailurePlace(const std::string& typed, const std::u16string& wide, size_t failedAt) {
  if (failedAt == CRITERIA_NO_POSITION || failedAt > wide.size()) return std::string();
  while (failedAt < wide.size() && wide[failedAt] == u' ') ++failedAt;
  if (failedAt == wide.size()) return " (at the end of the text)";
  // The character number: the code points of wide before the offset, a pair of surrogates one.
  size_t character = 0;
  for (size_t i = 0; i < failedAt; ++i, ++character)
    if (isHighSurrogate(wide[i]) && i + 1 < wide.size() && isLowSurrogate(wide[i + 1])) ++i;
  size_t at = 0;
  for (size_t skipped = 0; skipped < character && at < typed.size(); ++skipped)
    at += sequenceLength(typed, at);
  size_t end = at;
  for (size_t taken = 0; taken < 24 && end < typed.size(); ++taken) end += sequenceLength(typed, end);
  std::string rest = typed.substr(at, end - at) + (end < typed.size() ? "..." : "");
  return " (at character " + std::to_string(character + 1) + ": \"" + rest + "\")";
}
