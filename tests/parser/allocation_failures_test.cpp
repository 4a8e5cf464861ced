// Allocation failures over whole parses: xe_xml_dom_parse is run with its
// first, second, ... allocation failing (and every one after it) until the
// parse succeeds.  Each failure must give status 3 and leave nothing
// allocated; a tree-mode failure hands back a tree the caller frees, an
// event-mode failure a queue that is the start of the document's events,
// the last of them perhaps without its text.  The run that succeeds gives
// exactly what a parse without failures gives.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory.h"
#include "parser/event_test_support.hpp"
#include "spine_test_support.hpp"
#include "support/allocation_sweep.hpp"
#include "support/tree_print.hpp"

namespace {

std::string eventsOf(const std::vector<spine_test::Event> &events) {
  std::string out;
  for (const spine_test::Event &event : events) {
    out += event.name + " " + std::to_string(event.code) +
           (event.has_text ? " [" + event.text + "]" : " -") + "\n";
  }
  return out;
}

// A national document: UTF-16 in this machine's order.
std::string nationalBytes(const std::u16string &text) {
  return std::string(reinterpret_cast<const char *>(text.data()), text.size() * 2);
}

// The sweeps stop here at the latest; every document below needs far fewer.
constexpr long kMostAllocations = 4000;

struct SweepCase {
  const char *label;
  std::string document;
  uint32_t mode;
};

const SweepCase kTreeCases[] = {
    {"declaration, instruction, elements, attributes, text",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?style sheet?>"
     "<order id=\"7\" kind=\"rush\"><item>tea &amp; milk</item><!--c--><note/></order>",
     XE_PARSE_BUILD_TREE},
    {"namespaces and joined text pieces",
     "<p:a xmlns:p=\"urn:p\"><b p:x=\"1\">one&lt;two<![CDATA[three]]>four</b></p:a>",
     XE_PARSE_BUILD_TREE},
    {"long text that grows its node", "<a>" + std::string(5000, 'x') + "&#233;" +
                                          std::string(5000, 'y') + "</a>",
     XE_PARSE_BUILD_TREE},
};

TEST(AllocationFailures, TreeParseFailsCleanlyAtEveryAllocation) {
  for (const SweepCase &item : kTreeCases) {
    spine_test::TreeParse reference;
    spine_test::parseTree(reference, item.document, item.mode);
    ASSERT_EQ(reference.status, XE_PARSE_OK) << item.label;
    const std::string expected = cblxml_test::printTree(reference.document);
    SCOPED_TRACE(item.label);
    cblxml_test::sweepAllocationFailures(
        [&](const cblxml_test::FailurePoint &point, bool *completed) {
          const long allowed = point.failing;
          spine_test::TreeParse parse;
          point.arm();
          spine_test::parseTree(parse, item.document, item.mode);
          point.disarm();
          if (parse.status == XE_PARSE_OK) {
            EXPECT_EQ(cblxml_test::printTree(parse.document), expected)
                << item.label << " after " << allowed;
            *completed = true;
            return;
          }
          EXPECT_EQ(parse.status, XE_PARSE_FAILED) << item.label << " after " << allowed;
          xe_xml_dom_free_node(parse.document, 0);
          parse.document = nullptr;
        },
        kMostAllocations);
  }
}

const SweepCase kEventCases[] = {
    {"declaration, instruction, elements, attributes, references",
     "<?xml version=\"1.0\" standalone=\"yes\"?><!DOCTYPE order [<!ENTITY e \"v\">]>"
     "<?style sheet?><order id=\"7&amp;8\"><item>tea &amp; milk &#x10000;</item>"
     "<!--c--><![CDATA[raw]]></order>",
     0},
    {"national document",
     nationalBytes(u"<a x=\"1\">t\u00e9xt</a>"), XE_PARSE_NATIONAL},
    {"EBCDIC program, ASCII document: rejected in set-up", "<a>text</a>", XE_PARSE_EBCDIC},
    {"EBCDIC document", "\x4C\x81\x6E\xA3\x85\xA7\xA3\x4C\x61\x81\x6E", XE_PARSE_EBCDIC},
    {"fatal error after some content", "<a><b>text</c></a>", 0},
};

TEST(AllocationFailures, EventParseKeepsAPrefixOfItsEventsAtEveryAllocation) {
  for (const SweepCase &item : kEventCases) {
    const spine_test::EventParse reference = spine_test::parseEvents(item.document, item.mode);
    const std::vector<spine_test::Event> &expected = reference.events;
    ASSERT_FALSE(expected.empty()) << item.label;
    SCOPED_TRACE(item.label);
    cblxml_test::sweepAllocationFailures(
        [&](const cblxml_test::FailurePoint &point, bool *completed) {
          const long allowed = point.failing;
          point.arm();
          spine_test::EventParse parse = spine_test::parseEvents(item.document, item.mode);
          point.disarm();
          // Where only one allocation failed, memory may allow the report of
          // the broken parse after the events kept: one "EXCEPTION" 201,
          // with a failed status.
          if (point.transient && parse.status == XE_PARSE_FAILED && !parse.events.empty()) {
            const spine_test::Event &last = parse.events.back();
            const size_t at = parse.events.size() - 1;
            const bool expected_there = at < expected.size() && expected[at].name == last.name &&
                                        expected[at].code == last.code &&
                                        expected[at].text == last.text;
            if (last.name == "EXCEPTION" && last.code == 201 && !expected_there)
              parse.events.pop_back();
          }
          if (eventsOf(parse.events) == eventsOf(expected)) {
            EXPECT_EQ(parse.status, reference.status) << item.label << " after " << allowed;
            *completed = true;
            return;
          }
          EXPECT_EQ(parse.status, XE_PARSE_FAILED) << item.label << " after " << allowed;
          // The events kept are the document's first ones; the last may have
          // lost its text.
          ASSERT_LE(parse.events.size(), expected.size()) << item.label << " after " << allowed;
          for (size_t i = 0; i < parse.events.size(); ++i) {
            const spine_test::Event &event = parse.events[i];
            EXPECT_EQ(event.name, expected[i].name) << item.label << " after " << allowed;
            EXPECT_EQ(event.code, expected[i].code) << item.label << " after " << allowed;
            if (event.has_text || i + 1 != parse.events.size()) {
              EXPECT_EQ(event.text, expected[i].text) << item.label << " after " << allowed
                                                      << ", event " << i;
            }
          }
        },
        kMostAllocations);
  }
}

}  // namespace
