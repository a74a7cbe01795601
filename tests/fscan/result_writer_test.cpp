// The output formats: what each writes for rows whose names need quoting or escaping, read back
// the way a consumer of the format reads it.
#include "result_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "fscan/csv_reader.h"
#include "fscan/fscan_process.h"
#include "path_text.h"

namespace {

// Rows go through a writer from makeResultWriter into a StringSink, which gathers the output in
// memory, and written() returns it as one string. CSV and JSON are mostly parsed again and
// compared value by value, while a few exact strings fix the quoting, line ends and column order
// of CSV. Table lines are cut at the position of their headings. awkwardNames and awkwardRows
// share one order, so that output record i can be checked against name i.
class StringSink : public OutputSink {
 public:
  using OutputSink::write;
  void write(const char* data, size_t size) override { text.append(data, size); }
  std::string text;
};

// The text a writer produces for rows.
std::string written(OutputFormat format, bool checksums, const std::vector<PrintedRow>& rows,
                    bool forTerminal = false) {
  // Declared before the writer, the sink is destroyed after it and so outlives the object that
  // writes to it.
  StringSink sink;
  std::unique_ptr<ResultWriter> writer =
      makeResultWriter(format, checksums, sink, PathStyle{forTerminal, false});
  writer->begin();
  for (const PrintedRow& row : rows) writer->row(row);
  // The text is taken only after end(), since a JSON array must be closed by then, also when there
  // were no rows.
  writer->end();
  return sink.text;
}

// The mode 0x21B6 is 8630 in decimal: the CSV tests look for the decimal form, the table test for
// the hexadecimal one. Changing it here means changing those exact strings. crc32 and q32 stay as
// PrintedRow sets them, which the CSV test expects to be 0.
PrintedRow rowNamed(const std::string& name, uint64_t size = 7) {
  PrintedRow row;
  row.path = "/data/" + name;
  row.name = name;
  row.size = size;
  row.mode = 0x21B6;
  row.md5 = "0";
  return row;
}

// Names that every format must carry unchanged.
const std::vector<std::string>& awkwardNames() {
  static const std::vector<std::string> names = {
      "plain.txt",
      "with space.txt",
      "comma,name.csv",
      "quote\"name",
      "line\nbreak",
      "carriage\rreturn",
      "caf\xc3\xa9.md",
      "not utf8 \xff\xfe.bin",
      "back\\slash",
      "tab\tname",
      "",
  };
  return names;
}

std::vector<PrintedRow> awkwardRows() {
  std::vector<PrintedRow> rows;
  uint64_t size = 1;
  // The size is multiplied before it is passed, so the first row has 10 and the eleventh
  // 100000000000, which no longer fits in 32 bits.
  for (const std::string& name : awkwardNames()) rows.push_back(rowNamed(name, size *= 10));
  return rows;
}

TEST(ResultWriter, CsvRecordsReadBackExactly) {
  std::string text = written(OutputFormat::Csv, false, awkwardRows());
  std::vector<std::vector<std::string>> records;
  ASSERT_TRUE(readCsv(text, &records)) << text;
  ASSERT_EQ(records.size(), awkwardNames().size() + 1);
  EXPECT_EQ(records[0], (std::vector<std::string>{"path", "name", "size", "mode"}));
  // This repeats the running product of awkwardRows from the same start, so the first record after
  // the header must have size 10.
  uint64_t size = 1;
  for (size_t i = 0; i < awkwardNames().size(); ++i) {
    const std::vector<std::string>& record = records[i + 1];
    ASSERT_EQ(record.size(), 4u);
    EXPECT_EQ(record[0], "/data/" + awkwardNames()[i]);
    EXPECT_EQ(record[1], awkwardNames()[i]);
    EXPECT_EQ(record[2], std::to_string(size *= 10));
    EXPECT_EQ(record[3], std::to_string(0x21B6));
  }
}

// Numbers at the ends of their ranges, and the checksum columns, in one exact record.
TEST(ResultWriter, CsvWritesNumbersWholeAndChecksumColumnsInOrder) {
  // UINT64_MAX must come out as 18446744073709551615; a detour through a signed or floating-point
  // number would change the digits.
  PrintedRow row = rowNamed("x", UINT64_MAX);
  row.mode = 0;
  row.md5 = "0123456789abcdef0123456789abcdef";
  row.crc32 = 0xFFFFFFFFu;
  row.q32 = 0;
  std::string text = written(OutputFormat::Csv, true, {row, rowNamed("y", 0)});
  EXPECT_EQ(text,
            "path,name,size,mode,md5,crc32,q32\r\n"
            "/data/x,x,18446744073709551615,0,0123456789abcdef0123456789abcdef,4294967295,0\r\n"
            "/data/y,y,0,8630,0,0,0\r\n");
}

TEST(ResultWriter, CsvQuotesOnlyWhatMustBeQuotedAndEndsLinesWithCrLf) {
  // The comma is in the name and therefore in the path as well, so both fields of the second row
  // are quoted and its numbers are not.
  std::string text = written(OutputFormat::Csv, false, {rowNamed("a.txt"), rowNamed("b,c")});
  EXPECT_EQ(text, "path,name,size,mode\r\n/data/a.txt,a.txt,7,8630\r\n\"/data/b,c\",\"b,c\",7,8630\r\n");
}

// The writers gather rows and hand them on in large pieces: many rows, past several of those
// pieces, all arrive whole and in order, the last ones too.
TEST(ResultWriter, ManyRowsArriveWholeAndInOrder) {
  std::vector<PrintedRow> rows;
  std::string csv = "path,name,size,mode\r\n", paths;
  for (uint64_t i = 0; i < 9000; ++i) {
    std::string name = "file" + std::to_string(i) + std::string(i % 50, 'x') + ".bin";
    rows.push_back(rowNamed(name, i));
    csv += "/data/" + name + "," + name + "," + std::to_string(i) + ",8630\r\n";
    paths += "/data/" + name + "\n";
  }
  ASSERT_GT(paths.size(), size_t(4) << 16);
  EXPECT_EQ(written(OutputFormat::Csv, false, rows), csv);
  EXPECT_EQ(written(OutputFormat::Paths, false, rows), paths);
}

// Each character that must be quoted, at every place of a name long enough to be read in whole
// words and a tail, makes the field quoted; the plain name is not.
TEST(ResultWriter, CsvFindsWhatMustBeQuotedAnywhereInALongField) {
  const std::string plain = "abcdefghijklmnopqrstu";
  EXPECT_EQ(written(OutputFormat::Csv, false, {rowNamed(plain, 1)}),
            "path,name,size,mode\r\n/data/" + plain + "," + plain + ",1,8630\r\n");
  for (char special : {',', '"', '\r', '\n'}) {
    for (size_t at = 0; at < plain.size(); ++at) {
      std::string name = plain;
      name[at] = special;
      std::string text = written(OutputFormat::Csv, false, {rowNamed(name, 1)});
      std::vector<std::vector<std::string>> records;
      ASSERT_TRUE(readCsv(text, &records)) << text;
      ASSERT_EQ(records.size(), 2u) << at;
      EXPECT_EQ(records[1][1], name) << int(special) << " at " << at;
      EXPECT_EQ(records[1][0], "/data/" + name) << int(special) << " at " << at;
    }
  }
}

TEST(ResultWriter, JsonLinesCarryEveryNameAndEscapeBytesThatAreNotUtf8) {
  std::string text = written(OutputFormat::JsonLines, false, awkwardRows());
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {  // JSON escapes line breaks inside strings, so '\n' ends objects
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), awkwardNames().size());
  for (size_t i = 0; i < lines.size(); ++i) {
    nlohmann::json object = nlohmann::json::parse(lines[i]);
    const std::string& name = awkwardNames()[i];
    // A JSON string cannot hold bytes that are not UTF-8. For such a name the exact bytes of name
    // and path are given in hexadecimal in fields of their own, and "name" must still be valid
    // UTF-8. Other names have no such extra field, so a consumer can tell the two kinds apart by
    // its presence.
    if (isUtf8(name)) {
      EXPECT_EQ(object["name"].get<std::string>(), name);
      EXPECT_FALSE(object.contains("name_bytes"));
    } else {
      EXPECT_EQ(object["name_bytes"].get<std::string>(), hexBytes(name));
      EXPECT_EQ(object["path_bytes"].get<std::string>(), hexBytes("/data/" + name));
      EXPECT_TRUE(isUtf8(object["name"].get<std::string>()));
    }
    EXPECT_EQ(object["mode"].get<uint32_t>(), 0x21B6u);
    // Without checksums the field is left out altogether, not written as the "0" that the row
    // holds.
    EXPECT_FALSE(object.contains("md5"));
  }
}

