// Naming the cache folder below a cache home.
#include "survey/cache_folder_name.h"

#include "platform/platform.h"

std::u16string cacheFolderBelow(const std::u16string& home, bool globalCache) {
  if (globalCache) return home;
  std::u16string user;
  if (!currentPlatform().currentUserName(&user)) return std::u16string();
  return home + (home.empty() || home.back() != u'\\' ? u"\\" : u"") + u"__" + user;
}
