// Record items through the data conversion library: exact storage bytes
// per picture and usage, display text, what a person may write, MOVE
// truncation, bad data, the decimal-comma handle and EBCDIC.
#include <string.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/data_conversion.h"
#include "host/data_conversion_handle.hpp"
#include "host/data_conversion_number.hpp"
#include "host/host_runtime.h"

namespace {

// Owns one conversion handle for the length of a test. It must not be copied, since both copies
// would end the same handle. When the character set or the signs are refused the member is null,
// which is why most tests assert it before use.
struct Handle {
  // A point or separator of 0 picks the default, a decimal point of '.' and a separator of ','.
  // The handle is made with kind 0, the same kind the item code tests use for records.
  explicit Handle(const char *charset = "ISO-8859-1", int point = 0, int separator = 0)
      : handle(createConversionHandle(0, charset, point, separator)) {}
  // Runs for a null handle too, which DMTerm accepts.
  ~Handle() { DMTerm(handle); }
  DMHandle *handle;
};

// An item: size, category word, usage word, sign word, digits, scale, picture.
struct Item {
  // Storage bytes, including the byte of a separate sign: S9(3) with a separate sign has size 4
  // but 3 digits.
  uint32_t size;
  uint32_t category;
  uint32_t usage;
  uint32_t sign;
  // Digit positions without the sign. For binary items 0 means that no picture limits the value,
  // so 40000 stays whole in two unsigned bytes.
  int digits;
  // Digits to the right of the decimal point. A negative scale stands for P positions: 9PP has one
  // digit and scale -2, so 300 is stored as the single byte "3".
  int scale;
  // Set for numeric-edited items and null for the others. The description keeps this pointer and
  // not a copy, so the text has to outlive it; the tables use string literals.
  const char *picture;

