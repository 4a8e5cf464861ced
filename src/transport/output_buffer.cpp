// The output buffer of a write: creation, appending with page growth or a
// fixed capacity, and the counted view that the writers use.
#include "transport/output_buffer.hpp"

#include <cstdint>
#include <cstring>

#include "host/memory.h"

extern "C" const char _nlch[] = {'\r', '\n'};
extern "C" const int32_t _nlchsize = 2;

namespace {

// Pages of the largest buffer: enough for kMaxOutputLength bytes.
constexpr uint32_t kMaxPages = (kMaxOutputLength + kOutputPageSize - 1) / kOutputPageSize;

struct Spaces {
  char bytes[256];
  constexpr Spaces() : bytes() {
    for (char &byte : bytes) byte = ' ';
  }
};
constexpr Spaces kSpaces;

void rememberTail(OutputBuffer *buffer, const char *bytes, size_t length) {
  if (length >= 2) {
    buffer->tail[0] = bytes[length - 2];
    buffer->tail[1] = bytes[length - 1];
    buffer->tail_length = 2;
  } else {
    buffer->tail[0] = buffer->tail[1];
    buffer->tail[1] = bytes[0];
    if (buffer->tail_length < 2) ++buffer->tail_length;
  }
}

// A growing buffer that cannot take text: from now on it keeps its text
// and only the tail of what is appended.
void failGrowingBuffer(OutputBuffer *buffer, const char *text, size_t length) {
  buffer->tail_length = 0;
  if (buffer->used >= 2) rememberTail(buffer, buffer->data + buffer->used - 2, 2);
  else if (buffer->used == 1) rememberTail(buffer, buffer->data, 1);
  rememberTail(buffer, text, length);
  buffer->failed = 1;
}

// From this size on, a growing buffer moves to a new block of its own at
// each growth instead of being reallocated in place.
constexpr size_t kLargeBufferSize = size_t{4} << 20;

// The buffer's data in a block of size bytes, its used bytes kept; null,
// the data unchanged, when the allocation fails.  A large block is a fresh
// one, advised for large pages, that the used bytes are copied into: its
// pages are then filled a large page per fault.  Reallocating such a block
// would move its large pages to an address of another alignment, where the
// system splits them into small ones again; the copies cost about one more
// pass over the text, far less than a fault per small page.
char *resizedData(OutputBuffer *buffer, size_t size) {
  if (size < kLargeBufferSize)
    return static_cast<char *>(cblxml_reallocate(buffer->data, size));
  char *fresh = static_cast<char *>(cblxml_allocate(size));
  if (fresh == nullptr) return nullptr;
  cblxml_advise_large(fresh, size);
  memcpy(fresh, buffer->data, buffer->used);
  cblxml_free(buffer->data);
  return fresh;
}

// Grows a growing buffer to hold needed bytes: the smallest whole number of
// pages that holds them, but at least twice the pages it has, so that the
// number of reallocations is logarithmic in the text length.  The new pages
// are not filled: only the used bytes of a growing buffer ever leave it, and
// filling pages that the text may never reach would touch up to twice the
// memory of the text.  False, the buffer unchanged, when the allocation
// fails.
bool growToHold(OutputBuffer *buffer, uint32_t needed) {
  uint32_t pages = static_cast<uint32_t>(-static_cast<int64_t>(buffer->capacity));
  uint32_t needed_pages = needed / kOutputPageSize + (needed % kOutputPageSize != 0 ? 1 : 0);
  uint32_t doubled = pages <= kMaxPages / 2 ? pages * 2 : kMaxPages;
  uint32_t new_pages = needed_pages > doubled ? needed_pages : doubled;
  size_t new_size = static_cast<size_t>(new_pages) * kOutputPageSize;
  char *grown = resizedData(buffer, new_size);
  if (grown == nullptr && new_pages > needed_pages) {
    // No room for the doubled size: the exact size may still fit.
    new_pages = needed_pages;
    new_size = static_cast<size_t>(new_pages) * kOutputPageSize;
    grown = resizedData(buffer, new_size);
  }
  if (grown == nullptr) return false;
  buffer->data = grown;
  buffer->capacity = -static_cast<int32_t>(new_pages);
  return true;
}

}  // namespace

OutputBuffer *createOutputBuffer(const XmlFileControlBlock *block) {
  OutputBuffer *buffer = static_cast<OutputBuffer *>(cblxml_allocate_zeroed(sizeof(OutputBuffer)));
  if (buffer == nullptr) return nullptr;
  uint32_t flags = block != nullptr ? block->flags : 0;
  size_t size = kOutputPageSize;
  if ((flags & CBLXML_FILE_IN_DATA_ITEM) != 0) {
    if (block->file_name_length > kMaxOutputLength) {
      cblxml_free(buffer);
      return nullptr;
    }
    buffer->capacity = static_cast<int32_t>(block->file_name_length);
    size = block->file_name_length;
  } else {
    buffer->capacity = -1;
    buffer->stream = block != nullptr ? block->stream : nullptr;
  }
  // A data item of no bytes still gets a block (of one byte) to free.
  buffer->data = static_cast<char *>(cblxml_allocate(size != 0 ? size : 1));
  if (buffer->data == nullptr) {
    cblxml_free(buffer);
    return nullptr;
  }
  memset(buffer->data, ' ', size != 0 ? size : 1);
  return buffer;
}

void releaseOutputBuffer(OutputBuffer *buffer) {
  if (buffer == nullptr) return;
  cblxml_free(buffer->data);
  cblxml_free(buffer);
}

void appendOutputSlowly(OutputBuffer *buffer, const void *bytes, size_t length) {
  if (buffer == nullptr || bytes == nullptr || length == 0) return;
  const char *text = static_cast<const char *>(bytes);
  if (buffer->capacity < 0 && buffer->failed == 0) {
    if (length > kMaxOutputLength - buffer->used) {
      failGrowingBuffer(buffer, text, length);
      return;
    }
    uint32_t needed = buffer->used + static_cast<uint32_t>(length);
    if (needed > growingBufferSize(buffer) && !growToHold(buffer, needed)) {
      failGrowingBuffer(buffer, text, length);
      return;
    }
    memcpy(buffer->data + buffer->used, text, length);
    buffer->used = needed;
    return;
  }
  rememberTail(buffer, text, length);
  if (buffer->failed != 0) return;
  uint32_t capacity = static_cast<uint32_t>(buffer->capacity);
  uint32_t room = capacity > buffer->used ? capacity - buffer->used : 0;
  size_t kept = length < room ? length : room;
  if (kept != 0) memcpy(buffer->data + buffer->used, text, kept);
  buffer->used += static_cast<uint32_t>(kept);
}

CountedOutput::CountedOutput(const XmlFileControlBlock *block, OutputBuffer *output,
                             int32_t *running_count)
    : buffer(output), count(running_count), new_line(_nlch),
      new_line_size(static_cast<uint32_t>(_nlchsize)) {
  if (block != nullptr && (block->flags & CBLXML_FILE_NO_LINE_ENDS) != 0) new_line_size = 0;
}

void CountedOutput::putSpaces(uint64_t spaces) {
  while (spaces > 0 && !failed()) {
    size_t piece = spaces < sizeof kSpaces.bytes ? static_cast<size_t>(spaces) : sizeof kSpaces.bytes;
    put(kSpaces.bytes, piece);
    spaces -= piece;
  }
}
