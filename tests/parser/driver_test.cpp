// The parse driver: statuses in each mode, the error report, validation,
// system identifiers, the data-conversion path, the parser's last-error
// query (also from two threads at once) and the one-time initialisation
// hammered from many threads.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/XMLExceptMsgs.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "base/memory.h"
#include "host/parser_last_error.hpp"
#include "parser/parse_driver.hpp"
#include "spine_test_support.hpp"

namespace {

using spine_test::EventParse;
using spine_test::TemporaryFile;
using spine_test::TreeParse;
using xercesc::XMLErrs;

TEST(TreeMode, AWellFormedDocumentGivesItsTreeAndStatus0) {
  TreeParse parse;
  spine_test::parseTree(parse, "<?xml version=\"1.0\"?><order id=\"7\"><item>tea</item></order>",
                        XE_PARSE_BUILD_TREE);
  EXPECT_EQ(parse.status, XE_PARSE_OK) << parse.message;
  ASSERT_NE(parse.document, nullptr);
  EXPECT_EQ(parse.document->kind, DOM_DOCUMENT);
  DomNode *order = spine_test::childElement(parse.document, "order");
  ASSERT_NE(order, nullptr);
  EXPECT_NE(spine_test::childElement(order, "item"), nullptr);
  EXPECT_EQ(parse.report.code, 0u);
  EXPECT_EQ(parse.report.line, 0);
  EXPECT_TRUE(parse.message.empty());
}

// One row of the status table. The document is a std::string so that a row can carry zero bytes:
// std::string("\0", 1) is one byte long, while a plain literal would end before it.
struct StatusCase {
  const char *label;
  std::string document;
  int32_t status;
  unsigned code;          // the report's code
  // In the table below, 1 goes with codes from XMLErrs and 0 with codes from XMLExcepts. The two
  // enumerations number their members independently, so a code means something only together with
  // its domain.
  uint32_t xml_domain;    // the report's xml_domain
  // Both count from 1. In "<a/><b/>" the root fills columns 1 to 4, so the second document is
  // reported at column 5; a line break starts again at column 1 of the next line.
  int32_t line, column;   // the report's position
};

// Status depends on where the parse broke, not on the code alone: ExpectedWhitespace gives
// XE_PARSE_FAILED in each row that has it. A lone zero byte counts as an empty document, but with
// white space before it the same byte gives XE_PARSE_FAILED.
TEST(TreeMode, MalformedDocumentsGiveStatus1To3WithTheReportFilled) {
  const StatusCase cases[] = {
      {"a second document follows", "<a/><b/>", XE_PARSE_NO_ROOT, XMLErrs::ExpectedCommentOrPI,
       1, 1, 5},
      {"text after the root", "<a/>\nmore", XE_PARSE_NO_ROOT, XMLErrs::ExpectedCommentOrPI, 1, 2,
       1},
      // The same error code as a second document can give, but before the
      // document element ended: malformed, not followed by another.
      {"no space between pseudo-attributes",
       "<?xml version=\"1.0\"encoding=\"UTF-8\"?><a/>", XE_PARSE_FAILED,
       XMLErrs::ExpectedWhitespace, 1, 1, 20},
      {"no space between attributes", "<a id=\"2\"x=\"1\"/><a/>", XE_PARSE_FAILED,
       XMLErrs::ExpectedWhitespace, 1, 1, 10},
      {"cut after an attribute value", "<a><b c=\"A1\"/><b c=\"B2\"", XE_PARSE_FAILED,
       XMLErrs::ExpectedWhitespace, 1, 1, 24},
      {"cut inside the root's content", "<a><b/>", XE_PARSE_FAILED,
       XMLErrs::EndedWithTagsOnStack, 1, 1, 8},
      {"empty", "", XE_PARSE_EMPTY_DOCUMENT, XMLErrs::EmptyMainEntity, 1, 1, 1},
      {"only the loader's terminating zero", std::string("\0", 1), XE_PARSE_EMPTY_DOCUMENT,
       XMLErrs::EmptyMainEntity, 1, 1, 1},
      // A prolog and no root element is malformed like any other document.
      {"white space and the loader's terminating zero", std::string(" \n\0", 3),
       XE_PARSE_FAILED, XMLErrs::InvalidDocumentStructure, 1, 2, 1},
      {"only a declaration", "<?xml version=\"1.0\"?>", XE_PARSE_FAILED,
       XMLErrs::InvalidDocumentStructure, 1, 1, 22},
      {"only a comment and a processing instruction", "<!-- c --><?pi x?>", XE_PARSE_FAILED,
       XMLErrs::InvalidDocumentStructure, 1, 1, 19},
      {"mismatched end tag", "<a></b>", XE_PARSE_FAILED, XMLErrs::ExpectedEndOfTagX, 1, 1, 6},
      {"junk instead of a root", "junk", XE_PARSE_FAILED, XMLErrs::InvalidDocumentStructure, 1,
       1, 1},
      {"unknown encoding (exception domain)", "<?xml version=\"1.0\" encoding=\"BOGUS\"?><a/>",
       XE_PARSE_FAILED, xercesc::XMLExcepts::Trans_CantCreateCvtrFor, 0, 1, 39},
      {"cut inside a tag (exception domain)", "<a", XE_PARSE_FAILED,
       xercesc::XMLExcepts::Gen_UnexpectedEOF, 0, 1, 3},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    TreeParse parse;
    // Columns point just past the text already accepted. <?xml version="1.0" is 19 characters
    // long, so the missing space before encoding is reported at column 20; <a id="2" is 9 long,
    // which gives column 10.
    spine_test::parseTree(parse, c.document, XE_PARSE_BUILD_TREE);
    EXPECT_EQ(parse.status, c.status);
    EXPECT_EQ(parse.report.code, c.code);
    EXPECT_EQ(parse.report.xml_domain, c.xml_domain);
    EXPECT_EQ(parse.report.line, c.line);
    EXPECT_EQ(parse.report.column, c.column);
    EXPECT_FALSE(parse.message.empty());
    // The tree built before the error stays the caller's.
    ASSERT_NE(parse.document, nullptr);
  }
}

TEST(TreeMode, TheTerminatingZeroByteOfALoadedTextIsNotAnError) {
  TreeParse parse;
  // The length is given because the literal holds a zero byte: 8 bytes of markup, the newline and
  // the zero make 10. Without it the string would stop before the zero and the case would not be
  // tested.
  spine_test::parseTree(parse, std::string("<a>x</a>\n\0", 10), XE_PARSE_BUILD_TREE);
  EXPECT_EQ(parse.status, XE_PARSE_OK) << parse.message;
}

TEST(TreeMode, WithoutAResultPointerNoTreeIsBuilt) {
  TreeParse parse;
  // The document is still parsed and its status reported although the mode asks for a tree; the
  // final false is what leaves parse.document null.
  spine_test::parseTree(parse, "<a/>", XE_PARSE_BUILD_TREE, nullptr, false);
  EXPECT_EQ(parse.status, XE_PARSE_OK);
  EXPECT_EQ(parse.document, nullptr);
}

TEST(ValidationOnly, OnlyErrorsAreReported) {
  // The schema file has to exist for both parses below, so it is declared ahead of them and lives
  // to the end of the test.
  TemporaryFile schema(".xsd",
                       "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                       "<xs:element name=\"a\" type=\"xs:int\"/></xs:schema>");
  const uint32_t mode = XE_PARSE_BUILD_TREE | XE_PARSE_VALIDATE_ONLY;
  TreeParse valid;
  spine_test::parseTree(valid, "<a>12</a>", mode, schema.path().c_str(), false);
  EXPECT_EQ(valid.status, XE_PARSE_OK) << valid.message;
  TreeParse invalid;
  // This document is well-formed and differs from the valid one only in its content, which is no
  // xs:int. The failure can therefore come only from validation.
  spine_test::parseTree(invalid, "<a>twelve</a>", mode, schema.path().c_str(), false);
  EXPECT_EQ(invalid.status, XE_PARSE_FAILED);
  EXPECT_NE(invalid.report.code, 0u);
  EXPECT_FALSE(invalid.message.empty());
}

TEST(ValidationOnly, ASchemaListWithoutAnyLoadableNameValidatesAgainstNothing) {
  TreeParse parse;
  // The list has leading, trailing and repeated spaces around two names that cannot be opened. The
  // document is the one that passes with a schema above, so the failing status shows that
  // validation stays on when no schema loads.
  spine_test::parseTree(parse, "<a>12</a>", XE_PARSE_BUILD_TREE | XE_PARSE_VALIDATE_ONLY,
                        "   /nonexistent/one.xsd   /nonexistent/two.xsd ", false);
  // No grammar: the validating parse reports the undeclared element.
  EXPECT_EQ(parse.status, XE_PARSE_FAILED);
}

TEST(SystemIdentifier, TheParserReadsTheNamedFile) {
  TemporaryFile file(".xml", "<a><b>from the file</b></a>");
  TreeParse parse;
  void *result = nullptr;
  xd_parse_error *report = &parse.report;
  // With XE_PARSE_SYSTEM_ID the second argument is a file name rather than the document's text,
  // and the length is passed as 0. The tree and the report come back through pointers to pointers.
  parse.status = xe_xml_dom_parse(nullptr, file.path().c_str(), 0, &result, &report,
                                  XE_PARSE_BUILD_TREE | XE_PARSE_SYSTEM_ID);
  parse.document = static_cast<DomNode *>(result);
  // The message is the caller's to free with cblxml_free. The pointer is cleared afterwards so
  // that the report does not keep an address that is no longer valid.
  cblxml_free(parse.report.message);
  parse.report.message = nullptr;
  EXPECT_EQ(parse.status, XE_PARSE_OK);
  DomNode *a = spine_test::childElement(parse.document, "a");
  ASSERT_NE(a, nullptr);
  EXPECT_NE(spine_test::childElement(a, "b"), nullptr);

  TreeParse missing;
  // Both variables are aimed away from the first parse, so that its tree and report cannot be
  // taken for results of the second.
  result = nullptr;
  report = &missing.report;
  missing.status = xe_xml_dom_parse(nullptr, "/nonexistent/cblxml.xml", 0, &result, &report,
                                    XE_PARSE_BUILD_TREE | XE_PARSE_SYSTEM_ID);
  missing.document = static_cast<DomNode *>(result);
  cblxml_free(missing.report.message);
  missing.report.message = nullptr;
  EXPECT_EQ(missing.status, XE_PARSE_FAILED);
}

// Event mode does not tell errors apart as tree mode does. The same three bad documents give
// XE_PARSE_NO_ROOT, XE_PARSE_EMPTY_DOCUMENT and XE_PARSE_FAILED there, but XE_PARSE_FAILED each
// time here, with "EXCEPTION" as the last event.
TEST(EventMode, StatusIs0For_AGoodDocumentAnd3ForAnyError) {
  EventParse good = spine_test::parseEvents("<a>x</a>", 0);
  EXPECT_EQ(good.status, XE_PARSE_OK);
  // An assertion rather than an expectation, because front() and back() on an empty vector are
  // undefined.
  ASSERT_FALSE(good.events.empty());
  EXPECT_EQ(good.events.front().name, "START-OF-DOCUMENT");
  EXPECT_EQ(good.events.back().name, "END-OF-DOCUMENT");
  for (const char *bad : {"<a/><b/>", "", "<a></b>"}) {
    SCOPED_TRACE(bad);
    EventParse parse = spine_test::parseEvents(bad, 0);
    EXPECT_EQ(parse.status, XE_PARSE_FAILED);
    ASSERT_FALSE(parse.events.empty());
    EXPECT_EQ(parse.events.back().name, "EXCEPTION");
  }
}

TEST(EventMode, WithoutAQueueHeadNothingIsQueuedAndNothingLeaks) {
  // Mode 0 selects events. The lengths count the document's bytes without the literal's
  // terminator, and both the queue head and the error report are null.
  EXPECT_EQ(xe_xml_dom_parse(nullptr, "<a>x</a>", 8, nullptr, nullptr, 0), XE_PARSE_OK);
  EXPECT_EQ(xe_xml_dom_parse(nullptr, "<a></b>", 7, nullptr, nullptr, 0), XE_PARSE_FAILED);
  // Rejected at set-up: not parsed.
  EXPECT_EQ(xe_xml_dom_parse(nullptr, "<a/>", 4, nullptr, nullptr, XE_PARSE_EBCDIC), XE_PARSE_OK);
  // A null document with a length of 5 must give a failed status instead of being read.
  EXPECT_EQ(xe_xml_dom_parse(nullptr, nullptr, 5, nullptr, nullptr, 0), XE_PARSE_FAILED);
}

TEST(EventMode, TheParserReadsWhatTheDataConversionLibraryMade) {
  const char *old = getenv("CBLXML_PROGRAM_CHARSET");
  // The value is copied before setenv runs, since changing the variable may invalidate the pointer
  // that getenv returned.
  std::string saved = old != nullptr ? old : "";
  setenv("CBLXML_PROGRAM_CHARSET", "IBM1140", 1);
  // "<doc>é</doc>" in IBM1140: only its UTF-8 conversion parses.
  EventParse parse = spine_test::parseEvents(
      std::string("\x4C\x84\x96\x83\x6E\x51\x4C\x61\x84\x96\x83\x6E"), XE_PARSE_EBCDIC);
  // The variable is restored before the first assertion that could leave the test early, so later
  // tests see the environment they started with. An unset variable is removed again, not set to an
  // empty value.
  if (old != nullptr) {
    setenv("CBLXML_PROGRAM_CHARSET", saved.c_str(), 1);
  } else {
    unsetenv("CBLXML_PROGRAM_CHARSET");
  }
  EXPECT_EQ(parse.status, XE_PARSE_OK);
  ASSERT_FALSE(parse.events.empty());
  EXPECT_EQ(parse.events.back().name, "END-OF-DOCUMENT");
  bool element_seen = false;
  for (const auto &event : parse.events) {
    // Texts come back in the program's EBCDIC: "doc" is 84 96 83.
    if (event.name == "START-OF-ELEMENT") element_seen = event.text == "\x84\x96\x83";
  }
  EXPECT_TRUE(element_seen);
}

// The last-error query seen from an ErrorHandler on a reader of its own.
class RecordingHandler : public xercesc::DefaultHandler {
 public:
  // The query is kept by reference, so the handler can record only while the reader that owns it
  // exists.
  explicit RecordingHandler(const ParserErrorQuery &query) : query_(query) {}
  void warning(const xercesc::SAXParseException &) override { record(); }
  void error(const xercesc::SAXParseException &) override { record(); }
  // Xerces' DefaultHandler throws from fatalError. This override only records, so parse() returns
  // normally and errorsOf can go on to delete the reader.
  void fatalError(const xercesc::SAXParseException &) override { record(); }
  std::vector<std::pair<unsigned, std::u16string>> seen;

