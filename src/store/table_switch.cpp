// The switch from a table's files to their compacted copies, made safe against a crash: a
// marker file names the copies once they are complete, and whoever opens the table next
// finishes a switch that a crash interrupted, so the table is never left half old, half new.
//
// Marker D + N + "_cpt.ready": for each index of the table, the index name's byte length (u32)
// and the name in UTF-16LE. It is written under another name and renamed in one step, so it is
// either absent or whole. While it exists, every copy still present (D + N + "_cpt.dat",
// D + N + "_cpt.pxx", D + index + "_cpt.idx") is to replace its original.
#include <string>
#include <vector>

#include "host/zytm.h"
#include "platform/platform.h"
#include "store/fs_table.h"
#include "store/table_io.h"

namespace {

// D + a + b as a string ("" when D is missing).
std::u16string inDirectory(const char16_t* directory, const std::u16string& a, const char16_t* b) {
  if (!directory) return std::u16string();
  return std::u16string(directory) + a + b;
}

bool fileExists(const std::u16string& path) {
  FsFileStatus status;
  return currentPlatform().fileStatus(path.c_str(), &status);
}

}  // namespace

std::u16string FS_Table::switchMarkerPath() const {
  return name_ ? inDirectory(directory_, name_, u"_cpt.ready") : std::u16string();
}

bool FS_Table::writeSwitchMarker(const std::vector<std::u16string>& indexNames) {
  std::u16string partial = inDirectory(directory_, name_, u"_cpt.part");
  std::vector<uint8_t> bytes;
  for (const std::u16string& name : indexNames) putName(bytes, name.c_str());
  AbstractMmFile* file = makeFile(partial.c_str());
  if (!file) return false;
  bool ok = file->create() && writeAll(file, bytes.data(), bytes.size());
  ok = file->close() && ok;
  delete file;
  return ok && currentPlatform().replaceFile(partial.c_str(), switchMarkerPath().c_str()) == 0;
}

void FS_Table::removeSwitchMarker() {
  if (!name_) return;
  currentPlatform().removeFile(switchMarkerPath().c_str());
}

bool FS_Table::finishSwitch() {
  std::u16string marker = switchMarkerPath();
  if (marker.empty() || !fileExists(marker)) return true;
  std::vector<std::u16string> names;
  AbstractMmFile* file = makeFile(marker.c_str());
  if (!file || !file->open()) {
    delete file;
    return false;
  }
  std::u16string name;
  while (readName(file, &name)) {
    // The marker is this table's own output; a name that leaves the directory is not followed.
    if (!name.empty() && name.find_first_of(u"\\/:") == std::u16string::npos) names.push_back(name);
  }
  file->close();
  delete file;
  std::vector<std::pair<std::u16string, std::u16string>> moves = {
      {inDirectory(directory_, name_, u"_cpt.dat"), dataPath_},
      {inDirectory(directory_, name_, u"_cpt.pxx"), positionPath_}};
  for (const std::u16string& index : names)
    moves.push_back({inDirectory(directory_, index, u"_cpt.idx"), inDirectory(directory_, index, u".idx")});
  Platform& platform = currentPlatform();
  bool ok = true;
  ++changes_;
  for (const auto& move : moves)
    if (fileExists(move.first)) ok = platform.replaceFile(move.first.c_str(), move.second.c_str()) == 0 && ok;
  // The marker goes only when every copy is in place, so a failed step is retried next time.
  if (ok) platform.removeFile(marker.c_str());
  return ok;
}
