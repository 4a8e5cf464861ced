// Handler set-up: the encoding detection table, the encoding-declaration
// check, the set-up exceptions with the raw document as their text, the
// alias table and the decoding of the document.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <xercesc/util/XMLString.hpp>

#include "base/memory.h"
#include "parser/parse_driver.hpp"
#include "parser/xml_dom_handlers.hpp"
#include "spine_test_support.hpp"

namespace {

using spine_test::wide;

// The program's character set for one test.
class ProgramCharset {
 public:
  // Saves the variable's present value, then overwrites it, so that the destructor can put the
  // environment back for the tests that run after. Lives on the stack of a test and must be
  // declared ahead of the handlers that are to see the name.
  explicit ProgramCharset(const char *name) {
    const char *old = getenv("CBLXML_PROGRAM_CHARSET");
    had_ = old != nullptr;
    // The value is copied before setenv runs, because the pointer from getenv points into the
    // environment and need not survive a change to it.
    if (had_) old_ = old;
    setenv("CBLXML_PROGRAM_CHARSET", name, 1);
  }
  ~ProgramCharset() {
    // A variable that was unset is removed again, not set to an empty string; a program can tell
    // those two states apart with getenv.
    if (had_) {
      setenv("CBLXML_PROGRAM_CHARSET", old_.c_str(), 1);
    } else {
      unsetenv("CBLXML_PROGRAM_CHARSET");
    }
  }

