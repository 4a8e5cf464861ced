// Element and attribute events on real parses: start tags with and without
// attributes, the written value split into plain runs and references of
// every kind, namespace declarations, declared entities and defaults.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parser/event_test_support.hpp"

namespace {

using event_test::Event;
using event_test::EventCase;
using event_test::withoutText;
using event_test::withText;

// The events of a document whose only element is an empty <a .../>, between
// the start and end of the document and of the element.
std::vector<Event> element(const std::string &name, std::vector<Event> attribute_events) {
  // The outer events are fixed: the document events carry no text, while the element events carry
  // the element's name. Inside this function, name is the string parameter, not the helper of that
  // name defined below.
  std::vector<Event> events = {withoutText("START-OF-DOCUMENT"),
                               withText("START-OF-ELEMENT", name)};
  // The attribute events go in the order written, since position counts when queues are compared.
  // For example, element("a", {name("x"), run("1")}) gives six events, with the attribute's two in
  // third and fourth place.
  events.insert(events.end(), attribute_events.begin(), attribute_events.end());
  events.push_back(withText("END-OF-ELEMENT", name));
  events.push_back(withoutText("END-OF-DOCUMENT"));
  return events;
}

Event name(const std::string &qname) { return withText("ATTRIBUTE-NAME", qname); }
// Expects one unbroken stretch of a value. The replacement text of a declared entity also arrives
// this way, joined to the plain text after it: "q&e;r" with e as "EE" ends in the run "EEr".
Event run(const std::string &text) { return withText("ATTRIBUTE-CHARACTERS", text); }
// Expects the character that a predefined reference stands for, not the reference as written: &lt;
// gives "<".
Event single(const std::string &text) { return withText("ATTRIBUTE-CHARACTER", text); }
// Expects a numeric character reference, whose text is UTF-16LE even when the document is UTF-8.
// Callers build the string with an explicit length, because "A\0" taken as a C string would end
// before its zero byte. Above U+FFFF the text is a surrogate pair: &#x1F600; is D83D DE00, so the
// four bytes 3D D8 00 DE.
Event national(const std::string &utf16) {
  return withText("ATTRIBUTE-NATIONAL-CHARACTER", utf16);
}

// Each row holds a label, a document and the whole queue expected from it. Rows with a DOCTYPE or
// more than one element spell out the full list, because element() has no place for those events.
// Values are expected as written, without the XML normalisation of white space: "\r\n" and tabs
// stay in the run.
const std::vector<EventCase> kElementCases = {
    {"NoAttributes",
     "<a><b.c/></a>",
     {withoutText("START-OF-DOCUMENT"), withText("START-OF-ELEMENT", "a"),
      withText("START-OF-ELEMENT", "b.c"), withText("END-OF-ELEMENT", "b.c"),
      withText("END-OF-ELEMENT", "a"), withoutText("END-OF-DOCUMENT")}},
    {"StartAndEndTagWithoutContent",
     "<a x='1'></a>",
     element("a", {name("x"), run("1")})},
    {"EmptyValue", "<a x=\"\"/>", element("a", {name("x"), run("")})},
    {"PlainValues",
     "<a x=\"one\" y='two words'/>",
     element("a", {name("x"), run("one"), name("y"), run("two words")})},
    {"PredefinedReferenceBetweenRuns",
     "<a x=\"1 &lt; 2\"/>",
     element("a", {name("x"), run("1 "), single("<"), run(" 2")})},
    {"TwoReferencesAndNoRun",
     "<a x=\"&amp;&apos;\"/>",
     element("a", {name("x"), single("&"), single("'")})},
    {"AllFivePredefined",
     "<a x='&lt;&gt;&amp;&apos;&quot;'/>",
     element("a", {name("x"), single("<"), single(">"), single("&"), single("'"),
                   single("\"")})},
    {"DecimalAndHexadecimalReferences",
     "<a x=\"&#65;&#x41;b\"/>",
     element("a", {name("x"), national(std::string("A\0", 2)), national(std::string("A\0", 2)),
                   run("b")})},
    {"ReferenceAboveTheBasicPlane",
     "<a x=\"&#x1F600;\"/>",
     element("a", {name("x"), national(std::string("\x3D\xD8\x00\xDE", 4))})},
    {"LineEndAsWritten",
     "<a x=\"l1\r\nl2\tend\" y=\"n\nm\"/>",
     element("a", {name("x"), run("l1\r\nl2\tend"), name("y"), run("n\nm")})},
    {"LineEndBeforeACharacterReference",
     "<a x=\"p\r\nq&#66;r\"/>",
     element("a", {name("x"), run("p\r\nq"), national(std::string("B\0", 2)), run("r")})},
    {"LineEndBeforeADeclaredEntity",
     "<!DOCTYPE a [<!ENTITY e \"EE\">]><a x=\"p\r\nq&e;r\"/>",
     {withoutText("START-OF-DOCUMENT"),
      withText("DOCUMENT-TYPE-DECLARATION", "<!DOCTYPE a [<!ENTITY e \"EE\">]>"),
      withText("START-OF-ELEMENT", "a"), name("x"), run("p\r\nq"), run("EEr"),
      withText("END-OF-ELEMENT", "a"), withoutText("END-OF-DOCUMENT")}},
    {"AttributeNameInsideTheElementName",
     "<box x=\"1\" o=\"2\"/>",
     element("box", {name("x"), run("1"), name("o"), run("2")})},
    {"GreaterThanInsideAValue",
     "<a x=\"1>0\" y=\"z\"/>",
     element("a", {name("x"), run("1>0"), name("y"), run("z")})},
    {"NamespaceDeclarationsAreAttributes",
     "<p:a xmlns:p=\"urn:p\" xmlns=\"urn:d\" p:y=\"v\"/>",
     element("p:a", {name("xmlns:p"), run("urn:p"), name("xmlns"), run("urn:d"), name("p:y"),
                     run("v")})},
    {"DeclaredEntityEndsTheElementsAttributes",
     "<!DOCTYPE a [<!ENTITY e \"EE\">]><a x=\"1&e;2\" y=\"z\"/>",
     {withoutText("START-OF-DOCUMENT"),
      withText("DOCUMENT-TYPE-DECLARATION", "<!DOCTYPE a [<!ENTITY e \"EE\">]>"),
      withText("START-OF-ELEMENT", "a"), name("x"), run("1"), run("EE2"),
      withText("END-OF-ELEMENT", "a"), withoutText("END-OF-DOCUMENT")}},
    {"DeclaredEntityStartingWithLIsTakenForLt",
     "<!DOCTYPE a [<!ENTITY lx \"Q\">]><a x=\"&lx;\"/>",
     {withoutText("START-OF-DOCUMENT"),
      withText("DOCUMENT-TYPE-DECLARATION", "<!DOCTYPE a [<!ENTITY lx \"Q\">]>"),
      withText("START-OF-ELEMENT", "a"), name("x"), single("<"),
      withText("END-OF-ELEMENT", "a"), withoutText("END-OF-DOCUMENT")}},
    {"DefaultedAttributeEndsTheElementsAttributes",
     "<!DOCTYPE a [<!ATTLIST a d CDATA \"dv\" e CDATA \"ev\">]><a x=\"1\"/>",
     {withoutText("START-OF-DOCUMENT"),
      withText("DOCUMENT-TYPE-DECLARATION",
               "<!DOCTYPE a [<!ATTLIST a d CDATA \"dv\" e CDATA \"ev\">]>"),
      withText("START-OF-ELEMENT", "a"), name("x"), run("1"), name("d"),
      withText("END-OF-ELEMENT", "a"), withoutText("END-OF-DOCUMENT")}},
    {"AttributesOnASecondLine",
     "<a>\n<b\n  x=\"1\"\n  y=\"&gt;\"/></a>",
     {withoutText("START-OF-DOCUMENT"), withText("START-OF-ELEMENT", "a"),
      withText("CONTENT-CHARACTERS", "\n"), withText("START-OF-ELEMENT", "b"), name("x"),
      run("1"), name("y"), single(">"), withText("END-OF-ELEMENT", "b"),
      withText("END-OF-ELEMENT", "a"), withoutText("END-OF-DOCUMENT")}},
    // The parser's position stays at the reference, so the start tag found
    // is that of the enclosing element: the first attribute is not in it.
    {"ElementsFromAnEntityFindNoWrittenAttributes",
     "<!DOCTYPE a [<!ENTITY e \"<b x='1' y='2'>t&lt;</b>\">]><a>&e;<d w=\"&#66;\"/></a>",
     {withoutText("START-OF-DOCUMENT"),
      withText("DOCUMENT-TYPE-DECLARATION", "<!DOCTYPE a [<!ENTITY e \"<b x='1' y='2'>t&lt;</b>\">]>"),
      withText("START-OF-ELEMENT", "a"), withText("START-OF-ELEMENT", "b"), name("x"),
      withText("CONTENT-CHARACTERS", "t"), withText("CONTENT-CHARACTERS", "<"),
      withText("END-OF-ELEMENT", "b"), withText("START-OF-ELEMENT", "d"), name("w"),
      national(std::string("B\0", 2)), withText("END-OF-ELEMENT", "d"),
      withText("END-OF-ELEMENT", "a"), withoutText("END-OF-DOCUMENT")}},
};

// The fixture has no state of its own and only brings in the row. Instantiation puts a prefix
// before the suite name, which lets the plain TESTs below use ElementEvents too.
class ElementEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(ElementEvents, QueueHoldsExactlyTheseEvents) { event_test::checkRow(GetParam()); }

// Without this instantiation the TEST_P body would run for no row. GoogleTest needs a distinct
// suffix for each row from the name function, made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ElementEvents, ::testing::ValuesIn(kElementCases),
                         event_test::rowName);