  // Builds the description the library reads. The braces zero every field that is not assigned
  // below, so no call depends on leftover memory.
  ConversionDescription description() const {
    ConversionDescription d{};
    d.size = size;
    d.category = category;
    d.usage = usage;
    d.sign = sign;
    d.format_byte_1 = static_cast<uint32_t>(digits) & 0xFF;
    // The scale travels as one byte in two's complement: -2 becomes 0xFE. The mask drops the
    // higher bits that sign extension would otherwise put into the 32-bit field.
    d.format_byte_2 = static_cast<uint32_t>(scale) & 0xFF;
    d.format = picture;
    return d;
  }
};

// National items in these tables carry this category as well; there the usage word, not the
// category, makes the item text.
constexpr uint32_t kNumeric = DM_CATEGORY_NUMERIC;

// The caller gives size and digits separately because they differ by one when the sign has its own
// byte.
Item display(uint32_t size, uint32_t sign, int digits, int scale) {
  return Item{size, kNumeric, DM_USAGE_DISPLAY, sign, digits, scale, nullptr};
}
// The usage comes first here, and the size is in bytes. A packed item of 3 digits takes 2 bytes:
// three digit nibbles and one sign nibble.
Item computational(uint32_t usage, uint32_t size, uint32_t sign, int digits, int scale) {
  return Item{size, kNumeric, usage, sign, digits, scale, nullptr};
}
// Digits and scale stay 0 because the picture alone describes the item. The size must be the
// length of the expanded picture: "*(3),**9.99" stands for "***,**9.99", which is 10 bytes.
Item edited(uint32_t size, const char *picture) {
  return Item{size, DM_CATEGORY_NUMERIC_EDITED, DM_USAGE_DISPLAY, 0, 0, 0, picture};
}
// The category decides which end is padded or cut. "ab" in 5 bytes is "ab   " as alphanumeric and
// "   ab" as justified; "abcdef" in 3 bytes keeps "abc" or "def".
Item text(uint32_t category, uint32_t size) {
  return Item{size, category, DM_USAGE_DISPLAY, 0, 0, 0, nullptr};
}

// Stores text; returns the item's bytes (guard bytes after it checked).
std::string store(DMHandle *handle, const Item &item, const std::string &value,
                  int expected_result = DM_OK) {
  ConversionDescription d = item.description();
  // The whole area starts as 0x5A, so an item byte the library fails to write shows up in the
  // comparison, and the four extra bytes show a write past the item.
  std::string area(item.size + 4, '\x5A');
  EXPECT_EQ(expected_result, DMSetCblData(handle, &d, &area[0], DM_TEXT_PLAIN, value.data(),
                                          static_cast<uint32_t>(value.size())));
  EXPECT_EQ("\x5A\x5A\x5A\x5A", area.substr(item.size));
  // The bytes are returned after a refused number too, so callers can check what the item holds
  // then.
  return area.substr(0, item.size);
}

// Reads the item's display text (the counted terminator checked and dropped).
std::string fetch(DMHandle *handle, const Item &item, const std::string &bytes,
                  int expected_result = DM_OK) {
  ConversionDescription d = item.description();
  // DMGetCblData is not told how large the destination is. The room it may count on is 16
  // characters per storage byte and one for the terminator; the last 4 bytes are guards. An item
  // of 2 bytes gets 33 + 4.
  std::vector<char> buffer(16 * item.size + 1 + 4, '\x5A');
  // An arbitrary start value, so that a call which leaves the size unset is noticed in both the
  // good and the failing case.
  uint32_t size = 777;
  int result = DMGetCblData(handle, &d, bytes.data(), DM_TEXT_PLAIN, buffer.data(), &size);
  EXPECT_EQ(expected_result, result);
  EXPECT_EQ(std::string(4, '\x5A'), std::string(buffer.end() - 4, buffer.end()));
  // A failed read must report size 0. The marker text takes the place of a value, so a table can
  // list the failure in its display column.
  if (result != DM_OK) {
    EXPECT_EQ(0u, size);
    return "<failed>";
  }
  EXPECT_GE(size, 1u);
  // The reported size counts the terminator: "123" gives size 4 with the zero byte at index 3.
  EXPECT_EQ('\0', buffer[size - 1]);
  return std::string(buffer.data(), size - 1);
}

// Builds a string from byte values, zeros included. A plain literal converted to std::string would
// end at its first zero byte.
std::string bytes(std::initializer_list<int> values) {
  std::string result;
  for (int v : values) result.push_back(static_cast<char>(v));
  return result;
}

struct StorageCase {
  const char *name;
  Item item;
  std::string text;     // stored with DMSetCblData
  std::string stored;   // exact bytes expected
  std::string display;  // what DMGetCblData gives back
};

// Exact storage bytes per picture and usage, and the text read back.
TEST(DataConversionRecord, StorageBytesPerPictureAndUsage) {
  // A negative embedded sign adds 0x40 to its digit: 4 (0x34) becomes 't' (0x74), so -12.34 is
  // "0123t". COMP is cut to its picture: 12345 in 9(4) leaves 2345, bytes 09 29. COMP-5 keeps a
  // value its bytes can hold, so 12345 stays 39 30. A value too large for the bytes falls back to
  // the picture's digits: 40000 in a signed 2-byte S9(4) leaves 0000, and 123456789012345678901234
  // leaves 1234.
  const StorageCase cases[] = {
      // numeric display
      {"9(5)", display(5, DM_SIGN_NONE, 5, 0), "123", "00123", "123"},
      {"9(3)V99", display(5, DM_SIGN_NONE, 5, 2), "1.5", "00150", "1.50"},
      {"S9(3)V99 +", display(5, DM_SIGN_TRAILING, 5, 2), "12.34", "01234", "12.34"},
      {"S9(3)V99 -", display(5, DM_SIGN_TRAILING, 5, 2), "-12.34", "0123t", "-12.34"},
      {"S9(3) leading -", display(3, DM_SIGN_LEADING, 3, 0), "-123", "q23", "-123"},
      {"S9(3) trailing separate -", display(4, DM_SIGN_TRAILING_SEPARATE, 3, 0), "-123", "123-", "-123"},
      {"S9(3) leading separate +", display(4, DM_SIGN_LEADING_SEPARATE, 3, 0), "7", "+007", "7"},
      {"S9(3)V9 zero", display(4, DM_SIGN_TRAILING, 4, 1), "-0", "0000", "0.0"},
      {"9PP", display(1, DM_SIGN_NONE, 1, -2), "300", "3", "300"},
      {"SV999", display(3, DM_SIGN_TRAILING, 3, 3), "-.005", "00u", "-0.005"},
      // packed decimal
      {"S9(3) COMP-3 -", computational(DM_USAGE_PACKED, 2, DM_SIGN_TRAILING, 3, 0), "-123", bytes({0x12, 0x3D}), "-123"},
      {"9(3) COMP-3", computational(DM_USAGE_PACKED, 2, DM_SIGN_NONE, 3, 0), "123", bytes({0x12, 0x3F}), "123"},
      {"S9(4)V99 COMP-3", computational(DM_USAGE_PACKED, 4, DM_SIGN_TRAILING, 6, 2), "12.5", bytes({0x00, 0x01, 0x25, 0x0C}), "12.50"},
      {"S9(4) COMP-3 drops high digit", computational(DM_USAGE_PACKED, 3, DM_SIGN_TRAILING, 4, 0), "98765", bytes({0x08, 0x76, 0x5C}), "8765"},
      // binary big-endian
      {"S9(4) COMP -2", computational(DM_USAGE_BINARY, 2, DM_SIGN_TRAILING, 4, 0), "-2", bytes({0xFF, 0xFE}), "-2"},
      {"9(4) COMP 12345", computational(DM_USAGE_BINARY, 2, DM_SIGN_NONE, 4, 0), "12345", bytes({0x09, 0x29}), "2345"},
      {"COMP without digit count keeps what its bytes hold", computational(DM_USAGE_BINARY, 2, DM_SIGN_NONE, 0, 0), "40000", bytes({0x9C, 0x40}), "40000"},
      {"S9(9)V99 COMP", computational(DM_USAGE_BINARY, 8, DM_SIGN_TRAILING, 11, 2), "-1.01", bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x9B}), "-1.01"},
      {"9(18) COMP max", computational(DM_USAGE_BINARY, 8, DM_SIGN_NONE, 18, 0), "999999999999999999", bytes({0x0D, 0xE0, 0xB6, 0xB3, 0xA7, 0x63, 0xFF, 0xFF}), "999999999999999999"},
      // binary little-endian
      {"S9(4) COMP-5 -2", computational(DM_USAGE_NATIVE_BINARY, 2, DM_SIGN_TRAILING, 4, 0), "-2", bytes({0xFE, 0xFF}), "-2"},
      {"S9(4) COMP-5 keeps 12345", computational(DM_USAGE_NATIVE_BINARY, 2, DM_SIGN_TRAILING, 4, 0), "12345", bytes({0x39, 0x30}), "12345"},
      {"S9(4) COMP-5 40000 to picture", computational(DM_USAGE_NATIVE_BINARY, 2, DM_SIGN_TRAILING, 4, 0), "40000", bytes({0x00, 0x00}), "0"},
      {"S9(4) COMP-5 beyond 20 digits", computational(DM_USAGE_NATIVE_BINARY, 2, DM_SIGN_TRAILING, 4, 0), "123456789012345678901234", bytes({0xD2, 0x04}), "1234"},
      {"9(4) COMP-5 unsigned 65535", computational(DM_USAGE_NATIVE_BINARY, 2, DM_SIGN_NONE, 4, 0), "65535", bytes({0xFF, 0xFF}), "65535"},
      {"S9(18) COMP-5 min", computational(DM_USAGE_NATIVE_BINARY, 8, DM_SIGN_TRAILING, 18, 0), "-999999999999999999", bytes({0x01, 0x00, 0x9C, 0x58, 0x4C, 0x49, 0x1F, 0xF2}), "-999999999999999999"},
      {"X(2) COMP-X", computational(DM_USAGE_BYTE_BINARY, 2, DM_SIGN_NONE, 0, 0), "258", bytes({0x01, 0x02}), "258"},
      {"X(2) COMP-X as an alphanumeric picture", Item{2, DM_CATEGORY_ALPHANUMERIC, DM_USAGE_BYTE_BINARY, 0, 0, 0, nullptr}, "65535", bytes({0xFF, 0xFF}), "65535"},
      // floating point
      {"COMP-1 1.5", computational(DM_USAGE_FLOAT_SHORT, 4, DM_SIGN_TRAILING, 0, 0), "1.5", bytes({0x00, 0x00, 0xC0, 0x3F}), "1.5"},
      {"COMP-2 -0.1", computational(DM_USAGE_FLOAT_LONG, 8, DM_SIGN_TRAILING, 0, 0), "-0.1", bytes({0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0xBF}), "-0.1"},
      {"COMP-2 1E+300", computational(DM_USAGE_FLOAT_LONG, 8, DM_SIGN_TRAILING, 0, 0), "1e300", bytes({0x9C, 0x75, 0x00, 0x88, 0x3C, 0xE4, 0x37, 0x7E}), "1E+300"},
      // numeric-edited
      {"ZZ,ZZ9.99-", edited(10, "ZZ,ZZ9.99-"), "-1234.5", " 1,234.50-", "1,234.50-"},
      {"ZZ,ZZ9.99- small", edited(10, "ZZ,ZZ9.99-"), "5", "     5.00 ", "5.00"},
      {"$$$,$$9.99", edited(10, "$$$,$$9.99"), "12.5", "    $12.50", "$12.50"},
      {"$$$,$$9.99 thousands", edited(10, "$$$,$$9.99"), "31234.5", "$31,234.50", "$31,234.50"},
      {"+++9", edited(4, "+++9"), "-5", "  -5", "-5"},
      {"***,**9.99", edited(10, "*(3),**9.99"), "42", "*****42.00", "*****42.00"},
      {"ZZZ.ZZ zero", edited(6, "ZZZ.ZZ"), "0", "      ", ""},
      {"***.** zero", edited(6, "***.**"), "0", "***.**", "***.**"},
      {"9(3).99CR", edited(8, "9(3).99CR"), "-7.1", "007.10CR", "007.10CR"},
      {"9(3).99DB positive", edited(8, "999.99DB"), "7.1", "007.10  ", "007.10"},
      {"99/99/99", edited(8, "99/99/99"), "311226", "31/12/26", "31/12/26"},
      {"-9B999", edited(6, "-9B999"), "-1234", "-1 234", "-1 234"},
      // A fixed sign before a floating currency string (GnuCOBOL 3.1 writes
      // "- $1,234.50" for this positive value).
      {"-$$$,$$9.99 positive", edited(11, "-$$$,$$9.99"), "1234.5", "  $1,234.50", "$1,234.50"},
      {"99/99/9999 from its own form", edited(10, "99/99/9999"), "31/12/2026", "31/12/2026", "31/12/2026"},
      // text
      {"X(5)", text(DM_CATEGORY_ALPHANUMERIC, 5), "ab", "ab   ", "ab   "},
      {"X(3) cut", text(DM_CATEGORY_ALPHANUMERIC, 3), "abcdef", "abc", "abc"},
      {"X(5) JUSTIFIED", text(DM_CATEGORY_ALPHANUMERIC_JUSTIFIED, 5), "ab", "   ab", "   ab"},
      {"X(3) JUSTIFIED cut", text(DM_CATEGORY_ALPHANUMERIC_JUSTIFIED, 3), "abcdef", "def", "def"},
      {"A(4)", text(DM_CATEGORY_ALPHABETIC, 4), "xyz", "xyz ", "xyz "},
      {"N(3) low first", Item{6, kNumeric, DM_USAGE_NATIONAL, 0, 0, 0, nullptr}, "a\xE9", bytes({'a', 0, 0xE9, 0, 0x20, 0}), "a\xE9 "},
      {"N(3) high first", Item{6, kNumeric, DM_USAGE_NATIONAL_HIGH_FIRST, 0, 0, 0, nullptr}, "a\xE9", bytes({0, 'a', 0, 0xE9, 0, 0x20}), "a\xE9 "},
  };
  Handle h;
  ASSERT_NE(nullptr, h.handle);
  for (const StorageCase &c : cases) {
    SCOPED_TRACE(c.name);
    std::string stored = store(h.handle, c.item, c.text);
    EXPECT_EQ(c.stored, stored);
    // Reads the bytes just stored, not the expected ones from the table, so the two checks
    // together prove a full store and read.
    EXPECT_EQ(c.display, fetch(h.handle, c.item, stored));
  }
}

