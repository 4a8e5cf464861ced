// The event queue of XML PARSE and the text services that every handler
// operation shares: appending events, converting the parser's UTF-16 texts
// into what the COBOL program receives, and turning the parser's (column,
// line) positions into offsets of the decoded document.
//
// Text conversion, first case that applies:
//   1. a data conversion handle (the document was decoded by the data
//      conversion library): UTF-16 -> UTF-8 by the UTF-8 transcoder, then
//      UTF-8 -> the program's representation by DMSetCblData;
//   2. a transcoder (the document's own encoding): UTF-16 -> that encoding,
//      or UTF-8 where that encoding puts zero bytes in its characters
//      (UTF-16, UCS-4) and the text is alphanumeric;
//   3. national: the UTF-16 code units, low byte first;
//   4. otherwise the C library's wide-to-multibyte conversion of the locale.
// No case writes past the capacity it is given, so a zero-filled buffer
// always stays terminated.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <typeinfo>

#include <xercesc/internal/ReaderMgr.hpp>
#include <xercesc/internal/XMLReader.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUTF8Transcoder.hpp>

#include "host/data_conversion.h"
#include "base/memory.h"
#include "base/text_scan.hpp"
#include "base/utf16.h"
#include "parser/xml_dom_handlers.hpp"
#include "parser/xml_chars.hpp"
#include "parser/event_queue.hpp"

