// Comparing a query's answer with the test tree.
#include "result_check.h"

#include "host_monitor.h"
#include "win32_declarations.h"

namespace {

bool samePath(const wchar_t* a, const wchar_t* b) {
  return CompareStringOrdinal(a, -1, b, -1, 1) == CSTR_EQUAL;
}

bool kept(const TreeFile& file, TreeFilter filter) {
  return filter == TreeFilter::EVERY_FILE || file.exeOrDll;
}

// Checks one tree file against every report; marks the reports that match it.
bool checkFile(const HostResults& results, const WidePath& path, const TreeFile& file, bool expected,
               bool* matched, const char* query) {
  size_t reports = 0;
  bool ok = true;
  for (size_t i = 0; i < results.reportedCount(); ++i) {
    const ReportedFile& reported = results.reported(i);
    if (!samePath(reported.path, path.text())) continue;
    matched[i] = true;
    ++reports;
    if (expected && reported.size != file.size) {
      monitorFail("%s: \"%S\" was reported with size %llu; the file has %u bytes", query, path.text(),
                  (unsigned long long)reported.size, file.size);
      ok = false;
    }
  }
  if (expected && reports == 0) {
    monitorFail("%s: \"%S\" (%u bytes) was not reported", query, path.text(), file.size);
    ok = false;
  } else if (expected && reports > 1) {
    monitorFail("%s: \"%S\" was reported %zu times", query, path.text(), reports);
    ok = false;
  } else if (!expected && reports > 0) {
    monitorFail("%s: \"%S\" was reported, but the criteria do not keep it", query, path.text());
    ok = false;
  }
  return ok;
}

}  // namespace

bool compareWithTree(const HostResults& results, const TestTree& tree, TreeFilter filter, const char* query) {
  size_t count = results.reportedCount();
  bool* matched = new bool[count > 0 ? count : 1]();
  bool ok = true;
  for (size_t f = 0; f < TREE_FILE_COUNT; ++f) {
    WidePath path = tree.filePath(f);
    ok = checkFile(results, path, TREE_FILES[f], kept(TREE_FILES[f], filter), matched, query) && ok;
  }
  for (size_t i = 0; i < count; ++i) {
    if (matched[i]) continue;
    monitorFail("%s: \"%S\" was reported, but the tree holds no such file", query, results.reported(i).path);
    ok = false;
  }
  delete[] matched;
  return ok;
}
