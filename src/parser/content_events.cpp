// Character content and end tags.
//
// Tree mode joins the pieces of character data between two markup items
// into one text node.  The node being extended keeps a value buffer that
// grows geometrically (open_text, open_text_length, open_text_capacity of the
// handler), so a text delivered in many pieces costs time linear in its
// length; the buffer is cut to its exact size when the node can grow no more.
// The stored value is at every moment the pieces so far followed by one zero
// byte, less the white space that ends them: that is held aside until the
// text goes on or ends (endTreeText), and is then text as written: a tab,
// line feed or carriage return that ends a text is a character of it, as
// any reader of the document sees it.  A text of white space only makes no
// node.  The
// parser hands a text over in pieces that end at references and at comments,
// so a piece's own white-space end may lie inside the text.
//
// Event mode queues "CONTENT-CHARACTERS" per piece.  The parser delivers the
// character of a reference as the start of the piece that follows it; the
// handler finds that reference in the document and splits its character off
// as "CONTENT-CHARACTER" or "CONTENT-NATIONAL-CHARACTER".  It looks only at
// the written extent of the piece: a long run comes in pieces of about a
// mebibyte, and each piece after the first starts where the one before it
// ended (content_run_end), so the run is examined once, in linear time.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <xercesc/util/XMLString.hpp>

#include "base/memory.h"
#include "base/text_scan.hpp"
#include "base/utf16.h"
#include "parser/expansion_limit.hpp"
#include "parser/xml_dom_handlers.hpp"
#include "parser/xml_chars.hpp"
#include "parser/content_events.hpp"

namespace {

// Length of the piece: the units before its first zero unit, and never more
// than the parser says it passed.
XMLSize_t pieceLength(const XMLCh *chars, XMLSize_t length) {
  if (chars == nullptr) return 0;
#if defined(__SSE2__)
  // Sixteen units a step while no zero is among them, then eight at a
  // time, the last eight (fewer than eight left) as the eight that end the
  // piece: the units before them hold no zero, so the first zero among them
  // is the piece's.
  if (length >= 8) {
    const __m128i zero = _mm_setzero_si128();
    XMLSize_t from = 0;
    for (; from + 16 <= length; from += 16) {
      const __m128i *at = reinterpret_cast<const __m128i *>(chars + from);
      const __m128i zeros = _mm_or_si128(_mm_cmpeq_epi16(_mm_loadu_si128(at), zero),
                                         _mm_cmpeq_epi16(_mm_loadu_si128(at + 1), zero));
      if (_mm_movemask_epi8(zeros) != 0) break;
    }
    if (from == length) return length;
    for (XMLSize_t i = from;; i += 8) {
      if (i + 8 > length) i = length - 8;
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i));
      const int zeros = _mm_movemask_epi8(_mm_cmpeq_epi16(block, zero));
      if (zeros != 0) return i + XMLSize_t(__builtin_ctz(unsigned(zeros))) / 2;
      if (i + 8 == length) return length;
    }
  }
#endif
  return cblxml_units_before_zero(chars, length);
}

// Cuts the value of the text node being extended to its exact size and
// forgets the node: it can receive no more pieces.
void finishOpenText(XmlDomHandlers &handlers) {
  DomNode *node = handlers.open_text;
  handlers.open_text = nullptr;
  if (node == nullptr || handlers.open_text_capacity <= handlers.open_text_length + 1) return;
  resizeNodeValue(node, handlers.open_text_length + 1, handlers.open_text_length + 1);
}

// Makes room for needed bytes in the value of the text node being extended,
// growing it geometrically so that a text of many pieces costs time linear
// in its length.  False, with memory_ran_out set, when it cannot grow.
bool reserveOpenText(XmlDomHandlers &handlers, DomNode *node, size_t needed) {
  if (needed <= handlers.open_text_capacity) return true;
  size_t capacity = handlers.open_text_capacity;
  size_t grown = capacity <= SIZE_MAX / 2 ? capacity * 2 : SIZE_MAX;
  if (grown < needed) grown = needed;
  if (resizeNodeValue(node, handlers.open_text_length + 1, grown) == nullptr) {
    handlers.memory_ran_out = true;
    return false;
  }
  handlers.open_text_capacity = grown;
  return true;
}

