// Start tags: elements and their attributes.
//
// Tree mode makes the element node with one attribute node per attribute and
// makes it the node that receives what follows, until its end tag.
//
// Event mode queues "START-OF-ELEMENT" and, per attribute, "ATTRIBUTE-NAME"
// followed by the events of its value.  Those come from the value as it is
// written in the start tag, so that every reference in it is an event of its
// own between runs of plain text, and line ends, tabs and runs of spaces reach
// the program as written.  Two cursors walk an attribute:
//
//   written value   the characters between the quotes in the start tag
//   reported value  the value as the parser reports it, references replaced
//
// Each run of plain text advances both; a reference advances the reported
// cursor by the code units it stands for.  The reported value supplies the
// characters of references and, after a reference to a declared entity, the
// rest of the value with the entity expanded.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "base/memory.h"
#include "base/text_scan.hpp"
#include "base/utf16.h"
#include "parser/xml_dom_handlers.hpp"
#include "parser/xml_chars.hpp"
#include "parser/content_events.hpp"
#include "parser/event_queue.hpp"

namespace {

const XMLCh kEmptyText[1] = {0};

// Reads the name of the reference at *cursor (which points at "&") into
// destination (large enough), up to the next ";", and terminates it.  0 with
// *cursor past the ";", or 1 when the text ends first.
int readReferenceName(XMLCh *destination, const XMLCh **cursor) {
  const XMLCh *at = *cursor + 1;
  while (*at != 0 && *at != ';') *destination++ = *at++;
  *destination = 0;
  if (*at == 0) return 1;
  *cursor = at + 1;
  return 0;
}

// First occurrence of pattern (zero-terminated) in the zero-terminated text
// from, or null.
const XMLCh *findText(const XMLCh *from, const XMLCh *pattern) {
  XMLSize_t pattern_length = xercesc::XMLString::stringLen(pattern);
  if (pattern_length == 0) return from;
  const XMLCh first = pattern[0];
  for (; *from != 0; ++from) {
    if (*from != first) continue;
    // The pattern holds no zero unit, so a match never reads past the end
    // of from.
    XMLSize_t matched = 1;
    while (matched < pattern_length && from[matched] == pattern[matched]) ++matched;
    if (matched == pattern_length) return from;
  }
  return nullptr;
}

// The start of the tag that ends at tag_end: the offset of the last "<" at
// or before it, or 0 when there is none.  The bytes are searched back in
// windows that double from 256, so a search costs the tag's length, never
// the document's before it (a checked build looks at every byte a search
// is given).
uint32_t tagStart(const DocumentChars &text, uint32_t tag_end) {
  if (text.wide == nullptr) {
    size_t end = size_t(tag_end) + 1;
    size_t window = 256;
    while (end > 0) {
      const size_t from = end > window ? end - window : 0;
      if (const void *found = memrchr(text.ascii + from, '<', end - from))
        return uint32_t(static_cast<const XMLByte *>(found) - text.ascii);
      end = from;
      if (window < (size_t(1) << 20)) window *= 2;
    }
    return 0;
  }
  uint32_t tag_start = tag_end;
  while (tag_start > 0 && text[tag_start] != '<') --tag_start;
  return tag_start;
}

// Copies count characters of text from offset from into out: document
// bytes are widened sixteen at a time where the machine has SSE2.
void copyChars(const DocumentChars &text, size_t from, size_t count, XMLCh *out) {
  if (text.wide != nullptr) {
    text.copy(from, count, out);
    return;
  }
  const XMLByte *bytes = text.ascii + from;
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= count; i += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(block, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(block, zero));
  }
  if (i < count && count >= 16) {
    // The last characters, fewer than sixteen, as the sixteen that end the
    // copy: those written already are written again with the same units.
    const size_t last = count - 16;
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + last));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + last), _mm_unpacklo_epi8(block, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + last + 8), _mm_unpackhi_epi8(block, zero));
    return;
  }
#endif
  for (; i < count; ++i) out[i] = XMLCh(bytes[i]);
}

// The written value of an attribute, in place in the tag copy.
struct WrittenValue {
  const XMLCh *characters;  // zero-terminated
  XMLSize_t length;
  bool has_reference;  // an "&" among the characters
};

// The written value of the attribute whose "=" precedes *cursor: its
// closing quote becomes the value's terminator, and *cursor moves past it.
// False when the value is not quoted or not closed (as readQuotedValue
// fails).
bool writtenValueInPlace(XMLCh **cursor, WrittenValue *value) {
  XMLCh *at = *cursor;
  while (isXmlSpace(*at)) ++at;
  XMLCh quote = *at;
  if (quote != u'"' && quote != u'\'') return false;
  XMLCh *first = ++at;
  bool has_reference = false;
  while (*at != quote) {
    if (*at == 0) return false;
    if (*at == '&') has_reference = true;
    ++at;
  }
  *at = 0;
  *cursor = at + 1;
  *value = WrittenValue{first, static_cast<XMLSize_t>(at - first), has_reference};
  return true;
}

