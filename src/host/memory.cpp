// The library's one allocator: the C allocator behind a failure switch that
// tests arm, and counts of live blocks and bytes that tests read.  A large
// block is backed by huge pages where the system offers them on request, so
// that filling a block of a whole document costs a page fault per 2 MiB
// rather than per 4 KiB.
#include "host/memory.h"

#include <malloc.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include <atomic>

namespace {
// Allocations left before failures start; negative when disarmed.
std::atomic<long> allocations_before_failure{-1};
std::atomic<long> live_blocks{0};
// Usable bytes of the live blocks, and the most they have been since the
// last reset.
std::atomic<size_t> live_bytes{0};
std::atomic<size_t> peak_bytes{0};

// Blocks from this size up get the huge-page advice.
constexpr size_t kLargeBlockBytes = size_t(4) << 20;
constexpr uintptr_t kHugePageBytes = uintptr_t(2) << 20;

bool failureDue() {
  if (allocations_before_failure.load(std::memory_order_relaxed) < 0) return false;
  if (allocations_before_failure.fetch_sub(1, std::memory_order_relaxed) > 0) return false;
  allocations_before_failure.store(0, std::memory_order_relaxed);
  return true;
}

void addBytes(size_t bytes) {
  size_t now = live_bytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  size_t peak = peak_bytes.load(std::memory_order_relaxed);
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

// Asks for huge pages over the whole 2 MiB pages inside a large block; a
// system without them, or one that refuses, leaves the block as it is.
void adviseLarge(void *block, size_t size) {
#if defined(MADV_HUGEPAGE)
  if (block == nullptr || size < kLargeBlockBytes) return;
  uintptr_t start = (reinterpret_cast<uintptr_t>(block) + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(kHugePageBytes - 1);
  if (end > start) madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#else
  (void)block;
  (void)size;
#endif
}

void *counted(void *block, size_t size) {
  if (block) {
    live_blocks.fetch_add(1, std::memory_order_relaxed);
    addBytes(malloc_usable_size(block));
    adviseLarge(block, size);
  }
  return block;
}
}  // namespace

extern "C" {

void *cblxml_allocate(size_t size) {
  if (failureDue()) return nullptr;
  return counted(malloc(size ? size : 1), size);
}

void *cblxml_allocate_zeroed(size_t size) {
  if (failureDue()) return nullptr;
  return counted(calloc(1, size ? size : 1), size);
}

void *cblxml_reallocate(void *block, size_t size) {
  if (!block) return cblxml_allocate(size);
  if (failureDue()) return nullptr;
  size_t before = malloc_usable_size(block);
  void *resized = realloc(block, size ? size : 1);
  if (resized == nullptr) return nullptr;
  live_bytes.fetch_sub(before, std::memory_order_relaxed);
  addBytes(malloc_usable_size(resized));
  adviseLarge(resized, size);
  return resized;
}

void cblxml_free(void *block) {
  if (!block) return;
  live_blocks.fetch_sub(1, std::memory_order_relaxed);
  live_bytes.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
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

void cblxml_fail_allocations_after(long count) {
  allocations_before_failure.store(count < 0 ? -1 : count, std::memory_order_relaxed);
}

long cblxml_live_blocks(void) { return live_blocks.load(std::memory_order_relaxed); }

size_t cblxml_live_bytes(void) { return live_bytes.load(std::memory_order_relaxed); }

size_t cblxml_peak_bytes(void) { return peak_bytes.load(std::memory_order_relaxed); }

void cblxml_reset_peak_bytes(void) {
  peak_bytes.store(live_bytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

}  // extern "C"
