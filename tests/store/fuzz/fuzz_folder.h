// The folder a store fuzz target writes its tables in, and the provider's form of a path in it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A folder of this process below /dev/shm (or the temporary folder), named prefix and the
// process ID, made on first use. It goes when the fuzzer ends normally (a crash leaves it, with
// the input's files).
inline std::filesystem::path fuzzFolder(const char* prefix) {
  static std::filesystem::path dir;
  if (dir.empty()) {
    std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    dir = base / (prefix + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    });
  }
  return dir;
}

// p as the store names folders: "C:", the path with backslashes, a closing backslash.
inline std::u16string winForm(const std::filesystem::path& p) {
  std::string text = "C:" + p.string() + "/";
  std::u16string out(text.begin(), text.end());
  for (char16_t& c : out) {
    if (c == u'/') c = u'\\';
  }
  return out;
}
