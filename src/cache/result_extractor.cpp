// Answering a query from the cache: the choice of the walk, and the walks on the query thread.
#include "cache/result_extractor.h"

#include "cache/cache_codes.h"
#include "cache/cache_files.h"
#include "cache/cache_row.h"
#include "cache/cache_search.h"
#include "cache/parallel_walk.h"
#include "cache/result_emitter.h"
#include "criteria/criteria_evaluator.h"
#include "host/trace.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"
#include "store/table_reader.h"

namespace {

// Answers a query by picking the cheapest walk that suits its criteria and included paths, then
// feeding the rows found to one ResultEmitter. extractResults attaches the criteria to the files
// record set first, since chooseWalk reads the index and parse state that follow from them. A walk
// by directory uses the directories chooseWalk collected, and a parallel walk that cannot start
// gives way to the one-by-one walk. Timeouts and damage come back as the walk's result code.
const char* const FN = "extractResults";

bool hasText(const char16_t* text) {
  return text && text[0];
}

// The fields the criteria read when they are fewer than the buffer's, as the record set's own
// walk loads them first; false when whole records are read.
bool criteriaFieldsOf(CriteriaEvaluator& evaluator, const FieldList& buffer, FieldMask* mask) {
  // When the criteria need every field of the buffer, loading them first would save nothing, so
  // this reports false. Callers use the mask only on true.
  return hasText(evaluator.text()) && evaluator.recordFieldsRead(buffer, mask) &&
         mask->count() < buffer.count();
}

// How the table's view walks test records: as the query thread's evaluator was prepared.
WalkCriteria walkCriteriaOf(CriteriaEvaluator& evaluator, bool caseSensitive, const FieldList* buffer,
                            FieldMask* criteriaFields) {
  WalkCriteria criteria;
  criteria.text = evaluator.text();
  criteria.caseSensitive = caseSensitive;
  criteria.buffer = buffer;
  if (criteriaFieldsOf(evaluator, *buffer, criteriaFields)) criteria.criteriaFields = criteriaFields;
  return criteria;
}

}  // namespace

void ResultExtractor::traceDamage() {
  FS_TRACE(log_.logger, MAX, FN, "%s::%s - a record could not be read! extract interrupted!", log_.name, FN);
}

ResultExtractor::Walk ResultExtractor::chooseWalk(CriteriaEvaluator& evaluator, const PathList& includes,
                                                  uint32_t threads) {
  FS_RecordSet* filesSet = files_.filesSet();
  if (filesSet->index()) return Walk::Index;
  // Criteria that did not parse against the buffer are parsed again by the walk's first records,
  // which is the one walk's order alone.
  if (hasText(evaluator.text()) && (evaluator.needsParse() || evaluator.malformed())) return Walk::OneByOne;
  if (settings_.walk != ExtractionWalk::WholeTable) {
    uint32_t limit = 0xFFFFFFFFu;
    if (settings_.walk == ExtractionWalk::Chosen) {
      TableReader reader(*files_.filesTable());
      uint64_t share = uint64_t(reader.idCount()) * DIRECTORIES_PER_THOUSAND_ROWS / 1000;
      limit = share < MIN_DIRECTORIES ? MIN_DIRECTORIES : uint32_t(share);
    }
    switch (byDirectory_.collect(includes, limit)) {
      case DirectoryWalk::Collected::Directories:
        return Walk::ByDirectory;
      case DirectoryWalk::Collected::Damaged:
        return Walk::None;
      default:
        break;
    }
  }
  return threads > 1 ? Walk::Parallel : Walk::OneByOne;
}

int32_t ResultExtractor::walkOneByOne(ResultEmitter& emitter) {
  FS_RecordSet* filesSet = files_.filesSet();
  bool found = filesSet->moveFirst();
  int32_t result = CACHE_SUCCESS;
  while (found && result == CACHE_SUCCESS) {
    FileRow row;
    row.pathId = uint32_t(cell(filesSet, FILE_PATHID)->getInt32());
    row.name = cell(filesSet, FILE_FILENAME)->getText();
    row.size = uint64_t(cell(filesSet, FILE_SIZE)->getInt64());
    row.attr = uint32_t(cell(filesSet, FILE_ATTR)->getInt32());
    row.md5 = cell(filesSet, FILE_MD5)->getText();
    row.crc32 = uint32_t(cell(filesSet, FILE_CRC32)->getInt32());
    row.q32 = uint32_t(cell(filesSet, FILE_Q32)->getInt32());
    result = emitter.offer(row);
    // The record set moves on only after the row was accepted or skipped. The row's text pointers
    // come from the current record, so they must not be used after this step.
    if (result == CACHE_SUCCESS) found = filesSet->moveNext();
  }
  // A walk that stopped at a record it could not read has not seen every file.
  if (result == CACHE_SUCCESS && filesSet->readFailed()) {
    traceDamage();
    result = CACHE_INVALID;
  }
  return result;
}