// The stored bytes are compared whatever the result is: text that is not a number must leave the
// item at zero, not untouched.
struct ParseCase {
  const char *text;
  std::string stored;
  int result;
};

// What a person writes, into S9(5)V99 (trailing embedded sign).
TEST(DataConversionRecord, TextAPersonWrites) {
  // The item has seven digits, two of them decimals. "-2.5e-1" is -0.25, digits 0000025, and the
  // sign turns the last 5 into 'u'. "1234567.8" is 1234567.80, of which the low seven digits
  // 3456780 remain. A space may group thousands, so "1 234.5" is accepted while "1 2345" is not. A
  // huge exponent is still a number, so it gives zeros with DM_OK.
  const ParseCase cases[] = {
      {"12.5", "0001250", DM_OK},
      {"  12.5  ", "0001250", DM_OK},
      {"+12.5", "0001250", DM_OK},
      {"- 12.5", "000125p", DM_OK},
      {"12.5-", "000125p", DM_OK},
      {"12.5 -", "000125p", DM_OK},
      {"12.5CR", "000125p", DM_OK},
      {"12.5 db", "000125p", DM_OK},
      {"$1,234.56", "0123456", DM_OK},
      {"12,345.678", "1234567", DM_OK},   // extra decimal dropped
      {"1234567.8", "3456780", DM_OK},    // high-order digits dropped
      {".5", "0000050", DM_OK},
      {"5.", "0000500", DM_OK},
      {"1.5E2", "0015000", DM_OK},
      {"-2.5e-1", "000002u", DM_OK},
      {"\t1\n", "0000100", DM_OK},
      {"", "0000000", DM_OK},
      {"   ", "0000000", DM_OK},
      {"abc", "0000000", DM_NOT_A_NUMBER},
      {"12a", "0000000", DM_NOT_A_NUMBER},
      {"1.2.3", "0000000", DM_NOT_A_NUMBER},
      {"--1", "0000000", DM_NOT_A_NUMBER},
      {"-1-", "0000000", DM_NOT_A_NUMBER},
      {"1 2", "0000000", DM_NOT_A_NUMBER},
      {"1 234.5", "0123450", DM_OK},
      {"1 2345", "0000000", DM_NOT_A_NUMBER},
      {",5", "0000000", DM_NOT_A_NUMBER},
      {"1e", "0000000", DM_NOT_A_NUMBER},
      {"1e999999999999", "0000000", DM_OK},  // every digit beyond the item
      {"1e-999999999999", "0000000", DM_OK},
  };
  Handle h;
  Item item = display(7, DM_SIGN_TRAILING, 7, 2);
  for (const ParseCase &c : cases) {
    SCOPED_TRACE(std::string("text '") + c.text + "'");
    EXPECT_EQ(c.stored, store(h.handle, item, c.text, c.result));
  }
  // An unsigned item keeps the magnitude.
  EXPECT_EQ("0001250", store(h.handle, display(7, DM_SIGN_NONE, 7, 2), "-12.5"));
}

