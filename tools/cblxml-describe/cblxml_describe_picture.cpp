// The layout of one elementary item: its size and the category, usage and
// sign codes of include/cblxml_layouts.h, from its PICTURE, USAGE and the
// clauses that change them.  Two tables decide it: what each picture
// symbol adds, and the refusals, checked in order, the first that applies
// giving the item's message.
#include <string.h>

#include <algorithm>

#include "cblxml_describe.hpp"

namespace cblxml_describe {

namespace {

constexpr int kMostDigits = 38;
constexpr uint64_t kMostExpandedSymbols = 0x7FFFFFFF / 2;

// What one picture symbol is.
enum SymbolClass {
  kDigit,        // 9
  kCharacter,    // X
  kLetter,       // A
  kNational,     // N: two bytes a character
  kSign,         // S: no storage, first only
  kPoint,        // V: the implied decimal point
  kScaling,      // P: a zero position after the digits
  kEditedDigit,  // Z *: a digit position that edits
  kEditedPoint,  // .: the actual decimal point
  kInsertion     // + - C R D B $ , 0 /: an editing character
};

struct PictureSymbol {
  char symbol;
  SymbolClass kind;
};

const PictureSymbol kPictureSymbols[] = {
    {'9', kDigit},       {'X', kCharacter},   {'A', kLetter},      {'N', kNational},
    {'S', kSign},        {'V', kPoint},       {'P', kScaling},     {'Z', kEditedDigit},
    {'*', kEditedDigit}, {'.', kEditedPoint}, {'+', kInsertion},   {'-', kInsertion},
    {'C', kInsertion},   {'R', kInsertion},   {'D', kInsertion},   {'B', kInsertion},
    {'$', kInsertion},   {',', kInsertion},   {'0', kInsertion},   {'/', kInsertion},
};

const PictureSymbol *findSymbol(char c) {
  for (const PictureSymbol &symbol : kPictureSymbols)
    if (symbol.symbol == c) return &symbol;
  return nullptr;
}

// What the picture and the clauses say of an item: the refusals and the
// codes are read from it.
struct Facts {
  std::string picture;
  uint32_t usage = CBLXML_USAGE_NONE;  // own or inherited USAGE
  bool own_sign_clause = false;
  bool justified = false, blank_when_zero = false;

  char unknown_symbol = 0;
  bool bad_repetition = false, leading_scaling = false, invalid = false;
  uint32_t digits = 0, characters = 0, storage = 0;
  int scale = 0;
  bool signed_item = false, after_point = false, edited = false, check_protect = false;
  bool has_x = false, has_a = false, has_n = false, has_digit = false, has_p = false;
  uint32_t category = 0;  // from the picture alone

