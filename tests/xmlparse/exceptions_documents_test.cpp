// Exception codes of real malformed documents parsed by the real parser:
// for each handler that a document can reach, the XML-CODE and the text of
// the "EXCEPTION" event, which ends the queue.  Also warnings and non-fatal
// errors (code 201, the parse goes on), national texts, and the generic
// exception of an error without a handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "exceptions_support.hpp"

namespace {

using exceptions_test::nationalBytes;
using exceptions_test::parseEvents;
using exceptions_test::QueuedEvent;
using exceptions_test::widen;

// One row of the table below: a whole document and the last event it must leave in the queue. The
// strings are std::string and not char pointers because a document may hold a NUL, which would end
// a C string early.
struct DocumentCase {
  const char *label;
  std::string document;
  int32_t code;
  // Compared in full, not as a pattern. In the rows below it is a leading part of the document,
  // often up to and including the character where the parser gave up: "<a></b>" gives "<a></b",
  // without the last bracket.
  std::string text;  // the EXCEPTION text
};

// Builds a document with a NUL in the middle. A single literal with the NUL inside would be cut
// there when converted to std::string, so the two halves are joined around the character: "<a>x"
// and "y</a>" give 4 + 1 + 5 = 10 bytes.
std::string withNul(const char *before, const char *after) {
  return std::string(before) + '\0' + after;
}

// Rows are independent, since each is parsed on its own, so their order has no effect. Similar
// documents stand side by side because what follows the error picks the code: "<a>&amp" ends the
// input and gives 120, the same in an attribute value gives 111, and "<a>&amp</a>" gives 201. In
// this table 201 is the last event as well, so that code alone does not tell whether the parse
// went on. A NUL ends the expected text before itself, while another control character is part of
// it.
const DocumentCase kDocuments[] = {
    // Document structure and what may follow the root.
    {"text before the root", "x<a/>", 102, "x"},
    {"NUL in content", withNul("<a>x", "y</a>"), 6, "<a>x"},
    // A prolog and no root: the end of the text is no character.
    {"only white space", "   ", 1, "   "},
    {"declaration and no root", "<?xml version=\"1.0\"?>", 1, "<?xml version=\"1.0\"?>"},
    {"comments and a processing instruction, no root", "<!-- c --> <?pi x?>\n", 1,
     "<!-- c --> <?pi x?>\n"},
    {"second root", "<a/><b/>", 160, "<a/><"},
    {"lone < after the root", "<a/><", 2, "<a/><"},
    {"text after the root", "<a/>x", 2, "<a/>x"},
    {"DOCTYPE after the root", "<!DOCTYPE a><a/><!DOCTYPE a>", 159, "<!DOCTYPE a><a/><"},
    {"second DOCTYPE", "<!DOCTYPE a><!DOCTYPE a><a/>", 159, "<!DOCTYPE a><!DOCTYPE "},
    // Tags and attributes.
    {"attribute given twice", "<a x=\"1\" x=\"2\"/>", 3, "<a x=\"1\" x=\"2\"/>"},
    {"attribute given twice, nested", "<r><a x=\"1\" x=\"2\"/></r>", 3, "<r><a x=\"1\" x=\"2\"/>"},
    {"< in attribute value", "<a x=\"<\"/>", 4, "<a x=\"<\"/>"},
    {"end tag mismatch", "<a></b>", 5, "<a></b"},
    {"element name missing", "<>", 124, "<>"},
    {"element name missing, nested", "<a><1/></a>", 135, "<a><1"},
    {"attribute name missing", "<a =\"1\"/>", 130, "<a ="},
    {"control character for an attribute name", "<a \x01/>", 125, "<a \x01"},
    {"equal sign missing in tag", "<a x \"1\"/>", 127, "<a x \""},
    {"attribute value unquoted", "<a x=1/>", 128, "<a x=1"},
    {"start tag / then more", "<a/x>", 132, "<a/x"},
    {"start tag ends after /", "<a/", 112, "<a/"},
    {"tags left open", "<a><b></b>", 115, "<a><b></b>"},
    {"end tag unterminated", "<a></a x>", 134, "<a></a x"},
    {"end of input in attribute value", "<a x=\"1", 110, "<a x=\"1"},
    {"end of input in the first tag", "<a", 113, "<a"},
    {"end of input in a later tag", "<r><a", 114, "<r><a"},
    {"end of input after an attribute", "<a x=\"1\" ", 113, "<a x=\"1\" "},
    {"end of input in a nested attribute value", "<a><b x=\"1", 110, "<a><b x=\"1"},
    {"equal sign missing before a control character", "<a x \x01", 131, "<a x \x01"},
    // Characters and references.
    {"control character in content", "<a>\x01</a>", 6, "<a>\x01"},
    {"control character in comment", "<!-- \x01 --><a/>", 9, "<!-- \x01"},
    {"control character in PI", "<?pi \x01?><a/>", 11, "<?pi \x01"},
    {"control character in attribute", "<a x=\"\x01\"/>", 18, "<a x=\"\x01\""},
    {"]]> in content", "<a>]]></a>", 8, "<a>]]><"},
    {"character reference to 0", "<a>&#0;</a>", 16, "<a>&#0;<"},
    {"character reference unclosed in content", "<a>&#65</a>", 120, "<a>&#65<"},
    {"character reference unclosed in attribute", "<a x=\"&#65\"/>", 111, "<a x=\"&#65\""},
    {"character reference with a stray letter", "<a>&#65x;</a>", 14, "<a>&#65x"},
    {"&#x without digits", "<a>&#xZ;</a>", 13, "<a>&#xZ"},
    {"entity reference with a control character", "<a>&am\x01p;</a>", 17, "<a>&am\x01"},
    {"entity reference unclosed", "<a>&amp</a>", 201, "<a>&amp<"},
    {"entity name missing", "<a>& </a>", 201, "<a>& "},
    {"entity name not a character", "<a>&\x01;</a>", 141, "<a>&\x01"},
    {"entity reference ends the document in attribute", "<a x=\"&amp", 111, "<a x=\"&amp"},
    {"entity reference ends the document in content", "<a>&amp", 120, "<a>&amp"},
    {"&#x with a stray letter", "<a>&#x4G;</a>", 13, "<a>&#x4G"},
    // Comments, processing instructions, CDATA.
    {"-- in a comment", "<!-- a -- b --><a/>", 10, "<!-- a -- b"},
    {"comment unterminated", "<a><!-- x", 118, "<a><!-- x"},
    {"PI named xml", "<a><?xml x?></a>", 12, "<a><?xml "},
    {"PI name missing", "<? x?><a/>", 138, "<? "},
    {"PI unterminated, no markup after", "<?pi data", 116, "<?pi data"},
    {"PI unterminated, markup after", "<a><?pi x</a>", 140, "<a><?pi x</a>"},
    {"CDATA unterminated", "<a><![CDATA[x", 119, "<a><![CDATA[x"},
    {"CDATA without [", "<a><![CDATA x]]></a>", 201, "<a><![CDATA "},
    {"CDATA keyword ends the document", "<a><![CDATA", 119, "<a><![CDATA"},
    {"control character ends a PI", "<?pi x \x01", 11, "<?pi x \x01"},
    // The XML declaration.
    {"declaration with an unknown name", "<?xml version=\"1.0\" foo=\"x\"?><a/>", 147,
     "<?xml version=\"1.0\" foo="},
    {"declaration ends after version", "<?xml version=\"1.0\" ", 103, "<?xml version=\"1.0\" "},
    {"version value missing", "<?xml version=", 104, "<?xml version="},
    {"encoding value missing", "<?xml version=\"1.0\" encoding=", 106,
     "<?xml version=\"1.0\" encoding="},
    {"standalone value missing", "<?xml version=\"1.0\" standalone=", 108,
     "<?xml version=\"1.0\" standalone="},
    {"standalone unquoted", "<?xml version=\"1.0\" standalone=no?><a/>", 154,
     "<?xml version=\"1.0\" standalone=n"},
    {"declaration ends at version", "<?xml version", 104, "<?xml version"},
    {"equal sign missing after encoding, end", "<?xml version=\"1.0\" encoding ", 106,
     "<?xml version=\"1.0\" encoding "},
    {"equal sign missing after encoding", "<?xml version=\"1.0\" encoding \"x\"?><a/>", 148,
     "<?xml version=\"1.0\" encoding \""},
    {"equal sign missing after standalone",
     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone \"no\"?><a/>", 153,
     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone \""},
    {"space missing before standalone",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"standalone=\"no\"?><a/>", 151,
     "<?xml version=\"1.0\" encoding=\"UTF-8\"s"},
    {"space missing after standalone", "<?xml version=\"1.0\" standalone=\"no\"x?><a/>", 157,
     "<?xml version=\"1.0\" standalone=\"no\"x"},
    {"version unquoted", "<?xml version=1.0?><a/>", 144, "<?xml version=1"},
    {"encoding unquoted", "<?xml version=\"1.0\" encoding=UTF-8?><a/>", 149,
     "<?xml version=\"1.0\" encoding=U"},
    {"equal sign missing in declaration", "<?xml version \"1.0\"?><a/>", 143, "<?xml version \""},
    {"encoding name starts with a digit", "<?xml version=\"1.0\" encoding=\"1abc\"?><a/>", 15,
     "<?xml version=\"1.0\" encoding=\"1abc\"?"},
    {"version missing", "<?xml encoding=\"UTF-8\"?><a/>", 142, "<?xml encoding=\"UTF-8\"?"},
    {"version unsupported", "<?xml version=\"2.0\"?><a/>", 145, "<?xml version=\"2.0\"?"},
    {"space missing before encoding", "<?xml version=\"1.0\"encoding=\"UTF-8\"?><a/>", 146,
     "<?xml version=\"1.0\"e"},
    {"space missing between attributes", "<a x=\"1\"y=\"2\"/>", 201, "<a x=\"1\"y"},
    {"standalone value bad", "<?xml version=\"1.0\" standalone=\"maybe\"?><a/>", 155,
     "<?xml version=\"1.0\" standalone=\"maybe\"?"},
    {"declaration unterminated", "<?xml version=\"1.0\"?", 158, "<?xml version=\"1.0\"?"},
    {"encoding without a converter", "<?xml version=\"1.0\" encoding=\"NO-SUCH-NAME\"?><a/>", 150,
     "<?xml version=\"1.0\" encoding=\"NO-SUCH-NAME\"?><"},
};

// The EXCEPTION that ends the queue; every event before it is no exception.
void expectEndsWithException(const std::vector<QueuedEvent> &events, int32_t code,
                             const std::string &text) {
  // Needed before back(), which is undefined on an empty vector. A fatal assertion returns from
  // this helper only, so a caller that loops over documents goes on with its next one.
  ASSERT_FALSE(events.empty());
  const QueuedEvent &last = events.back();
  EXPECT_EQ("EXCEPTION", last.name);
  EXPECT_EQ(code, last.code);
  EXPECT_EQ(text, last.text);
  // Stops one short of the last event, which was checked above. Writing i + 1 < size() keeps the
  // unsigned arithmetic from wrapping; with a single event the body does not run.
  for (size_t i = 0; i + 1 < events.size(); ++i) {
    // An earlier warning or validity error is an EXCEPTION too and would fail here, so this helper
    // suits documents that give exactly one exception.
    EXPECT_NE("EXCEPTION", events[i].name) << "event " << i << " code " << events[i].code;
    // A document that failed must not have been reported as finished before its exception.
    EXPECT_NE("END-OF-DOCUMENT", events[i].name) << "event " << i;
  }
}

// Runs the whole table through the real parser, with a fresh queue of events for every row.
TEST(ExceptionDocuments, EachMalformedDocumentGivesItsCodeAndText) {
  for (const DocumentCase &c : kDocuments) {
    // Failures are reported at lines inside the helper, which are the same for every row; the
    // label tells which document was being parsed.
    SCOPED_TRACE(c.label);
    expectEndsWithException(parseEvents(c.document), c.code, c.text);
  }
}

// An undeclared entity gives two events where other errors give one: first a named event with code
// 0 and the bare entity name, then the EXCEPTION with the document up to and including the
// semicolon. For "<a>&foo;</a>" these texts are "foo" and "<a>&foo;". Where the reference stands
// decides both the event name and the code, 161 in content and 162 in an attribute value.
TEST(ExceptionDocuments, UndeclaredEntityEndsWithTheNamedPair) {
  struct Case {
    std::string document;
    const char *name;
    int32_t code;
    std::string text;
  };
  const Case cases[] = {
      {"<a>&foo;</a>", "UNKNOWN-REFERENCE-IN-CONTENT", 161, "<a>&foo;"},
      {"<a x=\"&foo;\"/>", "UNKNOWN-REFERENCE-IN-ATTRIBUTE", 162, "<a x=\"&foo;"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.document);
    std::vector<QueuedEvent> events = parseEvents(c.document);
    // The index size() - 2 below is unsigned and would wrap to a huge number with fewer than two
    // events.
    ASSERT_GE(events.size(), 2u);
    const QueuedEvent &named = events[events.size() - 2];
    EXPECT_EQ(c.name, named.name);
    // The code is 0 because this event is not the exception; the number that identifies the error
    // comes with the event after it.
    EXPECT_EQ(0, named.code);
    EXPECT_EQ("foo", named.text);
    const QueuedEvent &last = events.back();
    EXPECT_EQ("EXCEPTION", last.name);
    EXPECT_EQ(c.code, last.code);
    EXPECT_EQ(c.text, last.text);
  }
}

// An error must not discard what was queued before it. Element b is complete when the parser meets
// the missing attribute name in c, so its events have to be there along with the final exception.
TEST(ExceptionDocuments, EventsBeforeTheErrorAreKept) {
  std::vector<QueuedEvent> events = parseEvents("<a><b>x</b><c =\"1\"/></a>");
  ASSERT_GE(events.size(), 2u);
  std::vector<std::string> names;
  for (const QueuedEvent &event : events) names.push_back(event.name);
  EXPECT_EQ("START-OF-DOCUMENT", names.front());
  // Only </b> can have produced this event: the error comes inside the tag of c, before c or a
  // could be closed.
  EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "END-OF-ELEMENT"));
  // Also proves that nothing before the last event was an exception or an END-OF-DOCUMENT.
  expectEndsWithException(events, 130, "<a><b>x</b><c =");
}