namespace {

// Bytes of zeros that end every converted buffer of convertedCopy: a byte
// text needs one, a national text two, a UCS-4 text four.
constexpr size_t kTerminatorBytes = 4;
// Worst case of any target encoding per UTF-16 code unit (UCS-4, and the
// four-byte forms of multibyte code pages).
constexpr size_t kMaximumBytesPerUnit = 4;
// UTF-8 bytes per UTF-16 code unit at most (a surrogate pair, two units,
// makes four bytes).
constexpr size_t kUtf8BytesPerUnit = 3;
// Converted texts up to this size go through the handler's work area.
constexpr size_t kShortTextCapacity = 4096;
// Texts of up to this many units, converted to UTF-8, are carved with their
// record (queueShortUtf8Event).
constexpr size_t kShortUtf8Units = 1024;

// A new copy of count units of source in which every unpaired surrogate is
// the replacement character U+FFFD; null when memory runs out.
XMLCh *copyWithPairedSurrogates(const XMLCh *source, XMLSize_t count) {
  if (count > SIZE_MAX / sizeof(XMLCh) - 1) return nullptr;
  auto *copy = static_cast<XMLCh *>(cblxml_allocate((count + 1) * sizeof(XMLCh)));
  if (copy == nullptr) return nullptr;
  for (XMLSize_t i = 0; i < count; ++i) {
    XMLCh c = source[i];
    if (cblxml_is_high_surrogate(c) && i + 1 < count && cblxml_is_low_surrogate(source[i + 1])) {
      copy[i] = c;
      copy[i + 1] = source[i + 1];
      ++i;
    } else if (cblxml_is_high_surrogate(c) || cblxml_is_low_surrogate(c)) {
      copy[i] = 0xFFFD;
    } else {
      copy[i] = c;
    }
  }
  copy[count] = 0;
  return copy;
}

// Whether count units of source hold a surrogate that is not part of a pair.
bool hasUnpairedSurrogate(const XMLCh *source, XMLSize_t count) {
  for (XMLSize_t i = 0; i < count; ++i) {
    if (cblxml_is_high_surrogate(source[i])) {
      if (i + 1 < count && cblxml_is_low_surrogate(source[i + 1])) {
        ++i;
        continue;
      }
      return true;
    }
    if (cblxml_is_low_surrogate(source[i])) return true;
  }
  return false;
}

// Transcodes count units into at most capacity bytes of destination with the
// replacement character for what the encoding lacks; returns the bytes
// written (0 when the transcoder fails even on the repaired text).  Some
// transcoders throw on an unpaired surrogate and the UTF-8 one pairs it with
// whatever follows, so such a text is repaired first.
size_t transcodeWithReplacement(xercesc::XMLTranscoder *transcoder, const XMLCh *source,
                                XMLSize_t count, char *destination, size_t capacity) {
  if (count == 0 || capacity == 0) return 0;
  XMLSize_t eaten = 0;
  auto *bytes = reinterpret_cast<XMLByte *>(destination);
  if (!hasUnpairedSurrogate(source, count)) {
    try {
      return transcoder->transcodeTo(source, count, bytes, capacity, eaten,
                                     xercesc::XMLTranscoder::UnRep_RepChar);
    } catch (...) {  // a transcoding error, or the parser's out-of-memory report
    }
  }
  XMLCh *repaired = copyWithPairedSurrogates(source, count);
  if (repaired == nullptr) return 0;
  size_t written = 0;
  try {
    memset(destination, 0, capacity);
    written = transcoder->transcodeTo(repaired, count, bytes, capacity, eaten,
                                      xercesc::XMLTranscoder::UnRep_RepChar);
  } catch (...) {
    memset(destination, 0, capacity);
    written = 0;
  }
  cblxml_free(repaired);
  return written;
}

// UTF-16 code units as bytes, low byte first, whole units only.
size_t writeNational(const XMLCh *source, XMLSize_t count, char *destination,
                     size_t capacity) {
  size_t units = capacity / 2 < count ? capacity / 2 : count;
  for (size_t i = 0; i < units; ++i) cblxml_store_national_unit(destination + 2 * i, source[i]);
  return units * 2;
}

// The locale's wide-to-multibyte conversion, one character at a time so that
// a character the locale cannot represent becomes "?" instead of ending the
// text; whole characters only.
size_t writeMultibyte(const XMLCh *source, XMLSize_t count, char *destination,
                      size_t capacity) {
  mbstate_t state;
  memset(&state, 0, sizeof state);
  size_t written = 0;
  for (XMLSize_t i = 0; i < count; ++i) {
    uint32_t code_point = source[i];
    if (cblxml_is_high_surrogate(source[i]) && i + 1 < count &&
        cblxml_is_low_surrogate(source[i + 1])) {
      code_point = cblxml_code_point_of_pair(source[i], source[i + 1]);
      ++i;
    }
    char character[MB_LEN_MAX];
    size_t length = cblxml_is_surrogate(code_point)
                        ? size_t(-1)
                        : wcrtomb(character, static_cast<wchar_t>(code_point), &state);
    if (length == size_t(-1)) {
      memset(&state, 0, sizeof state);
      character[0] = '?';
      length = 1;
    }
    if (length > capacity - written) break;
    memcpy(destination + written, character, length);
    written += length;
  }
  return written;
}

// The UTF-8 of the units after the first written ones (narrowed already)
// into destination; returns the bytes of the whole text.  Kept out of line,
// so that the short ASCII texts of most events take a path that saves no
// registers.
__attribute__((noinline)) size_t writeUtf8After(const XMLCh *source, size_t count,
                                                size_t written, char *destination,
                                                size_t capacity) {
  return written + cblxml_write_utf8(source + written, count - written, destination + written,
                                     capacity - written);
}

// Frees a record that could not be linked, with any record hung behind it.
void freeRecordChain(xd_parse_info *record) {
  while (record != nullptr) {
    xd_parse_info *next = record->next;
    if (!xd_is_constant_event_name(record->event_name)) cblxml_free(record->event_name);
    cblxml_free(record->text);
    cblxml_free(record);
    record = next;
  }
}

}  // namespace

size_t XmlDomHandlers::convertedCapacity(XMLSize_t count) {
  if (count > (SIZE_MAX - kTerminatorBytes) / kMaximumBytesPerUnit) return 0;
  return count * kMaximumBytesPerUnit + kTerminatorBytes;
}

