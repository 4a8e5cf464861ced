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

#include "parser/parse_types.h"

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
  // Gives back every block older than the one holding address (see the
  // invariants); nothing when no block holds it.
  void releaseBefore(const void *address);

 private:
  struct Block;
  // size bytes, aligned for a record, from the newest block or a new one.
  void *carve(size_t size);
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
