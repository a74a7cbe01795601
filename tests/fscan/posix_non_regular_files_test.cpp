// fscan --checksums over the entries of a POSIX tree that are not regular files: a FIFO, a
// socket, a device and symbolic links are listed without blocking and without being read
// (MD5 "0", CRC-32 0, Q32 0); a link is described as itself, size and checksums alike.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "fscan/fscan_process.h"
#include "platform/platform.h"
#include "support/temp_directory.h"

namespace {

// One test fills a tree with a regular file and special entries, noting for each entry what fscan
// should report in a map keyed by name. It then runs fscan once, reads its JSON lines into a
// second map of the same type and compares the two. An entry has to be made and expected together,
// or the comparison of the map sizes fails.
struct Sums {
  uint64_t size;
  std::string md5;
  uint32_t crc32;
  uint32_t q32;
};

bool makeSocket(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  // The copy takes the terminating NUL along, which fits because the path is shorter than
  // sun_path: with Linux's 108 bytes, 107 characters are the longest path accepted.
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);  // the socket file stays
  return bound;
}

TEST(NonRegularFiles, ChecksumsAreOfRegularFilesOnlyAndLinksAreNotFollowed) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ASSERT_TRUE(temp.makeDir(u"tree"));
  ASSERT_TRUE(temp.writeFile(u"tree\\regular.txt", "abc"));
  std::string tree = machinePath(temp.join(u"tree"));
  const Sums regular = {3, "900150983cd24fb0d6963f7d28e17f72", 0x352441C2u, 0x352441C2u};
  // The size is 0 for links too: neither the 3 bytes behind "link to regular" nor the length of
  // the link's own text is expected.
  const Sums notRead = {0, "0", 0, 0};
  std::map<std::string, Sums> expected = {{"regular.txt", regular}};
  struct Case {
    const char* name;
    bool (*make)(const std::string& path);
  } cases[] = {
      {"fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; }},
      {"socket", makeSocket},
      {"link to regular", [](const std::string& p) { return symlink("regular.txt", p.c_str()) == 0; }},
      {"link to fifo", [](const std::string& p) { return symlink("fifo", p.c_str()) == 0; }},
      {"dangling link", [](const std::string& p) { return symlink("not-there", p.c_str()) == 0; }},
      // A device node of /dev/zero, which would never end; making one needs root.
      {"zero device",
       [](const std::string& p) {
         // Without root the condition is true before mknod is reached, so the case counts as made
         // although no device exists.
         return getuid() != 0 || mknod(p.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0;
       }},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.make(tree + "/" + c.name)) << c.name << ": " << std::strerror(errno);
    // The device is expected only where it was really made, by the same test of the user as in its
    // maker.
    if (std::string(c.name) != "zero device" || getuid() == 0) expected[c.name] = notRead;
  }

  // The cache folder lies beside the tree and not in it, so its files cannot turn up as rows.
  FscanRun run = runFscan({"scan", "--include", tree, "--checksums", "--format", "jsonl", "--cache-dir",
                           machinePath(temp.join(u"cache"))},
                          temp.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::map<std::string, Sums> seen;
  for (const std::string& line : linesOf(run.out)) {
    nlohmann::json row = nlohmann::json::parse(line);
    seen[row["name"].get<std::string>()] = {row["size"].get<uint64_t>(), row["md5"].get<std::string>(),
                                            row["crc32"].get<uint32_t>(), row["q32"].get<uint32_t>()};
  }
  // Equal sizes here and the search for each expected name below together prove that the two sets
  // of names are the same.
  ASSERT_EQ(expected.size(), seen.size()) << run.out;
  for (const auto& item : expected) {
    ASSERT_EQ(1u, seen.count(item.first)) << item.first << "\n" << run.out;
    const Sums& got = seen.at(item.first);
    EXPECT_EQ(item.second.size, got.size) << item.first;
    EXPECT_EQ(item.second.md5, got.md5) << item.first;
    EXPECT_EQ(item.second.crc32, got.crc32) << item.first;
    EXPECT_EQ(item.second.q32, got.q32) << item.first;
  }
}

}  // namespace