size_t XmlDomHandlers::convertTextInto(const XMLCh *source, XMLSize_t count, int national_text,
                                       char *destination, size_t capacity) {
  if (source == nullptr || destination == nullptr || count == 0 || capacity == 0) return 0;
  if (dm_handle != nullptr) {
    if (count > SIZE_MAX / kUtf8BytesPerUnit) return 0;
    size_t work_size = count * kUtf8BytesPerUnit;
    char *work = static_cast<char *>(cblxml_allocate_zeroed(work_size));
    if (work == nullptr) {
      memory_ran_out = true;  // the text is lost
      return 0;
    }
    size_t utf8_length = transcoder != nullptr && !isUtf8Transcoder(transcoder)
                             ? transcodeWithReplacement(transcoder, source, count, work, work_size)
                             : cblxml_write_utf8(source, count, work, work_size);
    dm_length = capacity > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(capacity);
    uint32_t text_length =
        utf8_length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(utf8_length);
    DMSetCblData(dm_handle, &dm_length, destination, DM_TEXT_PLAIN, work, text_length);
    cblxml_free(work);
    // DMSetCblData does not report its output size; the destination was
    // zero-filled, so the text ends at its first terminator.
    if (national) {
      size_t units = 0;
      while (2 * units + 1 < capacity &&
             (destination[2 * units] != 0 || destination[2 * units + 1] != 0))
        ++units;
      return 2 * units;
    }
    return strnlen(destination, capacity);
  }
  xercesc::XMLTranscoder *text_transcoder =
      utf8_text_transcoder != nullptr ? utf8_text_transcoder : transcoder;
  if (text_transcoder != nullptr) {
    if (text_transcoder != text_transcoder_seen) {
      text_transcoder_seen = text_transcoder;
      text_transcoder_is_utf8 = isUtf8Transcoder(text_transcoder);
    }
    if (text_transcoder_is_utf8) return cblxml_write_utf8(source, count, destination, capacity);
    return transcodeWithReplacement(text_transcoder, source, count, destination, capacity);
  }
  if (national_text == 1) return writeNational(source, count, destination, capacity);
  return writeMultibyte(source, count, destination, capacity);
}

void XmlDomHandlers::convertText(const XMLCh *source, char *destination, XMLSize_t count,
                                 int national_text) {
  if (count > SIZE_MAX / 2) return;
  convertTextInto(source, count, national_text, destination, 2 * count);
}

char *XmlDomHandlers::convertedCopy(const XMLCh *source, XMLSize_t count, int national_text,
                                    size_t *size) {
  size_t unused_size = 0;
  if (size == nullptr) size = &unused_size;
  *size = 0;
  size_t capacity = convertedCapacity(count);
  if (capacity == 0) return nullptr;
  if (capacity <= kShortTextCapacity) {
    // Most event texts are short: convert into the reusable work area and
    // allocate only what the text needs, one allocation per text.
    if (conversion_scratch == nullptr) {
      conversion_scratch = static_cast<char *>(cblxml_allocate(kShortTextCapacity));
      if (conversion_scratch == nullptr) return nullptr;
    }
    memset(conversion_scratch, 0, capacity);
    size_t written = convertTextInto(source, count, national_text, conversion_scratch,
                                     capacity - kTerminatorBytes);
    size_t kept = written + kTerminatorBytes;
    char *copy = static_cast<char *>(cblxml_allocate(kept));
    if (copy == nullptr) return nullptr;
    memcpy(copy, conversion_scratch, kept);
    *size = kept;
    return copy;
  }
  char *buffer = static_cast<char *>(cblxml_allocate_zeroed(capacity));
  if (buffer == nullptr) return nullptr;
  size_t written = convertTextInto(source, count, national_text, buffer,
                                   capacity - kTerminatorBytes);
  // Give back what the worst case reserved; the bytes kept past the text
  // are zeros.
  size_t kept = written + kTerminatorBytes;
  *size = capacity;
  if (kept < capacity) {
    char *smaller = static_cast<char *>(cblxml_reallocate(buffer, kept));
    if (smaller != nullptr) {
      buffer = smaller;
      *size = kept;
    }
  }
  return buffer;
}

