/*
 * Layouts of the structures that the COBOL compiler lays out and hands to
 * the runtime.  These offsets are fixed by compiled programs: never reorder
 * or resize a field.
 */
#ifndef CBLXML_LAYOUTS_H
#define CBLXML_LAYOUTS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * ConversionDescription: eight words built from an item for the data
 * conversion library.
 *   word 0  size           word 4  sign
 *   word 1  category       word 5  format byte 1
 *   word 2  usage          word 6  format byte 2
 *   word 3  flag 0x02      word 7  NUL-terminated format string or null
 */
typedef struct ConversionDescription {
  uint32_t size;
  uint32_t category;
  uint32_t usage;
  uint32_t flag;
  uint32_t sign;
  uint32_t format_byte_1;
  uint32_t format_byte_2;
  const char *format;
} ConversionDescription;

#ifdef __cplusplus
}
#endif

#endif
