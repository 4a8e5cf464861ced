// The output buffer of a write: creation, appending with page growth or a
// fixed capacity, and the counted view that the writers use.
#include "base/output_buffer.hpp"

#include <cstdint>
#include <cstring>

#include "base/memory.h"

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
  buffer->ready = 0;
  if (buffer->used >= 2) rememberTail(buffer, buffer->data + buffer->used - 2, 2);
  else if (buffer->used == 1) rememberTail(buffer, buffer->data, 1);
  rememberTail(buffer, text, length);
  buffer->failed = 1;
}

// A growing buffer of at least this size makes its pages ready this many
// bytes at a time, just ahead of the text.
constexpr uint32_t kLargeBufferSize = uint32_t{1} << 20;
constexpr uint32_t kReadyStep = uint32_t{1} << 20;

// Makes the bytes up to needed ready to fill (needed within the buffer's
// size).  A small buffer is ready as a whole.  A large one takes the page
// faults of the next step at once (a text fills its pages one after the
// other), but only just ahead of the text: pages the text may never reach
// are left untouched.
void makeReady(OutputBuffer *buffer, uint32_t needed) {
  uint64_t size = growingBufferSize(buffer);
  if (size < kLargeBufferSize) {
    buffer->ready = static_cast<uint32_t>(size);
    return;
  }
  const uint32_t from = needed > buffer->ready ? needed : buffer->ready;
  uint64_t end = static_cast<uint64_t>(from) + kReadyStep;
  if (end > size) end = size;
  cblxml_prepare_pages(buffer->data + buffer->ready, static_cast<size_t>(end - buffer->ready));
  buffer->ready = static_cast<uint32_t>(end);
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
  char *grown = static_cast<char *>(cblxml_reallocate(buffer->data, new_size));
  if (grown == nullptr && new_pages > needed_pages) {
    // No room for the doubled size: the exact size may still fit.
    new_pages = needed_pages;
    new_size = static_cast<size_t>(new_pages) * kOutputPageSize;
    grown = static_cast<char *>(cblxml_reallocate(buffer->data, new_size));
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
    buffer->ready = kOutputPageSize;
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
    if (needed > buffer->ready) makeReady(buffer, needed);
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
