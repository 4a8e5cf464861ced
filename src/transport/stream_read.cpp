// Document loading, the stream source: a host stream (a file, or the CGI
// input limited by CONTENT_LENGTH) read whole into one growing buffer.
#include <cstring>

#include "base/memory.h"
#include "transport/document_load.h"

namespace {

// The largest capacity: the text and its zero byte fit a 32-bit length.
constexpr uint32_t kLargestCapacity = 0xFFFFFFFEu;

bool streamFailed(const HostStream *stream) {
  return stream->error == HOST_STREAM_FAILED || stream->error == HOST_STREAM_DEVICE_FULL;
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

extern "C" int32_t readWholeStream(HostStream *stream, uint32_t limit, char **text,
                                   uint32_t *length) {
  *text = nullptr;
  *length = 0;
  if (stream == nullptr) return CBLXML_STATUS_STREAM_READ;
  uint32_t filled = 0;
  uint32_t capacity = DOCUMENT_READ_FIRST_CAPACITY;
  char *buffer = nullptr;
  for (;;) {
    if (capacity > limit) capacity = limit;
    if (capacity > kLargestCapacity) capacity = kLargestCapacity;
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
    if (capacity == kLargestCapacity) {
      // More than a 32-bit length can count: the text cannot be loaded.
      cblxml_free(buffer);
      return CBLXML_STATUS_STREAM_READ;
    }
    capacity = capacity > kLargestCapacity / 2 ? kLargestCapacity : capacity * 2;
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