 private:
  // Asks the query during the callback, while the error is being reported. newDomain() hands over
  // an array that is copied into the pair and then released with delete[]; a null domain is
  // recorded as an empty string.
  void record() {
    XMLCh *domain = query_.newDomain();
    seen.emplace_back(query_.code(), domain != nullptr ? std::u16string(domain) : u"");
    delete[] domain;
  }
  const ParserErrorQuery &query_;
};

// Parses the document on a new reader and returns the code and domain of each report in the order
// they arrived, warnings and errors alike.
std::vector<std::pair<unsigned, std::u16string>> errorsOf(const std::string &document,
                                                          bool validate) {
  // Initialisation has to come first: Xerces sets fgMemoryManager, used on the next line, only
  // when the platform is initialised.
  EXPECT_TRUE(initialiseParserOnce());
  auto *reader = new (xercesc::XMLPlatformUtils::fgMemoryManager) ErrorRecordingReader();
  RecordingHandler handler(reader->lastError());
  // A reader that has not parsed yet must have no error and a null domain, otherwise the values
  // recorded later could be leftovers.
  EXPECT_FALSE(reader->lastError().hasError());
  EXPECT_EQ(reader->lastError().domain(), nullptr);
  reader->setErrorHandler(&handler);
  reader->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, validate);
  reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
  xercesc::MemBufInputSource input(reinterpret_cast<const XMLByte *>(document.data()),
                                   document.size(), "test");
  reader->parse(input);
  auto seen = handler.seen;
  delete reader;
  return seen;
}

