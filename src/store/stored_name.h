// The stored form of a name: field names in the data file's descriptors, index and field names in
// the index catalog, index names in the compaction's switch marker.
//
//   u32      byte length L: even, at most STORED_NAME_MAX_BYTES
//   L bytes  the name's UTF-16LE units, without terminator; no unit is zero
//
// A name that breaks a rule has no stored form: the writer refuses it and the reader calls it
// damage, so that nothing is written that the reader would refuse.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/byte_reader.h"

// Longest name kept in a descriptor or catalog entry, in bytes (paths are at most 260 units, a
// name far less; the limit bounds what a damaged length may make a reader take).
constexpr uint32_t STORED_NAME_MAX_BYTES = 2 * 1024;

// Whether name (null-terminated) has a stored form: not null, at most STORED_NAME_MAX_BYTES.
bool nameHasStoredForm(const char16_t* name);

// Appends the stored form of name; false, appending nothing, when it has none.
bool appendStoredName(std::vector<uint8_t>& out, const char16_t* name);

// How taking a stored name ended.
enum class NameRead {
  Ok,
  Cut,     // the bytes end inside the length word
  Damaged  // an odd or over-long length, a name running past the bytes, or a zero unit
};

// Takes a stored name from in into *name. On Cut or Damaged the position of in is unspecified.
NameRead takeStoredName(ByteReader& in, std::u16string* name);