TEST(DataConversionRecord, DecimalCommaHandleSwapsPointAndComma) {
  // The point and separator given here apply to the text read, to the text written and to edited
  // pictures.
  Handle comma("ISO-8859-1", ',', '.');
  ASSERT_NE(nullptr, comma.handle);
  Item amount = display(7, DM_SIGN_TRAILING, 7, 2);
  EXPECT_EQ("0123456", store(comma.handle, amount, "1.234,56"));
  // In this picture '.' is the inserted separator and ',' the decimal point. 1234,56 fills all 8
  // positions as "1.234,56".
  EXPECT_EQ("1.234,56", fetch(comma.handle, edited(8, "Z.ZZ9,99"), store(comma.handle, edited(8, "Z.ZZ9,99"), "1234,56")));
  // An item that is not edited is shown without grouping; only the decimal sign follows the
  // handle.
  EXPECT_EQ("1234,56", fetch(comma.handle, amount, "0123456"));
  EXPECT_EQ("-0,5", fetch(comma.handle, computational(DM_USAGE_FLOAT_LONG, 8, 1, 0, 0), store(comma.handle, computational(DM_USAGE_FLOAT_LONG, 8, 1, 0, 0), "-0,5")));
  // On the default handle the same text reads the other way round.
  Handle point;
  EXPECT_EQ("0123456", store(point.handle, amount, "1,234.56"));
  // The comma is grouping here and is skipped even though two digits follow it, so the value is
  // 1234.00 and not 12.34.
  EXPECT_EQ("0123400", store(point.handle, amount, "12,34"));
}

struct BadDataCase {
  const char *name;
  Item item;
  std::string stored;
  std::string display;  // "<failed>" when the bytes hold no valid number
};

