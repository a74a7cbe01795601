// The refresh's listed files of one directory: each stored name finds the first entry listed
// under exactly that name, a name not listed finds nothing, and clearing for the next directory
// leaves nothing of the last one behind.
#include "cache/listed_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

FsFindData entryOf(const std::u16string& name, const std::u16string& shortName = u"", uint64_t size = 0,
                   uint32_t attributes = 0) {
  FsFindData data;
  name.copy(data.name, FS_MAX_PATH - 1);
  shortName.copy(data.shortName, 13);
  data.size = size;
  data.attributes = attributes;
  return data;
}

ListedFiles listingOf(std::initializer_list<const char16_t*> names) {
  ListedFiles files;
  for (const char16_t* name : names) files.add(entryOf(name));
  files.index();
  return files;
}

TEST(ListedFilesTest, EachNameFindsItsFirstListedEntry) {
  ListedFiles files = listingOf({u"a.txt", u"B.TXT", u"b.txt", u"a.txt", u"", u"a.txt.old"});
  struct Case {
    const char16_t* name;
    size_t entry;
  } cases[] = {
      {u"a.txt", 0},  // listed twice: the first entry
      {u"B.TXT", 1},  // names differing in case are different names
      {u"b.txt", 2},
      {u"", 4},  // an empty name is a name like any other
      {u"a.txt.old", 5},
      {u"a.tx", ListedFiles::NONE},  // a prefix of a listed name
      {u"c.txt", ListedFiles::NONE},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    EXPECT_EQ(cases[i].entry, files.find(cases[i].name)) << "case " << i;
}

TEST(ListedFilesTest, ManyNamesAreAllFound) {
  ListedFiles files;
  for (int i = 0; i < 5000; ++i) {
    std::u16string name = u"file";
    for (char c : std::to_string(i)) name += char16_t(c);
    files.add(entryOf(name));
  }
  files.index();
  for (size_t i = 0; i < files.size(); ++i) ASSERT_EQ(i, files.find(files.name(i)));
  EXPECT_EQ(ListedFiles::NONE, files.find(u"file5000"));
}

TEST(ListedFilesTest, NothingIsFoundBeforeTheTableIsBuiltOrAfterClearing) {
  ListedFiles files;
  files.add(entryOf(u"kept.txt"));
  EXPECT_EQ(ListedFiles::NONE, files.find(u"kept.txt"));
  files.index();
  EXPECT_EQ(0u, files.find(u"kept.txt"));
  files.markStored(0);
  files.clear();
  EXPECT_EQ(0u, files.size());
  EXPECT_EQ(ListedFiles::NONE, files.find(u"kept.txt"));
  files.add(entryOf(u"next.txt"));
  files.index();
  EXPECT_EQ(ListedFiles::NONE, files.find(u"kept.txt"));
  EXPECT_EQ(0u, files.find(u"next.txt"));
  EXPECT_FALSE(files.stored(0));  // the last directory's marks are gone too
}

TEST(ListedFilesTest, AnEntryIsMarkedStoredOnce) {
  ListedFiles files = listingOf({u"one", u"two"});
  EXPECT_FALSE(files.markStored(1));
  EXPECT_TRUE(files.markStored(1));
  EXPECT_FALSE(files.stored(0));
  EXPECT_TRUE(files.stored(1));
}

TEST(ListedFilesTest, AnEntryIsCopiedBackWhole) {
  std::u16string longest(FS_MAX_PATH - 1, u'x');
  ListedFiles files;
  files.add(entryOf(u"Program Files.txt", u"PROGRA~1.TXT", 123456789012ull, FS_ATTR_READONLY));
  files.add(entryOf(longest, u"XXXXXX~1", 7));
  struct Case {
    std::u16string name, shortName;
    uint64_t size;
    uint32_t attributes;
  } cases[] = {{u"Program Files.txt", u"PROGRA~1.TXT", 123456789012ull, FS_ATTR_READONLY},
               {longest, u"XXXXXX~1", 7, 0}};
  for (size_t i = 0; i < 2; ++i) {
    FsFindData data = entryOf(u"left over from before", u"LEFTOV~1", 99, 5);
    files.copyTo(i, &data);
    EXPECT_EQ(cases[i].name, std::u16string(data.name));
    EXPECT_EQ(cases[i].shortName, std::u16string(data.shortName));
    EXPECT_EQ(cases[i].size, data.size);
    EXPECT_EQ(cases[i].attributes, data.attributes);
    EXPECT_EQ(cases[i].name, std::u16string(files.name(i)));
  }
}

}  // namespace
