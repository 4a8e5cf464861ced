// XML PARSE statement, event interface: CBL_XMLPARSE_INTERFACE hands a COBOL
// program one event of its XML PARSE per call, as the values of XML-EVENT,
// XML-TEXT or XML-NTEXT and XML-CODE.  The first call copies the document
// and starts a progressive parse of the copy in one XmlParseRun; each call
// delivers the next queued xd_parse_info record, and when none is queued
// has the parse scan its next piece first, so that the queue (records
// carved from the run's event blocks) holds a handful of events, never the
// whole document's.  Also here: the by-value wrapper, the exception
// entries, put4ws and the record destructor.
//
// Lifecycle of one XML PARSE, as seen in the caller's handle word:
//
//   NULL --first call [copy, scan the prolog, deliver record 1]--> RUNNING
//   RUNNING --call [scan while nothing follows run->next, deliver it]-->
//            RUNNING | NULL
//   any state --release call [free the run, or the last text]--> NULL
//
//   In NULL no record belongs to the caller; a call with the document and
//   length arguments starts a new parse.  In RUNNING the handle word points
//   at the XmlParseRun, which owns the queue and the parse: run->next is the
//   next record to deliver, and every block that holds only delivered
//   records has been given back.  The parse scans only when the record
//   about to be delivered is the last one queued, after the blocks before
//   it were given back, so the last record, the only one the parse looks
//   back at, is always still there.  Delivering the last record
//   ("END-OF-DOCUMENT", or the last "EXCEPTION" after a fatal error) frees
//   the run and leaves the handle NULL.
//
// Every queue a parse makes ends with a final record,
// "END-OF-DOCUMENT" or "EXCEPTION": when memory ran out before the parse
// could queue one, a generic "EXCEPTION" (code 201, no text) is added, from
// static storage when even that record cannot be made.
//
// The text word: while RUNNING it points into the run's blocks (the text of
// the record just delivered) or at the run's copy of the document (the
// first event's text), valid until the next call.  The text of the last
// event is a block of its own that the text word owns: the release call
// frees it, so a program ends every XML PARSE with a release call.
#include "xmlparse/xmlparse_interface.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "cblxml.h"
#include "host/host_runtime.h"
#include "base/memory.h"
#include "base/program_memory.h"
#include "base/text_scan.hpp"
#include "parser/event_blocks.hpp"
#include "parser/exception_codes.hpp"
#include "parser/parse_types.h"
#include "parser/line_starts.hpp"

