// The files table's walk on a pool of threads, answered in id order on the query thread.
#include "cache/parallel_walk.h"

#include <algorithm>
#include <new>

#include "base/thread_pool.h"
#include "cache/cache_codes.h"
#include "cache/result_emitter.h"
#include "criteria/name_prefilter.h"
#include "record/cache_schema.h"
#include "store/table_reader.h"

namespace {

// A text offset that stands for a null text.
constexpr uint32_t NO_TEXT = 0xFFFFFFFFu;

}  // namespace

// One selected row of a chunk; its texts lie in the chunk's text pool.
struct MatchedFile {
  uint32_t pathId;
  uint32_t attr;
  uint64_t size;
  uint32_t crc32;
  uint32_t q32;
  uint32_t name;  // offsets into the chunk's texts, or NO_TEXT
  uint32_t md5;
};

struct ParallelWalk::Chunk {
  bool ready = false;     // filled by a thread and not yet handed over; guarded by mutex_
  bool damaged = false;   // the walk stopped at a record it could not read, after rows
  bool noMemory = false;  // the rows could not be kept: memory ran out
  std::vector<MatchedFile> rows;
  std::vector<char16_t> texts;
  std::vector<DeferredMessage> messages;
};

struct ParallelWalk::Worker {
  explicit Worker(const FieldList& schema) : buffer(schema) {}
  FieldList buffer;
  std::unique_ptr<CriteriaEvaluator> evaluator;
  NamePrefilter prefilter;  // rules names out from their stored bytes, when the criteria allow
  DeferredLog log;
  size_t rowCount = 0;  // rows of the chunk being filled: the position of its messages
};

ParallelWalk::ParallelWalk(const TableReader& reader, const WalkCriteria& criteria)
    : reader_(reader), criteria_(criteria) {
  if (criteria_.criteriaFields) otherFields_ = ~*criteria_.criteriaFields;
}

ParallelWalk::~ParallelWalk() {}

bool ParallelWalk::prepare(size_t threads) {
  if (threads == 0 || !criteria_.buffer) return false;
  bool hasCriteria = criteria_.text && criteria_.text[0];
  for (size_t i = 0; i < threads; ++i) {
    std::unique_ptr<Worker> worker(new Worker(*criteria_.buffer));
    if (!reader_.matchesSchema(worker->buffer)) return false;
    // The thread reads long names into blocks of its own heap: the host is called on its thread.
    if (!worker->buffer.setProcessHeapTexts(true)) return false;
    if (hasCriteria) {
      worker->evaluator.reset(new CriteriaEvaluator(criteria_.text));
      CriteriaEvaluator& evaluator = *worker->evaluator;
      // The query thread's evaluator was parsed by its look for an index key, against the same
      // buffer values: so is this one, and every record is then judged by the same tree walk.
      if (!evaluator.valid() || !evaluator.setRecordFields(&worker->buffer)) return false;
      evaluator.getIndexKey();
      if (evaluator.needsParse() || evaluator.malformed()) return false;
      evaluator.setLogger(&worker->log);
      worker->prefilter.prepare(evaluator, worker->buffer);
    }
    workers_.push_back(std::move(worker));
  }
  uint32_t ids = reader_.idCount();
  uint32_t wanted = ids / uint32_t(threads * CHUNKS_PER_THREAD);
  chunkIds_ = std::min(MAX_CHUNK_IDS, std::max(MIN_CHUNK_IDS, wanted));
  chunkCount_ = ids / chunkIds_ + (ids % chunkIds_ != 0 ? 1 : 0);
  chunksAhead_ = uint32_t(threads) * CHUNKS_AHEAD_PER_THREAD;
  for (uint32_t i = 0; i < chunksAhead_; ++i) chunks_.emplace_back(new Chunk());
  return true;
}

bool ParallelWalk::keepRow(const FieldList& buffer, Chunk& chunk) {
  MatchedFile row;
  row.pathId = uint32_t(buffer.fieldAt(FILE_PATHID)->getInt32());
  row.attr = uint32_t(buffer.fieldAt(FILE_ATTR)->getInt32());
  row.size = uint64_t(buffer.fieldAt(FILE_SIZE)->getInt64());
  row.crc32 = uint32_t(buffer.fieldAt(FILE_CRC32)->getInt32());
  row.q32 = uint32_t(buffer.fieldAt(FILE_Q32)->getInt32());
  uint32_t* offsets[] = {&row.name, &row.md5};
  const Field* texts[] = {buffer.fieldAt(FILE_FILENAME), buffer.fieldAt(FILE_MD5)};
  for (size_t i = 0; i < 2; ++i) {
    const char16_t* text = texts[i]->getText();
    if (!text) {
      *offsets[i] = NO_TEXT;
      continue;
    }
    *offsets[i] = uint32_t(chunk.texts.size());
    chunk.texts.insert(chunk.texts.end(), text, text + texts[i]->getTextLength() + 1);
  }
  chunk.rows.push_back(row);
  return true;
}

bool ParallelWalk::mayMatch(Worker& worker, uint32_t id, Chunk* chunk) const {
  const NamePrefilter& prefilter = worker.prefilter;
  if (!prefilter.usable()) return true;
  StoredValue name;
  // The record is checked as the full read checks it, so the walk stops at the same damage.
  if (reader_.readText(id, worker.buffer, prefilter.fieldIndex(), &name) != RecordRead::Loaded) {
    chunk->damaged = true;
    return false;
  }
  return prefilter.mayMatch(name.utf8, name.utf8Length, name.isNull);
}

