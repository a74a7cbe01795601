// RFC 4180 reading for the tests.
#include "fscan/csv_reader.h"

namespace {

// Reads one field at text[*i]; leaves *i on the comma or CR that follows it.
bool readField(const std::string& text, size_t* i, std::string* field) {
  field->clear();
  if (*i < text.size() && text[*i] == '"') {
    for (++*i; *i < text.size(); ++*i) {
      if (text[*i] != '"') {
        *field += text[*i];
      } else if (*i + 1 < text.size() && text[*i + 1] == '"') {
        *field += '"';
        // Two quotes in a row give one: this step passes the first and the loop's own step the
        // second.
        ++*i;
      } else {
        ++*i;
        return true;
      }
    }
    return false;  // not closed
  }
  for (; *i < text.size() && text[*i] != ',' && text[*i] != '\r'; ++*i) {
    if (text[*i] == '"' || text[*i] == '\n') return false;
    *field += text[*i];
  }
  return true;
}

}  // namespace

bool readCsv(const std::string& text, std::vector<std::vector<std::string>>* records) {
  records->clear();
  size_t i = 0;
  // Empty text skips the loop and counts as valid, with no records.
  while (i < text.size()) {
    std::vector<std::string> record;
    for (;;) {
      std::string field;
      if (!readField(text, &i, &field)) return false;
      record.push_back(field);
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      break;
    }
    // Text that stops without CRLF fails here too: i is then at most text.size(), where compare
    // sees an empty string and does not throw. Characters after a closing quote, as in "a"b, are
    // also refused here.
    if (text.compare(i, 2, "\r\n") != 0) return false;
    i += 2;
    records->push_back(record);
  }
  return true;
}
