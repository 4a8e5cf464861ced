// Scans over long runs of text, sixteen bytes at a time where the machine
// has SSE2 (every x86-64), one unit at a time otherwise.  The engine runs
// them over whole documents and over every text it delivers, so each must
// cost a small fraction of the parser's own time per byte.  Every function
// reads only the count units it is given.
#ifndef CBLXML_BASE_TEXT_SCAN_HPP
#define CBLXML_BASE_TEXT_SCAN_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/utf16.h"
#include "base/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Whether every one of the count bytes is below 0x80.
inline bool cblxml_is_ascii(const unsigned char *bytes, size_t count) {
  size_t i = 0;
#if defined(__SSE2__)
  __m128i seen = _mm_setzero_si128();
  for (; i + 64 <= count; i += 64) {
    const __m128i *at = reinterpret_cast<const __m128i *>(bytes + i);
    const __m128i first = _mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1));
    const __m128i second = _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3));
    seen = _mm_or_si128(seen, _mm_or_si128(first, second));
    if ((i & 4095) == 0 && _mm_movemask_epi8(seen) != 0) return false;
  }
  for (; i + 16 <= count; i += 16) {
    seen = _mm_or_si128(seen, _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i)));
    // A document that is not ASCII is told from its first kilobytes.
    if ((i & 4095) == 0 && _mm_movemask_epi8(seen) != 0) return false;
  }
  if (_mm_movemask_epi8(seen) != 0) return false;
#endif
  unsigned char rest = 0;
  for (; i < count; ++i) rest |= bytes[i];
  return rest < 0x80;
}

// Offset of the first zero byte among the count bytes at text, count when
// there is none: strnlen, inline, for the short texts that every event
// hands over.  It reads only those count bytes, a text of four to fifteen
// as the bytes that start it and the bytes that end it, each word tested
// for a zero byte at once.
inline size_t cblxml_bytes_before_zero(const char *text, size_t count) {
  if (count >= 16) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
      unsigned hits = unsigned(_mm_movemask_epi8(
          _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i)), zero)));
      if (hits != 0) return i + size_t(__builtin_ctz(hits));
    }
    if (i == count) return count;
    // The sixteen that end the text: those before i hold no zero.
    unsigned hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + count - 16)), zero)));
    return hits != 0 ? count - 16 + size_t(__builtin_ctz(hits)) : count;
#else
    return strnlen(text, count);
#endif
  }
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (count >= 4) {
    // A word's lowest flagged byte is its first zero byte: in memory order,
    // on a little-endian machine.
    const size_t width = count >= 8 ? 8 : 4;
    uint64_t head = 0;
    uint64_t tail = 0;
    std::memcpy(&head, text, width);
    std::memcpy(&tail, text + count - width, width);
    const uint64_t ones = width == 8 ? 0x0101010101010101u : 0x01010101u;
    const uint64_t highs = ones << 7;
    const uint64_t head_zeros = (head - ones) & ~head & highs;
    if (head_zeros != 0) return size_t(__builtin_ctzll(head_zeros)) / 8;
    const uint64_t tail_zeros = (tail - ones) & ~tail & highs;
    return tail_zeros != 0 ? count - width + size_t(__builtin_ctzll(tail_zeros)) / 8 : count;
  }
#endif
  size_t i = 0;
  while (i < count && text[i] != 0) ++i;
  return i;
}

// Count of the leading UTF-16 units, at most count, that are not zero.
inline size_t cblxml_units_before_zero(const char16_t *units, size_t count) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 8 <= count; i += 8) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(block, zero)) != 0) break;
  }
#endif
  while (i < count && units[i] != 0) ++i;
  return i;
}

// Count of the leading UTF-16 units, at most count, that are below 0x80.
inline size_t cblxml_ascii_units(const char16_t *units, size_t count) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  for (; i + 8 <= count; i += 8) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
    __m128i beyond = _mm_and_si128(block, high);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) != 0xFFFF) break;
  }
#endif
  while (i < count && units[i] < 0x80) ++i;
  return i;
}

