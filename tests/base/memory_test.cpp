// The allocator's byte counts: live and peak bytes once counting is on,
// through allocation, growth, shrinking and freeing, and a large block
// (which gets the huge-page advice) used whole.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/memory.h"
#include "support/allocation_sweep.hpp"

namespace {

TEST(Memory, LiveAndPeakBytesFollowEveryBlock) {
  cblxml_count_bytes();
  const size_t live_before = cblxml_live_bytes();
  cblxml_reset_peak_bytes();
  EXPECT_EQ(cblxml_peak_bytes(), live_before);

  char *small = static_cast<char *>(cblxml_allocate(1000));
  ASSERT_NE(small, nullptr);
  EXPECT_GE(cblxml_live_bytes(), live_before + 1000);
  char *grown = static_cast<char *>(cblxml_reallocate(small, 100000));
  ASSERT_NE(grown, nullptr);
  const size_t at_most = cblxml_live_bytes();
  EXPECT_GE(at_most, live_before + 100000);
  char *shrunk = static_cast<char *>(cblxml_reallocate(grown, 10));
  ASSERT_NE(shrunk, nullptr);
  EXPECT_LT(cblxml_live_bytes(), live_before + 1000);
  EXPECT_GE(cblxml_peak_bytes(), at_most);

  // A block of a whole document's size, written end to end.
  const size_t large = size_t(9) << 20;
  char *document = static_cast<char *>(cblxml_allocate_zeroed(large));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document[large - 1], 0);
  memset(document, 'x', large);
  EXPECT_GE(cblxml_peak_bytes(), live_before + large);
  cblxml_free(document);
  cblxml_free(shrunk);
  EXPECT_EQ(cblxml_live_bytes(), live_before);

  cblxml_reset_peak_bytes();
  EXPECT_EQ(cblxml_peak_bytes(), live_before);
}

// The two failure modes: persistent fails the due allocation and every one
// after it, transient only the due one; both count what they refused, and
// disarming keeps that count.
TEST(Memory, PersistentAndTransientFailuresAndTheirCount) {
  for (const bool transient : {false, true}) {
    if (transient) cblxml_fail_allocation_once(2);
    else cblxml_fail_allocations_after(2);
    void *blocks[5];
    for (void *&block : blocks) block = cblxml_allocate(8);
    cblxml_fail_allocations_after(-1);
    EXPECT_NE(blocks[0], nullptr);
    EXPECT_NE(blocks[1], nullptr);
    EXPECT_EQ(blocks[2], nullptr);
    EXPECT_EQ(blocks[3] != nullptr, transient);
    EXPECT_EQ(blocks[4] != nullptr, transient);
    EXPECT_EQ(cblxml_refused_allocations(), transient ? 1 : 3);
    for (void *block : blocks) cblxml_free(block);
  }
  // Armed past the allocations made: nothing refused.
  cblxml_fail_allocation_once(5);
  cblxml_free(cblxml_allocate(8));
  cblxml_fail_allocations_after(-1);
  EXPECT_EQ(cblxml_refused_allocations(), 0);
}

// The sweep helper on an operation of three allocations that fails when
// any of them does: four steps in each mode (each allocation failing, then
// none), the last of them complete.
TEST(Memory, TheSweepVisitsEveryAllocationInBothModes) {
  std::vector<std::pair<long, bool>> steps;
  cblxml_test::sweepAllocationFailures(
      [&](const cblxml_test::FailurePoint &point, bool *completed) {
        steps.emplace_back(point.failing, point.transient);
        point.arm();
        void *blocks[3] = {cblxml_allocate(8), cblxml_allocate(8), cblxml_allocate(8)};
        point.disarm();
        *completed = blocks[0] != nullptr && blocks[1] != nullptr && blocks[2] != nullptr;
        for (void *block : blocks) cblxml_free(block);
      });
  const std::vector<std::pair<long, bool>> expected = {
      {0, false}, {1, false}, {2, false}, {3, false}, {0, true}, {1, true}, {2, true}, {3, true}};
  EXPECT_EQ(steps, expected);
}

// A field's text without the spaces that pad it: trailing always, leading
// when asked; the copy is NUL-terminated.
TEST(FieldText, SpacesThatPadTheFieldAreLeftOut) {
  struct Case {
    const char *field;
    int skip_leading;
    const char *text;
  };
  const Case cases[] = {
      {"name.xml   ", 0, "name.xml"}, {"  name.xml  ", 0, "  name.xml"},
      {"  http://h/  ", 1, "http://h/"}, {"a b ", 1, "a b"},
      {"    ", 0, ""}, {"    ", 1, ""}, {"", 1, ""}, {"x", 0, "x"},
  };
  for (const Case &row : cases) {
    uint32_t length = static_cast<uint32_t>(std::strlen(row.field));
    const char *text = cblxml_field_text(row.field, &length, row.skip_leading);
    EXPECT_EQ(std::string(text, length), row.text) << '"' << row.field << '"';
    char *copy = cblxml_copy_field(row.field, static_cast<uint32_t>(std::strlen(row.field)),
                                   row.skip_leading);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, row.text);
    cblxml_free(copy);
  }
  uint32_t length = 5;
  EXPECT_EQ(cblxml_field_text(nullptr, &length, 1), nullptr);
  EXPECT_EQ(length, 0u);
  char *copy = cblxml_copy_field(nullptr, 5, 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "");
  cblxml_free(copy);
}

}  // namespace
