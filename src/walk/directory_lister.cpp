// Listing on the calling thread through the platform seam.
#include "walk/directory_lister.h"

namespace {

// An open listing of the platform, closed with it.
class PlatformListing final : public DirectoryListing {
 public:
  PlatformListing(Platform& platform, FsFindHandle* handle) : platform_(platform), handle_(handle) {}
  ~PlatformListing() override { platform_.findClose(handle_); }
  FsFindResult next(FsFindData* data) override { return platform_.findNext(handle_, data); }

 private:
  Platform& platform_;
  FsFindHandle* handle_;
};

}  // namespace

FsFindResult PlatformLister::first(const char16_t* pattern, FsFindData* data,
                                   std::unique_ptr<DirectoryListing>* listing) {
  Platform& platform = currentPlatform();
  FsFindHandle* handle = nullptr;
  FsFindResult result = platform.findFirst(pattern, data, &handle);
  if (result.status == FsFindStatus::Ok) listing->reset(new PlatformListing(platform, handle));
  return result;
}