TEST(ResultWriter, JsonDocumentIsOneArrayAlsoWhenEmpty) {
  // Parsing throws on empty text, so begin() and end() alone must already produce a complete
  // array.
  nlohmann::json empty = nlohmann::json::parse(written(OutputFormat::Json, false, {}));
  EXPECT_TRUE(empty.is_array());
  EXPECT_TRUE(empty.empty());
  // 5368709120 is 5 GiB; cut to 32 bits it would read back as 1073741824.
  PrintedRow row = rowNamed("x.bin", 5368709120ull);
  row.md5 = "d41d8cd98f00b204e9800998ecf8427e";
  row.crc32 = 0xFFFFFFFFu;
  row.q32 = 1;
  nlohmann::json one = nlohmann::json::parse(written(OutputFormat::Json, true, {row, rowNamed("y")}));
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0]["size"].get<uint64_t>(), 5368709120ull);
  EXPECT_EQ(one[0]["md5"].get<std::string>(), row.md5);
  EXPECT_EQ(one[0]["crc32"].get<uint32_t>(), 0xFFFFFFFFu);
  EXPECT_EQ(one[1]["path"].get<std::string>(), "/data/y");
}

TEST(ResultWriter, TableAlignsColumnsAndPrintsPathBytesLast) {
  PrintedRow small = rowNamed("a");
  PrintedRow large = rowNamed("not utf8 \xff", 123456789012ull);
  std::vector<std::string> lines = linesOf(written(OutputFormat::Table, false, {small, large}));
  ASSERT_EQ(lines.size(), 3u);
  // The path is the last column, so the text from the heading's position to the end of a line is
  // the whole path, spaces included.
  size_t column = lines[0].find("PATH");
  ASSERT_NE(column, std::string::npos);
  EXPECT_EQ(lines[1].substr(column), "/data/a");
  EXPECT_EQ(lines[2].substr(column), "/data/not utf8 \xff");
  // The ends of the two texts are compared, 4 characters after the start of "SIZE" and 12 after
  // the start of the number, because right-aligned columns share their end and not their start.
  EXPECT_EQ(lines[0].find("SIZE") + 4, lines[2].find("123456789012") + 12);  // sizes right-aligned
  EXPECT_NE(lines[1].find("0x21B6"), std::string::npos);
}

