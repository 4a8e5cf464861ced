// The expansion bounds of a parse.  A document is outside input, and its
// declared entities can make the parser deliver far more than the document
// holds (one reference to a long entity text, entities nested a few levels
// deep, the "billion laughs").  Counting references refuses honest
// documents that use many of them and still lets one reference expand a
// lot, so the parse bounds what matters instead:
//
//   1. Amplification: the characters that the handlers receive, each piece
//      and each entity expansion also weighing a fixed cost, against the
//      bytes of the document.  Past kActivationWeight the weight may not
//      exceed kMaxAmplification times the document's bytes
//      (XmlDomHandlers::countDelivered; the parse then ends as by a fatal
//      error, like the nesting limit).
//   2. Expansions: the parser's own count of entity expansions, kept as a
//      backstop far above what a document holds (every byte could not be a
//      reference of its own), for expansions whose characters never reach
//      a handler, such as those inside attribute values.
//   3. Memory: the parser's allocations during one parse, through
//      BoundedMemoryManager, stay within parserMemoryBudget; an attribute
//      value that entities blow up ends the parse with an out-of-memory
//      exception long before the machine runs out.
#ifndef CBLXML_PARSER_EXPANSION_LIMIT_HPP
#define CBLXML_PARSER_EXPANSION_LIMIT_HPP

#include <cstddef>
#include <cstdint>

#include <xercesc/framework/MemoryManager.hpp>

// Weight delivered before the amplification bound applies.
constexpr uint64_t kActivationWeight = uint64_t(8) << 20;
// Delivered weight allowed per byte of the document past the activation.
constexpr uint64_t kMaxAmplification = 100;
// Weight of each piece of character data and of each entity expansion in
// content, besides its characters: the cost of an event record or a
// parser-side reader, so that many tiny pieces count for what they cost.
constexpr uint64_t kPieceWeight = 32;
constexpr uint64_t kExpansionWeight = 128;

// The delivered weight allowed for a document of document_bytes bytes.
uint64_t deliveredAllowance(uint64_t document_bytes);
// The parser's entity expansion limit for the document.
size_t entityExpansionLimit(uint64_t document_bytes);
// The bytes that the parser may hold allocated at once for the document.
size_t parserMemoryBudget(uint64_t document_bytes);

// A memory manager for one parse: allocates through the parser's own
// manager and fails (OutOfMemoryException) an allocation that would take
// the bytes it holds past its budget.  Must outlive everything made with
// it; used by one thread.
class BoundedMemoryManager : public xercesc::MemoryManager {
 public:
  explicit BoundedMemoryManager(size_t budget) : budget_(budget) {}
  xercesc::MemoryManager *getExceptionMemoryManager() override;
  void *allocate(XMLSize_t size) override;
  void deallocate(void *block) override;
  // Bytes held now, and the most held at once.
  size_t held() const { return held_; }
  size_t peak() const { return peak_; }

 private:
  size_t budget_;
  size_t held_ = 0;
  size_t peak_ = 0;
};

#endif