// Repeats some of the errors with UTF-16 input. The document is handed over as raw bytes together
// with XE_PARSE_NATIONAL, and the texts are read back with units() to be compared as UTF-16 units,
// so a character beyond ASCII must come back unchanged.
TEST(ExceptionDocuments, NationalParseGivesUtf16Texts) {
  struct Case {
    std::u16string document;
    int32_t code;
    std::u16string text;
  };
  // Each \x escape makes one UTF-16 unit, so the expected text of the third row is five units
  // long. The non-character changes the code as well: "<a/>x" gives 2 in the table above, but
  // U+FFFF in the same place gives 1.
  const Case cases[] = {
      {u"<a></b>", 5, u"<a></b"},
      {u"<a x=\"1\" x=\"2\"/>", 3, u"<a x=\"1\" x=\"2\"/>"},
      {u"<a>\x00E9\x01</a>", 6, u"<a>\x00E9\x01"},
      {u"<a>&foo;</a>", 161, u"<a>&foo;"},
      // Non-characters that only a UTF-16 document can hold.
      {u"<a/>\xFFFF", 1, u"<a/>\xFFFF"},
      {u"<a\xFFFF/>", 125, u"<a\xFFFF"},
      {u"<?pi x\xFFFF y?><a/>", 11, u"<?pi x\xFFFF"},
  };
  for (const Case &c : cases) {
    // Narrows every unit to one char, which loses the characters beyond ASCII. That does not
    // matter here, as the string only labels a failure.
    SCOPED_TRACE(std::string(c.document.begin(), c.document.end()));
    std::vector<QueuedEvent> events = parseEvents(nationalBytes(c.document), XE_PARSE_NATIONAL);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ("EXCEPTION", events.back().name);
    EXPECT_EQ(c.code, events.back().code);
    EXPECT_EQ(c.text, events.back().units());
    // Of the codes in this table, 161 is the one that comes as a pair, so the entity name is
    // looked up in the event just before the exception.
    if (c.code == 161) {
      EXPECT_EQ(u"foo", events[events.size() - 2].units());
    }
  }
}

