// Document-level events: the start and end of the document, the XML
// declaration, the document type declaration, processing instructions,
// comments and the boundaries of CDATA sections.
//
// Event mode queues XML PARSE events.  Tree mode only adds processing
// instruction nodes (the XML declaration becomes one with target "xml") and
// takes the declared encoding as the encoding of every node text.
//
// Two handlers end a parse at once by throwing the parser's error-code type:
// the scanner catches XMLErrs::Codes as a first-fatal-error exit and returns
// from parse normally, without calling endDocument.  The value thrown is never
// delivered anywhere.
#include <cstdlib>
#include <cstring>

#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "base/memory.h"
#include "parser/exception_codes.hpp"
#include "parser/xml_dom_handlers.hpp"
#include "parser/xml_chars.hpp"
#include "parser/content_events.hpp"
#include "parser/event_queue.hpp"
#include "parser/handlers_setup.hpp"

namespace {

const XMLCh kEmptyText[1] = {0};

// Ends the parse quietly (see the file comment).
[[noreturn]] void abortParse() { throw xercesc::XMLErrs::F_HighBounds; }

bool isGiven(const XMLCh *value) { return value != nullptr && value[0] != 0; }


// True when the count characters at text equal the ASCII string literal.
bool equalsAscii(const XMLCh *text, size_t count, const char *literal) {
  size_t length = strlen(literal);
  if (count != length) return false;
  for (size_t i = 0; i < length; ++i)
    if (text[i] != static_cast<unsigned char>(literal[i])) return false;
  return true;
}

// The helpers below read a text by offset: a decoded text or DocumentChars.

// Offset of the nearest "<" at or before offset, or 0 when there is none.
template <typename Text>
uint32_t tagStartBefore(const Text &text, uint32_t offset) {
  for (uint32_t i = offset + 1; i > 0; --i)
    if (text[i - 1] == '<') return i - 1;
  return 0;
}

// True when the ASCII pattern stands at offset from of the length characters.
template <typename Text>
bool matchesAt(const Text &text, uint32_t length, uint32_t from, const char *pattern) {
  size_t count = strlen(pattern);
  if (from > length || length - from < count) return false;
  for (size_t k = 0; k < count; ++k)
    if (text[from + k] != static_cast<unsigned char>(pattern[k])) return false;
  return true;
}

// Offset of the first occurrence of the ASCII pattern at or after from, or
// length when there is none.
template <typename Text>
uint32_t findAscii(const Text &text, uint32_t length, uint32_t from, const char *pattern) {
  for (uint32_t i = from; i < length; ++i)
    if (matchesAt(text, length, i, pattern)) return i;
  return length;
}

// Offset of the "]" that closes the internal subset opened by the "[" at
// open: quoted literals, comments and processing instructions are stepped
// over, since they may hold a "]".  length when the subset does not end.
template <typename Text>
uint32_t internalSubsetEnd(const Text &text, uint32_t length, uint32_t open) {
  uint32_t i = open + 1;
  while (i < length) {
    const char *closer = nullptr;
    uint32_t opener_length = 1;
    if (text[i] == ']') return i;
    if (text[i] == '"') {
      closer = "\"";
    } else if (text[i] == '\'') {
      closer = "'";
    } else if (matchesAt(text, length, i, "<!--")) {
      closer = "-->", opener_length = 4;
    } else if (matchesAt(text, length, i, "<?")) {
      closer = "?>", opener_length = 2;
    } else {
      ++i;
      continue;
    }
    uint32_t end = findAscii(text, length, i + opener_length, closer);
    if (end >= length) return length;
    i = end + static_cast<uint32_t>(strlen(closer));
  }
  return length;
}

// The pseudo-attributes of the XML declaration, in the only order accepted.
enum DeclarationSeen : unsigned { kVersionSeen = 1, kEncodingSeen = 2, kStandaloneSeen = 4 };

// Queues "VERSION-INFORMATION", "ENCODING-DECLARATION" and
// "STANDALONE-DECLARATION" for the declaration that opens the decoded
// document.  Stops quietly at the first thing it does not accept; the events
// queued so far stay.
void queueDeclarationEvents(XmlDomHandlers &handlers) {
  const DocumentChars text = handlers.chars();
  uint32_t length = handlers.text_length;
  if (!text || !matchesAt(text, length, 0, "<?xml")) return;
  uint32_t close = findAscii(text, length, 0, "?>");
  if (close >= length) return;

  // Work on a zero-terminated copy of "<?xml" ... "?>" so that no reader
  // can run past the declaration.
  size_t copy_length = static_cast<size_t>(close) + 2;
  // The copy is no longer than the decoded text, so the sizes cannot wrap.
  const size_t copy_size = (copy_length + 1) * sizeof(XMLCh);
  XMLCh *declaration = static_cast<XMLCh *>(cblxml_allocate_zeroed(copy_size));
  XMLCh *value = static_cast<XMLCh *>(cblxml_allocate_zeroed(copy_size));
  if (declaration == nullptr || value == nullptr) {
    // The declaration's events are lost: nothing may be queued after them.
    handlers.memory_ran_out = true;
    cblxml_free(declaration);
    cblxml_free(value);
    return;
  }
  text.copy(0, copy_length, declaration);

  const XMLCh *cursor = declaration;
  while (*cursor != 0 && !isXmlSpace(*cursor)) ++cursor;
  unsigned seen = 0;
  while (*cursor != 0) {
    while (isXmlSpace(*cursor)) ++cursor;
    if (*cursor == 0 || (cursor[0] == '?' && cursor[1] == '>')) break;

    const XMLCh *name = cursor;
    while (*cursor != 0 && *cursor != '=' && !isXmlSpace(*cursor)) ++cursor;
    size_t name_length = static_cast<size_t>(cursor - name);
    while (isXmlSpace(*cursor)) ++cursor;
    if (*cursor != 0) ++cursor;  // the "="

    const char *event = nullptr;
    unsigned mark = 0;
    if (equalsAscii(name, name_length, "version") && seen == 0) {
      event = "VERSION-INFORMATION", mark = kVersionSeen;
    } else if (equalsAscii(name, name_length, "encoding") && seen == kVersionSeen) {
      event = "ENCODING-DECLARATION", mark = kEncodingSeen;
    } else if (equalsAscii(name, name_length, "standalone") && (seen & kVersionSeen) &&
               !(seen & kStandaloneSeen)) {
      event = "STANDALONE-DECLARATION", mark = kStandaloneSeen;
    } else {
      break;
    }
    memset(value, 0, (copy_length + 1) * sizeof(XMLCh));
    if (readQuotedValue(value, &cursor) != 0) break;
    seen |= mark;
    handlers.queueEvent(event, value, xercesc::XMLString::stringLen(value), 0);
  }
  cblxml_free(value);
  cblxml_free(declaration);
}

// The data of the "xml" processing instruction: version="v", then
// encoding="e" and standalone="s" when given, single spaces between them.
// Values are converted (not national).  Null when memory runs out.
char *declarationData(XmlDomHandlers &handlers, const XMLCh *const values[3]) {
  static const char *const kOpeners[3] = {"version=\"", " encoding=\"", " standalone=\""};
  char *converted[3] = {nullptr, nullptr, nullptr};
  size_t size = 1;
  bool complete = true;
  for (int i = 0; i < 3; ++i) {
    if (!isGiven(values[i])) continue;
    converted[i] =
        handlers.convertedCopy(values[i], xercesc::XMLString::stringLen(values[i]), 0);
    if (converted[i] == nullptr) complete = false;
    else size += strlen(kOpeners[i]) + strlen(converted[i]) + 1;
  }
  char *data = complete ? static_cast<char *>(cblxml_allocate(size)) : nullptr;
  if (data != nullptr) {
    char *cursor = data;
    for (int i = 0; i < 3; ++i) {
      if (converted[i] == nullptr) continue;
      size_t length = strlen(kOpeners[i]);
      memcpy(cursor, kOpeners[i], length);
      cursor += length;
      length = strlen(converted[i]);
      memcpy(cursor, converted[i], length);
      cursor += length;
      *cursor++ = '"';
    }
    *cursor = 0;
  }
  for (char *value : converted) cblxml_free(value);
  return data;
}

}  // namespace

