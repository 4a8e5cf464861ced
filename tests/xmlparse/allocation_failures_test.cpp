// Allocation failures under a whole XML PARSE: the program's calls of
// CBL_XMLPARSE_INTERFACE run with the library's first, second, ...
// allocation failing (and every one after it) until the program sees every
// event.  At each failure point the program still sees a well-formed run:
// the document's first events, then a final "EXCEPTION" (code 201 when
// memory cut the parse short), after which the handle word is null; a text
// that could not be copied arrives with length 0.  The release call leaves
// nothing allocated.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cblxml.h"
#include "base/memory.h"
#include "parser/parse_types.h"
#include "support/allocation_sweep.hpp"

namespace {

struct Delivered {
  std::string name;
  int32_t code;
  std::string text;
};

std::string trimmed(const char *name) {
  std::string padded(name, XD_EVENT_NAME_SIZE);
  size_t end = padded.find_last_not_of(' ');
  return end == std::string::npos ? "" : padded.substr(0, end + 1);
}

// The events of one XML PARSE as a program sees them, its release call
// included; a failure point, when given, is armed for all of its calls.
std::vector<Delivered> runParse(const std::string &document, uint32_t flags,
                                const cblxml_test::FailurePoint *point) {
  void *handle = nullptr;
  const void *bytes = document.data();
  void *text = nullptr;
  uint32_t document_length = static_cast<uint32_t>(document.size());
  std::vector<Delivered> events;
  if (point != nullptr) point->arm();
  // Bounded, so that a queue that never ends fails the test instead of
  // hanging it.
  for (size_t call = 0; call < 10000; ++call) {
    uint32_t text_length = 0xDEAD;
    unsigned char code[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    char event_name[XD_EVENT_NAME_SIZE];
    std::memset(event_name, '#', sizeof event_name);
    CBL_XMLPARSE_INTERFACE(&handle, &bytes, &text, &document_length, &text_length, code,
                           event_name, &flags);
    int32_t value = static_cast<int32_t>((uint32_t{code[0]} << 24) | (uint32_t{code[1]} << 16) |
                                         (uint32_t{code[2]} << 8) | uint32_t{code[3]});
    std::string text_bytes;
    if (text != nullptr) text_bytes.assign(static_cast<const char *>(text), text_length);
    else EXPECT_EQ(text_length, 0u);
    events.push_back({trimmed(event_name), value, text_bytes});
    if (handle == nullptr) break;
  }
  CBL_XMLPARSE_INTERFACE(&handle, nullptr, &text, nullptr, nullptr, nullptr, nullptr, &flags);
  if (point != nullptr) point->disarm();
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(text, nullptr);
  return events;
}

std::string describe(const std::vector<Delivered> &events) {
  std::string out;
  for (const Delivered &event : events)
    out += event.name + " " + std::to_string(event.code) + " [" + event.text + "]\n";
  return out;
}

std::string national(const std::u16string &text) {
  return std::string(reinterpret_cast<const char *>(text.data()), text.size() * 2);
}

struct SweepCase {
  const char *label;
  std::string document;
  uint32_t flags;
};

TEST(AllocationFailures, EveryXmlParseEndsWithAFinalEventAndFreesEverything) {
  const SweepCase cases[] = {
      {"elements, attributes, references",
       "<?xml version=\"1.0\"?><order id=\"7\"><item>tea &amp; milk</item><empty/></order>", 0},
      {"national", national(u"<a x=\"1\">t\u00e9xt</a>"), XE_PARSE_NATIONAL},
      {"fatal error", "<a><b>text</c></a>", 0},
      {"rejected in set-up", "<a>text</a>", XE_PARSE_EBCDIC},
      {"empty document", "", 0},
  };
  for (const SweepCase &item : cases) {
    const std::vector<Delivered> expected = runParse(item.document, item.flags, nullptr);
    ASSERT_FALSE(expected.empty()) << item.label;
    SCOPED_TRACE(item.label);
    cblxml_test::sweepAllocationFailures([&](const cblxml_test::FailurePoint &point,
                                            bool *completed) {
      const long allowed = point.failing;
      const std::vector<Delivered> events = runParse(item.document, item.flags, &point);
      *completed = describe(events) == describe(expected);
      if (*completed) return;
      const std::string where = std::string(item.label) + " after " + std::to_string(allowed);
      ASSERT_FALSE(events.empty()) << where;
      ASSERT_LE(events.size(), expected.size() + 1) << where << "\n" << describe(events);
      for (size_t i = 0; i + 1 < events.size(); ++i) {
        EXPECT_EQ(events[i].name, expected[i].name) << where << ", event " << i;
        EXPECT_EQ(events[i].code, expected[i].code) << where << ", event " << i;
        if (!events[i].text.empty()) {
          EXPECT_EQ(events[i].text, expected[i].text) << where << ", event " << i;
        }
      }
      const Delivered &last = events.back();
      const size_t at = events.size() - 1;
      const bool as_expected = at < expected.size() && last.name == expected[at].name &&
                               last.code == expected[at].code;
      EXPECT_TRUE(as_expected || (last.name == "EXCEPTION" && last.code == 201))
          << where << "\n" << describe(events);
      EXPECT_TRUE(last.name == "EXCEPTION" || last.name == "END-OF-DOCUMENT") << where;
    }, 4000, item.document.empty() ? cblxml_test::SweepFailures::kMayAllComplete
                                   : cblxml_test::SweepFailures::kSomeStepFails);
  }
}

}  // namespace
