// Numeric display items (zoned decimal): one digit per byte, the sign
// embedded in the zone of the first or last digit or in a byte of its own.
//
// The digit and sign tables below decide every stored byte.  Policy, the
// same for both families:
//   - a space or a low-value (0x00) in a digit position reads as the digit
//     0 (records cleared to spaces or low-values read as zero);
//   - a space or low-value in the sign position reads as +0, a space as the
//     separate sign byte reads as '+';
//   - any other byte that is not in the tables makes the item invalid.
// Written bytes are always the first form listed for the value.
#include <array>

#include "host/data_conversion_number.hpp"

namespace {

// What a stored byte means: a digit 0..9, negative or not, or invalid.
struct ZonedDigit {
  signed char digit;  // -1: invalid byte
  bool negative;
};

using ZonedTable = std::array<ZonedDigit, 256>;

constexpr ZonedTable emptyTable() {
  ZonedTable table{};
  for (ZonedDigit &entry : table) entry = ZonedDigit{-1, false};
  return table;
}

// ASCII digit positions: '0'..'9'; space and low-value are 0.
constexpr ZonedTable asciiDigits() {
  ZonedTable table = emptyTable();
  for (int d = 0; d < 10; ++d) table[0x30 + d] = ZonedDigit{static_cast<signed char>(d), false};
  table[0x20] = ZonedDigit{0, false};
  table[0x00] = ZonedDigit{0, false};
  return table;
}

// ASCII embedded sign.  Written: '0'..'9' positive, 0x70..0x79 ('p'..'y')
// negative, as GnuCOBOL does.  Also read: the EBCDIC-derived letters that
// other compilers write, '{' 'A'..'I' positive and '}' 'J'..'R' negative.
constexpr ZonedTable asciiOverpunch() {
  ZonedTable table = asciiDigits();
  for (int d = 0; d < 10; ++d) {
    table[0x70 + d] = ZonedDigit{static_cast<signed char>(d), true};
    if (d > 0) {
      table['A' + d - 1] = ZonedDigit{static_cast<signed char>(d), false};
      table['J' + d - 1] = ZonedDigit{static_cast<signed char>(d), true};
    }
  }
  table['{'] = ZonedDigit{0, false};
  table['}'] = ZonedDigit{0, true};
  return table;
}

// EBCDIC digit positions: 0xF0..0xF9; space (0x40) and low-value are 0.
constexpr ZonedTable ebcdicDigits() {
  ZonedTable table = emptyTable();
  for (int d = 0; d < 10; ++d) table[0xF0 + d] = ZonedDigit{static_cast<signed char>(d), false};
  table[0x40] = ZonedDigit{0, false};
  table[0x00] = ZonedDigit{0, false};
  return table;
}

// EBCDIC embedded sign: the zone nibble.  Written: 0xC positive, 0xD
// negative (0xF for unsigned items).  Also read: 0xA, 0xE, 0xF positive,
// 0xB negative.
constexpr ZonedTable ebcdicOverpunch() {
  ZonedTable table = ebcdicDigits();
  const int positive_zones[] = {0xA, 0xC, 0xE, 0xF};
  const int negative_zones[] = {0xB, 0xD};
  for (int d = 0; d < 10; ++d) {
    for (int zone : positive_zones) table[zone << 4 | d] = ZonedDigit{static_cast<signed char>(d), false};
    for (int zone : negative_zones) table[zone << 4 | d] = ZonedDigit{static_cast<signed char>(d), true};
  }
  return table;
}

constexpr ZonedTable kAsciiDigits = asciiDigits();
constexpr ZonedTable kAsciiOverpunch = asciiOverpunch();
constexpr ZonedTable kEbcdicDigits = ebcdicDigits();
constexpr ZonedTable kEbcdicOverpunch = ebcdicOverpunch();

unsigned char writtenDigit(const DMHandle &handle, int digit) {
  return static_cast<unsigned char>((handle.ebcdic ? 0xF0 : 0x30) + digit);
}

unsigned char writtenOverpunch(const DMHandle &handle, int digit, bool negative) {
  if (handle.ebcdic) return static_cast<unsigned char>((negative ? 0xD0 : 0xC0) + digit);
  return static_cast<unsigned char>((negative ? 0x70 : 0x30) + digit);
}

size_t digitCount(const ItemView &item) {
  return item.size() - (item.sign_is_separate() ? 1 : 0);
}

}  // namespace

