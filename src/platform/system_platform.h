// The seam of this build: one declaration, defined by the implementation the build compiles:
// win32/ (thin calls of the Windows API and C runtime) on Windows, posix/ on the native build
// (the POSIX layer that stands in for Windows: drive letters map to directories, names Windows
// form cannot hold are carried Cygwin-style, attributes and volume facts are derived from the
// POSIX file status and the mount). systemPlatform() answers its one instance; a test may derive
// from it to change one call of the real platform.
#pragma once

#include "platform/platform.h"

class SystemPlatform : public Platform {
 public:
  FsFindResult findFirst(const char16_t* pattern, FsFindData* data, FsFindHandle** handle) override;
  FsFindResult findNext(FsFindHandle* handle, FsFindData* data) override;
  void findClose(FsFindHandle* handle) override;

  FsFindResult openRootDirectory(const char16_t* path, FsDirectory** directory) override;
  FsFindResult openChildDirectory(FsDirectory* parent, const char16_t* name, const FsFileId& listed,
                                  FsDirectory** child) override;
  FsFindResult listDirectory(FsDirectory* directory, FsFindData* data, FsFindHandle** handle) override;
  void closeDirectory(FsDirectory* directory) override;
  FILE* openListedFile(FsDirectory* directory, const char16_t* name, const FsFileId& listed) override;

  std::vector<std::u16string> logicalDriveRoots() override;
  FsDriveType driveType(const char16_t* root) override;
  bool volumeFileSystem(const char16_t* root, std::u16string* name) override;
  NameRule nameRule(const char16_t* root) override;

  bool fullPath(const char16_t* path, char16_t* out, size_t units) override;
  bool currentDirectory(std::u16string* out) override;
  FsCreateDirResult createDirectory(const char16_t* path) override;
  bool removeDirectory(const char16_t* path) override;
  int removeFile(const char16_t* path) override;
  int renameFile(const char16_t* from, const char16_t* to) override;
  int replaceFile(const char16_t* from, const char16_t* to) override;
  bool fileStatus(const char16_t* path, FsFileStatus* status) override;
  bool nativePath(const char16_t* path, std::string* native) override;
  FILE* openSharedRead(const char* narrowPath) override;

  FsCreateDirResult createPrivateDirectory(const char16_t* path, const char16_t* userName) override;
  FsFolderCheck checkPrivateFolder(const char16_t* path) override;
  FILE* createPrivateFile(const char16_t* path, bool text) override;
  FILE* openPrivateRead(const char16_t* path) override;
  bool entryExists(const char16_t* path) override;
  bool deleteTree(const char16_t* directory) override;

  int64_t calendarSeconds() override;
  uint32_t tickCount() override;
  void sleepMs(uint32_t milliseconds) override;

  bool currentUserName(std::u16string* name) override;
  bool lookupAccount(const char16_t* name) override;
  bool applyDirectoryAccess(const char16_t* directory, const char16_t* userName) override;
  bool isAdministrator() override;

  bool folderPath(int csidl, std::u16string* path) override;
  bool windowsDirectory(std::u16string* path) override;
  bool systemDirectory(std::u16string* path) override;
  FsWow64Functions wow64Functions() override;
  bool isWow64Process(bool* wow64, uint32_t* error) override;
  bool disableWow64Redirection(uint32_t* error) override;

  int tlsAlloc() override;
  void* tlsGet(int slot) override;
  bool tlsSet(int slot, void* value) override;
  void tlsFree(int slot) override;

  bool toNarrow(const char16_t* wide, std::string* narrow) override;
  bool toWide(const char* narrow, std::u16string* wide) override;
};
