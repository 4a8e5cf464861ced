// Numeric-edited items: a number laid out by its PICTURE string.
//
// Symbols: 9 digit; Z digit or space before the first significant digit;
// * the same with '*' as the fill; the handle's decimal point (or V, which
// prints nothing) marks the decimals; the other of '.' and ',', B (space),
// 0 and / are inserted as they stand, or become the fill while nothing
// significant has been written; + and - as one symbol print the sign
// ('+'/'-', or ' '/'-'); CR and DB print themselves for a negative value
// and two spaces otherwise; $ prints itself.  Two or more of +, - or $ in a
// row (insertion symbols may stand between them) float: the first is no
// digit position, the others are, and the symbol is written just left of
// the first significant digit.  A zero value in a picture without a 9
// position is all spaces, or all '*' (but the point) with * positions.
// Repeats are written as Z(4).
#include <ctype.h>
#include <stdlib.h>

#include <vector>

#include "host/data_conversion_number.hpp"

namespace {

enum class Symbol {
  kDigit,          // 9
  kZero,           // Z
  kAsterisk,       // *
  kPoint,          // the decimal point
  kImpliedPoint,   // V
  kInsert,         // B 0 / and the digit separator
  kPlus,           // fixed +
  kMinus,          // fixed -
  kCredit,         // CR
  kDebit,          // DB
  kCurrency,       // fixed $
  kFloatHead,      // first symbol of a floating string
  kFloatDigit      // the others
};

struct PictureSymbol {
  Symbol symbol;
  char character;  // the picture character (for kInsert, kFloat*)
};

// Longest picture expansion accepted; COBOL pictures are far shorter.
constexpr size_t kPictureLimit = 1024;

bool expandPicture(const char *picture, NumberPunctuation punctuation,
                   std::vector<PictureSymbol> *symbols) {
  std::vector<char> characters;
  for (const char *p = picture; *p != '\0'; ++p) {
    char c = static_cast<char>(toupper(static_cast<unsigned char>(*p)));
    if (c == '(') {
      if (characters.empty()) return false;
      char *end = nullptr;
      long repeat = strtol(p + 1, &end, 10);
      if (end == p + 1 || *end != ')' || repeat < 1 ||
          characters.size() + static_cast<size_t>(repeat) > kPictureLimit)
        return false;
      characters.insert(characters.end(), static_cast<size_t>(repeat - 1), characters.back());
      p = end;
      continue;
    }
    if (characters.size() >= kPictureLimit) return false;
    characters.push_back(c);
  }

  for (size_t i = 0; i < characters.size(); ++i) {
    char c = characters[i];
    PictureSymbol symbol{Symbol::kInsert, c};
    if (c == '9') symbol.symbol = Symbol::kDigit;
    else if (c == 'Z') symbol.symbol = Symbol::kZero;
    else if (c == '*') symbol.symbol = Symbol::kAsterisk;
    else if (c == punctuation.decimal_point) symbol.symbol = Symbol::kPoint;
    else if (c == 'V') symbol.symbol = Symbol::kImpliedPoint;
    else if (c == punctuation.digit_separator || c == 'B' || c == '0' || c == '/') symbol.symbol = Symbol::kInsert;
    else if (c == '+') symbol.symbol = Symbol::kPlus;
    else if (c == '-') symbol.symbol = Symbol::kMinus;
    else if (c == '$') symbol.symbol = Symbol::kCurrency;
    else if (c == 'C' && i + 1 < characters.size() && characters[i + 1] == 'R') {
      symbol.symbol = Symbol::kCredit;
      ++i;
    } else if (c == 'D' && i + 1 < characters.size() && characters[i + 1] == 'B') {
      symbol.symbol = Symbol::kDebit;
      ++i;
    } else {
      return false;
    }
    symbols->push_back(symbol);
  }

  // Floating strings: a second +, - or $ of the same kind before any digit
  // position, with only insertions between, makes the run float.
  for (size_t i = 0; i < symbols->size(); ++i) {
    Symbol kind = (*symbols)[i].symbol;
    if (kind != Symbol::kPlus && kind != Symbol::kMinus && kind != Symbol::kCurrency) continue;
    size_t j = i + 1;
    bool floats = false;
    for (; j < symbols->size(); ++j) {
      Symbol next = (*symbols)[j].symbol;
      if (next == kind) {
        floats = true;
        (*symbols)[j].symbol = Symbol::kFloatDigit;
      } else if (next != Symbol::kInsert) {
        break;
      }
    }
    if (floats) {
      (*symbols)[i].symbol = Symbol::kFloatHead;
      i = j - 1;
    }
  }
  return true;
}

bool isDigitPosition(Symbol symbol) {
  return symbol == Symbol::kDigit || symbol == Symbol::kZero || symbol == Symbol::kAsterisk ||
         symbol == Symbol::kFloatDigit;
}

char signCharacter(char symbol, bool negative) {
  if (symbol == '+') return negative ? '-' : '+';
  if (symbol == '-') return negative ? '-' : ' ';
  return symbol;  // '$'
}

}  // namespace

