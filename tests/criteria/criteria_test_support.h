// Records, variables and log capture shared by the criteria tests.
#pragma once

#include <cstdint>
#include <string>

#include "criteria/criteria_evaluator.h"
#include "host/standin/cclog/host_logger.h"
#include "record/field_list.h"

// The file record that criteria of a host query read, plus one field of every other type.
inline void addFileRecordFields(FieldList& list) {
  list.addField(u"FILENAME", FIELD_TEXT);
  list.addField(u"SHORTFILENAME", FIELD_TEXT);
  list.addField(u"SIZE", FIELD_INT64);
  list.addField(u"ATTR", FIELD_INT32);
  list.addField(u"PATHID", FIELD_INT32);
  list.addField(u"MD5", FIELD_TEXT);
  list.addField(u"CRC32", FIELD_INT32);
  list.addField(u"Q32", FIELD_INT32);
  list.addField(u"B", FIELD_INT8);
  list.addField(u"W", FIELD_INT16);
  list.addField(u"H", FIELD_HEX);
}

// The cache object's default variables.
inline void addDefaultVariables(FieldList& list) {
  for (const char16_t* name : {u"id", u"pathid", u"parentid", u"crc32", u"q32"})
    list.addField(name, FIELD_INT32);
  for (const char16_t* name : {u"pathname", u"shortpathname", u"filename", u"shortfilename", u"md5"})
    list.addField(name, FIELD_TEXT);
}

inline void setText(FieldList& list, const char16_t* name, const char16_t* text) {
  list.findField(name)->setText(text);
}
inline void setInt32(FieldList& list, const char16_t* name, int32_t value) {
  list.findField(name)->setInt32(value);
}
inline void setInt64(FieldList& list, const char16_t* name, int64_t value) {
  list.findField(name)->setInt64(value);
}

// Narrow form of an ASCII test text, for failure messages.
inline std::string narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? char(c) : '?';
  return out;
}

// One first evaluation of text with its diagnostics.
struct Outcome {
  int result;
  std::string log;
};

inline Outcome evaluateOnce(const char16_t* text, const FieldList* recordFields, const FieldList* variables,
                            bool caseSensitive) {
  HostLogCapture capture;
  CriteriaEvaluator evaluator(text);
  int result = evaluator.evaluate(recordFields, variables, caseSensitive);
  return {result, capture.text()};
}
