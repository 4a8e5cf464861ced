// XmlDomHandlers: the one object through which Xerces-C reports a document
// to the parsing engine.  In tree-building mode it builds the DomNode tree
// and fills the caller's error report; in event mode it appends XML PARSE
// events to the caller's queue.  The parse driver creates one per parse and
// destroys it before returning; the tree, the queue and the report belong to
// the caller.
//
// The operations are defined by concern:
//   handlers_setup.cpp      construction, encodings, destruction
//   encoding_names.cpp      the encoding alias table
//   event_queue.cpp         queueEvent, convertText, charOffset, line starts
//   nesting_limit.cpp       refuseElement, leaveElement, NestingLimitHandler
//   expansion_limit.cpp     countDelivered and the parser's expansion bounds
//   error_report.cpp        the tree-mode error report (reportTreeError)
//   error_callbacks.cpp     warning, error, fatalError
//   document_events.cpp     document, declaration, DTD, PI, comment, CDATA
//   element_events.cpp      startElement and attributes
//   content_events.cpp      characters and endElement
// The parse driver (parse_driver.cpp) and the parser's last-error query
// (../host/parser_last_error.hpp) make and feed it.  The exception handlers
// of XML PARSE (../xmlparse/) reach event mode only through the exception
// hook that their side passes in with the parse.
#ifndef CBLXML_PARSER_XML_DOM_HANDLERS_HPP
#define CBLXML_PARSER_XML_DOM_HANDLERS_HPP

#include <cstdint>
#include <cstring>

#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/TransService.hpp>

#include "cblxml.h"
#include "parser/event_blocks.hpp"
#include "parser/event_queue.hpp"
#include "parser/parse_types.h"
#include "parser/tree_text.hpp"
#include "tree/dom_node.h"

struct DMHandle;
class ParserErrorQuery;
XERCES_CPP_NAMESPACE_BEGIN
class ReaderMgr;
XERCES_CPP_NAMESPACE_END
class XmlDomHandlers;

// Event mode: how a parser warning or fatal error gets a more specific
// report than the generic exception.  XML PARSE passes its exception
// handlers in with the parse; a parse without a hook reports every warning,
// error and fatal error as the generic exception.  Called with fatal set for
// a fatal error, clear for a warning (errors never reach it), and the error
// offset into the decoded text (0 .. text_length).  True when the hook has
// queued the report's records, or the report is one that produces no event;
// false when the caller is to queue the generic exception.  Never throws.
using ExceptionHook = bool (*)(XmlDomHandlers &handlers, bool fatal, uint32_t position);

// The fields of the handler object, by what they serve.  XmlDomHandlers
// derives from each group, so a field is named as it stands
// (handlers.tail, handlers.text).

// The characters of the decoded document by offset, wherever they are held:
// decoded (wide), or as the document's own bytes (ascii) where each byte is
// the character it stands for.  False when there is no document text.
struct DocumentChars {
  const XMLCh *wide = nullptr;
  const XMLByte *ascii = nullptr;

  XMLCh operator[](size_t offset) const {
    return wide != nullptr ? wide[offset] : XMLCh(ascii[offset]);
  }
  explicit operator bool() const { return wide != nullptr || ascii != nullptr; }
  // Copies count characters from offset from into out.
  void copy(size_t from, size_t count, XMLCh *out) const {
    if (wide != nullptr) {
      memcpy(out, wide + from, count * sizeof(XMLCh));
      return;
    }
    for (size_t i = 0; i < count; ++i) out[i] = XMLCh(ascii[from + i]);
  }
};

// What event-mode set-up needs to know of a document's bytes, found while
// they were copied: bytes is the copy when every byte of it is ASCII, null
// otherwise (or when memory ran out for the table); then first_zero is the
// offset of its first zero byte (its length when there is none), and
// line_starts (line_count entries) the table that buildLineStarts makes
// over its bytes, owned by the survey until set-up takes it.
struct DocumentSurvey {
  const void *bytes = nullptr;
  uint32_t first_zero = 0;
  uint32_t *line_starts = nullptr;
  uint32_t line_count = 0;
};

