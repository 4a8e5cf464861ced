// In a tree-building parse the same parser reports go to the caller's error
// report instead of the event queue: the code of the last report, its
// position and message, and the XML-domain flag of a fatal error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/util/XMLExceptMsgs.hpp>

#include "cblxml.h"
#include "base/memory.h"
#include "parser/parse_types.h"
#include "tree/dom_node.h"
#include "support/tree_parse.hpp"

namespace {

using xercesc::XMLErrs;
using xercesc::XMLExcepts;

struct TreeOutcome {
  int32_t status;
  xd_parse_error report;
  bool has_message;
};

TreeOutcome parseTree(const std::string &document) {
  const cblxml_test::ParsedTree parsed(document);
  TreeOutcome outcome{};
  outcome.status = parsed.status();
  outcome.report = parsed.report();
  outcome.has_message = !parsed.message().empty();
  return outcome;
}

TEST(TreeModeReports, FatalErrorsFillTheReport) {
  struct Case {
    const char *document;
    int32_t status;
    unsigned code;
    unsigned xml_domain;
    int32_t column;
  };
  const Case cases[] = {
      {"<a></b>", XE_PARSE_FAILED, XMLErrs::ExpectedEndOfTagX, 1, 6},
      {"<a/><b/>", XE_PARSE_NO_ROOT, XMLErrs::ExpectedCommentOrPI, 1, 5},
      // The exception domain sets the code but not the XML-domain flag.
      {"<a x=\"1", XE_PARSE_FAILED, XMLExcepts::Gen_UnexpectedEOF, 0, 8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.document);
    TreeOutcome outcome = parseTree(c.document);
    EXPECT_EQ(c.status, outcome.status);
    EXPECT_EQ(c.code, outcome.report.code);
    EXPECT_EQ(c.xml_domain, outcome.report.xml_domain);
    EXPECT_EQ(1, outcome.report.line);
    EXPECT_EQ(c.column, outcome.report.column);
    EXPECT_TRUE(outcome.has_message);
  }
}

TEST(TreeModeReports, AWarningIsRecordedAndTheParseSucceeds) {
  TreeOutcome outcome = parseTree("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>");
  EXPECT_EQ(XE_PARSE_OK, outcome.status);
  EXPECT_EQ(unsigned(XMLErrs::ContradictoryEncoding), outcome.report.code);
  EXPECT_EQ(0u, outcome.report.xml_domain);
  EXPECT_TRUE(outcome.has_message);
}

TEST(TreeModeReports, AWellFormedDocumentLeavesTheReportEmpty) {
  TreeOutcome outcome = parseTree("<a x=\"1\">text</a>");
  EXPECT_EQ(XE_PARSE_OK, outcome.status);
  EXPECT_EQ(0u, outcome.report.code);
  EXPECT_FALSE(outcome.has_message);
}

}  // namespace
