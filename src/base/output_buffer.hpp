// Base primitives: the output buffer that every writer of XML text
// appends to, and the new-line sequence that the written text uses.
//
// One OutputBuffer gathers the whole text of one write.  It either grows in
// whole 4096-byte pages (the text goes to a stream or an HTTP POST) or has a
// fixed capacity (the text goes to a data item of the program, which takes
// what fits).  The writers count the bytes of the text themselves, through
// CountedOutput, so the count is the length of the whole text even when a
// fixed capacity keeps only its start.
#ifndef CBLXML_BASE_OUTPUT_BUFFER_HPP
#define CBLXML_BASE_OUTPUT_BUFFER_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cblxml_layouts.h"

// The new-line sequence of every line end the system writes: carriage
// return, line feed.  Data entries of the registration record.
extern "C" const char _nlch[];
extern "C" const int32_t _nlchsize;

// Size of one page of a growing buffer.
constexpr uint32_t kOutputPageSize = 4096;

// The largest text a buffer holds: the byte count of a write is a signed
// 32-bit number.
constexpr uint32_t kMaxOutputLength = 0x7FFFFFFFu;

// The gathered text of one write.  The first four fields are the buffer's
// own record; the rest is bookkeeping of this implementation.
struct OutputBuffer {
  char *data;         // the text; bytes past used: spaces, but for grown pages
  uint32_t used;      // bytes of text in data
  HostStream *stream; // the control block's stream at creation, or null
  int32_t capacity;   // >= 0: fixed capacity in bytes; < 0: -capacity pages
  // 1 once some text was lost: a page allocation failed, or the text grew
  // past kMaxOutputLength.  Such a buffer takes nothing more.
  int32_t failed;
  // The last bytes appended (up to two), whether or not a fixed capacity
  // kept them: the writers test them for a new line at the end of the text.
  // Kept only where data may lack them: with a fixed capacity, and once the
  // buffer has failed.
  uint32_t tail_length;
  char tail[2];
  // Bytes of data that appending fills without more ado: a growing
  // buffer's whole size while it is small, the part made ready ahead of the
  // text once it is large; 0 with a fixed capacity or once failed.
  uint32_t ready;
};

// A new buffer for the file of block: with CBLXML_FILE_IN_DATA_ITEM a fixed
// capacity of file_name_length bytes, otherwise one growing page; filled
// with spaces.  Null when an allocation fails.  Release it with
// releaseOutputBuffer.
OutputBuffer *createOutputBuffer(const XmlFileControlBlock *block);

// Frees data and the buffer itself; null is ignored.  Nothing is output.
void releaseOutputBuffer(OutputBuffer *buffer);

// Bytes a growing buffer holds (capacity < 0).
inline uint64_t growingBufferSize(const OutputBuffer *buffer) {
  return static_cast<uint64_t>(-static_cast<int64_t>(buffer->capacity)) * kOutputPageSize;
}

// Copies length bytes; the short pieces of a text (names, values, marks)
// in a few moves each, without a call.
inline void copyPiece(char *to, const char *from, size_t length) {
  if (length > 16) {
    memcpy(to, from, length);
  } else if (length >= 8) {
    uint64_t head, tail;
    memcpy(&head, from, 8);
    memcpy(&tail, from + length - 8, 8);
    memcpy(to, &head, 8);
    memcpy(to + length - 8, &tail, 8);
  } else if (length >= 4) {
    uint32_t head, tail;
    memcpy(&head, from, 4);
    memcpy(&tail, from + length - 4, 4);
    memcpy(to, &head, 4);
    memcpy(to + length - 4, &tail, 4);
  } else if (length != 0) {
    to[0] = from[0];
    to[length / 2] = from[length / 2];
    to[length - 1] = from[length - 1];
  }
}

// appendOutput beyond its common case: a fixed capacity, growth, a failed
// buffer, null arguments.
void appendOutputSlowly(OutputBuffer *buffer, const void *bytes, size_t length);

// Appends length bytes (not NUL-terminated) to the buffer.  A growing
// buffer grows to whole pages, at least doubling, so appending a text of n
// bytes in any pieces costs O(n).  A fixed capacity keeps what fits and
// drops the rest.  A failed allocation keeps the text so far and sets
// failed.  The common case (a growing buffer with room made ready) is
// inline.
inline void appendOutput(OutputBuffer *buffer, const void *bytes, size_t length) {
  if (buffer != nullptr && buffer->failed == 0 && bytes != nullptr &&
      static_cast<uint64_t>(buffer->used) + length <= buffer->ready) {
    copyPiece(buffer->data + buffer->used, static_cast<const char *>(bytes), length);
    buffer->used += static_cast<uint32_t>(length);
    return;
  }
  appendOutputSlowly(buffer, bytes, length);
}

// Whether the text appended so far ends with the length bytes of suffix
// (length at most 2).
inline bool outputEndsWith(const OutputBuffer *buffer, const char *suffix, uint32_t length) {
  if (length == 0) return true;
  if (buffer == nullptr || length > 2) return false;
  if (buffer->capacity < 0 && buffer->failed == 0) {
    // A growing buffer holds every byte appended.
    if (buffer->used < length) return false;
    const char *end = buffer->data + buffer->used;
    return end[-1] == suffix[length - 1] && (length == 1 || end[-2] == suffix[0]);
  }
  return buffer->tail_length >= length && buffer->tail[1] == suffix[length - 1] &&
         (length == 1 || buffer->tail[0] == suffix[0]);
}

// A writer's view of the buffer: every piece goes to the buffer and adds its
// length to the running count (signed 32-bit, only ever increased but for
// a rewind, which drops text that was written), and the
// new-line sequence is the one in force for the file (empty with
// CBLXML_FILE_NO_LINE_ENDS).
struct CountedOutput {
  OutputBuffer *buffer;
  int32_t *count;
  const char *new_line;
  uint32_t new_line_size;

  CountedOutput(const XmlFileControlBlock *block, OutputBuffer *output, int32_t *running_count);

  // Appends length bytes and counts them; a count that would pass
  // kMaxOutputLength marks the buffer failed instead.
  void put(const char *bytes, size_t length) {
    uint32_t counted = static_cast<uint32_t>(*count);
    if (length > kMaxOutputLength - counted) {
      buffer->failed = 1;
      return;
    }
    *count = static_cast<int32_t>(counted + length);
    appendOutput(buffer, bytes, length);
  }
  void put(const char *text) {  // NUL-terminated
    if (text != nullptr) put(text, strlen(text));
  }
  void putNewLine() { put(new_line, new_line_size); }
  // count spaces.
  void putSpaces(uint64_t count);
  bool compact() const { return new_line_size == 0; }
  bool endsWithNewLine() const {
    return outputEndsWith(buffer, new_line, new_line_size);
  }
  bool failed() const { return buffer->failed != 0; }

  // A point of the text to go back to.  Only a growing buffer that has not
  // failed holds every byte, so only there can the text go back.
  struct Mark {
    uint32_t used;
    int32_t count;
  };
  bool canRewind() const { return buffer->capacity < 0 && buffer->failed == 0; }
  Mark mark() const { return Mark{buffer->used, *count}; }
  // Drops the text written since mark, taken where canRewind() held: the
  // count goes back, and so do the bytes, spaces again, unless the buffer
  // failed since (it then keeps nothing more in any case).
  void rewind(const Mark &mark) {
    *count = mark.count;
    if (buffer->failed != 0 || buffer->used < mark.used) return;
    memset(buffer->data + mark.used, ' ', buffer->used - mark.used);
    buffer->used = mark.used;
  }
};

#endif
