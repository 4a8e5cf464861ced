/*
 * Data conversion library, inside view: the handle that DMInit returns and
 * the character-set converter it holds.  Only the data_conversion_*.cpp
 * files include this header; callers see DMHandle as an opaque type.
 */
#ifndef CBLXML_HOST_DATA_CONVERSION_HANDLE_HPP
#define CBLXML_HOST_DATA_CONVERSION_HANDLE_HPP

#include <iconv.h>
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "host/data_conversion.h"

/*
 * One direction of a character-set conversion over one iconv descriptor.
 * The descriptor is opened lazily (record conversions may never need it)
 * and reset to its initial shift state before every conversion, so one
 * call never sees what the previous one left behind.
 *
 * Bad input: a byte sequence that is invalid in the source set, or a
 * character the target set cannot hold, is written as the replacement
 * (U+FFFD towards UTF-8, '?' in any other target) and skipped: one code
 * unit of the source (a whole well-formed UTF-8 sequence, one UTF-16 unit,
 * one byte otherwise).  A sequence cut off by the end of the input is
 * replaced the same way.  Nothing ever stops a conversion but a full
 * destination.
 */
class CharsetConverter {
 public:
  CharsetConverter(const char *from_charset, const char *to_charset);
  ~CharsetConverter();
  CharsetConverter(const CharsetConverter &) = delete;
  CharsetConverter &operator=(const CharsetConverter &) = delete;

  /* Opens the descriptor if it is not open yet; false if iconv refuses
   * one of the two names. */
  bool ready();

  /* Converts input_length bytes into at most capacity bytes of
   * destination and returns the bytes written.  Output stops at the last
   * whole character that fits: a character is never split.  Writes no
   * terminator.  Returns 0 when the descriptor cannot be opened. */
  size_t convert(const void *input, size_t input_length, void *destination,
                 size_t capacity);

 private:
  size_t skipLength(const unsigned char *input, size_t remaining) const;

  std::string from_charset_;
  std::string to_charset_;
  iconv_t descriptor_;
  bool opened_;
  bool from_utf8_;
  bool from_utf16_;
  char replacement_[4];
  size_t replacement_length_;
};

/* DMInit's first argument. */
enum DocumentKind {
  DOCUMENT_NATIONAL = DM_KIND_NATIONAL,
  DOCUMENT_ALPHANUMERIC = DM_KIND_ALPHANUMERIC
};

/*
 * The conversion handle.  kind selects what a whole document is; record
 * items carry their own description and use the record-side members,
 * whatever the kind.
 */
struct DMHandle {
  DMHandle(DocumentKind document_kind, const char *charset, char point, char separator);

  DocumentKind kind;
  char decimal_point;    /* '.' by default, ',' on a decimal-comma handle */
  char digit_separator;  /* ',' by default, '.' on a decimal-comma handle */
  std::string program_charset;

  /* Whole documents and event texts: the kind's representation <-> UTF-8. */
  CharsetConverter document_to_utf8;
  CharsetConverter utf8_to_document;

  /* Record items: display text is in the program's character set.  Numbers
   * are rendered and parsed in ASCII and mapped through these tables, built
   * once by buildByteTables (false when the program's set lacks a digit,
   * a sign, the point, the comma or the space): ascii_byte_to_program holds
   * each ASCII character's single byte in the program's set (0 when it has
   * none), program_byte_to_ascii the reverse (0xFF for bytes that are no
   * ASCII character). */
  bool buildByteTables();
  unsigned char ascii_byte_to_program[128];
  unsigned char program_byte_to_ascii[256];
  bool ebcdic;  /* the digits are 0xF0..0xF9: EBCDIC zoned decimal */

  /* National items, low byte first and high byte first, <-> display text;
   * opened at their first use. */
  CharsetConverter national_to_program;
  CharsetConverter program_to_national;
  CharsetConverter national_high_first_to_program;
  CharsetConverter program_to_national_high_first;

  /* The program's set is UTF-8: a text item is cut between characters. */
  bool program_utf8;

  /* Values the stores had to alter (DMWatchAlterations): counted while
   * watching is set. */
  bool watching_alterations = false;
  uint32_t alterations = 0;
};

/*
 * DMInit with the program's character set given instead of asked from the
 * host: what DMInit does after its host query, and what tests use to run
 * one case under several character sets.  Same results as DMInit.
 */
DMHandle *createConversionHandle(int kind, const char *program_charset, int decimal_point,
                                 int digit_separator);

/* The iconv names of national data: documents and usage-1 items are low
 * byte first, usage-2 items high byte first. */
extern const char *const NATIONAL_CHARSET;
extern const char *const NATIONAL_HIGH_FIRST_CHARSET;

#endif
