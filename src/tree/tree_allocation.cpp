// The document tree's allocation hook: malloc, or a failure armed by a test.
#include "tree/tree_allocation.h"

#include <stdlib.h>

#include <atomic>

namespace {
// Allocations left before failures start; negative when disarmed.
std::atomic<long> allocations_before_failure{-1};
}  // namespace

extern "C" {

void *treeAllocate(size_t size, int zeroed) {
  if (allocations_before_failure.load(std::memory_order_relaxed) >= 0 &&
      allocations_before_failure.fetch_sub(1, std::memory_order_relaxed) <= 0) {
    allocations_before_failure.store(0, std::memory_order_relaxed);
    return nullptr;
  }
  return zeroed ? calloc(1, size) : malloc(size);
}

void treeFailAllocationsAfter(long count) {
  allocations_before_failure.store(count < 0 ? -1 : count, std::memory_order_relaxed);
}

}  // extern "C"