TEST(LastErrorQuery, GivesTheCodeAndDomainOfTheErrorBeingReported) {
  const std::u16string xml_domain(xercesc::XMLUni::fgXMLErrDomain);
  const std::u16string except_domain(xercesc::XMLUni::fgExceptDomain);
  const std::u16string validity_domain(xercesc::XMLUni::fgValidityDomain);
  auto fatal = errorsOf("<a/><b/>", false);
  ASSERT_EQ(fatal.size(), 1u);
  EXPECT_EQ(fatal[0].first, unsigned(XMLErrs::ExpectedCommentOrPI));
  EXPECT_EQ(fatal[0].second, xml_domain);

  auto encoding = errorsOf("<?xml version=\"1.0\" encoding=\"BOGUS\"?><a/>", false);
  ASSERT_FALSE(encoding.empty());
  EXPECT_EQ(encoding.back().first, unsigned(xercesc::XMLExcepts::Trans_CantCreateCvtrFor));
  EXPECT_EQ(encoding.back().second, except_domain);

  // A validity error is not fatal: the parse goes on to the next report.
  auto validity = errorsOf("<!DOCTYPE a [<!ELEMENT a EMPTY>]><a><b/></a>", true);
  // The document breaks its DTD twice: a is declared EMPTY but has a child, and b is not declared.
  // Two or more reports show that the parse went on after the first.
  ASSERT_GE(validity.size(), 2u);
  EXPECT_EQ(validity[0].second, validity_domain);
}