TEST(ExceptionDocuments, EncodingConflictWarningQueuesNothing) {
  // The declared UTF-16 contradicts the detected single-byte encoding: the
  // parser's warning about it produces no event of its own.
  std::vector<QueuedEvent> events = parseEvents("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>");
  // Warnings are queued as EXCEPTION with code 201, as the validating tests below show, so this
  // combination must not appear in any event.
  for (const QueuedEvent &event : events) {
    EXPECT_FALSE(event.name == "EXCEPTION" && event.code == 201) << event.text;
  }
}

// A schema that wants one <n> with an integer: validity errors are non-fatal.
const char kSchema[] =
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
    "<xs:element name=\"r\"><xs:complexType><xs:sequence>"
    "<xs:element name=\"n\" type=\"xs:integer\"/>"
    "</xs:sequence></xs:complexType></xs:element></xs:schema>";

// Gives every test its own schema file: SetUp writes it, parse() passes its path to the parser,
// and TearDown deletes it. The tests differ only in the document they parse.
class ValidatingParse : public testing::Test {
 protected:
  void SetUp() override {
    // A file of this test's own: tests run in parallel processes, whose
    // fixture addresses can coincide (the sanitizers' heaps are laid out
    // alike), so a name made from an address is not unique.
    std::string pattern = testing::TempDir() + "exceptions_schema_XXXXXX";
    // mkstemp writes the chosen name over the six X characters, so it needs the writable buffer of
    // the string. It also creates the file, which reserves the name against other processes.
    int descriptor = mkstemp(pattern.data());
    // A fatal failure in SetUp makes googletest skip the test body, so no test parses without its
    // schema.
    ASSERT_NE(-1, descriptor);
    // The file is written by name below, so the descriptor has no further use and would stay open
    // for the rest of the process.
    close(descriptor);
    // Must come after mkstemp, when the pattern holds the real name.
    schema_path_ = pattern;
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file. The schema is therefore complete on disk before a test calls parse().
    std::ofstream(schema_path_) << kSchema;
  }
  void TearDown() override { std::remove(schema_path_.c_str()); }

