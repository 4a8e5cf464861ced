// The exception handlers of XML PARSE: from the parser error that ended a
// parse and the decoded document text around it, each handler chooses the
// exception code that the COBOL program sees in XML-CODE and the text of the
// "EXCEPTION" event.
//
// Texts are UTF-16 code units, the decoded document of the parse, always
// followed by one zero unit (so text[text_length] may be read).  Offsets are
// character offsets into it.  Every walk stays inside 0 .. text_length - 1.
#ifndef CBLXML_XMLPARSE_EXCEPTION_HANDLERS_HPP
#define CBLXML_XMLPARSE_EXCEPTION_HANDLERS_HPP

#include <cstdint>

#include <xercesc/util/XercesDefs.hpp>

#include "parser/parse_types.h"

class XmlDomHandlers;

// Number of slots of xml_perr_op_table: slot 0 is empty, 1 to 39 are handlers.
constexpr int32_t kExceptionSlotCount = 40;

// One exception handler.  record is zero-filled, its event_name already holds
// "EXCEPTION" and its prev points at the queue's tail; the handler sets its
// text (a new buffer converted with handlers->convertText and national), its
// code and a null next, may rename it and may hang one more record behind
// it.  text is the decoded document (text_length units plus a zero unit),
// position the error offset (0 .. text_length).  The caller links the
// record.  When memory runs out the text stays null.
using ExceptionHandler = void (*)(xd_parse_info *record, const XMLCh *text,
                                  uint32_t text_length, int32_t position,
                                  int32_t national, XmlDomHandlers *handlers);

extern "C" {
// The 40 slots; slot 0 is null.  Read-only data with C linkage.
extern const ExceptionHandler xml_perr_op_table[kExceptionSlotCount];
}

// The slot for a parser error: 1 to 39 for a handler, 0 for none, -1 for an
// error that produces no event.  domain is the parser's error domain
// (NUL-terminated UTF-16, may be null: no handler).
int32_t xml_perr_index(unsigned int code, const XMLCh *domain);

// A new zero-filled record named "EXCEPTION" (space padded), or null when
// memory runs out; its name is the constant one.  Made by handlers->newRecord
// when handlers is given (the record then belongs to that parse's queue and
// its texts are set through handlers->setRecordText), else a block of the
// allocator that the caller owns.
xd_parse_info *newExceptionRecord(XmlDomHandlers *handlers = nullptr);

// Whether the code unit c is an XML character: 0x9, 0xA, 0xD, 0x20..0xD7FF or
// 0xE000..0xFFFD (surrogate units, 0xFFFE and 0xFFFF are not).
bool isXmlChar(XMLCh c);

// The text predicates of the handlers.  Each takes the text, its length and
// an offset; "walking back from p" examines p, p - 1, ... 0 and "walking
// forward from f" examines f, f + 1, ... length - 1.  An offset outside the
// text examines only what lies inside it.
struct ExceptionText {
  const XMLCh *text;
  uint32_t length;

  // The unit at offset, or 0 for an offset outside the text.
  XMLCh at(int64_t offset) const;
  // Whether the text holds word (ASCII, NUL-terminated) at offset.
  bool startsWith(int64_t offset, const char *word) const;
  // The first offset of word, or -1.
  int64_t find(const char *word) const;
  // Whether word occurs anywhere in the text.
  bool contains(const char *word) const { return find(word) >= 0; }
  // Whether the first occurrence of word starts before offset.
  bool occursBefore(const char *word, int64_t offset) const;
  // The largest offset at or before offset holding "&", or -1.
  int64_t nearestAmpersand(int64_t offset) const;

  // Every unit from f to the end is a space, a line feed or a tab.
  bool onlySpaceFollows(int64_t f) const;
  // Walking back from p, a "<" not followed by "?" or "!" comes before ">".
  bool insideTag(int64_t p) const;
  // Walking back from p, "<!--" is met before "-->".
  bool insideComment(int64_t p) const;
  // Walking back from p, "<?" is met before "?>".
  bool insidePI(int64_t p) const;
  // Not inside a comment, and walking back from p a ">" comes before "<".
  bool inContent(int64_t p) const;
  // Walking forward from f, a quotation mark or "<" comes before ";", or the
  // end is reached.
  bool referenceUnclosed(int64_t f) const;
  // Walking back from p to a "<", twice the "=" passed minus the quotes
  // passed is 1.
  bool insideAttributeValue(int64_t p) const;
  // Among offsets 0 to p exactly one "<" is not followed by "?" or "!".
  bool singleTagBefore(int64_t p) const;
  // Walking back from p, a "/" comes before any "<".
  bool slashInTag(int64_t p) const;
  // Walking back from p, no "=" comes before the nearest "<" or the start.
  bool noEqualsInTag(int64_t p) const;
};

#endif
