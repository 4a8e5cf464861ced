// The record layout builder itself: what each picture and usage gives, the
// exact placement of descriptors and strings, offsets in the record area.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "tree/record_layout_builder.hpp"

using cblxml_test::RecordLayout;

namespace {

// Each case puts one item alone under a group, so every field of its descriptor follows from that
// single line. Packed decimal shows the size rule: S9(5)V99 COMP-3 has 7 digits and a sign, 8
// half-bytes, hence 4 bytes, while the same picture in DISPLAY takes 7 because V occupies no
// storage.
TEST(RecordLayoutBuilder, PictureAndUsageCodes) {
  struct Case {
    const char *line;
    uint32_t size;
    int category, usage, sign, digits, scale;
    const char *format;
  } cases[] = {
      {"05 i PIC X(10)", 10, 2, 0, 0, 0, 0, ""},
      {"05 i PIC A(4)", 4, 5, 0, 0, 0, 0, ""},
      {"05 i PIC X(4) JUSTIFIED", 4, 7, 0, 0, 0, 0, ""},
      {"05 i PIC XXBXX", 5, 6, 0, 0, 0, 0, ""},
      {"05 i PIC 9(5) DISPLAY", 5, 1, 1, 0, 5, 0, ""},
      {"05 i PIC S9(5)V99", 7, 1, 0, 2, 7, 2, ""},
      {"05 i PIC S9(3) SIGN LEADING", 3, 1, 0, 1, 3, 0, ""},
      {"05 i PIC S9(3) SIGN TRAILING", 3, 1, 0, 5, 3, 0, ""},
      {"05 i PIC S9(3) SIGN LEADING SEPARATE", 4, 1, 0, 3, 3, 0, ""},
      {"05 i PIC S9(3) SIGN TRAILING SEPARATE", 4, 1, 0, 4, 3, 0, ""},
      {"05 i PIC 9(3)PP", 3, 1, 0, 0, 3, -2, ""},
      {"05 i PIC S9(5)V99 COMP-3", 4, 1, 4, 2, 7, 2, ""},
      {"05 i PIC 9(4) COMP", 2, 1, 5, 0, 4, 0, ""},
      {"05 i PIC S9(9) BINARY", 4, 1, 5, 2, 9, 0, ""},
      {"05 i PIC S9(18) COMP-5", 8, 1, 6, 2, 18, 0, ""},
      {"05 i COMP-1", 4, 1, 7, 0, 0, 0, ""},
      {"05 i COMP-2", 8, 1, 8, 0, 0, 0, ""},
      {"05 i PIC 9(4) COMP-X", 2, 1, 12, 0, 4, 0, ""},
      {"05 i PIC X(3) COMP-X", 3, 2, 12, 0, 0, 0, ""},
      {"05 i PIC N(3)", 6, 2, 2, 0, 0, 0, ""},
      {"05 i PIC ZZ9.99", 6, 4, 0, 0, 5, 2, "ZZ9.99"},
      {"05 i PIC $Z(3)9.99CR BLANK-WHEN-ZERO", 10, 8, 0, 0, 6, 2, "$Z(3)9.99CR"},
  };
  for (const Case &c : cases) {
    RecordLayout layout{"01 r", c.line};
    const ItemDescriptor *item = layout.item("i");
    EXPECT_EQ(item->size, c.size) << c.line;
    EXPECT_EQ(item->category_code, c.category) << c.line;
    EXPECT_EQ(item->usage_code, c.usage) << c.line;
    EXPECT_EQ(item->sign_code, c.sign) << c.line;
    EXPECT_EQ(item->format_byte_1, c.digits) << c.line;
    // Read as signed because a P to the right of the digits gives a negative scale: 9(3)PP keeps 3
    // digits and a scale of -2.
    EXPECT_EQ(static_cast<int8_t>(item->format_byte_2), c.scale) << c.line;
    // Only the length is compared. It counts the picture as written, so $Z(3)9.99CR gives 11
    // although the item itself occupies 10 bytes; items that are not edited have length 0.
    EXPECT_EQ(item->format_length, strlen(c.format)) << c.line;
    EXPECT_EQ(layout.item("r")->size, c.size) << "a group is the sum of its items";
  }
}

TEST(RecordLayoutBuilder, DescriptorBytesAsACompilerPlacesThem) {
  RecordLayout layout{"01 order", "05 line OCCURS 2 NAMESPACE urn:x", "10 amount PIC 9(3) ATTRIBUTE"};
  const uint8_t *table = layout.tableBytes();
  // The first figure is for the 32-bit layout, the second for the 64-bit one.
  const size_t fixed = CBLXML_OFFSET(92, 136);
  // order: fixed part, "order" padded to 16.
  EXPECT_EQ(memcmp(table + fixed, "order", 5), 0);
  const uint8_t *line = table + fixed + 16;
  EXPECT_EQ(reinterpret_cast<const uint8_t *>(layout.item(1)), line);
  EXPECT_EQ(memcmp(line + fixed, "line", 4), 0);
  EXPECT_EQ(memcmp(line + fixed + 16, "urn:x", 5), 0);
  // Two strings follow the fixed part of "line", each in its own 16-byte slot, so the next
  // descriptor starts 32 bytes after it.
  const uint8_t *amount = line + fixed + 32;
  EXPECT_EQ(reinterpret_cast<const uint8_t *>(layout.item(2)), amount);
  EXPECT_EQ(layout.tableSize(), static_cast<size_t>(amount + fixed + 16 - table));

  // Fixed-part words at the layout's offsets (32-bit: 0x2c offset, 0x30
  // size, 0x34 occurs, 0x40 flags, 0x54 level).
  uint32_t word;
  // Copied out rather than read through a cast pointer, since the table is addressed here as plain
  // bytes.
  memcpy(&word, line + CBLXML_OFFSET(0x30, 0x58), 4);
  EXPECT_EQ(word, 3u) << "size of one occurrence";
  memcpy(&word, line + CBLXML_OFFSET(0x34, 0x5c), 4);
  EXPECT_EQ(word, 2u) << "occurs";
  memcpy(&word, line + CBLXML_OFFSET(0x48, 0x70), 4);
  EXPECT_EQ(word, 5u) << "namespace length";
  memcpy(&word, amount + CBLXML_OFFSET(0x40, 0x68), 4);
  EXPECT_EQ(word, CBLXML_ITEM_ATTRIBUTE);
  EXPECT_EQ(amount[CBLXML_OFFSET(0x54, 0x7c)], 10);
  // OCCURS counts in the area but not in the item's own size: 2 occurrences of 3 bytes make 6.
  EXPECT_EQ(layout.areaSize(), 6u);
  // The total is 4: one each for order and line, and one for amount in each of line's two
  // occurrences.
  EXPECT_EQ(layout.counterCount(), 1u + 1 + 2 * 1);

  // The description points into the layout instead of copying it, so the layout must outlive it.
  // Its item count is the number of descriptors, 3, whatever OCCURS says.
  RecordDescription record = layout.description();
  EXPECT_EQ(record.root_item, layout.item(0));
  EXPECT_EQ(record.record_area, layout.area());
  EXPECT_EQ(record.item_count, 3u);
  EXPECT_EQ(record.record_flags, 0u);
}

TEST(RecordLayoutBuilder, UnknownClauseIsRefused) {
  // The first line has a word that is no clause, the second a known clause without its count; both
  // must throw from the constructor.
  EXPECT_THROW(RecordLayout({"01 r", "05 i PIC X OCCURZ 3"}), std::invalid_argument);
  EXPECT_THROW(RecordLayout({"01 r", "05 i OCCURS"}), std::invalid_argument);
}

}  // namespace
