// Whole documents and event texts: the handle's document representation
// (the program's character set, or UTF-16 low byte first) to UTF-8 and back.
#include <stdint.h>

#include "host/data_conversion.h"
#include "host/data_conversion_handle.hpp"

namespace {

// 2 x length, saturated so that it fits both a size_t and the 32-bit size
// word the count is returned in.
size_t doubledLength(uint32_t length) {
  uint64_t doubled = static_cast<uint64_t>(length) * 2;
  if (doubled > UINT32_MAX) doubled = UINT32_MAX;
  if (doubled > SIZE_MAX) doubled = SIZE_MAX;
  return static_cast<size_t>(doubled);
}

}  // namespace

int DMGetCblData(DMHandle *handle, const DocumentDescription *length, const void *data,
                 uint32_t text_code, void *destination, uint32_t *size) {
  if (size == nullptr) return 1;
  *size = 0;
  if (handle == nullptr || length == nullptr || text_code != DM_TEXT_PLAIN) return 1;
  if (*length == 0) return 0;
  if (data == nullptr || destination == nullptr) return 1;

  size_t written = handle->document_to_utf8.convert(data, *length, destination,
                                                    doubledLength(*length));
  *size = static_cast<uint32_t>(written);
  return 0;
}

int DMSetCblData(DMHandle *handle, const DocumentDescription *length, void *destination,
                 uint32_t text_code, const void *text, uint32_t text_length) {
  if (handle == nullptr || length == nullptr || text_code != DM_TEXT_PLAIN) return 1;
  if (*length == 0 || text_length == 0) return 0;
  if (destination == nullptr || text == nullptr) return 1;

  handle->utf8_to_document.convert(text, text_length, destination, *length);
  return 0;
}
