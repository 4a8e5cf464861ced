// The expansion bounds of a parse (see expansion_limit.hpp): the allowances
// derived from the document's size, the parser's bounded memory manager,
// and the amplification count of the handlers.
//
// When the amplification bound is passed, event mode queues a generic
// "EXCEPTION" (code 201, the document up to the parser's position as text);
// tree mode fills the error report (code XMLErrs::EntityExpansionLimitExceeded,
// the parser's own report of too many expansions) and the driver returns
// status 3.
#include "parser/expansion_limit.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "parser/parse_limit.hpp"
#include "parser/xml_dom_handlers.hpp"

namespace {

// Expansions allowed besides one per byte of the document.
constexpr uint64_t kExtraExpansions = uint64_t(128) << 10;
// Parser memory allowed besides kMemoryPerByte per byte of the document:
// the parser holds a few buffers, grammars, and any one construct whole
// (an attribute value, a comment), two bytes per character with room to
// grow.
constexpr uint64_t kFixedMemory = uint64_t(256) << 20;
constexpr uint64_t kMemoryPerByte = 32;

// Size of the block header that records each block's size; keeps the
// blocks as aligned as the parser's manager makes them.
constexpr size_t kHeaderSize = alignof(std::max_align_t) > sizeof(size_t)
                                   ? alignof(std::max_align_t)
                                   : sizeof(size_t);

uint64_t saturatingSum(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

uint64_t saturatingProduct(uint64_t a, uint64_t b) {
  return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

size_t toSize(uint64_t value) { return value > SIZE_MAX ? SIZE_MAX : size_t(value); }

}  // namespace

uint64_t deliveredAllowance(uint64_t document_bytes) {
  uint64_t allowed = saturatingProduct(document_bytes, kMaxAmplification);
  return allowed > kActivationWeight ? allowed : kActivationWeight;
}

size_t entityExpansionLimit(uint64_t document_bytes) {
  return toSize(saturatingSum(document_bytes, kExtraExpansions));
}

size_t parserMemoryBudget(uint64_t document_bytes) {
  return toSize(saturatingSum(kFixedMemory, saturatingProduct(document_bytes, kMemoryPerByte)));
}

xercesc::MemoryManager *BoundedMemoryManager::getExceptionMemoryManager() {
  // Exceptions are made outside the budget: one must be thrown when it is
  // spent.
  return xercesc::XMLPlatformUtils::fgMemoryManager->getExceptionMemoryManager();
}

void *BoundedMemoryManager::allocate(XMLSize_t size) {
  if (size > budget_ - held_ || size > SIZE_MAX - kHeaderSize)
    throw xercesc::OutOfMemoryException();
  void *block = xercesc::XMLPlatformUtils::fgMemoryManager->allocate(size + kHeaderSize);
  size_t recorded = size;
  memcpy(block, &recorded, sizeof recorded);
  held_ += size;
  if (held_ > peak_) peak_ = held_;
  return static_cast<char *>(block) + kHeaderSize;
}

void BoundedMemoryManager::deallocate(void *block) {
  if (block == nullptr) return;
  char *start = static_cast<char *>(block) - kHeaderSize;
  size_t recorded = 0;
  memcpy(&recorded, start, sizeof recorded);
  held_ -= recorded;
  xercesc::XMLPlatformUtils::fgMemoryManager->deallocate(start);
}

void XmlDomHandlers::countDelivered(uint64_t weight) {
  delivered_weight = saturatingSum(delivered_weight, weight);
  if (delivered_weight <= delivered_allowance) return;
  if (!expansion_limit_reached) {
    expansion_limit_reached = true;
    reportExpansionLimit();
  }
  // The quiet stop: the scanner catches it and ends the parse.
  throw xercesc::XMLErrs::F_HighBounds;
}

void XmlDomHandlers::reportExpansionLimit() {
  char message[96];
  snprintf(message, sizeof message, "entities expand to more than %u characters per document byte",
           unsigned(kMaxAmplification));
  reportParseLimit(*this, xercesc::XMLErrs::EntityExpansionLimitExceeded, message);
}
