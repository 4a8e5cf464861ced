// Computational items: packed decimal (COMP-3), binary big-endian (COMP,
// BINARY, COMP-X), binary little-endian (COMP-5) and IEEE floating point
// (COMP-1, COMP-2).  Program memory is read and written byte by byte or
// with memcpy: items need not be aligned.
#include <float.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <charconv>

#include "host/data_conversion_number.hpp"

namespace {

// ---- packed decimal ----------------------------------------------------
//
// Two digits per byte, high nibble first; the last nibble is the sign.
// Sign nibbles read: 0xC, 0xA, 0xE, 0xF positive; 0xD, 0xB negative.
// Written: 0xC / 0xD for signed items, 0xF for unsigned ones.
// Policy: a digit nibble above 9 or a sign nibble 0x0..0x9 makes the item
// invalid, except an item that is all low-values (0x00) or all spaces
// (0x20 or 0x40), which reads as zero.  The sign nibble is read as it
// stands also in an unsigned item: a 0xD there reads as negative.

enum SignNibble : signed char { kInvalidSign = -1, kPositive = 0, kNegative = 1 };

constexpr signed char kPackedSign[16] = {
    kInvalidSign, kInvalidSign, kInvalidSign, kInvalidSign, kInvalidSign, kInvalidSign,
    kInvalidSign, kInvalidSign, kInvalidSign, kInvalidSign,
    kPositive,  // 0xA
    kNegative,  // 0xB
    kPositive,  // 0xC
    kNegative,  // 0xD
    kPositive,  // 0xE
    kPositive,  // 0xF
};

bool allBytesAre(const unsigned char *data, size_t size, unsigned char value) {
  for (size_t i = 0; i < size; ++i)
    if (data[i] != value) return false;
  return true;
}

// ---- binary --------------------------------------------------------------

bool isLittleEndian(const ItemView &item) { return item.usage() == DM_USAGE_NATIVE_BINARY; }

uint64_t loadUnsigned(const ItemView &item, const unsigned char *data) {
  uint64_t value = 0;
  size_t size = item.size();
  for (size_t i = 0; i < size; ++i) {
    size_t index = isLittleEndian(item) ? size - 1 - i : i;
    value = value << 8 | data[index];
  }
  return value;
}

void storeUnsigned(const ItemView &item, uint64_t value, unsigned char *destination) {
  size_t size = item.size();
  for (size_t i = 0; i < size; ++i) {
    size_t index = isLittleEndian(item) ? i : size - 1 - i;
    destination[index] = static_cast<unsigned char>(value & 0xFF);
    value >>= 8;
  }
}

bool binaryIsSigned(const ItemView &item) {
  return item.usage() != DM_USAGE_BYTE_BINARY && item.is_signed();
}

// The largest magnitude the item's bytes hold (positive side).
uint64_t storageMaximum(const ItemView &item) {
  unsigned bits = item.size() * 8 - (binaryIsSigned(item) ? 1 : 0);
  return bits >= 64 ? UINT64_MAX : (uint64_t{1} << bits) - 1;
}

// Digits that always fit the item's bytes: 4 for two bytes, 9 for four.
int storageDigits(const ItemView &item) {
  uint64_t maximum = storageMaximum(item);
  int digits = 0;
  while (maximum >= 9) {
    maximum /= 10;
    ++digits;
  }
  return digits;
}

// A digit string as an integer; false when it exceeds 64 bits.
bool digitsToInteger(const std::string &digits, uint64_t *value) {
  uint64_t result = 0;
  for (char c : digits) {
    uint64_t digit = static_cast<uint64_t>(c - '0');
    if (result > (UINT64_MAX - digit) / 10) return false;
    result = result * 10 + digit;
  }
  *value = result;
  return true;
}

bool fitsStorage(const ItemView &item, uint64_t magnitude, bool negative) {
  uint64_t maximum = storageMaximum(item);
  if (negative && binaryIsSigned(item)) return magnitude <= maximum + 1;
  return magnitude <= maximum;
}

}  // namespace

bool numericItemIsValid(const ItemView &item) {
  uint32_t size = item.size();
  switch (item.usage()) {
    case DM_USAGE_DISPLAY:
      return size >= (item.sign_is_separate() ? 2u : 1u) &&
             size - (item.sign_is_separate() ? 1u : 0u) <= DM_MAX_DIGITS;
    case DM_USAGE_PACKED:
      return size >= 1 && size * 2 - 1 <= DM_MAX_DIGITS;
    case DM_USAGE_BINARY:
    case DM_USAGE_NATIVE_BINARY:
    case DM_USAGE_BYTE_BINARY:
      return size >= 1 && size <= 8;
    case DM_USAGE_FLOAT_SHORT:
      return size == sizeof(float);
    case DM_USAGE_FLOAT_LONG:
      return size == sizeof(double);
    default:
      return false;
  }
}

