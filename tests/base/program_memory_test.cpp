// The word helpers of program memory and the UTF-16 helpers: exact bytes
// in each byte order at every alignment, with the bytes around the word
// untouched, and the surrogate ranges at their edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/program_memory.h"
#include "base/utf16.h"

namespace {

// Each case goes through its store and load at offsets 0 to 7, so both ends of the word meet every
// position within an eight-byte unit. The expected bytes are spelled out because a store and a
// load sharing the same wrong order would still round-trip.
TEST(ProgramMemory, WordsInEachByteOrderAtEveryAlignment) {
  struct Case {
    const char *label;
    // One 32-bit signature serves every width; the 16-bit helpers fit it through lambdas that
    // narrow the value going in and widen it coming out.
    void (*store)(void *, uint32_t);
    uint32_t (*load)(const void *);
    size_t width;
    uint32_t value;
    // Only the first width bytes count, so the 16-bit row may leave the last two at zero.
    unsigned char bytes[4];
  };
  const Case cases[] = {
      {"le32", cblxml_store_le32, cblxml_load_le32, 4, 0x11223344u, {0x44, 0x33, 0x22, 0x11}},
      {"le32 all ones", cblxml_store_le32, cblxml_load_le32, 4, 0xFFFFFFFFu,
       {0xFF, 0xFF, 0xFF, 0xFF}},
      {"be32", cblxml_store_be32, cblxml_load_be32, 4, 0x11223344u, {0x11, 0x22, 0x33, 0x44}},
      {"be32 negative XML-CODE", cblxml_store_be32, cblxml_load_be32, 4,
       static_cast<uint32_t>(-2), {0xFF, 0xFF, 0xFF, 0xFE}},
      {"le16", [](void *at, uint32_t v) { cblxml_store_le16(at, static_cast<uint16_t>(v)); },
       [](const void *at) { return uint32_t{cblxml_load_le16(at)}; }, 2, 0xA1B2u, {0xB2, 0xA1}},
  };
  for (const Case &item : cases) {
    for (size_t offset = 0; offset < 8; ++offset) {
      // The farthest word ends at 7 + 4 = 11, which leaves at least five filler bytes behind it to
      // show an overrun.
      unsigned char area[16];
      std::memset(area, 0x5A, sizeof area);
      item.store(area + offset, item.value);
      EXPECT_EQ(0, std::memcmp(area + offset, item.bytes, item.width))
          << item.label << " at " << offset;
      for (size_t i = 0; i < sizeof area; ++i) {
        if (i < offset || i >= offset + item.width) {
          EXPECT_EQ(0x5A, area[i]) << item.label << " at " << offset << ", byte " << i;
        }
      }
      EXPECT_EQ(item.value, item.load(area + offset)) << item.label << " at " << offset;
    }
  }
  cblxml_store_optional_le32(nullptr, 7);  // a word left out is skipped
  // Starting from zero means the 7 read back can only come from the store.
  unsigned char word[4] = {};
  cblxml_store_optional_le32(word, 7);
  EXPECT_EQ(7u, cblxml_load_le32(word));
}

TEST(Utf16, SurrogateRangesPairsAndNationalUnits) {
  struct Range {
    uint32_t unit;
    int high, low;
  };
  const Range ranges[] = {{0xD7FF, 0, 0}, {0xD800, 1, 0}, {0xDBFF, 1, 0}, {0xDC00, 0, 1},
                          {0xDFFF, 0, 1}, {0xE000, 0, 0}, {0x0041, 0, 0}};
  for (const Range &range : ranges) {
    // Both sides are reduced to true or false, so a helper may return any nonzero value for yes.
    EXPECT_EQ(range.high != 0, cblxml_is_high_surrogate(range.unit) != 0) << range.unit;
    EXPECT_EQ(range.low != 0, cblxml_is_low_surrogate(range.unit) != 0) << range.unit;
    EXPECT_EQ(range.high + range.low != 0, cblxml_is_surrogate(range.unit) != 0) << range.unit;
  }
  struct Pair {
    uint32_t code_point;
    uint16_t high, low;
  };
  // For 0x1F600, taking off 0x10000 leaves 0xF600; its upper ten bits are 0x3D and its lower ten
  // 0x200, giving 0xD83D and 0xDE00. The other two rows are the ends of the supplementary range.
  const Pair pairs[] = {{0x10000, 0xD800, 0xDC00}, {0x1F600, 0xD83D, 0xDE00},
                        {0x10FFFF, 0xDBFF, 0xDFFF}};
  for (const Pair &pair : pairs) {
    EXPECT_EQ(pair.high, cblxml_high_surrogate_of(pair.code_point)) << pair.code_point;
    EXPECT_EQ(pair.low, cblxml_low_surrogate_of(pair.code_point)) << pair.code_point;
    EXPECT_EQ(pair.code_point, cblxml_code_point_of_pair(pair.high, pair.low)) << pair.code_point;
  }
  // The unit goes to an odd offset with filler on both sides, and its low byte must come first.
  unsigned char bytes[5] = {0x5A, 0x5A, 0x5A, 0x5A, 0x5A};
  cblxml_store_national_unit(bytes + 1, 0x20AC);
  const unsigned char expected[5] = {0x5A, 0xAC, 0x20, 0x5A, 0x5A};
  EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof bytes));
}

}  // namespace
