// "fscan scan": builds the host's query from the options, lets the provider answer it and prints
// what it reports.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "answer_gaps.h"
#include "cache_home.h"
#include "commands.h"
#include "criteria_check.h"
#include "criteria_text.h"
#include "filter_criteria.h"
#include "host/abi/fsprovider_calls.h"
#include "host/fsprovider.h"
#include "host/standin/objects/fsquery.h"
#include "host/standin/objects/fsresults.h"
#include "log_watch.h"
#include "output_choice.h"
#include "output_sink.h"
#include "path_text.h"
#include "platform/arguments.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "platform/stop_request.h"
#include "progress_line.h"
#include "provider_session.h"
#include "query_paths.h"
#include "refusal_text.h"
#include "result_writer.h"
#include "scan_summary.h"

namespace {

// The criteria of a scan without --criteria: true for every file.
const char16_t* const EVERY_FILE = u"1";

std::u16string wideOf(const std::string& narrow) {
  std::u16string wide;
  return argumentToWide(narrow, &wide) ? wide : std::u16string();
}

// The host's throttle text for a share of one processor: run and pause parts of a one-second
// window, with pauses of at least 10 ms (finer ones are lost in the system's sleep granularity).
std::string throttleText(uint32_t percent) {
  return "1000:10:" + std::to_string(percent) + ":" + std::to_string(100 - percent);
}

// What building the query found about the includes.
struct IncludeChecks {
  bool leftOut = false;                // one was left out although it may name a directory (too long)
  std::vector<std::u16string> warned;  // the query paths already named as missing or a link
};

// The query of the options; false with *error when no include path is left.
bool buildQuery(const ScanOptions& o, FsQuery* query, IncludeChecks* checks, std::string* error) {
  std::vector<std::string> warnings;
  std::vector<PathArgument> typed = o.includes;
  if (typed.empty()) typed.push_back(PathArgument{".", true});
  std::vector<QueryPath> includes = queryPathsOf(typed, &warnings, &checks->leftOut);
  for (const QueryPath& p : includes)
    if (p.warned) checks->warned.push_back(p.spec);
  std::vector<QueryPath> excludes = queryPathsOf(o.excludes, &warnings, nullptr, /*excludes=*/true);
  for (const std::string& warning : warnings) reportWarning(warning);
  if (includes.empty()) {
    *error = "no path to scan";
    return false;
  }
  for (const QueryPath& p : includes) query->addInclude(p.spec.c_str(), p.recursive);
  for (const QueryPath& p : excludes) query->addExclude(p.spec.c_str(), p.recursive);
  for (const std::string& name : o.fileSystemIncludes) query->addFileSystemInclude(wideOf(name).c_str());
  for (const std::string& name : o.fileSystemExcludes) query->addFileSystemExclude(wideOf(name).c_str());
  std::string criteria = combinedCriteria(o);
  query->setCriteria(criteria.empty() ? EVERY_FILE : providerCriteria(criteria).c_str());
  query->setCaseSensitive(o.caseSensitive);
  query->setMaxAgeSeconds(o.maxAgeSeconds);
  query->setTimeBudgetMs(o.timeoutMs);
  query->setChecksumTypes(o.checksums ? 7 : 0);
  query->setQueryName("fscan");
  if (o.cpuShare < 100) query->setCpuThrottle(throttleText(o.cpuShare).c_str());
  return true;
}

FsResultView viewOfRow(const FsResultRow& row) {
  FsResultView view;
  view.directory = row.directory;
  view.name = row.name;
  view.size = row.size;
  view.mode = row.mode;
  view.md5 = row.md5;
  view.crc32 = row.crc32;
  view.q32 = row.q32;
  return view;
}

// Fills printed with the row as it is printed; its strings keep their storage from row to row.
void fillPrintedRow(const FsResultView& row, bool windowsForm, PathPrinter* paths, PrintedRow* printed) {
  printedName(row.name, windowsForm, &printed->name);
  paths->path(row.directory, row.name, &printed->path, &printed->name);
  printed->size = row.size;
  printed->mode = row.mode;
  wideToBytes(row.md5, false, &printed->md5);
  printed->crc32 = row.crc32;
  printed->q32 = row.q32;
}

// The exit status of the provider's answer and what the log showed, with its message. The
// output is written (from the spool) only for a successful answer; what the answer could not
// include, and the paths it did not serve, are said after it, and make the status
// FSCAN_EXIT_INCOMPLETE.
int finish(const ScanOptions& o, int answer, const LogFacts& facts, const IncludeChecks& checks,
           OutputSpool& spool, const FileCounts& files, double seconds, const std::string& home) {
  // Taken once the cache is closed: a request that came after the build (while the answer was
  // read or the cache closed) stops the output all the same.
  if (takeStopRequest()) {
    reportLine(
        "interrupted: nothing was printed; the cache keeps the trees that were built whole, "
        "and the next scan builds the rest");
    return FSCAN_EXIT_INTERRUPTED;
  }
  // The criteria passed criteriaCanSelectFiles, so a diagnostic now is a value some file (or the
  // provider's look for an index key, over an empty record) could not be evaluated for: such a
  // file is not selected, as the language has it. Said, but no failure.
  for (const std::string& text : facts.criteriaErrors)
    reportWarning("the criteria could not be evaluated for every file: " + text);
  if (answer == FS_PROVIDER_BUSY) {
    reportLine(facts.lockTimedOut ? "busy: another process holds the cache in '" + home + "'; try again later"
                                  : "busy: the time-out of " + std::to_string(o.timeoutMs) +
                                        " ms ran out; try again or give a longer --timeout");
    return FSCAN_EXIT_BUSY;
  }
  if (answer != FS_PROVIDER_SUCCESS) {
    if (!facts.refusal.empty())
      reportLine(printedRefusal(facts.refusal, o.windowsPaths));
    else
      reportLine("the provider could not answer the query (answer " + std::to_string(answer) + ")" +
                 (facts.lastFailure.empty() ? "" : ": " + printedRefusal(facts.lastFailure, o.windowsPaths)));
    return FSCAN_EXIT_FAILURE;
  }
  int error = 0;
  // An update prints no files: its answer is the cache brought up to date.
  if (o.command != FscanCommand::Update && !spool.copyTo(stdout, &error)) {
    reportLine("cannot write the output: " + std::string(std::strerror(error)));
    return FSCAN_EXIT_FAILURE;
  }
  for (const std::string& text : unservedWarnings(facts, o.windowsPaths, checks.warned)) reportWarning(text);
  for (const std::string& text : gapWarnings(facts, o.windowsPaths)) reportWarning(text);
  std::string summary = summaryText(files, facts, seconds, currentPlatform().calendarSeconds());
  if (o.command == FscanCommand::Update)
    summary = "updated " + std::to_string(o.includes.size()) +
              (o.includes.size() == 1 ? " tree: " : " trees: ") + summary;
  if (!o.quiet) reportLine(summary);
  bool incomplete = answerHasGaps(facts) || checks.leftOut || !facts.unserved.empty();
  return incomplete ? FSCAN_EXIT_INCOMPLETE : FSCAN_EXIT_SUCCESS;
}

// False, with the diagnostics reported, when no file can satisfy the criteria: the --criteria
// text on its own first (the parser's diagnostics are about what the user typed, and the first
// says where in it the parser stopped), then joined with the filters.
bool criteriaAccepted(const ScanOptions& o) {
  for (const std::string& text : {o.criteria, combinedCriteria(o)}) {
    std::vector<std::string> errors;
    size_t failedAt = CRITERIA_NO_POSITION;
    std::u16string wide = providerCriteria(text);
    if (text.empty() || criteriaCanSelectFiles(wide, o.caseSensitive, &errors, &failedAt)) continue;
    if (errors.empty()) errors.push_back("the text does not parse");
    if (text == o.criteria) errors.front() += criteriaFailurePlace(text, wide, failedAt);
    for (const std::string& error : errors) reportLine("bad criteria: " + error);
    return false;
  }
  return true;
}

// Where the scan's standard output goes.
OutputTarget standardOutputTarget(const ScanOptions& o) {
  OutputTarget target;
  target.terminal = standardOutputIsTerminal();
  target.noColor = std::getenv("NO_COLOR");
  // Asked only when colour may be shown: it readies a Windows console for colour sequences.
  target.showsColour = o.color != ColorChoice::Never && target.terminal && standardOutputTakesColour();
  return target;
}

}  // namespace