void XmlDomHandlers::setDocumentLocator(const xercesc::Locator *const locator_in) {
  locator = locator_in;
}

void XmlDomHandlers::startDocument() {
  if (build_tree) return;
  if (!chars() || text_length == 0) {
    // Nothing decoded: one exception with an empty text, and no parse.
    queueEventOwned("EXCEPTION", static_cast<char *>(cblxml_allocate_zeroed(2)), 2, xml_code::kGeneric);
    abortParse();
  }
  queueEvent("START-OF-DOCUMENT", nullptr, 0, 0);
  queueDeclarationEvents(*this);
}

void XmlDomHandlers::endDocument() {
  if (build_tree) return;
  queueEvent("END-OF-DOCUMENT", nullptr, 0, 0);
}

void XmlDomHandlers::processingInstruction(const XMLCh *const target, const XMLCh *const data) {
  const XMLCh *safe_target = target != nullptr ? target : kEmptyText;
  const XMLCh *safe_data = data != nullptr ? data : kEmptyText;
  XMLSize_t target_length = xercesc::XMLString::stringLen(safe_target);
  XMLSize_t data_length = xercesc::XMLString::stringLen(safe_data);
  if (!build_tree) {
    queueEvent("PROCESSING-INSTRUCTION-TARGET", safe_target, target_length, 0);
    queueEvent("PROCESSING-INSTRUCTION-DATA", safe_data, data_length, 0);
    return;
  }
  if (current_node == nullptr) return;  // no tree is being built
  endTreeText(*this);
  char *converted_target = convertedCopy(safe_target, target_length, 0);
  char *converted_data = convertedCopy(safe_data, data_length, 0);
  DomNode *node = nullptr;
  if (converted_target == nullptr || converted_data == nullptr ||
      xe_xml_dom_pi_node(document_node, &node, converted_target, converted_data) != 0) {
    // The node did not take the texts over: the instruction is lost.
    cblxml_free(converted_target);
    cblxml_free(converted_data);
    memory_ran_out = true;
    return;
  }
  appendChildNode(current_node, node);
}

