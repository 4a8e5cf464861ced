// The allocator's byte counts: live and peak bytes once counting is on,
// through allocation, growth, shrinking and freeing, and a large block
// (which gets the huge-page advice) used whole.
#include <gtest/gtest.h>

#include <cstring>

#include "base/memory.h"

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

}  // namespace