// Appends count bytes to the value of the text node, which becomes the node
// being extended.  On a failed allocation the value stays as it was and
// memory_ran_out is set.
void appendToText(XmlDomHandlers &handlers, DomNode *node, const char *bytes, size_t count) {
  if (handlers.open_text != node) {
    finishOpenText(handlers);
    handlers.open_text = node;
    handlers.open_text_length = nodeValue(node) != nullptr ? strlen(nodeValue(node)) : 0;
    handlers.open_text_capacity = handlers.open_text_length + 1;
  }
  size_t length = handlers.open_text_length;
  if (count == 0 || count > SIZE_MAX - length - 1) return;
  if (!reserveOpenText(handlers, node, length + count + 1)) return;
  memcpy(nodeValue(node) + length, bytes, count);
  nodeValue(node)[length + count] = 0;
  handlers.open_text_length = length + count;
}

// Tree mode, a document read as UTF-8: count units appended to the text
// node being extended, written straight into its value (as_spaces: the
// trailing white space as spaces).
void appendUtf8ToText(XmlDomHandlers &handlers, const XMLCh *chars, XMLSize_t count,
                      bool as_spaces) {
  DomNode *node = handlers.open_text;
  size_t length = handlers.open_text_length;
  if (count > SIZE_MAX / 4 || treeUtf8Room(count) > SIZE_MAX - length) {
    handlers.memory_ran_out = true;
    return;
  }
  if (!reserveOpenText(handlers, node, length + treeUtf8Room(count))) return;
  handlers.open_text_length =
      length + writeTreeUtf8(chars, count, nodeValue(node) + length, as_spaces);
}

// The text node the piece begins, made the moment the node becomes the one
// being extended.
void startText(XmlDomHandlers &handlers, DomNode *parent, DomNode *node, size_t bytes) {
  appendChildNode(parent, node);
  handlers.open_text = node;
  handlers.open_text_length = bytes;
  handlers.open_text_capacity = bytes + 1;
}

// Tree mode, a document read as UTF-8: a text node of count units with its
// value written straight into its room in the node blocks (as_spaces: the
// trailing white space as spaces).  False when the blocks are not open or
// give no room.
bool placeText(XmlDomHandlers &handlers, DomNode *parent, const XMLCh *chars, XMLSize_t count,
               bool as_spaces) {
  static const char kName[] = "text";
  if (count > SIZE_MAX / 4) return false;
  DomNode *node = reserveNodeInBlocks(handlers.document_node, DOM_TEXT,
                                      sizeof kName + treeUtf8Room(count));
  if (node == nullptr) return false;
  char *name = reinterpret_cast<char *>(node + 1);
  memcpy(name, kName, sizeof kName);
  char *value = name + sizeof kName;
  size_t bytes = writeTreeUtf8(chars, count, value, as_spaces);
  setNodeName(node, name);
  setNodeValue(node, value);
  settleNodeInBlocks(node, sizeof kName + bytes + 1, 1);
  startText(handlers, parent, node, bytes);
  return true;
}

// Adds count units to the text under parent: to the text node being
// extended, or to a new one.  as_spaces: the units' trailing white space
// is stored as spaces.
void addTextUnits(XmlDomHandlers &handlers, DomNode *parent, const XMLCh *chars, XMLSize_t count,
                  bool as_spaces) {
  const bool continues =
      handlers.open_text != nullptr && nodeLastChild(parent) == handlers.open_text;
  if (continues && treeTextIsUtf8(handlers)) {
    appendUtf8ToText(handlers, chars, count, as_spaces);
    return;
  }
  if (!continues) {
    finishOpenText(handlers);
    if (treeTextIsUtf8(handlers) && placeText(handlers, parent, chars, count, as_spaces)) return;
  }
  size_t bytes = 0;
  const char *converted = treeText(handlers, 0, chars, count, &bytes, as_spaces);
  DomNode *node = nullptr;
  if (converted == nullptr) {
    handlers.memory_ran_out = true;
  } else if (continues) {
    appendToText(handlers, handlers.open_text, converted, bytes);
  } else if (xe_xml_dom_text_node(handlers.document_node, &node, converted, bytes, 1) == 0) {
    startText(handlers, parent, node, bytes);
  } else {
    handlers.memory_ran_out = true;
  }
}

