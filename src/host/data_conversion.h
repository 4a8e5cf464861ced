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
 *   kind 1  DM_KIND_ALPHANUMERIC: documents are in the program's character
 *           set (host_program_charset, ASCII-based or EBCDIC);
 *   kind 0  DM_KIND_NATIONAL: documents are UTF-16, low byte first.
 *   Record items are converted by their own descriptions whatever the kind.
 *   b: option bits; DM_INIT_EBCDIC_PROGRAM says the program's alphanumeric
 *      data is EBCDIC, and its character set is then
 *      host_ebcdic_program_charset (IBM1140 unless the setting names an
 *      EBCDIC page).  Other bits are ignored.
 *   c: not used (callers pass 0).
 *   decimal_point / digit_separator: 0 for the defaults '.' and ',';
 *   (',', '.') swaps them (the decimal-comma handle).  Both must be ASCII
 *   punctuation other than + - $ *, and differ from each other.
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

/* Kinds of DMInit. */
enum {
  DM_KIND_NATIONAL = 0,    /* documents are UTF-16, low byte first */
  DM_KIND_ALPHANUMERIC = 1 /* documents are in the program's character set */
};

/* Text codes. */
enum {
  DM_TEXT_PLAIN = 0x40,       /* display text */
  DM_TEXT_NATIONAL_81 = 0x81, /* items of usage code 2 */
  DM_TEXT_NATIONAL_82 = 0x82  /* items of usage code 3 */
};