xd_parse_info *XmlDomHandlers::newRecord() {
  if (event_blocks != nullptr) return event_blocks->newRecord();
  return static_cast<xd_parse_info *>(cblxml_allocate_zeroed(sizeof(xd_parse_info)));
}

void XmlDomHandlers::setRecordText(xd_parse_info *record, char *event_text, size_t text_size) {
  if (event_blocks == nullptr) {
    cblxml_free(record->text);
    record->text = event_text;
    record->text_size = event_text != nullptr ? text_size : 0;
    return;
  }
  // The previous text stays in its block until the block is given back.
  record->text = nullptr;
  record->text_size = 0;
  if (event_text == nullptr) return;
  char *copy = event_blocks->copyText(event_text, text_size);
  cblxml_free(event_text);
  if (copy == nullptr) {
    memory_ran_out = true;
    return;
  }
  record->text = copy;
  record->text_size = text_size;
}

__attribute__((always_inline)) inline xd_parse_info *XmlDomHandlers::queueShortUtf8Event(
    const char *constant, const XMLCh *event_text, XMLSize_t count, int32_t code) {
  size_t capacity = event_text != nullptr ? count * kUtf8BytesPerUnit + kTerminatorBytes : 0;
  xd_parse_info *record = event_blocks->reserveRecordWithText(capacity);
  if (record == nullptr) return nullptr;
  record->event_name = const_cast<char *>(constant);
  record->code = code;
  size_t kept = 0;
  if (event_text != nullptr) {
    char *converted = EventBlocks::reservedText(record);
    // ASCII, the bulk of most texts, in place; anything else as
    // cblxml_write_utf8 writes it.
    size_t written = cblxml_narrow_ascii(event_text, count, converted);
    if (written < count)
      written = writeUtf8After(event_text, count, written, converted, capacity - kTerminatorBytes);
    memset(converted + written, 0, kTerminatorBytes);
    kept = written + kTerminatorBytes;
    record->text = converted;
    record->text_size = kept;
  } else {
    record->text = nullptr;
    record->text_size = 0;
  }
  event_blocks->keepRecordWithText(kept);
  if (constant == exception_name) ++exceptions_queued;
  linkCarvedRecord(record);
  return record;
}

// Without a queue, or after a hole in it, an event is not kept; a record
// that cannot be made loses its report.  Either way an "EXCEPTION" still
// counts.  The named record, linked at the tail, or null.
xd_parse_info *XmlDomHandlers::startRecord(const char *name, int32_t code) {
  if (tail == nullptr || memory_ran_out) {
    if (strcmp(name, "EXCEPTION") == 0) ++exceptions_queued;
    return nullptr;
  }
  xd_parse_info *record = newRecord();
  // Every name the engine queues is a constant one: naming costs nothing
  // once the name is in the cache.
  const char *constant = constantEventName(name);
  if (record != nullptr && constant != nullptr) {
    record->event_name = const_cast<char *>(constant);
  } else if (record == nullptr || !xd_set_record_event_name(record, name)) {
    if (strcmp(name, "EXCEPTION") == 0) ++exceptions_queued;
    memory_ran_out = true;
    if (event_blocks == nullptr) cblxml_free(record);
    return nullptr;
  }
  record->code = code;
  return record;
}

xd_parse_info *XmlDomHandlers::queueEventOwned(const char *name, char *event_text,
                                               size_t text_size, int32_t code) {
  xd_parse_info *record = startRecord(name, code);
  if (record == nullptr) {
    cblxml_free(event_text);
    return nullptr;
  }
  // Made after the record, as the event blocks require.  A text lost in
  // copying leaves the record as the last one, without text.
  setRecordText(record, event_text, text_size);
  linkRecord(record);
  return record;
}