// An empty value is an empty, zero-filled text, not a missing one.
TEST(ElementEvents, EmptyValueIsAZeroFilledText) {
  const std::string document = "<a x=\"\"/>";
  // Zeroed so that next is null if the parse queues nothing. The head lives on the stack, so the
  // loop below starts at head.next and never deletes it.
  xd_parse_info head{};
  xe_xmlparse(&head, document.data(), static_cast<uint32_t>(document.size()), 0);
  // Guards against an empty pass: with no matching record, the checks in the loop would not run at
  // all.
  bool seen = false;
  for (xd_parse_info *record = head.next; record != nullptr;) {
    // Record names are padded with spaces to a fixed width, so they are trimmed before the
    // comparison.
    if (cblxml_test::trimmedEventName(record->event_name) == "ATTRIBUTE-CHARACTERS") {
      // An ASSERT, because the next lines read through the pointer.
      ASSERT_NE(record->text, nullptr);
      // Two zero bytes make one zero UTF-16 unit, so the text reads as empty both by bytes and by
      // units.
      EXPECT_EQ(record->text[0], 0);
      EXPECT_EQ(record->text[1], 0);
      seen = true;
    }
    // The link must be read before the record is deleted, which is why the for statement has no
    // step of its own.
    xd_parse_info *next = record->next;
    xe_xmlparse_delete_info(record);
    record = next;
  }
  EXPECT_TRUE(seen);
}

