// Character-set conversion of the data conversion library over glibc's
// iconv: one descriptor per handle and direction, reset before each call,
// bad input replaced rather than refused (see CharsetConverter).
#include "host/data_conversion_handle.hpp"

#include <errno.h>
#include <string.h>

#include "base/utf8.h"

const char *const NATIONAL_CHARSET = "UTF-16LE";
const char *const NATIONAL_HIGH_FIRST_CHARSET = "UTF-16BE";

namespace {

const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);

bool isUtf8Name(const std::string &name) {
  return strcasecmp(name.c_str(), "UTF-8") == 0 || strcasecmp(name.c_str(), "UTF8") == 0;
}

bool isUtf16Name(const std::string &name) {
  return strncasecmp(name.c_str(), "UTF-16", 6) == 0;
}

}  // namespace

CharsetConverter::CharsetConverter(const char *from_charset, const char *to_charset)
    : from_charset_(from_charset),
      to_charset_(to_charset),
      descriptor_(kClosed),
      opened_(false),
      from_utf8_(isUtf8Name(from_charset_)),
      from_utf16_(isUtf16Name(from_charset_)),
      replacement_(),
      replacement_length_(0) {}

CharsetConverter::~CharsetConverter() {
  if (opened_) iconv_close(descriptor_);
}

bool CharsetConverter::ready() {
  if (opened_) return true;
  iconv_t descriptor = iconv_open(to_charset_.c_str(), from_charset_.c_str());
  if (descriptor == kClosed) return false;
  descriptor_ = descriptor;
  opened_ = true;

  if (isUtf8Name(to_charset_)) {
    memcpy(replacement_, "\xEF\xBF\xBD", 3);  // U+FFFD
    replacement_length_ = 3;
    return true;
  }
  // '?' in the target set, found by converting it once.
  iconv_t question = iconv_open(to_charset_.c_str(), "ASCII");
  replacement_length_ = 0;
  if (question != kClosed) {
    char source[1] = {'?'};
    char *in = source;
    size_t in_left = 1;
    char *out = replacement_;
    size_t out_left = sizeof replacement_;
    if (iconv(question, &in, &in_left, &out, &out_left) != static_cast<size_t>(-1) && in_left == 0)
      replacement_length_ = sizeof replacement_ - out_left;
    iconv_close(question);
  }
  if (replacement_length_ == 0) {
    replacement_[0] = '?';
    replacement_length_ = 1;
  }
  return true;
}

size_t CharsetConverter::skipLength(const unsigned char *input, size_t remaining) const {
  // A UTF-8 sequence that iconv refused is skipped as one bad character
  // (a cut sequence is one, not several).
  if (from_utf8_) return cblxml_utf8_span(input, remaining);
  if (from_utf16_) return remaining < 2 ? remaining : 2;
  return 1;
}

size_t CharsetConverter::convert(const void *input, size_t input_length, void *destination,
                                 size_t capacity) {
  if (!ready()) return 0;
  iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);

  char *in = const_cast<char *>(static_cast<const char *>(input));
  size_t in_left = input_length;
  char *out = static_cast<char *>(destination);
  size_t out_left = capacity;

  while (in_left > 0) {
    if (iconv(descriptor_, &in, &in_left, &out, &out_left) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) break;  // full: iconv stopped after a whole character
    if (errno != EILSEQ && errno != EINVAL) break;
    if (out_left < replacement_length_) break;
    memcpy(out, replacement_, replacement_length_);
    out += replacement_length_;
    out_left -= replacement_length_;
    size_t skip = skipLength(reinterpret_cast<unsigned char *>(in), in_left);
    in += skip;
    in_left -= skip;
    // A stateful source may have been left mid-sequence: start afresh.
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
  }
  // Return a stateful target to its initial state if there is room for it.
  char *before_flush = out;
  size_t left_before_flush = out_left;
  if (iconv(descriptor_, nullptr, nullptr, &out, &out_left) == static_cast<size_t>(-1)) {
    out = before_flush;
    out_left = left_before_flush;
  }
  return capacity - out_left;
}
