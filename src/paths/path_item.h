// PathItem: an owned wide text paired with a one-byte flag, the element of the path lists.
#pragma once

#include <cstdint>

// Every construction and assignment makes a fresh copy of the text with zytm_malloc; the
// destructor releases it with zytm_free. A null text is a valid state. When zytm_malloc fails
// the copy is left null (never a partial text), so callers see a null text, not a crash.
class PathItem {
 public:
  // Text null, flag false.
  PathItem();
  // Copies text (null stays null) and stores flag.
  PathItem(const char16_t* text, bool flag);
  PathItem(const PathItem& other);
  // Releases the own text, then deep-copies the other item's text and flag.
  PathItem& operator=(const PathItem& other);
  ~PathItem();

  // Both null: equal when the flags are equal; exactly one null: not equal; otherwise equal
  // when the texts are equal unit by unit and the flags are equal.
  bool operator==(const PathItem& other) const;
  bool operator!=(const PathItem& other) const { return !(*this == other); }
  // Ordinal comparison of the texts by unsigned UTF-16 unit values; the flag takes no part.
  // Both texts must be non-null; a null text orders before every non-null text.
  bool operator<(const PathItem& other) const;

  const char16_t* text() const { return text_; }
  bool flag() const { return flag_ != 0; }

 private:
  char16_t* text_;
  uint8_t flag_;
};