// The document as the parse sees it: the decoded text that positions and
// exception texts refer to, and the encodings around it.
struct HandlerDecodedDocument {
  // Event mode: the decoded document, zero-terminated, and its length (the
  // characters before its first zero).  A document whose bytes are all
  // ASCII, in an encoding that decodes each of them to itself, is not
  // decoded in advance: its bytes (ascii_text, ascii_size of them) stand
  // for the text, and text is made from them only when a whole text is
  // needed (decodedText: an exception, a document type declaration).  The
  // document's bytes outlive the handler.
  XMLCh *text = nullptr;
  uint32_t text_length = 0;
  const XMLByte *ascii_text = nullptr;
  uint32_t ascii_size = 0;
  // The document's encoding: decodes the document and converts texts back.
  xercesc::XMLTranscoder *transcoder = nullptr;
  // The data conversion library's handle and the length it decoded, for a
  // document whose encoding has no name (EBCDIC).
  DMHandle *dm_handle = nullptr;
  uint32_t dm_length = 0;
  // Where each line of text starts, for charOffset.
  uint32_t *line_starts = nullptr;
  uint32_t line_count = 0;
  // Event mode with dm_handle: the document as the data conversion library
  // gave it (UTF-8, converted_size bytes), kept for the parser so that it is
  // converted once; owned.
  char *converted_document = nullptr;
  uint32_t converted_size = 0;
};

// Event mode: the queue of XML PARSE events and what queueing needs.
struct HandlerEventQueue {
  // The last record of the caller's queue.
  xd_parse_info *tail = nullptr;
  // "EXCEPTION" events queued (or meant for a queue that is missing), and
  // records linked by linkRecord: the driver's event-mode status counts them.
  uint32_t exceptions_queued = 0;
  // Work area of convertedCopy for short texts (kShortTextCapacity bytes at
  // most), reused from one event to the next; owned.
  char *conversion_scratch = nullptr;
  // A document whose encoding holds zero bytes in its characters (UTF-16,
  // UCS-4) and a program that is not national: the UTF-8 transcoder that
  // event texts are converted with instead of transcoder, since an
  // alphanumeric text ends at its first zero byte; owned.
  xercesc::XMLTranscoder *utf8_text_transcoder = nullptr;
  // The last transcoder that event texts were converted with, and whether
  // it is the parser's own UTF-8 one (event_queue.cpp): asked once, not per
  // event.
  xercesc::XMLTranscoder *text_transcoder_seen = nullptr;
  bool text_transcoder_is_utf8 = false;
  // Work area of the attribute events (element_events.cpp): the copy of a
  // start tag and a buffer as long for reference names, reused from one
  // tag to the next; owned.
  XMLCh *tag_scratch = nullptr;
  size_t tag_scratch_units = 0;
  // Document type declaration (document_events.cpp): the record whose text
  // endDTD completes (null when none), the offset at which startDTD was
  // called, and the offset of the "]" that closes the internal subset (0 when
  // there is none), inside which comments are not reported.
  xd_parse_info *open_doctype = nullptr;
  // A "DOCUMENT-TYPE-DECLARATION" was queued: a second one is an exception.
  // Kept here because the records before the last may be delivered and
  // gone by then.
  bool doctype_queued = false;
  // startDTD was called: the document has a document type declaration,
  // whose entities the declaration hook of the driver counts as they
  // expand.
  bool dtd_started = false;
  uint32_t doctype_mark = 0;
  uint32_t doctype_subset_end = 0;
  // The XML PARSE side's exception handlers, or null (see ExceptionHook).
  ExceptionHook exception_hook = nullptr;
  // The blocks that records and texts are carved from (CBL_XMLPARSE_INTERFACE's
  // own parse), or null: each record and text is then a block of the
  // allocator, freed by xe_xmlparse_delete_info.  Not owned.
  EventBlocks *event_blocks = nullptr;
  // The constant names that queued names were last found to be, by the
  // address of the name queued (names queued are literals): a name costs a
  // lookup the first time only.
  struct NameCacheEntry {
    const char *queued = nullptr;
    const char *constant = nullptr;
  };
  static constexpr size_t kNameCacheEntries = 64;
  static constexpr size_t kNameCacheProbes = 4;
  NameCacheEntry name_cache[kNameCacheEntries];
  // The constant name of "EXCEPTION", which queued records are told by.
  const char *exception_name = xd_constant_event_name("EXCEPTION");
  // An event name that the handlers queue for most events, as its literal
  // and its constant, found once per parse: queueing it skips the name
  // cache.
  struct KnownEventName {
    explicit KnownEventName(const char *name)
        : literal(name), constant(xd_constant_event_name(name)) {}
    const char *literal;
    const char *constant;
  };
  const KnownEventName start_of_element_name{"START-OF-ELEMENT"};
  const KnownEventName end_of_element_name{"END-OF-ELEMENT"};
  const KnownEventName content_characters_name{"CONTENT-CHARACTERS"};
  const KnownEventName attribute_name_name{"ATTRIBUTE-NAME"};
  const KnownEventName attribute_characters_name{"ATTRIBUTE-CHARACTERS"};
  const KnownEventName content_character_name{"CONTENT-CHARACTER"};
  const KnownEventName attribute_character_name{"ATTRIBUTE-CHARACTER"};
  const KnownEventName content_national_character_name{"CONTENT-NATIONAL-CHARACTER"};
  const KnownEventName attribute_national_character_name{"ATTRIBUTE-NATIONAL-CHARACTER"};
  // The constant name of "START-OF-CDATA-SECTION", which the content
  // handler tells the section's text by.
  const char *start_of_cdata_name = xd_constant_event_name("START-OF-CDATA-SECTION");
};

