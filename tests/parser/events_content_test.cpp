// Character content and end tags on real parses: plain text, references at
// the start of a piece, CDATA content, white space between tags, entities,
// and a national (UTF-16) parse.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parser/event_test_support.hpp"

namespace {

using event_test::Event;
using event_test::EventCase;
using event_test::withoutText;
using event_test::withText;

// The events of <a>...</a> around the given content events.
std::vector<Event> insideA(std::vector<Event> content, const std::string &prolog_event = "") {
  // Every expected queue built here is the content events plus four around them: the two document
  // events and the start and end of "a". A DOCTYPE event, when asked for, makes it five.
  std::vector<Event> events = {withoutText("START-OF-DOCUMENT")};
  // An empty prolog_event means the document has no DOCTYPE, so no event is expected for it. When
  // there is one, it has to come between the start of the document and the start of the root,
  // because the comparison is by position.
  if (!prolog_event.empty()) events.push_back(withText("DOCUMENT-TYPE-DECLARATION", prolog_event));
  events.push_back(withText("START-OF-ELEMENT", "a"));
  events.insert(events.end(), content.begin(), content.end());
  events.push_back(withText("END-OF-ELEMENT", "a"));
  events.push_back(withoutText("END-OF-DOCUMENT"));
  return events;
}

// The three helpers stand for the three ways in which content reaches the queue. A run of plain
// characters is a text, a predefined reference such as &lt; is a single, and a numeric reference
// such as &#65; is a national, whose bytes are UTF-16LE even when the rest of the parse is not
// national.
Event text(const std::string &bytes) { return withText("CONTENT-CHARACTERS", bytes); }
Event single(const std::string &bytes) { return withText("CONTENT-CHARACTER", bytes); }
Event national(const std::string &utf16) {
  return withText("CONTENT-NATIONAL-CHARACTER", utf16);
}

// Used twice in a row of the table, as the beginning of the document and as the expected text of
// the DOCTYPE event, so the declaration must come back byte for byte. It has to stay above the
// table, which reads it while the file's constants are being initialized in order.
const std::string kEntities = "<!DOCTYPE a [<!ENTITY e \"EE\"><!ENTITY q \"&#34;\">]>";

// Each row is compared to its last event, since none sets up_to_exception. National texts need an
// explicit length, or the string would end at the first zero byte. U+1F600 is the surrogate pair
// D83D DE00, hence the bytes 3D D8 00 DE. A ">" in the text after a reference changes the events:
// in "x&amp;y&lt;z>w&amp;v" the &lt; is joined into the text "<z>w", while both &amp; stay events
// of their own. A line end written as \r\n arrives as \n.
const std::vector<EventCase> kContentCases = {
    {"PlainText", "<a>some text</a>", insideA({text("some text")})},
    {"EmptyElementWithEndTag", "<a></a>", insideA({})},
    {"EmptyElementTag", "<a/>", insideA({})},
    {"ReferenceBetweenText", "<a>a&lt;b</a>", insideA({text("a"), single("<"), text("b")})},
    {"TwoReferencesAlone", "<a>&lt;&gt;</a>", insideA({single("<"), single(">")})},
    {"AllFivePredefined",
     "<a>&lt;&gt;&amp;&apos;&quot;</a>",
     insideA({single("<"), single(">"), single("&"), single("'"), single("\"")})},
    {"ReferenceAtTheEnd", "<a>x&amp;</a>", insideA({text("x"), single("&")})},
    {"NumericReference",
     "<a>&#65;</a>",
     insideA({national(std::string("A\0", 2))})},
    {"NumericReferenceThenText",
     "<a>&#x42;cd</a>",
     insideA({national(std::string("B\0", 2)), text("cd")})},
    {"ReferenceAboveTheBasicPlane",
     "<a>&#x1F600;z</a>",
     insideA({national(std::string("\x3D\xD8\x00\xDE", 4)), text("z")})},
    {"GreaterThanAfterAReferenceHidesIt",
     "<a>&amp;x>y</a>",
     insideA({text("&x>y")})},
    {"GreaterThanHidesOnlyTheReferenceBeforeIt",
     "<a>x&amp;y&lt;z>w&amp;v</a>",
     insideA({text("x"), single("&"), text("y"), text("<z>w"), single("&"), text("v")})},
    {"CdataContentUnchanged",
     "<a><![CDATA[&lt;<&]]></a>",
     insideA({withText("START-OF-CDATA-SECTION", "<![CDATA["), text("&lt;<&"),
              withText("END-OF-CDATA-SECTION", "]]>")})},
    {"WhiteSpaceBetweenTags",
     "<a>\n  <b/>\n</a>",
     insideA({text("\n  "), withText("START-OF-ELEMENT", "b"), withText("END-OF-ELEMENT", "b"),
              text("\n")})},
    {"DeclaredEntityArrivesAsPlainText",
     kEntities + "<a>x&e;y</a>",
     insideA({text("x"), text("EE"), text("y")}, kEntities)},
    {"DeclaredEntityStartingWithQIsTakenForQuot",
     kEntities + "<a>&q;</a>",
     insideA({single("\"")}, kEntities)},
    {"PrefixedEndTag",
     "<p:a xmlns:p=\"u\">t</p:a>",
     {withoutText("START-OF-DOCUMENT"), withText("START-OF-ELEMENT", "p:a"),
      withText("ATTRIBUTE-NAME", "xmlns:p"), withText("ATTRIBUTE-CHARACTERS", "u"), text("t"),
      withText("END-OF-ELEMENT", "p:a"), withoutText("END-OF-DOCUMENT")}},
    {"TextOnSeveralLines",
     "<a>\r\n<b>one\ntwo&lt;</b></a>",
     insideA({text("\n"), withText("START-OF-ELEMENT", "b"), text("one\ntwo"), single("<"),
              withText("END-OF-ELEMENT", "b")})},
    {"Utf8TextComesBackInUtf8",
     "<a>caf\xC3\xA9 &#xE9;\xE2\x82\xAC</a>",
     insideA({text("caf\xC3\xA9 "), national(std::string("\xE9\x00", 2)), text("\xE2\x82\xAC")})},
    {"Latin1DocumentTextsStayLatin1",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9&lt;\xFC</a>",
     {withoutText("START-OF-DOCUMENT"), withText("VERSION-INFORMATION", "1.0"),
      withText("ENCODING-DECLARATION", "ISO-8859-1"), withText("START-OF-ELEMENT", "a"),
      text("\xE9"), single("<"), text("\xFC"), withText("END-OF-ELEMENT", "a"),
      withoutText("END-OF-DOCUMENT")}},
};

// The fixture adds nothing to the parameter it carries. Its rows run under the suite name
// Table/ContentEvents, so the plain tests below can use the name ContentEvents without being part
// of it.
class ContentEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(ContentEvents, QueueHoldsExactlyTheseEvents) { event_test::checkRow(GetParam()); }

// The title of a row becomes the last part of its test name, so GoogleTest needs titles that are
// unique in the table and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, ContentEvents, ::testing::ValuesIn(kContentCases),
                         event_test::rowName);

