// Document-level events on real parses: the start and end of the document,
// the declaration scan, the document type declaration, comments inside and
// outside it, processing instructions and CDATA boundaries.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/sax/Locator.hpp>

#include "parser/event_test_support.hpp"
#include "parser/xml_dom_handlers.hpp"

namespace {

using event_test::EventCase;
using event_test::withoutText;
using event_test::withText;

// Both are built with withoutText, while an empty comment in the table is withText with "". They
// have to be defined before the table, which copies them during initialization.
const event_test::Event kStart = withoutText("START-OF-DOCUMENT");
const event_test::Event kEnd = withoutText("END-OF-DOCUMENT");

// Rows for malformed declarations end in "0, true": the fields are filled by position, so the
// flags must be given to reach up_to_exception. Their lists hold what was queued before the bad
// part; with version, standalone, encoding, the first two arrive and the misplaced encoding stops
// the parse. Comments inside a DOCTYPE give no COMMENT event. Its text runs to "]>" when there is
// only a subset, but ends at "[" when a public identifier comes before the subset. An instruction
// without data still gives a data event, with an empty text.
const std::vector<EventCase> kDocumentCases = {
    {"NoDeclaration",
     "<a/>",
     {kStart, withText("START-OF-ELEMENT", "a"), withText("END-OF-ELEMENT", "a"), kEnd}},
    {"VersionEncodingStandalone",
     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a/>",
     {kStart, withText("VERSION-INFORMATION", "1.0"), withText("ENCODING-DECLARATION", "UTF-8"),
      withText("STANDALONE-DECLARATION", "yes"), withText("START-OF-ELEMENT", "a"),
      withText("END-OF-ELEMENT", "a"), kEnd}},
    {"SingleQuotesAndSpaceAroundEquals",
     "<?xml version = '1.0'\tencoding=\n'UTF-8' ?><a/>",
     {kStart, withText("VERSION-INFORMATION", "1.0"), withText("ENCODING-DECLARATION", "UTF-8"),
      withText("START-OF-ELEMENT", "a"), withText("END-OF-ELEMENT", "a"), kEnd}},
    {"VersionOnlyThenContent",
     "<?xml version=\"1.1\"?>\n<a>x</a>",
     {kStart, withText("VERSION-INFORMATION", "1.1"), withText("START-OF-ELEMENT", "a"),
      withText("CONTENT-CHARACTERS", "x"), withText("END-OF-ELEMENT", "a"), kEnd}},
    {"VersionStandaloneThenEncodingStopsAtEncoding",
     "<?xml version=\"1.0\" standalone=\"no\" encoding=\"UTF-8\"?><a/>",
     {kStart, withText("VERSION-INFORMATION", "1.0"), withText("STANDALONE-DECLARATION", "no")},
     0,
     true},
    {"EncodingBeforeVersionStopsAtOnce",
     "<?xml encoding=\"UTF-8\" version=\"1.0\"?><a/>",
     {kStart},
     0,
     true},
    {"RepeatedVersionStops",
     "<?xml version=\"1.0\" version=\"1.0\"?><a/>",
     {kStart, withText("VERSION-INFORMATION", "1.0")},
     0,
     true},
    {"OtherPseudoAttributeStops",
     "<?xml version=\"1.0\" colour=\"red\" standalone=\"yes\"?><a/>",
     {kStart, withText("VERSION-INFORMATION", "1.0")},
     0,
     true},
    {"UnquotedValueStops",
     "<?xml version=1.0?><a/>",
     {kStart},
     0,
     true},
    {"UnterminatedValueStaysInsideTheDeclaration",
     "<?xml version=\"1.0?><a x=\"y\"/>",
     {kStart},
     0,
     true},
    {"DoctypeWithInternalSubsetAndComments",
     "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!-- inside -->\n<!ELEMENT a (#PCDATA)>\n]>\n"
     "<!-- after --><a/>",
     {kStart, withText("VERSION-INFORMATION", "1.0"),
      withText("DOCUMENT-TYPE-DECLARATION",
               "<!DOCTYPE a [\n<!-- inside -->\n<!ELEMENT a (#PCDATA)>\n]>"),
      withText("COMMENT", " after "), withText("START-OF-ELEMENT", "a"),
      withText("END-OF-ELEMENT", "a"), kEnd}},
    {"DoctypeSubsetHoldingBracketsInLiteralsAndComments",
     "<!DOCTYPE a [<!ENTITY e \"]\"><!-- ] --><?p ]?>]><!--x--><a/>",
     {kStart,
      withText("DOCUMENT-TYPE-DECLARATION",
               "<!DOCTYPE a [<!ENTITY e \"]\"><!-- ] --><?p ]?>]>"),
      withText("COMMENT", "x"), withText("START-OF-ELEMENT", "a"),
      withText("END-OF-ELEMENT", "a"), kEnd}},
    {"DoctypeWithSystemIdentifier",
     "<!DOCTYPE a SYSTEM \"absent.dtd\">\n<!--c--><a/>",
     {kStart, withText("DOCUMENT-TYPE-DECLARATION", "<!DOCTYPE a SYSTEM \"absent.dtd\">"),
      withText("COMMENT", "c"), withText("START-OF-ELEMENT", "a"),
      withText("END-OF-ELEMENT", "a"), kEnd}},
    {"DoctypeWithPublicIdentifierAndSubset",
     "<!DOCTYPE a PUBLIC \"-//x//y\" \"absent.dtd\" [<!-- in -->]><!--out--><a/>",
     {kStart,
      withText("DOCUMENT-TYPE-DECLARATION", "<!DOCTYPE a PUBLIC \"-//x//y\" \"absent.dtd\" ["),
      withText("COMMENT", "out"), withText("START-OF-ELEMENT", "a"),
      withText("END-OF-ELEMENT", "a"), kEnd}},
    {"CommentsBeforeInsideAndAfterTheRoot",
     "<!--1--><a><!--2--></a><!--3-->",
     {kStart, withText("COMMENT", "1"), withText("START-OF-ELEMENT", "a"),
      withText("COMMENT", "2"), withText("END-OF-ELEMENT", "a"), withText("COMMENT", "3"),
      kEnd}},
    {"EmptyComment",
     "<a><!----></a>",
     {kStart, withText("START-OF-ELEMENT", "a"), withText("COMMENT", ""),
      withText("END-OF-ELEMENT", "a"), kEnd}},
    {"ProcessingInstructions",
     "<?xml version=\"1.0\"?><?style type=\"x\"  href='y'?><a><?empty?></a>",
     {kStart, withText("VERSION-INFORMATION", "1.0"),
      withText("PROCESSING-INSTRUCTION-TARGET", "style"),
      withText("PROCESSING-INSTRUCTION-DATA", "type=\"x\"  href='y'"),
      withText("START-OF-ELEMENT", "a"), withText("PROCESSING-INSTRUCTION-TARGET", "empty"),
      withText("PROCESSING-INSTRUCTION-DATA", ""), withText("END-OF-ELEMENT", "a"), kEnd}},
    {"CdataSection",
     "<a><![CDATA[x&<y>]]></a>",
     {kStart, withText("START-OF-ELEMENT", "a"),
      withText("START-OF-CDATA-SECTION", "<![CDATA["), withText("CONTENT-CHARACTERS", "x&<y>"),
      withText("END-OF-CDATA-SECTION", "]]>"), withText("END-OF-ELEMENT", "a"), kEnd}},
    {"CdataBetweenText",
     "<a>1<![CDATA[&amp;]]>2</a>",
     {kStart, withText("START-OF-ELEMENT", "a"), withText("CONTENT-CHARACTERS", "1"),
      withText("START-OF-CDATA-SECTION", "<![CDATA["), withText("CONTENT-CHARACTERS", "&amp;"),
      withText("END-OF-CDATA-SECTION", "]]>"), withText("CONTENT-CHARACTERS", "2"),
      withText("END-OF-ELEMENT", "a"), kEnd}},
};

// Carries one row of the table for each run and holds no state between rows, as every row is a
// parse of its own.
class DocumentEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(DocumentEvents, QueueHoldsExactlyTheseEvents) { event_test::checkRow(GetParam()); }

// Row titles end up in the test names, so a new row needs a title no other row has, written with
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, DocumentEvents, ::testing::ValuesIn(kDocumentCases),
                         event_test::rowName);