 private:
  // Kept apart from old_, since an empty old_ alone could mean either an unset variable or one set
  // to nothing.
  bool had_ = false;
  std::string old_;
};

// Gives a handler without a transcoder the printable name "(none)", so that the tables can compare
// plain strings and never follow a null pointer. The narrowing cast suits encoding names, which
// are ASCII.
std::string transcoderName(const XmlDomHandlers &handlers) {
  if (handlers.transcoder == nullptr) return "(none)";
  std::string name;
  for (const XMLCh *c = handlers.transcoder->getEncodingName(); *c != 0; ++c)
    name += static_cast<char>(*c);
  return name;
}

// Turns the decoded text into bytes for a plain comparison. A unit from 0x80 up becomes '#', so a
// byte-order mark left at the front would show as one extra '#' and fail the match with kBody.
std::string asciiText(const XmlDomHandlers &handlers) {
  std::string out;
  for (uint32_t i = 0; i < handlers.text_length; ++i)
    out += handlers.text[i] < 0x80 ? static_cast<char>(handlers.text[i]) : '#';
  return out;
}

// Builds a handler directly, without running a parse, so that a test can look at the fields its
// constructor leaves. Exceptions raised during set-up are linked behind head, which is why
// head.next tells whether there were any.
struct HandlerSetUp {
  xd_parse_info head{};
  XmlDomHandlers *handlers = nullptr;
  HandlerSetUp(const std::string &document, uint32_t mode) {
    // This is EXPECT and not ASSERT because the fatal form returns from the function, which
    // googletest cannot do in a constructor.
    EXPECT_TRUE(initialiseParserOnce());
    void *result = &head;
    handlers = new XmlDomHandlers(document.data(), uint32_t(document.size()), &result, nullptr,
                                  mode);
  }
  // The handler goes first, while the head it was given still exists; the records left on the
  // queue are taken off afterwards.
  ~HandlerSetUp() {
    delete handlers;
    spine_test::takeEvents(head, false);
  }
};

const std::string kBody = "<a>hi</a>";
const std::string kDeclaration = "<?xml version=\"1.0\"?>";
// UTF-16 and UCS-4 name a family without a byte order, so these two declarations leave the order
// to what detection found in the bytes.
const std::string kUtf16Declaration = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>";
const std::string kUcs4Declaration = "<?xml version=\"1.0\" encoding=\"UCS-4\"?>";

// One row of the detection tables. The label is more than a trace text:
// EachSignatureAndDeclarationForm searches it for "mark" and "declaration" to choose a further
// check, so rewording a label can switch that check on or off.
struct DetectionCase {
  const char *label;
  std::string document;
  uint32_t mode;
  const char *transcoder;  // expected transcoder, "(none)" for none
  bool data_conversion;    // decoded through the data conversion library
};

TEST(EncodingDetection, EachSignatureAndDeclarationForm) {
  // The lengths are given because a string built from a bare literal ends at the first zero byte:
  // bom32be would come out empty instead of four bytes long. Note that bom32le starts with the
  // same two bytes as bom16le, so the longer mark has to be told from the shorter one.
  const std::string bom16be("\xFE\xFF", 2), bom16le("\xFF\xFE", 2);
  const std::string bom8("\xEF\xBB\xBF", 3);
  const std::string bom32be("\x00\x00\xFE\xFF", 4), bom32le("\xFF\xFE\x00\x00", 4);
  const std::string ebcdic_declaration(
      "\x4C\x6F\xA7\x94\x93\x40\xA5\x85\x99\xA2\x89\x96\x95\x7E\x7F\xF1\x4B\xF0\x7F\x40"
      "\x85\x95\x83\x96\x84\x89\x95\x87\x7E\x7F\xC9\xC2\xD4\x60\xF1\xF1\xF4\xF0\x7F\x6F\x6E"
      "\x4C\x81\x6E\x88\x89\x4C\x61\x81\x6E");
  // The rows pair what the bytes look like with what the mode says of the program. Plain ASCII "<"
  // is accepted for a native program, while an EBCDIC program needs a declaration that names the
  // encoding; the same text without one is a row of the rejection table below. Where no signature
  // fits, as with "hello", a native program's document goes through data conversion and the
  // transcoder is then UTF-8.
  const DetectionCase cases[] = {
      {"UTF-16BE mark", bom16be + wide(kBody, 2, true), 0, "UTF-16BE", false},
      {"UTF-16BE declaration", wide(kDeclaration + kBody, 2, true), 0, "UTF-16BE", false},
      {"UTF-16LE mark", bom16le + wide(kBody, 2, false), 0, "UTF-16LE", false},
      {"UTF-16LE declaration", wide(kDeclaration + kBody, 2, false), 0, "UTF-16LE", false},
      {"UTF-8 mark", bom8 + kBody, 0, "UTF-8", false},
      {"UTF-8 declaration", kDeclaration + kBody, 0, "UTF-8", false},
      {"UCS-4BE mark", bom32be + wide(kBody, 4, true), 0, "UCS-4BE", false},
      {"UCS-4BE declaration", wide(kDeclaration + kBody, 4, true), 0, "UCS-4BE", false},
      {"UCS-4LE mark, not UTF-16LE", bom32le + wide(kBody, 4, false), 0, "UCS-4LE", false},
      {"UCS-4LE declaration", wide(kDeclaration + kBody, 4, false), 0, "UCS-4LE", false},
      {"native, ASCII <", kBody, 0, "UTF-8", false},
      {"native, EBCDIC declaration with its encoding", ebcdic_declaration, 0, "IBM1140", false},
      {"native, anything else", "hello", 0, "UTF-8", true},
      {"EBCDIC program, EBCDIC <", std::string("\x4C\x81\x6E\x4C\x61\x81\x6E"), XE_PARSE_EBCDIC,
       "UTF-8", true},
      {"EBCDIC program, declaration with encoding", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + kBody,
       XE_PARSE_EBCDIC, "UTF-8", false},
      {"national document is never probed", wide(kBody, 2, false), XE_PARSE_NATIONAL, "UTF-8",
       true},
  };
  // Set once for the whole table, before the first handler is built, so that the rows decoded
  // through data conversion do not depend on the environment the tests were started in.
  ProgramCharset charset("IBM1140");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    HandlerSetUp setup(c.document, c.mode);
    EXPECT_FALSE(setup.handlers->abandon);
    EXPECT_EQ(transcoderName(*setup.handlers), c.transcoder);
    EXPECT_EQ(setup.handlers->dm_handle != nullptr, c.data_conversion);
    // No record behind head means that set-up raised no exception, which abandon being false
    // should go along with.
    EXPECT_EQ(setup.head.next, nullptr);
    // Picks the five rows whose label has "mark" but not "declaration". Their documents are a mark
    // followed by kBody alone, so the expected text is exactly kBody.
    if (std::string(c.label).find("declaration") == std::string::npos &&
        std::string(c.label).find("mark") != std::string::npos) {
      // The byte-order mark is not part of the text: offsets agree with the
      // parser's columns.
      EXPECT_EQ(asciiText(*setup.handlers), kBody);
    }
  }
}

