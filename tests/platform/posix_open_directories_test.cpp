// The POSIX layer's open directories over raw POSIX files: a walk's root opened from its path
// (a link or file there refused), subdirectories opened relative to their parent as listed
// (anything else under the name now is a change), listings through the open directory with the
// entries' own device and inode, and listed files opened only as the regular file listed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/drive_map.h"
#include "platform/platform.h"
#include "support/temp_directory.h"

namespace {

class PosixOpenDirectories : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.ok());
    ASSERT_TRUE(platform.nativePath(temp.path().c_str(), &native));
    ASSERT_TRUE(setDriveMapping(u'T', native));
    for (const char* dir : {"/d", "/d/sub", "/d/sub/inner", "/d/other", "/elsewhere"})
      ASSERT_EQ(mkdir((native + dir).c_str(), 0755), 0);
    for (const char* file : {"/d/file.txt", "/d/second.txt", "/elsewhere/file.txt"}) {
      FILE* out = std::fopen((native + file).c_str(), "wb");
      ASSERT_NE(out, nullptr);
      std::fputs("data", out);
      std::fclose(out);
    }
    ASSERT_EQ(symlink("sub", (native + "/d/link").c_str()), 0);
    ASSERT_EQ(symlink("file.txt", (native + "/d/filelink").c_str()), 0);
    ASSERT_EQ(mkfifo((native + "/d/fifo").c_str(), 0644), 0);
  }
  void TearDown() override {
    for (FsDirectory* held : opened) platform.closeDirectory(held);
    removeDriveMapping(u'T');
  }

  FsDirectory* root(const char16_t* path) {
    FsDirectory* directory = nullptr;
    EXPECT_EQ(FsFindStatus::Ok, platform.openRootDirectory(path, &directory).status);
    if (directory != nullptr) opened.push_back(directory);
    return directory;
  }

  // Every entry of the open directory by name.
  std::map<std::u16string, FsFindData> listing(FsDirectory* directory) {
    std::map<std::u16string, FsFindData> entries;
    FsFindData data;
    FsFindHandle* handle = nullptr;
    FsFindResult result = platform.listDirectory(directory, &data, &handle);
    while (result.status == FsFindStatus::Ok) {
      entries[data.name] = data;
      result = platform.findNext(handle, &data);
    }
    EXPECT_EQ(FsFindStatus::NoMoreFiles, result.status);
    platform.findClose(handle);
    return entries;
  }

  bool exchange(const char* a, const char* b) {
    return syscall(SYS_renameat2, AT_FDCWD, (native + a).c_str(), AT_FDCWD, (native + b).c_str(),
                   RENAME_EXCHANGE) == 0;
  }

  Platform& platform = systemPlatform();
  TempDirectory temp;
  std::string native;
  std::vector<FsDirectory*> opened;
};

TEST_F(PosixOpenDirectories, RootsOpenFromTheirPathWithoutALinkAtTheEnd) {
  struct Case {
    const char16_t* path;
    FsFindStatus status;
  } cases[] = {
      {u"T:\\", FsFindStatus::Ok},
      {u"T:\\d", FsFindStatus::Ok},
      {u"T:\\d\\link\\inner", FsFindStatus::Ok},  // a link before the last component is the path as given
      {u"T:\\d\\link", FsFindStatus::Refused},
      {u"T:\\d\\file.txt", FsFindStatus::Refused},
      {u"T:\\d\\fifo", FsFindStatus::Refused},
      {u"T:\\d\\missing", FsFindStatus::NotFound},
      {u"T:\\d\\", FsFindStatus::NotFound},  // a trailing backslash names nothing
  };
  for (const Case& c : cases) {
    FsDirectory* directory = nullptr;
    EXPECT_EQ(c.status, platform.openRootDirectory(c.path, &directory).status)
        << std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path));
    EXPECT_EQ(c.status == FsFindStatus::Ok, directory != nullptr);
    if (directory != nullptr) platform.closeDirectory(directory);
  }
}