void ParallelWalk::fill(Worker& worker, uint32_t index, Chunk& chunk) {
  chunk.damaged = false;
  chunk.rows.clear();
  chunk.texts.clear();
  chunk.messages.clear();
  worker.rowCount = 0;
  worker.log.setTarget(&chunk.messages, &worker.rowCount);
  uint32_t first = index * chunkIds_;
  uint32_t last = std::min(reader_.idCount(), first + chunkIds_);
  const FieldMask* mask = criteria_.criteriaFields;
  for (uint32_t id = first; id < last && !stop_.load(std::memory_order_relaxed); ++id) {
    if (reader_.offsetOf(id) == 0) continue;
    if (!mayMatch(worker, id, &chunk)) {
      if (chunk.damaged) break;
      continue;
    }
    if (reader_.read(id, worker.buffer, mask) != RecordRead::Loaded) {
      chunk.damaged = true;
      break;
    }
    if (worker.evaluator && worker.evaluator->evaluate(&worker.buffer, nullptr, criteria_.caseSensitive) <= 0)
      continue;
    // A record the criteria select is loaded whole before it is kept.
    if (mask && reader_.read(id, worker.buffer, &otherFields_) != RecordRead::Loaded) {
      chunk.damaged = true;
      break;
    }
    keepRow(worker.buffer, chunk);
    worker.rowCount = chunk.rows.size();
  }
  worker.log.setTarget(nullptr, nullptr);
}

void ParallelWalk::workLoop(size_t index) {
  Worker& worker = *workers_[index];
  for (;;) {
    uint32_t taken = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      slotFreed_.wait(lock, [&] {
        return stop_.load() || nextChunk_ >= chunkCount_ || nextChunk_ < consumed_ + chunksAhead_;
      });
      if (stop_.load() || nextChunk_ >= chunkCount_) return;
      taken = nextChunk_++;
    }
    Chunk& chunk = *chunks_[taken % chunksAhead_];
    chunk.noMemory = false;
    // Memory that runs out on this thread is told to the query thread, which fails as the one
    // walk would, instead of ending the process.
    try {
      fill(worker, taken, chunk);
    } catch (const std::bad_alloc&) {
      chunk.noMemory = true;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      chunk.ready = true;
    }
    chunkReady_.notify_all();
  }
}

int32_t ParallelWalk::emitChunk(Chunk& chunk, ResultEmitter& emitter, CcLogWrapper* logger, bool* damaged) {
  size_t message = 0;
  for (size_t i = 0; i < chunk.rows.size(); ++i) {
    // The diagnostics of the records read before this row came before it in the one walk too.
    for (; message < chunk.messages.size() && chunk.messages[message].position <= i; ++message)
      writeDeferred(logger, chunk.messages[message]);
    const MatchedFile& m = chunk.rows[i];
    FileRow row;
    row.pathId = m.pathId;
    row.name = m.name == NO_TEXT ? nullptr : chunk.texts.data() + m.name;
    row.size = m.size;
    row.attr = m.attr;
    row.md5 = m.md5 == NO_TEXT ? nullptr : chunk.texts.data() + m.md5;
    row.crc32 = m.crc32;
    row.q32 = m.q32;
    int32_t offered = emitter.offer(row);
    if (offered != CACHE_SUCCESS) return offered;
  }
  for (; message < chunk.messages.size(); ++message) writeDeferred(logger, chunk.messages[message]);
  *damaged = chunk.damaged;
  return chunk.damaged ? CACHE_INVALID : CACHE_SUCCESS;
}

int32_t ParallelWalk::run(ResultEmitter& emitter, CcLogWrapper* logger, bool* started, bool* damaged) {
  *damaged = false;
  // Workers take chunks in turn, so a pool given fewer threads than asked still walks them all.
  ThreadPool pool(unsigned(workers_.size()));
  *started = pool.workers() > 0;
  if (!*started) return CACHE_SUCCESS;
  for (unsigned i = 0; i < pool.workers(); ++i) pool.submit([this, i] { workLoop(i); });
  int32_t result = CACHE_SUCCESS;
  bool noMemory = false;
  for (uint32_t index = 0; index < chunkCount_ && result == CACHE_SUCCESS && !noMemory; ++index) {
    Chunk& chunk = *chunks_[index % chunksAhead_];
    {
      std::unique_lock<std::mutex> lock(mutex_);
      chunkReady_.wait(lock, [&] { return chunk.ready; });
    }
    noMemory = chunk.noMemory;
    if (!noMemory) result = emitChunk(chunk, emitter, logger, damaged);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      chunk.ready = false;
      consumed_ = index + 1;
    }
    slotFreed_.notify_all();
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_.store(true);
  }
  slotFreed_.notify_all();
  pool.wait();
  if (noMemory) throw std::bad_alloc();
  return result;
}

int32_t ParallelWalk::runHere(ResultEmitter& emitter, CcLogWrapper* logger, bool* damaged) {
  *damaged = false;
  if (workers_.empty()) return CACHE_SUCCESS;
  int32_t result = CACHE_SUCCESS;
  Chunk& chunk = *chunks_[0];
  for (uint32_t index = 0; index < chunkCount_ && result == CACHE_SUCCESS; ++index) {
    fill(*workers_[0], index, chunk);
    result = emitChunk(chunk, emitter, logger, damaged);
  }
  return result;
}