namespace {

constexpr char kStartOfDocument[] = "START-OF-DOCUMENT";
constexpr char kEndOfDocument[] = "END-OF-DOCUMENT";
constexpr char kException[] = "EXCEPTION";
constexpr char kContentNational[] = "CONTENT-NATIONAL-CHARACTER";
constexpr char kAttributeNational[] = "ATTRIBUTE-NATIONAL-CHARACTER";

// Texts handed out by this file carry two zero bytes past their length, so
// byte texts and national texts alike are terminated for C callers.
constexpr size_t kTerminatorSize = 2;


// The constant names of the events this file tells apart.
const char *const kStartOfDocumentName = xd_constant_event_name(kStartOfDocument);
const char *const kEndOfDocumentName = xd_constant_event_name(kEndOfDocument);
const char *const kExceptionName = xd_constant_event_name(kException);
const char *const kContentNationalName = xd_constant_event_name(kContentNational);
const char *const kAttributeNationalName = xd_constant_event_name(kAttributeNational);

// Whether record is the event name, whose constant name is constant: a
// record named by a constant is told by the address alone.
bool isEvent(const xd_parse_info *record, const char *name, const char *constant) {
  if (record != nullptr && xd_is_constant_event_name(record->event_name))
    return record->event_name == constant;
  return xd_event_is(record, name);
}

bool isNationalEvent(const xd_parse_info *record) {
  return isEvent(record, kContentNational, kContentNationalName) ||
         isEvent(record, kAttributeNational, kAttributeNationalName);
}

// The final record of a parse that memory could not give one: a generic
// "EXCEPTION" without text, never freed.  Only the handle word of one parse
// at a time points at it, and nothing writes to it.
xd_parse_info kOutOfMemoryRecord = {const_cast<char *>(kExceptionName),
                                    nullptr, xml_code::kGeneric, nullptr, nullptr, 0};

// What delivery needs to know of a record's event, found once per record:
// a constant name is told by its address alone.
enum class EventKind { kOther, kStartOfDocument, kEndOfDocument, kNational };

inline EventKind kindOf(const xd_parse_info *record) {
  const char *name = record->event_name;
  if (xd_is_constant_event_name(name)) {
    if (name == kStartOfDocumentName) return EventKind::kStartOfDocument;
    if (name == kEndOfDocumentName) return EventKind::kEndOfDocument;
    if (name == kContentNationalName || name == kAttributeNationalName) return EventKind::kNational;
    return EventKind::kOther;
  }
  if (xd_event_is(record, kStartOfDocument)) return EventKind::kStartOfDocument;
  if (xd_event_is(record, kEndOfDocument)) return EventKind::kEndOfDocument;
  if (isNationalEvent(record)) return EventKind::kNational;
  return EventKind::kOther;
}

// Length in bytes of record's text (see xmlparseTextLength): national_text
// for a text measured in UTF-16 units.
size_t textLength(const xd_parse_info *record, bool national_text) {
  const unsigned char *text = reinterpret_cast<const unsigned char *>(record->text);
  if (text == nullptr) return 0;
  // Texts are terminated by a zero byte or unit.  The record's size of its
  // text block bounds the scan, so a text that lacks its terminator is cut
  // at its end rather than overrun.
  size_t capacity = record->text_size;
  if (national_text) {
    size_t units = capacity / 2;
    size_t unit = 0;
    while (unit < units && (text[2 * unit] | text[2 * unit + 1]) != 0) ++unit;
    return 2 * unit;
  }
  return cblxml_bytes_before_zero(reinterpret_cast<const char *>(text), capacity);
}

bool isFinalRecord(const xd_parse_info *record) {
  return isEvent(record, kEndOfDocument, kEndOfDocumentName) ||
         isEvent(record, kException, kExceptionName);
}

// A new buffer holding length bytes of source and two zero bytes; null when
// the size does not fit or memory runs out.
char *copyWithTerminator(const void *source, size_t length) {
  if (length > SIZE_MAX - kTerminatorSize) return nullptr;
  char *copy = static_cast<char *>(cblxml_allocate(length + kTerminatorSize));
  if (copy == nullptr) return nullptr;
  if (length != 0) std::memcpy(copy, source, length);
  std::memset(copy + length, 0, kTerminatorSize);
  return copy;
}

// The text length word is 32 bits wide; a longer text (only a national text
// of a document past 2 GiB can be) is delivered cut to the largest even
// length that fits.
uint32_t clampTextLength(size_t length) {
  if (length <= UINT32_MAX) return static_cast<uint32_t>(length);
  return UINT32_MAX - 1;
}

__attribute__((always_inline)) inline void copyEventName(const xd_parse_info *record,
                                                         void *event_name) {
  if (event_name == nullptr) return;
  if (record->event_name != nullptr) {
    std::memcpy(event_name, record->event_name, XD_EVENT_NAME_SIZE);
  } else {
    xd_set_event_name(static_cast<char *>(event_name), "");
  }
}

// The caller's output registers of one call.  Null addresses are skipped.
struct EventRegisters {
  void **text;
  uint32_t *text_length;
  void *code;
  void *event_name;
};

// Where a text of no characters points: a zero byte (two, for a national
// program) that is never freed.
const char kEmptyText[kTerminatorSize] = {0, 0};

// One XML PARSE in progress (RUNNING in the lifecycle above): a block of the
// allocator, made by startRun and freed by endRun.
struct XmlParseRun {
  // Owns every record of the queue and its text.
  EventBlocks blocks;
  // The queue head; its next is the first record.
  xd_parse_info head{};
  // The next record to deliver.
  xd_parse_info *next = nullptr;
  // The text word's value after the last delivery when it is not the text
  // word's to free (a text in the blocks, the document copy, or kEmptyText);
  // null otherwise.
  const void *borrowed_text = nullptr;
  // The document as it was at the first call, followed by two zero bytes:
  // the parse reads it, and it is the text of "START-OF-DOCUMENT".  Owned.
  char *document = nullptr;
  uint32_t document_length = 0;
  // The parse while it has more to scan; null once it has ended.
  ProgressiveParse *parse = nullptr;
};

XmlParseRun *startRun() {
  void *memory = cblxml_allocate(sizeof(XmlParseRun));
  return memory != nullptr ? new (memory) XmlParseRun : nullptr;
}

void endRun(XmlParseRun *run) {
  if (run == nullptr) return;
  // The parse goes first: its handlers carve from the blocks.
  endProgressiveParse(run->parse);
  cblxml_free(run->document);
  run->~XmlParseRun();
  cblxml_free(run);
}

// Makes sure the queue of run, whose last record is tail, ends with a final
// record (see the lifecycle above); a queue of nothing stays empty.  The
// record added is the generic exception with a copy of the document as its
// text, as for a document that set-up rejects.
void endQueueWithFinalRecord(XmlParseRun *run, xd_parse_info *tail) {
  if (tail == nullptr || tail == &run->head) return;
  if (isFinalRecord(tail)) return;
  const char *document = run->document;
  uint32_t length = run->document_length;
  xd_parse_info *exception = run->blocks.newRecord();
  char *text = exception != nullptr && size_t(length) <= SIZE_MAX - kTerminatorSize
                   ? run->blocks.reserveText(size_t(length) + kTerminatorSize)
                   : nullptr;
  if (text == nullptr) {
    tail->next = &kOutOfMemoryRecord;  // its links are never read or written
    return;
  }
  if (length != 0) std::memcpy(text, document, length);
  std::memset(text + length, 0, kTerminatorSize);
  xd_set_record_event_name(exception, kException);
  exception->text = text;
  exception->text_size = size_t(length) + kTerminatorSize;
  exception->code = xml_code::kGeneric;
  exception->prev = tail;
  tail->next = exception;
}

// The text delivered for record and its length, and whether the text word
// owns it (a block of the allocator) or borrows it from the record (the
// run's blocks, the run's document copy, or kEmptyText).
//   - "END-OF-DOCUMENT": no text, length 0.
//   - first event "START-OF-DOCUMENT": the document itself (document, the
//     run's copy, borrowed unless owned_copy asks for a copy of it).
//   - otherwise the record's text, measured by xmlparseTextLength; an empty
//     text (or none) is delivered as an address where the program finds a
//     zero byte.
// owned_copy asks for a text the word owns whatever the record holds (the
// last event, after which the run is gone).  A failed allocation delivers
// a null text of length 0: the event itself still reaches the program.
struct DeliveredText {
  void *text = nullptr;
  uint32_t length = 0;
  bool borrowed = false;
};

DeliveredText eventText(const xd_parse_info *record, bool first_call, const void *document,
                        uint32_t document_length, bool national, bool owned_copy) {
  DeliveredText delivered;
  EventKind kind = kindOf(record);
  if (kind == EventKind::kEndOfDocument) return delivered;
  if (first_call && kind == EventKind::kStartOfDocument) {
    if (!owned_copy && document != nullptr) {
      delivered.text = const_cast<void *>(document);
      delivered.length = document_length;
      delivered.borrowed = true;
      return delivered;
    }
    delivered.text = copyWithTerminator(document, document_length);
    if (delivered.text != nullptr) delivered.length = document_length;
    return delivered;
  }
  size_t text_length = textLength(record, national || kind == EventKind::kNational);
  const void *source = record->text;
  if (text_length == 0 && (record->text == nullptr || record->text[0] != 0)) {
    // No text of its own, or one too short to hold a whole national unit.
    source = kEmptyText;
  }
  if (owned_copy) {
    delivered.text = copyWithTerminator(source, text_length);
    if (delivered.text != nullptr) delivered.length = clampTextLength(text_length);
    return delivered;
  }
  delivered.text = const_cast<void *>(source);
  delivered.length = clampTextLength(text_length);
  delivered.borrowed = true;
  return delivered;
}

// Frees the text word's value unless run lent it; clears the word.
void releaseText(const XmlParseRun *run, void **text) {
  if (text == nullptr) return;
  if (run == nullptr || *text != run->borrowed_text) cblxml_free(*text);
  *text = nullptr;
}

// The last record of the queue behind head (head itself when it is empty).
xd_parse_info *lastQueued(xd_parse_info *head) {
  xd_parse_info *tail = head;
  while (tail->next != nullptr) tail = tail->next;
  return tail;
}

// Ends the scan of run: the queue gets its final record when the parse
// failed without one.
void endScan(XmlParseRun *run) {
  int32_t status = progressiveParseStatus(run->parse);
  xd_parse_info *tail = progressiveParseTail(run->parse);
  endProgressiveParse(run->parse);
  run->parse = nullptr;
  // A parse that succeeded ended its queue with "END-OF-DOCUMENT" (or a
  // set-up "EXCEPTION"); only a failed one can lack a final record.
  if (status != XE_PARSE_OK) endQueueWithFinalRecord(run, tail);
}

// Has the parse of run scan on until a record follows record, or the scan
// has ended.
__attribute__((noinline)) void scanBeyond(XmlParseRun *run, const xd_parse_info *record) {
  while (record->next == nullptr && run->parse != nullptr) {
    if (!continueProgressiveParse(run->parse)) endScan(run);
  }
}

// Hands record, neither the first nor the last of run, to the program with
// its own text of length bytes, lent from the blocks (an empty text, or
// none, as an address where the program finds a zero byte), and makes its
// successor the next to deliver.
__attribute__((always_inline)) inline void lendRecordText(XmlParseRun *run,
                                                          const xd_parse_info *record,
                                                          size_t length, void **text_word,
                                                          uint32_t *text_length, void *code) {
  const char *text = record->text;
  if (length == 0 && (text == nullptr || text[0] != 0)) text = kEmptyText;
  if (code != nullptr) cblxml_store_be32(code, static_cast<uint32_t>(record->code));
  if (text_length != nullptr) *text_length = clampTextLength(length);
  run->next = record->next;
  run->borrowed_text = text;
  if (text_word != nullptr) *text_word = const_cast<char *>(text);
}

// Delivers run->next into the registers.  Its predecessors' blocks are
// given back first (the previous text with them: the program is done with
// it), then the parse scans on until the record has a successor or the
// scan has ended.  After the last record the run is freed and the handle
// word cleared; otherwise the handle word holds the run.
__attribute__((always_inline)) inline void deliverEvent(XmlParseRun *run, void **handle,
                                                        const EventRegisters &registers,
                                                        bool first_call, bool national) {
  xd_parse_info *record = run->next;
  run->blocks.releaseBefore(record);
  if (record->next == nullptr) scanBeyond(run, record);
  bool last = record->next == nullptr;
  copyEventName(record, registers.event_name);
  EventKind kind = !last && !first_call ? kindOf(record) : EventKind::kOther;
  if (!last && !first_call && (kind == EventKind::kOther || kind == EventKind::kNational)) {
    // The record's own text, lent from the blocks, as eventText gives it:
    // the events of a national program and the national characters (the
    // others take deliverOrdinaryEvent).
    lendRecordText(run, record, textLength(record, national || kind == EventKind::kNational),
                   registers.text, registers.text_length, registers.code);
    return;
  }
  DeliveredText delivered =
      eventText(record, first_call, run->document, run->document_length, national, last);
  if (registers.code != nullptr) put4ws(registers.code, record->code);
  if (registers.text_length != nullptr) *registers.text_length = delivered.length;
  if (last) {
    endRun(run);
    *handle = nullptr;
  } else {
    run->next = record->next;
    run->borrowed_text = delivered.borrowed ? delivered.text : nullptr;
    *handle = run;
  }
  if (registers.text != nullptr) {
    *registers.text = delivered.text;
  } else if (!delivered.borrowed) {
    cblxml_free(delivered.text);
  }
}

// Nearly every call after the first: the next record, once the parse has
// queued its successor, is an ordinary event (a constant name other than
// the document's start and end and the national characters) of a program
// that is not national.  Delivered here exactly as deliverEvent delivers
// it, with its blocks given back and the scan done first; false when the
// record is not such an event, for deliverEvent to deliver (the blocks
// and the scan then have nothing more to do).
__attribute__((always_inline)) inline bool deliverOrdinaryEvent(XmlParseRun *run, void **text,
                                                                uint32_t *text_length,
                                                                void *code, void *event_name,
                                                                bool national) {
  xd_parse_info *record = run->next;
  run->blocks.releaseBefore(record);
  if (record->next == nullptr) scanBeyond(run, record);
  const char *name = record->event_name;
  if (record->next == nullptr || national || !xd_is_constant_event_name(name) ||
      name == kStartOfDocumentName || name == kEndOfDocumentName ||
      name == kContentNationalName || name == kAttributeNationalName)
    return false;
  if (event_name != nullptr) std::memcpy(event_name, name, XD_EVENT_NAME_SIZE);
  const size_t length =
      record->text != nullptr ? cblxml_bytes_before_zero(record->text, record->text_size) : 0;
  lendRecordText(run, record, length, text, text_length, code);
  return true;
}

// The release call: frees the text of the previous call and the run with
// every record still queued, and clears the handle word.
void releaseParse(void **handle, void **text) {
  auto *run = static_cast<XmlParseRun *>(*handle);
  releaseText(run, text);
  endRun(run);
  *handle = nullptr;
}

// Delivers record, a record of no run (a block of the allocator or the
// static one), as the first and last event of a parse, and frees it.
void deliverLoneRecord(xd_parse_info *record, void **handle, const EventRegisters &registers,
                       const void *document, uint32_t document_length, bool national) {
  copyEventName(record, registers.event_name);
  DeliveredText delivered = eventText(record, true, document, document_length, national, true);
  if (registers.code != nullptr) put4ws(registers.code, record->code);
  if (registers.text_length != nullptr) *registers.text_length = delivered.length;
  *handle = nullptr;
  if (record != &kOutOfMemoryRecord) xe_xmlparse_delete_info(record);
  if (registers.text != nullptr) {
    *registers.text = delivered.text;
  } else {
    cblxml_free(delivered.text);
  }
}

// The first call: copies the document, starts its parse and delivers its
// first event.
void startParse(void **handle, const void *document, uint32_t document_length, uint32_t flags,
                const EventRegisters &registers) {
  // A program without a document parses an empty one.
  static const char kNoDocument[1] = {0};
  if (document == nullptr) {
    document = kNoDocument;
    document_length = 0;
  }
  bool national = (flags & XE_PARSE_NATIONAL) != 0;
  XmlParseRun *run = startRun();
  // The copy's bytes are surveyed for set-up as they are copied.
  DocumentSurvey survey;
  if (run != nullptr) {
    run->document = copyDocumentSurveyed(document, document_length, &survey);
    run->document_length = document_length;
  }
  if (run == nullptr || run->document == nullptr) {
    // Without memory for the run the program sees the generic exception
    // code with no text.
    endRun(run);
    deliverLoneRecord(&kOutOfMemoryRecord, handle, registers, document, document_length,
                      national);
    return;
  }
  // The parse reads the copy, so that the program may change its document
  // while the events are delivered; a system identifier names the document
  // and is read at once.
  const bool by_name = (flags & XE_PARSE_SYSTEM_ID) != 0;
  const void *parsed = by_name ? document : run->document;
  run->parse = xmlparseStart(parsed, document_length, &run->head, flags, &run->blocks,
                             by_name ? nullptr : &survey);
  freeDocumentSurvey(&survey);
  if (run->parse == nullptr) {
    // Set-up failed: whatever it queued ends with the final record.
    endQueueWithFinalRecord(run, lastQueued(&run->head));
  } else {
    scanBeyond(run, &run->head);
  }
  xd_parse_info *first = run->head.next;
  if (first == nullptr) {
    // Nothing queued (the parser library could not be initialised): the
    // generic exception with the document, or without memory for it, the
    // static one.
    endRun(run);
    xd_parse_info empty_head{};
    first = xmlparseFirstRecord(&empty_head, document, document_length);
    deliverLoneRecord(first != nullptr ? first : &kOutOfMemoryRecord, handle, registers,
                      document, document_length, national);
    return;
  }
  first->prev = nullptr;  // the head lives in the run, out of the program's reach
  run->next = first;
  deliverEvent(run, handle, registers, true, national);
}

}  // namespace

