// Test support for the parsing engine's handlers: tables of event-mode
// parses, read through the shared queue reader (support/event_queue.hpp),
// and a tree-mode parse (xe_xml_dom_parse) written as one line per node,
// its links checked by the shared checker (tree/dom_invariants.hpp).  Both
// free everything they were handed.
#ifndef CBLXML_TESTS_PARSER_EVENT_TEST_SUPPORT_HPP
#define CBLXML_TESTS_PARSER_EVENT_TEST_SUPPORT_HPP

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cblxml.h"
#include "base/memory.h"
#include "parser/parse_types.h"
#include "support/event_queue.hpp"
#include "tree/dom_invariants.hpp"
#include "tree/dom_node.h"
#include "support/tree_parse.hpp"
#include "support/tree_print.hpp"

namespace event_test {

using cblxml_test::Event;
using cblxml_test::parseEvents;
using cblxml_test::printable;
using cblxml_test::withoutText;
using cblxml_test::withText;

// One row of an event table.  With up_to_exception set, the document is
// malformed: only the events before the parser's first "EXCEPTION" are
// compared, and that "EXCEPTION" must follow them.
struct EventCase {
  const char *title;
  std::string document;
  std::vector<Event> expected;
  uint32_t flags = 0;
  bool up_to_exception = false;
};

// The events that a row compares.
inline std::vector<Event> comparedEvents(const EventCase &row, bool *exception_followed) {
  std::vector<Event> events = parseEvents(row.document, row.flags);
  *exception_followed = false;
  if (!row.up_to_exception) return events;
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].name == "EXCEPTION") {
      *exception_followed = true;
      events.resize(i);
      break;
    }
  }
  return events;
}

// Checks one row: the compared events equal the expected ones exactly.
inline void checkRow(const EventCase &row) {
  bool exception_followed = false;
  std::vector<Event> events = comparedEvents(row, &exception_followed);
  EXPECT_EQ(events, row.expected);
  if (row.up_to_exception) {
    EXPECT_TRUE(exception_followed) << "no EXCEPTION after the events";
  }
}

inline void PrintTo(const EventCase &row, std::ostream *out) { *out << row.title; }

inline std::string rowName(const ::testing::TestParamInfo<EventCase> &info) {
  return info.param.title;
}

// EBCDIC (code page 1140) bytes of a Latin-1 string, through the C
// library's converter; empty when the converter is missing.
inline std::string ebcdic(const std::string &latin) {
  iconv_t converter = iconv_open("IBM1140", "ISO-8859-1");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "";
  std::string out(latin.size() * 4 + 4, '\0');
  char *in = const_cast<char *>(latin.data());
  size_t in_left = latin.size();
  char *at = &out[0];
  size_t out_left = out.size();
  size_t result = iconv(converter, &in, &in_left, &at, &out_left);
  iconv_close(converter);
  if (result == static_cast<size_t>(-1)) return "";
  out.resize(out.size() - out_left);
  return out;
}

// UTF-16LE bytes of an ASCII or Latin-1 string.
inline std::string utf16le(const std::string &latin) {
  std::string out;
  for (unsigned char c : latin) {
    out += static_cast<char>(c);
    out += '\0';
  }
  return out;
}

// A tree-mode parse of document; the result holds the tree as printTree
// writes it (no tree: "(no tree)") and the status of the parse.
struct TreeResult {
  int32_t status = -1;
  std::string tree;
  std::string link_problems;
  xd_parse_error report{};
};

inline TreeResult parseTree(const std::string &document, uint32_t extra_mode = 0) {
  TreeResult result;
  const cblxml_test::ParsedTree parsed(document, XE_PARSE_BUILD_TREE | extra_mode);
  result.status = parsed.status();
  result.report = parsed.report();
  result.tree = cblxml_test::printTree(parsed.document());
  result.link_problems = cblxml_test::checkDomInvariants(parsed.document());
  return result;
}

}  // namespace event_test

#endif