xd_parse_info *XmlDomHandlers::queueEvent(const char *name, const XMLCh *event_text,
                                          XMLSize_t count, int32_t code) {
  if (tail == nullptr) return nullptr;
  if (event_blocks != nullptr) {
    // Most events: a constant name and a short text in UTF-8, carved with
    // its record in one go and converted once at its final place.  Should
    // memory run out there, the general path meets the failure as it
    // always does (nothing was carved).
    if (!memory_ran_out && (event_text == nullptr || count <= kShortUtf8Units)) {
      const char *constant = constantEventName(name);
      if (constant != nullptr && (event_text == nullptr || textsAreUtf8())) {
        xd_parse_info *record = queueShortUtf8Event(constant, event_text, count, code);
        if (record != nullptr) return record;
      }
    }
    return queueEventInBlocks(name, event_text, count, code);
  }
  char *converted = nullptr;
  size_t converted_size = 0;
  if (event_text != nullptr) {
    converted = convertedCopy(event_text, count, national ? 1 : 0, &converted_size);
    // An event whose text cannot be held is still delivered, without text,
    // and is the last one: the program learns of it rather than losing it
    // silently.
    if (converted == nullptr) {
      xd_parse_info *record = queueEventOwned(name, nullptr, 0, code);
      memory_ran_out = true;
      return record;
    }
  }
  return queueEventOwned(name, converted, converted_size, code);
}

xd_parse_info *XmlDomHandlers::queueEvent(const KnownEventName &name, const XMLCh *event_text,
                                          XMLSize_t count) {
  // The path of most events calls nothing, so that it saves no registers:
  // an ASCII text of at most kShortUtf8Units units, in UTF-8, carved with
  // its record at the end of the newest block.  Anything else, and the
  // first event (the UTF-8 test is not yet made), takes the general path,
  // which finds nothing carved and starts afresh.
  xercesc::XMLTranscoder *text_transcoder =
      utf8_text_transcoder != nullptr ? utf8_text_transcoder : transcoder;
  const char *constant = name.constant;
  if (event_blocks == nullptr || tail == nullptr || memory_ran_out || count > kShortUtf8Units ||
      constant == nullptr || dm_handle != nullptr || text_transcoder != text_transcoder_seen ||
      !text_transcoder_is_utf8 || event_text == nullptr)
    return queueEvent(name.literal, event_text, count, 0);
  xd_parse_info *record =
      event_blocks->reserveRecordWithTextInNewest(count * kUtf8BytesPerUnit + kTerminatorBytes);
  if (record == nullptr) return queueEvent(name.literal, event_text, count, 0);
  char *converted = EventBlocks::reservedText(record);
  if (cblxml_narrow_ascii(event_text, count, converted) < count)
    return queueEvent(name.literal, event_text, count, 0);
  memset(converted + count, 0, kTerminatorBytes);
  record->event_name = const_cast<char *>(constant);
  record->code = 0;
  record->text = converted;
  record->text_size = count + kTerminatorBytes;
  event_blocks->keepRecordWithText(count + kTerminatorBytes);
  linkCarvedRecord(record);
  return record;
}

xd_parse_info *XmlDomHandlers::queueEventInBlocks(const char *name, const XMLCh *event_text,
                                                  XMLSize_t count, int32_t code) {
  xd_parse_info *record = startRecord(name, code);
  if (record == nullptr) return nullptr;
  if (event_text != nullptr) {
    // The text is converted straight into the blocks, after its record:
    // room for the worst case is reserved, the conversion written once, and
    // what it did not use given back.
    size_t capacity = convertedCapacity(count);
    // A long text in UTF-8 is measured first, so that exactly its size is
    // reserved: a long run of text comes in pieces of about a mebibyte,
    // each of which then fits the block the one before it left.
    xercesc::XMLTranscoder *text_transcoder =
        utf8_text_transcoder != nullptr ? utf8_text_transcoder : transcoder;
    if (capacity != 0 && count >= kShortTextCapacity && dm_handle == nullptr &&
        text_transcoder != nullptr && isUtf8Transcoder(text_transcoder))
      capacity = cblxml_utf8_length_of(event_text, count) + kTerminatorBytes;
    char *converted = capacity != 0 ? event_blocks->reserveText(capacity) : nullptr;
    if (converted == nullptr) {
      // Delivered without text, as the last event.
      linkRecord(record);
      memory_ran_out = true;
      return record;
    }
    // The data conversion library finds the end of its output by the zeros
    // after it; every other conversion reports what it wrote.
    if (dm_handle != nullptr) memset(converted, 0, capacity);
    size_t written = convertTextInto(event_text, count, national ? 1 : 0, converted,
                                     capacity - kTerminatorBytes);
    if (memory_ran_out) return nullptr;  // the conversion lost the text
    memset(converted + written, 0, kTerminatorBytes);
    size_t kept = written + kTerminatorBytes;
    record->text = event_blocks->keepText(converted, kept);
    record->text_size = kept;
  }
  linkRecord(record);
  return record;
}