bool readZoned(const DMHandle &handle, const ItemView &item, const unsigned char *data,
               DecimalNumber *number) {
  *number = DecimalNumber();
  number->scale = item.scale();
  const ZonedTable &digits = handle.ebcdic ? kEbcdicDigits : kAsciiDigits;
  const ZonedTable &overpunch = handle.ebcdic ? kEbcdicOverpunch : kAsciiOverpunch;

  size_t count = digitCount(item);
  const unsigned char *first_digit = data + (item.sign_is_separate() && item.sign_is_leading());
  bool embedded = item.is_signed() && !item.sign_is_separate();
  size_t sign_index = item.sign_is_leading() ? 0 : count - 1;

  for (size_t i = 0; i < count; ++i) {
    const ZonedTable &table = embedded && i == sign_index ? overpunch : digits;
    ZonedDigit entry = table[first_digit[i]];
    if (entry.digit < 0) return false;
    if (entry.negative) number->negative = true;
    number->digits.push_back(static_cast<char>('0' + entry.digit));
  }
  if (item.sign_is_separate()) {
    unsigned char sign_byte = item.sign_is_leading() ? data[0] : data[item.size() - 1];
    unsigned char sign = handle.program_byte_to_ascii[sign_byte];
    if (sign == '-') number->negative = true;
    else if (sign != '+' && sign != ' ') return false;
  }
  if (number->isZero()) number->negative = false;
  return true;
}

void writeZoned(const DMHandle &handle, const ItemView &item, const DecimalNumber &number,
                unsigned char *destination) {
  size_t count = digitCount(item);
  std::string digits = alignDigits(number, static_cast<int>(count), item.scale());
  bool negative = item.is_signed() && number.negative &&
                  digits.find_first_not_of('0') != std::string::npos;

  unsigned char *first_digit = destination + (item.sign_is_separate() && item.sign_is_leading());
  for (size_t i = 0; i < count; ++i) first_digit[i] = writtenDigit(handle, digits[i] - '0');

  if (!item.is_signed()) return;
  if (item.sign_is_separate()) {
    unsigned char sign = handle.ascii_byte_to_program[negative ? 0x2D : 0x2B];  // '-' or '+'
    destination[item.sign_is_leading() ? 0 : item.size() - 1] = sign;
    return;
  }
  size_t sign_index = item.sign_is_leading() ? 0 : count - 1;
  first_digit[sign_index] = writtenOverpunch(handle, digits[sign_index] - '0', negative);
}

bool writePlainDecimalZoned(const DMHandle &handle, const ItemView &item,
                            const unsigned char *text, size_t length,
                            unsigned char *destination) {
  if (item.usage() != DM_USAGE_DISPLAY || item.is_signed() || item.is_edited()) return false;
  // The text read in ASCII, as the general path maps it (a byte that is no
  // ASCII character becomes 0x7F, which nothing below accepts).
  const unsigned char *to_ascii = handle.program_byte_to_ascii;
  auto ascii = [to_ascii, text](size_t at) {
    const unsigned char c = to_ascii[text[at]];
    return static_cast<char>(c == 0xFF ? 0x7F : c);
  };
  // The number's digit values, integer part then fraction; a longer number
  // than these hold is left to the general path.
  unsigned char digits[64];
  size_t digit_count = 0, integer_digits = 0;
  size_t at = 0;
  while (at < length && isNumberTextBlank(ascii(at))) ++at;
  const bool blank = at == length;  // blanks only: zero (a lone sign is no number)
  // An unsigned item stores the digits whatever the sign.
  if (at < length && (ascii(at) == '+' || ascii(at) == '-')) {
    ++at;
    while (at < length && isNumberTextBlank(ascii(at))) ++at;
  }
  for (bool after_point = false; at < length; ++at) {
    const char c = ascii(at);
    if (c >= '0' && c <= '9') {
      if (digit_count == sizeof digits) return false;
      digits[digit_count++] = static_cast<unsigned char>(c - '0');
      if (!after_point) ++integer_digits;
    } else if (c == handle.decimal_point && !after_point) {
      after_point = true;
    } else {
      break;
    }
  }
  if (!blank && digit_count == 0) return false;
  while (at < length && isNumberTextBlank(ascii(at))) ++at;
  if (at != length) return false;
  // The digits as alignDigits places them: position i holds digit
  // i + shift of the number's, zeros where the number has none.
  const size_t count = digitCount(item);
  const long long shift = static_cast<long long>(integer_digits) -
                          static_cast<long long>(count) + item.scale();
  const unsigned char zero = writtenDigit(handle, 0);
  size_t position = 0;
  for (; position < count && static_cast<long long>(position) + shift < 0; ++position)
    destination[position] = zero;
  for (; position < count &&
         static_cast<long long>(position) + shift < static_cast<long long>(digit_count);
       ++position)
    destination[position] = static_cast<unsigned char>(zero + digits[position + shift]);
  for (; position < count; ++position) destination[position] = zero;
  return true;
}