// A national parse: the document and every text are UTF-16LE, and every
// text has an even length.
TEST(ElementEvents, NationalParseGivesUtf16Texts) {
  using event_test::utf16le;
  std::vector<Event> events =
      event_test::parseEvents(utf16le("<a x=\"1&lt;\" y=\"&#65;\"/>"), XE_PARSE_NATIONAL);
  // Unlike in a UTF-8 parse, names, runs and predefined characters are two bytes a character here:
  // "<" is 3C 00. The numeric reference &#65; gives 41 00 in both kinds of parse.
  std::vector<Event> expected = {withoutText("START-OF-DOCUMENT"),
                                 withText("START-OF-ELEMENT", utf16le("a")),
                                 name(utf16le("x")),
                                 run(utf16le("1")),
                                 single(utf16le("<")),
                                 name(utf16le("y")),
                                 national(utf16le("A")),
                                 withText("END-OF-ELEMENT", utf16le("a")),
                                 withoutText("END-OF-DOCUMENT")};
  EXPECT_EQ(events, expected);
  // An odd length would mean half a UTF-16 unit. Events without text count as length zero and
  // pass. The check still runs when the comparison above fails, and then prints the event at
  // fault.
  for (const Event &event : events) EXPECT_EQ(event.text.size() % 2, 0u) << event;
}

}  // namespace
