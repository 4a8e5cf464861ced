// Event blocks: records and texts carved in order, long texts in blocks of
// their own that shrink to the text, and blocks given back once everything
// in them lies before the next record to deliver.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory.h"
#include "parser/event_blocks.hpp"

namespace {

TEST(EventBlocks, RecordsAndTextsAreCarvedInOrderAndAligned) {
  EventBlocks blocks;
  xd_parse_info *first = blocks.newRecord();
  char *text = blocks.copyText("abc", 4);
  xd_parse_info *second = blocks.newRecord();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_LT(reinterpret_cast<char *>(first), text);
  EXPECT_LT(text, reinterpret_cast<char *>(second));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % alignof(xd_parse_info), 0u);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(second->event_name, nullptr);  // zero-filled
  EXPECT_EQ(second->next, nullptr);
}

TEST(EventBlocks, BlocksBeforeTheNextRecordAreGivenBack) {
  const long live_at_start = cblxml_live_blocks();
  {
    EventBlocks blocks;
    // Enough records for many blocks.
    const size_t count = 20 * kEventBlockBytes / sizeof(xd_parse_info);
    std::vector<xd_parse_info *> records;
    for (size_t i = 0; i < count; ++i) {
      records.push_back(blocks.newRecord());
      ASSERT_NE(records.back(), nullptr);
    }
    const long held = cblxml_live_blocks() - live_at_start;
    EXPECT_GE(held, 20);
    // An address no block holds changes nothing.
    xd_parse_info outside{};
    blocks.releaseBefore(&outside);
    EXPECT_EQ(cblxml_live_blocks() - live_at_start, held);
    // Halfway: about half the blocks are given back (one is kept as the
    // spare), and the records from there on are intact.
    blocks.releaseBefore(records[count / 2]);
    const long after_half = cblxml_live_blocks() - live_at_start;
    EXPECT_LE(after_half, held / 2 + 2);
    for (size_t i = count / 2; i < count; ++i) records[i]->code = int32_t(i);
    blocks.releaseBefore(records[count - 1]);
    EXPECT_LE(cblxml_live_blocks() - live_at_start, 2);
    // The spare serves the next block.
    for (size_t i = 0; i < kEventBlockBytes / sizeof(xd_parse_info) + 1; ++i)
      ASSERT_NE(blocks.newRecord(), nullptr);
    EXPECT_LE(cblxml_live_blocks() - live_at_start, 2);
  }
  EXPECT_EQ(cblxml_live_blocks(), live_at_start);
}

TEST(EventBlocks, ALongTextOpensALargeBlockThatWhatFollowsShares) {
  EventBlocks blocks;
  const long live_at_start = cblxml_live_blocks();
  xd_parse_info *record = blocks.newRecord();
  ASSERT_NE(record, nullptr);
  // Pieces of a long run of text, each reserved for the worst case and
  // kept at its size: one large block holds them and their records.
  const std::string content(kEventBlockBytes + 10, 'x');
  for (int piece = 0; piece < 4; ++piece) {
    char *text = blocks.reserveText(4 * content.size());
    ASSERT_NE(text, nullptr);
    std::memcpy(text, content.data(), content.size());
    text = blocks.keepText(text, content.size());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, content.size()), content);
    ASSERT_NE(blocks.newRecord(), nullptr);
  }
  EXPECT_EQ(cblxml_live_blocks() - live_at_start, 2);  // the ordinary block and the large one
  // A short text gives back what it did not use to the next carving.
  char *short_text = blocks.reserveText(64);
  ASSERT_NE(short_text, nullptr);
  std::memcpy(short_text, "ab", 3);
  EXPECT_EQ(blocks.keepText(short_text, 3), short_text);
  char *next = blocks.copyText("c", 2);
  EXPECT_EQ(next, short_text + 8);
  EXPECT_EQ(blocks.reserveText(0), nullptr);
}

TEST(EventBlocks, ATextLongerThanALargeBlockHasABlockOfItsOwnThatShrinksToIt) {
  cblxml_count_bytes();
  EventBlocks blocks;
  ASSERT_NE(blocks.newRecord(), nullptr);
  const size_t reserved = 4 * kLargeSpareBytes;
  char *text = blocks.reserveText(reserved);
  ASSERT_NE(text, nullptr);
  const std::string content(kLargeSpareBytes + 10, 'y');
  std::memcpy(text, content.data(), content.size());
  size_t before = cblxml_live_bytes();
  text = blocks.keepText(text, content.size());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text, content.size()), content);
  EXPECT_LT(cblxml_live_bytes(), before - 2 * kLargeSpareBytes) << "the unused room is given back";
  // What follows is carved after the text, in a block of its own.
  xd_parse_info *after = blocks.newRecord();
  ASSERT_NE(after, nullptr);
  blocks.releaseBefore(after);
}

TEST(EventBlocks, AReservedRecordIsCarvedWithTheTextItKeeps) {
  EventBlocks blocks;
  xd_parse_info *record = blocks.reserveRecordWithText(64);
  ASSERT_NE(record, nullptr);
  char *text = EventBlocks::reservedText(record);
  EXPECT_GT(text, reinterpret_cast<char *>(record));
  std::memcpy(text, "abc\0", 4);
  blocks.keepRecordWithText(4);
  // What follows is carved after the four bytes kept, not after the 64
  // reserved, and the record and its text stay as written.
  xd_parse_info *next = blocks.newRecord();
  ASSERT_NE(next, nullptr);
  EXPECT_GE(reinterpret_cast<char *>(next), text + 4);
  EXPECT_LT(reinterpret_cast<char *>(next), text + 64);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(next) % alignof(xd_parse_info), 0u);
  EXPECT_STREQ(text, "abc");
  // A reservation the newest block has no room for opens the next block;
  // the one before it is given back once the queue has moved past it.
  const long live_before = cblxml_live_blocks();
  xd_parse_info *in_next_block = nullptr;
  for (size_t i = 0; i < kEventBlockBytes / 64 + 1; ++i) {
    in_next_block = blocks.reserveRecordWithText(64);
    ASSERT_NE(in_next_block, nullptr);
    blocks.keepRecordWithText(64);
  }
  EXPECT_EQ(cblxml_live_blocks(), live_before + 1);
  blocks.releaseBefore(in_next_block);
  EXPECT_EQ(cblxml_live_blocks(), live_before + 1);  // the first is kept as the spare
}

TEST(EventBlocks, FailedAllocationsReturnNullAndLeakNothing) {
  const long live_at_start = cblxml_live_blocks();
  {
    EventBlocks blocks;
    ASSERT_NE(blocks.newRecord(), nullptr);
    cblxml_fail_allocations_after(0);
    // The first block still has room; a text too big for it does not.
    EXPECT_NE(blocks.newRecord(), nullptr);
    EXPECT_EQ(blocks.reserveText(2 * kEventBlockBytes), nullptr);
    // A reservation that needs a new block fails and carves nothing: the
    // next record still comes from the room left in the first block.
    EXPECT_EQ(blocks.reserveRecordWithText(2 * kEventBlockBytes), nullptr);
    EXPECT_NE(blocks.newRecord(), nullptr);
    cblxml_fail_allocations_after(-1);
  }
  EXPECT_EQ(cblxml_live_blocks(), live_at_start);
}

}  // namespace
