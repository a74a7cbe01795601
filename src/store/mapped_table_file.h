// A file that an open table holds mapped, as the table's users may read it: its path and the
// bytes of its whole length as it was opened. Valid until the table writes to it or closes.
#pragma once

#include <cstdint>
#include <string>

struct MappedTableFile {
  std::u16string path;
  const uint8_t* bytes = nullptr;  // null when the file is empty
  uint64_t size = 0;
};
