// Fuzz target: the index catalog's codec (index_catalog.h) over arbitrary bytes. Every entry it
// answers must keep the catalog's rules (a name that stays in the table's directory, listed
// once), and encoding the entries and decoding them again must give them back unchanged. Any
// crash, read outside the input or disagreement is a finding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/index_catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  std::vector<CatalogEntry> entries = decodeIndexCatalog(bytes.data(), bytes.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!indexNameStaysInDirectory(entries[i].indexName)) __builtin_trap();
    if (entries[i].indexName.find(char16_t(0)) != std::u16string::npos ||
        entries[i].fieldName.find(char16_t(0)) != std::u16string::npos)
      __builtin_trap();
    for (size_t j = 0; j < i; ++j)
      if (entries[j].indexName == entries[i].indexName) __builtin_trap();
  }
  std::vector<uint8_t> again;
  if (!encodeIndexCatalog(entries, &again)) __builtin_trap();
  std::vector<CatalogEntry> back = decodeIndexCatalog(again.data(), again.size());
  if (back.size() != entries.size()) __builtin_trap();
  for (size_t i = 0; i < back.size(); ++i)
    if (back[i].indexName != entries[i].indexName || back[i].fieldName != entries[i].fieldName)
      __builtin_trap();
  return 0;
}