// Keeps count units of white space aside, after those kept already.
void holdWhiteSpace(XmlDomHandlers &handlers, const XMLCh *chars, XMLSize_t count) {
  if (count == 0) return;
  size_t held = handlers.held_white_units;
  if (count > SIZE_MAX / sizeof(XMLCh) - held) {
    handlers.memory_ran_out = true;
    return;
  }
  if (held + count > handlers.held_white_capacity) {
    size_t grown = 2 * (held + count);
    if (grown < 64) grown = 64;
    if (grown > SIZE_MAX / sizeof(XMLCh)) grown = held + count;
    auto *bigger =
        static_cast<XMLCh *>(cblxml_reallocate(handlers.held_white, grown * sizeof(XMLCh)));
    if (bigger == nullptr) {
      handlers.memory_ran_out = true;
      return;
    }
    handlers.held_white = bigger;
    handlers.held_white_capacity = grown;
  }
  memcpy(handlers.held_white + held, chars, count * sizeof(XMLCh));
  handlers.held_white_units = held + count;
}

// Tree mode: adds one piece to the text under current_node.  The white
// space that ends the text so far is held aside until the text goes on
// (then it is text as written) or ends (endTreeText).
void addTextPiece(XmlDomHandlers &handlers, const XMLCh *chars, XMLSize_t count) {
  DomNode *parent = handlers.current_node;
  // No tree is being built, or the text stands outside the document element,
  // where the document node takes none.
  if (parent == nullptr || parent->kind == DOM_DOCUMENT) return;
  XMLSize_t body = count;
  while (body > 0 && isXmlSpace(chars[body - 1])) --body;
  if (body > 0) {
    if (handlers.held_white_units > 0) {
      addTextUnits(handlers, parent, handlers.held_white, handlers.held_white_units, false);
      handlers.held_white_units = 0;
    }
    addTextUnits(handlers, parent, chars, body, false);
  }
  holdWhiteSpace(handlers, chars + body, count - body);
}

}  // namespace

void endTreeText(XmlDomHandlers &handlers) {
  if (handlers.held_white_units > 0) {
    // White space that ends a text is kept as written; a text of white
    // space only makes no node.
    DomNode *parent = handlers.current_node;
    if (parent != nullptr && handlers.open_text != nullptr &&
        nodeLastChild(parent) == handlers.open_text)
      addTextUnits(handlers, parent, handlers.held_white, handlers.held_white_units, false);
    handlers.held_white_units = 0;
  }
  finishOpenText(handlers);
}

namespace {

// Event mode: where the piece was written, from the parser's position at
// the call.  The parser stands on the "<" that ends the piece, just past the
// "&" of the reference that ends it, or, when it hands a long run of text
// over in pieces, inside the text after the piece.
struct WrittenPiece {
  int64_t first;  // offset of its first written character
  int64_t last;   // offset of its last written character
  uint32_t next;  // offset where the next piece of the same run starts
};

WrittenPiece writtenPiece(const XmlDomHandlers &handlers, bool continues_run) {
  uint32_t position = handlers.locatorOffset();
  WrittenPiece piece{0, int64_t(position) - 1, position};
  if (position > 0 && handlers.chars()[position - 1] == '&') {
    piece.last = int64_t(position) - 2;
    piece.next = position - 1;
  }
  // A piece that continues a run starts where the previous one ended; the
  // first piece of a run is bounded only by the markup before it.
  if (continues_run) piece.first = handlers.content_run_end;
  return piece;
}

// Event mode: the offset of the last "&" or ">" among the characters first
// to last of the document, or -1 when there is none.  Document bytes are
// searched sixteen at a time from the end where the machine has SSE2.
int64_t lastAmpersandOrTagEnd(const DocumentChars &text, int64_t first, int64_t last) {
#if defined(__SSE2__)
  if (text.wide == nullptr) {
    const __m128i ampersand = _mm_set1_epi8('&');
    const __m128i tag_end = _mm_set1_epi8('>');
    for (; last - first + 1 >= 16; last -= 16) {
      __m128i block =
          _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.ascii + (last - 15)));
      int hits = _mm_movemask_epi8(
          _mm_or_si128(_mm_cmpeq_epi8(block, ampersand), _mm_cmpeq_epi8(block, tag_end)));
      if (hits != 0) return last - 15 + (31 - __builtin_clz(unsigned(hits)));
    }
    if (last >= first && last >= 15) {
      // Fewer than sixteen left: the sixteen bytes that end at last, those
      // before first masked off.
      int64_t start = last - 15;
      __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.ascii + start));
      int hits = _mm_movemask_epi8(
          _mm_or_si128(_mm_cmpeq_epi8(block, ampersand), _mm_cmpeq_epi8(block, tag_end)));
      hits &= ~((1 << (first - start)) - 1);
      return hits != 0 ? start + (31 - __builtin_clz(unsigned(hits))) : -1;
    }
  }