// Nothing to decode: one "EXCEPTION" 201 with an empty text, and nothing
// after it.
TEST(DocumentEvents, EmptyDocumentGivesOnlyException201) {
  std::vector<event_test::Event> events = event_test::parseEvents("");
  // The third argument is the code expected with the event. The list also says that no
  // START-OF-DOCUMENT comes first, unlike in the other parses here.
  std::vector<event_test::Event> expected = {withText("EXCEPTION", "", 201)};
  EXPECT_EQ(events, expected);
}

TEST(DocumentEvents, EndOfDocumentIsLastAndHasNoText) {
  std::vector<event_test::Event> events = event_test::parseEvents("<a><b/></a>");
  // Calling front or back on an empty vector is undefined, so the test has to stop here if the
  // queue held nothing.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), kEnd);
  EXPECT_EQ(events.front(), kStart);
}

// A national parse: every document-level text is UTF-16LE of even length.
TEST(DocumentEvents, NationalParseGivesUtf16Texts) {
  using event_test::utf16le;
  // The two literals are joined by the compiler into one document before the conversion. Here the
  // declaration names UTF-16 and the flag asks for a national parse, so both agree with the bytes.
  std::vector<event_test::Event> events = event_test::parseEvents(
      utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE a [<!--i-->]>"
              "<?p d?><!--c--><a/>"),
      XE_PARSE_NATIONAL);
  // Only the comment "c" has an event; "<!--i-->" is inside the DOCTYPE and appears just as part
  // of its text. The instruction is split into target "p" and data "d", without the space between
  // them.
  std::vector<event_test::Event> expected = {
      kStart,
      withText("VERSION-INFORMATION", utf16le("1.0")),
      withText("ENCODING-DECLARATION", utf16le("UTF-16")),
      withText("DOCUMENT-TYPE-DECLARATION", utf16le("<!DOCTYPE a [<!--i-->]>")),
      withText("PROCESSING-INSTRUCTION-TARGET", utf16le("p")),
      withText("PROCESSING-INSTRUCTION-DATA", utf16le("d")),
      withText("COMMENT", utf16le("c")),
      withText("START-OF-ELEMENT", utf16le("a")),
      withText("END-OF-ELEMENT", utf16le("a")),
      kEnd};
  EXPECT_EQ(events, expected);
  // Every UTF-16 unit takes two bytes, so an odd size would show a text cut inside a unit. Events
  // without a text pass as well, with size 0.
  for (const event_test::Event &event : events) EXPECT_EQ(event.text.size() % 2, 0u) << event;
}

