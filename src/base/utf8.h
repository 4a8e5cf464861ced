/*
 * UTF-8: the length and bytes of a code point, and the decoding of one
 * sequence, strict or with the span of a bad one.  Record filling and
 * building, the charset fast paths, the data conversion and the tools all
 * read and write UTF-8 through these.
 */
#ifndef CBLXML_BASE_UTF8_H
#define CBLXML_BASE_UTF8_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The number of UTF-8 bytes of a code point (at most 0x10FFFF). */
static inline unsigned cblxml_utf8_length(uint32_t code_point) {
  return code_point < 0x80 ? 1 : code_point < 0x800 ? 2 : code_point < 0x10000 ? 3 : 4;
}

/* Writes a code point (at most 0x10FFFF, no surrogate) as UTF-8 at
 * destination, which has room for cblxml_utf8_length of it; returns the
 * number of bytes written. */
static inline unsigned cblxml_put_utf8(char *destination, uint32_t code_point) {
  if (code_point < 0x80) {
    destination[0] = (char)code_point;
    return 1;
  }
  if (code_point < 0x800) {
    destination[0] = (char)(0xC0 | (code_point >> 6));
    destination[1] = (char)(0x80 | (code_point & 0x3F));
    return 2;
  }
  if (code_point < 0x10000) {
    destination[0] = (char)(0xE0 | (code_point >> 12));
    destination[1] = (char)(0x80 | ((code_point >> 6) & 0x3F));
    destination[2] = (char)(0x80 | (code_point & 0x3F));
    return 3;
  }
  destination[0] = (char)(0xF0 | (code_point >> 18));
  destination[1] = (char)(0x80 | ((code_point >> 12) & 0x3F));
  destination[2] = (char)(0x80 | ((code_point >> 6) & 0x3F));
  destination[3] = (char)(0x80 | (code_point & 0x3F));
  return 4;
}

/* The length a lead byte announces: 1 for ASCII, 2 to 4 for the leads of
 * well-formed sequences (0xC2..0xF4), 0 for a byte that leads none (a
 * continuation byte, 0xC0, 0xC1, 0xF5..0xFF). */
static inline unsigned cblxml_utf8_announced_length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
}

/* Decodes the well-formed sequence (RFC 3629: no overlong form, no
 * surrogate, nothing past U+10FFFF) at text, of which remaining (at least
 * 1) bytes may be read: its length, 1 to 4, with *code_point; 0 when the
 * bytes there are not one (*code_point then unchanged). */
static inline size_t cblxml_get_utf8(const unsigned char *text, size_t remaining,
                                     uint32_t *code_point) {
  const unsigned char lead = text[0];
  if (lead < 0x80) {
    *code_point = lead;
    return 1;
  }
  const unsigned length = cblxml_utf8_announced_length(lead);
  if (length == 0 || remaining < length) return 0;
  unsigned char low = 0x80, high = 0xBF; /* the bounds of the second byte */
  if (lead == 0xE0) low = 0xA0;          /* no overlong three-byte form */
  if (lead == 0xED) high = 0x9F;         /* no surrogate */
  if (lead == 0xF0) low = 0x90;          /* no overlong four-byte form */
  if (lead == 0xF4) high = 0x8F;         /* nothing past U+10FFFF */
  if (text[1] < low || text[1] > high) return 0;
  uint32_t value = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
  for (unsigned i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (text[i] & 0x3F);
  }
  *code_point = value;
  return length;
}

/* The bytes one character takes at text (remaining at least 1): a
 * well-formed sequence's length; for a bad one its lead byte and the
 * continuation bytes that follow it, up to the length the lead announces,
 * so that a cut or overlong sequence counts as one bad character and the
 * byte after it is read again; 1 for a byte that leads none. */
static inline size_t cblxml_utf8_span(const unsigned char *text, size_t remaining) {
  const unsigned length = cblxml_utf8_announced_length(text[0]);
  if (length <= 1) return 1;
  size_t span = 1;
  while (span < length && span < remaining && (text[span] & 0xC0) == 0x80) ++span;
  return span;
}

/* One character of UTF-8 at text, every byte accounted for: its code point,
 * or U+FFFD for a bad sequence; *used receives cblxml_utf8_span. */
static inline uint32_t cblxml_get_utf8_or_replacement(const unsigned char *text, size_t remaining,
                                                      size_t *used) {
  uint32_t code_point = 0xFFFD;
  const size_t length = cblxml_get_utf8(text, remaining, &code_point);
  *used = length != 0 ? length : cblxml_utf8_span(text, remaining);
  return length != 0 ? code_point : 0xFFFD;
}

#ifdef __cplusplus
}
#endif

#endif
