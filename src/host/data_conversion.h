/*
 * Data conversion library: COBOL data to text and text back to COBOL data.
 *
 * Two kinds of description select what a call converts:
 *   - a DocumentDescription (a single 32-bit length word): a whole document
 *     or an event text, converted between its COBOL representation and
 *     UTF-8 (text code DM_TEXT_PLAIN);
 *   - a ConversionDescription (include/cblxml_layouts.h): one record item,
 *     rendered as display text and parsed back in the item's own format.
 * The overloads make the choice explicit, so a handle from DMInit serves
 * either kind without guessing at the layout behind a pointer.
 *
 * DMInit (kind, b, c, decimal_point, digit_separator):
 *   kind 1  alphanumeric: documents are in the program's character set
 *           (host_program_charset, ASCII-based or EBCDIC);
 *   kind 0  national: documents are UTF-16, low byte first.
 *   Record items are converted by their own descriptions whatever the kind.
 *   b, c: not used (callers pass 0).
 *   decimal_point / digit_separator: 0 for the defaults '.' and ',';
 *   (',', '.') swaps them (the decimal-comma handle).  Both must be ASCII
 *   and differ from each other.
 * Returns null on failure (unknown kind, bad characters, a character set
 * that iconv cannot convert, no memory).  DMTerm releases the handle (null
 * does nothing).  A handle is used by one thread at a time.
 *
 * Bad input is never refused: a byte sequence that is invalid in its
 * character set, or a character the target cannot represent, becomes
 * U+FFFD in UTF-8 output and '?' in any other output, and the conversion
 * goes on after it.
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
 * Whole document to UTF-8.  *length bytes of data are read (a national
 * document: *length bytes of UTF-16, an odd last byte counts as bad
 * input); at most 2 x *length bytes are written to destination, which
 * must hold that many; nothing is terminated.  *size (OUT; its value on
 * entry is ignored) receives the bytes written.  A character whose UTF-8
 * form would not fit is left out together with everything after it (some
 * single-byte code pages hold characters of three UTF-8 bytes), so the
 * output always ends on a character boundary.
 * Returns 0 on success (also for an empty document, *size 0); 1 with
 * *size 0 for a null handle, length or buffer, or a text code other than
 * DM_TEXT_PLAIN.
 */
int DMGetCblData(DMHandle *handle, const DocumentDescription *length,
                 const void *data, uint32_t text_code, void *destination,
                 uint32_t *size);

/*
 * UTF-8 text of text_length bytes (not necessarily terminated) back to the
 * handle's document representation; at most *length bytes are written to
 * destination, whole characters only, with no padding and no terminator
 * (callers hand a zero-filled buffer).  Returns 0 on success, 1 for a null
 * handle, length or buffer, or a text code other than DM_TEXT_PLAIN.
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
