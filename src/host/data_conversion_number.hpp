/*
 * Data conversion library, record side: the view over a conversion
 * description, the decimal number that every numeric usage converts
 * through, and the storage formats.  Numbers are parsed and rendered in
 * ASCII; the record converter maps between ASCII and the program's
 * character set with the handle's byte tables.
 */
#ifndef CBLXML_HOST_DATA_CONVERSION_NUMBER_HPP
#define CBLXML_HOST_DATA_CONVERSION_NUMBER_HPP

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "cblxml_layouts.h"
#include "host/data_conversion.h"
#include "host/data_conversion_handle.hpp"

/* Named accessors over a ConversionDescription (codes: data_conversion.h). */
class ItemView {
 public:
  explicit ItemView(const ConversionDescription &description) : description_(description) {}

  uint32_t size() const { return description_.size; }
  uint32_t category() const { return description_.category; }
  uint32_t usage() const { return description_.usage; }
  bool is_signed() const { return description_.sign != DM_SIGN_NONE; }
  bool sign_is_separate() const {
    return description_.sign == DM_SIGN_TRAILING_SEPARATE ||
           description_.sign == DM_SIGN_LEADING_SEPARATE;
  }
  bool sign_is_leading() const {
    return description_.sign == DM_SIGN_LEADING || description_.sign == DM_SIGN_LEADING_SEPARATE;
  }
  /* Digit positions of the picture (format byte 1). */
  int digits() const { return static_cast<int>(description_.format_byte_1 & 0xFF); }
  /* Decimals; negative for P scaling (format byte 2, a signed byte). */
  int scale() const { return static_cast<int8_t>(description_.format_byte_2 & 0xFF); }
  /* The PICTURE of an edited item, or null. */
  const char *picture() const { return description_.format; }

  bool is_national() const {
    return usage() == DM_USAGE_NATIONAL || usage() == DM_USAGE_NATIONAL_HIGH_FIRST;
  }
  bool is_edited() const {
    return category() == DM_CATEGORY_NUMERIC_EDITED ||
           category() == DM_CATEGORY_NUMERIC_EDITED_BLANK_ZERO;
  }
  bool blank_when_zero() const { return category() == DM_CATEGORY_NUMERIC_EDITED_BLANK_ZERO; }
  /* Numeric items, converted by their usage.  COMP-X items are declared
   * with PIC X, so they count as numeric whatever their category says. */
  bool is_numeric() const {
    return category() == DM_CATEGORY_NUMERIC || usage() == DM_USAGE_BYTE_BINARY;
  }
  /* Text items: stored bytes are the value (alphanumeric, group, ...). */
  bool is_text() const {
    return !is_numeric() && category() >= DM_CATEGORY_ALPHANUMERIC &&
           category() <= DM_CATEGORY_ALPHANUMERIC_JUSTIFIED;
  }
  bool is_justified() const { return category() == DM_CATEGORY_ALPHANUMERIC_JUSTIFIED; }

 private:
  const ConversionDescription &description_;
};

/*
 * A decimal number: value = digits x 10^-scale, digits ASCII '0'..'9',
 * most significant first (leading zeros allowed, may be empty for zero).
 */
struct DecimalNumber {
  bool negative = false;
  std::string digits;
  int scale = 0;

  bool isZero() const { return digits.find_first_not_of('0') == std::string::npos; }
};

/* The characters a number is written with (ASCII). */
struct NumberPunctuation {
  char decimal_point;
  char digit_separator;
};

/* The blanks that parseNumberText skips around a number. */
inline bool isNumberTextBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0';
}

/*
 * Parses text that a person writes (rules: data_conversion.h) into number.
 * Blank or empty text is zero.  False when the text is not a number.
 */
bool parseNumberText(const char *text, size_t length, NumberPunctuation punctuation,
                     DecimalNumber *number);

/* The display text of a number at an item's scale (rules: data_conversion.h). */
std::string renderNumberText(const DecimalNumber &number, NumberPunctuation punctuation);

/*
 * The number moved into an item of digit_count digits and the given scale,
 * as a COBOL MOVE does: exactly digit_count digits, the one of 10^-scale
 * last; digits beyond either end are dropped.
 */
std::string alignDigits(const DecimalNumber &number, int digit_count, int scale);

/* The storage formats.  read* return false for bytes that hold no valid
 * value (policy on each table); write* always store something. */
bool readZoned(const DMHandle &handle, const ItemView &item, const unsigned char *data,
               DecimalNumber *number);
void writeZoned(const DMHandle &handle, const ItemView &item, const DecimalNumber &number,
                unsigned char *destination);
/*
 * The fast path of a store into an unsigned zoned item (DISPLAY, no sign,
 * valid size): text in the program's set that is plain decimal (blanks, an
 * optional sign, digits with at most one decimal point, blanks; at least one
 * digit, or blanks only) is written as writeZoned writes the number that
 * parseNumberText reads from it, without building that number.  Returns
 * false, with nothing written, for any other text: the caller takes the
 * general path.
 */
bool writePlainDecimalZoned(const DMHandle &handle, const ItemView &item,
                            const unsigned char *text, size_t length,
                            unsigned char *destination);
bool readPacked(const ItemView &item, const unsigned char *data, DecimalNumber *number);
void writePacked(const ItemView &item, const DecimalNumber &number, unsigned char *destination);
bool readBinary(const ItemView &item, const unsigned char *data, DecimalNumber *number);
void writeBinary(const ItemView &item, const DecimalNumber &number, unsigned char *destination);

/* Floating point: the shortest text that reads back to the same value;
 * false for infinities and NaNs. */
bool renderFloat(const ItemView &item, const unsigned char *data, NumberPunctuation punctuation,
                 std::string *text);
void writeFloat(const ItemView &item, const DecimalNumber &number, unsigned char *destination);

/*
 * Numeric editing: the number edited by the item's picture into exactly
 * size() ASCII characters.  False when the picture is missing or holds a
 * symbol the editor does not know.
 */
bool editNumber(const ItemView &item, const DecimalNumber &number, NumberPunctuation punctuation,
                std::string *text);

/* Whether a storage size and digit count make sense for the usage. */
bool numericItemIsValid(const ItemView &item);

#endif