// The reported-value characters that count written characters produce: the
// parser turns a written CR LF pair into one character.
XMLSize_t reportedLength(const XMLCh *written, XMLSize_t count) {
  XMLSize_t produced = count;
  for (XMLSize_t i = 0; i + 1 < count; ++i)
    if (written[i] == 0x0D && written[i + 1] == 0x0A) --produced;
  return produced;
}

// The UTF-16 units of a numeric character reference name ("#65", "#x41"):
// 1 or 2 units in units, 0 when the name is not a valid reference.
int numericReferenceUnits(const XMLCh *name, XMLCh units[2]) {
  const XMLCh *digit = name + 1;
  unsigned base = 10;
  if (*digit == 'x') base = 16, ++digit;
  if (*digit == 0) return 0;
  uint32_t value = 0;
  for (; *digit != 0; ++digit) {
    unsigned weight;
    if (*digit >= '0' && *digit <= '9') weight = *digit - '0';
    else if (base == 16 && *digit >= 'a' && *digit <= 'f') weight = *digit - 'a' + 10;
    else if (base == 16 && *digit >= 'A' && *digit <= 'F') weight = *digit - 'A' + 10;
    else return 0;
    value = value * base + weight;
    if (value > 0x10FFFF) return 0;
  }
  if (value == 0 || cblxml_is_surrogate(value)) return 0;
  if (value < 0x10000) {
    units[0] = static_cast<XMLCh>(value);
    return 1;
  }
  units[0] = cblxml_high_surrogate_of(value);
  units[1] = cblxml_low_surrogate_of(value);
  return 2;
}

// How the events of one attribute ended.
enum class ValueOutcome { kComplete, kStopElement };

// Queues the value events of one attribute, whose written value is the
// zero-terminated written, and whose reported value is reported.  name is a
// work buffer as long as written, for the names of references.
ValueOutcome queueValueEvents(XmlDomHandlers &handlers, const XMLCh *written,
                              const XMLCh *reported, XMLCh *name) {
  XMLSize_t reported_length = xercesc::XMLString::stringLen(reported);
  XMLSize_t reported_cursor = 0;
  auto advanceReported = [&](XMLSize_t count) {
    reported_cursor = count < reported_length - reported_cursor ? reported_cursor + count
                                                                 : reported_length;
  };
  if (reported_length == 0) handlers.queueEvent(handlers.attribute_characters_name, kEmptyText, 0);

  const XMLCh *cursor = written;
  ValueOutcome outcome = ValueOutcome::kComplete;
  for (;;) {
    const XMLCh *ampersand = cursor;
    while (*ampersand != 0 && *ampersand != '&') ++ampersand;
    if (*ampersand == 0) break;
    XMLSize_t run = static_cast<XMLSize_t>(ampersand - cursor);
    if (run > 0) {
      handlers.queueEvent(handlers.attribute_characters_name, cursor, run);
      advanceReported(reportedLength(cursor, run));
    }
    cursor = ampersand;
    if (readReferenceName(name, &cursor) != 0) {
      outcome = ValueOutcome::kStopElement;
      break;
    }
    XMLCh single = predefinedEntityCharacter(name[0], name[0] != 0 ? name[1] : 0);
    if (single != 0) {
      handlers.queueEvent(handlers.attribute_character_name, &single, 1);
      advanceReported(1);
      continue;
    }
    if (name[0] == '#') {
      // The character comes from the reference as written, which stays right
      // where the parser's normalisation has shifted the reported value.
      XMLCh units[2];
      int count = numericReferenceUnits(name, units);
      const XMLCh *source = units;
      if (count == 0 && reported_cursor < reported_length) {
        source = reported + reported_cursor;
        count = (cblxml_is_high_surrogate(source[0]) && reported_cursor + 1 < reported_length)
                    ? 2 : 1;
      }
      if (count > 0)
        handlers.queueNationalCharacter(handlers.attribute_national_character_name, source, count);
      advanceReported(static_cast<XMLSize_t>(count > 0 ? count : 1));
      continue;
    }
    // A declared entity: the rest of the reported value carries its
    // expansion; the element's later attributes get no events.
    handlers.queueEvent(handlers.attribute_characters_name, reported + reported_cursor,
                        reported_length - reported_cursor);
    outcome = ValueOutcome::kStopElement;
    break;
  }
  if (outcome == ValueOutcome::kComplete && *cursor != 0)
    handlers.queueEvent(handlers.attribute_characters_name, cursor,
                        xercesc::XMLString::stringLen(cursor));
  return outcome;
}

