// Fails every test that ends with more blocks of the library's allocator
// live than it started with: a test that leaks fails in every build, not
// only under the leak sanitizer.  Linked into every GoogleTest executable and
// registered before main runs.  Each test also starts with allocation
// failures disarmed, so that a test that stops while a sweep is armed cannot
// fail the ones after it.
#include <gtest/gtest.h>

#include "base/memory.h"

namespace {

class LeakListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo &) override {
    cblxml_fail_allocations_after(-1);
    live_at_start_ = cblxml_live_blocks();
  }

  // End events run in reverse order of registration, so this one runs
  // before the result printer and the failure belongs to the test.
  void OnTestEnd(const ::testing::TestInfo &) override {
    cblxml_fail_allocations_after(-1);
    long live = cblxml_live_blocks();
    if (live != live_at_start_) {
      ADD_FAILURE() << "blocks of the library's allocator live: " << live_at_start_
                    << " when the test started, " << live << " when it ended";
    }
  }

 private:
  long live_at_start_ = 0;
};

const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new LeakListener);
  return true;
}();

}  // namespace
