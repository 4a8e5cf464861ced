// The library's one allocator: the C allocator behind a failure switch that
// tests arm, and a count of live blocks that tests read.
#include "host/memory.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <atomic>

namespace {
// Allocations left before failures start; negative when disarmed.
std::atomic<long> allocations_before_failure{-1};
std::atomic<long> live_blocks{0};

bool failureDue() {
  if (allocations_before_failure.load(std::memory_order_relaxed) < 0) return false;
  if (allocations_before_failure.fetch_sub(1, std::memory_order_relaxed) > 0) return false;
  allocations_before_failure.store(0, std::memory_order_relaxed);
  return true;
}

void *counted(void *block) {
  if (block) live_blocks.fetch_add(1, std::memory_order_relaxed);
  return block;
}
}  // namespace

extern "C" {

void *cblxml_allocate(size_t size) {
  if (failureDue()) return nullptr;
  return counted(malloc(size ? size : 1));
}

void *cblxml_allocate_zeroed(size_t size) {
  if (failureDue()) return nullptr;
  return counted(calloc(1, size ? size : 1));
}

void *cblxml_reallocate(void *block, size_t size) {
  if (!block) return cblxml_allocate(size);
  if (failureDue()) return nullptr;
  return realloc(block, size ? size : 1);
}

void cblxml_free(void *block) {
  if (!block) return;
  live_blocks.fetch_sub(1, std::memory_order_relaxed);
  free(block);
}

char *cblxml_copy_text(const void *text, size_t length) {
  if (length == static_cast<size_t>(-1)) return nullptr;
  char *copy = static_cast<char *>(cblxml_allocate(length + 1));
  if (!copy) return nullptr;
  if (length) memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

void cblxml_prepare_pages(void *block, size_t size) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  // madvise takes whole pages; the parts of pages at either end are left to
  // fault in as they are written.
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  if (block == nullptr || page == 0 || (page & (page - 1)) != 0) return;
  uintptr_t start = reinterpret_cast<uintptr_t>(block);
  if (size > UINTPTR_MAX - start || start > UINTPTR_MAX - (page - 1)) return;
  uintptr_t first = (start + page - 1) & ~(page - 1);
  uintptr_t end = (start + size) & ~(page - 1);
  if (end <= first) return;
  // Only a way to take the faults at once: a refusal (an older kernel) leaves
  // the pages to fault in one by one, as they would anyway.
  (void)madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)block;
  (void)size;
#endif
}

void cblxml_fail_allocations_after(long count) {
  allocations_before_failure.store(count < 0 ? -1 : count, std::memory_order_relaxed);
}

long cblxml_live_blocks(void) { return live_blocks.load(std::memory_order_relaxed); }

}  // extern "C"