bool editNumber(const ItemView &item, const DecimalNumber &number, NumberPunctuation punctuation,
                std::string *text) {
  if (item.picture() == nullptr || item.picture()[0] == '\0') return false;
  std::vector<PictureSymbol> symbols;
  if (!expandPicture(item.picture(), punctuation, &symbols)) return false;

  int integer_digits = 0;
  int decimals = 0;
  bool after_point = false;
  bool has_nine = false;
  bool has_asterisk = false;
  char float_character = 0;
  for (const PictureSymbol &s : symbols) {
    if (s.symbol == Symbol::kPoint || s.symbol == Symbol::kImpliedPoint) after_point = true;
    if (isDigitPosition(s.symbol)) ++(after_point ? decimals : integer_digits);
    if (s.symbol == Symbol::kDigit) has_nine = true;
    if (s.symbol == Symbol::kAsterisk) has_asterisk = true;
    if (s.symbol == Symbol::kFloatHead) float_character = s.character;
  }
  if (integer_digits + decimals > DM_MAX_DIGITS) return false;

  std::string digits = alignDigits(number, integer_digits + decimals, decimals);
  bool zero = digits.find_first_not_of('0') == std::string::npos;
  bool negative = number.negative && !zero;

  text->clear();
  if (zero && (item.blank_when_zero() || !has_nine)) {
    for (const PictureSymbol &s : symbols) {
      if (s.symbol == Symbol::kImpliedPoint) continue;
      size_t width = s.symbol == Symbol::kCredit || s.symbol == Symbol::kDebit ? 2 : 1;
      char fill = has_asterisk && !item.blank_when_zero() ? '*' : ' ';
      if (s.symbol == Symbol::kPoint && fill == '*') text->push_back(punctuation.decimal_point);
      else text->append(width, fill);
    }
  } else {
    size_t next_digit = 0;
    bool significant = false;
    bool float_placed = false;
    size_t last_blank = std::string::npos;
    char fill = ' ';
    auto beginSignificance = [&]() {
      if (!significant && float_character != 0 && !float_placed && last_blank != std::string::npos) {
        (*text)[last_blank] = signCharacter(float_character, negative);
        float_placed = true;
      }
      significant = true;
    };
    for (const PictureSymbol &s : symbols) {
      switch (s.symbol) {
        case Symbol::kDigit:
          beginSignificance();
          text->push_back(digits[next_digit++]);
          break;
        case Symbol::kZero:
        case Symbol::kAsterisk:
        case Symbol::kFloatDigit: {
          char digit = digits[next_digit++];
          if (s.symbol == Symbol::kAsterisk) fill = '*';
          if (!significant && digit == '0') {
            if (s.symbol == Symbol::kFloatDigit) last_blank = text->size();
            text->push_back(s.symbol == Symbol::kAsterisk ? '*' : ' ');
          } else {
            beginSignificance();
            text->push_back(digit);
          }
          break;
        }
        case Symbol::kFloatHead:
          last_blank = text->size();
          text->push_back(' ');
          break;
        case Symbol::kPoint:
          beginSignificance();
          text->push_back(punctuation.decimal_point);
          break;
        case Symbol::kImpliedPoint:
          beginSignificance();
          break;
        case Symbol::kInsert: {
          char inserted = s.character == 'B' ? ' ' : s.character;
          if (significant || (last_blank == std::string::npos && next_digit == 0 && fill != '*' &&
                              float_character == 0)) {
            text->push_back(inserted);
          } else {
            if (float_character != 0 && !float_placed) last_blank = text->size();
            text->push_back(fill);
          }
          break;
        }
        case Symbol::kPlus:
        case Symbol::kMinus:
          text->push_back(signCharacter(s.character, negative));
          break;
        case Symbol::kCredit:
          text->append(negative ? "CR" : "  ");
          break;
        case Symbol::kDebit:
          text->append(negative ? "DB" : "  ");
          break;
        case Symbol::kCurrency:
          text->push_back('$');
          break;
      }
    }
  }
  text->resize(item.size(), ' ');
  return true;
}