#endif
  for (int64_t j = last; j >= first; --j) {
    XMLCh c = text[j];
    if (c == '>' || c == '&') return j;
  }
  return -1;
}

// Event mode, an ASCII document: the offset of the first ">" at or after
// from, text_length when there is none.  The search goes on from the last
// one, so the pieces of a document search its bytes once in all.
uint32_t tagEndAfter(XmlDomHandlers &handlers, uint32_t from) {
  if (from < handlers.tag_end_from || from > handlers.tag_end_at) {
    const uint32_t length = handlers.text_length;
    const void *found =
        from < length ? memchr(handlers.ascii_text + from, '>', length - from) : nullptr;
    handlers.tag_end_from = from;
    handlers.tag_end_at =
        found != nullptr ? uint32_t(static_cast<const XMLByte *>(found) - handlers.ascii_text)
                         : length;
  }
  return handlers.tag_end_at;
}

// Event mode: the offset of the "&" of the reference whose character starts
// the piece, or -1 when the piece does not start with a reference: walking
// back over the piece as written, the nearest "&" or ">".  A reference ends
// the piece before it, so a piece whose start is known holds one only at
// that start: without an "&" there the walk is not needed.
int64_t referenceAtPieceStart(XmlDomHandlers &handlers, const WrittenPiece &piece,
                              bool start_known) {
  const DocumentChars text = handlers.chars();
  if (start_known && (piece.first > piece.last || text[piece.first] != '&')) return -1;
  if (start_known && text.wide == nullptr && !handlers.dtd_started) {
    // The "&" at the start is then the piece's only one (no entity is
    // declared, so every written character after the reference is the
    // piece's own), and the walk back would stop at a ">" after it.
    return tagEndAfter(handlers, uint32_t(piece.first) + 1) > piece.last ? piece.first : -1;
  }
  int64_t j = lastAmpersandOrTagEnd(text, piece.first, piece.last);
  return j >= 0 && text[j] == '&' ? j : -1;
}

// Event mode: the events of one piece of character data.  The reference is
// classified by the characters after its "&" that lie within the piece as
// written.
void queueReferencePiece(XmlDomHandlers &handlers, const XMLCh *chars, XMLSize_t count,
                         const WrittenPiece &piece, bool start_known) {
  int64_t reference = referenceAtPieceStart(handlers, piece, start_known);
  if (reference < 0) {
    handlers.queueEvent(handlers.content_characters_name, chars, count);
    return;
  }
  const DocumentChars text = handlers.chars();
  XMLCh first = reference + 1 <= piece.last ? text[reference + 1] : 0;
  XMLCh second = reference + 2 <= piece.last ? text[reference + 2] : 0;
  XMLCh single = predefinedEntityCharacter(first, second);
  XMLSize_t taken = 0;
  if (single != 0) {
    handlers.queueEvent(handlers.content_character_name, &single, 1);
    taken = 1;
  } else if (first == '#') {
    taken = (cblxml_is_high_surrogate(chars[0]) && count >= 2) ? 2 : 1;
    handlers.queueNationalCharacter(handlers.content_national_character_name, chars,
                                    static_cast<int>(taken));
  }
  if (taken < count)
    handlers.queueEvent(handlers.content_characters_name, chars + taken, count - taken);
}

