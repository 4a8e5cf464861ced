// XML PARSE on the documents of batch work, through CBL_XMLPARSE_INTERFACE
// as a program calls it: text runs longer than the parser's buffer (which
// hands them over in pieces of about a mebibyte), with references before,
// inside and after them, in an alphanumeric and a national parse, and the
// same runs in tree mode; documents with a prolog and no root element; an
// EBCDIC program's document with and without the character-set setting;
// documents rich in entity references, and entity bombs.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cblxml.h"
#include "base/memory.h"
#include "parser/parse_types.h"
#include "parser/spine_test_support.hpp"
#include "support/program_charset.hpp"
#include "tree/dom_node.h"

namespace {

// One delivered event: its name without padding, XML-CODE and text bytes.
struct Delivered {
  std::string name;
  int32_t code;
  std::string text;
};

// Takes every event of one XML PARSE through CBL_XMLPARSE_INTERFACE, first
// call to the one that leaves the handle null, as a COBOL program receives
// them, then makes the release call.  visit(name, code, text, length) sees
// each event: its name without padding, XML-CODE, and its text (null for
// none).  The cap stops a runaway loop.
template <typename Visit>
void forEachEvent(const std::string &document, uint32_t flags, Visit visit) {
  void *handle = nullptr;
  const void *address = document.data();
  void *text = nullptr;
  uint32_t document_length = static_cast<uint32_t>(document.size());
  uint32_t text_length = 0;
  unsigned char code[4] = {};
  char event_name[XD_EVENT_NAME_SIZE];
  size_t count = 0;
  do {
    CBL_XMLPARSE_INTERFACE(&handle, &address, &text, &document_length, &text_length, code,
                           event_name, &flags);
    std::string name(event_name, sizeof event_name);
    name.erase(name.find_last_not_of(' ') + 1);
    int32_t value = static_cast<int32_t>((uint32_t{code[0]} << 24) | (uint32_t{code[1]} << 16) |
                                         (uint32_t{code[2]} << 8) | uint32_t{code[3]});
    visit(name, value, static_cast<const char *>(text), text_length);
  } while (handle != nullptr && ++count < 20000000);
  // The release call frees the last event's text (and any events left).
  CBL_XMLPARSE_INTERFACE(&handle, &address, &text, &document_length, &text_length, nullptr,
                         nullptr, &flags);
}

// Every event of one XML PARSE, as the program receives them.
std::vector<Delivered> parseThroughInterface(const std::string &document, uint32_t flags) {
  std::vector<Delivered> events;
  forEachEvent(document, flags,
               [&](const std::string &name, int32_t code, const char *text, uint32_t length) {
                 events.push_back({name, code, text != nullptr ? std::string(text, length) : ""});
               });
  return events;
}

// UTF-16, low byte first, of an ASCII text; and back (low bytes only).
std::string national(const std::string &ascii) {
  std::string out;
  out.reserve(ascii.size() * 2);
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}
std::string lowBytes(const std::string &utf16) {
  std::string out;
  out.reserve(utf16.size() / 2);
  for (size_t i = 0; i + 1 < utf16.size(); i += 2) out.push_back(utf16[i]);
  return out;
}

// The content events between the root's start and end, written as one
// string: "CONTENT-CHARACTERS" texts as they are, each single-character event
// as {c}.  Empty pieces, codes other than 0 and other events show as <name>.
std::string contentOf(const std::vector<Delivered> &events, bool national_texts) {
  std::string out;
  for (const Delivered &event : events) {
    std::string text = national_texts ? lowBytes(event.text) : event.text;
    if (event.code != 0) {
      out += "<" + event.name + " " + std::to_string(event.code) + ">";
    } else if (event.name == "CONTENT-CHARACTERS") {
      out += text.empty() ? "<empty piece>" : text;
    } else if (event.name == "CONTENT-CHARACTER") {
      out += "{" + text + "}";
    } else if (event.name == "CONTENT-NATIONAL-CHARACTER") {
      out += "{" + lowBytes(event.text) + "}";
    } else if (event.name != "START-OF-DOCUMENT" && event.name != "START-OF-ELEMENT" &&
               event.name != "END-OF-ELEMENT" && event.name != "END-OF-DOCUMENT") {
      out += "<" + event.name + ">";
    }
  }
  return out;
}

const size_t kLongRun = 3000000;  // about three of the parser's pieces

struct LongRunCase {
  const char *label;
  std::string content;   // the root's content as written
  std::string expected;  // contentOf its events
};

// The parser's pieces are a little under 1,048,576 characters; the runs
// before a reference are swept across that length, so that a reference
// falls at the start, at the end and beside the edge of a piece.
std::vector<LongRunCase> longRunCases() {
  const std::string xs(kLongRun, 'x');
  std::vector<LongRunCase> cases = {
      {"no reference", xs, xs},
      {"reference before the run", "&amp;" + xs, "{&}" + xs},
      {"reference after the run", xs + "&lt;", xs + "{<}"},
      {"references before, inside and after", "&gt;" + xs + "&quot;" + xs + "&apos;",
       "{>}" + xs + "{\"}" + xs + "{'}"},
      {"numeric reference inside", xs + "&#65;" + xs, xs + "{A}" + xs},
      {"two references in a row inside", xs + "&lt;&gt;" + xs, xs + "{<}{>}" + xs},
  };
  for (size_t before = 1048566; before <= 1048580; before += 2) {
    std::string run(before, 'x');
    cases.push_back({"reference near the edge of a piece",
                     "&amp;" + run + "&lt;" + std::string(2 * 1048576 - before, 'y'),
                     "{&}" + run + "{<}" + std::string(2 * 1048576 - before, 'y')});
  }
  return cases;
}

TEST(LongText, EventsHoldExactlyTheDocumentsCharacters) {
  for (const LongRunCase &c : longRunCases()) {
    SCOPED_TRACE(c.label + std::string(" ") + std::to_string(c.content.size()));
    std::string document = "<a>" + c.content + "</a>";
    std::vector<Delivered> events = parseThroughInterface(document, 0);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "END-OF-DOCUMENT");
    // Compared by size first: a failure then says how much went astray
    // instead of printing megabytes.
    std::string content = contentOf(events, false);
    EXPECT_EQ(content.size(), c.expected.size());
    EXPECT_TRUE(content == c.expected);
  }
}

