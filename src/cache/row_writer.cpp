// Writing a build's rows on a thread of their own, in the walk's order.
#include "cache/row_writer.h"

#include <new>
#include <utility>

#include "record/cache_schema.h"
#include "store/fs_table.h"

// The tables are held by reference and must outlive this object, whose destructor may still insert
// rows.
RowWriter::RowWriter(FS_Table& directories, FS_Table& files, const FieldList& directoryRow,
                     const FieldList& fileRow)
    : directories_(directories), files_(files), directoryRow_(directoryRow), fileRow_(fileRow) {}

RowWriter::~RowWriter() {
  stop();
}

bool RowWriter::start() {
  if (!directoryRow_.setProcessHeapTexts(true) || !fileRow_.setProcessHeapTexts(true)) return false;
  // Set once for the whole build: writeRow never touches these three columns.
  fileRow_.fieldAt(FILE_MD5)->setText(u"0");
  fileRow_.fieldAt(FILE_CRC32)->setInt32(0);
  fileRow_.fieldAt(FILE_Q32)->setInt32(0);
  filling_.reset(new Batch());
  filling_->rows.reserve(BATCH_ROWS);
  // A single worker keeps the inserts in the order of the queue.
  pool_.reset(new ThreadPool(1));
  if (pool_->submit([this] { work(); })) return true;
  // A null pool_ makes a later stop() return at once.
  pool_.reset();
  return false;
}

// Returns an offset, since a later append may move the buffer. "ab" followed by a null text gives
// 0 and 3, the null being kept as an empty string.
size_t RowWriter::addText(const char16_t* text) {
  size_t at = filling_->texts.size();
  if (text) filling_->texts.append(text);
  filling_->texts.push_back(u'\0');
  return at;
}

void RowWriter::addDirectory(uint32_t id, const char16_t* name, const char16_t* shortName, uint32_t parentId,
                             uint32_t creationTime) {
  size_t nameAt = addText(name);
  size_t shortAt = addText(shortName);
  filling_->rows.push_back(Row{true, id, parentId, creationTime, 0, nameAt, shortAt});
  // Checked only after the row is in, so a row and its texts always share one batch.
  if (filling_->rows.size() >= BATCH_ROWS) handOver();
}

void RowWriter::addFile(const char16_t* name, const char16_t* shortName, uint64_t size, uint32_t attr,
                        uint32_t pathId) {
  size_t nameAt = addText(name);
  size_t shortAt = addText(shortName);
  // A files row reuses the directory fields: attr travels as id and pathId as parentId, which
  // writeRow undoes.
  filling_->rows.push_back(Row{false, attr, pathId, 0, size, nameAt, shortAt});
  if (filling_->rows.size() >= BATCH_ROWS) handOver();
}

void RowWriter::handOver() {
  std::unique_ptr<Batch> next;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    written_.wait(lock, [this] { return queue_.size() < BATCHES_AHEAD; });
    queue_.push_back(std::move(filling_));
    if (!spare_.empty()) {
      next = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  handed_.notify_one();
  // Allocating outside the lock does not hold up the writer.
  if (!next) {
    next.reset(new Batch());
    next->rows.reserve(BATCH_ROWS);
  }
  // A spare batch still carries its written rows and texts.
  next->rows.clear();
  next->texts.clear();
  filling_ = std::move(next);
}

// Runs again from the destructor after finish, when pool_ is already null.
void RowWriter::stop() {
  if (!pool_) return;
  if (!filling_->rows.empty()) handOver();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so that the writer cannot miss it between testing its condition and
    // going to sleep.
    ending_ = true;
  }
  handed_.notify_one();
  pool_.reset();  // joins the writer once the queue is written
}

bool RowWriter::finish() {
  stop();
  // The writer is joined by now, so both flags are read without the lock.
  if (noMemory_) throw std::bad_alloc();
  return !failed_;
}

void RowWriter::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    handed_.wait(lock, [this] { return ending_ || !queue_.empty(); });
    // Reached with an empty queue only once ending_ is set; batches still queued at that point are
    // written first.
    if (queue_.empty()) return;
    std::unique_ptr<Batch> batch = std::move(queue_.front());
    queue_.pop_front();
    bool skip = noMemory_;
    lock.unlock();
    bool outOfMemory = false;
    // After memory ran out the rows are not written: the build fails as the walk's own
    // insert would have, and the walk is not kept waiting meanwhile.
    if (!skip) {
      try {
        writeBatch(*batch);
      } catch (const std::bad_alloc&) {
        // Kept as a flag because an exception must not leave the pool's task; finish throws it
        // again on the caller's thread.
        outOfMemory = true;
      }
    }
    lock.lock();
    if (outOfMemory) noMemory_ = true;
    spare_.push_back(std::move(batch));
    written_.notify_one();
  }
}

void RowWriter::writeBatch(const Batch& batch) {
  bool ok = true;
  // writeRow stands left of && so that it still runs after an earlier row has failed.
  for (const Row& row : batch.rows) ok = writeRow(batch, row) && ok;
  if (ok) return;
  std::lock_guard<std::mutex> lock(mutex_);
  failed_ = true;
}

bool RowWriter::writeRow(const Batch& batch, const Row& row) {
  const char16_t* name = batch.texts.data() + row.name;
  const char16_t* shortName = batch.texts.data() + row.shortName;
  if (row.directory) {
    // The casts keep the 32 bits: id 4294967295 is stored as -1 and becomes the same id again when
    // cast back to uint32_t.
    directoryRow_.fieldAt(DIR_ID)->setInt32(int32_t(row.id));
    directoryRow_.fieldAt(DIR_PATHNAME)->setText(name);
    directoryRow_.fieldAt(DIR_SHORTPATHNAME)->setText(shortName);
    directoryRow_.fieldAt(DIR_PARENTID)->setInt32(int32_t(row.parentId));
    directoryRow_.fieldAt(DIR_CREATIONTIME)->setInt32(int32_t(row.creationTime));
    return directories_.insertRecord(directoryRow_);
  }
  fileRow_.fieldAt(FILE_FILENAME)->setText(name);
  fileRow_.fieldAt(FILE_SHORTFILENAME)->setText(shortName);
  fileRow_.fieldAt(FILE_SIZE)->setInt64(int64_t(row.size));
  fileRow_.fieldAt(FILE_ATTR)->setInt32(int32_t(row.id));
  fileRow_.fieldAt(FILE_PATHID)->setInt32(int32_t(row.parentId));
  return files_.insertRecord(fileRow_);
}
