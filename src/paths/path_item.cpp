// PathItem: construction, copying, release, equality and ordering.
#include "paths/path_item.h"

#include "base/text_basic.h"
#include "host/zytm.h"
#include "record/text_block.h"

PathItem::PathItem() : text_(nullptr), flag_(0) {}

PathItem::PathItem(const char16_t* text, bool flag) : text_(duplicateText(text)), flag_(flag ? 1 : 0) {}

PathItem::PathItem(const PathItem& other) : text_(duplicateText(other.text_)), flag_(other.flag_) {}

PathItem& PathItem::operator=(const PathItem& other) {
  // Without this test a self-assignment would free the text and then copy from the freed block.
  if (this == &other) return *this;
  zytm_free(text_);
  text_ = duplicateText(other.text_);
  flag_ = other.flag_;
  return *this;
}

PathItem::~PathItem() {
  zytm_free(text_);
}

bool PathItem::operator==(const PathItem& other) const {
  if (text_ == nullptr || other.text_ == nullptr) {
    // At least one pointer is null here, so they are equal only when both are.
    return text_ == other.text_ && flag_ == other.flag_;
  }
  const char16_t* a = text_;
  const char16_t* b = other.text_;
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  // The loop stops at the first difference or at the common end, so comparing ab with abc ends on
  // 0 against c: not equal.
  return *a == *b && flag_ == other.flag_;
}

bool PathItem::operator<(const PathItem& other) const {
  // Two null texts give false, as a strict ordering needs.
  if (text_ == nullptr || other.text_ == nullptr) return text_ == nullptr && other.text_ != nullptr;
  const char16_t* a = text_;
  const char16_t* b = other.text_;
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return *a < *b;
}