TEST(LongText, NationalParseHoldsExactlyTheDocumentsCharacters) {
  const std::string xs(kLongRun, 'x');
  std::string document = national("<a>&amp;" + xs + "&#66;" + xs + "&lt;</a>");
  std::vector<Delivered> events = parseThroughInterface(document, XE_PARSE_NATIONAL);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().name, "END-OF-DOCUMENT");
  std::string content = contentOf(events, true);
  std::string expected = "{&}" + xs + "{B}" + xs + "{<}";
  EXPECT_EQ(content.size(), expected.size());
  EXPECT_TRUE(content == expected);
}

TEST(LongText, CdataSectionLongerThanAPieceIsDeliveredUnchanged) {
  // A reference-like "&" inside the section is plain text: no piece of the
  // section may be taken for one that starts with a reference.
  const std::string xs(kLongRun, 'x');
  std::string section = "&amp;" + xs + "&lt;" + xs;
  std::vector<Delivered> events =
      parseThroughInterface("<a>&gt;<![CDATA[" + section + "]]>" + xs + "</a>", 0);
  std::string content = contentOf(events, false);
  std::string expected =
      "{>}<START-OF-CDATA-SECTION>" + section + "<END-OF-CDATA-SECTION>" + xs;
  EXPECT_EQ(content.size(), expected.size());
  EXPECT_TRUE(content == expected);
}