// The two jobs fail with different codes and statuses, so an error stored in a place shared by
// both threads would sooner or later show up as the other job's code.
TEST(LastErrorQuery, ParsesOnTwoThreadsSeeOnlyTheirOwnCodes) {
  ASSERT_TRUE(initialiseParserOnce());
  struct Job {
    std::string document;
    unsigned code;
    int32_t status;
  };
  const Job jobs[2] = {{"<a/><b/>", XMLErrs::ExpectedCommentOrPI, XE_PARSE_NO_ROOT},
                       {"<?xml version=\"1.0\"encoding=\"UTF-8\"?><a/>",
                        XMLErrs::ExpectedWhitespace, XE_PARSE_FAILED}};
  std::atomic<int> wrong{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (const Job &job : jobs) {
    // Capturing job by reference is valid because it names an element of the jobs array, which
    // outlives the threads: they are joined before the test ends.
    threads.emplace_back([&job, &wrong, &go] {
      while (!go.load()) std::this_thread::yield();
      for (int round = 0; round < 300; ++round) {
        // A new zeroed report each round, so a code left by the round before cannot pass for this
        // one's.
        xd_parse_error report{};
        xd_parse_error *report_pointer = &report;
        void *result = nullptr;
        int32_t status = xe_xml_dom_parse(nullptr, job.document.data(),
                                          uint32_t(job.document.size()), &result,
                                          &report_pointer, XE_PARSE_BUILD_TREE);
        // Mismatches are counted in an atomic and checked once after the join; each thread runs
        // 300 rounds, so 600 parses feed the one counter.
        if (status != job.status || report.code != job.code) ++wrong;
        cblxml_free(report.message);
        xe_xml_dom_free_node(static_cast<DomNode *>(result), 0);
      }
    });
  }
  // Released only when both threads exist, so that their rounds overlap instead of the first
  // thread running ahead.
  go = true;
  for (auto &thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

// Many threads make the first parses of a fresh process at once: the parser
// is initialised exactly once and every parse succeeds.  The test runs in a
// child process of its own so that no earlier test has initialised it.
TEST(InitialisationDeathTest, ManyThreadsInitialiseTheParserOnce) {
  // In this style the child starts the test binary afresh instead of continuing from a fork, so it
  // does not inherit a parser initialised by this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child's exit code is the verdict: 2 if the parser was already initialised at the start, 1
  // if a parse failed or the count is not exactly 1, and 0 otherwise.
  EXPECT_EXIT(
      {
        if (parserInitialisationCount() != 0) exit(2);
        constexpr int kThreads = 32;
        std::atomic<int> ready{0};
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
          threads.emplace_back([&ready, &failures] {
            ++ready;
            // Spins until all 32 threads have counted themselves in, so the first parses begin as
            // close together as possible and compete for the initialisation.
            while (ready.load() < kThreads) {
            }
            // Each thread has its own zeroed queue head, so initialisation is what the threads
            // contend for, not the events.
            xd_parse_info head{};
            if (xe_xmlparse(&head, "<a>x</a>", 8, 0) != XE_PARSE_OK) ++failures;
            spine_test::takeEvents(head, false);
          });
        }
        for (auto &thread : threads) thread.join();
        exit(failures.load() == 0 && parserInitialisationCount() == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