  // Parses with validation against the schema and returns the events in queue order. The length is
  // passed along with the data.
  std::vector<QueuedEvent> parse(const std::string &document) {
    xd_parse_info head = {};
    // The parser takes the address of a pointer to the head, not the head itself, so that pointer
    // needs a variable of its own.
    xd_parse_info *head_address = &head;
    xe_xml_dom_parse(schema_path_.c_str(), document.data(),
                     static_cast<uint32_t>(document.size()),
                     reinterpret_cast<void **>(&head_address), nullptr, XE_PARSE_VALIDATE);
    // The head is a local variable, so the queue has to be drained into the returned vector before
    // this function ends.
    return exceptions_test::drainQueue(&head, false);
  }

  std::string schema_path_;
};

// A warning must be queued without stopping the parse: both exceptions carry 201, yet the queue
// still ends with END-OF-DOCUMENT and the element content is there.
TEST_F(ValidatingParse, WarningsGive201AndTheParseGoesOn) {
  // A notation and an attribute list declared twice: two warnings of the
  // document type declaration, each an EXCEPTION with code 201.
  const std::string document =
      "<!DOCTYPE r [<!ELEMENT r (n)><!ELEMENT n (#PCDATA)>"
      "<!NOTATION x SYSTEM \"x\"><!NOTATION x SYSTEM \"y\">"
      "<!ATTLIST r a CDATA #IMPLIED><!ATTLIST r a CDATA #IMPLIED>]><r><n>1</n></r>";
  std::vector<QueuedEvent> events = parse(document);
  size_t exceptions = 0;
  for (const QueuedEvent &event : events) {
    if (event.name != "EXCEPTION") continue;
    ++exceptions;
    EXPECT_EQ(201, event.code);
    // rfind with position 0 can match only at the very start, so a result of 0 means that the text
    // is a prefix of the document.
    EXPECT_EQ(0u, document.rfind(event.text, 0)) << "not a prefix: " << event.text;
  }
  // The count is exact because the content fits the schema, with one n holding the integer 1, so
  // validity errors add nothing to the two warnings.
  EXPECT_EQ(2u, exceptions);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ("END-OF-DOCUMENT", events.back().name);
  // The character 1 stands after the document type declaration, so finding it proves that parsing
  // went on past both warnings.
  EXPECT_NE(events.end(), std::find_if(events.begin(), events.end(), [](const QueuedEvent &e) {
              return e.name == "CONTENT-CHARACTERS" && e.text == "1";
            }));
}

