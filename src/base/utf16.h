/*
 * UTF-16 code units: the surrogate ranges, pairing and unpairing, and the
 * unit writer of national text (UTF-16 low byte first), shared by every
 * layer that reads the parser's UTF-16 or writes national text.
 */
#ifndef CBLXML_BASE_UTF16_H
#define CBLXML_BASE_UTF16_H

#include <stdint.h>

#include "base/program_memory.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The first unit of a pair: 0xD800..0xDBFF. */
static inline int cblxml_is_high_surrogate(uint32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
/* The second unit of a pair: 0xDC00..0xDFFF. */
static inline int cblxml_is_low_surrogate(uint32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}
/* Either half of a pair, which is no character on its own. */
static inline int cblxml_is_surrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

/* The code point of a high and a low surrogate. */
static inline uint32_t cblxml_code_point_of_pair(uint32_t high, uint32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}
/* The two units of a code point from 0x10000 to 0x10FFFF. */
static inline uint16_t cblxml_high_surrogate_of(uint32_t code_point) {
  return (uint16_t)(0xD800 + ((code_point - 0x10000) >> 10));
}
static inline uint16_t cblxml_low_surrogate_of(uint32_t code_point) {
  return (uint16_t)(0xDC00 + ((code_point - 0x10000) & 0x3FF));
}

/* Writes one unit of national text (UTF-16, low byte first) at destination,
 * which need not be aligned. */
static inline void cblxml_store_national_unit(void *destination, uint32_t unit) {
  cblxml_store_le16(destination, (uint16_t)unit);
}

#ifdef __cplusplus
}
#endif

#endif