TEST(ContentEvents, NationalParseGivesUtf16TextsOfEvenLength) {
  using event_test::utf16le;
  // The helper puts a zero byte after each Latin-1 byte, which is right for \xE9 too because
  // Latin-1 and the first 256 Unicode code points agree. No byte order mark is added; the flag
  // alone says that the parse is national.
  std::vector<Event> events = event_test::parseEvents(
      utf16le("<a>x&lt;y&#65;<![CDATA[&]]>\xE9</a>"), XE_PARSE_NATIONAL);
  // In a national parse the plain texts, names and CDATA marks are UTF-16LE as well. The event
  // name still tells the numeric reference &#65; from the plain text around it.
  std::vector<Event> expected = {withoutText("START-OF-DOCUMENT"),
                                 withText("START-OF-ELEMENT", utf16le("a")),
                                 text(utf16le("x")),
                                 single(utf16le("<")),
                                 text(utf16le("y")),
                                 national(utf16le("A")),
                                 withText("START-OF-CDATA-SECTION", utf16le("<![CDATA[")),
                                 text(utf16le("&")),
                                 withText("END-OF-CDATA-SECTION", utf16le("]]>")),
                                 text(utf16le("\xE9")),
                                 withText("END-OF-ELEMENT", utf16le("a")),
                                 withoutText("END-OF-DOCUMENT")};
  EXPECT_EQ(events, expected);
  // An odd length would mean that a text was cut in the middle of a two-byte unit. The event is
  // printed on failure to show which one it was.
  for (const Event &event : events) EXPECT_EQ(event.text.size() % 2, 0u) << event;
}

// A UTF-16 document in a program that is not national: its alphanumeric
// texts come in UTF-8, whole, since a UTF-16 text would end at the zero byte
// of its first character.
TEST(ContentEvents, Utf16DocumentInAnAlphanumericParseGivesWholeUtf8Texts) {
  using event_test::utf16le;
  // FF FE is the byte order mark of UTF-16LE, and no flag is passed, so the program side stays
  // alphanumeric.
  std::vector<Event> events =
      event_test::parseEvents(std::string("\xFF\xFE", 2) + utf16le("<a b=\"xy\">hi\xE9</a>"));
  // The mark itself gives no event. The last letter shows the conversion: it is E9 00 in the
  // document and C3 A9 in the expected text.
  std::vector<Event> expected = {withoutText("START-OF-DOCUMENT"),
                                 withText("START-OF-ELEMENT", "a"),
                                 withText("ATTRIBUTE-NAME", "b"),
                                 withText("ATTRIBUTE-CHARACTERS", "xy"),
                                 text("hi\xC3\xA9"),
                                 withText("END-OF-ELEMENT", "a"),
                                 withoutText("END-OF-DOCUMENT")};
  EXPECT_EQ(events, expected);
}

