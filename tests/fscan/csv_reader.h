// A reader of RFC 4180 CSV for the tests: records of fields, quoted fields with doubled quotes,
// CRLF record ends.
#pragma once

#include <string>
#include <vector>

// Splits text into records. False when a quoted field is not closed, a quote stands inside an
// unquoted field, or a record does not end with CRLF.
bool readCsv(const std::string& text, std::vector<std::vector<std::string>>* records);
