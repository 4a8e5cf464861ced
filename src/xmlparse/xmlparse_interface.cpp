// XML PARSE statement, event interface: CBL_XMLPARSE_INTERFACE hands a COBOL
// program one event of its XML PARSE per call, as the values of XML-EVENT,
// XML-TEXT or XML-NTEXT and XML-CODE.  The first call parses the whole
// document into a queue of xd_parse_info records; each call then takes one
// record off the queue.  Also here: the by-value wrapper, the exception
// entries, put4ws and the record destructor.
//
// Lifecycle of one XML PARSE, as seen in the caller's handle word:
//
//   NULL --first call [parse, deliver record 1]--> QUEUED (handle = record 2)
//   QUEUED --call [deliver the record at handle]--> QUEUED | NULL
//   any state --release call [free what is queued]--> NULL
//
//   In NULL no record belongs to the caller; a call with the document and
//   length arguments starts a new parse.  In QUEUED the handle word points at
//   the next record to deliver and owns it and every record after it.  The
//   last record ("END-OF-DOCUMENT", or the last "EXCEPTION" after a fatal
//   error) leaves the handle NULL.
//
// Every queue the first call makes ends with a final record,
// "END-OF-DOCUMENT" or "EXCEPTION": when memory ran out before the parse
// could queue one, a generic "EXCEPTION" (code 201, no text) is added, from
// static storage when even that record cannot be allocated.
//
// The text word owns the text of the event just delivered; the next call on
// the same handle (or the release call) frees it.  After the last event the
// text word may still hold a text (an "EXCEPTION"'s): the release call frees
// it, so a program ends every XML PARSE with a release call.
#include "xmlparse/xmlparse_interface.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cblxml.h"
#include "host/host_runtime.h"
#include "host/memory.h"
#include "host/program_memory.h"
#include "parser/exception_codes.hpp"
#include "parser/parse_types.h"

