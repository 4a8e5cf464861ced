// Event blocks: the memory of one XML PARSE's queued records and their
// texts.  Records and texts are carved in queue order from blocks of
// kEventBlockBytes, and a block is given back as a whole once every record
// in it has been delivered, so that queueing and delivering an event costs
// no allocation of its own.  A text too long for an ordinary block opens a large block of
// kLargeSpareBytes, from which the texts and records after it are carved
// too; a text longer still gets a block of its own size.  One ordinary block
// that falls free is kept for the next one, and one large block of at most
// kLargeSpareBytes.
//
// Invariants the owner keeps (the XML PARSE interface and the handlers):
//   1. records are made in the order they are queued;
//   2. a record's text is made after the record itself;
//   3. releaseBefore(record) is called only with the next record to
//      deliver, once everything queued before it has been delivered.
// Together they mean that every block older than the one holding the next
// record holds only delivered records and texts.
#ifndef CBLXML_PARSER_EVENT_BLOCKS_HPP
#define CBLXML_PARSER_EVENT_BLOCKS_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "parser/parse_types.h"

namespace event_blocks_detail {
// Everything carved is aligned for a record.
constexpr size_t kAlignment = alignof(xd_parse_info) > 8 ? alignof(xd_parse_info) : 8;
constexpr size_t alignUp(size_t size) { return (size + kAlignment - 1) & ~(kAlignment - 1); }
}  // namespace event_blocks_detail

// Bytes of an ordinary block.
constexpr size_t kEventBlockBytes = 64 * 1024;
// The size of a large block, and the largest block kept for reuse.
constexpr size_t kLargeSpareBytes = 8 * 1024 * 1024;

class EventBlocks {
 public:
  EventBlocks() = default;
  ~EventBlocks();
  EventBlocks(const EventBlocks &) = delete;
  EventBlocks &operator=(const EventBlocks &) = delete;

  // A zero-filled record; null when memory runs out.
  xd_parse_info *newRecord();
  // Room for capacity bytes of text, not filled; null when memory runs out
  // or capacity is 0.  The text is then kept with keepText.  Nothing else
  // is carved between the two calls.
  char *reserveText(size_t capacity);
  // Keeps the first used bytes (at most the capacity reserved) of the text
  // that reserveText returned, and gives back the rest; returns where the
  // text now is (a text of a block of its own may move as it shrinks).
  char *keepText(char *text, size_t used);
  // A copy of size bytes of source in the blocks; null when memory runs out.
  char *copyText(const void *source, size_t size);
  // Room for a record and text_capacity bytes of its text right after it,
  // at the end of the newest block (or of a new one), not yet carved: the
  // short texts of most events.  The caller sets every field of the record
  // and writes the text, then carves both with keepRecordWithText; nothing
  // else is carved in between.  Null when memory runs out.
  xd_parse_info *reserveRecordWithText(size_t text_capacity) {
    using event_blocks_detail::alignUp;
    if (text_capacity > SIZE_MAX / 2) return nullptr;
    size_t needed = kRecordBytes + alignUp(text_capacity);
    Block *block = newest_;
    if (block == nullptr || block->capacity - block->used < needed) {
      block = appendBlock(needed);
      if (block == nullptr) return nullptr;
    }
    return reinterpret_cast<xd_parse_info *>(block->bytes() + block->used);
  }
  // reserveRecordWithText when the newest block has the room, null when it
  // has not (no block is made): the path of most events, which calls
  // nothing.
  xd_parse_info *reserveRecordWithTextInNewest(size_t text_capacity) {
    using event_blocks_detail::alignUp;
    if (text_capacity > SIZE_MAX / 2) return nullptr;
    size_t needed = kRecordBytes + alignUp(text_capacity);
    Block *block = newest_;
    if (block == nullptr || block->capacity - block->used < needed) return nullptr;
    return reinterpret_cast<xd_parse_info *>(block->bytes() + block->used);
  }
  // Where the text of the record reserved by reserveRecordWithText goes.
  static char *reservedText(xd_parse_info *record) {
    return reinterpret_cast<char *>(record) + kRecordBytes;
  }
  // Carves the record reserved last with the first used bytes of its text.
  void keepRecordWithText(size_t used) {
    newest_->used += kRecordBytes + event_blocks_detail::alignUp(used);
  }
  // Gives back every block older than the one holding address (see the
  // invariants); nothing when no block holds it.
  void releaseBefore(const void *address) {
    // With one block there is nothing older to give back.
    if (oldest_ != newest_) releaseOlderBlocks(address);
  }

 private:
  static constexpr size_t kRecordBytes = event_blocks_detail::alignUp(sizeof(xd_parse_info));
  // A block: its header, then capacity bytes of which the first used are
  // carved.  previous and next link the chain.
  struct Block {
    Block *previous;
    Block *next;
    size_t capacity;
    size_t used;

    static constexpr size_t kHeaderBytes =
        event_blocks_detail::alignUp(sizeof(Block *) * 2 + sizeof(size_t) * 2);
    char *bytes() { return reinterpret_cast<char *>(this) + kHeaderBytes; }
    bool holds(const void *address) {
      uintptr_t at = reinterpret_cast<uintptr_t>(address);
      uintptr_t first = reinterpret_cast<uintptr_t>(bytes());
      return at >= first && at < first + used;
    }
  };
  // size bytes, aligned for a record, from the newest block or a new one.
  void *carve(size_t size) {
    if (size <= SIZE_MAX - event_blocks_detail::kAlignment) {
      size_t aligned = event_blocks_detail::alignUp(size);
      Block *block = newest_;
      if (block != nullptr && block->capacity - block->used >= aligned) {
        char *at = block->bytes() + block->used;
        block->used += aligned;
        return at;
      }
    }
    return carveInNewBlock(size);
  }
  // carve when the newest block has no room.
  void *carveInNewBlock(size_t size);
  // releaseBefore with more than one block.
  void releaseOlderBlocks(const void *address);
  Block *appendBlock(size_t capacity);
  void freeBlock(Block *block);

  Block *oldest_ = nullptr;
  Block *newest_ = nullptr;
  // An ordinary block that fell free, kept for the next appendBlock.
  Block *spare_ = nullptr;
  // The largest large block (at most kLargeSpareBytes) that fell free.
  Block *spare_large_ = nullptr;
};

#endif