// The document is well-formed but breaks the schema twice: x is not an integer, and extra is not
// allowed after n.
TEST_F(ValidatingParse, ValidityErrorGives201WithThePrefix) {
  const std::string document = "<r><n>x</n><extra/></r>";
  std::vector<QueuedEvent> events = parse(document);
  ASSERT_FALSE(events.empty());
  size_t exceptions = 0;
  for (const QueuedEvent &event : events) {
    if (event.name != "EXCEPTION") continue;
    ++exceptions;
    EXPECT_EQ(201, event.code);
    EXPECT_EQ(0u, document.rfind(event.text, 0)) << "not a prefix: " << event.text;
  }
  // Without this the loop would pass on a queue with no exception in it. It is a lower bound, so
  // the test does not depend on how many errors the parser reports for the two violations.
  EXPECT_GE(exceptions, 1u);
}

// The counterpart of the tests above: a document that fits the schema gives no exception, so
// theirs come from the documents and not from the schema or the setup.
TEST_F(ValidatingParse, ValidDocumentHasNoException) {
  std::vector<QueuedEvent> events = parse("<r><n>42</n></r>");
  for (const QueuedEvent &event : events) EXPECT_NE("EXCEPTION", event.name) << event.code;
  ASSERT_FALSE(events.empty());
  EXPECT_EQ("END-OF-DOCUMENT", events.back().name);
}

// Validation must not turn a well-formedness error into one that the parse survives: </x> does not
// match <r>, so code 5 ends the queue just as it does without a schema. Only the last event is
// checked, which leaves room for validity errors before it.
TEST_F(ValidatingParse, FatalErrorStillEndsTheQueue) {
  std::vector<QueuedEvent> events = parse("<r><n>1</n></x>");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ("EXCEPTION", events.back().name);
  EXPECT_EQ(5, events.back().code);
}

}  // namespace
