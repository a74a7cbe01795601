// Fuzz target: arbitrary criteria texts compiled and evaluated (first evaluation, then tree walks
// against the same lists and against copies of them in reverse order) with a record of every
// field type and the cache's variables, in both case modes, with the index key checked against
// every match. A crash, a sanitizer report, a walk that disagrees with its first evaluation (in
// its answer or its value), or a match outside the captured key is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "criteria/criteria_evaluator.h"
#include "record/field_list.h"

namespace {

struct Lists {
  FieldList record;
  FieldList variables;
  Lists() {
    record.addField(u"FILENAME", FIELD_TEXT);
    record.addField(u"SHORTFILENAME", FIELD_TEXT);
    record.addField(u"SIZE", FIELD_INT64);
    record.addField(u"ATTR", FIELD_INT32);
    record.addField(u"PATHID", FIELD_INT32);
    record.addField(u"MD5", FIELD_TEXT);
    record.addField(u"CRC32", FIELD_INT32);
    record.addField(u"Q32", FIELD_INT32);
    record.addField(u"B", FIELD_INT8);
    record.addField(u"W", FIELD_INT16);
    record.addField(u"H", FIELD_HEX);
    record.findField(u"FILENAME")->setText(u"Setup.EXE");
    record.findField(u"SHORTFILENAME")->setText(u"SETUP~1.EXE");
    record.findField(u"SIZE")->setInt64(8589934593);
    record.findField(u"ATTR")->setInt32(0x2000);
    record.findField(u"PATHID")->setInt32(5);
    record.findField(u"MD5")->setText(u"d41d8cd98f00b204e9800998ecf8427e");
    record.findField(u"CRC32")->setInt32(-1);
    record.findField(u"Q32")->setInt32(0);
    record.findField(u"B")->setInt8(200);
    record.findField(u"W")->setInt16(65535);
    for (const char16_t* name : {u"id", u"pathid", u"parentid", u"crc32", u"q32"})
      variables.addField(name, FIELD_INT32);
    for (const char16_t* name : {u"pathname", u"shortpathname", u"filename", u"shortfilename", u"md5"})
      variables.addField(name, FIELD_TEXT);
    variables.findField(u"pathid")->setInt32(5);
    variables.findField(u"filename")->setText(u"setup.exe");
    reverse(record, reversedRecord);
    reverse(variables, reversedVariables);
  }
  // The same fields with the same values, in reverse order.
  FieldList reversedRecord;
  FieldList reversedVariables;

  static void reverse(const FieldList& from, FieldList& to) {
    FieldList copy(from);
    for (uint32_t i = copy.count(); i-- > 0;) {
      const Field* f = copy.fieldAt(i);
      to.addField(f->name(), f->type());
      Field* t = to.fieldAt(to.count() - 1);
      if (f->type() == FIELD_TEXT)
        t->setText(f->getText());
      else if (f->type() == FIELD_HEX)
        t->setHex(f->getHex());
      else
        t->setInt64(f->getInt64());
    }
  }
};

// True when the walk's value is the first evaluation's: type, number and text.
bool sameValue(const CriteriaValue& a, const CriteriaValue& b) {
  if (a.type != b.type || a.num != b.num || a.text.length() != b.text.length()) return false;
  for (size_t i = 0; i < a.text.length(); ++i)
    if (a.text.c_str()[i] != b.text.c_str()[i]) return false;
  return true;
}

// Case folding as the criteria apply it in every locale: A..Z to a..z, nothing else.
char16_t lowerLetter(char16_t c) {
  return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

bool sameIgnoringCase(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    if (lowerLetter(*a) != lowerLetter(*b)) return false;
    if (*a == 0) return true;
  }
}

// True when the record holds the key's value in the key's field, as an index lookup finds it.
bool recordHoldsKey(const FieldList& record, const FieldList& variables, const CriteriaValue& key) {
  const Field* f = record.findField(key.name.c_str());
  if (f == nullptr) f = variables.findField(key.name.c_str());
  if (f == nullptr) return false;
  switch (f->type()) {
    case FIELD_INT8:
      return int64_t(f->getInt8()) == key.num;
    case FIELD_INT16:
      return int64_t(f->getInt16()) == key.num;
    case FIELD_INT32:
      return int64_t(uint32_t(f->getInt32())) == key.num;
    case FIELD_INT64:
      return f->getInt64() == key.num;
    case FIELD_TEXT:
      return sameIgnoringCase(f->getText() ? f->getText() : u"", key.text.c_str());
    default:
      return false;
  }
}

// Units from bytes: one byte per unit, except that 0xFF takes the next two bytes as one unit.
std::u16string toText(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i < size; ++i) {
    char16_t unit = data[i];
    if (data[i] == 0xFF && i + 2 < size) {
      unit = char16_t(data[i + 1] | (data[i + 2] << 8));
      i += 2;
    }
    if (unit == 0) break;
    text += unit;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Lists lists;
  std::u16string text = toText(data, size);
  for (int mode = 0; mode < 2; ++mode) {
    bool caseSensitive = mode == 1;
    CriteriaEvaluator evaluator(text.c_str());
    int first = evaluator.evaluate(&lists.record, &lists.variables, caseSensitive);
    CriteriaValue firstValue(evaluator.result());
    int walked = evaluator.evaluate(&lists.record, &lists.variables, caseSensitive);
    if (first != -1 && (walked != first || !sameValue(evaluator.result(), firstValue))) std::abort();
    // The names are found again in lists that hold them at other positions.
    int reversed = evaluator.evaluate(&lists.reversedRecord, &lists.reversedVariables, caseSensitive);
    if (first != -1 && (reversed != first || !sameValue(evaluator.result(), firstValue))) std::abort();
    walked = evaluator.evaluate(&lists.record, &lists.variables, caseSensitive);
    if (first != -1 && walked != first) std::abort();
    // A walk without the lists must fail cleanly or decide without them.
    evaluator.evaluate(nullptr, nullptr, caseSensitive);
    CriteriaEvaluator keyed(text.c_str());
    keyed.setRecordFields(&lists.record);
    keyed.setVariables(&lists.variables);
    const CriteriaValue* key = keyed.getIndexKey();
    int keyedResult = keyed.evaluate(caseSensitive);
    if (key != nullptr && keyedResult > 0 && !recordHoldsKey(lists.record, lists.variables, *key))
      std::abort();
  }
  return 0;
}
