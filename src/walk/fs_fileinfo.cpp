// Construction, texts, setters and completing getters of the file-information record.
#include "walk/fs_fileinfo.h"

#include <atomic>

#include "base/text_basic.h"
#include "host/zytm.h"
#include "record/text_block.h"
#include "walk/fs_drive_list.h"

namespace {

// Counts constructions down from 1; the construction that sees 1 builds the drive list. The
// count wraps after 2^32 constructions, which is harmless: the list is built only once.
std::atomic<int32_t> constructionsLeftBeforeList{1};

void replaceText(char16_t** field, const char16_t* text) {
  char16_t* copy = duplicateText(text);
  zytm_free(*field);
  *field = copy;
}

}  // namespace

FsFileInfo::FsFileInfo() {
  textA_ = duplicateText(u"0");
  textB_ = duplicateText(u"0");
  if (constructionsLeftBeforeList.fetch_sub(1) == 1) fileInfoDriveList();
}

FsFileInfo::~FsFileInfo() {
  zytm_free(directory_);
  zytm_free(fileName_);
  zytm_free(textA_);
  zytm_free(textB_);
}

void FsFileInfo::setDirectory(const char16_t* text) {
  replaceText(&directory_, text);
}

void FsFileInfo::setFileName(const char16_t* text) {
  replaceText(&fileName_, text);
}

void FsFileInfo::setMode(uint32_t mode) {
  mode_ = mode;
  known_ |= FSINFO_MODE;
}

void FsFileInfo::setSize(uint64_t size) {
  size_ = size;
  known_ |= FSINFO_SIZE;
}

void FsFileInfo::setAccessTime(int64_t seconds) {
  accessTime_ = seconds;
  known_ |= FSINFO_ACCESS_TIME;
}

void FsFileInfo::setCreationTime(int64_t seconds) {
  creationTime_ = seconds;
  known_ |= FSINFO_CREATION_TIME;
}

void FsFileInfo::setModificationTime(int64_t seconds) {
  modificationTime_ = seconds;
  known_ |= FSINFO_MODIFICATION_TIME;
}

uint32_t FsFileInfo::getMode() {
  if (!(known_ & FSINFO_MODE)) updateInfo();
  return mode_;
}

uint64_t FsFileInfo::getSize() {
  if (!(known_ & FSINFO_SIZE)) updateInfo();
  return size_;
}

int32_t FsFileInfo::getDrive() {
  if (!(known_ & FSINFO_DRIVE)) updateInfo();
  return drive_;
}

int32_t FsFileInfo::getGroup() {
  if (!(known_ & FSINFO_GROUP)) updateInfo();
  return group_;
}

int32_t FsFileInfo::getUser() {
  if (!(known_ & FSINFO_USER)) updateInfo();
  return user_;
}

int32_t FsFileInfo::getInode() {
  if (!(known_ & FSINFO_INODE)) updateInfo();
  return inode_;
}

int64_t FsFileInfo::getAccessTime() {
  if (!(known_ & FSINFO_ACCESS_TIME)) updateInfo();
  return accessTime_;
}

int64_t FsFileInfo::getCreationTime() {
  if (!(known_ & FSINFO_CREATION_TIME)) updateInfo();
  return creationTime_;
}

int64_t FsFileInfo::getModificationTime() {
  if (!(known_ & FSINFO_MODIFICATION_TIME)) updateInfo();
  return modificationTime_;
}

int32_t FsFileInfo::getLinkCount() {
  if (!(known_ & FSINFO_LINK_COUNT)) updateInfo();
  return linkCount_;
}