// On a terminal, the control characters of a name (and bytes that are not UTF-8) are shown
// escaped, so that a crafted name cannot send sequences to the terminal; other formats, and the
// table to a file, keep the bytes.
TEST(ResultWriter, TableOnATerminalShowsControlCharactersEscaped) {
  // The fields are std::string because one name contains a NUL: it is built with its length of 8
  // and would otherwise stop at "nul". The literal with \x9b is split since a hexadecimal escape
  // would take the digits of "31m" along. U+009F is the last control character of its block and is
  // escaped, while U+00A0 right after it stays.
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"plain.txt", "plain.txt"},
      {"esc\x1b]0;title\x07", "esc\\x1b]0;title\\x07"},
      {"line\nbreak", "line\\nbreak"},
      {"carriage\rreturn", "carriage\\rreturn"},
      {"tab\tname", "tab\\tname"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
      {"c1 \xc2\x9b"
       "31m",
       "c1 \\xc2\\x9b31m"},
      {"c1 last \xc2\x9f and U+00A0 \xc2\xa0", "c1 last \\xc2\\x9f and U+00A0 \xc2\xa0"},
      {"not utf8 \xff\xfe", "not utf8 \\xff\\xfe"},
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"cut \xe2\x82", "cut \\xe2\\x82"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"back\\slash", "back\\slash"},
  };
  for (const auto& c : cases) {
    // The escaping is checked by itself first and then through the table writer, so a failure
    // shows which of the two went wrong.
    EXPECT_EQ(c.shown, terminalText(c.name)) << c.shown;
    std::vector<std::string> lines = linesOf(written(OutputFormat::Table, false, {rowNamed(c.name)}, true));
    // One heading and one row: a line feed that got through unescaped would make a third line.
    ASSERT_EQ(lines.size(), 2u) << c.shown;
    EXPECT_EQ(lines[1].substr(lines[0].find("PATH")), "/data/" + c.shown);
    // Without the terminal form, a line break in the name stays raw and would break up the row, so
    // the two names with one are checked only in their escaped form.
    if (c.name.find('\n') == std::string::npos && c.name.find('\r') == std::string::npos) {
      std::vector<std::string> raw = linesOf(written(OutputFormat::Table, false, {rowNamed(c.name)}));
      ASSERT_EQ(raw.size(), 2u) << c.shown;
      EXPECT_EQ(raw[1].substr(raw[0].find("PATH")), "/data/" + c.name);
    }
  }
}

}  // namespace
