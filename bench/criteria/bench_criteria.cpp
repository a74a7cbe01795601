// Evaluations per second of compiled criteria over file records: an equality pair, pattern lists
// of 3 and of 1,000 exact/suffix/prefix patterns (and 1,000 plus 20 general ones), beside the
// same 1,000-pattern test done with fnmatch pattern by pattern. As in a record-set walk, each
// record is loaded into one reused record buffer before it is evaluated; the time of loading
// alone is measured too and taken off, so the rates are those of the evaluations.
#include <fnmatch.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "criteria/criteria_evaluator.h"
#include "record/field_list.h"

namespace {

// A million evaluations over 65,536 rows make 15 full passes and 16,960 rows of a sixteenth, so
// the first 16,960 rows are seen 16 times and the others 15 times.
const size_t RECORDS = 1000000;
const size_t DISTINCT = 65536;  // distinct file names and values, cycled

// The generators below index this list with a literal 20, so the list and those numbers have to
// change together.
const char* const EXTENSIONS[] = {"exe", "dll", "txt", "dat", "ini", "log", "cfg", "sys", "bin", "xml",
                                  "htm", "jpg", "png", "doc", "pdf", "zip", "cab", "msi", "tmp", "bak"};

std::u16string widen(const std::string& s) {
  return std::u16string(s.begin(), s.end());
}

struct FileRow {
  std::u16string name;
  std::u16string shortName;
  int64_t size;
  int32_t pathId;
};

struct Corpus {
  std::vector<FileRow> rows;
  std::vector<std::string> narrowNames;  // the same names for fnmatch
};

// The file record that criteria of a host query read.
void addFileRecordFields(FieldList& r) {
  r.addField(u"FILENAME", FIELD_TEXT);
  r.addField(u"SHORTFILENAME", FIELD_TEXT);
  r.addField(u"SIZE", FIELD_INT64);
  r.addField(u"ATTR", FIELD_INT32);
  r.addField(u"PATHID", FIELD_INT32);
  r.addField(u"MD5", FIELD_TEXT);
  r.addField(u"CRC32", FIELD_INT32);
  r.addField(u"Q32", FIELD_INT32);
}

// Loads row i into the record buffer, as a record set reads a record into its fields.
struct Loader {
  // Looked up once, so that load() needs no search by name. The pointers lead into the list given
  // to the constructor, which must outlive the loader and hold all five names.
  Field* name;
  Field* shortName;
  Field* size;
  Field* attr;
  Field* pathId;
  explicit Loader(FieldList& r)
      : name(r.findField(u"FILENAME")),
        shortName(r.findField(u"SHORTFILENAME")),
        size(r.findField(u"SIZE")),
        attr(r.findField(u"ATTR")),
        pathId(r.findField(u"PATHID")) {}
  void load(const FileRow& row) {
    name->setText(row.name.c_str(), row.name.size());
    shortName->setText(row.shortName.c_str(), row.shortName.size());
    size->setInt64(row.size);
    attr->setInt32(0x2000);
    pathId->setInt32(row.pathId);
  }
};

// All values are drawn from rng in a fixed order, so adding or removing a draw changes the later
// names and also the patterns that main draws from the same generator afterwards.
Corpus makeCorpus(std::mt19937& rng) {
  Corpus c;
  for (size_t i = 0; i < DISTINCT; ++i) {
    std::string base;
    size_t length = 3 + rng() % 10;
    for (size_t k = 0; k < length; ++k) base += char('a' + rng() % 26);
    if (rng() % 16 == 0) base = "setup" + base;
    // base[0] is a lower-case letter here, whether drawn or the s of "setup", so the subtraction
    // yields its capital: "setupab" becomes "Setupab". Such names match "setupa*" only when case
    // is ignored.
    if (rng() % 3 == 0) base[0] = char(base[0] - 'a' + 'A');
    std::string name = base + "." + EXTENSIONS[rng() % 20];
    // The shortest name is three letters and a four-character extension, so substr finds its six
    // characters: "abc.exe" gives "abc.ex~1".
    c.rows.push_back(
        {widen(name), widen(name.substr(0, 6) + "~1"), int64_t(rng() % 100000), int32_t(rng() % 64)});
    c.narrowNames.push_back(name);
  }
  return c;
}

// 1,000 patterns: 400 exact names, 300 suffixes, 300 prefixes; general ones when asked.
std::vector<std::string> makePatterns(std::mt19937& rng, size_t general) {
  std::vector<std::string> p;
  for (int i = 0; i < 400; ++i) {
    std::string n;
    for (int k = 0; k < 6; ++k) n += char('a' + rng() % 26);
    p.push_back(n + "." + EXTENSIONS[rng() % 20]);
  }
  // The corpus bases are letters only, so patterns such as "*0.exe" or "*299.bak" match no name
  // and measure the cost of a miss.
  for (int i = 0; i < 300; ++i) p.push_back("*" + std::to_string(i) + "." + EXTENSIONS[i % 20]);
  for (int i = 0; i < 300; ++i) {
    std::string n;
    for (int k = 0; k < 4; ++k) n += char('a' + rng() % 26);
    p.push_back(n + "*");
  }
  // These two overwrite an exact name and the suffix "*1.dll", which leaves 399 exact names, 300
  // suffixes and 301 prefixes.
  p[0] = "*.msi";  // some patterns that do match
  p[401] = "setupa*";
  for (size_t i = 0; i < general; ++i) {
    std::string n = "*";
    n += char('a' + rng() % 26);
    n += "?";
    n += char('a' + rng() % 26);
    n += "*.";
    n += EXTENSIONS[i % 20];
    p.push_back(n);
  }
  return p;
}

// Two patterns give the text [FILENAME]=={"*.exe", "setup*"}. Nothing is escaped, so a pattern
// must not contain a double quote.
std::u16string patternList(const std::vector<std::string>& patterns) {
  std::string s = "[FILENAME]=={";
  for (size_t i = 0; i < patterns.size(); ++i) s += (i ? ", \"" : "\"") + patterns[i] + "\"";
  return widen(s + "}");
}

struct Timing {
  double perSecond;
  size_t matches;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds that loading the records alone takes.
double loadSeconds(const Corpus& c) {
  FieldList record;
  addFileRecordFields(record);
  Loader loader(record);
  size_t sink = 0;
  auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < RECORDS; ++i) {
    loader.load(c.rows[i % DISTINCT]);
    sink += size_t(record.findField(u"PATHID")->getInt32());
  }
  double seconds = secondsSince(start);
  // Using sink after the clock has stopped keeps the sum from being optimised away. The path ids
  // of a million records add up to far more than 1, so nothing is printed.
  if (sink == 1) std::printf(" ");
  return seconds;
}

// Best of three runs, so that a busy machine disturbs the rates less.
Timing timeCriteriaOnce(const std::u16string& text, const Corpus& c, FieldList* variables, double load) {
  FieldList record;
  addFileRecordFields(record);
  Loader loader(record);
  CriteriaEvaluator evaluator(text.c_str());
  evaluator.setRecordFields(&record);
  evaluator.setVariables(variables);
  size_t matches = 0;
  auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < RECORDS; ++i) {
    // The evaluator was given the address of record, so overwriting the buffer in place is enough
    // to present the next row.
    loader.load(c.rows[i % DISTINCT]);
    if (evaluator.evaluate(false) > 0) ++matches;
  }
  // load is the time of the same million loads. With 0.25 s for the loop and 0.05 s for loading,
  // the rate is 1,000,000 / 0.20 = 5 million a second; the loop has to take longer than load for
  // the rate to mean anything.
  double seconds = secondsSince(start) - load;
  return {RECORDS / seconds, matches};
}

