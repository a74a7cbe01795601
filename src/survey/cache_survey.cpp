// Surveying a cache folder without changing it.
#include "survey/cache_survey.h"

#include <algorithm>
#include <memory>

#include "base/little_endian.h"
#include "platform/folder_check.h"
#include "platform/mutex.h"
#include "platform/platform.h"
#include "record/cache_schema.h"
#include "sidefiles/cache_file_names.h"
#include "sidefiles/directory_counter.h"
#include "sidefiles/integrity_record.h"
#include "sidefiles/root_report_file.h"
#include "store/table_file_reader.h"
#include "survey/survey_trees.h"

namespace {

// The threads that hash the tables against their integrity record: status runs in fscan, the
// host, not inside a host's process, and uses the threads fscan gives the provider.
constexpr unsigned SURVEY_HASH_THREADS = 4;

std::string narrowOf(const std::u16string& text) {
  std::string narrow;
  if (currentPlatform().toNarrow(text.c_str(), &narrow)) return narrow;
  for (char16_t unit : text) narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
  return narrow;
}

std::u16string joinPath(const std::u16string& folder, const std::u16string& name) {
  return folder + (folder.empty() || folder.back() == u'\\' ? u"" : u"\\") + name;
}

// The absolute form of folder (as the cache makes it), or folder as it stands when it has none
// within the longest path.
std::u16string absolutePath(const char16_t* folder) {
  if (folder == nullptr) return std::u16string();
  std::u16string path(folder);
  std::vector<char16_t> buffer(FS_MAX_PATH);
  if (path.size() < FS_MAX_PATH && currentPlatform().fullPath(folder, buffer.data(), buffer.size())) {
    buffer.back() = 0;
    path = buffer.data();
  }
  return path;
}

bool fileExists(const std::u16string& path) {
  FsFileStatus status;
  return currentPlatform().fileStatus(path.c_str(), &status);
}

// The regular files directly in folder: their number and bytes.
void countFilesOnDisk(CacheSurvey* survey) {
  Platform& platform = currentPlatform();
  FsFindData data;
  FsFindHandle* handle = nullptr;
  std::u16string pattern = joinPath(survey->folder, u"*");
  if (platform.findFirst(pattern.c_str(), &data, &handle).status != FsFindStatus::Ok) return;
  do {
    if ((data.attributes & (FS_ATTR_DIRECTORY | FS_ATTR_REPARSE_POINT)) != 0) continue;
    ++survey->filesOnDisk;
    survey->bytesOnDisk += data.size;
  } while (platform.findNext(handle, &data).status == FsFindStatus::Ok);
  platform.findClose(handle);
}

// Whether anything stands at path, not following a link (a link or a FIFO in a cache file's
// place is there, and makes the cache damaged or interrupted as it does for the next query).
bool entryExists(const std::u16string& path) {
  return currentPlatform().entryExists(path.c_str());
}

// The counter file's value; false when it is missing, refused (the platform's safe open) or
// shorter than 4 bytes.
bool readCounter(const std::u16string& path, uint32_t* value) {
  FILE* file = currentPlatform().openPrivateRead(path.c_str());
  if (file == nullptr) return false;
  uint8_t bytes[4];
  bool read = std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes;
  std::fclose(file);
  if (read) *value = loadLE32(bytes);
  return read;
}

template <size_t N>
bool schemaIs(const FieldList& schema, const CacheColumn (&columns)[N]) {
  if (schema.count() != N) return false;
  for (uint32_t i = 0; i < N; ++i) {
    const Field* field = schema.fieldAt(i);
    if (field->type() != columns[i].type || std::u16string(field->name()) != columns[i].name) return false;
  }
  return true;
}

// Opens table name as one of the cache's (laid out by columns) into *reader; false with *why.
template <size_t N>
bool openCacheTable(const std::u16string& folder, const char16_t* name, const CacheColumn (&columns)[N],
                    TableFileReader* reader, std::string* why) {
  std::string table = narrowOf(name);
  if (!reader->open(folder, name, /*compressed=*/true)) {
    *why = "the table " + table + ": " + reader->why();
    return false;
  }
  if (!schemaIs(reader->schema(), columns)) {
    *why = "the table " + table + " is not one of the cache's";
    return false;
  }
  return true;
}

bool readDirectories(TableFileReader& reader, SurveyTrees* trees, uint32_t* highestId) {
  FieldList fields;
  addCacheColumns(fields, DIRECTORY_COLUMNS);
  FieldMask mask;
  for (uint32_t column : {DIR_ID, DIR_PATHNAME, DIR_PARENTID, DIR_CREATIONTIME}) mask.set(column);
  *highestId = 0;
  while (reader.next(&fields, mask)) {
    uint32_t id = uint32_t(fields.fieldAt(DIR_ID)->getInt32());
    trees->addDirectory(id, uint32_t(fields.fieldAt(DIR_PARENTID)->getInt32()),
                        uint32_t(fields.fieldAt(DIR_CREATIONTIME)->getInt32()),
                        fields.fieldAt(DIR_PATHNAME)->getText());
    *highestId = std::max(*highestId, id);
  }
  return !reader.damaged();
}

bool countFiles(TableFileReader& reader, SurveyTrees* trees) {
  FieldList fields;
  addCacheColumns(fields, FILE_COLUMNS);
  FieldMask mask;
  mask.set(FILE_PATHID);
  while (reader.next(&fields, mask)) trees->addFile(uint32_t(fields.fieldAt(FILE_PATHID)->getInt32()));
  return !reader.damaged();
}

bool damaged(CacheSurvey* survey, const std::string& why) {
  survey->state = CacheState::Damaged;
  survey->reason = why;
  return false;
}

// What is read of an interrupted cache's tables is what a stopped process left, which the next
// query discards without reading: tables it cannot read are the interruption, not damage.
bool unreadable(CacheSurvey* survey, bool interrupted, const std::string& why) {
  if (!interrupted) return damaged(survey, why);
  survey->state = CacheState::Interrupted;
  survey->trees.clear();
  return false;
}

// Reads the tables of a locked cache into survey: its state (Ready, Interrupted or Damaged) and
// trees.
bool readTables(const char16_t* directoriesTable, const char16_t* filesTable, CacheSurvey* survey) {
  const std::u16string& folder = survey->folder;
  bool interrupted = entryExists(joinPath(folder, std::u16string(directoriesTable) + u".cuflag"));
  uint32_t counter = 0;
  bool counted = readCounter(joinPath(folder, std::u16string(directoriesTable) + u".counter"), &counter);
  if (!interrupted && (!counted || counter >= DIRECTORY_COUNTER_LIMIT))
    return damaged(survey,
                   counted ? "its counter is out of range" : "its counter file is missing or cut short");
  // The tables' files must be those the last close recorded, as the next query requires.
  IntegrityVerdict integrity =
      interrupted ? IntegrityVerdict::Whole
                  : verifyIntegrityRecord(
                        folder, tableFileNames(directoriesTable, filesTable),
                        joinPath(folder, std::u16string(directoriesTable) + INTEGRITY_RECORD_SUFFIX),
                        SURVEY_HASH_THREADS);
  if (integrity != IntegrityVerdict::Whole) return damaged(survey, integrityVerdictText(integrity));
  TableFileReader directories, files;
  std::string why;
  if (!openCacheTable(folder, directoriesTable, DIRECTORY_COLUMNS, &directories, &why) ||
      !openCacheTable(folder, filesTable, FILE_COLUMNS, &files, &why))
    return unreadable(survey, interrupted, why);
  SurveyTrees trees;
  uint32_t highestId = 0;
  if (!readDirectories(directories, &trees, &highestId))
    return unreadable(survey, interrupted,
                      "a record of the table " + narrowOf(directoriesTable) + " cannot be read");
  // The counter is written when a query ends: a process stopped during a build (its marker
  // still there) leaves it behind the rows it wrote, which is the interruption, not damage.
  if (!interrupted && counted && highestId > counter)
    return damaged(survey, "its counter is behind its directories");
  StoredRootReports reports;
  readRootReportFile(joinPath(folder, std::u16string(directoriesTable) + u".report").c_str(), &reports);
  trees.findTrees(reports);
  if (!countFiles(files, &trees))
    return unreadable(survey, interrupted,
                      "a record of the table " + narrowOf(filesTable) + " cannot be read");
  survey->trees = trees.trees();
  survey->state = interrupted ? CacheState::Interrupted : CacheState::Ready;
  return true;
}

// Whether the folder may be read; otherwise survey says why.
bool folderReadable(CacheSurvey* survey) {
  if (!fileExists(survey->folder)) {
    survey->state = CacheState::Missing;
    return false;
  }
  FsFolderCheck check = currentPlatform().checkPrivateFolder(survey->folder.c_str());
  if (check.problem == FsFolderProblem::None) return true;
  survey->state = CacheState::Refused;
  survey->reason = folderRefusalLine(FS_CACHE_FOLDER_REFUSAL, narrowOf(survey->folder), check.problem,
                                     narrowOf(check.where));
  return false;
}

}  // namespace

