// The XML PARSE event interface on real parses: what each call hands back
// (event name, XML-CODE bytes, text address and length), the release call,
// a new parse after the last event, the by-value wrapper, and the text
// measuring rules.  A test that leaves a block allocated fails (the leak
// listener of tests/support).

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cblxml.h"
#include "host/host_runtime.h"
#include "base/memory.h"
#include "parser/parse_types.h"
#include "support/event_queue.hpp"
#include "xmlparse/xmlparse_interface.hpp"

// The host layer's exception service, and the test's stand-in for it (at
// the end of this file), as the linker's --wrap names them.
extern "C" {
int32_t __real_host_exception_service(HostServiceEntry service, int32_t first, int32_t second);
int32_t __wrap_host_exception_service(HostServiceEntry service, int32_t first, int32_t second);
}

namespace {

constexpr uint32_t kNational = XE_PARSE_NATIONAL;
constexpr uint32_t kEbcdic = XE_PARSE_EBCDIC;

// One delivered event, as a COBOL program would see its registers: the
// text is text length bytes of the text word, code is XML-CODE read back
// from its 4 big-endian bytes, raw_name the whole XML-EVENT field.
using cblxml_test::Event;

// XML-EVENT was space padded to its 30 bytes (the field is filled with '#'
// before each call).
bool spacePadded(const Event &event) { return event.raw_name.find('#') == std::string::npos; }

int32_t readBigEndian(const unsigned char bytes[4]) {
  uint32_t value = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) |
                   (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
  return static_cast<int32_t>(value);
}

// The registers of one XML PARSE in progress, as a program keeps them.
struct Registers {
  void *handle = nullptr;
  const void *document = nullptr;
  void *text = nullptr;
  uint32_t document_length = 0;
  uint32_t text_length = 0;
  unsigned char code[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  char event_name[XD_EVENT_NAME_SIZE];
  uint32_t flags = 0;

  Registers(const std::string &bytes, uint32_t flag_bits) { designate(bytes, flag_bits); }
  ~Registers() { release(); }

  void designate(const std::string &bytes, uint32_t flag_bits) {
    document = bytes.data();
    document_length = static_cast<uint32_t>(bytes.size());
    flags = flag_bits;
  }

  Event next() {
    std::memset(event_name, '#', sizeof event_name);
    CBL_XMLPARSE_INTERFACE(&handle, &document, &text, &document_length, &text_length, code,
                           event_name, &flags);
    Event event;
    event.raw_name.assign(event_name, sizeof event_name);
    event.name = cblxml_test::trimmedEventName(event_name);
    event.code = readBigEndian(code);
    event.has_text = text != nullptr;
    if (text != nullptr) event.text.assign(static_cast<const char *>(text), text_length);
    return event;
  }

  void release() {
    CBL_XMLPARSE_INTERFACE(&handle, &document, &text, &document_length, &text_length, nullptr,
                           nullptr, &flags);
  }
};

// Every event of a document, first call to the one that leaves the handle
// null.  The cap stops a runaway loop from hanging the test.
std::vector<Event> allEvents(Registers &registers) {
  std::vector<Event> events;
  do {
    events.push_back(registers.next());
  } while (registers.handle != nullptr && events.size() < 10000);
  return events;
}

std::string utf16le(const std::string &ascii) {
  std::string out;
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

TEST(Put4ws, StoresMostSignificantByteFirstAtAnyAlignment) {
  struct Case {
    int32_t value;
    unsigned char bytes[4];
  };
  const Case cases[] = {
      {201, {0x00, 0x00, 0x00, 0xC9}},
      {0, {0x00, 0x00, 0x00, 0x00}},
      {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
      {0x01020304, {0x01, 0x02, 0x03, 0x04}},
      {INT32_MIN, {0x80, 0x00, 0x00, 0x00}},
  };
  for (const Case &c : cases) {
    for (size_t offset = 0; offset < 4; ++offset) {
      unsigned char area[9];
      std::memset(area, 0x5A, sizeof area);
      put4ws(area + offset, c.value);
      EXPECT_EQ(0, std::memcmp(area + offset, c.bytes, 4)) << c.value << " at " << offset;
      for (size_t i = 0; i < sizeof area; ++i) {
        if (i < offset || i >= offset + 4) {
          EXPECT_EQ(0x5A, area[i]) << "byte " << i;
        }
      }
    }
  }
}

// A record made the way the engine makes them: name and text from the
// library's allocator, the text's size in the record.
xd_parse_info *craftedRecord(const char *name, const void *text, size_t text_size) {
  auto *record = static_cast<xd_parse_info *>(cblxml_allocate_zeroed(sizeof(xd_parse_info)));
  record->event_name = static_cast<char *>(cblxml_allocate(XD_EVENT_NAME_SIZE));
  std::memset(record->event_name, ' ', XD_EVENT_NAME_SIZE);
  std::memcpy(record->event_name, name, std::strlen(name));
  if (text != nullptr) {
    record->text = static_cast<char *>(cblxml_allocate(text_size));
    std::memcpy(record->text, text, text_size);
    record->text_size = text_size;
  }
  return record;
}

TEST(TextLength, CountsBytesOrUtf16UnitsUpToTheTerminator) {
  struct Case {
    const char *label;
    const char *event;
    std::string text;  // the whole buffer, terminators included
    bool national;
    size_t expected;
  };
  const Case cases[] = {
      {"bytes", "CONTENT-CHARACTERS", std::string("abc\0\0", 5), false, 3},
      {"bytes stop at an inner zero", "CONTENT-CHARACTERS", std::string("ab\0c\0\0", 6), false, 2},
      {"empty", "COMMENT", std::string("\0\0", 2), false, 0},
      {"national flag", "CONTENT-CHARACTERS", std::string("a\0b\0\0\0", 6), true, 4},
      {"national unit with a zero low byte", "CONTENT-CHARACTERS",
       std::string("\0\x01" "a\0\0\0", 6), true, 4},
      {"national event without the flag", "CONTENT-NATIONAL-CHARACTER",
       std::string("A\0\0\0", 4), false, 2},
      {"attribute national event", "ATTRIBUTE-NATIONAL-CHARACTER",
       std::string("\x3d\xd8\x00\xde\0\0", 6), false, 4},
      {"raw set-up text with one zero byte", "EXCEPTION", std::string("<a/>\0", 5), false, 4},
  };
  for (const Case &c : cases) {
    xd_parse_info *record = craftedRecord(c.event, c.text.data(), c.text.size());
    EXPECT_EQ(c.expected, xmlparseTextLength(record, c.national)) << c.label;
    xe_xmlparse_delete_info(record);
  }
  xd_parse_info *no_text = craftedRecord("END-OF-ELEMENT", nullptr, 0);
  EXPECT_EQ(0u, xmlparseTextLength(no_text, false));
  xe_xmlparse_delete_info(no_text);
}

TEST(TextLength, NeverScansPastTheTextSize) {
  // Texts without any terminator: the scan ends at the record's text size.
  for (size_t size : {size_t{1}, size_t{5}, size_t{6}}) {
    xd_parse_info *record = craftedRecord("CONTENT-CHARACTERS", "xxxxxx", size);
    EXPECT_EQ(size, xmlparseTextLength(record, false)) << size;
    EXPECT_EQ(size / 2 * 2, xmlparseTextLength(record, true)) << size;
    xe_xmlparse_delete_info(record);
  }
}

TEST(FirstRecord, ParseThatQueuedNothingGivesTheGenericException) {
  xd_parse_info head{};
  const std::string document = "<a/>";
  xd_parse_info *record = xmlparseFirstRecord(&head, document.data(), 4);
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(0, std::memcmp(record->event_name, "EXCEPTION                     ", 30));
  EXPECT_EQ(201, record->code);
  EXPECT_EQ(0, std::memcmp(record->text, "<a/>\0\0", 6));
  EXPECT_EQ(nullptr, record->next);
  xe_xmlparse_delete_info(record);

  xd_parse_info queued{};
  head.next = &queued;
  EXPECT_EQ(&queued, xmlparseFirstRecord(&head, document.data(), 4));
}

TEST(Interface, FirstCallDeliversTheDocumentItself) {
  // The text is the document's own bytes, a NUL and a non-ASCII byte included.
  const std::string document("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe9</a>", 51);
  Registers registers(document, 0);
  Event first = registers.next();
  EXPECT_EQ("START-OF-DOCUMENT", first.name);
  EXPECT_TRUE(spacePadded(first));
  EXPECT_EQ(0, first.code);
  EXPECT_EQ(document.size(), registers.text_length);
  EXPECT_EQ(document, first.text);
  EXPECT_NE(document.data(), registers.text) << "a copy, not the program's bytes";
  EXPECT_NE(nullptr, registers.handle);
}

TEST(Interface, DeliversEveryEventInOrderAndEndsWithANullText) {
  const std::string document = "<a x=\"\">&#65;b<!----></a>";
  Registers registers(document, 0);
  std::vector<Event> events = allEvents(registers);
  struct Expected {
    const char *name;
    std::string text;
  };
  const Expected expected[] = {
      {"START-OF-DOCUMENT", document},
      {"START-OF-ELEMENT", "a"},
      {"ATTRIBUTE-NAME", "x"},
      {"ATTRIBUTE-CHARACTERS", ""},
      {"CONTENT-NATIONAL-CHARACTER", std::string("A\0", 2)},
      {"CONTENT-CHARACTERS", "b"},
      {"COMMENT", ""},
      {"END-OF-ELEMENT", "a"},
      {"END-OF-DOCUMENT", ""},
  };
  ASSERT_EQ(std::size(expected), events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(expected[i].name, events[i].name) << "event " << i;
    EXPECT_EQ(expected[i].text, events[i].text) << "event " << i;
    EXPECT_EQ(0, events[i].code) << "event " << i;
    EXPECT_TRUE(spacePadded(events[i])) << "event " << i;
  }
  EXPECT_FALSE(events.back().has_text);
  EXPECT_EQ(0u, registers.text_length);
  EXPECT_EQ(nullptr, registers.handle);
}

TEST(Interface, EmptyTextIsASingleZeroByte) {
  const std::string document = "<a x=\"\"/>";
  Registers registers(document, 0);
  Event event;
  do {
    event = registers.next();
  } while (event.name != "ATTRIBUTE-CHARACTERS" && registers.handle != nullptr);
  ASSERT_EQ("ATTRIBUTE-CHARACTERS", event.name);
  EXPECT_EQ(0u, registers.text_length);
  ASSERT_NE(nullptr, registers.text);
  EXPECT_EQ('\0', *static_cast<const char *>(registers.text));
}

TEST(Interface, CallAfterTheLastEventStartsANewParse) {
  const std::string first_document = "<a/>";
  const std::string second_document = "<b>t</b>";
  Registers registers(first_document, 0);
  std::vector<Event> first = allEvents(registers);
  ASSERT_EQ("END-OF-DOCUMENT", first.back().name);

  registers.designate(second_document, 0);
  std::vector<Event> second = allEvents(registers);
  ASSERT_GE(second.size(), 2u);
  EXPECT_EQ("START-OF-DOCUMENT", second.front().name);
  EXPECT_EQ(second_document, second.front().text);
  EXPECT_EQ("START-OF-ELEMENT", second[1].name);
  EXPECT_EQ("b", second[1].text);
  EXPECT_EQ("END-OF-DOCUMENT", second.back().name);
}

TEST(Interface, ReleaseInTheMiddleFreesEverythingAndTheNextCallStartsOver) {
  const std::string document = "<a><b>one</b><c>two</c></a>";
  Registers registers(document, 0);
  std::vector<Event> complete = allEvents(registers);

  for (size_t stop = 1; stop < complete.size(); ++stop) {
    for (size_t i = 0; i < stop; ++i) registers.next();
    ASSERT_NE(nullptr, registers.handle) << "stop " << stop;
    registers.release();
    EXPECT_EQ(nullptr, registers.handle) << "stop " << stop;
    EXPECT_EQ(nullptr, registers.text) << "stop " << stop;
  }
  std::vector<Event> again = allEvents(registers);
  ASSERT_EQ(complete.size(), again.size());
  for (size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(complete[i].name, again[i].name) << "event " << i;
    EXPECT_EQ(complete[i].text, again[i].text) << "event " << i;
  }
}

TEST(Interface, EventsAreThoseOfTheDocumentAsItWasAtTheFirstCall) {
  // The program overwrites its document item after the first call; the
  // events still come from the document it designated, a malformed end
  // and its exception included.
  std::string original = "<a>";
  for (int i = 0; i < 3000; ++i) original += "<b>" + std::to_string(i) + "</b>";
  original += "<c>last</d></a>";
  std::string item = original;
  Registers reference(original, 0);
  std::vector<Event> expected = allEvents(reference);
  ASSERT_EQ("EXCEPTION", expected.back().name);

  Registers registers(item, 0);
  std::vector<Event> events{registers.next()};
  item.assign(item.size(), 'x');
  while (registers.handle != nullptr && events.size() <= expected.size())
    events.push_back(registers.next());
  ASSERT_EQ(expected.size(), events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(expected[i].name, events[i].name) << "event " << i;
    EXPECT_EQ(expected[i].text, events[i].text) << "event " << i;
    EXPECT_EQ(expected[i].code, events[i].code) << "event " << i;
  }
}

TEST(Interface, ReleaseWithNothingInProgressDoesNothing) {
  void *handle = nullptr;
  void *text = nullptr;
  CBL_XMLPARSE_INTERFACE(&handle, nullptr, &text, nullptr, nullptr, nullptr, nullptr, nullptr);
  CBL_XMLPARSE_INTERFACE(&handle, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(nullptr, handle);
  EXPECT_EQ(nullptr, text);
}

TEST(Interface, NationalTextsAreUtf16WithEvenLengths) {
  const std::string document = utf16le("<a k=\"v\">h") + std::string("\xe9\0", 2) + utf16le("</a>");
  Registers registers(document, kNational);
  std::vector<Event> events = allEvents(registers);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(document, events.front().text);
  for (size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_EQ(0u, events[i].text.size() % 2) << events[i].name;
  }
  std::vector<std::string> contents;
  for (const Event &event : events) {
    if (event.name == "CONTENT-CHARACTERS" || event.name == "START-OF-ELEMENT" ||
        event.name == "ATTRIBUTE-CHARACTERS") {
      contents.push_back(event.text);
    }
  }
  const std::vector<std::string> expected = {utf16le("a"), utf16le("v"),
                                             utf16le("h") + std::string("\xe9\0", 2)};
  EXPECT_EQ(expected, contents);
  EXPECT_EQ("END-OF-DOCUMENT", events.back().name);
}

TEST(Interface, SetUpRejectionIsTheOnlyEventAndCarriesTheDocument) {
  struct Case {
    const char *label;
    std::string document;
    int32_t code;
    unsigned char code_bytes[4];
  };
  // An EBCDIC program handed an ASCII document, and one handed noise.
  const Case cases[] = {
      {"ASCII document", "<a/>", 306, {0x00, 0x00, 0x01, 0x32}},
      {"no markup", "xyz", 201, {0x00, 0x00, 0x00, 0xC9}},
  };
  for (const Case &c : cases) {
    Registers registers(c.document, kEbcdic);
    Event event = registers.next();
    EXPECT_EQ("EXCEPTION", event.name) << c.label;
    EXPECT_EQ(c.code, event.code) << c.label;
    EXPECT_EQ(0, std::memcmp(registers.code, c.code_bytes, 4)) << c.label;
    EXPECT_EQ(c.document, event.text) << c.label;
    EXPECT_EQ(nullptr, registers.handle) << c.label << ": nothing follows";
  }
}

TEST(Interface, EmptyOrMissingDocumentEndsWithAnException) {
  for (bool missing : {false, true}) {
    Registers registers("", 0);
    if (missing) registers.document = nullptr;
    std::vector<Event> events = allEvents(registers);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ("", events.front().text) << "missing " << missing;
    EXPECT_EQ("EXCEPTION", events.back().name) << "missing " << missing;
    EXPECT_NE(0, events.back().code) << "missing " << missing;
  }
}

TEST(Interface, TwoParsesInProgressDoNotInterfere) {
  const std::string left = "<left>l</left>";
  const std::string right = "<right>r</right>";
  Registers one(left, 0);
  Registers two(right, 0);
  std::vector<Event> from_one, from_two;
  while (true) {
    bool one_done = !from_one.empty() && one.handle == nullptr;
    bool two_done = !from_two.empty() && two.handle == nullptr;
    if (one_done && two_done) break;
    if (!one_done) from_one.push_back(one.next());
    if (!two_done) from_two.push_back(two.next());
  }
  ASSERT_GE(from_one.size(), 3u);
  ASSERT_GE(from_two.size(), 3u);
  EXPECT_EQ("left", from_one[1].text);
  EXPECT_EQ("right", from_two[1].text);
  EXPECT_EQ("l", from_one[2].text);
  EXPECT_EQ("r", from_two[2].text);
}

// Runs the wrapper over a document, with the event name field at an offset
// from its base and the document at an offset from its own.
std::vector<Event> allEventsThroughWrapper(const std::string &document, uint32_t flags,
                                           size_t stop_after = SIZE_MAX) {
  const std::string area = "PREFIX" + document;
  std::vector<char> text_buffer(document.size() + 16);
  char name_area[8 + XD_EVENT_NAME_SIZE];
  void *handle = nullptr;
  std::vector<Event> events;
  do {
    std::memset(text_buffer.data(), '#', text_buffer.size());
    uint32_t text_length = 0xFFFFFFFF;
    unsigned char code[4];
    CBL_XMLPARSE_INTERFACE_WRAP_40(&handle, area.data(), 6,
                                   static_cast<uint32_t>(document.size()), text_buffer.data(),
                                   &text_length, code, name_area, 8, flags);
    Event event;
    event.raw_name.assign(name_area + 8, XD_EVENT_NAME_SIZE);
    event.name = cblxml_test::trimmedEventName(name_area + 8);
    event.code = readBigEndian(code);
    event.text.assign(text_buffer.data(), text_length);
    EXPECT_EQ('#', text_buffer[text_length]) << "nothing copied past the text";
    events.push_back(event);
  } while (handle != nullptr && events.size() < stop_after);
  if (handle != nullptr) {
    uint32_t text_length = 0;
    CBL_XMLPARSE_INTERFACE_WRAP_40(&handle, nullptr, 0, 0, nullptr, &text_length, nullptr,
                                   nullptr, 0, flags);
    EXPECT_EQ(nullptr, handle);
  }
  return events;
}

// Delivers every event of a document of count elements <a>N</a>, checking
// each text; returns the most allocator blocks the parse held at once
// (counted after each delivery, from before the first call).
long mostBlocksHeldWhileDelivering(int count) {
  std::string document = "<r>";
  for (int i = 0; i < count; ++i) document += "<a>" + std::to_string(i) + "</a>";
  document += "</r>";
  Registers registers(document, 0);
  const long live_before = cblxml_live_blocks();
  long most = 0;
  size_t delivered = 0;
  int element = 0;
  do {
    Event event = registers.next();
    ++delivered;
    if (event.name == "CONTENT-CHARACTERS") {
      EXPECT_EQ(event.text, std::to_string(element)) << delivered;
      ++element;
    }
    most = std::max(most, cblxml_live_blocks() - live_before);
  } while (registers.handle != nullptr);
  EXPECT_EQ(element, count);
  EXPECT_EQ(delivered, 2u + size_t(count) * 3u + 2u);  // START/END of r, three per a
  // After the last event only its text is left, which the release call frees.
  registers.release();
  EXPECT_EQ(cblxml_live_blocks(), live_before);
  return most;
}

TEST(Interface, TheQueueHoldsAFewEventsWhateverTheirNumber) {
  // The parse scans a piece at a time as the events are asked for, and the
  // blocks of what was delivered go back: ten times the events take no
  // more blocks at once.
  long few = mostBlocksHeldWhileDelivering(2000);
  long many = mostBlocksHeldWhileDelivering(20000);
  EXPECT_LE(many, few);
  EXPECT_LT(few, 40);
}

TEST(Wrapper, CopiesEachTextIntoTheCallersBuffer) {
  const std::string document = "<a x=\"1\">text &amp; more</a>";
  Registers registers(document, 0);
  std::vector<Event> direct = allEvents(registers);
  std::vector<Event> wrapped = allEventsThroughWrapper(document, 0);
  ASSERT_EQ(direct.size(), wrapped.size());
  for (size_t i = 0; i < direct.size(); ++i) {
    EXPECT_EQ(direct[i].name, wrapped[i].name) << "event " << i;
    EXPECT_EQ(direct[i].code, wrapped[i].code) << "event " << i;
    EXPECT_EQ(direct[i].text, wrapped[i].text) << "event " << i;
  }
  EXPECT_EQ(document, wrapped.front().text);
}

TEST(Wrapper, ReleaseInTheMiddleLeavesNothingAllocated) {
  const std::string document = "<a><b>one</b><c>two</c></a>";
  std::vector<Event> partial = allEventsThroughWrapper(document, 0, 3);
  ASSERT_EQ(3u, partial.size());
  EXPECT_EQ("START-OF-ELEMENT", partial[2].name);
  EXPECT_EQ("b", partial[2].text);
}

// The host's exception service as a test installs it.  The link of this
// executable wraps host_exception_service (tests/xmlparse/CMakeLists.txt):
// every call of it lands in __wrap_host_exception_service below, which
// answers for the installed service, or passes the call on to the host
// layer's own when none is installed.
struct InstalledExceptionService {
  int32_t answer = 0;
  int calls = 0;
  HostServiceEntry service = nullptr;
  int32_t first = -1;
  int32_t second = -1;
};
InstalledExceptionService *installed_exception_service = nullptr;

// Installs a host exception service that answers answer, for its lifetime.
class HostExceptionService {
 public:
  explicit HostExceptionService(int32_t answer) {
    state_.answer = answer;
    installed_exception_service = &state_;
  }
  ~HostExceptionService() { installed_exception_service = nullptr; }
  HostExceptionService(const HostExceptionService &) = delete;
  HostExceptionService &operator=(const HostExceptionService &) = delete;
  const InstalledExceptionService &state() const { return state_; }

 private:
  InstalledExceptionService state_;
};

TEST(ExceptionEntry, WithoutAPendingExceptionAnswersNone) {
  int argument = 7;
  EXPECT_EQ(0, CBL_XMLPARSE_EXCEPTION(&argument));
  EXPECT_EQ(0, _CBL_XMLPARSE_EXCEPTION2(nullptr));
}

TEST(ExceptionEntry, ReturnsTheHostServicesAnswerUnchanged) {
  // Answers no default could give, the sign bit and every byte included.
  for (int32_t answer : {1, -1, INT32_MIN, INT32_MAX, 0x12345678}) {
    HostExceptionService host(answer);
    int argument = 7;
    EXPECT_EQ(answer, CBL_XMLPARSE_EXCEPTION(&argument)) << answer;
    EXPECT_EQ(answer, CBL_XMLPARSE_EXCEPTION(nullptr)) << answer;
    EXPECT_EQ(answer, _CBL_XMLPARSE_EXCEPTION2(nullptr)) << answer;
    // Each call asked the host once, for the pending exception, with the
    // two reserved arguments 0.
    EXPECT_EQ(3, host.state().calls);
    EXPECT_EQ(&host_pending_exception, host.state().service);
    EXPECT_EQ(0, host.state().first);
    EXPECT_EQ(0, host.state().second);
  }
}

}  // namespace

extern "C" int32_t __wrap_host_exception_service(HostServiceEntry service, int32_t first,
                                                 int32_t second) {
  InstalledExceptionService *installed = installed_exception_service;
  if (installed == nullptr) return __real_host_exception_service(service, first, second);
  ++installed->calls;
  installed->service = service;
  installed->first = first;
  installed->second = second;
  return installed->answer;
}
