// The crash-safe switch of a table's files to their compacted copies.
#include "store/table_switch.h"

#include <memory>
#include <utility>

#include "platform/platform.h"
#include "store/index_catalog.h"
#include "store/stored_name.h"
#include "store/table_files.h"
#include "store/table_io.h"

namespace {

bool fileExists(const std::u16string& path) {
  FsFileStatus status;
  return currentPlatform().fileStatus(path.c_str(), &status);
}

std::u16string markerPath(const TableFiles& files) {
  return files.pathOf(std::u16string(files.name()) + u"_cpt.ready");
}

// The index names of the marker at path; false when it cannot be opened.
bool readMarker(const TableFiles& files, const std::u16string& path, std::vector<std::u16string>* names) {
  std::unique_ptr<AbstractMmFile> file(files.makeFile(path.c_str()));
  if (!file || !file->open()) return false;
  uint64_t size = 0;
  const uint8_t* bytes = file->mappedView(&size);
  ByteReader in(bytes, size_t(size));
  std::u16string name;
  while (takeStoredName(in, &name) == NameRead::Ok) {
    // The marker is this table's own output; a name that leaves the directory is not followed.
    if (indexNameStaysInDirectory(name)) names->push_back(name);
  }
  file->close();
  return true;
}

}  // namespace

bool writeSwitchMarker(const TableFiles& files, const std::vector<std::u16string>& indexNames) {
  std::u16string partial = files.pathOf(std::u16string(files.name()) + u"_cpt.part");
  std::vector<uint8_t> bytes;
  for (const std::u16string& name : indexNames)
    if (!appendStoredName(bytes, name.c_str())) return false;
  std::unique_ptr<AbstractMmFile> file(files.makeFile(partial.c_str()));
  if (!file) return false;
  bool ok = file->create() && writeAll(file.get(), bytes.data(), bytes.size());
  ok = file->close() && ok;
  return ok && currentPlatform().replaceFile(partial.c_str(), markerPath(files).c_str()) == 0;
}

void removeSwitchMarker(const TableFiles& files) {
  currentPlatform().removeFile(markerPath(files).c_str());
}

bool finishSwitch(TableFiles& files) {
  std::u16string marker = markerPath(files);
  if (!fileExists(marker)) return true;
  std::vector<std::u16string> names;
  if (!readMarker(files, marker, &names)) return false;
  std::u16string name(files.name());
  std::vector<std::pair<std::u16string, std::u16string>> moves = {
      {files.pathOf(name + u"_cpt.dat"), files.dataPath()},
      {files.pathOf(name + u"_cpt.pxx"), files.positionPath()}};
  for (const std::u16string& index : names)
    moves.push_back({files.indexPath(index + u"_cpt"), files.indexPath(index)});
  Platform& platform = currentPlatform();
  bool ok = true;
  files.noteChange();
  for (const auto& move : moves)
    if (fileExists(move.first)) ok = platform.replaceFile(move.first.c_str(), move.second.c_str()) == 0 && ok;
  // The marker goes only when every copy is in place, so a failed step is retried next time.
  if (ok) platform.removeFile(marker.c_str());
  return ok;
}
