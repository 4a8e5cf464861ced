// The output buffer: whole pages of a growing buffer, the fixed capacity of
// a data item, failed allocations, and a count that is the length of the
// whole text whatever the buffer could keep.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "serialize/writer_test_support.hpp"
#include "support/allocation_sweep.hpp"

namespace {

using writer_test::controlBlock;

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

// A text of many megabytes grows the buffer by the same doubling rule and
// keeps every byte, in order, while a large buffer makes its pages ready
// step by step ahead of the text; a large growth that cannot be allocated
// keeps the text as it was.
TEST(OutputBuffer, LargeTextGrowsByDoublingAndKeepsEveryByte) {
  Buffer buffer = growingBuffer();
  std::string piece(150, ' ');
  std::string text;
  uint32_t round = 0;
  while (text.size() < (20u << 20)) {
    for (size_t at = 0; at < piece.size(); ++at)
      piece[at] = static_cast<char>('a' + (round + at) % 26);
    appendOutput(buffer.get(), piece.data(), piece.size());
    text += piece;
    ++round;
  }
  ASSERT_EQ(buffer->failed, 0);
  EXPECT_EQ(buffer->capacity, -8192);  // 20 MiB and a little more: 32 MiB of pages
  ASSERT_EQ(buffer->used, text.size());
  EXPECT_TRUE(std::string(buffer->data, buffer->used) == text);

  const std::string rest((12u << 20) + 1, 'r');
  cblxml_fail_allocations_after(0);
  appendOutput(buffer.get(), rest.data(), rest.size());
  cblxml_fail_allocations_after(-1);
  EXPECT_EQ(buffer->failed, 1);
  EXPECT_EQ(buffer->capacity, -8192);
  ASSERT_EQ(buffer->used, text.size());
  EXPECT_TRUE(std::string(buffer->data, buffer->used) == text);
}

// Whatever the capacity of a data item, a document's count is the length
// of its whole text and the item holds its start: the test for a new line
// at the end looks at the text written, not at what the item kept.
TEST(OutputBuffer, CountOfADocumentIsTheSameForEveryCapacity) {
  writer_test::Tree tree(writer_test::parseDocument(
      "<?xml version=\"1.0\"?><?p x?><a><?q y?><b>t</b><c/><?r z?></a>"));
  const std::string whole = writer_test::documentText(tree.document(), writer_test::kPlain);
  for (uint32_t capacity = 0; capacity <= whole.size() + 2; ++capacity) {
    XmlFileControlBlock block = controlBlock(writer_test::kPlain | CBLXML_FILE_IN_DATA_ITEM);
    block.file_name_length = capacity;
    writer_test::Written written = writer_test::write(block, tree.document());
    EXPECT_EQ(written.count, static_cast<int32_t>(whole.size())) << "capacity " << capacity;
    EXPECT_EQ(written.text, whole.substr(0, capacity)) << "capacity " << capacity;
  }
}

// Mixed content after element children, at the root and below it: a data
// item of any capacity takes the start of the same text as a growing
// buffer holds whole.
TEST(OutputBuffer, MixedContentDeclarationsAreTheSameForEveryCapacity) {
  writer_test::Tree tree(writer_test::parseDocument(
      "<a><b/><c><e/>t<e/></c>text<d>u</d><b/></a>"));
  const std::string whole = writer_test::documentText(tree.document(), 0);
  EXPECT_EQ(whole.substr(0, whole.find("<a>")),
            writer_test::crlfLines({"<!DOCTYPE a [", "<!ELEMENT a (#PCDATA|b|c|d|b)*>",
                                    "<!ELEMENT b (#PCDATA)*>", "<!ELEMENT c (#PCDATA|e|e)*>",
                                    "<!ELEMENT e (#PCDATA)*>", "<!ELEMENT d (#PCDATA)*>", "]>"}));
  for (uint32_t capacity = 0; capacity <= whole.size() + 2; ++capacity) {
    XmlFileControlBlock block = controlBlock(CBLXML_FILE_IN_DATA_ITEM);
    block.file_name_length = capacity;
    writer_test::Written written = writer_test::write(block, tree.document());
    EXPECT_EQ(written.count, static_cast<int32_t>(whole.size())) << "capacity " << capacity;
    EXPECT_EQ(written.text, whole.substr(0, capacity)) << "capacity " << capacity;
  }
}

// Every allocation of a writing pass (pages, namespace and name tables, the
// stack of lists) may fail: the pass then marks the buffer failed, keeps
// nothing allocated, and otherwise writes the whole text.
TEST(OutputBuffer, AllocationFailuresOfAWholeWrite) {
  writer_test::Tree tree;
  DomNode *root = tree.element(tree.document(), "root");
  for (int index = 0; index < 40; ++index) {
    std::string uri = "urn:n" + std::to_string(index % 20);
    tree.attribute(root, ("a" + std::to_string(index)).c_str(), "v", uri.c_str());
  }
  for (int index = 0; index < 300; ++index) {
    DomNode *child = tree.element(root, index % 2 == 0 ? "even" : "odd");
    tree.text(child, std::string(40, 'x'));
  }
  const XmlFileControlBlock block = controlBlock(0, "root");
  const std::string whole = writer_test::write(block, tree.document()).text;
  ASSERT_GT(whole.size(), 8192u);
  cblxml_test::sweepAllocationFailures(
      [&](const cblxml_test::FailurePoint &point, bool *completed) {
        point.arm();
        OutputBuffer *buffer = createOutputBuffer(&block);
        int32_t count = 0;
        if (buffer != nullptr) {
          writeDocumentText(&block, tree.document(), buffer, &count);
          if (buffer->failed == 0) {
            EXPECT_EQ(std::string(buffer->data, buffer->used), whole);
            *completed = true;
          }
          releaseOutputBuffer(buffer);
        }
        point.disarm();
      },
      100);
}

}  // namespace