bool readPacked(const ItemView &item, const unsigned char *data, DecimalNumber *number) {
  *number = DecimalNumber();
  number->scale = item.scale();
  size_t size = item.size();
  if (allBytesAre(data, size, 0x00) || allBytesAre(data, size, 0x20) ||
      allBytesAre(data, size, 0x40)) {
    number->digits = "0";
    return true;
  }
  for (size_t i = 0; i < size; ++i) {
    int high = data[i] >> 4;
    int low = data[i] & 0x0F;
    if (high > 9) return false;
    number->digits.push_back(static_cast<char>('0' + high));
    if (i + 1 < size) {
      if (low > 9) return false;
      number->digits.push_back(static_cast<char>('0' + low));
    } else {
      if (kPackedSign[low] == kInvalidSign) return false;
      number->negative = kPackedSign[low] == kNegative;
    }
  }
  if (number->isZero()) number->negative = false;
  return true;
}

void writePacked(const ItemView &item, const DecimalNumber &number, unsigned char *destination) {
  size_t size = item.size();
  int capacity = static_cast<int>(size * 2 - 1);
  int picture_digits = item.digits() > 0 && item.digits() < capacity ? item.digits() : capacity;
  std::string digits = alignDigits(number, picture_digits, item.scale());
  digits.insert(0, static_cast<size_t>(capacity - picture_digits), '0');
  bool negative = number.negative && digits.find_first_not_of('0') != std::string::npos;
  int sign = !item.is_signed() ? 0xF : negative ? 0xD : 0xC;

  for (size_t i = 0; i < size; ++i) {
    int high = digits[2 * i] - '0';
    int low = i + 1 < size ? digits[2 * i + 1] - '0' : sign;
    destination[i] = static_cast<unsigned char>(high << 4 | low);
  }
}

bool readBinary(const ItemView &item, const unsigned char *data, DecimalNumber *number) {
  *number = DecimalNumber();
  number->scale = item.scale();
  uint64_t raw = loadUnsigned(item, data);
  uint64_t magnitude = raw;
  unsigned bits = item.size() * 8;
  if (binaryIsSigned(item) && (raw >> (bits - 1)) & 1) {
    // Two's complement of a value of `bits` bits.
    uint64_t mask = bits >= 64 ? UINT64_MAX : (uint64_t{1} << bits) - 1;
    magnitude = (~raw + 1) & mask;
    number->negative = true;
  }
  number->digits = std::to_string(magnitude);
  if (number->isZero()) number->negative = false;
  return true;
}

void writeBinary(const ItemView &item, const DecimalNumber &number, unsigned char *destination) {
  bool negative = number.negative && binaryIsSigned(item);
  uint64_t magnitude = 0;
  bool whole = false;
  // COMP-5 and COMP-X keep any value their bytes hold; COMP stops at the
  // picture like a MOVE, unless it has no digit count to stop at.
  if (item.usage() != DM_USAGE_BINARY || item.digits() == 0) {
    // 40 digits so that a value of more than 20 integer digits is seen as
    // too big rather than cut to its low-order 20.
    std::string all = alignDigits(number, 40, item.scale());
    whole = all.compare(0, 20, std::string(20, '0')) == 0 &&
            digitsToInteger(all.substr(20), &magnitude) && fitsStorage(item, magnitude, negative);
  }
  if (!whole) {
    int picture_digits = item.digits() > 0 ? item.digits() : storageDigits(item);
    if (picture_digits > 19) picture_digits = 19;
    digitsToInteger(alignDigits(number, picture_digits, item.scale()), &magnitude);
    // A picture wider than the bytes keeps the low-order bytes below.
  }
  uint64_t raw = negative ? ~magnitude + 1 : magnitude;
  storeUnsigned(item, raw, destination);
}

bool renderFloat(const ItemView &item, const unsigned char *data, NumberPunctuation punctuation,
                 std::string *text) {
  char buffer[64];
  std::to_chars_result result;
  if (item.usage() == DM_USAGE_FLOAT_SHORT) {
    float value;
    memcpy(&value, data, sizeof value);
    if (!isfinite(value)) return false;
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
  } else {
    double value;
    memcpy(&value, data, sizeof value);
    if (!isfinite(value)) return false;
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
  }
  if (result.ec != std::errc()) return false;
  text->assign(buffer, result.ptr);
  for (char &c : *text) {
    if (c == 'e') c = 'E';
    else if (c == '.') c = punctuation.decimal_point;
  }
  if (*text == "-0") *text = "0";
  return true;
}

void writeFloat(const ItemView &item, const DecimalNumber &number, unsigned char *destination) {
  // Digits and a power of ten: no decimal point, so the C locale's choice
  // of point does not matter.
  std::string source = number.negative ? "-" : "";
  source += number.digits.empty() ? "0" : number.digits;
  source += "E" + std::to_string(-static_cast<long>(number.scale));
  double value = strtod(source.c_str(), nullptr);
  if (value > DBL_MAX) value = DBL_MAX;
  if (value < -DBL_MAX) value = -DBL_MAX;
  if (item.usage() == DM_USAGE_FLOAT_SHORT) {
    float narrow = value > FLT_MAX ? FLT_MAX : value < -FLT_MAX ? -FLT_MAX : static_cast<float>(value);
    memcpy(destination, &narrow, sizeof narrow);
  } else {
    memcpy(destination, &value, sizeof value);
  }
}