/* Option bits of DMInit's second argument. */
enum {
  DM_INIT_EBCDIC_PROGRAM = 0x02 /* the program's alphanumeric data is EBCDIC */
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

/*
 * Record items.  The compiler describes each item by five codes of its item
 * descriptor (category_code, usage_code, sign_code, format_byte_1,
 * format_byte_2) and a format string; the record layer maps them into a
 * ConversionDescription (words 1, 2, 4, 5, 6, 7).  The codes are named
 * CBLXML_CATEGORY_*, CBLXML_USAGE_* and CBLXML_SIGN_* in
 * include/cblxml_layouts.h.  What they mean:
 *
 * Category word (description->category) | item category_code
 *   0x10 numeric                          | 1 (also forced for usage_code 2, 3,
 *                                         |   where the category is not read)
 *   0x11 numeric-edited                   | 4
 *   0x12 numeric-edited, BLANK WHEN ZERO  | 8
 *   0x13 alphanumeric                     | 2 alphanumeric, 3 group
 *   0x14 alphabetic                       | 5
 *   0x15 alphanumeric-edited              | 6
 *   0x16 alphanumeric, JUSTIFIED RIGHT    | 7
 *
 * Usage word (description->usage)         | item usage_code
 *   0 binary, big-endian (COMP, BINARY)    | 5
 *   1 national, UTF-16 low byte first      | 2  (read with text code 0x81)
 *   2 national, UTF-16 high byte first     | 3  (read with text code 0x82)
 *   3 packed decimal (COMP-3)              | 4
 *   5 binary, native little-endian (COMP-5)| 6
 *   6 short floating point (COMP-1, IEEE binary32, native order) | 7
 *   7 long floating point (COMP-2, IEEE binary64, native order)  | 8
 *   8 display                              | 0 (no USAGE), 1 (DISPLAY), 11
 *   9 unsigned binary sized by its bytes (COMP-X), big-endian    | 12
 *     (numeric whatever the category word: COMP-X items are PIC X)
 *   (4 is not produced; it and any other value fail the call.)
 *
 * Sign word (description->sign)            | item sign_code
 *   0 unsigned                             | 0
 *   1 signed, trailing embedded (overpunch)| 2 (PIC S, no SIGN clause), 5
 *   2 signed, leading embedded             | 1
 *   3 signed, trailing separate            | 4
 *   4 signed, leading separate             | 3
 *   Binary and packed items only ask whether the word is 0.
 *
 * format_byte_1: the number of digit positions of the picture (9s, and P
 *   scaling positions not counted), 1 to 38; 0 for items without digits.
 *   Display items count their digits from their size instead; packed and
 *   COMP items drop high-order digits beyond it (a MOVE); binary items
 *   that give 0 keep any value their bytes hold, as COMP-5 does.
 * format_byte_2: the scale, a signed byte: digits after the implied decimal
 *   point (V); a negative value -n is n P positions after the digits
 *   (PIC 9PP has digits 1, scale -2).
 * format string: the PICTURE string of a numeric-edited item (repeats
 *   written out or as 9(5); symbols: data_conversion_edited.cpp); null or
 *   empty for every other item.  Edited items are display items whatever
 *   their usage word says.
 * description->size: the item's bytes.  flag (word 3) is not read.
 *
 * Display text of a numeric value: an optional '-', the integer digits
 * without leading zeros (at least one), then, when the scale is above 0,
 * the handle's decimal point and exactly scale digits: "-12.50", "0.00",
 * "7".  P scaling writes the zeros it stands for.  Floating point: the
 * shortest text that reads back to the same value, in C's %G style with
 * the handle's decimal point ("1.5", "-2.5E+10").  Numeric-edited items
 * give their stored text without leading and trailing spaces; text items
 * give all their bytes; national items their characters in the program's
 * set ('?' for those it lacks).
 *
 * Storage: display digits are '0'..'9' of the program's set, so 0x30..0x39
 * in ASCII-based sets and 0xF0..0xF9 in EBCDIC ones, with the embedded sign
 * as tabled in data_conversion_zoned.cpp; packed sign nibbles are 0xC,
 * 0xD and 0xF for unsigned items (data_conversion_binary.cpp); binary
 * items hold two's complement when signed.
 *
 * Reading text into a numeric item accepts what a person writes: spaces
 * before and after; a sign '+' or '-' before the number (spaces may follow
 * it) or after it, or "CR"/"DB" after it (negative); a currency sign '$'
 * before the digits (spaces may follow it) and check-protection '*'s; the
 * handle's decimal point; the handle's digit separator between digits
 * before the point, or a space before a group of exactly three digits
 * ("1 234"); an exponent "E+n"/"e-n".  A numeric-edited item also takes
 * back its own edited form (a '/' of its picture is dropped: "31/12/2026"
 * for 99/99/9999).  The value is then moved like a COBOL MOVE: digits
 * beyond the item's decimals are dropped, high-order digits beyond its
 * integer digits are dropped; an unsigned item keeps the magnitude.  Empty
 * or blank text stores zero.  Text that is not a number stores zero and
 * returns 2.
 *
 * GnuCOBOL 3.1 (the test compiler) stores every usage as above.  Where
 * compilers differ, the converter reads both forms:
 *   - negative overpunch in ASCII: GnuCOBOL and we write 0x70 | digit
 *     ('p' to 'y'); we also read the EBCDIC-derived letters ('{', 'A'..'I'
 *     positive, '}', 'J'..'R' negative) that other compilers write;
 *   - COMP-5 values beyond the picture: we keep a value that fits the
 *     item's bytes whole (GnuCOBOL too), and where the value does not fit
 *     the bytes we drop high-order digits down to the picture, while
 *     GnuCOBOL keeps the low-order bytes (wraps).  COMP (big-endian binary)
 *     drops high-order digits down to the picture in both;
 *   - floating point: we store the double nearest to the text; GnuCOBOL
 *     3.1 may store the one a unit in the last place away (-0.1 in
 *     COMP-2).  Either reads back as the shortest text of its own value.
 *   - a fixed '-' before a floating '$' string (-$$$,$$9.99): GnuCOBOL
 *     3.1 writes '-' for a positive value too; we write the space that a
 *     '-' symbol stands for with a positive value.
 *   GnuCOBOL 3.1 has no finished national support, so national items are
 *   checked against our own definition only.
 */

/* The category, usage and sign words, as tabled above. */
enum {
  DM_CATEGORY_NUMERIC = 0x10,
  DM_CATEGORY_NUMERIC_EDITED = 0x11,
  DM_CATEGORY_NUMERIC_EDITED_BLANK_ZERO = 0x12,
  DM_CATEGORY_ALPHANUMERIC = 0x13,
  DM_CATEGORY_ALPHABETIC = 0x14,
  DM_CATEGORY_ALPHANUMERIC_EDITED = 0x15,
  DM_CATEGORY_ALPHANUMERIC_JUSTIFIED = 0x16
};
enum {
  DM_USAGE_BINARY = 0,
  DM_USAGE_NATIONAL = 1,
  DM_USAGE_NATIONAL_HIGH_FIRST = 2,
  DM_USAGE_PACKED = 3,
  DM_USAGE_NATIVE_BINARY = 5,
  DM_USAGE_FLOAT_SHORT = 6,
  DM_USAGE_FLOAT_LONG = 7,
  DM_USAGE_DISPLAY = 8,
  DM_USAGE_BYTE_BINARY = 9
};
enum {
  DM_SIGN_NONE = 0,
  DM_SIGN_TRAILING = 1,
  DM_SIGN_LEADING = 2,
  DM_SIGN_TRAILING_SEPARATE = 3,
  DM_SIGN_LEADING_SEPARATE = 4
};

/* The most digits a numeric item may have. */
enum { DM_MAX_DIGITS = 38 };

/* Results of the record-item calls. */
enum {
  DM_OK = 0,           /* converted */
  DM_BAD_CALL = 1,     /* null argument, unknown description or text code:
                          nothing written, *size 0 */
  DM_NOT_A_NUMBER = 2, /* set: the text is not a number, zero stored;
                          get: the stored bytes are not a valid number, *size 0 */
  DM_NO_ROOM = 3,      /* get: the text does not fit the destination, *size 0 */
  DM_NO_MEMORY = 4     /* a work buffer could not be allocated: nothing
                          written, *size 0 */
};

/*
 * The item's value as display text in the program's character set, into
 * destination, which holds at least 16 x description->size + 1 bytes.
 * With text code 0x40 a terminating zero byte is written and counted in
 * *size (OUT); with 0x81 and 0x82 (national items) it is written but not
 * counted.  Results as above.
 */
int DMGetCblData(DMHandle *handle, const ConversionDescription *description,
                 const void *data, uint32_t text_code, void *destination,
                 uint32_t *size);

/*
 * Stores text_length bytes of display text in the program's character set
 * (not necessarily terminated) into the item's description->size bytes at
 * destination, in the item's own format.  Text items are padded with
 * spaces (national items with U+0020) and cut at the item's size, on the
 * right, or on the left for JUSTIFIED RIGHT; never inside a character (in
 * a UTF-8 program set the bytes of a character that does not fit whole are
 * padding; a national item takes whole UTF-16 characters).  text_code must be 0x40.
 * Results as above.
 */
int DMSetCblData(DMHandle *handle, const ConversionDescription *description,
                 void *destination, uint32_t text_code, const void *text,
                 uint32_t text_length);

/*
 * Altered values.  A store that had to change a value to make it fit its
 * item counts it on the handle while the handle watches: text that is not
 * a number (zero stored), a number that lost digits at either end or its
 * sign, a text or national value cut where it held characters other than
 * spaces.  The record filling counts the values it cannot place itself
 * (DMNoteAlteration): occurrences past an item's OCCURS.
 *   DMWatchAlterations (handle, watch): starts (watch nonzero) or stops
 *     watching, and sets the count to 0.
 *   DMAlterations (handle): the count since; DMWatchingAlterations: 1
 *     while watching.  A null handle has none and never watches.
 * Watching costs a read-back of every number stored; not watching costs
 * nothing.
 */
void DMWatchAlterations(DMHandle *handle, int watch);
uint32_t DMAlterations(const DMHandle *handle);
int DMWatchingAlterations(const DMHandle *handle);
void DMNoteAlteration(DMHandle *handle);

/*
 * What DMSetCblData stores into a text item (alphanumeric, group,
 * alphabetic, alphanumeric-edited or JUSTIFIED RIGHT; not national) of
 * size bytes, given only its size and whether it is JUSTIFIED RIGHT
 * (justified nonzero): the same bytes, without a description to build and
 * map for every value.  The record filling uses it for its most common
 * items.  Results as DMSetCblData's (DM_BAD_CALL for a null handle or
 * destination, or null text with a nonzero length).
 */
int DMSetCblText(DMHandle *handle, void *destination, uint32_t size, int justified,
                 const void *text, uint32_t text_length);

#endif
