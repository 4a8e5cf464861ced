// Test helper: the allocation-failure sweep.  An operation is run again and
// again with the library's allocator made to fail the first, second, third
// ... allocation it asks for, first persistently (that allocation and every
// one after it fail) and then transiently (only that one fails), until a
// run no longer reaches the failure.  At every step no block may be left
// live that was not live before it; at the end some step must have failed
// and the last one, which met no failure, must have completed.
//
//   cblxml_test::sweepAllocationFailures(
//       [&](const cblxml_test::FailurePoint &point, bool *completed) {
//         ... set up (ASSERT_... may end the step) ...
//         point.arm();
//         const int result = operation(...);
//         point.disarm();
//         ... check the outcome of this step ...
//         *completed = result == 0;
//       });
//
// The attempt sets up and releases everything of its own, arms the failure
// only around what is swept, and says whether the operation completed.  A
// fatal failure inside it ends the sweep.
#ifndef CBLXML_TESTS_SUPPORT_ALLOCATION_SWEEP_HPP
#define CBLXML_TESTS_SUPPORT_ALLOCATION_SWEEP_HPP

#include <gtest/gtest.h>

#include "base/memory.h"

namespace cblxml_test {

// Where a step's failure lies: the allocation after `failing` ones, failing
// alone (transient) or with every one after it.
struct FailurePoint {
  long failing;
  bool transient;
  void arm() const {
    if (transient) cblxml_fail_allocation_once(failing);
    else cblxml_fail_allocations_after(failing);
  }
  void disarm() const { cblxml_fail_allocations_after(-1); }
};

// Whether a sweep must see a step fail: an operation that may need no
// allocation (an empty document) or that survives every failure says so.
enum class SweepFailures { kSomeStepFails, kMayAllComplete };

// Runs attempt (void (const FailurePoint &, bool *completed)) for failing =
// 0, 1, ... in both modes, as described above; limit bounds a sweep that
// never ends.
template <typename Attempt>
void sweepAllocationFailures(Attempt attempt, long limit = 100000,
                             SweepFailures failures = SweepFailures::kSomeStepFails) {
  for (const bool transient : {false, true}) {
    SCOPED_TRACE(transient ? "transient failure" : "persistent failure");
    bool some_step_failed = false;
    bool reached_the_end = false;
    for (long failing = 0; failing < limit && !reached_the_end; ++failing) {
      SCOPED_TRACE(::testing::Message() << "failing allocation " << failing);
      const long live = cblxml_live_blocks();
      const FailurePoint point{failing, transient};
      bool completed = false;
      attempt(point, &completed);
      const bool failure_met = cblxml_refused_allocations() > 0;
      point.disarm();
      if (::testing::Test::HasFatalFailure()) return;
      EXPECT_EQ(cblxml_live_blocks(), live) << "blocks left live by the step";
      if (!completed) some_step_failed = true;
      if (!failure_met) {
        reached_the_end = true;
        EXPECT_TRUE(completed) << "the step that met no failure did not complete";
      }
    }
    if (failures == SweepFailures::kSomeStepFails)
      EXPECT_TRUE(some_step_failed) << "no step failed";
    EXPECT_TRUE(reached_the_end) << "no step ran without meeting its failure";
  }
}

}  // namespace cblxml_test

#endif