// Whether record is "START-OF-CDATA-SECTION": a record named by a constant
// is told by the address alone.  The names of the content events, which
// most often stand before a piece, are constants that are not it.
bool isStartOfCdata(const XmlDomHandlers &handlers, const xd_parse_info *record) {
  const char *name = record != nullptr ? record->event_name : nullptr;
  if (name == handlers.start_of_cdata_name) return name != nullptr;
  if (name == nullptr || name == handlers.content_characters_name.constant ||
      name == handlers.end_of_element_name.constant ||
      name == handlers.start_of_element_name.constant)
    return false;
  return !xd_is_constant_event_name(name) && xd_event_is(record, "START-OF-CDATA-SECTION");
}

// Event mode: one piece of character data.  A run of text longer than the
// parser's buffer comes in several pieces with no other event between them;
// each piece after the first is located from where the previous one ended,
// so that the run costs time linear in its length and no piece is taken for
// one that starts with a reference written before the run.
void queueContentEvents(XmlDomHandlers &handlers, const XMLCh *chars, XMLSize_t count) {
  bool continues_run =
      handlers.content_run_tail != nullptr && handlers.content_run_tail == handlers.tail;
  bool cdata =
      isStartOfCdata(handlers, handlers.tail) || (continues_run && handlers.content_run_cdata);
  bool located = handlers.chars() && handlers.locator != nullptr;
  WrittenPiece piece{0, -1, 0};
  if (located) piece = writtenPiece(handlers, continues_run);
  if (cdata || count == 0 || !located) {
    handlers.queueEvent(handlers.content_characters_name, chars, count);
  } else {
    queueReferencePiece(handlers, chars, count, piece, continues_run);
  }
  handlers.content_run_tail = handlers.tail;
  handlers.content_run_end = piece.next;
  handlers.content_run_cdata = cdata;
}

}  // namespace

xd_parse_info *XmlDomHandlers::queueNationalCharacter(const KnownEventName &name,
                                                      const XMLCh *units, int count) {
  // Low byte first, then one zero unit.
  const size_t size = static_cast<size_t>(count) * 2 + 2;
  if (event_blocks != nullptr && tail != nullptr && !memory_ran_out && name.constant != nullptr) {
    // Carved with its record, as queueEventOwned would copy it there.
    xd_parse_info *record = event_blocks->reserveRecordWithText(size);
    if (record != nullptr) {
      char *text = EventBlocks::reservedText(record);
      record->event_name = const_cast<char *>(name.constant);
      record->code = 0;
      for (int i = 0; i < count; ++i) cblxml_store_national_unit(text + 2 * i, units[i]);
      memset(text + 2 * count, 0, 2);
      record->text = text;
      record->text_size = size;
      event_blocks->keepRecordWithText(size);
      linkCarvedRecord(record);
      return record;
    }
  }
  char *bytes = static_cast<char *>(cblxml_allocate_zeroed(size));
  if (bytes == nullptr) {
    memory_ran_out = true;  // the event is lost: nothing may follow it
    return nullptr;
  }
  for (int i = 0; i < count; ++i) cblxml_store_national_unit(bytes + 2 * i, units[i]);
  return queueEventOwned(name.literal, bytes, size, 0);
}

void XmlDomHandlers::characters(const XMLCh *const chars, const XMLSize_t length) {
  if (build_tree) {
    XMLSize_t count = pieceLength(chars, length);
    countDelivered(uint64_t(count) + kPieceWeight);
    addTextPiece(*this, chars, count);
    return;
  }
  // A zero unit is no character of XML: the parser stops at the fatal error
  // it raises before handing one over, so an event-mode piece is taken
  // whole.  Were one there all the same, the delivered text would still
  // end at it, as every event text is measured to its first zero.
  static const XMLCh kEmptyText[1] = {0};
  XMLSize_t count = chars != nullptr ? length : 0;
  countDelivered(uint64_t(count) + kPieceWeight);
  queueContentEvents(*this, chars != nullptr ? chars : kEmptyText, count);
}

void XmlDomHandlers::endElement(const XMLCh *const, const XMLCh *const,
                                const XMLCh *const qname) {
  leaveElement();
  if (build_tree) {
    endTreeText(*this);
    if (current_node != nullptr) current_node = nodeParent(current_node);
    return;
  }
  queueEvent(end_of_element_name, qname, xercesc::XMLString::stringLen(qname));
}
