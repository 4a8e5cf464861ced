/*
 * Words of program memory.  Control blocks, record areas, counters, length
 * and work words belong to the compiled program, may sit at any address,
 * and hold their words in a fixed byte order: the layouts' counts and work
 * words are little-endian, XML-CODE is big-endian, national text is UTF-16
 * low byte first.  These helpers read and write such words a byte at a
 * time, never through a cast pointer, so neither alignment nor the host's
 * own order matters.
 */
#ifndef CBLXML_BASE_PROGRAM_MEMORY_H
#define CBLXML_BASE_PROGRAM_MEMORY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

static inline uint16_t cblxml_load_le16(const void *address) {
  const unsigned char *bytes = (const unsigned char *)address;
  return (uint16_t)(bytes[0] | (bytes[1] << 8));
}

static inline void cblxml_store_le16(void *address, uint16_t value) {
  unsigned char *bytes = (unsigned char *)address;
  bytes[0] = (unsigned char)(value & 0xFF);
  bytes[1] = (unsigned char)(value >> 8);
}

static inline uint32_t cblxml_load_le32(const void *address) {
  const unsigned char *bytes = (const unsigned char *)address;
  return (uint32_t)bytes[0] | ((uint32_t)bytes[1] << 8) | ((uint32_t)bytes[2] << 16) |
         ((uint32_t)bytes[3] << 24);
}

static inline void cblxml_store_le32(void *address, uint32_t value) {
  unsigned char *bytes = (unsigned char *)address;
  bytes[0] = (unsigned char)(value & 0xFF);
  bytes[1] = (unsigned char)((value >> 8) & 0xFF);
  bytes[2] = (unsigned char)((value >> 16) & 0xFF);
  bytes[3] = (unsigned char)(value >> 24);
}

static inline uint32_t cblxml_load_be32(const void *address) {
  const unsigned char *bytes = (const unsigned char *)address;
  return ((uint32_t)bytes[0] << 24) | ((uint32_t)bytes[1] << 16) | ((uint32_t)bytes[2] << 8) |
         (uint32_t)bytes[3];
}

static inline void cblxml_store_be32(void *address, uint32_t value) {
  unsigned char *bytes = (unsigned char *)address;
  bytes[0] = (unsigned char)(value >> 24);
  bytes[1] = (unsigned char)((value >> 16) & 0xFF);
  bytes[2] = (unsigned char)((value >> 8) & 0xFF);
  bytes[3] = (unsigned char)(value & 0xFF);
}

/* As cblxml_store_le32 for a word the caller may leave out (an OUT work
 * word): nothing is stored when address is null. */
static inline void cblxml_store_optional_le32(void *address, uint32_t value) {
  if (address != 0) cblxml_store_le32(address, value);
}

#ifdef __cplusplus
}
#endif

#endif
