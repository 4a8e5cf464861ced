/*
 * Converts straight into the buffer's spare room, which counts as content only once the host
 * reports success.
 */
#include "mapping/host_conversion.hpp"

#include "host/host_runtime.h"

ConversionResult appendHostConversion(const char *text, uint32_t length, int32_t from, int32_t to,
                                      TextBuffer *out) {
  uint32_t work = 0;
  // Widened before adding, so with a 64-bit size_t the two 32-bit lengths cannot wrap.
  if (!out->reserve(static_cast<size_t>(out->length()) + length)) return CONVERSION_FAILED;
  uint32_t produced = out->spareCapacity();
  int32_t result = cobstringconvert(text, length, from, out->spare(), &produced, to, 0, &work);
  if (result == HOST_CONVERT_DESTINATION_FULL) {
    if (!out->reserve(static_cast<size_t>(out->length()) + produced)) return CONVERSION_FAILED;
    // Room goes in and length comes out through produced, so it is set again before the retry.
    produced = out->spareCapacity();
    result = cobstringconvert(text, length, from, out->spare(), &produced, to, 0, &work);
  }
  switch (result) {
    case HOST_CONVERT_OK:
      out->grow(produced);
      return CONVERTED;
    case HOST_CONVERT_NO_CONVERTER:
      return NO_HOST_CONVERSION;
    case HOST_CONVERT_INVALID_INPUT:
      return INVALID_TEXT;
    // A second destination-full answer also ends here, never in a third call.
    default:
      return CONVERSION_FAILED;
  }
}