TEST(LongText, TreeModeKeepsTheRunInOneTextNode) {
  const std::string xs(kLongRun, 'x');
  spine_test::TreeParse parse;
  spine_test::parseTree(parse, "<a>&amp;" + xs + "&lt;" + xs + "</a>", XE_PARSE_BUILD_TREE);
  ASSERT_EQ(parse.status, XE_PARSE_OK) << parse.message;
  DomNode *element = spine_test::childElement(parse.document, "a");
  ASSERT_NE(element, nullptr);
  DomNode *text = nodeFirstChild(element);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->kind, DOM_TEXT);
  EXPECT_EQ(nodeNextSibling(text), nullptr);
  std::string value = nodeValue(text) != nullptr ? nodeValue(text) : "";
  std::string expected = "&" + xs + "<" + xs;
  EXPECT_EQ(value.size(), expected.size());
  EXPECT_TRUE(value == expected);
}

// A document with a prolog and no root element ends in "EXCEPTION" 1 at the
// end of its text, whose text is the whole document; the empty document
// keeps its one "EXCEPTION" 201 with an empty text.
TEST(PrologOnly, EndsInCode1AtTheEndOfTheText) {
  struct Case {
    const char *label;
    std::string document;
    uint32_t flags;
    std::vector<std::string> names;  // every event, in order
    int32_t code;                    // of the last one
    std::string text;                // of the last one
  };
  const std::string declaration = "<?xml version=\"1.0\"?>";
  const Case cases[] = {
      {"declaration", declaration, 0,
       {"START-OF-DOCUMENT", "VERSION-INFORMATION", "EXCEPTION"}, 1, declaration},
      {"white space", " \n\t", 0, {"START-OF-DOCUMENT", "EXCEPTION"}, 1, " \n\t"},
      {"comment and processing instruction", "<!-- c --><?pi x?>\n", 0,
       {"START-OF-DOCUMENT", "COMMENT", "PROCESSING-INSTRUCTION-TARGET",
        "PROCESSING-INSTRUCTION-DATA", "EXCEPTION"},
       1, "<!-- c --><?pi x?>\n"},
      {"national declaration", national(declaration), XE_PARSE_NATIONAL,
       {"START-OF-DOCUMENT", "VERSION-INFORMATION", "EXCEPTION"}, 1, national(declaration)},
      {"empty", "", 0, {"EXCEPTION"}, 201, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<Delivered> events = parseThroughInterface(c.document, c.flags);
    std::vector<std::string> names;
    for (const Delivered &event : events) names.push_back(event.name);
    EXPECT_EQ(names, c.names);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().code, c.code);
    EXPECT_EQ(events.back().text, c.text);
  }
}

TEST(PrologOnly, TreeModeStatusIsThatOfAMalformedDocument) {
  struct Case {
    const char *label;
    std::string document;
    int32_t status;
  };
  const Case cases[] = {
      {"declaration", "<?xml version=\"1.0\"?>", XE_PARSE_FAILED},
      {"comment", "<!-- c -->", XE_PARSE_FAILED},
      {"white space", "  \n", XE_PARSE_FAILED},
      {"empty", "", XE_PARSE_EMPTY_DOCUMENT},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    spine_test::TreeParse parse;
    spine_test::parseTree(parse, c.document, XE_PARSE_BUILD_TREE);
    EXPECT_EQ(parse.status, c.status);
  }
}

// <a><!-- c -->x\x9F</a> in US EBCDIC: "!" is 5A there (in IBM500 it is
// "]"), and 9F is the euro sign of IBM1140.
const std::string kEbcdicDocument =
    "\x4C\x81\x6E\x4C\x5A\x60\x60\x40\x83\x40\x60\x60\x6E\xA7\x9F\x4C\x61\x81\x6E";

std::string eventLine(const Delivered &event) {
  return event.name + " " + std::to_string(event.code) + " " + event.text;
}