TEST_F(PosixOpenDirectories, ListingsGiveEachEntrysOwnDeviceAndInode) {
  std::map<std::u16string, FsFindData> entries = listing(root(u"T:\\d"));
  for (const char* name : {"sub", "link", "file.txt", "fifo"}) {
    struct stat facts;
    ASSERT_EQ(lstat((native + "/d/" + name).c_str(), &facts), 0);
    const FsFindData& entry = entries.at(std::u16string(name, name + std::strlen(name)));
    EXPECT_EQ(uint64_t(facts.st_ino), entry.id.file) << name;
    EXPECT_EQ(uint64_t(facts.st_dev), entry.id.volume) << name;
  }
  EXPECT_EQ(1u, entries.count(u".."));
  EXPECT_EQ(FS_ATTR_DEVICE, entries.at(u"fifo").attributes);
  EXPECT_EQ(0u, listing(root(u"T:\\")).count(u".."));  // a drive root lists no "." or ".."
}

TEST_F(PosixOpenDirectories, ASubdirectoryOpensOnlyAsTheDirectoryListed) {
  FsDirectory* parent = root(u"T:\\d");
  std::map<std::u16string, FsFindData> entries = listing(parent);
  struct Case {
    const char* label;
    const char16_t* name;
    const char16_t* listedAs;  // whose listed id is given
    const char* swapA;         // exchanged with swapB after the listing (null: nothing)
    const char* swapB;
    FsFindStatus status;
  } cases[] = {
      {"the directory listed", u"sub", u"sub", nullptr, nullptr, FsFindStatus::Ok},
      {"another directory under the name", u"sub", u"sub", "/d/sub", "/d/other", FsFindStatus::Changed},
      {"a directory from outside the tree", u"sub", u"sub", "/d/sub", "/elsewhere", FsFindStatus::Changed},
      {"a link", u"sub", u"sub", "/d/sub", "/d/link", FsFindStatus::Changed},
      {"a file", u"sub", u"sub", "/d/sub", "/d/file.txt", FsFindStatus::Changed},
      {"a link listed as itself", u"link", u"link", nullptr, nullptr, FsFindStatus::Changed},
      {"nothing", u"gone", u"sub", nullptr, nullptr, FsFindStatus::NotFound},
  };
  for (const Case& c : cases) {
    if (c.swapA != nullptr) {
      ASSERT_TRUE(exchange(c.swapA, c.swapB)) << c.label;
    }
    FsDirectory* child = nullptr;
    EXPECT_EQ(c.status, platform.openChildDirectory(parent, c.name, entries.at(c.listedAs).id, &child).status)
        << c.label;
    EXPECT_EQ(c.status == FsFindStatus::Ok, child != nullptr) << c.label;
    if (child != nullptr) platform.closeDirectory(child);
    if (c.swapA != nullptr) {
      ASSERT_TRUE(exchange(c.swapA, c.swapB)) << c.label;
    }
  }
}

TEST_F(PosixOpenDirectories, AListedFileOpensOnlyAsTheRegularFileListed) {
  FsDirectory* directory = root(u"T:\\d");
  std::map<std::u16string, FsFindData> entries = listing(directory);
  struct Case {
    const char* label;
    const char16_t* name;
    FsFileId listed;
    int error;  // 0: opened
  } cases[] = {
      {"the file listed", u"file.txt", entries.at(u"file.txt").id, 0},
      {"without an identity to check", u"file.txt", FsFileId(), 0},
      {"another file under the name", u"file.txt", entries.at(u"second.txt").id, EIDRM},
      {"a FIFO, without waiting for a writer", u"fifo", FsFileId(), EACCES},
      {"a link, not followed", u"filelink", FsFileId(), EACCES},
      {"a directory", u"sub", FsFileId(), EACCES},
      {"nothing", u"missing.txt", FsFileId(), ENOENT},
  };
  for (const Case& c : cases) {
    errno = 0;
    FILE* file = platform.openListedFile(directory, c.name, c.listed);
    EXPECT_EQ(c.error == 0, file != nullptr) << c.label;
    if (file != nullptr) {
      char bytes[8] = {};
      EXPECT_EQ(4u, std::fread(bytes, 1, sizeof bytes, file)) << c.label;
      std::fclose(file);
    } else {
      EXPECT_EQ(c.error, errno) << c.label;
    }
  }
}

}  // namespace
