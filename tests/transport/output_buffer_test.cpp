// The output buffer: whole pages of a growing buffer, the fixed capacity of
// a data item, failed allocations, and a count that is the length of the
// whole text whatever the buffer could keep.
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "transport/output_buffer.hpp"
#include "host/memory.h"

namespace {

XmlFileControlBlock controlBlock(uint32_t flags) {
  XmlFileControlBlock block;
  memset(&block, 0, sizeof block);
  block.flags = flags;
  return block;
}

struct BufferDeleter {
  void operator()(OutputBuffer *buffer) const { releaseOutputBuffer(buffer); }
};
using Buffer = std::unique_ptr<OutputBuffer, BufferDeleter>;

Buffer growingBuffer() {
  XmlFileControlBlock block = controlBlock(0);
  return Buffer(createOutputBuffer(&block));
}

Buffer dataItemBuffer(uint32_t length) {
  XmlFileControlBlock block = controlBlock(CBLXML_FILE_IN_DATA_ITEM);
  block.file_name_length = length;
  return Buffer(createOutputBuffer(&block));
}

TEST(OutputBuffer, GrowingBufferStartsWithOnePageOfSpaces) {
  Buffer buffer = growingBuffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->capacity, -1);
  EXPECT_EQ(buffer->used, 0u);
  EXPECT_EQ(std::string(buffer->data, 4096), std::string(4096, ' '));
}

// 4096 bytes fit the first page; one more byte needs a second one.
TEST(OutputBuffer, WholePages) {
  Buffer buffer = growingBuffer();
  const std::string page(4096, 'x');
  appendOutput(buffer.get(), page.data(), page.size());
  EXPECT_EQ(buffer->capacity, -1);
  appendOutput(buffer.get(), "y", 1);
  EXPECT_EQ(buffer->capacity, -2);
  EXPECT_EQ(buffer->used, 4097u);
  EXPECT_EQ(std::string(buffer->data, 4097), page + "y");
  EXPECT_EQ(std::string(buffer->data + 4097, 8192 - 4097), std::string(8192 - 4097, ' '));
}

// Growth at least doubles the pages, and a long piece gets all the pages
// it needs at once.
TEST(OutputBuffer, GrowthAtLeastDoubles) {
  Buffer buffer = growingBuffer();
  std::string text;
  const std::string piece(1000, 'p');
  for (int round = 0; round < 20; ++round) {
    appendOutput(buffer.get(), piece.data(), piece.size());
    text += piece;
  }
  // 20,000 bytes: 1, 2, 4, then 8 pages.
  EXPECT_EQ(buffer->capacity, -8);
  const std::string long_piece(100000, 'l');
  appendOutput(buffer.get(), long_piece.data(), long_piece.size());
  text += long_piece;
  EXPECT_EQ(buffer->capacity, -30);  // 120,000 bytes need 30 pages: more than double
  EXPECT_EQ(std::string(buffer->data, buffer->used), text);
}

// A data item of 100 bytes takes the first 100 of 150; a text of 60 leaves
// the last 40 as spaces.
TEST(OutputBuffer, FixedCapacityCutsOrPads) {
  const std::string text(150, 't');
  Buffer cut = dataItemBuffer(100);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->capacity, 100);
  EXPECT_EQ(cut->stream, nullptr);
  appendOutput(cut.get(), text.data(), 90);
  appendOutput(cut.get(), text.data(), 60);
  appendOutput(cut.get(), "z", 1);
  EXPECT_EQ(cut->used, 100u);
  EXPECT_EQ(std::string(cut->data, 100), std::string(100, 't'));
  EXPECT_EQ(cut->failed, 0);

  Buffer padded = dataItemBuffer(100);
  appendOutput(padded.get(), text.data(), 60);
  EXPECT_EQ(padded->used, 60u);
  EXPECT_EQ(std::string(padded->data, 100), std::string(60, 't') + std::string(40, ' '));

  Buffer none = dataItemBuffer(0);
  ASSERT_NE(none, nullptr);
  appendOutput(none.get(), text.data(), 10);
  EXPECT_EQ(none->used, 0u);
}

// A page that cannot be allocated keeps the text so far and marks the
// buffer; nothing more is taken after that.
TEST(OutputBuffer, FailedGrowthKeepsTheTextAndMarksTheBuffer) {
  Buffer buffer = growingBuffer();
  const std::string page(4096, 'x');
  appendOutput(buffer.get(), page.data(), 4000);
  cblxml_fail_allocations_after(0);
  appendOutput(buffer.get(), page.data(), 200);
  cblxml_fail_allocations_after(-1);
  EXPECT_EQ(buffer->failed, 1);
  EXPECT_EQ(buffer->used, 4000u);
  EXPECT_EQ(buffer->capacity, -1);
  appendOutput(buffer.get(), "y", 1);
  EXPECT_EQ(buffer->used, 4000u);
}

}  // namespace