  bool text() const { return has_x || has_a || has_n; }
  bool display() const { return usage == CBLXML_USAGE_NONE || usage == CBLXML_USAGE_DISPLAY; }
  bool binary() const {
    return usage == CBLXML_USAGE_BINARY || usage == CBLXML_USAGE_NATIVE_BINARY;
  }
  bool numericUsage() const {
    return binary() || usage == CBLXML_USAGE_PACKED || usage == CBLXML_USAGE_COMP_X;
  }
  // COMP-X may also be PIC X: a number of that many bytes.
  bool byteBinaryText() const {
    return usage == CBLXML_USAGE_COMP_X && has_x && !edited && !has_a;
  }
};

void readPicture(const std::string &symbols, Facts *facts) {
  for (size_t i = 0; i < symbols.size(); ++i) {
    const PictureSymbol *symbol = findSymbol(symbols[i]);
    if (symbol == nullptr) {
      facts->unknown_symbol = symbols[i];
      return;
    }
    switch (symbol->kind) {
      case kSign:
        if (i != 0 || facts->signed_item) facts->invalid = true;
        facts->signed_item = true;
        break;
      case kPoint:
        if (facts->after_point) facts->invalid = true;
        facts->after_point = true;
        break;
      case kScaling:
        if (!facts->has_digit || facts->after_point) {
          facts->leading_scaling = true;
          return;
        }
        facts->has_p = true;
        --facts->scale;
        break;
      case kDigit:
      case kEditedDigit:
        if (symbol->kind == kDigit && facts->has_p) facts->invalid = true;
        if (symbol->kind == kEditedDigit) facts->edited = true;
        if (symbols[i] == '*') facts->check_protect = true;
        ++facts->digits;
        ++facts->storage;
        facts->has_digit = true;
        if (facts->after_point) ++facts->scale;
        break;
      case kCharacter:
      case kLetter:
      case kNational:
        (symbol->kind == kCharacter ? facts->has_x
                                    : symbol->kind == kLetter ? facts->has_a : facts->has_n) = true;
        ++facts->characters;
        facts->storage += symbol->kind == kNational ? 2 : 1;
        break;
      case kEditedPoint:
        if (facts->after_point) facts->invalid = true;
        facts->after_point = true;
        facts->edited = true;
        ++facts->storage;
        break;
      case kInsertion:
        facts->edited = true;
        ++facts->storage;
        break;
    }
  }
  if (facts->storage == 0) facts->invalid = true;
  if (facts->has_n)
    facts->category = CBLXML_CATEGORY_ALPHANUMERIC;
  else if (facts->text())
    facts->category = facts->edited ? CBLXML_CATEGORY_ALPHANUMERIC_EDITED
                      : facts->has_a && !facts->has_x && !facts->has_digit
                          ? CBLXML_CATEGORY_ALPHABETIC
                          : CBLXML_CATEGORY_ALPHANUMERIC;
  else
    facts->category = facts->edited ? CBLXML_CATEGORY_NUMERIC_EDITED : CBLXML_CATEGORY_NUMERIC;
}

// A refusal: when applies holds, the item is refused with message (after
// "PICTURE <picture>" when names_picture).
struct PictureRefusal {
  bool (*applies)(const Facts &);
  bool names_picture;
  const char *message;
};

const PictureRefusal kRefusals[] = {
    {[](const Facts &f) { return f.bad_repetition; }, true,
     ": a repetition count is not 1 to 999999"},
    {[](const Facts &f) { return f.leading_scaling; }, true,
     ": only P positions after the digits are supported"},
    {[](const Facts &f) { return f.invalid; }, true, " is not a valid picture"},
    {[](const Facts &f) { return f.text() && (f.signed_item || f.after_point || f.has_p); }, true,
     " mixes character and numeric symbols"},
    {[](const Facts &f) { return f.digits > kMostDigits; }, true, " has more than 38 digits"},
    {[](const Facts &f) { return f.has_n && (f.edited || f.has_x || f.has_a); }, true,
     ": only N(n) national items are supported"},
    {[](const Facts &f) {
       return f.has_n && f.usage != CBLXML_USAGE_NONE && f.usage != CBLXML_USAGE_NATIONAL;
     },
     false, "a PIC N item is NATIONAL"},
    {[](const Facts &f) { return f.usage == CBLXML_USAGE_NATIONAL && !f.has_n; }, false,
     "USAGE NATIONAL needs a PIC N picture"},
    {[](const Facts &f) {
       return f.numericUsage() && f.category != CBLXML_CATEGORY_NUMERIC && !f.byteBinaryText();
     },
     false, "a binary or packed item needs a numeric picture (9, S, V, P)"},
    {[](const Facts &f) {
       return f.justified && f.category != CBLXML_CATEGORY_ALPHANUMERIC &&
              f.category != CBLXML_CATEGORY_ALPHABETIC;
     },
     false, "JUSTIFIED applies to alphanumeric and alphabetic items only"},
    {[](const Facts &f) {
       return f.blank_when_zero &&
              !(f.category == CBLXML_CATEGORY_NUMERIC && f.display()) &&
              f.category != CBLXML_CATEGORY_NUMERIC_EDITED;
     },
     false, "BLANK WHEN ZERO applies to numeric display items only"},
    {[](const Facts &f) { return f.blank_when_zero && f.check_protect; }, false,
     "BLANK WHEN ZERO cannot go with '*' in the picture"},
    {[](const Facts &f) { return f.blank_when_zero && f.signed_item; }, false,
     "BLANK WHEN ZERO on a signed (PIC S) item is not supported"},
    {[](const Facts &f) { return f.own_sign_clause && !f.signed_item; }, false,
     "a SIGN clause needs a signed picture (PIC S...)"},
    {[](const Facts &f) { return f.own_sign_clause && !f.display(); }, false,
     "a SIGN clause applies to display items only"},
    {[](const Facts &f) { return f.usage == CBLXML_USAGE_COMP_X && f.signed_item; }, false,
     "COMP-X items are unsigned"},
    {[](const Facts &f) { return f.binary() && f.digits > 18; }, false,
     "a binary item holds at most 18 digits"},
};

uint32_t binarySize(uint32_t digits) {
  return digits <= 2 ? 1 : digits <= 4 ? 2 : digits <= 9 ? 4 : 8;
}

uint32_t byteBinarySize(uint32_t digits) {
  static const uint32_t most_digits[] = {2, 4, 7, 9, 12, 14, 16};
  for (uint32_t bytes = 0; bytes < 7; ++bytes)
    if (digits <= most_digits[bytes]) return bytes + 1;
  return 8;
}

// The sign code of a signed display item: by its SIGN clause (none,
// LEADING, TRAILING) and SEPARATE.
const uint8_t kDisplaySignCodes[3][2] = {
    {CBLXML_SIGN_TRAILING, CBLXML_SIGN_TRAILING},
    {CBLXML_SIGN_LEADING, CBLXML_SIGN_LEADING_SEPARATE},
    {CBLXML_SIGN_TRAILING_CLAUSE, CBLXML_SIGN_TRAILING_SEPARATE},
};

}  // namespace

std::string expandPicture(const std::string &picture, bool *ok) {
  std::string expanded;
  *ok = true;
  for (size_t i = 0; i < picture.size(); ++i) {
    if (picture[i] == '(') {
      size_t close = picture.find(')', i);
      std::string count = close == std::string::npos ? "" : picture.substr(i + 1, close - i - 1);
      bool digits = !count.empty() && std::all_of(count.begin(), count.end(),
                                                  [](char c) { return c >= '0' && c <= '9'; });
      if (expanded.empty() || !digits || count.size() > 6 || std::stoul(count) == 0) {
        *ok = false;
        return expanded;
      }
      expanded.append(std::stoul(count) - 1, expanded.back());
      i = close;
    } else {
      expanded += picture[i];
    }
    if (expanded.size() > kMostExpandedSymbols) {
      *ok = false;
      return expanded;
    }
  }
  return expanded;
}

bool layoutElementaryItem(const ElementaryClauses &clauses, Item *item, std::string *refusal) {
  uint32_t usage = clauses.usage;
  if (usage == CBLXML_USAGE_FLOAT_SHORT || usage == CBLXML_USAGE_FLOAT_LONG) {
    if (!item->picture.empty()) {
      *refusal = "COMP-1 and COMP-2 items have no PICTURE";
      return false;
    }
    item->size = usage == CBLXML_USAGE_FLOAT_SHORT ? 4 : 8;
    item->category_code = CBLXML_CATEGORY_NUMERIC;
    item->usage_code = static_cast<uint8_t>(usage);
    item->sign_code = CBLXML_SIGN_TRAILING;  // floating point is signed
    return true;
  }
  if (item->picture.empty()) {
    *refusal = "an elementary item needs a PICTURE";
    return false;
  }
  Facts facts;
  facts.picture = item->picture;
  facts.usage = usage;
  facts.own_sign_clause = item->sign_clause != 0;
  facts.justified = item->justified;
  facts.blank_when_zero = item->blank_when_zero;
  bool ok = true;
  std::string symbols = expandPicture(item->picture, &ok);
  if (!ok) facts.bad_repetition = true;
  else readPicture(symbols, &facts);
  if (facts.unknown_symbol != 0) {
    *refusal = std::string("PICTURE ") + item->picture + ": symbol '" + facts.unknown_symbol +
               "' is not supported";
    return false;
  }
  for (const PictureRefusal &rule : kRefusals) {
    if (!rule.applies(facts)) continue;
    *refusal = rule.names_picture ? "PICTURE " + item->picture + rule.message : rule.message;
    return false;
  }

  uint32_t category = facts.category;
  if (item->justified && category == CBLXML_CATEGORY_ALPHANUMERIC)
    category = CBLXML_CATEGORY_JUSTIFIED;
  // A numeric display item with BLANK WHEN ZERO is numeric-edited.
  if (item->blank_when_zero) category = CBLXML_CATEGORY_BLANK_WHEN_ZERO;
  // GnuCOBOL 3.1 keeps a PIC N item as text in the program's character set
  // (N"abc" in N(3) is the six bytes "abc   ", and DISPLAY shows them so),
  // not as UTF-16: its conversion is that of an alphanumeric item of the
  // same size.
  if (facts.has_n) usage = CBLXML_USAGE_NONE;
  uint32_t size = facts.storage;
  switch (usage) {
    case CBLXML_USAGE_PACKED: size = facts.digits / 2 + 1; break;
    case CBLXML_USAGE_BINARY: case CBLXML_USAGE_NATIVE_BINARY: size = binarySize(facts.digits); break;
    case CBLXML_USAGE_COMP_X:
      size = facts.has_x ? facts.characters : byteBinarySize(facts.digits);
      category = CBLXML_CATEGORY_NUMERIC;  // numeric whatever its picture
      break;
    default:
      if (category == CBLXML_CATEGORY_NUMERIC && facts.signed_item && clauses.sign_separate)
        size += 1;
      break;
  }
  uint8_t sign = CBLXML_SIGN_NONE;
  if (facts.signed_item && category == CBLXML_CATEGORY_NUMERIC) {
    sign = facts.display() ? kDisplaySignCodes[clauses.sign_clause][clauses.sign_separate ? 1 : 0]
                           : CBLXML_SIGN_TRAILING;
  }
  item->size = size;
  item->category_code = static_cast<uint8_t>(category);
  item->usage_code = static_cast<uint8_t>(usage);
  item->sign_code = sign;
  if (category == CBLXML_CATEGORY_NUMERIC || category == CBLXML_CATEGORY_NUMERIC_EDITED ||
      category == CBLXML_CATEGORY_BLANK_WHEN_ZERO) {
    item->format_byte_1 = static_cast<uint8_t>(facts.digits);
    item->format_byte_2 = static_cast<uint8_t>(static_cast<int8_t>(facts.scale));
  }
  if (category == CBLXML_CATEGORY_NUMERIC_EDITED || category == CBLXML_CATEGORY_BLANK_WHEN_ZERO)
    item->format = item->picture;
  return true;
}

}  // namespace cblxml_describe