// Event mode: the attributes of the start tag that the parser has just read.
void queueAttributeEvents(XmlDomHandlers &handlers, const xercesc::Attributes &attributes) {
  XMLSize_t count = attributes.getLength();
  const DocumentChars text = handlers.chars();
  uint32_t offset = handlers.locator != nullptr ? handlers.locatorOffset() : 0;
  // The parser stands just past the ">" of the tag: copy back to its "<".
  uint32_t tag_end = 0, tag_start = 0;
  bool have_tag = text && offset > 0;
  if (have_tag) {
    tag_end = offset - 1;
    tag_start = tagStart(text, tag_end);
    have_tag = text[tag_start] == '<';
  }
  // One work area holds the zero-terminated copy of the tag and a buffer
  // as long as it for the reference names.  It is the handler's, grown to
  // the longest tag so far.  The written values are read in place in the
  // copy.
  size_t tag_length = have_tag ? static_cast<size_t>(tag_end - tag_start) + 1 : 0;
  size_t slot = tag_length + 1;
  if (slot > SIZE_MAX / (4 * sizeof(XMLCh))) return;
  if (handlers.tag_scratch_units < 2 * slot) {
    size_t units = 2 * slot > 2 * handlers.tag_scratch_units ? 2 * slot
                                                              : 2 * handlers.tag_scratch_units;
    auto *grown = static_cast<XMLCh *>(
        cblxml_reallocate(handlers.tag_scratch, units * sizeof(XMLCh)));
    if (grown == nullptr) {
      // The element's attribute events are lost: nothing may follow them.
      handlers.memory_ran_out = true;
      return;
    }
    handlers.tag_scratch = grown;
    handlers.tag_scratch_units = units;
  }
  XMLCh *tag = handlers.tag_scratch;
  if (tag_length > 0) copyChars(text, tag_start, tag_length, tag);
  tag[tag_length] = 0;
  XMLCh *reference_name = tag + slot;

  XMLCh *cursor = tag;
  for (XMLSize_t i = 0; i < count; ++i) {
    const XMLCh *qname = attributes.getQName(i);
    handlers.queueEvent(handlers.attribute_name_name, qname, xercesc::XMLString::stringLen(qname));
    // An attribute not written in the tag (a default from the DTD) is not
    // found, and ends the element's attribute events.
    XMLCh *found = const_cast<XMLCh *>(findText(cursor, qname));
    if (found == nullptr) break;
    while (*found != 0 && *found != '=') ++found;
    if (*found == 0) break;
    cursor = found + 1;
    WrittenValue written;
    if (!writtenValueInPlace(&cursor, &written)) break;
    const XMLCh *reported = attributes.getValue(i);
    if (reported == nullptr) reported = kEmptyText;
    if (!written.has_reference) {
      // What queueValueEvents queues for a value without references: the
      // empty text for an empty reported value, then the written value.
      if (reported[0] == 0) handlers.queueEvent(handlers.attribute_characters_name, kEmptyText, 0);
      if (written.length > 0)
        handlers.queueEvent(handlers.attribute_characters_name, written.characters, written.length);
      continue;
    }
    ValueOutcome outcome = queueValueEvents(handlers, written.characters, reported, reference_name);
    if (outcome == ValueOutcome::kStopElement) break;
  }
}

// One string of a node as the parser hands it over.
struct Units {
  const XMLCh *units;
  XMLSize_t count;
};

Units unitsOf(const XMLCh *text) {
  return {text != nullptr ? text : kEmptyText,
          text != nullptr ? xercesc::XMLString::stringLen(text) : 0};
}

// The name an attribute node keeps: its local name, but for the reserved
// namespace of the prefix xml its qualified name (xml:lang, xml:space),
// which that prefix alone can name: so a record item named xml:lang stands
// for it, and the writer writes it back as it was.
const XMLCh *attributeNodeName(const xercesc::Attributes &attributes, XMLSize_t index) {
  const XMLCh *uri = attributes.getURI(index);
  if (uri != nullptr && uri[0] == 'h' && xercesc::XMLString::equals(uri, xercesc::XMLUni::fgXMLURIName))
    return attributes.getQName(index);
  return attributes.getLocalName(index);
}