// An EBCDIC program (flags bit 0x02) parses an EBCDIC document without the
// character-set setting, and with one that names an ASCII-based set; its
// texts come back in EBCDIC.
TEST(EbcdicProgram, ParsesAnEbcdicDocumentWithoutTheCharsetSetting) {
  const std::vector<std::string> expected = {
      "START-OF-DOCUMENT 0 " + kEbcdicDocument,
      "START-OF-ELEMENT 0 \x81",
      "COMMENT 0 \x40\x83\x40",
      "CONTENT-CHARACTERS 0 \xA7\x9F",
      "END-OF-ELEMENT 0 \x81",
      "END-OF-DOCUMENT 0 ",
  };
  const char *settings[] = {nullptr, "", "ISO-8859-1", "UTF-8", "IBM1140", "IBM037"};
  for (const char *setting : settings) {
    SCOPED_TRACE(setting != nullptr ? setting : "(not set)");
    ProgramCharset charset(setting);
    std::vector<std::string> lines;
    for (const Delivered &event : parseThroughInterface(kEbcdicDocument, XE_PARSE_EBCDIC))
      lines.push_back(eventLine(event));
    EXPECT_EQ(lines, expected);
  }
}

TEST(EbcdicProgram, TheSettingStillChoosesAnotherEbcdicPage) {
  // In IBM500 the byte after the second "<" is "]": no comment, a malformed
  // document.
  ProgramCharset charset("IBM500");
  std::vector<Delivered> events = parseThroughInterface(kEbcdicDocument, XE_PARSE_EBCDIC);
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[1].name, "START-OF-ELEMENT");
  EXPECT_EQ(events.back().name, "EXCEPTION");
  for (const Delivered &event : events) EXPECT_NE(event.name, "COMMENT");
}

TEST(EbcdicProgram, WithoutTheFlagTheDocumentIsRefusedAsBefore) {
  // A program whose data is not EBCDIC is handed an EBCDIC document.
  ProgramCharset charset(nullptr);
  std::vector<Delivered> events = parseThroughInterface(kEbcdicDocument, 0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "EXCEPTION");
  EXPECT_EQ(events[0].code, 300);
}

// ---------------------------------------------------------------------------
// Entity-rich documents and entity bombs.

// A document type declaration with the given entities (name, value).
std::string doctype(const std::vector<std::pair<std::string, std::string>> &entities) {
  std::string out = "<!DOCTYPE a [";
  for (const auto &entity : entities)
    out += "<!ENTITY " + entity.first + " \"" + entity.second + "\">";
  return out + "]>";
}

// Entities e0 = innermost, e1 ... e<levels> each referring `fan` times to
// the one below: e<levels> expands to fan^levels copies of innermost.
std::string nestedEntities(int levels, int fan, const std::string &innermost) {
  std::vector<std::pair<std::string, std::string>> entities = {{"e0", innermost}};
  for (int level = 1; level <= levels; ++level) {
    std::string value;
    for (int i = 0; i < fan; ++i) value += "&e" + std::to_string(level - 1) + ";";
    entities.push_back({"e" + std::to_string(level), value});
  }
  return doctype(entities);
}

