// Document loading, the stream source: a host stream (a file, or the CGI
// input limited by CONTENT_LENGTH) read whole into one growing buffer, no
// longer than the document limit (host_document_limit).
#include <cstring>

#include "base/memory.h"
#include "transport/document_load.h"

namespace {

bool streamFailed(const HostStream *stream) {
  return stream->error == HOST_STREAM_FAILED || stream->error == HOST_STREAM_DEVICE_FULL;
}

// Whether the stream has nothing more to give: one byte more is asked for.
// False also when the read fails (the error word says so).
bool atEnd(HostStream *stream) {
  char probe;
  return stream->operations->read(stream, &probe, 1) == 0 && !streamFailed(stream);
}

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

extern "C" uint32_t cgiReadLimit(void) {
  const char *value = host_environment_value(DOCUMENT_CGI_LENGTH_VARIABLE);
  if (value == nullptr) return DOCUMENT_READ_UNLIMITED;
  while (isSpace(*value)) ++value;
  if (*value == '+') ++value;
  uint64_t limit = 0;
  bool any_digit = false;
  for (; *value >= '0' && *value <= '9'; ++value) {
    any_digit = true;
    limit = limit * 10 + static_cast<uint64_t>(*value - '0');
    if (limit >= DOCUMENT_READ_UNLIMITED) return DOCUMENT_READ_UNLIMITED;
  }
  if (!any_digit || limit == 0) return DOCUMENT_READ_UNLIMITED;
  return static_cast<uint32_t>(limit);
}

namespace {

// readWholeStream with the first buffer's capacity given.
int32_t readStreamFrom(HostStream *stream, uint32_t limit, uint32_t first_capacity, char **text,
                       uint32_t *length) {
  *text = nullptr;
  *length = 0;
  if (stream == nullptr) return CBLXML_STATUS_STREAM_READ;
  // The largest capacity: the document limit, at most what a 32-bit length
  // counts with the zero byte.
  const uint32_t largest = host_document_limit();
  uint32_t filled = 0;
  uint32_t capacity = first_capacity;
  char *buffer = nullptr;
  for (;;) {
    if (capacity > limit) capacity = limit;
    if (capacity > largest) capacity = largest;
    char *grown = static_cast<char *>(cblxml_reallocate(buffer, size_t(capacity) + 1));
    if (grown == nullptr) {
      cblxml_free(buffer);
      return CBLXML_STATUS_STREAM_READ;
    }
    buffer = grown;
    bool at_end = false;
    while (filled < capacity && filled < limit) {
      const uint32_t got = stream->operations->read(stream, buffer + filled, capacity - filled);
      if (streamFailed(stream)) {
        cblxml_free(buffer);
        return CBLXML_STATUS_STREAM_READ;
      }
      if (got == 0) {
        at_end = true;
        break;
      }
      filled += got > capacity - filled ? capacity - filled : got;
    }
    if (at_end || filled >= limit || filled < capacity) break;
    if (capacity == largest) {
      // Full at the limit: a text that goes on is longer than may be loaded.
      if (atEnd(stream)) break;
      cblxml_free(buffer);
      return CBLXML_STATUS_STREAM_READ;
    }
    capacity = capacity > largest / 2 ? largest : capacity * 2;
  }
  buffer[filled] = '\0';
  if (capacity - filled > DOCUMENT_READ_FIRST_CAPACITY) {
    char *trimmed = static_cast<char *>(cblxml_reallocate(buffer, size_t(filled) + 1));
    if (trimmed != nullptr) buffer = trimmed;  // else the large one serves
  }
  *text = buffer;
  *length = filled;
  return 0;
}

}  // namespace

extern "C" int32_t readWholeStream(HostStream *stream, uint32_t limit, char **text,
                                   uint32_t *length) {
  return readStreamFrom(stream, limit, DOCUMENT_READ_FIRST_CAPACITY, text, length);
}

extern "C" int32_t readWholeStreamOfSize(HostStream *stream, uint32_t limit, uint64_t expected,
                                         char **text, uint32_t *length) {
  // One byte more than the text, so that the read that finds the end fits
  // without the buffer doubling.
  const uint64_t room = expected + 1;
  const uint32_t first = room < DOCUMENT_READ_FIRST_CAPACITY ? DOCUMENT_READ_FIRST_CAPACITY
                         : room >= DOCUMENT_READ_UNLIMITED  ? DOCUMENT_READ_UNLIMITED
                                                            : static_cast<uint32_t>(room);
  return readStreamFrom(stream, limit, first, text, length);
}