namespace {

constexpr char kStartOfDocument[] = "START-OF-DOCUMENT";
constexpr char kEndOfDocument[] = "END-OF-DOCUMENT";
constexpr char kException[] = "EXCEPTION";
constexpr char kContentNational[] = "CONTENT-NATIONAL-CHARACTER";
constexpr char kAttributeNational[] = "ATTRIBUTE-NATIONAL-CHARACTER";

// Texts handed out by this file carry two zero bytes past their length, so
// byte texts and national texts alike are terminated for C callers.
constexpr size_t kTerminatorSize = 2;


bool isNationalEvent(const xd_parse_info *record) {
  return xd_event_is(record, kContentNational) || xd_event_is(record, kAttributeNational);
}

// The final record of a parse that memory could not give one: a generic
// "EXCEPTION" without text, never freed.  Only the handle word of one parse
// at a time points at it, and nothing writes to it.
xd_parse_info kOutOfMemoryRecord = {const_cast<char *>(xd_constant_event_name(kException)),
                                    nullptr, xml_code::kGeneric, nullptr, nullptr, 0};

// Frees a delivered or released record; the static one stays.
void releaseRecord(xd_parse_info *record) {
  if (record != &kOutOfMemoryRecord) xe_xmlparse_delete_info(record);
}

bool isFinalRecord(const xd_parse_info *record) {
  return xd_event_is(record, kEndOfDocument) || xd_event_is(record, kException);
}

// Makes sure the queue after head ends with a final record (see the
// lifecycle above); a queue of nothing stays empty.
void endQueueWithFinalRecord(xd_parse_info *head, const void *document, uint32_t length) {
  xd_parse_info *tail = head->next;
  if (tail == nullptr) return;
  while (tail->next != nullptr) tail = tail->next;
  if (isFinalRecord(tail)) return;
  xd_parse_info empty_head{};
  xd_parse_info *exception = xmlparseFirstRecord(&empty_head, document, length);
  if (exception == nullptr) {
    tail->next = &kOutOfMemoryRecord;  // its links are never read or written
    return;
  }
  exception->prev = tail;
  tail->next = exception;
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

void copyEventName(const xd_parse_info *record, void *event_name) {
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

// The text delivered for record, taken from the record where it can be.
// Ownership of record->text passes to the result (the record's text is then
// null); a new buffer is made otherwise.  Leaves length as delivered.
//   - "END-OF-DOCUMENT": no text, length 0.
//   - first event "START-OF-DOCUMENT": a copy of the document itself.
//   - otherwise the record's text, measured by xmlparseTextLength; an empty
//     text (or none) is delivered as an address where the program finds a
//     zero byte.
// A failed allocation delivers a null text of length 0: the event itself
// still reaches the program.
void *takeEventText(xd_parse_info *record, bool first_call, const void *document,
                    uint32_t document_length, bool national, uint32_t *length) {
  *length = 0;
  if (xd_event_is(record, kEndOfDocument)) return nullptr;
  if (first_call && xd_event_is(record, kStartOfDocument)) {
    char *copy = copyWithTerminator(document, document_length);
    if (copy != nullptr) *length = document_length;
    return copy;
  }
  size_t text_length = xmlparseTextLength(record, national);
  if (text_length == 0 && (record->text == nullptr || record->text[0] != 0)) {
    // No text of its own, or one too short to hold a whole national unit.
    return copyWithTerminator(nullptr, 0);
  }
  *length = clampTextLength(text_length);
  char *text = record->text;
  record->text = nullptr;
  record->text_size = 0;
  return text;
}

// Delivers record into the registers, moves the handle word on to the next
// record and frees record.
void deliverEvent(xd_parse_info *record, void **handle, const EventRegisters &registers,
                  bool first_call, const void *document, uint32_t document_length,
                  bool national) {
  copyEventName(record, registers.event_name);
  uint32_t length = 0;
  void *text = takeEventText(record, first_call, document, document_length, national, &length);
  if (registers.code != nullptr) put4ws(registers.code, record->code);
  if (registers.text_length != nullptr) *registers.text_length = length;
  *handle = record->next;
  releaseRecord(record);
  if (registers.text != nullptr) {
    *registers.text = text;
  } else {
    cblxml_free(text);
  }
}

void freeText(void **text) {
  if (text == nullptr) return;
  cblxml_free(*text);
  *text = nullptr;
}

// The release call: frees the text of the previous call and every record
// still queued, and clears the handle word.
void releaseParse(void **handle, void **text) {
  freeText(text);
  xd_parse_info *record = static_cast<xd_parse_info *>(*handle);
  while (record != nullptr) {
    xd_parse_info *next = record->next;
    releaseRecord(record);
    record = next;
  }
  *handle = nullptr;
}

// The first call: parses the whole document and delivers its first event.
void startParse(void **handle, const void *document, uint32_t document_length, uint32_t flags,
                const EventRegisters &registers) {
  // A program without a document parses an empty one.
  static const char kNoDocument[1] = {0};
  if (document == nullptr) {
    document = kNoDocument;
    document_length = 0;
  }
  // The head lives only for this call: the first record's link back to it
  // is cleared once the queue is complete.
  xd_parse_info head{};
  // A parse that succeeded ended its queue with "END-OF-DOCUMENT" (or a
  // set-up "EXCEPTION"); only a failed one can lack a final record.
  if (xe_xmlparse(&head, document, document_length, flags) != XE_PARSE_OK)
    endQueueWithFinalRecord(&head, document, document_length);
  if (head.next != nullptr) head.next->prev = nullptr;
  xd_parse_info *first = xmlparseFirstRecord(&head, document, document_length);
  // Without memory for any record the program sees the generic exception
  // code with no text.
  if (first == nullptr) first = &kOutOfMemoryRecord;
  deliverEvent(first, handle, registers, true, document, document_length,
               (flags & XE_PARSE_NATIONAL) != 0);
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
  const unsigned char *text = reinterpret_cast<const unsigned char *>(record->text);
  if (text == nullptr) return 0;
  // Texts are terminated by a zero byte or unit.  The record's size of its
  // text block bounds the scan, so a text that lacks its terminator is cut
  // at its end rather than overrun.
  size_t capacity = record->text_size;
  if (national || isNationalEvent(record)) {
    size_t units = capacity / 2;
    size_t unit = 0;
    while (unit < units && (text[2 * unit] | text[2 * unit + 1]) != 0) ++unit;
    return 2 * unit;
  }
  return strnlen(reinterpret_cast<const char *>(text), capacity);
}

extern "C" {

/*
 * Each argument is an address.  Release call: code and event_name both null.
 * First call: *handle null; document and document_length are read, the
 * whole document is parsed, the first event delivered.  Later calls deliver
 * the record at *handle and free the previous *text first.  flags is read on
 * every call (bit XE_PARSE_NATIONAL decides how texts are measured).  *text
 * receives a text (cblxml_allocate) owned by this interface, followed by two zero
 * bytes that *text_length does not count; null for "END-OF-DOCUMENT".
 * Never fails: problems in the document arrive as "EXCEPTION" events, and a
 * parse that memory cut short ends with a generic one (code 201).
 */
void CBL_XMLPARSE_INTERFACE(void **handle, const void **document, void **text,
                            const uint32_t *document_length, uint32_t *text_length, void *code,
                            void *event_name, const uint32_t *flags) {
  if (handle == nullptr) return;
  if (code == nullptr && event_name == nullptr) {
    releaseParse(handle, text);
    return;
  }
  uint32_t flag_bits = flags != nullptr ? *flags : 0;
  EventRegisters registers{text, text_length, code, event_name};
  if (*handle == nullptr) {
    const void *document_bytes = document != nullptr ? *document : nullptr;
    uint32_t length = document_length != nullptr ? *document_length : 0;
    startParse(handle, document_bytes, length, flag_bits, registers);
    return;
  }
  freeText(text);
  deliverEvent(static_cast<xd_parse_info *>(*handle), handle, registers, false, nullptr, 0,
               (flag_bits & XE_PARSE_NATIONAL) != 0);
}

/*
 * By-value form: the document is at document_base + document_offset, the
 * 30-byte event name field at event_name_base + event_name_offset.  The
 * text is copied into text_buffer (exactly *text_length bytes, no
 * terminator; the buffer must hold the longest text, for the first event
 * the whole document) and nothing of it stays allocated.
 */
void CBL_XMLPARSE_INTERFACE_WRAP_40(void **handle, const char *document_base,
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
  cblxml_free(text);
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