// The tables' policy: spaces and low-values read as zero, other bytes that
// no table holds make the item invalid (DM_NOT_A_NUMBER, empty text).
TEST(DataConversionRecord, BadStoredBytes) {
  // Reading accepts more forms than storing writes. In a sign position '}' is a negative 0, 'C' a
  // positive 3 and 'J' a negative 1, so "12}" reads as -120 and "J23" as -123. A packed sign
  // nibble B is negative, while 3 is no sign at all. Packed low-values read as zero although their
  // last nibble is 0.
  const BadDataCase cases[] = {
      {"display spaces", display(3, DM_SIGN_NONE, 3, 0), "   ", "0"},
      {"display low-values", display(3, DM_SIGN_TRAILING, 3, 1), bytes({0, 0, 0}), "0.0"},
      {"display letter", display(3, DM_SIGN_NONE, 3, 0), "1x3", "<failed>"},
      {"display overpunch in unsigned", display(3, DM_SIGN_NONE, 3, 0), "12p", "<failed>"},
      {"EBCDIC-style overpunch read", display(3, DM_SIGN_TRAILING, 3, 0), "12}", "-120"},
      {"EBCDIC-style positive letter", display(3, DM_SIGN_TRAILING, 3, 0), "12C", "123"},
      {"EBCDIC-style negative letter", display(3, DM_SIGN_LEADING, 3, 0), "J23", "-123"},
      {"separate sign space", display(3, DM_SIGN_TRAILING_SEPARATE, 2, 0), "12 ", "12"},
      {"separate sign bad", display(3, DM_SIGN_TRAILING_SEPARATE, 2, 0), "12*", "<failed>"},
      {"packed spaces", computational(DM_USAGE_PACKED, 2, 1, 3, 0), "  ", "0"},
      {"packed low-values", computational(DM_USAGE_PACKED, 2, 1, 3, 0), bytes({0, 0}), "0"},
      {"packed bad digit", computational(DM_USAGE_PACKED, 2, 1, 3, 0), bytes({0x1A, 0x3C}), "<failed>"},
      {"packed bad sign", computational(DM_USAGE_PACKED, 2, 1, 3, 0), bytes({0x12, 0x33}), "<failed>"},
      {"packed B sign negative", computational(DM_USAGE_PACKED, 2, 1, 3, 0), bytes({0x12, 0x3B}), "-123"},
      {"float NaN", computational(DM_USAGE_FLOAT_SHORT, 4, 1, 0, 0), bytes({0, 0, 0xC0, 0x7F}), "<failed>"},
      {"float negative zero", computational(DM_USAGE_FLOAT_LONG, 8, 1, 0, 0), bytes({0, 0, 0, 0, 0, 0, 0, 0x80}), "0"},
  };
  Handle h;
  for (const BadDataCase &c : cases) {
    SCOPED_TRACE(c.name);
    // One marker serves twice: it selects the expected result code and equals the text fetch
    // returns after a failure.
    bool failed = c.display == "<failed>";
    EXPECT_EQ(c.display, fetch(h.handle, c.item, c.stored, failed ? DM_NOT_A_NUMBER : DM_OK));
  }
}

TEST(DataConversionRecord, EbcdicZonedAndText) {
  // Both the number texts passed in and the zoned digits in storage are EBCDIC on this handle, so
  // the literals below are program bytes and not ASCII.
  Handle h("IBM1140");
  ASSERT_NE(nullptr, h.handle);
  // "-12" as EBCDIC text: 0x60 0xF1 0xF2.
  EXPECT_EQ(bytes({0xF0, 0xF1, 0xD2}), store(h.handle, display(3, DM_SIGN_TRAILING, 3, 0), "\x60\xF1\xF2"));
  EXPECT_EQ(bytes({0xF0, 0xF1, 0xC2}), store(h.handle, display(3, DM_SIGN_TRAILING, 3, 0), "\xF1\xF2"));
  EXPECT_EQ(bytes({0xF1, 0xF2, 0xF3}), store(h.handle, display(3, DM_SIGN_NONE, 3, 0), "\xF1\xF2\xF3"));
  EXPECT_EQ(bytes({0xF1, 0xF2, 0x60}), store(h.handle, display(3, DM_SIGN_TRAILING_SEPARATE, 2, 0), "\x60\xF1\xF2"));
  // Read back as EBCDIC text: "-1.2" is 0x60 0xF1 0x4B 0xF2.
  EXPECT_EQ("\x60\xF1\x4B\xF2", fetch(h.handle, display(2, DM_SIGN_TRAILING, 2, 1), bytes({0xF1, 0xD2})));
  // Zone F in a signed item also reads as positive, although storing a positive value writes zone
  // C.
  EXPECT_EQ("\xF1\x4B\xF2", fetch(h.handle, display(2, DM_SIGN_TRAILING, 2, 1), bytes({0xF1, 0xF2})));
  // Packed digits are the same bytes under any character set; only the text made from them is
  // EBCDIC.
  EXPECT_EQ("\x60\xF1\xF2\xF3", fetch(h.handle, computational(DM_USAGE_PACKED, 2, 1, 3, 0), bytes({0x12, 0x3D})));
  // Text items keep their bytes; spaces are EBCDIC spaces.
  EXPECT_EQ(bytes({0xC1, 0x40, 0x40}), store(h.handle, text(DM_CATEGORY_ALPHANUMERIC, 3), "\xC1"));
  // A national item's text is in the program's set: U+20AC is 0x9F.
  Item national{4, kNumeric, DM_USAGE_NATIONAL, 0, 0, 0, nullptr};
  // The text is one character, so U+20AC is stored low byte first as AC 20 and the second position
  // is filled with a national space, 20 00. Reading gives that space back as 0x40.
  EXPECT_EQ(bytes({0xAC, 0x20, 0x20, 0x00}), store(h.handle, national, "\x9F"));
  EXPECT_EQ("\x9F\x40", fetch(h.handle, national, bytes({0xAC, 0x20, 0x20, 0x00})));
}

TEST(DataConversionRecord, NationalTextCodesCountNoTerminator) {
  Handle h;
  Item national{4, kNumeric, DM_USAGE_NATIONAL, 0, 0, 0, nullptr};
  ConversionDescription d = national.description();
  const std::string stored = bytes({'h', 0, 'i', 0});
  for (uint32_t code : {uint32_t{DM_TEXT_NATIONAL_81}, uint32_t{DM_TEXT_NATIONAL_82}}) {
    // 65 is the 16 x 4 + 1 bytes a 4-byte item may need. The zero fill ends the string compared
    // below, whether or not a terminator was written.
    char buffer[65] = {};
    uint32_t size = 0;
    EXPECT_EQ(DM_OK, DMGetCblData(h.handle, &d, stored.data(), code, buffer, &size));
    // "hi" counts 2 here, where DM_TEXT_PLAIN would count 3. A caller that subtracts one for every
    // code would lose the last character.
    EXPECT_EQ(2u, size);
    EXPECT_EQ(std::string("hi"), std::string(buffer));
  }
  // A character the program's set lacks becomes '?'.
  EXPECT_EQ("?i", fetch(h.handle, national, bytes({0xAC, 0x20, 'i', 0})));
  // A lone surrogate in the item is bad data, replaced the same way.
  EXPECT_EQ("?i", fetch(h.handle, national, bytes({0x00, 0xD8, 'i', 0})));
  // Odd size: the last byte is padded with a space.
  EXPECT_EQ(bytes({'a', 0, 0x20}), store(h.handle, Item{3, kNumeric, DM_USAGE_NATIONAL, 0, 0, 0, nullptr}, "a"));
}