// Tree mode: the tree being built and the caller's error report.
struct HandlerTreeBuilding {
  DomNode *document_node = nullptr;
  // The node that new children are appended to.
  DomNode *current_node = nullptr;
  xd_parse_error *error_report = nullptr;
  // The text node that characters() is still extending, with the length and
  // allocated size of its value (content_events.cpp), so that joining pieces
  // costs time linear in the text.
  DomNode *open_text = nullptr;
  size_t open_text_length = 0;
  size_t open_text_capacity = 0;
  // The white space that ends the text so far, held aside until the text
  // goes on or ends (content_events.cpp).  Owned.
  XMLCh *held_white = nullptr;
  size_t held_white_units = 0;
  size_t held_white_capacity = 0;
  // Work areas of the node strings (tree_text.hpp).
  TreeTextAreas tree_text;
};

class XmlDomHandlers : public xercesc::DefaultHandler,
                       public HandlerDecodedDocument,
                       public HandlerEventQueue,
                       public HandlerTreeBuilding {
 public:
  // Arguments as for xe_xml_dom_parse.  In event mode this detects and
  // decodes the document and may queue a set-up "EXCEPTION" (abandon).
  // event_blocks: see HandlerEventQueue (event mode only).  survey: what
  // copyDocumentSurveyed found of document, or null (event mode only).
  XmlDomHandlers(const void *document, uint32_t length, void **result,
                 xd_parse_error **error_report, uint32_t mode,
                 EventBlocks *event_blocks = nullptr, DocumentSurvey *survey = nullptr);
  ~XmlDomHandlers() override;

  XmlDomHandlers(const XmlDomHandlers &) = delete;
  XmlDomHandlers &operator=(const XmlDomHandlers &) = delete;

  // ContentHandler
  void characters(const XMLCh *const chars, const XMLSize_t length) override;
  void endDocument() override;
  void endElement(const XMLCh *const uri, const XMLCh *const localname,
                  const XMLCh *const qname) override;
  void processingInstruction(const XMLCh *const target,
                             const XMLCh *const data) override;
  void setDocumentLocator(const xercesc::Locator *const locator) override;
  void startDocument() override;
  void startElement(const XMLCh *const uri, const XMLCh *const localname,
                    const XMLCh *const qname,
                    const xercesc::Attributes &attrs) override;

  // ErrorHandler
  void warning(const xercesc::SAXParseException &exc) override;
  void error(const xercesc::SAXParseException &exc) override;
  void fatalError(const xercesc::SAXParseException &exc) override;
  void resetErrors() override;

  // LexicalHandler
  void comment(const XMLCh *const chars, const XMLSize_t length) override;
  void endCDATA() override;
  void endDTD() override;
  void startCDATA() override;
  void startDTD(const XMLCh *const name, const XMLCh *const publicId,
                const XMLCh *const systemId) override;

  // Called by the XML declaration hook of the driver; values may be null.
  void xmlDeclaration(const XMLCh *version, const XMLCh *encoding,
                      const XMLCh *standalone);

  // --- nesting limit and tree-mode error report (engine spine) ---

  // Called first thing by startElement: true while the element stays within
  // CBLXML_MAX_NESTING_DEPTH.  Past it the parse ends as by a fatal error:
  // the error is reported (event: "EXCEPTION" kGeneric; tree: the error report)
  // and the quiet stop XMLErrs::F_HighBounds is thrown, which the scanner
  // catches.  After memory ran out (memory_ran_out) the quiet stop is thrown
  // at once.  startElement must hold nothing that needs undoing when it
  // calls this (and a false result, should one come, means return at once).
  // In line: every element passes the test.
  bool enterElement() {
    if (memory_ran_out || depth >= CBLXML_MAX_NESTING_DEPTH) return refuseElement();
    ++depth;
    return true;
  }
  // enterElement past the limit or after memory ran out: the stop.
  bool refuseElement();
  // Called first thing by endElement.
  void leaveElement();
  // Adds weight to what the parse has delivered (characters of a piece, the
  // fixed weight of a piece or an entity expansion; expansion_limit.cpp).
  // Past delivered_allowance the parse ends as by a fatal error: the error
  // is reported (event: "EXCEPTION" 201; tree: the error report) and the
  // quiet stop XMLErrs::F_HighBounds is thrown, so the caller must hold
  // nothing that needs undoing.
  void countDelivered(uint64_t weight);
  // Tree mode: records a warning, error or fatal error in error_report.
  void reportTreeError(const xercesc::SAXParseException &exc, bool fatal);

  // --- shared services (event_queue.cpp) ---

  // Appends one event; name is a literal (see name_cache).  With text
  // non-null, count UTF-16 characters are
  // converted (national flag = this->national) into a zero-filled buffer of
  // 2 x count + 2 bytes; with text null the event has no text.
  xd_parse_info *queueEvent(const char *name, const XMLCh *text,
                            XMLSize_t count, int32_t code);
  // queueEvent(name.literal, text, count, 0) for one of the known names,
  // text not null: a short text in UTF-8 goes straight to its record.
  xd_parse_info *queueEvent(const KnownEventName &name, const XMLCh *text, XMLSize_t count);
  // Appends one event whose text is the buffer given, a block of
  // cblxml_allocate of text_size bytes (taken over; null and 0 for none).
  xd_parse_info *queueEventOwned(const char *name, char *text, size_t text_size,
                                 int32_t code);
  // Links a record made elsewhere (the exception handlers) at the tail; a
  // record made by newRecord, with its texts set by setRecordText.
  void linkRecord(xd_parse_info *record);
  // linkRecord's step for one record carved in the event blocks with a
  // constant name and no record behind it (the queue's fast paths): it ends
  // any run of text and becomes the tail.  The queue must have a tail; an
  // "EXCEPTION" the caller counts.
  inline void linkCarvedRecord(xd_parse_info *record);
  // A new zero-filled record for the queue: from the event blocks when the
  // parse has them, else a block of the allocator.  Null when memory runs
  // out.
  xd_parse_info *newRecord();
  // Gives record (made by newRecord) the text given, a block of
  // cblxml_allocate of text_size bytes (taken over; null for none); its
  // previous text is given back.  With event blocks the text is copied into
  // them; should that fail, the record is left without text and
  // memory_ran_out is set.
  void setRecordText(xd_parse_info *record, char *text, size_t text_size);
  // Appends an event whose text is the count UTF-16 units themselves, low
  // byte first, then one zero unit, whatever national says; null when memory
  // runs out (content_events.cpp).
  xd_parse_info *queueNationalCharacter(const KnownEventName &name, const XMLCh *units, int count);

  // Converts count UTF-16 characters into destination, a zero-filled buffer
  // of at least 2 x count + 2 bytes; never writes more than 2 x count.
  // Output past 2 x count bytes (UTF-8 of non-Latin text, UCS-4) is cut:
  // prefer convertedCopy, which sizes the buffer to the whole result.
  void convertText(const XMLCh *source, char *destination, XMLSize_t count,
                   int national);
  // A new buffer holding the whole conversion followed by at least four zero
  // bytes (so both a byte text and a national text end in a terminator); a
  // national text is exactly 2 x count bytes.  Null when memory runs out.
  // *size (when size is not null) receives the bytes of the block, 0 with a
  // null result.  The caller frees it with cblxml_free.
  char *convertedCopy(const XMLCh *source, XMLSize_t count, int national,
                      size_t *size = nullptr);
  // The conversion behind both: writes at most capacity bytes into the
  // zero-filled destination and returns the bytes written.
  size_t convertTextInto(const XMLCh *source, XMLSize_t count, int national,
                         char *destination, size_t capacity);
  // Bytes that hold the conversion of count characters in any target
  // encoding (four per UTF-16 unit) plus four zero bytes; 0 when that size
  // does not fit a size_t.
  static size_t convertedCapacity(XMLSize_t count);

  // Offset into text of the parser's (column, line); at most text_length.
  uint32_t charOffset(XMLFileLoc column, XMLFileLoc line) const;
  // charOffset of the locator's column and line (locator not null).  While
  // the parser reads the document itself, not an entity, they are read
  // from its reader, without the locator's search for the last external
  // entity that every piece of text would pay.
  uint32_t locatorOffset() const;
  // Whether texts are converted to UTF-8 by cblxml_write_utf8: no data
  // conversion handle, and the text transcoder is the UTF-8 one.  Every
  // text asks: the transcoder's kind is looked up once per transcoder.
  bool textsAreUtf8();

  // The document's characters, decoded or not (see HandlerDecodedDocument).
  DocumentChars chars() const { return DocumentChars{text, ascii_text}; }
  // The decoded text, zero-terminated after text_length characters; made
  // from the ASCII bytes at the first call.  Null when there is no text or
  // memory runs out.
  const XMLCh *decodedText();

  // Encoding alias to canonical name (UTF-16, NUL-terminated); the returned
  // pointer is either name itself or a static canonical string.
  static const XMLCh *normalizeEncodingName(const XMLCh *name);

  // Decodes count bytes into a new UTF-16 text (cblxml_allocate) terminated by a
  // zero unit; *characters receives its length up to the first zero unit.
  // With a transcoder that takes every byte its result is used, otherwise
  // the locale's multibyte conversion ("?" for a byte it cannot convert).
  // A leading byte-order mark is dropped, so that offsets agree with the
  // parser's columns.  Null (and *characters 0) when memory runs out.
  static XMLCh *decodeDocument(xercesc::XMLTranscoder *transcoder, const XMLByte *bytes,
                               size_t count, uint32_t *characters);

  // --- the parse itself, in both modes (the groups above hold the rest) ---

  // Set-up rejected the document: the driver does not parse it.
  bool abandon = false;
  bool build_tree = false;
  // Event mode: texts are UTF-16 for a national program.
  bool national = false;
  // The driver's mode word, kept for the handlers that need its bits.
  uint32_t mode = 0;
  // The parser's position, as the last setDocumentLocator gave it.
  const xercesc::Locator *locator = nullptr;
  // locatorOffset: the locator it last looked at, and that locator as the
  // parser's reader manager (null when it is not one).
  mutable const xercesc::Locator *locator_seen = nullptr;
  mutable const xercesc::ReaderMgr *reader_manager = nullptr;
  // Open elements, for the nesting limit (CBLXML_MAX_NESTING_DEPTH).
  uint32_t depth = 0;
  // The document element has ended: what follows it can only be the end
  // of the document or, in a source of several documents, the next one.
  bool root_ended = false;
  // The nesting limit ended the parse: the driver counts it as a fatal error.
  bool nesting_limit_reached = false;
  // The reader's record of the error being reported (set by the driver).
  const ParserErrorQuery *last_error = nullptr;
  // An allocation for the tree or the queue failed: something of the
  // document was lost.  No event is queued after it (the queue stays a
  // prefix of the document's events), the next element start ends the
  // parse, and the driver counts it as a failure; in event mode it ends the
  // queue with a generic "EXCEPTION".
  bool memory_ran_out = false;
  // Event mode, a run of character data that the parser delivers in several
  // pieces (content_events.cpp): the last record the previous piece queued
  // (a later piece continues the run while it is still the tail), the offset
  // in text where that piece's written characters ended, and whether the run
  // is the content of a CDATA section.
  const xd_parse_info *content_run_tail = nullptr;
  uint32_t content_run_end = 0;
  bool content_run_cdata = false;
  // Event mode, an ASCII document: the first ">" at or after offset
  // tag_end_from of the text was found at tag_end_at (text_length when
  // there is none); nothing found yet.  Pieces are located in document
  // order, so one search serves every piece before that ">".
  uint32_t tag_end_from = UINT32_MAX;
  uint32_t tag_end_at = 0;
  // The weight delivered so far and the weight allowed for the document
  // (set by the driver; expansion_limit.hpp), and whether the bound ended
  // the parse (the driver counts it as a fatal error).
  uint64_t delivered_weight = 0;
  uint64_t delivered_allowance = UINT64_MAX;
  bool expansion_limit_reached = false;

 private:
  // The named record of a new event, not yet linked; null when the event is
  // not kept (see event_queue.cpp).
  xd_parse_info *startRecord(const char *name, int32_t code);
  // queueEvent with event blocks.
  xd_parse_info *queueEventInBlocks(const char *name, const XMLCh *text, XMLSize_t count,
                                    int32_t code);
  // queueEventInBlocks for a constant name and a short text (or none) in
  // UTF-8: record and text carved at once.  Null, with nothing carved or
  // queued, when memory runs out.
  xd_parse_info *queueShortUtf8Event(const char *constant, const XMLCh *text, XMLSize_t count,
                                     int32_t code);
  // The constant name of a literal name (name_cache), or null.
  const char *constantEventName(const char *name);
  // Reports the nesting limit at the locator's position.
  void reportNestingLimit();
  // Reports the amplification bound at the locator's position.
  void reportExpansionLimit();
  void setUpTreeMode(void **result, xd_parse_error **report);
  void setUpEventMode(const XMLByte *bytes, uint32_t length, void **result,
                      DocumentSurvey *survey);
  // Queues the set-up "EXCEPTION" with the raw document and sets abandon.
  void rejectDocument(const XMLByte *bytes, uint32_t length, int32_t code);
  // Checks the XML declaration at the start of probe against the detected
  // encoding; may reject the document, or replace transcoder (true).
  bool checkEncodingDeclaration(const XMLByte *bytes, uint32_t length, const XMLCh *probe,
                                uint32_t probe_length, const XMLCh *detected);
  // Decodes through the data conversion library (no encoding name found).
  void decodeThroughDataConversion(const XMLByte *bytes, uint32_t length);

};