// Copies the leading UTF-16 units below 0x80, at most count of them, into
// destination as one byte each; returns how many it copied.  Sixteen, then
// eight units at a time where the machine has SSE2, and four to seven in
// one step, so that the short texts of most events and nodes take a step or
// two.
__attribute__((always_inline)) inline size_t cblxml_narrow_ascii(const char16_t *source,
                                                                size_t count, char *destination) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  if (count >= 4 && count < 8) {
    // Four to seven units (most names and many values) in one step, as the
    // four that start the text and the four that end it: the units between
    // are written twice, with the same bytes.
    const __m128i both =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(source)),
                           _mm_loadl_epi64(reinterpret_cast<const __m128i *>(source + count - 4)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(both, high), zero)) == 0xFFFF) {
      const __m128i packed = _mm_packus_epi16(both, both);
      const uint32_t first = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
      const uint32_t last = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(packed, 4)));
      std::memcpy(destination, &first, 4);
      std::memcpy(destination + count - 4, &last, 4);
      return count;
    }
  }
  for (; i + 16 <= count; i += 16) {
    __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + i));
    __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + i + 8));
    __m128i beyond = _mm_and_si128(_mm_or_si128(first, second), high);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, zero)) != 0xFFFF) break;
    _mm_storeu_si128(reinterpret_cast<__m128i *>(destination + i), _mm_packus_epi16(first, second));
  }
  for (; i + 8 <= count; i += 8) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(block, high), zero)) != 0xFFFF) break;
    _mm_storel_epi64(reinterpret_cast<__m128i *>(destination + i), _mm_packus_epi16(block, block));
  }
  if (i < count && count >= 8 && i == (count & ~size_t(7))) {
    // The last units, fewer than eight, as the eight that end the text:
    // the ones already written are written again with the same bytes.
    size_t last = count - 8;
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + last));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(block, high), zero)) == 0xFFFF) {
      _mm_storel_epi64(reinterpret_cast<__m128i *>(destination + last),
                       _mm_packus_epi16(block, block));
      return count;
    }
  }
#endif
  while (i < count && source[i] < 0x80) {
    destination[i] = static_cast<char>(source[i]);
    ++i;
  }
  return i;
}

// The UTF-8 of count UTF-16 units into at most capacity bytes of
// destination, whole characters only, an unpaired surrogate as U+FFFD (as
// the parser's UTF-8 transcoder makes of the repaired text); returns the
// bytes written.  Every run of ASCII, the first and each one after another
// character, is narrowed as cblxml_narrow_ascii narrows it, so that a text
// with a character beyond ASCII here and there still goes at that speed.
inline size_t cblxml_write_utf8(const char16_t *source, size_t count, char *destination,
                                size_t capacity) {
  size_t i = 0;
  size_t written = 0;
  while (i < count) {
    size_t room = capacity - written;
    size_t ascii = cblxml_narrow_ascii(source + i, count - i < room ? count - i : room,
                                       destination + written);
    i += ascii;
    written += ascii;
    if (i < count && source[i] < 0x80) break;  // no room left
    while (i < count && source[i] >= 0x80) {
      uint32_t c = source[i];
      size_t units = 1;
      if (cblxml_is_high_surrogate(c) && i + 1 < count && cblxml_is_low_surrogate(source[i + 1])) {
        c = cblxml_code_point_of_pair(c, source[i + 1]);
        units = 2;
      } else if (cblxml_is_surrogate(c)) {
        c = 0xFFFD;
      }
      if (cblxml_utf8_length(c) > capacity - written) return written;
      written += cblxml_put_utf8(destination + written, c);
      i += units;
    }
  }
  return written;
}

// The bytes cblxml_write_utf8 writes for the count units when nothing
// limits it.
inline size_t cblxml_utf8_length_of(const char16_t *source, size_t count) {
  size_t i = 0;
  size_t bytes = 0;
  while (i < count) {
    size_t ascii = cblxml_ascii_units(source + i, count - i);
    i += ascii;
    bytes += ascii;
    while (i < count && source[i] >= 0x80) {
      char16_t c = source[i];
      if (c < 0x800) {
        bytes += 2;
      } else if (cblxml_is_high_surrogate(c) && i + 1 < count &&
                 cblxml_is_low_surrogate(source[i + 1])) {
        bytes += 4;
        ++i;
      } else {
        bytes += 3;  // the rest of the first plane, or U+FFFD for a lone surrogate
      }
      ++i;
    }
  }
  return bytes;
}

#endif