// A document in EBCDIC that declares its encoding parses in a native
// program, and its texts come back in EBCDIC.
TEST(ContentEvents, EbcdicDocumentGivesEbcdicTexts) {
  using event_test::ebcdic;
  // The whole document is converted, its declaration included, so even the encoding name is in
  // EBCDIC bytes when the parser meets it.
  std::string document =
      ebcdic("<?xml version=\"1.0\" encoding=\"IBM-1140\"?><a x=\"1&lt;\">t&amp;\xE9</a>");
  // The helper returns an empty string when it can't convert. Going on would then parse an empty
  // document and fail with a misleading difference in events.
  ASSERT_FALSE(document.empty()) << "no IBM1140 converter";
  std::vector<Event> events = event_test::parseEvents(document);
  // The expected texts go through the same converter as the document, so no EBCDIC bytes are
  // spelled out here. Event names are not converted. The attribute value "1&lt;" is split like
  // content: characters first, then the reference as an event of its own.
  std::vector<Event> expected = {withoutText("START-OF-DOCUMENT"),
                                 withText("VERSION-INFORMATION", ebcdic("1.0")),
                                 withText("ENCODING-DECLARATION", ebcdic("IBM-1140")),
                                 withText("START-OF-ELEMENT", ebcdic("a")),
                                 withText("ATTRIBUTE-NAME", ebcdic("x")),
                                 withText("ATTRIBUTE-CHARACTERS", ebcdic("1")),
                                 withText("ATTRIBUTE-CHARACTER", ebcdic("<")),
                                 text(ebcdic("t")),
                                 single(ebcdic("&")),
                                 text(ebcdic("\xE9")),
                                 withText("END-OF-ELEMENT", ebcdic("a")),
                                 withoutText("END-OF-DOCUMENT")};
  EXPECT_EQ(events, expected);
}

// An EBCDIC program's document in EBCDIC goes through the data conversion
// library and its texts come back in the program's EBCDIC.
TEST(ContentEvents, EbcdicProgramGetsEbcdicTexts) {
  using event_test::ebcdic;
  // Unlike the document of the test before, this one has no XML declaration, so nothing in it
  // names its encoding.
  std::string document = ebcdic("<a x=\"1&gt;\">t&lt;u</a>");
  ASSERT_FALSE(document.empty()) << "no IBM1140 converter";
  // The host names the program's character set in its environment.
  const char *outside = getenv("CBLXML_PROGRAM_CHARSET");
  // The value is copied because the setenv below may invalidate the pointer that getenv returned.
  // After that, the pointer itself only tells whether the variable was set at all.
  std::string saved = outside != nullptr ? outside : "";
  // Must come before the parse; the last argument makes it replace a value that is already there.
  setenv("CBLXML_PROGRAM_CHARSET", "IBM1140", 1);
  std::vector<Event> events = event_test::parseEvents(document, XE_PARSE_EBCDIC);
  // Put back before anything is compared, so that later tests in the same process see the
  // environment they would have seen without this one. A variable that was not set is removed
  // rather than set to an empty string, which would leave it present.
  if (outside != nullptr) setenv("CBLXML_PROGRAM_CHARSET", saved.c_str(), 1);
  else unsetenv("CBLXML_PROGRAM_CHARSET");
  std::vector<Event> expected = {withoutText("START-OF-DOCUMENT"),
                                 withText("START-OF-ELEMENT", ebcdic("a")),
                                 withText("ATTRIBUTE-NAME", ebcdic("x")),
                                 withText("ATTRIBUTE-CHARACTERS", ebcdic("1")),
                                 withText("ATTRIBUTE-CHARACTER", ebcdic(">")),
                                 text(ebcdic("t")),
                                 single(ebcdic("<")),
                                 text(ebcdic("u")),
                                 withText("END-OF-ELEMENT", ebcdic("a")),
                                 withoutText("END-OF-DOCUMENT")};
  EXPECT_EQ(events, expected);
}

// A long text made of many references: every reference is its own event and
// no character is lost between them.
TEST(ContentEvents, ManyReferencesInOneText) {
  // Each round adds one reference and one letter, which makes 1000 content events in all.
  std::string body;
  for (int i = 0; i < 500; ++i) body += "&amp;x";
  std::vector<Event> events = event_test::parseEvents("<a>" + body + "</a>");
  // The four others are the start and end of the document and of "a". This check is fatal because
  // the loop below indexes the vector without testing its size.
  ASSERT_EQ(events.size(), 4u + 2 * 500);
  for (int i = 0; i < 500; ++i) {
    // Content begins at index 2, after the two start events. Round 0 reads 2 and 3, round 499
    // reads 1000 and 1001, and the two end events follow at 1002 and 1003.
    EXPECT_EQ(events[2 + 2 * i], single("&"));
    EXPECT_EQ(events[3 + 2 * i], text("x"));
  }
}

}  // namespace
