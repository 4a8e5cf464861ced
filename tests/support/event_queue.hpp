// The test harness's one reader of an event queue: the records that an
// event-mode parse (xe_xmlparse) hung after its head, read back as
// (name, code, text) and freed the way the interface frees them, through
// xe_xmlparse_delete_info.  Every test area links it (tests/support).
#ifndef CBLXML_TESTS_SUPPORT_EVENT_QUEUE_HPP
#define CBLXML_TESTS_SUPPORT_EVENT_QUEUE_HPP

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "parser/parse_types.h"

namespace cblxml_test {

// One event.  text holds the bytes of the text without its terminator: up
// to the first zero byte for a byte text, up to the first zero unit for a
// national one.  has_text is false for a null text.  raw_name is the whole
// XML-EVENT field as delivered, padding included; equality leaves it out.
struct Event {
  std::string name;
  std::string text;
  int32_t code = 0;
  bool has_text = true;
  std::string raw_name;

  // A national text as UTF-16 units in this machine's order.
  std::u16string units() const;

  bool operator==(const Event &other) const {
    return name == other.name && text == other.text && code == other.code &&
           has_text == other.has_text;
  }
};

inline Event withText(const std::string &name, const std::string &text, int32_t code = 0) {
  return Event{name, text, code, true, {}};
}
inline Event withoutText(const std::string &name) { return Event{name, "", 0, false, {}}; }

// Bytes escaped for a failure message: printable ASCII as it stands,
// everything else (and the backslash) as \xHH.
std::string printable(const std::string &bytes);

std::ostream &operator<<(std::ostream &out, const Event &event);

// An event name without its space padding (size bytes of padded).
std::string trimmedEventName(const char *padded, size_t size = XD_EVENT_NAME_SIZE);

// True for the two events whose texts are UTF-16 whatever the parse's mode.
bool isNationalCharacterEvent(const std::string &name);

// One record read back.  A text is read as national when national is set or
// the event is one of the national-character events.
Event readRecord(const xd_parse_info *record, bool national);

// Reads every record of the list that starts at first, freeing each through
// xe_xmlparse_delete_info.
std::vector<Event> takeRecords(xd_parse_info *first, bool national);

// Reads and frees every record after head; head->next is null afterwards.
std::vector<Event> takeQueue(xd_parse_info *head, bool national);

// The whole queue of an event-mode parse of document with the given mode
// bits, read and freed.  status, when given, receives xe_xmlparse's result.
std::vector<Event> parseEvents(const std::string &document, uint32_t flags = 0,
                               int32_t *status = nullptr);

}  // namespace cblxml_test

#endif
