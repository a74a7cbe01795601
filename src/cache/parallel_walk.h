// The walk of the whole files table spread over a pool of threads. The ids are cut into chunks;
// each thread of the pool takes the next chunk, reads its records, tests them against the
// query's criteria (with an evaluator of its own, prepared exactly as the query thread's) and
// keeps the selected rows; the query thread hands the rows of chunk after chunk, in id order, to
// the result emitter. The answer is therefore the one walk's, row by row: the same rows in the
// same order, the walk stopping at the same damaged record or at the same time-out, and the
// criteria's diagnostics written on the query thread in the same order among the rows.
//
// The threads run ahead of the query thread by a bounded number of chunks, so the memory held
// stays small whatever the answer's size, and all of them are joined before run returns.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "cache/deferred_log.h"
#include "criteria/criteria_evaluator.h"
#include "record/field_list.h"

class ResultEmitter;
class TableReader;

// How the records are tested: the criteria text (empty: every live record is selected), the
// comparison mode, the buffer the query thread's evaluator was prepared against (its values
// too), and the fields the criteria read (null: whole records are read before the test).
struct WalkCriteria {
  const char16_t* text = u"";
  bool caseSensitive = false;
  const FieldList* buffer = nullptr;
  const FieldMask* criteriaFields = nullptr;
};

class ParallelWalk {
 public:
  // Ids per chunk: at least MIN_CHUNK_IDS (a chunk is worth handing over) and at most
  // MAX_CHUNK_IDS (a fraction of a millisecond of work, so the query thread starts early and the
  // threads share the end of the table evenly); between them, CHUNKS_PER_THREAD per thread. The
  // rows of the chunks ahead are held in memory (about 120 bytes a row): with 8 threads at most
  // 32 chunks of 4096 rows, some 16 MiB.
  static constexpr uint32_t MIN_CHUNK_IDS = 64;
  static constexpr uint32_t MAX_CHUNK_IDS = 4096;
  static constexpr uint32_t CHUNKS_PER_THREAD = 8;
  // Chunks the threads may be ahead of the query thread, per thread.
  static constexpr uint32_t CHUNKS_AHEAD_PER_THREAD = 4;

  ParallelWalk(const TableReader& reader, const WalkCriteria& criteria);
  ~ParallelWalk();
  ParallelWalk(const ParallelWalk&) = delete;
  ParallelWalk& operator=(const ParallelWalk&) = delete;

  // Gives each of threads threads its buffer and evaluator. False when one cannot be had or its
  // evaluator does not come out of its preparation parsed (the query thread then walks alone).
  bool prepare(size_t threads);
  // Runs the walk. *started tells whether any thread could be started; when none could, nothing
  // was emitted and the answer is CACHE_SUCCESS. Otherwise CACHE_SUCCESS, the emitter's code
  // that stopped it (QUERY_TIMEOUT, CACHE_INVALID), or CACHE_INVALID with *damaged set when a
  // record could not be read. Kept messages go to logger. Memory that runs out on a thread
  // throws std::bad_alloc here, once every thread is joined, as it would in the one walk.
  int32_t run(ResultEmitter& emitter, CcLogWrapper* logger, bool* started, bool* damaged);
  // The same walk chunk after chunk on the calling thread alone, after prepare(1): the answer
  // of run, with no thread started (memory that runs out throws std::bad_alloc as it comes).
  int32_t runHere(ResultEmitter& emitter, CcLogWrapper* logger, bool* damaged);

 private:
  struct Worker;
  struct Chunk;

  void workLoop(size_t worker);
  void fill(Worker& worker, uint32_t index, Chunk& chunk);
  bool keepRow(const FieldList& buffer, Chunk& chunk);
  // False when record id's stored name rules it out before it is decoded, or when the record
  // could not be read (chunk->damaged then set).
  bool mayMatch(Worker& worker, uint32_t id, Chunk* chunk) const;
  // Hands the chunk's rows to the emitter with its kept messages among them; *damaged tells
  // whether the chunk ended at a record that could not be read.
  int32_t emitChunk(Chunk& chunk, ResultEmitter& emitter, CcLogWrapper* logger, bool* damaged);

  const TableReader& reader_;
  WalkCriteria criteria_;
  FieldMask otherFields_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<std::unique_ptr<Chunk>> chunks_;  // a ring of chunksAhead_ slots
  uint32_t chunkIds_ = MAX_CHUNK_IDS;
  uint32_t chunkCount_ = 0;
  uint32_t chunksAhead_ = 1;

  std::mutex mutex_;
  std::condition_variable chunkReady_;  // a thread finished a chunk
  std::condition_variable slotFreed_;   // the query thread finished one, or the walk stops
  uint32_t nextChunk_ = 0;              // the next chunk a thread takes; guarded by mutex_
  uint32_t consumed_ = 0;               // chunks the query thread is done with; guarded by mutex_
  std::atomic<bool> stop_{false};
};