// Tree mode, a document read as UTF-8: the node with its strings written
// straight into its room in the document's node blocks, laid out as the
// constructors lay them out (name, value, namespace; an empty value or
// namespace null, an empty name too unless name_kept).  Null when the
// blocks are not open or give no room: the caller makes the node the
// ordinary way.
DomNode *placeNode(XmlDomHandlers &handlers, int32_t kind, Units name, bool name_kept,
                   Units value, Units uri) {
  constexpr XMLSize_t kMostUnits = SIZE_MAX / 16;
  if (name.count > kMostUnits || value.count > kMostUnits || uri.count > kMostUnits)
    return nullptr;
  const size_t room =
      treeUtf8Room(name.count) + treeUtf8Room(value.count) + treeUtf8Room(uri.count);
  DomNode *node = reserveNodeInBlocks(handlers.document_node, kind, room);
  if (node == nullptr) return nullptr;
  char *at = reinterpret_cast<char *>(node + 1);
  if (name.count > 0 || name_kept) {
    setNodeName(node, at);
    at += writeTreeUtf8(name.units, name.count, at) + 1;
  }
  if (value.count > 0) {
    setNodeValue(node, at);
    at += writeTreeUtf8(value.units, value.count, at) + 1;
  } else {
    *at++ = 0;  // the unused value slot
  }
  if (uri.count > 0) {
    setNodeNamespaceUri(node, at);
    at += writeTreeUtf8(uri.units, uri.count, at) + 1;
  }
  settleNodeInBlocks(node, size_t(at - reinterpret_cast<char *>(node + 1)),
                     value.count > 0 && uri.count == 0);
  return node;
}

// The element node of a start tag, with its attributes, or null when memory
// ran out (memory_ran_out is then set).
DomNode *makeElement(XmlDomHandlers &handlers, const XMLCh *uri, const XMLCh *localname,
                     const xercesc::Attributes &attributes) {
  const XMLSize_t count = attributes.getLength();
  if (treeTextIsUtf8(handlers)) {
    DomNode *element = placeNode(handlers, DOM_ELEMENT, unitsOf(localname), true, {kEmptyText, 0},
                                 unitsOf(uri));
    for (XMLSize_t i = 0; element != nullptr && i < count; ++i) {
      DomNode *attribute =
          placeNode(handlers, DOM_ATTRIBUTE, unitsOf(attributeNodeName(attributes, i)), false,
                    unitsOf(attributes.getValue(i)), unitsOf(attributes.getURI(i)));
      if (attribute == nullptr) {
        // The blocks gave out midway: this element is left unlinked in them,
        // and made again the ordinary way.
        element = nullptr;
        break;
      }
      appendChildNode(element, attribute);
    }
    if (element != nullptr) return element;
  }

  using xercesc::XMLString;
  const char *name = treeText(handlers, 0, localname, XMLString::stringLen(localname));
  const char *namespace_uri = treeText(handlers, 1, uri, XMLString::stringLen(uri));
  DomNode *element = nullptr;
  int status = 1;
  if (name != nullptr && namespace_uri != nullptr)
    status = xe_xml_dom_element_node(handlers.document_node, &element, name, namespace_uri);
  if (status != 0) {
    xe_xml_dom_free_node(element, 0);
    handlers.memory_ran_out = true;
    return nullptr;
  }
  for (XMLSize_t i = 0; i < count; ++i) {
    const XMLCh *local = attributeNodeName(attributes, i);
    const XMLCh *attribute_uri = attributes.getURI(i);
    const XMLCh *value = attributes.getValue(i);
    const char *converted_name = treeText(handlers, 0, local, XMLString::stringLen(local));
    const char *converted_uri =
        treeText(handlers, 1, attribute_uri, XMLString::stringLen(attribute_uri));
    const char *converted_value = treeText(handlers, 2, value, XMLString::stringLen(value));
    DomNode *attribute = nullptr;
    if (converted_name != nullptr && converted_uri != nullptr && converted_value != nullptr &&
        xe_xml_dom_attr_node(handlers.document_node, &attribute, converted_name, converted_uri,
                             converted_value) == 0)
      appendChildNode(element, attribute);
    else
      handlers.memory_ran_out = true;
  }
  return element;
}

// Tree mode: the element node with its attributes, attached under
// current_node, which it then becomes.
void buildElement(XmlDomHandlers &handlers, const XMLCh *uri, const XMLCh *localname,
                  const xercesc::Attributes &attributes) {
  if (handlers.current_node == nullptr) return;  // no tree is being built
  endTreeText(handlers);
  DomNode *element = makeElement(handlers, uri, localname, attributes);
  if (element == nullptr) return;
  appendChildNode(handlers.current_node, element);
  handlers.current_node = element;
}

}  // namespace

void XmlDomHandlers::startElement(const XMLCh *const uri, const XMLCh *const localname,
                                  const XMLCh *const qname,
                                  const xercesc::Attributes &attributes) {
  if (!enterElement()) return;
  const XMLCh *safe_uri = uri != nullptr ? uri : kEmptyText;
  if (build_tree) {
    buildElement(*this, safe_uri, localname, attributes);
    return;
  }
  queueEvent(start_of_element_name, qname, xercesc::XMLString::stringLen(qname));
  if (attributes.getLength() > 0) queueAttributeEvents(*this, attributes);
}