// A locator that stands where the test puts it, for the one handler path
// that Xerces 3.2 cannot reach on a real document: it reports a second
// document type declaration as a fatal error before calling startDTD again.
class FixedLocator : public xercesc::Locator {
 public:
  // Public and changed by the test between handler calls, which is how it plays the parser's
  // movement through the document. Lines and columns count from 1, as Xerces reports them.
  XMLFileLoc line = 1;
  XMLFileLoc column = 1;
  const XMLCh *getPublicId() const override { return nullptr; }
  const XMLCh *getSystemId() const override { return nullptr; }
  XMLFileLoc getLineNumber() const override { return line; }
  XMLFileLoc getColumnNumber() const override { return column; }
};

// No parser runs here. The test makes the handler calls itself, in the order a parser would, and
// moves the locator before each one. The positions must therefore match the document's bytes, or
// the queued texts would be cut in the wrong places.
TEST(DocumentEvents, SecondDoctypeQueuesException123AndEndsTheParse) {
  const std::string document = "<!DOCTYPE a [ ]>\n<!DOCTYPE b [ ]><a/>";
  xd_parse_info head;
  // The head is a local record rather than one from the handlers, so it is cleared by hand to
  // start as a queue with nothing linked to it.
  memset(&head, 0, sizeof head);
  xd_parse_info *head_pointer = &head;
  {
    // The handlers get the address of a pointer to the head, not the head itself. The inner block
    // ends their life before the queue is read, so the events must outlast the handlers that
    // queued them.
    XmlDomHandlers handlers(document.data(), static_cast<uint32_t>(document.size()),
                            reinterpret_cast<void **>(&head_pointer), nullptr, 0);
    // Calling handlers that have already given up during construction would prove nothing, so the
    // test ends at once.
    ASSERT_FALSE(handlers.abandon);
    FixedLocator locator;
    handlers.setDocumentLocator(&locator);
    // Xerces takes names as zero-terminated XMLCh strings, so the array is spelled out. The same
    // name "a" is passed for both declarations although the second one declares "b"; the expected
    // "<!DOCTYPE b [" can only come from the document's bytes.
    static const XMLCh kName[] = {'a', 0};
    locator.column = 13;  // on the "[" of the first declaration
    // The null arguments are the public and system identifiers, which neither declaration has.
    handlers.startDTD(kName, nullptr, nullptr);
    locator.column = 16;  // on its closing ">"
    // The declaration is 16 characters long, so with the locator at column 16 the text of the
    // event is all of "<!DOCTYPE a [ ]>", closing bracket included.
    handlers.endDTD();
    locator.line = 2;
    locator.column = 13;  // on the "[" of the second one
    bool stopped = false;
    // The handler ends the parse by throwing a Xerces error code, which is an enum value and not
    // an exception object. A normal return leaves stopped false and fails the check below; a throw
    // of another type is not caught here and fails the test too.
    try {
      handlers.startDTD(kName, nullptr, nullptr);
    } catch (const xercesc::XMLErrs::Codes &) {
      stopped = true;
    }
    EXPECT_TRUE(stopped);
  }
  std::vector<event_test::Event> events = cblxml_test::takeQueue(&head, false);
  // The first declaration stays queued although the parse was stopped. The exception comes after
  // it with code 123, and its text is the document from its first byte up to the second "[", not
  // just the second declaration.
  std::vector<event_test::Event> expected = {
      withText("DOCUMENT-TYPE-DECLARATION", "<!DOCTYPE a [ ]>"),
      withText("EXCEPTION", "<!DOCTYPE a [ ]>\n<!DOCTYPE b [", 123)};
  EXPECT_EQ(events, expected);
}

}  // namespace
