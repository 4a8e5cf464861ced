// Numbers as text: what a person writes parsed into a DecimalNumber, a
// DecimalNumber written as display text, and the MOVE alignment of a
// number to an item's digits.
#include <ctype.h>

#include "host/data_conversion_number.hpp"

namespace {

// Exponents beyond this move every digit out of any item (at most 38
// digits, scale within a signed byte); clamping keeps the arithmetic small.
constexpr long kExponentLimit = 100000;

bool isBlank(char c) { return isNumberTextBlank(c); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A space that groups thousands ("1 234", as a B in a picture writes it):
// followed by exactly three digits.
bool isSpaceGroup(const char *text, size_t length, size_t at) {
  for (size_t i = 1; i <= 3; ++i)
    if (at + i >= length || !isDigit(text[at + i])) return false;
  return at + 4 >= length || !isDigit(text[at + 4]);
}

bool matchesWord(const char *text, size_t length, size_t at, const char *word) {
  for (size_t i = 0; word[i] != '\0'; ++i) {
    if (at + i >= length || toupper(static_cast<unsigned char>(text[at + i])) != word[i])
      return false;
  }
  return true;
}

}  // namespace

bool parseNumberText(const char *text, size_t length, NumberPunctuation punctuation,
                     DecimalNumber *number) {
  *number = DecimalNumber();
  size_t at = 0;
  auto skipBlanks = [&]() {
    while (at < length && isBlank(text[at])) ++at;
  };

  skipBlanks();
  if (at == length) return true;  // blank: zero

  bool signed_before = false;
  if (text[at] == '+' || text[at] == '-') {
    number->negative = text[at] == '-';
    signed_before = true;
    ++at;
    skipBlanks();
  }
  if (at < length && text[at] == '$') {
    ++at;
    skipBlanks();
  }
  while (at < length && text[at] == '*') ++at;  // check-protection fill

  bool any_digit = false;
  bool after_point = false;
  int fraction_digits = 0;
  while (at < length) {
    char c = text[at];
    if (isDigit(c)) {
      number->digits.push_back(c);
      any_digit = true;
      if (after_point) ++fraction_digits;
      ++at;
    } else if (c == punctuation.decimal_point && !after_point) {
      after_point = true;
      ++at;
    } else if (c == punctuation.digit_separator && !after_point && any_digit && at + 1 < length &&
               isDigit(text[at + 1])) {
      ++at;
    } else if (c == ' ' && !after_point && any_digit && isSpaceGroup(text, length, at)) {
      ++at;
    } else {
      break;
    }
  }
  if (!any_digit) return false;

  long exponent = 0;
  if (at < length && (text[at] == 'E' || text[at] == 'e')) {
    ++at;
    bool exponent_negative = false;
    if (at < length && (text[at] == '+' || text[at] == '-')) {
      exponent_negative = text[at] == '-';
      ++at;
    }
    if (at == length || !isDigit(text[at])) return false;
    while (at < length && isDigit(text[at])) {
      if (exponent < kExponentLimit) exponent = exponent * 10 + (text[at] - '0');
      ++at;
    }
    if (exponent_negative) exponent = -exponent;
  }

  skipBlanks();
  if (!signed_before && at < length) {
    if (text[at] == '+' || text[at] == '-') {
      number->negative = text[at] == '-';
      ++at;
    } else if (matchesWord(text, length, at, "CR") || matchesWord(text, length, at, "DB")) {
      number->negative = true;
      at += 2;
    }
    skipBlanks();
  }
  if (at != length) return false;

  number->scale = static_cast<int>(fraction_digits - exponent);
  if (number->isZero()) number->negative = false;
  return true;
}

std::string alignDigits(const DecimalNumber &number, int digit_count, int scale) {
  std::string aligned(digit_count > 0 ? static_cast<size_t>(digit_count) : 0, '0');
  // Position i of the result holds the digit of 10^(digit_count - 1 - i -
  // scale), which lies at index i + shift of the number's digits: the
  // digits that both hold are one run, copied at once.
  const long long length = static_cast<long long>(number.digits.size());
  const long long shift = length - static_cast<long long>(number.scale) - digit_count + scale;
  const long long first = shift < 0 ? -shift : 0;
  const long long end = length - shift < digit_count ? length - shift : digit_count;
  if (first < end)
    number.digits.copy(&aligned[static_cast<size_t>(first)], static_cast<size_t>(end - first),
                       static_cast<size_t>(first + shift));
  return aligned;
}

std::string renderNumberText(const DecimalNumber &number, NumberPunctuation punctuation) {
  std::string digits = number.digits;
  std::string fraction;
  if (number.scale > 0) {
    size_t scale = static_cast<size_t>(number.scale);
    if (digits.size() < scale + 1) digits.insert(0, scale + 1 - digits.size(), '0');
    fraction = digits.substr(digits.size() - scale);
    digits.erase(digits.size() - scale);
  } else if (number.scale < 0 && !number.isZero()) {
    digits.append(static_cast<size_t>(-static_cast<long>(number.scale)), '0');
  }
  size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? "0" : digits.substr(first);

  std::string text;
  if (number.negative && !number.isZero()) text.push_back('-');
  text += digits;
  if (!fraction.empty()) {
    text.push_back(punctuation.decimal_point);
    text += fraction;
  }
  return text;
}
