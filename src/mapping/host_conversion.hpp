// The host's string conversion (cobstringconvert) of a whole value, shared
// by both mapping directions: record values to UTF-8 for the tree, tree
// text to the program's character set for the record.
#ifndef CBLXML_MAPPING_HOST_CONVERSION_HPP
#define CBLXML_MAPPING_HOST_CONVERSION_HPP

#include <cstdint>

#include "base/text_buffer.hpp"

enum ConversionResult {
  CONVERTED,           // the converted text is in the buffer
  NO_HOST_CONVERSION,  // the host cannot convert between the two sets at all
  INVALID_TEXT,        // a character of the text does not convert
  CONVERSION_FAILED    // memory ran out, or the host refused the call
};

// Appends length bytes of text, in host code from, converted to host code
// to (HOST_CODE_*): one host call into room guessed at one byte per byte,
// and when the host answers that the room is short, one more with the
// length it told.  Only CONVERTED changes what out holds; after
// CONVERSION_FAILED for lack of memory out is failed.
ConversionResult appendHostConversion(const char *text, uint32_t length, int32_t from, int32_t to,
                                      TextBuffer *out);

#endif
