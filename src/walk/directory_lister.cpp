// Opening and listing on the calling thread through the platform seam.
#include "walk/directory_lister.h"

#include <string>

namespace {

// An open listing of the platform, closed with it.
class PlatformListing final : public DirectoryListing {
 public:
  PlatformListing(Platform& platform, DirectoryHandle directory, FsFindHandle* handle)
      : platform_(platform), directory_(std::move(directory)), handle_(handle) {}
  // Runs before the members are destroyed, so the find handle is closed while directory_ still
  // holds the directory.
  ~PlatformListing() override { platform_.findClose(handle_); }
  FsFindResult next(FsFindData* data) override { return platform_.findNext(handle_, data); }
  const DirectoryHandle& directory() const override { return directory_; }

 private:
  Platform& platform_;
  DirectoryHandle directory_;
  FsFindHandle* handle_;
};

}  // namespace

// Takes the first way the target offers: a root already open, then the entry opened through its
// parent's open directory, then the path.
FsFindResult openTarget(Platform& platform, const ListingTarget& target, DirectoryHandle* directory) {
  FsFindResult result;
  if (target.root != nullptr) {
    *directory = *target.root;
    // An empty root handle ends as Other; there is no falling back to the path.
    result.status = *directory ? FsFindStatus::Ok : FsFindStatus::Other;
    return result;
  }
  FsDirectory* opened = nullptr;
  if (target.parent != nullptr && target.entry != nullptr) {
    result = platform.openChildDirectory(target.parent->directory().get(), target.entry->name,
                                         target.entry->id, &opened);
  } else {
    // The walk's own form of a directory may end with its backslash; the root's name ends it.
    std::u16string path(target.path != nullptr ? target.path : u"");
    // "C:\" has three units and keeps its backslash, while "C:\a\" has five and becomes "C:\a".
    if (path.size() > 3 && path.back() == u'\\') path.pop_back();
    result = platform.openRootDirectory(path.c_str(), &opened);
  }
  // After a failed open nothing is wrapped and *directory keeps its earlier value.
  if (result.status == FsFindStatus::Ok) *directory = shareDirectory(platform, opened);
  return result;
}

FsFindResult PlatformLister::first(const ListingTarget& target, FsFindData* data,
                                   std::unique_ptr<DirectoryListing>* listing) {
  Platform& platform = currentPlatform();
  DirectoryHandle directory;
  FsFindResult result = openTarget(platform, target, &directory);
  if (result.status != FsFindStatus::Ok) return result;
  FsFindHandle* handle = nullptr;
  result = platform.listDirectory(directory.get(), data, &handle);
  // Only a successful start hands the find handle and the directory to a listing, whose destructor
  // closes the handle; otherwise *listing stays as it was and the local directory handle goes on
  // return.
  if (result.status == FsFindStatus::Ok)
    listing->reset(new PlatformListing(platform, std::move(directory), handle));
  return result;
}