void XmlDomHandlers::startDTD(const XMLCh *const, const XMLCh *const public_id,
                              const XMLCh *const system_id) {
  if (build_tree) return;
  dtd_started = true;
  // The declaration's events and its check need the text as a whole.
  const XMLCh *decoded = decodedText();
  const XMLCh *document = decoded != nullptr ? decoded : kEmptyText;
  if (decoded == nullptr) text_length = 0;
  uint32_t offset = locator != nullptr
                        ? charOffset(locator->getColumnNumber(), locator->getLineNumber())
                        : text_length;
  // The last character that a text "up to and including offset" may take.
  uint32_t last = offset < text_length ? offset : text_length - (text_length > 0 ? 1 : 0);

  if (doctype_queued) {
    // A second document type declaration: report it and stop.  The parser
    // reports a second declaration as an error before it calls this (the
    // program receives 159); the check stands should a parser not.
    uint32_t count = text_length > 0 ? last + 1 : 0;
    queueEvent("EXCEPTION", document, count, xml_code::kSecondDocumentTypeDeclaration);
    abortParse();
  }

  uint32_t start = text_length > 0 ? tagStartBefore(document, last) : 0;
  uint32_t count = text_length > 0 ? last - start + 1 : 0;
  xd_parse_info *record = queueEvent("DOCUMENT-TYPE-DECLARATION", document + start, count, 0);
  doctype_queued = record != nullptr;

  // Comments up to the end of an internal subset belong to the declaration.
  doctype_subset_end = 0;
  if (offset < text_length && document[offset] == '[')
    doctype_subset_end = internalSubsetEnd(document, text_length, offset);

  // Without identifiers the text so far ends at the "[" or the name; endDTD
  // extends it to the end of the declaration.  The record holds a complete
  // owned text at every moment, so a parse that stops inside the internal
  // subset still delivers one.
  open_doctype = (!isGiven(public_id) && !isGiven(system_id)) ? record : nullptr;
  doctype_mark = offset;
}

