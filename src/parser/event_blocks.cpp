// Event blocks (event_blocks.hpp): a chain of blocks from the library's
// allocator, oldest first, each carved from its start.
#include "parser/event_blocks.hpp"

#include <cstdint>
#include <cstring>

#include "base/memory.h"

using event_blocks_detail::alignUp;
using event_blocks_detail::kAlignment;

EventBlocks::~EventBlocks() {
  while (oldest_ != nullptr) {
    Block *next = oldest_->next;
    cblxml_free(oldest_);
    oldest_ = next;
  }
  cblxml_free(spare_);
  cblxml_free(spare_large_);
}

EventBlocks::Block *EventBlocks::appendBlock(size_t capacity) {
  Block *block = nullptr;
  if (capacity <= kEventBlockBytes && spare_ != nullptr) {
    block = spare_;
    spare_ = nullptr;
  } else if (capacity > kEventBlockBytes && spare_large_ != nullptr &&
             spare_large_->capacity >= capacity) {
    block = spare_large_;
    spare_large_ = nullptr;
  } else {
    // A text too long for an ordinary block opens a large one, which the
    // next long texts (a long run of text comes in pieces of about a
    // mebibyte) and their records share.
    if (capacity < kEventBlockBytes) capacity = kEventBlockBytes;
    if (capacity > kEventBlockBytes && capacity < kLargeSpareBytes) capacity = kLargeSpareBytes;
    if (capacity > SIZE_MAX - Block::kHeaderBytes) return nullptr;
    block = static_cast<Block *>(cblxml_allocate(Block::kHeaderBytes + capacity));
    if (block == nullptr) return nullptr;
    block->capacity = capacity;
  }
  block->used = 0;
  block->next = nullptr;
  block->previous = newest_;
  if (newest_ != nullptr) {
    newest_->next = block;
  } else {
    oldest_ = block;
  }
  newest_ = block;
  return block;
}

void EventBlocks::freeBlock(Block *block) {
  if (block->capacity == kEventBlockBytes && spare_ == nullptr) {
    spare_ = block;
  } else if (block->capacity > kEventBlockBytes && block->capacity <= kLargeSpareBytes &&
             (spare_large_ == nullptr || spare_large_->capacity < block->capacity)) {
    cblxml_free(spare_large_);
    spare_large_ = block;
  } else {
    cblxml_free(block);
  }
}

void *EventBlocks::carveInNewBlock(size_t size) {
  if (size > SIZE_MAX - kAlignment) return nullptr;
  size = alignUp(size);
  Block *block = appendBlock(size);
  if (block == nullptr) return nullptr;
  block->used = size;
  return block->bytes();
}

xd_parse_info *EventBlocks::newRecord() {
  auto *record = static_cast<xd_parse_info *>(carve(sizeof(xd_parse_info)));
  if (record != nullptr) std::memset(record, 0, sizeof *record);
  return record;
}

char *EventBlocks::reserveText(size_t capacity) {
  if (capacity == 0) return nullptr;
  return static_cast<char *>(carve(capacity));
}

char *EventBlocks::keepText(char *text, size_t used) {
  Block *block = newest_;
  if (text == nullptr || block == nullptr || !block->holds(text)) return text;
  size_t start = static_cast<size_t>(text - block->bytes());
  size_t kept = alignUp(used);
  if (start + kept >= block->used) return text;  // nothing to give back
  if (start == 0 && block->capacity > kLargeSpareBytes) {
    // A text of a block of its own: the block shrinks to the text, so that
    // the worst-case room of a long conversion is not kept.
    size_t capacity = kept == 0 ? kAlignment : kept;
    auto *smaller = static_cast<Block *>(cblxml_reallocate(block, Block::kHeaderBytes + capacity));
    if (smaller == nullptr) {
      block->used = kept;
      return text;
    }
    smaller->capacity = capacity;
    smaller->used = kept;
    if (smaller->previous != nullptr) {
      smaller->previous->next = smaller;
    } else {
      oldest_ = smaller;
    }
    newest_ = smaller;
    return smaller->bytes();
  }
  block->used = start + kept;
  return text;
}

char *EventBlocks::copyText(const void *source, size_t size) {
  char *copy = reserveText(size);
  if (copy != nullptr) std::memcpy(copy, source, size);
  return copy;
}

void EventBlocks::releaseOlderBlocks(const void *address) {
  // Searched from the oldest block: the next record to deliver is almost
  // always in the first or second, so a call costs the blocks it frees.
  Block *holder = oldest_;
  while (holder != nullptr && !holder->holds(address)) holder = holder->next;
  if (holder == nullptr) return;
  while (oldest_ != holder) {
    Block *next = oldest_->next;
    freeBlock(oldest_);
    oldest_ = next;
  }
  holder->previous = nullptr;
}
