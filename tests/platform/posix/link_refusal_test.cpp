// The native build's mapped files are the user's own: made 0600 whatever the umask, and neither
// a create (which empties the file) nor an open goes through a link or takes a second name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/mmfile.h"
#include "platform/test_files.h"

namespace {

std::string contentOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(MmFileLinks, CreatedFilesAreTheOwnersAloneWhateverTheUmask) {
  TestDirectory dir;
  mode_t previous = umask(0);
  std::unique_ptr<AbstractMmFile> file(createMmFile(dir.windowsPath("table.dat").c_str()));
  bool created = file && file->create();
  umask(previous);
  ASSERT_TRUE(created);
  EXPECT_EQ(file->write("abcd", 4), 4);
  EXPECT_TRUE(file->close());
  struct stat st;
  ASSERT_EQ(stat(dir.realPath("table.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(MmFileLinks, NeitherCreateNorOpenGoesThroughALinkOrASecondName) {
  TestDirectory dir;
  {
    std::ofstream out(dir.realPath("precious"), std::ios::binary);
    out << "precious bytes";
  }
  ASSERT_EQ(symlink(dir.realPath("precious").c_str(), dir.realPath("link.dat").c_str()), 0);
  ASSERT_EQ(link(dir.realPath("precious").c_str(), dir.realPath("second.dat").c_str()), 0);
  for (const char* name : {"link.dat", "second.dat"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<AbstractMmFile> file(createMmFile(dir.windowsPath(name).c_str()));
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->create());
    EXPECT_FALSE(file->open());
    EXPECT_EQ(file->write("x", 1), 0);
  }
  EXPECT_EQ(contentOf(dir.realPath("precious")), "precious bytes");
}

}  // namespace
