// Helpers of the exception tests: run a real parse and read its event queue,
// or call one exception handler directly on a crafted text.
#ifndef CBLXML_TESTS_XMLPARSE_EXCEPTIONS_SUPPORT_HPP
#define CBLXML_TESTS_XMLPARSE_EXCEPTIONS_SUPPORT_HPP

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cblxml.h"
#include "base/memory.h"
#include "parser/parse_types.h"
#include "parser/xml_dom_handlers.hpp"
#include "support/event_queue.hpp"
#include "xmlparse/exception_handlers.hpp"

namespace exceptions_test {

// One queued event; national texts read as units().
using QueuedEvent = cblxml_test::Event;
using cblxml_test::parseEvents;
using cblxml_test::readRecord;

// Reads and frees every record after head, the way the interface does.
inline std::vector<QueuedEvent> drainQueue(xd_parse_info *head, bool national) {
  return cblxml_test::takeQueue(head, national);
}

// A national document: the ASCII text as UTF-16 in this machine's order.
inline std::string nationalBytes(const std::u16string &text) {
  return std::string(reinterpret_cast<const char *>(text.data()), text.size() * 2);
}

inline std::u16string widen(const std::string &ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

// A record as the engine makes them, space padded name, no text.
inline xd_parse_info *namedRecord(const char *name) {
  auto *record = static_cast<xd_parse_info *>(cblxml_allocate_zeroed(sizeof(xd_parse_info)));
  record->event_name = static_cast<char *>(cblxml_allocate(XD_EVENT_NAME_SIZE));
  std::memset(record->event_name, ' ', XD_EVENT_NAME_SIZE);
  std::memcpy(record->event_name, name, std::strlen(name));
  return record;
}

// Calls the handler of slot directly on text with the error at position.
// previous names the event queued before the error (null: the queue head).
// Returns the record and the one hung behind it, if any; national texts.
inline std::vector<QueuedEvent> callHandler(int slot, const std::u16string &text,
                                            int32_t position,
                                            const char *previous = nullptr) {
  // The handler object only serves the text conversion here: a national
  // parse of a tiny document converts by copying UTF-16.
  static const char16_t kDocument[] = u"<a/>";
  xd_parse_info head = {};
  xd_parse_info *head_address = &head;
  XmlDomHandlers handlers(kDocument, 8, reinterpret_cast<void **>(&head_address), nullptr,
                          XE_PARSE_NATIONAL);
  xd_parse_info *before = previous != nullptr ? namedRecord(previous) : &head;
  xd_parse_info *record = newExceptionRecord();
  record->prev = before;
  xml_perr_op_table[slot](record, text.c_str(), static_cast<uint32_t>(text.size()), position,
                          1, &handlers);
  std::vector<QueuedEvent> events = cblxml_test::takeRecords(record, true);
  if (before != &head) xe_xmlparse_delete_info(before);
  drainQueue(&head, true);
  return events;
}

}  // namespace exceptions_test

#endif