std::string repeated(const std::string &piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Parses document through the interface, expecting it to run to
// END-OF-DOCUMENT with no "EXCEPTION", and counts the events called name
// whose text is text.
size_t countToTheEnd(const std::string &document, const std::string &name,
                     const std::string &text) {
  std::vector<Delivered> events = parseThroughInterface(document, 0);
  EXPECT_FALSE(events.empty());
  if (events.empty()) return 0;
  EXPECT_EQ(events.back().name, "END-OF-DOCUMENT");
  size_t count = 0;
  for (const Delivered &event : events) {
    EXPECT_NE(event.name, "EXCEPTION");
    if (event.name == name && event.text == text) ++count;
  }
  return count;
}

TEST(EntityRich, SixtyThousandReferencesParseToTheEnd) {
  std::string document =
      doctype({{"e", "EE"}}) + "<a>" + repeated("<b>&e;</b>\n", 60000) + "</a>";
  EXPECT_EQ(countToTheEnd(document, "CONTENT-CHARACTERS", "EE"), 60000u);
}

TEST(EntityRich, TenMegabytesWithAReferenceOnEveryLineParseToTheEnd) {
  // 131,072 record lines of 80 bytes, each with a reference to a declared
  // entity and one to a predefined one.
  std::string document = doctype({{"e", "entity text"}}) + "<a>\n";
  const size_t lines = (size_t(10) << 20) / 80;
  document.reserve(document.size() + lines * 80 + 8);
  for (size_t i = 0; i < lines; ++i) {
    char line[96];
    snprintf(line, sizeof line, "<l n=\"%08zu\">name %-24.24s &e; &amp; %-16.16s</l>\n", i,
             "Customer", "Account");
    document += line;
  }
  document += "</a>";
  EXPECT_EQ(countToTheEnd(document, "CONTENT-CHARACTER", "&"), lines);
}

struct BombCase {
  const char *label;
  std::string document;
};

// Each expands to gigabytes; the parse must end in an "EXCEPTION" after a
// bounded part of that (the events are counted, not timed).
std::vector<BombCase> bombCases() {
  const std::string long_text(50000, 'x');
  return {
      {"billion laughs in content", nestedEntities(9, 10, "lol") + "<a>&e9;</a>"},
      {"billion laughs in an attribute value", nestedEntities(9, 10, "lol") + "<a x=\"&e9;\"/>"},
      {"nested empty entities", nestedEntities(9, 10, "") + "<a>&e9;</a>"},
      {"a few levels of long texts",
       nestedEntities(3, 10, std::string(1000, 'y')) + "<a>" + repeated("&e3;", 100) + "</a>"},
      {"one long entity referenced many times",
       doctype({{"b", long_text}}) + "<a>" + repeated("&b;", 50000) + "</a>"},
      {"one long entity many times in an attribute value",
       doctype({{"b", long_text}}) + "<a x=\"" + repeated("&b;", 50000) + "\"/>"},
  };
}

TEST(EntityBomb, EndsInAnExceptionAfterABoundedPart) {
  for (const BombCase &c : bombCases()) {
    SCOPED_TRACE(c.label);
    std::vector<Delivered> events = parseThroughInterface(c.document, 0);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "EXCEPTION");
    EXPECT_EQ(events.back().code, 201);
    // At most 100 characters per document byte past the first 8 Mi,
    // however they are split.
    uint64_t delivered = 0;
    for (const Delivered &event : events) delivered += event.text.size();
    EXPECT_LE(delivered, std::max<uint64_t>(uint64_t(8) << 20, 100 * c.document.size()) +
                             2 * c.document.size() + 100000);
  }
}

TEST(EntityBomb, TreeModeEndsWithStatus3) {
  for (const BombCase &c : bombCases()) {
    SCOPED_TRACE(c.label);
    spine_test::TreeParse parse;
    spine_test::parseTree(parse, c.document, XE_PARSE_BUILD_TREE);
    EXPECT_EQ(parse.status, XE_PARSE_FAILED);
  }
}

TEST(EntityRich, TreeModeKeepsEveryExpansion) {
  spine_test::TreeParse parse;
  spine_test::parseTree(parse, doctype({{"e", "EE"}}) + "<a>" + repeated("&e;", 60000) + "</a>",
                        XE_PARSE_BUILD_TREE);
  ASSERT_EQ(parse.status, XE_PARSE_OK) << parse.message;
  DomNode *element = spine_test::childElement(parse.document, "a");
  ASSERT_NE(element, nullptr);
  ASSERT_NE(nodeFirstChild(element), nullptr);
  ASSERT_NE(nodeValue(nodeFirstChild(element)), nullptr);
  EXPECT_EQ(std::string(nodeValue(nodeFirstChild(element))), repeated("EE", 60000));
}