Timing timeCriteria(const std::u16string& text, const Corpus& c, FieldList* variables, double load) {
  Timing best = timeCriteriaOnce(text, c, variables, load);
  for (int i = 0; i < 2; ++i) {
    Timing t = timeCriteriaOnce(text, c, variables, load);
    if (t.perSecond > best.perSecond) best = t;
  }
  return best;
}

Timing timeFnmatch(const std::vector<std::string>& patterns, const Corpus& c) {
  size_t matches = 0;
  auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < RECORDS; ++i) {
    const char* name = c.narrowNames[i % DISTINCT].c_str();
    for (const std::string& p : patterns) {
      // FNM_CASEFOLD lets "setupa*" match "Setupab.msi". The break leaves the pattern loop at the
      // first hit, so a name counts once however many patterns it fits, as in the criteria's
      // count.
      if (fnmatch(p.c_str(), name, FNM_CASEFOLD) == 0) {
        ++matches;
        break;
      }
    }
  }
  return {RECORDS / secondsSince(start), matches};
}

void report(const char* what, const Timing& t) {
  std::printf("%-34s %12.0f evaluations/s  (%zu matches of %zu)\n", what, t.perSecond, t.matches, RECORDS);
}

}  // namespace

int main() {
  std::mt19937 rng(2024);
  Corpus corpus = makeCorpus(rng);
  FieldList variables;
  variables.addField(u"pathid", FIELD_INT32);
  variables.addField(u"filename", FIELD_TEXT);
  // Both variables come from the same row, so the equality pair holds for that row at least. Row 5
  // lies in the part of the corpus that is walked 16 times.
  variables.findField(u"pathid")->setInt32(corpus.rows[5].pathId);
  variables.findField(u"filename")->setText(corpus.rows[5].name.c_str());

  std::vector<std::string> three = {"*.exe", "setup*", "readme.txt"};
  std::vector<std::string> thousand = makePatterns(rng, 0);
  std::mt19937 rng2(2024);
  std::vector<std::string> withGeneral = thousand;
  std::vector<std::string> general = makePatterns(rng2, 20);
  // Only the last 20 patterns are taken. The first 1,000 of general differ from thousand, because
  // rng had already been advanced by the corpus; this way the two lists differ by the general
  // patterns alone.
  withGeneral.insert(withGeneral.end(), general.end() - 20, general.end());

  double load = loadSeconds(corpus);
  for (int i = 0; i < 2; ++i) {
    double again = loadSeconds(corpus);
    if (again < load) load = again;
  }
  Timing pair = timeCriteria(u"[PATHID]==pathid && [FILENAME]==filename", corpus, &variables, load);
  Timing list3 = timeCriteria(patternList(three), corpus, &variables, load);
  Timing list1000 = timeCriteria(patternList(thousand), corpus, &variables, load);
  Timing list1020 = timeCriteria(patternList(withGeneral), corpus, &variables, load);
  Timing loop1000 = timeFnmatch(thousand, corpus);

  std::printf("loading %zu records into the buffer alone: %.1f ms (taken off the rates below)\n", RECORDS,
              load * 1000);
  report("[PATHID]==pathid && [FILENAME]==filename", pair);
  report("pattern list of 3", list3);
  report("pattern list of 1,000", list1000);
  report("pattern list of 1,000 + 20 general", list1020);
  report("fnmatch loop over the 1,000", loop1000);
  // Cost is the inverse of rate, so the 3-pattern rate is the numerator: 6 million against 3
  // million a second prints 2.00x. The targets are printed only and do not affect the exit status.
  std::printf("cost ratio 1,000-list / 3-list:            %.2fx (target <= 3x)\n",
              list3.perSecond / list1000.perSecond);
  std::printf("speed ratio 1,000-list / fnmatch loop:     %.1fx (target >= 50x)\n",
              list1000.perSecond / loop1000.perSecond);
  std::printf("cost ratio (1,000 + 20 general) / 1,000:   %.2fx\n", list1000.perSecond / list1020.perSecond);
  if (list1000.matches != loop1000.matches) {
    std::printf("MISMATCH: pattern list and fnmatch loop disagree\n");
    return 1;
  }
  return 0;
}