void XmlDomHandlers::linkRecord(xd_parse_info *record) {
  if (record == nullptr) return;
  // A run of text goes on only while its last piece is the tail.  Any other
  // record ends it here, so that a record made later where a delivered one
  // was (the event blocks reuse their memory) is never taken for it.
  content_run_tail = nullptr;
  // The exception handlers may rename the first record of a pair and hang
  // the "EXCEPTION" behind it.
  for (const xd_parse_info *linked = record; linked != nullptr; linked = linked->next) {
    // A constant name is told by its address.
    const char *name = linked->event_name;
    if (name == exception_name ||
        (!xd_is_constant_event_name(name) && xd_event_is(linked, "EXCEPTION"))) {
      ++exceptions_queued;
      break;
    }
  }
  if (tail == nullptr) {
    // The event blocks give back their records with the blocks.
    if (event_blocks == nullptr) freeRecordChain(record);
    return;
  }
  record->prev = tail;
  tail->next = record;
  tail = record;
}

uint32_t XmlDomHandlers::charOffset(XMLFileLoc column, XMLFileLoc line) const {
  if (line_starts == nullptr || line < 1 || line > line_count || column < 1)
    return text_length;
  uint64_t offset = uint64_t(line_starts[line - 1]) + (column - 1);
  if (offset >= text_length) return text_length;
  return static_cast<uint32_t>(offset);
}

uint32_t XmlDomHandlers::locatorOffset() const {
  if (locator != locator_seen) {
    locator_seen = locator;
    reader_manager = dynamic_cast<const xercesc::ReaderMgr *>(locator);
  }
  // While the current reader reads the document itself (no entity), it is
  // the reader whose position the locator reports.  Without a document type
  // declaration (startDTD notes one in event mode) no entity is declared,
  // so none is read.
  const bool no_entities = !build_tree && !dtd_started;
  if (reader_manager != nullptr &&
      (no_entities || reader_manager->getCurrentEntity() == nullptr)) {
    const xercesc::XMLReader *reader = reader_manager->getCurrentReader();
    if (reader != nullptr) return charOffset(reader->getColumnNumber(), reader->getLineNumber());
  }
  return charOffset(locator->getColumnNumber(), locator->getLineNumber());
}

int readQuotedValue(XMLCh *destination, const XMLCh **cursor) {
  const XMLCh *at = *cursor;
  while (isXmlSpace(*at)) ++at;
  XMLCh quote = *at;
  if (quote != u'"' && quote != u'\'') return 1;
  ++at;
  while (*at != quote) {
    if (*at == 0) return 1;
    *destination++ = *at++;
  }
  *cursor = at + 1;
  return 0;
}

bool isUtf8Transcoder(xercesc::XMLTranscoder *transcoder) {
  return typeid(*transcoder) == typeid(xercesc::XMLUTF8Transcoder);
}

bool transcoderWritesSingleBytes(xercesc::XMLTranscoder *transcoder) {
  static const XMLCh kProbe[] = {'<', '?', 0};
  XMLByte bytes[16] = {0};
  XMLSize_t eaten = 0;
  XMLSize_t written = 0;
  try {
    written = transcoder->transcodeTo(kProbe, 2, bytes, sizeof bytes, eaten,
                                      xercesc::XMLTranscoder::UnRep_RepChar);
  } catch (...) {
    return false;
  }
  return written == 2 && bytes[0] != 0 && bytes[1] != 0;
}