// A second document type declaration: the parser reports it as a misplaced
// declaration before any handler sees it, so the program receives 159 with
// the text up to the error, alphanumeric or national, subsets or none, and
// never 123 (that code is only the handlers' own check, kept should a parser
// let a second declaration through).
TEST(SecondDocumentType, TheProgramReceivesTheMisplacedDeclarationCode) {
  struct Case {
    std::string document;
    std::string text;
  };
  const Case cases[] = {
      {"<!DOCTYPE a><!DOCTYPE a><a/>", "<!DOCTYPE a><!DOCTYPE "},
      {"<!DOCTYPE a [ ]>\n<!DOCTYPE b [ ]><a/>", "<!DOCTYPE a [ ]>\n<!DOCTYPE "},
      {"<?xml version=\"1.0\"?><!DOCTYPE a> <!-- c --> <!DOCTYPE a><a/>",
       "<?xml version=\"1.0\"?><!DOCTYPE a> <!-- c --> <!DOCTYPE "},
  };
  for (const Case &row : cases) {
    for (const bool national_parse : {false, true}) {
      const std::vector<Delivered> events = parseThroughInterface(
          national_parse ? national(row.document) : row.document, national_parse ? 1u : 0u);
      ASSERT_FALSE(events.empty()) << row.document;
      const Delivered &last = events.back();
      EXPECT_EQ(last.name, "EXCEPTION") << row.document;
      EXPECT_EQ(last.code, 159) << row.document << (national_parse ? " (national)" : "");
      EXPECT_EQ(national_parse ? lowBytes(last.text) : last.text, row.text) << row.document;
      for (const Delivered &event : events) EXPECT_NE(event.code, 123) << row.document;
    }
  }
}

}  // namespace

// A batch document of 100 MB parsed through CBL_XMLPARSE_INTERFACE: the
// parse scans as the program asks for events, so the library holds the
// copy of the document and a few events at a time, never the document's
// millions of events.  The allocator's peak is measured from before the
// first call to after the release call.
TEST(BigDocument, PeakMemoryDoesNotGrowWithTheEventCount) {
  constexpr size_t kSize = 100 * 1000 * 1000;
  std::string document = "<?xml version=\"1.0\"?>\n<orders>\n";
  document.reserve(kSize + 200);
  for (unsigned long number = 0; document.size() < kSize; ++number) {
    document += "<order id=\"" + std::to_string(number) + "\"><item>part " +
                std::to_string(number % 997) + "</item><quantity>" +
                std::to_string(number % 13) + "</quantity></order>\n";
  }
  document += "</orders>\n";

  cblxml_count_bytes();
  const size_t live_before = cblxml_live_bytes();
  cblxml_reset_peak_bytes();
  size_t events = 0;
  size_t orders = 0;
  std::string last;
  forEachEvent(document, 0,
               [&](const std::string &name, int32_t, const char *text, uint32_t length) {
                 ++events;
                 if (name == "START-OF-ELEMENT" && length == 5 && memcmp(text, "order", 5) == 0)
                   ++orders;
                 last = name;
               });
  const size_t peak = cblxml_peak_bytes() - live_before;

  EXPECT_EQ(last, "END-OF-DOCUMENT");
  EXPECT_GT(orders, 1000000u);
  EXPECT_GT(events, 10 * orders);
  // The copy of the document and its line table, and a bounded rest: a
  // queue of every event would take several times the document.
  EXPECT_LT(peak, document.size() + document.size() / 4) << events << " events";
  EXPECT_EQ(cblxml_live_bytes(), live_before);
}

// A document in an encoding of the platform's transcoding service, longer
// than a transcoder's block of 4096 characters: the set-up decodes it in
// calls of at most a block each (a longer call made the service write past
// its work array).  The memcheck run watches this one.
TEST(PlatformEncoding, ADocumentLongerThanATranscoderBlockDecodesExactly) {
  const std::string before(10000, 'x');
  const std::string after(5000, 'y');
  const std::string hiragana_a = "\x82\xA0";  // in Shift_JIS
  const std::string document = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>" + before +
                               hiragana_a + after + "</a>";
  std::vector<Delivered> events = parseThroughInterface(document, 0);
  ASSERT_EQ(events.size(), 7u);
  EXPECT_EQ(events[2].name, "ENCODING-DECLARATION");
  EXPECT_EQ(events[2].text, "Shift_JIS");
  EXPECT_EQ(events[4].name, "CONTENT-CHARACTERS");
  EXPECT_EQ(events[4].text, before + hiragana_a + after);
  EXPECT_EQ(events[6].name, "END-OF-DOCUMENT");
}
