/*
 * Data conversion library: COBOL data to text and text back to COBOL data.
 *
 * Two kinds of description select what a call converts:
 *   - a DocumentDescription (a single 32-bit length word): a whole document
 *     or an event text, converted between its COBOL representation and
 *     UTF-8 (format code DM_TEXT_PLAIN);
 *   - a ConversionDescription (include/cblxml_layouts.h): one record item,
 *     rendered as display text and parsed back in the item's own format.
 * The overloads make the choice explicit, so a handle from DMInit serves
 * either kind without guessing at the layout behind a pointer.
 *
 * DMInit (kind, b, c, decimal_point, digit_separator):
 *   kind 1  alphanumeric: COBOL text is in the program's character set
 *           (host_program_charset, ASCII-based or EBCDIC);
 *   kind 0  national: COBOL text is UTF-16 (low byte first); record items
 *           are converted by their own descriptions.
 *   decimal_point / digit_separator: 0 for the defaults '.' and ',';
 *   (',', '.') swaps them (the decimal-comma handle).
 * Returns null on failure.  DMTerm releases the handle (null does nothing).
 */
#ifndef CBLXML_HOST_DATA_CONVERSION_H
#define CBLXML_HOST_DATA_CONVERSION_H

#include <stdint.h>

#include "cblxml_layouts.h"

/* Text codes. */
enum {
  DM_TEXT_PLAIN = 0x40,       /* display text */
  DM_TEXT_NATIONAL_81 = 0x81, /* items of usage code 2 */
  DM_TEXT_NATIONAL_82 = 0x82  /* items of usage code 3 */
};

struct DMHandle;

/* The length word that describes a whole document or an event text. */
typedef uint32_t DocumentDescription;

DMHandle *DMInit(int kind, int b, int c, int decimal_point, int digit_separator);
void DMTerm(DMHandle *handle);

/*
 * Whole document to UTF-8.  *length bytes of data are read; at most
 * 2 x *length bytes are written to destination (which must hold that many);
 * *size receives the bytes written.  Characters whose UTF-8 form would not
 * fit are cut off at a character boundary.  Returns 0 on success.
 */
int DMGetCblData(DMHandle *handle, const DocumentDescription *length,
                 const void *data, uint32_t text_code, void *destination,
                 uint32_t *size);

/*
 * UTF-8 text of text_length bytes back to the handle's COBOL representation;
 * at most *length bytes are written to destination.  Returns 0 on success.
 */
int DMSetCblData(DMHandle *handle, const DocumentDescription *length,
                 void *destination, uint32_t text_code, const void *text,
                 uint32_t text_length);

/* Record items: see the overloads' definitions in the record converter. */
int DMGetCblData(DMHandle *handle, const ConversionDescription *description,
                 const void *data, uint32_t text_code, void *destination,
                 uint32_t *size);
int DMSetCblData(DMHandle *handle, const ConversionDescription *description,
                 void *destination, uint32_t text_code, const void *text,
                 uint32_t text_length);

#endif
