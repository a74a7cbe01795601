// The rows of a cache build written on a thread of their own, so that the walk's thread only
// walks: it hands each directories row and files row over in walk order, a batch at a time, and
// the writer inserts them into the tables in exactly that order. The tables' bytes are therefore
// those of the walk writing each row itself, row for row.
//
// The writer calls nothing of the host: its record buffers keep their texts in the process's
// heap, and the tables' inserts call no host service for a name of at most 255 units, which
// every listed name is (index keys of such texts are made on the stack). It writes rows without checksums
// only (a build that keeps checksums reads the files on the walk's thread, under the host's throttle, and
// writes its rows there).
//
// At most BATCHES_AHEAD batches are handed over and not yet written, so the memory held stays
// small and the walk waits when the writer falls behind. The thread is started by start and
// joined by finish (or the destructor): none outlives the build.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/thread_pool.h"
#include "record/field_list.h"

class FS_Table;

class RowWriter {
 public:
  static constexpr size_t BATCH_ROWS = 2048;
  static constexpr size_t BATCHES_AHEAD = 4;

  // directories and files are the open tables, directoryRow and fileRow buffers laid out as
  // their schemas (copied here).
  RowWriter(FS_Table& directories, FS_Table& files, const FieldList& directoryRow, const FieldList& fileRow);
  ~RowWriter();
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;

  // Starts the thread; false when the buffers cannot be moved to the process's heap or no thread
  // can be started (the caller then writes its rows itself).
  bool start();
  // A directories row, as TreeBuilder writes it.
  void addDirectory(uint32_t id, const char16_t* name, const char16_t* shortName, uint32_t parentId,
                    uint32_t creationTime);
  // A files row without checksums (MD5 "0", CRC32 and Q32 0).
  void addFile(const char16_t* name, const char16_t* shortName, uint64_t size, uint32_t attr,
               uint32_t pathId);
  // Hands over what is left, waits until every row is written and joins the thread. False when
  // a row could not be written (the writer goes on with the rows after it, as the walk would).
  // Memory that ran out on the writer's thread throws std::bad_alloc here.
  bool finish();

 private:
  struct Row {
    bool directory;
    uint32_t id;  // ID (directories) or ATTR (files)
    uint32_t parentId;
    uint32_t creationTime;
    uint64_t size;
    size_t name;  // offsets into the batch's texts
    size_t shortName;
  };
  struct Batch {
    std::vector<Row> rows;
    std::u16string texts;
  };

  size_t addText(const char16_t* text);
  void handOver();
  // Hands over what is left and joins the writer once everything handed over is written.
  void stop();
  void work();
  void writeBatch(const Batch& batch);
  bool writeRow(const Batch& batch, const Row& row);

  FS_Table& directories_;
  FS_Table& files_;
  FieldList directoryRow_;
  FieldList fileRow_;
  std::unique_ptr<Batch> filling_;  // the walk's thread's

  std::mutex mutex_;
  std::condition_variable handed_;   // a batch was handed over, or the walk ended
  std::condition_variable written_;  // a batch was written
  std::deque<std::unique_ptr<Batch>> queue_;
  std::vector<std::unique_ptr<Batch>> spare_;  // written batches, kept for their storage
  bool ending_ = false;
  bool failed_ = false;    // a row could not be written; guarded by mutex_
  bool noMemory_ = false;  // memory ran out on the writer; guarded by mutex_
  std::unique_ptr<ThreadPool> pool_;
};
