// A growing text buffer for values on their way between a record and the
// tree: short texts (nearly all of a record's) stay in the inline bytes,
// longer ones move to a block of the allocator that doubles as needed.
// The held bytes always leave room for a terminating zero (text()).
// A failed growth keeps the bytes held and marks the buffer failed, so
// that a caller may check once at the end; clear() starts it afresh.
#ifndef CBLXML_BASE_TEXT_BUFFER_HPP
#define CBLXML_BASE_TEXT_BUFFER_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/memory.h"

class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(const TextBuffer &) = delete;
  TextBuffer &operator=(const TextBuffer &) = delete;
  ~TextBuffer() {
    if (bytes_ != inline_) cblxml_free(bytes_);
  }

  // Room for at least total bytes and a terminator; false (the bytes held
  // unchanged, the buffer failed) when that cannot be had.  Texts carry
  // 32-bit lengths.
  bool reserve(size_t total) {
    if (failed_) return false;
    if (total >= UINT32_MAX) return fail();
    if (total + 1 <= capacity_) return true;
    size_t grown = capacity_;
    while (grown < total + 1) grown = grown > SIZE_MAX / 2 ? total + 1 : grown * 2;
    void *moved = cblxml_reallocate(bytes_ == inline_ ? nullptr : bytes_, grown);
    if (moved == nullptr) return fail();
    if (bytes_ == inline_) std::memcpy(moved, inline_, length_);
    bytes_ = static_cast<char *>(moved);
    capacity_ = grown;
    return true;
  }
  bool append(const void *bytes, size_t length) {
    if (length == 0) return !failed_;
    if (length > UINT32_MAX - length_ || !reserve(length_ + length)) return fail();
    std::memcpy(bytes_ + length_, bytes, length);
    length_ += length;
    return true;
  }
  bool appendRepeated(char byte, size_t count) {
    if (count == 0) return !failed_;
    if (count > UINT32_MAX - length_ || !reserve(length_ + count)) return fail();
    std::memset(bytes_ + length_, byte, count);
    length_ += count;
    return true;
  }
  // The bytes after the held ones, for a conversion to write into, and
  // how many it may write (the terminator's byte kept).
  char *spare() { return bytes_ + length_; }
  uint32_t spareCapacity() const { return static_cast<uint32_t>(capacity_ - length_ - 1); }
  void grow(uint32_t written) { length_ += written; }
  void truncate(size_t length) {
    if (length < length_) length_ = length;
  }
  // Empty again, and no longer failed.
  void clear() {
    length_ = 0;
    failed_ = false;
  }
  // The held bytes; text() NUL-terminates them.
  const char *data() const { return bytes_; }
  const char *text() {
    bytes_[length_] = '\0';
    return bytes_;
  }
  uint32_t length() const { return static_cast<uint32_t>(length_); }
  bool failed() const { return failed_; }
  // Marks the text lost for lack of memory somewhere outside the buffer
  // (a work block, a conversion), so that the caller's one check sees it.
  void markFailed() { failed_ = true; }

 private:
  bool fail() {
    failed_ = true;
    return false;
  }
  static const size_t kInlineSize = 256;
  char inline_[kInlineSize];
  char *bytes_ = inline_;
  size_t length_ = 0;
  size_t capacity_ = kInlineSize;
  bool failed_ = false;
};

#endif
