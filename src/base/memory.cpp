// The library's one allocator: the C allocator behind a failure switch that
// tests arm, a count of live blocks and, once a test asks for it, of live
// bytes (asking every block its size costs an allocation-heavy parse about
// a tenth of its time, so it is off unless wanted).  A large new block is
// backed by huge pages where the system offers them on request, so that
// filling a block of a whole document costs a page fault per 2 MiB rather
// than per 4 KiB; first runs in fresh processes show that this, and
// populating the output buffer's pages ahead of the text, pay for
// themselves (bench/README.md, "Memory advice").
#include "base/memory.h"

#include <malloc.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>

namespace {
// Allocations left before failures start; negative when disarmed.
std::atomic<long> allocations_before_failure{-1};
// Whether only the one due allocation fails (cblxml_fail_allocation_once),
// and how many allocations have failed since the last arming.
std::atomic<bool> failure_is_transient{false};
std::atomic<long> allocations_refused{0};
std::atomic<long> live_blocks{0};
// Whether bytes are counted (from cblxml_count_bytes on); the usable bytes
// of the blocks allocated since, less those freed, and the most that has
// been since the last reset.
std::atomic<bool> counting_bytes{false};
std::atomic<int64_t> live_bytes{0};
std::atomic<int64_t> peak_bytes{0};

// Blocks from this size up get the huge-page advice.
constexpr size_t kLargeBlockBytes = size_t(4) << 20;
constexpr uintptr_t kHugePageBytes = uintptr_t(2) << 20;

bool failureDue() {
  if (allocations_before_failure.load(std::memory_order_relaxed) < 0) return false;
  if (allocations_before_failure.fetch_sub(1, std::memory_order_relaxed) > 0) return false;
  // Persistent: every allocation from here on fails; transient: this one.
  allocations_before_failure.store(
      failure_is_transient.load(std::memory_order_relaxed) ? -1 : 0, std::memory_order_relaxed);
  allocations_refused.fetch_add(1, std::memory_order_relaxed);
  return true;
}

bool countingBytes() { return counting_bytes.load(std::memory_order_relaxed); }

void addBytes(size_t bytes) {
  int64_t added = static_cast<int64_t>(bytes);
  int64_t now = live_bytes.fetch_add(added, std::memory_order_relaxed) + added;
  int64_t peak = peak_bytes.load(std::memory_order_relaxed);
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

void subtractBytes(size_t bytes) {
  live_bytes.fetch_sub(static_cast<int64_t>(bytes), std::memory_order_relaxed);
}

size_t atLeastZero(int64_t bytes) { return bytes > 0 ? static_cast<size_t>(bytes) : 0; }

// Asks for huge pages over the whole 2 MiB pages inside a large block; a
// system without them, or one that refuses, leaves the block as it is.
void adviseLarge(void *block, size_t size) {
#if defined(MADV_HUGEPAGE)
  if (block == nullptr || size < kLargeBlockBytes) return;
  const uintptr_t at = reinterpret_cast<uintptr_t>(block);
  uintptr_t start = (at + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  uintptr_t end = (at + size) & ~(kHugePageBytes - 1);
  if (end > start) madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#else
  (void)block;
  (void)size;
#endif
}

void *counted(void *block, size_t size) {
  if (block) {
    live_blocks.fetch_add(1, std::memory_order_relaxed);
    if (countingBytes()) addBytes(malloc_usable_size(block));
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
  const bool counting = countingBytes();
  size_t before = counting ? malloc_usable_size(block) : 0;
  void *resized = realloc(block, size ? size : 1);
  if (resized == nullptr) return nullptr;
  if (counting) {
    subtractBytes(before);
    addBytes(malloc_usable_size(resized));
  }
  // No huge-page advice here: a grown block that the C library moves with
  // mremap would have its huge pages split again, which costs more than
  // the faults saved.
  return resized;
}

void cblxml_free(void *block) {
  if (!block) return;
  live_blocks.fetch_sub(1, std::memory_order_relaxed);
  if (countingBytes()) subtractBytes(malloc_usable_size(block));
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

const char *cblxml_field_text(const char *field, uint32_t *length, int skip_leading) {
  uint32_t end = field != nullptr ? *length : 0;
  uint32_t start = 0;
  if (skip_leading) {
    while (start < end && field[start] == ' ') ++start;
  }
  while (end > start && field[end - 1] == ' ') --end;
  *length = end - start;
  return field != nullptr ? field + start : nullptr;
}

char *cblxml_copy_field(const char *field, uint32_t length, int skip_leading) {
  const char *text = cblxml_field_text(field, &length, skip_leading);
  return cblxml_copy_text(text, length);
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

namespace {

// Arms a failure after count allocations (disarms for a negative count,
// keeping the count of refusals for cblxml_refused_allocations).
void armFailure(long count, bool transient) {
  if (count < 0) {
    allocations_before_failure.store(-1, std::memory_order_relaxed);
    return;
  }
  allocations_refused.store(0, std::memory_order_relaxed);
  failure_is_transient.store(transient, std::memory_order_relaxed);
  allocations_before_failure.store(count, std::memory_order_relaxed);
}

}  // namespace

void cblxml_fail_allocations_after(long count) { armFailure(count, false); }

void cblxml_fail_allocation_once(long count) { armFailure(count, true); }

long cblxml_refused_allocations(void) {
  return allocations_refused.load(std::memory_order_relaxed);
}

long cblxml_live_blocks(void) { return live_blocks.load(std::memory_order_relaxed); }

void cblxml_count_bytes(void) { counting_bytes.store(true, std::memory_order_relaxed); }

size_t cblxml_live_bytes(void) { return atLeastZero(live_bytes.load(std::memory_order_relaxed)); }

size_t cblxml_peak_bytes(void) { return atLeastZero(peak_bytes.load(std::memory_order_relaxed)); }

void cblxml_reset_peak_bytes(void) {
  peak_bytes.store(live_bytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

}  // extern "C"
