// The fast paths of cobstringconvert between UTF-8 and the program's
// character set (see charset_fast_paths.h): one pass that checks the text
// and measures the result, one that writes the whole characters that fit.
#include "base/charset_fast_paths.h"

#include <stddef.h>
#include <string.h>
#include <strings.h>

#include "base/utf8.h"

namespace {

// Bytes before the first one that is not ASCII.
size_t asciiPrefix(const unsigned char *in, size_t length) {
  size_t i = 0;
  // Eight bytes at a time while no high bit is set.
  uint64_t word;
  for (; i + 8 <= length; i += 8) {
    memcpy(&word, in + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  // The bytes left after whole words are tested as the word (or, in a text
  // shorter than a word, the two halves) that ends the text, overlapping
  // bytes already tested: all ASCII in the usual text.  A high bit there
  // is found byte by byte below.
  if (i + 8 > length) {
    if (length >= 8) {
      memcpy(&word, in + length - 8, 8);
      if ((word & 0x8080808080808080ull) == 0) return length;
    } else if (length >= 4) {
      uint32_t first, last;
      memcpy(&first, in, 4);
      memcpy(&last, in + length - 4, 4);
      if (((first | last) & 0x80808080u) == 0) return length;
    }
  }
  while (i < length && in[i] < 0x80) ++i;
  return i;
}

// UTF-8 to Latin-1: every character one byte, code points up to U+00FF.
int utf8ToLatin1(const unsigned char *in, uint32_t length, unsigned char *out, uint32_t capacity,
                 uint32_t *needed, uint32_t *written) {
  const size_t ascii = asciiPrefix(in, length);
  if (ascii == length) {  // the usual case: the bytes as they are
    *needed = length;
    *written = 0;
    if (out == nullptr) return HOST_FAST_TAKEN;
    const uint32_t count = length < capacity ? length : capacity;
    if (count > 0) memcpy(out, in, count);
    *written = count;
    return HOST_FAST_TAKEN;
  }
  uint32_t characters = static_cast<uint32_t>(ascii);
  for (size_t at = ascii; at < length; ++characters) {
    uint32_t code_point = 0;
    size_t used = cblxml_get_utf8(in + at, length - at, &code_point);
    if (used == 0 || code_point > 0xFF) return HOST_FAST_DECLINE;
    at += used;
  }
  *needed = characters;
  *written = 0;
  if (out == nullptr) return HOST_FAST_TAKEN;
  uint32_t count = 0;
  for (size_t at = 0; at < length && count < capacity; ++count) {
    const unsigned char lead = in[at];
    if (lead < 0x80) {
      out[count] = lead;
      ++at;
    } else {  // a valid two-byte form of U+0080..U+00FF
      out[count] = static_cast<unsigned char>(((lead & 0x03) << 6) | (in[at + 1] & 0x3F));
      at += 2;
    }
  }
  *written = count;
  return HOST_FAST_TAKEN;
}

// Latin-1 to UTF-8: bytes below 0x80 as they are, the others in two bytes.
int latin1ToUtf8(const unsigned char *in, uint32_t length, unsigned char *out, uint32_t capacity,
                 uint32_t *needed, uint32_t *written) {
  uint64_t total = length;
  for (uint32_t i = asciiPrefix(in, length); i < length; ++i) total += in[i] >> 7;
  if (total > UINT32_MAX) return HOST_FAST_DECLINE;
  *needed = static_cast<uint32_t>(total);
  *written = 0;
  if (out == nullptr) return HOST_FAST_TAKEN;
  uint32_t count = 0;
  for (uint32_t i = 0; i < length; ++i) {
    const unsigned char byte = in[i];
    if (byte < 0x80) {
      if (count + 1 > capacity) break;
      out[count++] = byte;
    } else {
      if (count + 2 > capacity) break;
      out[count++] = static_cast<unsigned char>(0xC0 | (byte >> 6));
      out[count++] = static_cast<unsigned char>(0x80 | (byte & 0x3F));
    }
  }
  *written = count;
  return HOST_FAST_TAKEN;
}

// Valid UTF-8 to UTF-8: the bytes as they are, whole characters that fit.
int utf8ToUtf8(const unsigned char *in, uint32_t length, unsigned char *out, uint32_t capacity,
               uint32_t *needed, uint32_t *written) {
  // The offset of the end of the last whole character within capacity.
  size_t fitting = 0;
  for (size_t at = asciiPrefix(in, length); at < length;) {
    uint32_t code_point = 0;
    size_t used = cblxml_get_utf8(in + at, length - at, &code_point);
    if (used == 0) return HOST_FAST_DECLINE;
    at += used;
    if (at <= capacity) fitting = at;
  }
  *needed = length;
  *written = 0;
  if (out == nullptr) return HOST_FAST_TAKEN;
  if (length <= capacity) {
    fitting = length;
  } else if (fitting == 0) {
    // Only ASCII (which ends no character early) lies before capacity, or
    // the first multibyte character already passes it.
    fitting = asciiPrefix(in, capacity);
  }
  if (fitting > 0) memcpy(out, in, fitting);
  *written = static_cast<uint32_t>(fitting);
  return HOST_FAST_TAKEN;
}

// ASCII text into or out of a set that keeps ASCII as it is.
int asciiAsItIs(const unsigned char *in, uint32_t length, unsigned char *out, uint32_t capacity,
                uint32_t *needed, uint32_t *written) {
  if (asciiPrefix(in, length) != length) return HOST_FAST_DECLINE;
  *needed = length;
  *written = 0;
  if (out == nullptr) return HOST_FAST_TAKEN;
  const uint32_t count = length < capacity ? length : capacity;
  if (count > 0) memcpy(out, in, count);
  *written = count;
  return HOST_FAST_TAKEN;
}

}  // namespace

extern "C" size_t host_ascii_prefix(const void *text, size_t length) {
  return length != 0 ? asciiPrefix(static_cast<const unsigned char *>(text), length) : 0;
}

extern "C" int host_set_kind_of_name(const char *charset) {
  if (charset == nullptr) return HOST_SET_GENERAL;
  static const char *const kLatin1Names[] = {"ISO-8859-1", "ISO8859-1", "ISO_8859-1",
                                             "LATIN1", "L1", "ISO-IR-100", "CP819", "IBM819"};
  static const char *const kUtf8Names[] = {"UTF-8", "UTF8"};
  for (const char *name : kLatin1Names)
    if (strcasecmp(charset, name) == 0) return HOST_SET_LATIN1;
  for (const char *name : kUtf8Names)
    if (strcasecmp(charset, name) == 0) return HOST_SET_UTF8;
  return HOST_SET_GENERAL;
}

extern "C" int host_fast_convert(int set_kind, int to_program, const void *source,
                                 uint32_t length, void *destination, uint32_t capacity,
                                 uint32_t *needed, uint32_t *written) {
  const auto *in = static_cast<const unsigned char *>(source);
  auto *out = static_cast<unsigned char *>(destination);
  if (in == nullptr) {
    if (length != 0) return HOST_FAST_DECLINE;
    in = reinterpret_cast<const unsigned char *>("");
  }
  switch (set_kind) {
    case HOST_SET_LATIN1:
      return to_program ? utf8ToLatin1(in, length, out, capacity, needed, written)
                        : latin1ToUtf8(in, length, out, capacity, needed, written);
    case HOST_SET_UTF8:
      return utf8ToUtf8(in, length, out, capacity, needed, written);
    case HOST_SET_ASCII_BASED:
      return asciiAsItIs(in, length, out, capacity, needed, written);
    default:
      return HOST_FAST_DECLINE;
  }
}
