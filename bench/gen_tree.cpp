// gen_tree: makes a deterministic tree of N files in M directories for the benchmarks and the
// proof scripts. The same arguments always give the same names, sizes and layout.
//
// Layout: the M directories form a tree of fan-out 10 below ROOT (directory i, counted from 1,
// lies in directory (i - 1) / 10, 0 being ROOT itself), so a tree of 100,000 directories is six
// levels deep. The N files are spread evenly over the M directories. Names vary in length, case
// and extension (about 5 % ".exe" and 5 % ".dll"), some hold spaces or several dots; sizes vary
// from 0 bytes to 64 MiB on a skewed scale and are set with ftruncate, so the files take no data
// blocks on disk.
//
// Usage: gen_tree --root DIR --files N --dirs M [--seed S]
// ROOT must not exist yet (or be empty). Prints one line: "files N dirs M bytes B exe X dll Y".
// Exit 0 on success, 1 when a directory or file cannot be made, 2 on bad arguments.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint64_t FAN_OUT = 10;

// splitmix64: a small, fast generator whose sequence is fixed by its seed.
struct Random {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint64_t below(uint64_t n) { return next() % n; }
};

const char* const WORDS[] = {"setup",   "readme", "Program", "data",   "config", "install", "License",
                             "update",  "helper", "core",    "plugin", "Report", "cache",   "service",
                             "manual",  "icon",   "backup",  "Driver", "client", "server",  "util",
                             "runtime", "locale", "theme",   "sample", "module", "Tool",    "index"};
const char* const OTHER_EXTENSIONS[] = {".txt", ".h",   ".cpp", ".png", ".log", ".xml", ".json", ".ini",
                                        ".cfg", ".dat", ".htm", ".pdf", ".zip", ".jar", ".so",   ""};

template <typename T, size_t N>
constexpr size_t count(const T (&)[N]) {
  return N;
}

// Extension of a file: 5 % ".exe", 5 % ".dll", some in upper case, the rest from the list.
std::string extensionFor(Random& r, uint64_t* exe, uint64_t* dll) {
  uint64_t roll = r.below(100);
  if (roll < 5) {
    ++*exe;
    return roll == 0 ? ".EXE" : ".exe";
  }
  if (roll < 10) {
    ++*dll;
    return roll == 5 ? ".DLL" : ".dll";
  }
  return OTHER_EXTENSIONS[r.below(count(OTHER_EXTENSIONS))];
}

// A file name unique in its directory (it carries the file's number there).
std::string fileName(Random& r, uint64_t number, const std::string& extension) {
  std::string name = WORDS[r.below(count(WORDS))];
  uint64_t shape = r.below(20);
  if (shape == 0) name += " copy";
  if (shape == 1) name += ".old";
  if (shape == 2)
    name = std::string(20 + r.below(60), 'x') + name;  // long names, paths still below 260 units
  char tail[32];
  std::snprintf(tail, sizeof tail, "_%llx", static_cast<unsigned long long>(number));
  return name + tail + extension;
}

// A size on a skewed scale: most files small, a few large.
uint64_t fileSize(Random& r) {
  uint64_t roll = r.below(100);
  if (roll < 5) return 0;
  if (roll < 35) return r.below(1024);
  if (roll < 85) return r.below(64 * 1024);
  if (roll < 98) return r.below(4 * 1024 * 1024);
  return r.below(64 * 1024 * 1024);
}

bool parseCount(const char* text, uint64_t* out) {
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *end != 0) return false;
  *out = v;
  return true;
}

bool makeFile(const std::string& path, uint64_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = size == 0 || ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  return ::close(fd) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root;
  uint64_t files = 0, dirs = 0, seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    bool ok = true;
    if (flag == "--root") {
      root = argv[i + 1];
    } else if (flag == "--files") {
      ok = parseCount(argv[i + 1], &files);
    } else if (flag == "--dirs") {
      ok = parseCount(argv[i + 1], &dirs);
    } else if (flag == "--seed") {
      ok = parseCount(argv[i + 1], &seed);
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "gen_tree: bad argument %s %s\n", argv[i], argv[i + 1]);
      return 2;
    }
  }
  if (root.empty() || dirs == 0 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: gen_tree --root DIR --files N --dirs M [--seed S]\n");
    return 2;
  }
  if (::mkdir(root.c_str(), 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "gen_tree: cannot make %s: %s\n", root.c_str(), std::strerror(errno));
    return 1;
  }
  Random random{seed};
  std::vector<std::string> paths(dirs + 1);
  paths[0] = root;
  for (uint64_t i = 1; i <= dirs; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "/d%llu_%s", static_cast<unsigned long long>(i),
                  WORDS[random.below(count(WORDS))]);
    paths[i] = paths[(i - 1) / FAN_OUT] + name;
    if (::mkdir(paths[i].c_str(), 0755) != 0) {
      std::fprintf(stderr, "gen_tree: cannot make %s: %s\n", paths[i].c_str(), std::strerror(errno));
      return 1;
    }
  }
  uint64_t bytes = 0, exe = 0, dll = 0;
  for (uint64_t i = 1; i <= dirs; ++i) {
    uint64_t here = files / dirs + (i - 1 < files % dirs ? 1 : 0);
    for (uint64_t j = 0; j < here; ++j) {
      std::string extension = extensionFor(random, &exe, &dll);
      std::string path = paths[i] + "/" + fileName(random, j, extension);
      uint64_t size = fileSize(random);
      if (!makeFile(path, size)) {
        std::fprintf(stderr, "gen_tree: cannot make %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
      }
      bytes += size;
    }
  }
  std::printf("files %llu dirs %llu bytes %llu exe %llu dll %llu\n", static_cast<unsigned long long>(files),
              static_cast<unsigned long long>(dirs), static_cast<unsigned long long>(bytes),
              static_cast<unsigned long long>(exe), static_cast<unsigned long long>(dll));
  return 0;
}