int runScanCommand(const ScanOptions& o, const char* argv0) {
  auto start = std::chrono::steady_clock::now();
  if (!criteriaAccepted(o)) return FSCAN_EXIT_FAILURE;
  FsQuery query;
  std::string error;
  IncludeChecks checks;
  if (!buildQuery(o, &query, &checks, &error)) {
    reportLine(error);
    return FSCAN_EXIT_FAILURE;
  }
  if (o.checksums) prepareChecksumHome(o);
  // From here a Ctrl-C (or SIGTERM) ends the build at its next safe point instead of the
  // process: the cache is then closed as usual and fscan says so.
  holdStopRequests();
  ProviderSession session;
  if (!session.open(o, argv0, o.checksums, &error)) {
    reportLine(error);
    return FSCAN_EXIT_FAILURE;
  }

  setStandardOutputBinary();
  OutputSpool spool;
  OutputChoice choice = chooseOutput(o, standardOutputTarget(o));
  std::unique_ptr<ResultWriter> writer = makeScanWriter(o, choice, spool);
  ProgressLine progress(!o.quiet && standardErrorIsTerminal() ? stderr : nullptr);
  uint64_t reported = 0, printed = 0;
  const LogFacts* facts = nullptr;
  LogWatch watch([&] { progress.update(facts->directoriesEntered, reported); });
  facts = &watch.facts();
  PathPrinter paths(o.windowsPaths);
  PrintedRow shown;
  auto show = [&](const FsResultView& row) {
    ++reported;
    if (o.limit == 0 || printed < o.limit) {
      // The count needs no path: it is not made.
      if (!o.count) fillPrintedRow(row, o.windowsPaths, &paths, &shown);
      writer->row(shown);
      ++printed;
    }
    progress.update(facts->directoriesEntered, reported);
  };
  // The files of addFile are read where the provider holds their texts, during its call: nothing
  // is copied. Those of addFileInfo (a direct scan's) come as rows.
  FsCallbackResults results([&](const FsResultRow& row) { show(viewOfRow(row)); }, show);

  writer->begin();
  int answer = providerExecuteQueryEx(session.provider(), results.object(), query.object(), o.maxAgeSeconds,
                                      o.timeoutMs);
  writer->end();
  // The facts of the answer: what closing the provider logs after it is no reason for it.
  LogFacts answered = *facts;
  session.close();
  progress.clear();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return finish(o, answer, answered, checks, spool, FileCounts{reported, printed}, seconds, session.home());
}