void XmlDomHandlers::endDTD() {
  if (build_tree) return;
  xd_parse_info *record = open_doctype;
  open_doctype = nullptr;
  const XMLCh *text = decodedText();
  if (record == nullptr || text == nullptr || doctype_mark >= text_length ||
      text[doctype_mark] != '[' || locator == nullptr)
    return;
  uint32_t offset = charOffset(locator->getColumnNumber(), locator->getLineNumber());
  if (offset >= text_length) offset = text_length - 1;
  if (offset < doctype_mark) return;
  uint32_t start = tagStartBefore(text, doctype_mark);
  size_t completed_size = 0;
  char *completed = convertedCopy(text + start, offset - start + 1, national, &completed_size);
  // Without memory for the whole declaration the event goes without text,
  // as any event whose text cannot be held.
  if (completed == nullptr) memory_ran_out = true;
  setRecordText(record, completed, completed_size);
}

void XmlDomHandlers::comment(const XMLCh *const chars, const XMLSize_t length) {
  if (build_tree) return;
  if (doctype_subset_end != 0 && locator != nullptr &&
      charOffset(locator->getColumnNumber(), locator->getLineNumber()) <= doctype_subset_end)
    return;  // inside the document type declaration: not reported
  queueEvent("COMMENT", chars != nullptr ? chars : kEmptyText, chars != nullptr ? length : 0, 0);
}

void XmlDomHandlers::startCDATA() {
  if (build_tree) return;
  static const XMLCh kCdataStart[] = {'<', '!', '[', 'C', 'D', 'A', 'T', 'A', '[', 0};
  queueEvent("START-OF-CDATA-SECTION", kCdataStart, 9, 0);
}

void XmlDomHandlers::endCDATA() {
  if (build_tree) return;
  static const XMLCh kCdataEnd[] = {']', ']', '>', 0};
  queueEvent("END-OF-CDATA-SECTION", kCdataEnd, 3, 0);
}

void XmlDomHandlers::xmlDeclaration(const XMLCh *version, const XMLCh *encoding,
                                    const XMLCh *standalone) {
  if (!build_tree) return;
  // The tree's strings are UTF-8 whatever the document's encoding, so that
  // every value reaches the record (and comes back from it) as the
  // characters it is, references to characters the encoding lacks
  // included.  The "xml" instruction keeps the declared encoding: the
  // writer writes the document back in it (one the parser has no
  // transcoder for cannot have been read in it: the instruction says UTF-8).
  const XMLCh *tree_encoding = encoding;
  if (isGiven(encoding)) {
    xercesc::XMLTranscoder *declared = makeEncodingTranscoder(encoding);
    if (declared == nullptr) tree_encoding = xercesc::XMLUni::fgUTF8EncodingString;
    delete declared;
  }
  if (!isGiven(version) || current_node == nullptr) return;

  const XMLCh *const values[3] = {version, tree_encoding, standalone};
  char *data = declarationData(*this, values);
  char *target = static_cast<char *>(cblxml_allocate(4));
  DomNode *node = nullptr;
  // A declaration that cannot be made is lost from the tree: the parse
  // must then fail as for any other lost node, not end as a whole tree.
  if (data == nullptr || target == nullptr) {
    cblxml_free(data);
    cblxml_free(target);
    memory_ran_out = true;
    return;
  }
  memcpy(target, "xml", 4);
  if (xe_xml_dom_pi_node(document_node, &node, target, data) != 0) {
    cblxml_free(target);
    cblxml_free(data);
    memory_ran_out = true;
    return;
  }
  appendChildNode(current_node, node);
}