// Every value of every two-byte storage form: whatever reads as a number
// stores back as bytes that read as the same text; binary bytes come back
// unchanged.  Under both handles, in ASCII and in EBCDIC.
TEST(DataConversionRecord, EveryTwoByteValueRoundTrips) {
  // Each form takes exactly two bytes, so 65536 values cover it fully. The scales vary to move the
  // decimal point through the text. The binary forms have no digit count or are COMP-5, so no
  // value is cut to a picture.
  const Item forms[] = {
      display(2, DM_SIGN_NONE, 2, 1),
      display(2, DM_SIGN_TRAILING, 2, 0),
      display(2, DM_SIGN_LEADING, 2, 2),
      display(2, DM_SIGN_TRAILING_SEPARATE, 1, 0),
      display(2, DM_SIGN_LEADING_SEPARATE, 1, 1),
      computational(DM_USAGE_PACKED, 2, DM_SIGN_TRAILING, 3, 1),
      computational(DM_USAGE_PACKED, 2, DM_SIGN_NONE, 0, 0),
      computational(DM_USAGE_BINARY, 2, DM_SIGN_TRAILING, 0, 2),
      computational(DM_USAGE_BINARY, 2, DM_SIGN_NONE, 0, 0),
      computational(DM_USAGE_NATIVE_BINARY, 2, DM_SIGN_TRAILING, 4, 0),
      computational(DM_USAGE_NATIVE_BINARY, 2, DM_SIGN_NONE, 4, 3),
      computational(DM_USAGE_BYTE_BINARY, 2, DM_SIGN_NONE, 0, 0),
  };
  const struct {
    const char *charset;
    int point, separator;
  } handles[] = {{"ISO-8859-1", 0, 0}, {"ISO-8859-1", ',', '.'}, {"IBM1140", 0, 0}};
  for (const auto &setting : handles) {
    Handle h(setting.charset, setting.point, setting.separator);
    ASSERT_NE(nullptr, h.handle);
    for (const Item &item : forms) {
      SCOPED_TRACE(std::string(setting.charset) + " usage " + std::to_string(item.usage) +
                   " sign " + std::to_string(item.sign));
      ConversionDescription d = item.description();
      // Binary forms have one byte pattern per value and must come back identical. Zoned and
      // packed forms have several: two spaces read as zero but are stored as zero digits, so for
      // them the text is compared instead.
      bool binary = item.usage == DM_USAGE_BINARY || item.usage == DM_USAGE_NATIVE_BINARY ||
                    item.usage == DM_USAGE_BYTE_BINARY;
      int failures = 0;
      // Stops after five failures per form and handle, so one broken form does not flood the log
      // with thousands of lines.
      for (int value = 0; value < 0x10000 && failures < 5; ++value) {
        unsigned char original[2] = {static_cast<unsigned char>(value >> 8),
                                     static_cast<unsigned char>(value)};
        // Room for 16 x 2 + 1 = 33 bytes.
        char text[40];
        uint32_t size = 0;
        // Bytes that hold no valid number have nothing to store back; which bytes those are is
        // checked in BadStoredBytes.
        if (DMGetCblData(h.handle, &d, original, DM_TEXT_PLAIN, text, &size) != DM_OK) continue;
        // The copy is needed because the second read below writes into the same buffer.
        std::string first(text, size - 1);
        // An unsigned packed item may hold a negative sign nibble: it reads
        // as negative but cannot be stored so.
        if (!binary && item.sign == DM_SIGN_NONE && (text[0] == '-' || text[0] == '\x60')) continue;
        unsigned char stored[2] = {0x5A, 0x5A};
        EXPECT_EQ(DM_OK, DMSetCblData(h.handle, &d, stored, DM_TEXT_PLAIN, text, size - 1));
        // An assertion and not an expectation: after a failed read the size is 0, and size - 1
        // below would wrap to a huge length.
        ASSERT_EQ(DM_OK, DMGetCblData(h.handle, &d, stored, DM_TEXT_PLAIN, text, &size));
        bool same = first == std::string(text, size - 1) &&
                    (!binary || memcmp(original, stored, 2) == 0);
        if (!same) {
          ++failures;
          ADD_FAILURE() << "bytes " << value << ": '" << first << "' came back as '"
                        << std::string(text, size - 1) << "'";
        }
      }
    }
  }
}

