// control_provider.dll: the list of files below the include roots.
#include "control_provider.h"
#include "libbase.h"
#include "ucrt_declarations.h"
#include "win32_declarations.h"

namespace {

// Collects files by a recursive walk that shares one path buffer. addTree writes the root with a
// closing backslash, addFolder appends each subfolder's name and cuts it off again after the
// visit, and add stores copies of the texts. A folder that fails turns the answer to false, but
// the walk goes on with its siblings.
constexpr size_t PATH_CAPACITY = 1024;

wchar_t* zytmCopy(const wchar_t* text, size_t length) {
  wchar_t* copy = static_cast<wchar_t*>(zytm_malloc((length + 1) * sizeof(wchar_t)));
  if (copy == nullptr) return nullptr;
  memcpy(copy, text, length * sizeof(wchar_t));
  copy[length] = 0;
  return copy;
}

bool isDots(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

}  // namespace

ControlFileList::~ControlFileList() {
  for (size_t i = 0; i < count_; ++i) {
    zytm_free(files_[i].directory);
    zytm_free(files_[i].name);
  }
  delete[] files_;
}

bool ControlFileList::addTree(const wchar_t* root) {
  wchar_t* path = new wchar_t[PATH_CAPACITY];
  size_t length = wcslen(root);
  // Leaves room for the backslash that may be added and for the closing zero: "C:\a" (4
  // characters) becomes "C:\a\" (5).
  bool ok = length + 2 < PATH_CAPACITY;
  if (ok) {
    memcpy(path, root, (length + 1) * sizeof(wchar_t));
    if (length > 0 && path[length - 1] != L'\\') path[length++] = L'\\';
    path[length] = 0;
    ok = addFolder(path, length, PATH_CAPACITY);
  }
  delete[] path;
  return ok;
}

// path holds the folder with its closing backslash (length characters).
bool ControlFileList::addFolder(wchar_t* path, size_t length, size_t capacity) {
  if (length + 2 >= capacity) return false;
  path[length] = L'*';
  path[length + 1] = 0;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW(path, &entry);
  // Cuts the star off at once, because add and the nested calls need path to be the folder alone.
  path[length] = 0;
  if (find == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  do {
    // Following the dot entries would walk the same folder or its parent again, and a link could
    // lead out of the tree or round in a circle. continue still runs the loop's FindNextFileW, so
    // the walk moves on.
    if (isDots(entry.cFileName) || (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) continue;
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      add(path, length, entry.cFileName, (uint64_t(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow);
      continue;
    }
    size_t nameLength = wcslen(entry.cFileName);
    if (length + nameLength + 2 >= capacity) {
      ok = false;
      continue;
    }
    memcpy(path + length, entry.cFileName, nameLength * sizeof(wchar_t));
    path[length + nameLength] = L'\\';
    path[length + nameLength + 1] = 0;
    // The call stands left of && so that it runs even when ok is already false; the other way
    // round, one failure would skip the remaining subfolders.
    ok = addFolder(path, length + nameLength + 1, capacity) && ok;
    path[length] = 0;
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return ok;
}

void ControlFileList::add(const wchar_t* directory, size_t directoryLength, const wchar_t* name,
                          uint64_t size) {
  if (count_ == room_) {
    size_t room = room_ == 0 ? 64 : room_ * 2;
    ControlFile* grown = new ControlFile[room];
    // The room grows 64, 128, 256. A byte copy hands the text pointers to the new array, and
    // deleting the old one frees no text.
    if (count_ > 0) memcpy(grown, files_, count_ * sizeof(ControlFile));
    delete[] files_;
    files_ = grown;
    room_ = room;
  }
  files_[count_++] = ControlFile{zytmCopy(directory, directoryLength), zytmCopy(name, wcslen(name)), size};
}