// Follows one document through both stages: the program's bytes become UTF-8 in
// converted_document, and that becomes the units of text. The eight input bytes give eight
// characters, but nine bytes of UTF-8, because the character at index 3 takes two.
TEST(EncodingDetection, DataConversionDecodesTheProgramsCharacterSet) {
  ProgramCharset charset("IBM1140");
  // "<a>é</a>" in IBM1140.
  HandlerSetUp setup(std::string("\x4C\x81\x6E\x51\x4C\x61\x81\x6E"), XE_PARSE_EBCDIC);
  ASSERT_NE(setup.handlers->dm_handle, nullptr);
  // Fatal, so that a short text ends the test before index 3 is read.
  ASSERT_EQ(setup.handlers->text_length, 8u);
  EXPECT_EQ(setup.handlers->text[3], 0x00E9);
  EXPECT_EQ(std::string(setup.handlers->converted_document, setup.handlers->converted_size),
            "<a>\xC3\xA9</a>");
}

// One document that set-up must refuse, with the exception code it must queue.
struct RejectionCase {
  const char *label;
  std::string document;
  uint32_t mode;
  int32_t code;
};

// The code depends on the form found and on the program. An EBCDIC program gets 306 for the ASCII
// and UTF-8 forms, 310 for UTF-16 and 201 for UCS-4 or unrecognised bytes; a native program gets
// 300 for EBCDIC that names no encoding. Each row is run twice, once as a whole parse for its
// events and once as a bare handler for its fields.
TEST(EncodingDetection, ConflictsAreRejectedWithTheRawDocument) {
  const std::string ebcdic_declaration_without_encoding(
      "\x4C\x6F\xA7\x94\x93\x40\xA5\x85\x99\xA2\x89\x96\x95\x7E\x7F\xF1\x4B\xF0\x7F\x6F\x6E"
      "\x4C\x81\x61\x6E");
  const RejectionCase cases[] = {
      {"EBCDIC program, ASCII <", kBody, XE_PARSE_EBCDIC, 306},
      {"EBCDIC program, UTF-16BE < without mark", wide(kBody, 2, true), XE_PARSE_EBCDIC, 310},
      {"EBCDIC program, UTF-16LE < without mark", wide(kBody, 2, false), XE_PARSE_EBCDIC, 310},
      {"EBCDIC program, anything else", "hello", XE_PARSE_EBCDIC, 201},
      {"EBCDIC program, UTF-8 declaration without encoding", kDeclaration + kBody,
       XE_PARSE_EBCDIC, 306},
      {"EBCDIC program, UTF-8 mark and declaration without encoding",
       "\xEF\xBB\xBF" + kDeclaration + kBody, XE_PARSE_EBCDIC, 306},
      {"EBCDIC program, UTF-16 mark and declaration without encoding",
       std::string("\xFF\xFE", 2) + wide(kDeclaration + kBody, 2, false), XE_PARSE_EBCDIC, 310},
      {"EBCDIC program, UCS-4 declaration without encoding",
       wide(kDeclaration + kBody, 4, true), XE_PARSE_EBCDIC, 201},
      {"native, EBCDIC < without declaration", std::string("\x4C\x81\x6E\x4C\x61\x81\x6E"), 0,
       300},
      {"native, EBCDIC declaration without encoding", ebcdic_declaration_without_encoding, 0,
       300},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    spine_test::EventParse parse = spine_test::parseEvents(c.document, c.mode);
    // The status stays OK although the document was refused: here the exception event alone
    // carries the failure, unlike a fatal error met while parsing, which also sets the status.
    EXPECT_EQ(parse.status, XE_PARSE_OK);
    ASSERT_EQ(parse.events.size(), 1u);
    EXPECT_EQ(parse.events[0].name, "EXCEPTION");
    EXPECT_EQ(parse.events[0].code, c.code);
    // The text is the raw document and one zero byte.
    EXPECT_EQ(parse.first_raw_text, c.document + std::string(1, '\0'));

    // An abandoned handler has no decoded text, yet its line table still holds the one start at 0.
    HandlerSetUp setup(c.document, c.mode);
    EXPECT_TRUE(setup.handlers->abandon);
    EXPECT_EQ(setup.handlers->text, nullptr);
    EXPECT_EQ(setup.handlers->text_length, 0u);
    ASSERT_EQ(setup.handlers->line_count, 1u);
    EXPECT_EQ(setup.handlers->line_starts[0], 0u);
  }
}