inline const char *XmlDomHandlers::constantEventName(const char *name) {
  // Every name the engine queues is a literal: a name costs a lookup the
  // first time only.  The slots of a name are tried in turn from the one
  // its address picks, so that two names in use together never keep
  // evicting each other.
  uintptr_t address = reinterpret_cast<uintptr_t>(name);
  size_t first = ((address >> 3) ^ (address >> 9)) % kNameCacheEntries;
  for (size_t probe = 0; probe < kNameCacheProbes; ++probe) {
    NameCacheEntry &entry = name_cache[(first + probe) % kNameCacheEntries];
    if (entry.queued == name) return entry.constant;
    if (entry.queued == nullptr) {
      entry.queued = name;
      entry.constant = xd_constant_event_name(name);
      return entry.constant;
    }
  }
  NameCacheEntry &evicted = name_cache[first];
  evicted.queued = name;
  evicted.constant = xd_constant_event_name(name);
  return evicted.constant;
}

// The content handler of a validation-only parse, which reports no content:
// it only keeps the nesting limit of its XmlDomHandlers.
class NestingLimitHandler : public xercesc::DefaultHandler {
 public:
  explicit NestingLimitHandler(XmlDomHandlers *handlers) : handlers_(handlers) {}
  void setDocumentLocator(const xercesc::Locator *const locator) override;
  void startElement(const XMLCh *const uri, const XMLCh *const localname,
                    const XMLCh *const qname, const xercesc::Attributes &attrs) override;
  void endElement(const XMLCh *const uri, const XMLCh *const localname,
                  const XMLCh *const qname) override;

 private:
  XmlDomHandlers *handlers_;
};

__attribute__((always_inline)) inline void XmlDomHandlers::linkCarvedRecord(
    xd_parse_info *record) {
  content_run_tail = nullptr;
  record->prev = tail;
  record->next = nullptr;
  tail->next = record;
  tail = record;
}

inline bool XmlDomHandlers::textsAreUtf8() {
  if (dm_handle != nullptr) return false;
  xercesc::XMLTranscoder *text_transcoder =
      utf8_text_transcoder != nullptr ? utf8_text_transcoder : transcoder;
  if (text_transcoder == nullptr) return false;
  if (text_transcoder != text_transcoder_seen) {
    text_transcoder_seen = text_transcoder;
    text_transcoder_is_utf8 = isUtf8Transcoder(text_transcoder);
  }
  return text_transcoder_is_utf8;
}

#endif