TEST(DataConversionRecord, WidestValuesFitTheDestination) {
  Handle h;
  // Every digit position 9 with 38 digits, and the longest float texts.
  std::string nines(38, '9');
  // 38 digits is the widest item used here; a packed item of 39 is refused in InvalidCalls. The
  // sign shares the first digit's byte, so 38 bytes give 39 characters of text.
  EXPECT_EQ("-" + nines, fetch(h.handle, display(38, DM_SIGN_LEADING, 38, 0), store(h.handle, display(38, DM_SIGN_LEADING, 38, 0), "-" + nines)));
  EXPECT_EQ("-1.1754944E-38", fetch(h.handle, computational(DM_USAGE_FLOAT_SHORT, 4, 1, 0, 0), store(h.handle, computational(DM_USAGE_FLOAT_SHORT, 4, 1, 0, 0), "-1.1754944E-38")));
  // 24 characters from 8 bytes. The tightest case is the next one: a single byte gives 13
  // characters and a terminator, within the 17 bytes allowed.
  EXPECT_EQ("-2.2250738585072014E-308", fetch(h.handle, computational(DM_USAGE_FLOAT_LONG, 8, 1, 0, 0), store(h.handle, computational(DM_USAGE_FLOAT_LONG, 8, 1, 0, 0), "-2.2250738585072014E-308")));
  // One digit with many P positions: more text than bytes, still in room.
  EXPECT_EQ("9" + std::string(12, '0'), fetch(h.handle, display(1, DM_SIGN_NONE, 1, -12), "9"));
}

TEST(DataConversionRecord, InvalidCalls) {
  Handle h;
  char buffer[64] = {};
  uint32_t size = 5;
  // A valid item, so each refusal below comes from the one wrong argument: no handle, an unknown
  // text code, a national code when storing, or no source text.
  ConversionDescription good = display(3, DM_SIGN_NONE, 3, 0).description();
  EXPECT_EQ(DM_BAD_CALL, DMGetCblData(nullptr, &good, "123", DM_TEXT_PLAIN, buffer, &size));
  EXPECT_EQ(0u, size);
  EXPECT_EQ(DM_BAD_CALL, DMGetCblData(h.handle, &good, "123", 0x41, buffer, &size));
  EXPECT_EQ(DM_BAD_CALL, DMSetCblData(h.handle, &good, buffer, DM_TEXT_NATIONAL_81, "1", 1));
  EXPECT_EQ(DM_BAD_CALL, DMSetCblData(h.handle, &good, buffer, DM_TEXT_PLAIN, nullptr, 1));

  const Item bad[] = {
      Item{3, 0x20, DM_USAGE_DISPLAY, 0, 3, 0, nullptr},      // unknown category
      Item{3, kNumeric, 4, 0, 3, 0, nullptr},                   // unknown usage
      Item{3, kNumeric, DM_USAGE_FLOAT_SHORT, 0, 0, 0, nullptr},  // float of 3 bytes
      Item{9, kNumeric, DM_USAGE_BINARY, 0, 18, 0, nullptr},     // binary beyond 8 bytes
      Item{20, kNumeric, DM_USAGE_PACKED, 0, 39, 0, nullptr},    // 39 digits
      Item{1, kNumeric, DM_USAGE_DISPLAY, DM_SIGN_LEADING_SEPARATE, 0, 0, nullptr},  // sign only
      Item{5, DM_CATEGORY_NUMERIC_EDITED, DM_USAGE_DISPLAY, 0, 0, 0, "9(x)"},        // bad picture
      Item{5, DM_CATEGORY_NUMERIC_EDITED, DM_USAGE_DISPLAY, 0, 0, 0, "99K99"},       // unknown symbol
      Item{5, DM_CATEGORY_NUMERIC_EDITED, DM_USAGE_DISPLAY, 0, 0, 0, nullptr},       // no picture
  };
  for (const Item &item : bad) {
    // Usage and size in one number, enough to find the entry: a 9-byte item of some usage traces
    // as usage x 1000 + 9.
    SCOPED_TRACE(item.usage * 1000 + item.size);
    ConversionDescription d = item.description();
    std::string area(item.size, 'q');
    EXPECT_EQ(DM_BAD_CALL, DMSetCblData(h.handle, &d, &area[0], DM_TEXT_PLAIN, "1", 1));
    // A refused item must leave its area untouched. For edited items only the result code is
    // checked, so their bytes after a refused picture are not promised.
    if (item.category != DM_CATEGORY_NUMERIC_EDITED) {
      EXPECT_EQ(std::string(item.size, 'q'), area);
    }
  }
  // The repeat count does not fit in 32 bits. The call has to refuse it and not expand the picture
  // or wrap the count to a small one.
  ConversionDescription huge = Item{5, DM_CATEGORY_NUMERIC_EDITED, DM_USAGE_DISPLAY, 0, 0, 0, "9(999999999999)"}.description();
  char area[5];
  EXPECT_EQ(DM_BAD_CALL, DMSetCblData(h.handle, &huge, area, DM_TEXT_PLAIN, "1", 1));
}

}  // namespace

