// The test harness's event-queue reader (event_queue.hpp).
#include "support/event_queue.hpp"

#include <cstdio>
#include <cstring>

#include "cblxml.h"

namespace cblxml_test {

std::u16string Event::units() const {
  // The division drops an odd last byte; a national text from readRecord has none, since its
  // length grows two bytes at a time.
  std::u16string out(text.size() / 2, u'\0');
  if (!out.empty()) std::memcpy(&out[0], text.data(), out.size() * 2);
  return out;
}

std::string printable(const std::string &bytes) {
  std::string out;
  // The unsigned type matters: as a negative char, byte 0xE9 would be sign-extended for %02X and
  // print as FFFFFFE9 instead of E9.
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out;
}

std::ostream &operator<<(std::ostream &out, const Event &event) {
  out << event.name << " " << event.code << " ";
  // A null text prints as (null) and an empty one as [], so a failure message tells the two apart.
  if (!event.has_text) return out << "(null)";
  return out << "[" << printable(event.text) << "]";
}

std::string trimmedEventName(const char *padded, size_t size) {
  while (size > 0 && padded[size - 1] == ' ') --size;
  return std::string(padded, size);
}

bool isNationalCharacterEvent(const std::string &name) {
  return name == "CONTENT-NATIONAL-CHARACTER" || name == "ATTRIBUTE-NATIONAL-CHARACTER";
}

Event readRecord(const xd_parse_info *record, bool national) {
  Event event;
  // The field is copied by its fixed size, so it needs no terminator and its padding survives.
  event.raw_name.assign(record->event_name, XD_EVENT_NAME_SIZE);
  event.name = trimmedEventName(record->event_name);
  event.code = record->code;
  event.has_text = record->text != nullptr;
  if (event.has_text) {
    const char *text = record->text;
    size_t length = 0;
    // This test needs event.name already set. National texts are scanned in pairs because "A" in
    // UTF-16 holds a zero byte, where strlen would stop.
    if (national || isNationalCharacterEvent(event.name)) {
      while (text[length] != 0 || text[length + 1] != 0) length += 2;
    } else {
      length = std::strlen(text);
    }
    event.text.assign(text, length);
  }
  return event;
}

std::vector<Event> takeRecords(xd_parse_info *first, bool national) {
  std::vector<Event> events;
  for (xd_parse_info *record = first; record != nullptr;) {
    // The link must be read before the record is deleted.
    xd_parse_info *next = record->next;
    events.push_back(readRecord(record, national));
    xe_xmlparse_delete_info(record);
    record = next;
  }
  return events;
}

std::vector<Event> takeQueue(xd_parse_info *head, bool national) {
  xd_parse_info *first = head->next;
  // Detaching the list first leaves the head without a pointer to freed records. The head itself
  // stays the caller's; in parseEvents it is a local variable.
  head->next = nullptr;
  return takeRecords(first, national);
}

std::vector<Event> parseEvents(const std::string &document, uint32_t flags, int32_t *status) {
  xd_parse_info head{};
  int32_t result =
      xe_xmlparse(&head, document.data(), static_cast<uint32_t>(document.size()), flags);
  if (status != nullptr) *status = result;
  // The queue is emptied whatever the status, so records delivered before a failed parse are freed
  // too.
  return takeQueue(&head, (flags & XE_PARSE_NATIONAL) != 0);
}

}  // namespace cblxml_test
