// The disk's spelling of a path's component, from the listing of its parent.
#include "cache/disk_spelling.h"

#include "base/text_utils.h"
#include "platform/platform.h"

std::u16string diskSpelling(const char16_t* prefix, const char16_t* component, NameRule names) {
  std::u16string asked(component ? component : u"");
  // A drive root takes its letter in upper case, as the drive list has it.
  if (asked.size() == 3 && asked[1] == u':' && asked[2] == u'\\' && asked[0] >= u'a' && asked[0] <= u'z')
    asked[0] = char16_t(asked[0] - (u'a' - u'A'));
  // Under the exact rule the path names its entries as they are; a drive root has no parent,
  // and a pattern would list some other entry.
  if (!names.folds() || !prefix || hasWildcard(prefix) || asked.empty() || asked.back() == u'\\')
    return asked;
  Platform& platform = currentPlatform();
  FsFindData data;
  FsFindHandle* handle = nullptr;
  FsFindResult result = platform.findFirst(prefix, &data, &handle);
  if (result.status != FsFindStatus::Ok) return asked;
  platform.findClose(handle);
  return sameName(names, data.name, asked.c_str()) ? std::u16string(data.name) : asked;
}