namespace {

// The MOVE alignment of a number's digits, position by position: the digit
// of each power of ten that the item holds, or 0 where the number has none.
std::string alignedByPower(const DecimalNumber &number, int digit_count, int scale) {
  std::string aligned;
  // Signed, because the index below goes negative for positions above the number's first digit;
  // with size_t it would wrap.
  const long long length = static_cast<long long>(number.digits.size());
  for (long long i = 0; i < digit_count; ++i) {
    // The power of ten of position i in the item. With 10 digits and scale 3, position 0 is 10^6
    // and position 9 is 10^-3.
    const long long power = (digit_count - 1 - i) - scale;
    // Where the number keeps that power. For 1234567 with scale 2, 10^4 is at index 7 - 1 - 2 - 4
    // = 0, the digit 1. 10^6 gives -2 and 10^-3 gives 7, both outside the digits, so they become
    // '0'.
    const long long index = length - 1 - number.scale - power;
    aligned.push_back(index >= 0 && index < length ? number.digits[static_cast<size_t>(index)]
                                                   : '0');
  }
  return aligned;
}

// Compares alignDigits with the slow formula above over small scales and widths. The ranges
// include a number without digits, an item of no digits, and items that lie wholly above or below
// the number's digits.
TEST(DataConversionRecord, AlignmentKeepsTheDigitOfEachPowerOfTen) {
  for (const char *digits : {"", "0", "7", "12345", "9876543210123"}) {
    for (int number_scale = -4; number_scale <= 6; ++number_scale) {
      for (int digit_count = 0; digit_count <= 14; ++digit_count) {
        for (int scale = -3; scale <= 5; ++scale) {
          DecimalNumber number;
          number.digits = digits;
          number.scale = number_scale;
          EXPECT_EQ(alignedByPower(number, digit_count, scale),
                    alignDigits(number, digit_count, scale))
              << digits << " scale " << number_scale << " into " << digit_count << " digits, scale "
              << scale;
        }
      }
    }
  }
  DecimalNumber number;
  number.digits = "1234567";
  number.scale = 2;  // 12345.67
  // Results written out by hand, so that an error shared by both calculations would still show.
  // The second check drops 12 in front and .67 behind; the third keeps just the two decimals.
  EXPECT_EQ("0012345670", alignDigits(number, 10, 3));
  EXPECT_EQ("345", alignDigits(number, 3, 0));
  EXPECT_EQ("67", alignDigits(number, 2, 2));
}

}  // namespace

namespace {

// Every text stored in every unsigned and signed zoned shape, on the
// default, decimal-comma and EBCDIC handles, with the fast path of plain
// decimal text on and off: the same bytes and the same result.
TEST(DataConversionRecord, PlainDecimalFastPathStoresWhatTheGeneralParseStores) {
  // Plain numbers stand beside signs, grouping, exponents, bad text, an embedded zero byte and
  // very long digit runs, so texts on both sides of what counts as plain are tried. F1 F2 is not
  // ASCII, but on the EBCDIC handle it is the number 12.
  const std::vector<std::string> texts = {
      "", "   ", "0", "7", "12345", "123.45", "12345.678", ".5", "5.", ".", "+", "-", "+ ",
      "-12.5", "+7", "- 5", " 42 ", "\t9\n", std::string("3\0", 2), "1,234", "1.234,5", "1 234",
      "12 34", "1.2.3", "$5", "*5", "5-", "5 CR", "1E3", "12a", "0000000123", "99999999999999",
      "12,5", ",5", "\xB9", "\xF1\xF2", std::string(70, '3'), "1." + std::string(66, '4'),
  };
  // The scales include -2, where the last two integer digits are not stored, and 5 with three
  // digits, where the item holds just the third to fifth decimals.
  const std::vector<Item> items = {
      display(1, DM_SIGN_NONE, 1, 0),  display(5, DM_SIGN_NONE, 5, 0),
      display(7, DM_SIGN_NONE, 7, 2),  display(4, DM_SIGN_NONE, 4, -2),
      display(3, DM_SIGN_NONE, 3, 5),  display(18, DM_SIGN_NONE, 18, 9),
      display(5, DM_SIGN_TRAILING, 5, 2), display(6, DM_SIGN_LEADING_SEPARATE, 5, 1),
  };
  Handle plain, comma("ISO-8859-1", ',', '.'), ebcdic("IBM1140");
  for (DMHandle *handle : {plain.handle, comma.handle, ebcdic.handle}) {
    for (const Item &item : items) {
      // Taken by value because the EBCDIC branch rewrites it; the list must stay ASCII for the
      // next item and handle.
      for (std::string value : texts) {
        if (handle == ebcdic.handle) {  // the same characters in EBCDIC
          for (char &c : value) {
            const unsigned char byte = static_cast<unsigned char>(c);
            // Bytes from 128 up, and those whose table entry is 0, are passed on unchanged.
            if (byte < 128 && handle->ascii_byte_to_program[byte] != 0)
              c = static_cast<char>(handle->ascii_byte_to_program[byte]);
          }
        }
        ConversionDescription d = item.description();
        std::string area[2];
        int result[2];
        // Index 0 holds the outcome with the fast path off, index 1 with it on. The area is
        // refilled each time, so a byte left unwritten by one path cannot match by chance.
        for (int fast = 0; fast < 2; ++fast) {
          host_use_conversion_fast_paths(fast);
          area[fast].assign(item.size, '\x5A');
          result[fast] = DMSetCblData(handle, &d, &area[fast][0], DM_TEXT_PLAIN, value.data(),
                                      static_cast<uint32_t>(value.size()));
        }
        // The switch takes no handle, so it is put back on here and does not stay changed for
        // later code.
        host_use_conversion_fast_paths(1);
        // Refusals count too: both ways must return the same code and leave the same bytes, not
        // merely agree on valid numbers.
        EXPECT_EQ(result[0], result[1]) << "\"" << value << "\" into " << item.size;
        EXPECT_EQ(area[0], area[1]) << "\"" << value << "\" into " << item.size << ", scale "
                                    << item.scale;
      }
    }
  }
  EXPECT_EQ("0012345", store(plain.handle, display(7, DM_SIGN_NONE, 7, 2), "123.45"));
  // The digits 12345 with one decimal are cut to the low four, 2345, and the unsigned item drops
  // the minus.
  EXPECT_EQ("2345", store(comma.handle, display(4, DM_SIGN_NONE, 4, 1), "-1234,5"));
  EXPECT_EQ(bytes({0xF0, 0xF0, 0xF4, 0xF2}),
            store(ebcdic.handle, display(4, DM_SIGN_NONE, 4, 0), bytes({0x40, 0xF4, 0xF2})));
}

}  // namespace