// Detection only has to be good enough to read the declaration; the name found there then picks
// the transcoder. The exception is a generic name, which says less than detection already knows,
// so the detected byte order is kept.
TEST(EncodingDeclaration, TheDeclarationWinsOverTheDetection) {
  const std::string ebcdic_cp037(
      "\x4C\x6F\xA7\x94\x93\x40\xA5\x85\x99\xA2\x89\x96\x95\x7E\x7F\xF1\x4B\xF0\x7F\x40"
      "\x85\x95\x83\x96\x84\x89\x95\x87\x7E\x7F\xC3\xD7\xF0\xF3\xF7\x7F\x6F\x6E\x4C\x81\x61\x6E");
  const std::string ebcdic_lower_cp1140(
      "\x4C\x6F\xA7\x94\x93\x40\xA5\x85\x99\xA2\x89\x96\x95\x7E\x7F\xF1\x4B\xF0\x7F\x40"
      "\x85\x95\x83\x96\x84\x89\x95\x87\x7E\x7F\x83\x97\xF1\xF1\xF4\xF0\x7F\x6F\x6E\x4C\x81\x61"
      "\x6E");
  // The last row bounds the search: its encoding attribute belongs to the element after "?>", so
  // the document stays UTF-8.
  const DetectionCase cases[] = {
      {"declared CP037 in EBCDIC", ebcdic_cp037, 0, "IBM037", false},
      {"declared cp1140 in lower case", ebcdic_lower_cp1140, 0, "IBM1140", false},
      {"generic UTF-16 keeps little-endian",
       std::string("\xFF\xFE", 2) + wide(kUtf16Declaration + kBody, 2, false), 0, "UTF-16LE",
       false},
      {"generic UTF-16 keeps big-endian", wide(kUtf16Declaration + kBody, 2, true), 0,
       "UTF-16BE", false},
      {"generic UCS-4 keeps big-endian", wide(kUcs4Declaration + kBody, 4, true), 0, "UCS-4BE",
       false},
      {"generic UCS-4 keeps little-endian", wide(kUcs4Declaration + kBody, 4, false), 0,
       "UCS-4LE", false},
      {"UTF-8 mark declaring UTF-8", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + kBody,
       0, "UTF-8", false},
      {"declared ISO-8859-1 over the detected UTF-8",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + kBody, 0, "ISO-8859-1", false},
      {"whitespace around the equals sign",
       "<?xml version=\"1.0\" encoding \n= 'ISO-8859-1'?>" + kBody, 0, "ISO-8859-1", false},
      {"an encoding word after the declaration does not count",
       "<?xml version=\"1.0\"?><a encoding=\"ISO-8859-1\"/>", 0, "UTF-8", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    HandlerSetUp setup(c.document, c.mode);
    EXPECT_FALSE(setup.handlers->abandon);
    EXPECT_EQ(transcoderName(*setup.handlers), c.transcoder);
  }
}

// The three names fail in different ways: 83 bytes with characters beyond ASCII, 200 letters that
// name no encoding, and a name that starts with a digit, which XML does not allow. None of them is
// a set-up exception; the handler merely ends up without a transcoder.
TEST(EncodingDeclaration, ANameThatIsNoEncodingNameGetsNoTranscoder) {
  std::string non_ascii = "IBM";
  for (int i = 0; i < 40; ++i) non_ascii += "\xC3\xBF";
  for (const std::string &name : {non_ascii, std::string(200, 'A'), std::string("1BAD")}) {
    // The length is enough to tell the rows apart (83, 200 and 4) and keeps the odd bytes out of
    // the trace.
    SCOPED_TRACE(name.size());
    HandlerSetUp setup("<?xml version=\"1.0\" encoding=\"" + name + "\"?><a/>", 0);
    EXPECT_FALSE(setup.handlers->abandon);
    EXPECT_EQ(setup.handlers->transcoder, nullptr);
    // The locale decodes instead; the text is still there.
    EXPECT_GT(setup.handlers->text_length, 0u);
  }
}

TEST(EncodingDeclaration, TheDocumentIsDecodedWithTheDeclaredEncoding) {
  HandlerSetUp setup("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>", 0);
  // The declaration takes 43 characters and "<a>" the indexes 43 to 45, so the byte \xE9 is the
  // character at 46.
  ASSERT_GT(setup.handlers->text_length, 47u);
  EXPECT_EQ(setup.handlers->text[46], 0x00E9);
  // The text has a zero unit just after its text_length characters, which the length does not
  // count.
  EXPECT_EQ(setup.handlers->text[setup.handlers->text_length], 0);
}

// A name that the alias table lacks comes back as it was given. The last row shows that case
// counts: "UTF8" is an alias, "utf8" is not.
TEST(EncodingNames, AliasesMapToTheirCanonicalName) {
  const struct {
    const char16_t *alias;
    const char16_t *canonical;
  } cases[] = {
      {u"UTF16", u"UTF-16"},         {u"IBM-1200", u"UTF-16"},     {u"UCS2", u"UTF-16"},
      {u"UTF-16 (BE)", u"UTF-16BE"}, {u"UTF-16 (LE)", u"UTF-16LE"}, {u"UTF8", u"UTF-8"},
      {u"UCS_4", u"UCS-4"},          {u"UCS-4 (BE)", u"UCS-4BE"},   {u"UCS-4 (LE)", u"UCS-4LE"},
      {u"EBCDIC-CP-US", u"IBM037"},  {u"CCSID_037", u"IBM037"},     {u"CP-037", u"IBM037"},
      {u"IBM01140", u"IBM1140"},     {u"CCSID01140", u"IBM1140"},   {u"CP_1140", u"IBM1140"},
      {u"CCSID-1140", u"IBM1140"},   {u"ISO-8859-1", u"ISO-8859-1"}, {u"utf8", u"utf8"},
  };
  for (const auto &c : cases) {
    const XMLCh *result = XmlDomHandlers::normalizeEncodingName(c.alias);
    EXPECT_TRUE(xercesc::XMLString::equals(result, c.canonical))
        << std::string(c.alias, c.alias + std::char_traits<char16_t>::length(c.alias));
  }
}

// With a null transcoder each byte here gives one character, and the byte that the locale cannot
// read becomes '?' instead of ending the text. The buffer belongs to the caller, who frees it with
// cblxml_free.
TEST(DecodeDocument, WithoutATranscoderTheLocaleDecodesAndMarksWhatItCannot) {
  ASSERT_TRUE(initialiseParserOnce());
  uint32_t characters = 0;
  const XMLByte bytes[] = {'a', 0xFF, 'b'};
  XMLCh *text = XmlDomHandlers::decodeDocument(nullptr, bytes, 3, &characters);
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(characters, 3u);
  EXPECT_EQ(text[0], u'a');
  EXPECT_EQ(text[1], u'?');
  EXPECT_EQ(text[2], u'b');
  EXPECT_EQ(text[3], 0);
  cblxml_free(text);
}

// 0xC3 opens a two-byte sequence that never ends, so the UTF-8 transcoder can use only four of the
// five bytes. A count of five, with '?' last, shows that the locale's result was taken and not the
// shorter one.
TEST(DecodeDocument, ATranscoderThatStopsShortFallsBackToTheLocale) {
  HandlerSetUp setup("<a/>", 0);
  uint32_t characters = 0;
  // A UTF-8 document cut inside a character.
  const XMLByte bytes[] = {'<', 'a', '/', '>', 0xC3};
  XMLCh *text =
      XmlDomHandlers::decodeDocument(setup.handlers->transcoder, bytes, sizeof bytes, &characters);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(characters, 5u);
  EXPECT_EQ(text[4], u'?');
  cblxml_free(text);
}

TEST(HandlerConstruction, TreeModeMakesTheDocumentNodeAndZeroesTheReport) {
  ASSERT_TRUE(initialiseParserOnce());
  // The numbers start out non-zero so that the zeros checked at the end must have been written by
  // the handler.
  xd_parse_error report{7, 8, 9, 1, nullptr};
  xd_parse_error *report_pointer = &report;
  void *result = nullptr;
  {
    // In tree mode the document node is handed out through result at construction, and it is also
    // where building starts. No text or line table is made, so charOffset answers with the text
    // length, which is 0.
    XmlDomHandlers handlers("<a/>", 4, &result, &report_pointer, XE_PARSE_BUILD_TREE);
    EXPECT_TRUE(handlers.build_tree);
    EXPECT_FALSE(handlers.national);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(handlers.document_node, result);
    EXPECT_EQ(handlers.current_node, result);
    EXPECT_EQ(handlers.text, nullptr);
    EXPECT_EQ(handlers.line_count, 0u);
    EXPECT_EQ(handlers.charOffset(1, 1), 0u);
  }
  EXPECT_EQ(report.column, 0);
  EXPECT_EQ(report.line, 0);
  EXPECT_EQ(report.code, 0u);
  EXPECT_EQ(report.xml_domain, 0u);
  // The node is read after the handler's block has closed: the tree outlives the handler and is
  // the caller's to free.
  EXPECT_EQ(static_cast<DomNode *>(result)->kind, DOM_DOCUMENT);
  xe_xml_dom_free_node(static_cast<DomNode *>(result), 0);
}

// An ASCII document is read from its own bytes, not from a decoded copy.
// Its events must be those of the same document decoded in advance, which
// one non-ASCII character forces: each document of the table ends in a
// comment holding "e" in one parse and "\xE9" (as UTF-8, or as the one byte
// of a single-byte encoding) in the other, so that the offsets agree, and
// the events must be the same but for that character.  The table covers
// the places that read the text by offset (tags, references, the
// declaration, the document type declaration, exceptions and their texts,
// line ends of every kind).
TEST(AsciiDocuments, GiveTheEventsOfTheSameDocumentDecoded) {
  // Puts the second variant of each document at offsets above 65535: "<r>", the run and "&amp;"
  // come to 70008 characters before it.
  const std::string long_run(70000, 'x');
  const char *const documents[] = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a>t</a>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a x=\"1\" y='&amp;v'>t &lt; u</a>",
      "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>&#65;&#x42;c</a>",
      "<!DOCTYPE a [<!ENTITY e \"ent\"><!-- in the subset -->]><a>&e;<!-- out --></a>",
      "<a><![CDATA[ <raw> & ]]><?pi data?></a>",
      "<a>\r\nline\rtwo\nthree</a>\n",
      "<a>unclosed",
      "<a>\n<b></c></a>",
      "<a x=\"1\" x=\"2\"/>",
      "<a>&undefined;</a>",
      "<a/><b/>",
      "<?xml version=\"1.0\"?>",
      "<a>text\x01</a>",
  };
  // Works on a copy and puts "e" back wherever the character stands, in its two-byte UTF-8 form or
  // as the single byte. Both forms are looked for because event texts come in the document's own
  // encoding.
  auto withoutTheCharacter = [](std::vector<cblxml_test::Event> events) {
    for (cblxml_test::Event &event : events) {
      for (size_t at; (at = event.text.find("\xC3\xA9")) != std::string::npos;)
        event.text.replace(at, 2, "e");
      for (size_t at; (at = event.text.find('\xE9')) != std::string::npos;) event.text[at] = 'e';
    }
    return events;
  };
  for (const char *document : documents) {
    // In the second variant the row's text sits inside an <r> that is never closed, so a
    // declaration there no longer opens the document and the bytes are read as UTF-8.
    for (const std::string &text : {std::string(document), "<r>" + long_run + "&amp;" + document}) {
      SCOPED_TRACE(text.substr(0, 80));
      spine_test::EventParse ascii = spine_test::parseEvents(text + "<!--e-->", 0);
      // Only a declaration that opens the document names its encoding.
      bool single_byte = text.compare(0, 5, "<?xml") == 0 &&
                         (text.find("ISO-8859-1") != std::string::npos ||
                          text.find("windows-1252") != std::string::npos);
      // The form must fit the encoding: a lone \xE9 followed by "-" is malformed UTF-8 and would
      // bring an error of its own into the decoded parse.
      spine_test::EventParse decoded =
          spine_test::parseEvents(text + (single_byte ? "<!--\xE9-->" : "<!--\xC3\xA9-->"), 0);
      EXPECT_EQ(ascii.status, decoded.status);
      // Only the decoded side is rewritten; the ASCII parse already has "e" in that place.
      EXPECT_EQ(ascii.events, withoutTheCharacter(decoded.events));
    }
  }
}

}  // namespace