CacheSurvey surveyCache(const char16_t* folder, const char16_t* directoriesTable, const char16_t* filesTable,
                        uint32_t timeoutMs) {
  CacheSurvey survey;
  survey.folder = absolutePath(folder);
  if (folder == nullptr || !folderReadable(&survey)) return survey;
  // Counted before the lock is taken: natively the lock adds its own file while it is held.
  countFilesOnDisk(&survey);
  if (!entryExists(joinPath(survey.folder, std::u16string(directoriesTable) + u".dat")) &&
      !entryExists(joinPath(survey.folder, std::u16string(filesTable) + u".dat"))) {
    survey.state = CacheState::Missing;
    return survey;
  }
  std::unique_ptr<AbstractMutex> lock(
      createMutex(cacheMutexName(survey.folder).c_str(), survey.folder.c_str()));
  int32_t waited = lock ? lock->wait(timeoutMs) : SYNC_WAIT_FAILED;
  if (waited == SYNC_WAIT_TIMEOUT) {
    survey.state = CacheState::InUse;
  } else if (waited != SYNC_WAIT_OK) {
    survey.state = CacheState::Refused;
    survey.reason = "its lock cannot be taken";
  } else {
    readTables(directoriesTable, filesTable, &survey);
    lock->release();
  }
  return survey;
}

const char* cacheStateName(CacheState state) {
  switch (state) {
    case CacheState::Missing:
      return "missing";
    case CacheState::Ready:
      return "ready";
    case CacheState::InUse:
      return "in-use";
    case CacheState::Interrupted:
      return "interrupted";
    case CacheState::Damaged:
      return "damaged";
    case CacheState::Refused:
      return "refused";
  }
  return "unknown";
}