xd_parse_info *xmlparseFirstRecord(const xd_parse_info *head, const void *document,
                                   uint32_t length) {
  if (head->next != nullptr) return head->next;
  auto *record = static_cast<xd_parse_info *>(cblxml_allocate_zeroed(sizeof(xd_parse_info)));
  char *text = copyWithTerminator(document, document == nullptr ? 0 : length);
  if (record == nullptr || text == nullptr) {
    cblxml_free(record);
    cblxml_free(text);
    return nullptr;
  }
  xd_set_record_event_name(record, kException);  // a constant name: cannot fail
  record->text = text;
  record->text_size = (document == nullptr ? 0 : length) + kTerminatorSize;
  record->code = xml_code::kGeneric;
  return record;
}

size_t xmlparseTextLength(const xd_parse_info *record, bool national) {
  return textLength(record, national || isNationalEvent(record));
}

extern "C" {

/*
 * Each argument is an address.  Release call: code and event_name both null.
 * First call: *handle null; document and document_length are read, the
 * document copied and its parse started, the first event delivered.  Later calls deliver
 * the record at *handle and free the previous *text first.  flags is read on
 * every call (bit XE_PARSE_NATIONAL decides how texts are measured).  *text
 * receives a text (cblxml_allocate) owned by this interface, followed by two zero
 * bytes that *text_length does not count; null for "END-OF-DOCUMENT".
 * Never fails: problems in the document arrive as "EXCEPTION" events, and a
 * parse that memory cut short ends with a generic one (code 201).
 */
int32_t CBL_XMLPARSE_INTERFACE(void **handle, const void **document, void **text,
                               const uint32_t *document_length, uint32_t *text_length, void *code,
                               void *event_name, const uint32_t *flags) {
  if (handle == nullptr) return 0;
  if (code == nullptr && event_name == nullptr) {
    releaseParse(handle, text);
    return 0;
  }
  uint32_t flag_bits = flags != nullptr ? *flags : 0;
  if (*handle == nullptr) {
    const void *document_bytes = document != nullptr ? *document : nullptr;
    uint32_t length = document_length != nullptr ? *document_length : 0;
    startParse(handle, document_bytes, length, flag_bits,
               EventRegisters{text, text_length, code, event_name});
    return 0;
  }
  auto *run = static_cast<XmlParseRun *>(*handle);
  releaseText(run, text);
  const bool national = (flag_bits & XE_PARSE_NATIONAL) != 0;
  if (deliverOrdinaryEvent(run, text, text_length, code, event_name, national)) return 0;
  deliverEvent(run, handle, EventRegisters{text, text_length, code, event_name}, false, national);
  return 0;
}

/*
 * By-value form: the document is at document_base + document_offset, the
 * 30-byte event name field at event_name_base + event_name_offset.  The
 * text is copied into text_buffer (exactly *text_length bytes, no
 * terminator; the buffer must hold the longest text, for the first event
 * the whole document) and nothing of it stays allocated.
 */
int32_t CBL_XMLPARSE_INTERFACE_WRAP_40(void **handle, const char *document_base,
                                       uintptr_t document_offset, uint32_t document_length,
                                       void *text_buffer, uint32_t *text_length, void *code,
                                       char *event_name_base, uintptr_t event_name_offset,
                                       uint32_t flags) {
  // Offsets are added as integers: a null base with a zero offset stays
  // null (the release call passes no event name field).
  const void *document = reinterpret_cast<const void *>(
      reinterpret_cast<uintptr_t>(document_base) + document_offset);
  void *event_name =
      reinterpret_cast<void *>(reinterpret_cast<uintptr_t>(event_name_base) + event_name_offset);
  void *text = nullptr;
  uint32_t length = 0;
  CBL_XMLPARSE_INTERFACE(handle, &document, &text, &document_length, &length, code, event_name,
                         &flags);
  if (text_length != nullptr) *text_length = length;
  if (text != nullptr && text_buffer != nullptr && length != 0) {
    std::memcpy(text_buffer, text, length);
  }
  // A text the run lent stays with the run; any other is this call's.
  releaseText(handle != nullptr ? static_cast<XmlParseRun *>(*handle) : nullptr, &text);
  return 0;
}

/* Hands an exception condition of XML PARSE to the host runtime; returns
 * the host's answer.  The argument is not used. */
int32_t CBL_XMLPARSE_EXCEPTION(void *argument) { return _CBL_XMLPARSE_EXCEPTION2(argument); }

/* Asks the host runtime's exception service, with the host's query of the
 * pending exception as the service to run, and returns its value unchanged.
 * The argument is not used. */
int32_t _CBL_XMLPARSE_EXCEPTION2(void *) {
  return host_exception_service(host_pending_exception, 0, 0);
}

void put4ws(void *destination, int32_t value) {
  if (destination == nullptr) return;
  cblxml_store_be32(destination, static_cast<uint32_t>(value));
}

void xe_xmlparse_delete_info(xd_parse_info *record) {
  if (record == nullptr) return;
  if (!xd_is_constant_event_name(record->event_name)) cblxml_free(record->event_name);
  cblxml_free(record->text);
  cblxml_free(record);
}

}  // extern "C"