int32_t ResultExtractor::walkByDirectory(ResultEmitter& emitter, CriteriaEvaluator& evaluator,
                                         bool caseSensitive) {
  FS_RecordSet* filesSet = files_.filesSet();
  TableReader reader(*files_.filesTable());
  FieldMask criteriaFields;
  bool partial = criteriaFieldsOf(evaluator, *filesSet->fields(), &criteriaFields);
  bool damaged = false;
  // Without criteria text the evaluator is passed as null. A null field mask means the criteria
  // fields are not loaded separately.
  int32_t result =
      byDirectory_.run(emitter, reader, hasText(evaluator.text()) ? &evaluator : nullptr, *filesSet->fields(),
                       partial ? &criteriaFields : nullptr, caseSensitive, &damaged);
  if (damaged) traceDamage();
  return result;
}

int32_t ResultExtractor::walkInParallel(ResultEmitter& emitter, CriteriaEvaluator& evaluator,
                                        bool caseSensitive, uint32_t threads, bool* started) {
  *started = false;
  TableReader reader(*files_.filesTable());
  if (!reader.usable()) return CACHE_SUCCESS;
  FieldMask criteriaFields;
  WalkCriteria criteria =
      walkCriteriaOf(evaluator, caseSensitive, files_.filesSet()->fields(), &criteriaFields);
  ParallelWalk walk(reader, criteria);
  if (!walk.prepare(threads)) return CACHE_SUCCESS;
  bool damaged = false;
  int32_t result = walk.run(emitter, log_.logger, started, &damaged);
  if (damaged) traceDamage();
  return result;
}

int32_t ResultExtractor::walkHere(ResultEmitter& emitter, CriteriaEvaluator& evaluator, bool caseSensitive,
                                  bool* prepared) {
  *prepared = false;
  TableReader reader(*files_.filesTable());
  if (!reader.usable()) return CACHE_SUCCESS;
  FieldMask criteriaFields;
  WalkCriteria criteria =
      walkCriteriaOf(evaluator, caseSensitive, files_.filesSet()->fields(), &criteriaFields);
  ParallelWalk walk(reader, criteria);
  if (!walk.prepare(1)) return CACHE_SUCCESS;
  *prepared = true;
  bool damaged = false;
  int32_t result = walk.runHere(emitter, log_.logger, &damaged);
  if (damaged) traceDamage();
  return result;
}

int32_t ResultExtractor::extractResults(FsResultsBase* results, const char16_t* criteria,
                                        const WalkScope& scope, bool throttled) {
  FS_RecordSet* filesSet = files_.filesSet();
  lastWalk_ = Walk::None;
  if (scope.includes.empty()) {
    FS_TRACE(log_.logger, MAX, FN, "%s::%s - no included paths specified!", log_.name, FN);
    return CACHE_SUCCESS;
  }
  bool caseSensitive = scope.caseSensitive;
  CriteriaEvaluator evaluator(criteria ? criteria : u"");
  filesSet->setCriteria(&evaluator, caseSensitive);
  ResultEmitter emitter(log_, paths_, results, scope, settings_.checksumFilter, settings_.checksumsKept);
  // A throttle keeps the process near its share of one processor, pausing the calling thread: a
  // pool would run beside it unpaced, so under any throttle text the walk stays on that thread.
  uint32_t threads = throttled ? 1 : settings_.threads;
  lastWalk_ = chooseWalk(evaluator, scope.includes, threads);
  switch (lastWalk_) {
    case Walk::None:
      traceDamage();
      return CACHE_INVALID;
    case Walk::ByDirectory:
      return walkByDirectory(emitter, evaluator, caseSensitive);
    case Walk::Parallel: {
      bool started = false;
      int32_t result = walkInParallel(emitter, evaluator, caseSensitive, threads, &started);
      if (started) return result;
      lastWalk_ = Walk::OneByOne;
      return walkOneByOne(emitter);
    }
    case Walk::OneByOne: {
      // Criteria that did not parse before the walk take the record set's walk (their first
      // records parse them); otherwise the table's view is read on this thread.
      bool parsed = !hasText(evaluator.text()) || !(evaluator.needsParse() || evaluator.malformed());
      bool prepared = false;
      int32_t result = parsed ? walkHere(emitter, evaluator, caseSensitive, &prepared) : CACHE_SUCCESS;
      return prepared ? result : walkOneByOne(emitter);
    }
    default:
      return walkOneByOne(emitter);
  }
}
