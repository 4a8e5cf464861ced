// The exception handlers called directly on crafted texts: every branch of
// every handler, including those no parser error position reaches, with the
// exact code and the exact text (always a prefix of the document, except the
// entity name of the undeclared-reference pair).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exceptions_support.hpp"

namespace {

using exceptions_test::callHandler;
using exceptions_test::QueuedEvent;

// One direct call of a handler and the single EXCEPTION it must queue. No parser runs, so text and
// position can be combined in ways that a real parse would not produce.
struct HandlerCase {
  const char *label;
  // Selects the handler and is not the expected code: slot 7 gives code 8, and slot 13 gives 16.
  // Slots start at 1 and end below kExceptionSlotCount.
  int slot;
  std::u16string text;
  // Zero-based offset into text, in UTF-16 units. It may equal the length of text, which stands
  // for an error at the end of the input: "<a>&amp" has 7 units and is called with position 7.
  int32_t position;
  // Some handlers choose by it. In slot 16 the same text and position give 101 after the version
  // event but 103 after the encoding event.
  const char *previous;  // event queued before the error, or null
  int32_t code;
  // Mostly position + 1, which includes the character at the error. At the end of the text that is
  // one more than there is, and the comparison cuts it to the real length. Slots 6 and 37 leave
  // out the character at position, so there it equals position.
  int32_t text_units;    // the EXCEPTION text is the first text_units of text
};

// For texts with a lone surrogate, whose conversion is the text services'
// business: only the code is compared.
constexpr int32_t kTextNotCompared = -1;

// Event names of the three parts of an XML declaration, for the previous field. The rows of slots
// 16 and 19 use them to say how far the declaration had been read when the error came.
const char *const kVersion = "VERSION-INFORMATION";
const char *const kEncoding = "ENCODING-DECLARATION";
const char *const kStandalone = "STANDALONE-DECLARATION";

// The explicit length keeps the NUL and what follows it; without it the constructor would stop
// after "<a>x". The count is 4 + 1 + 5 = 10 units.
const std::u16string kNulText(u"<a>x\0y</a>", 10);
// The escape ends before y, which is no hexadecimal digit, so it makes the single unit D800. With
// no low surrogate after it, the unit is not a character.
const std::u16string kSurrogateText(u"<a>x\xD800y</a>", 10);

// Grouped by slot, with rows that differ just enough to reach another branch. S in the labels
// means that nothing but white space follows the position: in slot 20, "<a x= " at 6 gives 110,
// while "<a x=1/>" at 5 gives 128. A carriage return does not count as such white space in slots 2
// and 16, where it leads to the code for further text. Slots 3 and 4 cut the text after the last >
// before the position: "<r><a x='1' x='2'/>" at 16 leaves "<r>", no > leaves nothing, and a > at
// offset 0 gives position + 1 units.
const HandlerCase kCases[] = {
    // 1: invalid document structure
    {"structure at NUL", 1, kNulText, 4, nullptr, 1, 5},
    {"structure at lone surrogate", 1, kSurrogateText, 4, nullptr, 1, kTextNotCompared},
    {"structure at ordinary character", 1, u"x<a/>", 0, nullptr, 102, 1},
    {"structure at end of text: no root", 1, u"<?xml version='1.0'?> ", 22, nullptr, 1, 23},
    // 2: expected comment or processing instruction
    {"misc at non-character", 2, u"<a/>\xFFFF", 4, nullptr, 1, 5},
    {"misc at lone < then spaces", 2, u"<a/><  \n\t", 4, nullptr, 2, 5},
    {"misc at second DOCTYPE start", 2, u"<!DOCTYPE a><!DOCTYPE a><a/>", 12, nullptr, 159, 13},
    {"misc inside second DOCTYPE", 2, u"<!DOCTYPE a><!DOCTYPE a><a/>", 21, nullptr, 159, 22},
    {"misc at second root", 2, u"<a/><b/>", 4, nullptr, 160, 5},
    {"misc at text after root", 2, u"<a/>x", 4, nullptr, 2, 5},
    {"misc at < then carriage return", 2, u"<a/><\r", 4, nullptr, 160, 5},
    // 3 and 4: the cut prefix
    {"attribute twice, no > before", 3, u"<a x='1' x='2'", 12, nullptr, 3, 0},
    {"attribute twice, > at 0", 3, u">a x='1' x='2'", 12, nullptr, 3, 13},
    {"attribute twice, cut at >", 3, u"<r><a x='1' x='2'/>", 16, nullptr, 3, 3},
    {"bracket before first >", 4, u"<a x='<'/>", 6, nullptr, 4, 0},
    {"bracket after a >", 4, u"<r><a x='<'/></r>", 9, nullptr, 4, 3},
    {"bracket at end of tag", 4, u"<a x='<'/>", 10, nullptr, 4, 10},
    // 5, 7, 8, 9, 13, 15: fixed codes
    {"end tag mismatch", 5, u"<a></b>", 5, nullptr, 5, 6},
    {"]]> in content", 7, u"<a>]]></a>", 6, nullptr, 8, 7},
    {"-- in comment", 8, u"<!-- a -- b -->", 10, nullptr, 10, 11},
    {"PI named xml", 9, u"<a><?xml x?></a>", 8, nullptr, 12, 9},
    {"invalid character reference", 13, u"<a>&#0;</a>", 7, nullptr, 16, 8},
    {"invalid character in attribute", 15, u"<a x='\x1'/>", 7, nullptr, 18, 8},
    // 6: invalid character, text ends before the error
    {"invalid char in comment", 6, u"<!-- \x1 -->", 6, nullptr, 9, 6},
    {"invalid char in PI", 6, u"<?pi \x1?>", 6, nullptr, 11, 6},
    {"invalid char in content", 6, u"<a>\x1</a>", 4, nullptr, 6, 4},
    {"invalid char in tag", 6, u"<a \x1/>", 4, nullptr, 126, 4},
    {"invalid char at offset 0", 6, u"\x1<a/>", 0, nullptr, 201, 0},
    {"invalid char before any markup", 6, u"ab\x1", 2, nullptr, 201, 2},
    {"invalid char after closed comment", 6, u"<!-- c --><a>\x1", 14, nullptr, 6, 14},
    // 10: unterminated character reference
    {"closed &#x reference", 10, u"<a>&#x41;</a>", 9, nullptr, 13, 10},
    {"closed &# reference", 10, u"<a>&#65;</a>", 8, nullptr, 14, 9},
    {"closed entity reference", 10, u"<a>&amp;</a>", 8, nullptr, 201, 9},
    {"unclosed reference in attribute", 10, u"<a x=\"&#65\"/>", 10, nullptr, 111, 11},
    {"unclosed reference at < in content", 10, u"<a>&#65</a>", 7, nullptr, 120, 8},
    {"unclosed reference, no context", 10, u"&#65\"", 4, nullptr, 201, 4},
    {"no ampersand at all", 10, u"<a>x</a>", 4, nullptr, 120, 5},
    // 11: expected numerical character reference
    {"&#x without digits", 11, u"<a>&#xZ;</a>", 6, nullptr, 13, 7},
    {"&# without digits", 11, u"<a>&#Z;</a>", 5, nullptr, 14, 6},
    {"no ampersand for &#", 11, u"<a>x</a>", 4, nullptr, 201, 5},
    // 12: bad encoding declaration
    {"encoding name starts with a digit", 12, u"<?xml version='1.0' encoding='1x'?>", 33, nullptr, 15, 34},
    {"encoding name starts with a letter", 12, u"<?xml version='1.0' encoding=\"x!\"?>", 33, nullptr, 201, 34},
    {"no encoding keyword", 12, u"<?xml version='1.0'?>", 20, nullptr, 15, 21},
    {"no quote after encoding", 12, u"<?xml encoding=x", 15, nullptr, 15, 16},
    // 14: unterminated entity reference
    {"closed reference with non-character", 14, u"<a>&am\x1p;</a>", 6, nullptr, 17, 7},
    {"closed reference, all characters", 14, u"<a>&am p;</a>", 6, nullptr, 201, 7},
    {"unclosed at end, in attribute", 14, u"<a x=\"&amp", 10, nullptr, 111, 11},
    {"unclosed at end, in content", 14, u"<a>&amp", 7, nullptr, 120, 8},
    {"unclosed at end, in comment", 14, u"<!-- &amp", 9, nullptr, 201, 10},
    {"unclosed, non-character at error", 14, u"<a>&amp\xFFFE</a>", 7, nullptr, 17, 8},
    {"unclosed, ordinary character at error", 14, u"<a>&amp</a>", 7, nullptr, 201, 8},
    // 16: expected declaration string
    {"decl string, space after, other previous", 16, u"<?xml version='1.0' ", 20, kEncoding, 103, 21},
    {"decl string, space after, after version", 16, u"<?xml version='1.0' ", 20, kVersion, 101, 21},
    {"decl string, more after version", 16, u"<?xml version='1.0' x='1'?><a/>", 20, kVersion, 147, 21},
    {"decl string, more after encoding", 16, u"<?xml version='1.0' encoding='UTF-8' x?><a/>", 37, kEncoding, 152, 38},
    {"decl string, more after standalone", 16, u"<?xml version='1.0' standalone='no' x?><a/>", 36, kStandalone, 158, 37},
    {"decl string, carriage return after", 16, u"<?xml version='1.0' \r", 20, kVersion, 147, 21},
    // 17: empty main entity
    {"empty, only spaces follow", 17, u"  \n", 3, nullptr, 102, 4},
    {"empty, more follows", 17, u"<?xml version='1.0'?>x", 21, nullptr, 201, 22},
    // 18: expected quoted string
    {"quoted, S, version only", 18, u"<?xml version=", 14, nullptr, 104, 15},
    {"quoted, S, encoding", 18, u"<?xml version='1.0' encoding=", 29, nullptr, 106, 30},
    {"quoted, S, standalone", 18, u"<?xml version='1.0' standalone=", 31, nullptr, 108, 32},
    {"quoted, S, no keyword", 18, u"<?xml x=", 8, nullptr, 201, 9},
    {"quoted, standalone before", 18, u"<?xml version='1.0' standalone=no?><a/>", 31, nullptr, 154, 32},
    {"quoted, encoding before", 18, u"<?xml version='1.0' encoding=UTF-8?><a/>", 29, nullptr, 149, 30},
    {"quoted, version before", 18, u"<?xml version=1.0?><a/>", 14, nullptr, 144, 15},
    {"quoted, keyword only after", 18, u"<?xml x=1?><a version='1'/>", 8, nullptr, 201, 9},
    // 19: expected equal sign
    {"eq in tag, S", 19, u"<a x \n", 5, nullptr, 109, 6},
    {"eq in tag at end of text", 19, u"<a x ", 5, nullptr, 131, 6},
    {"eq in tag, more follows", 19, u"<a x \"1\"/>", 5, nullptr, 127, 6},
    {"eq in tag at non-character", 19, u"<a x \xD800/>", 5, nullptr, 131, kTextNotCompared},
    {"eq in tag at non-character U+FFFE", 19, u"<a x \xFFFE/>", 5, nullptr, 131, 6},
    {"eq in declaration, version, S", 19, u"<?xml version ", 14, nullptr, 104, 15},
    {"eq in declaration, version", 19, u"<?xml version \"1.0\"?><a/>", 14, nullptr, 143, 15},
    {"eq in declaration, encoding, S", 19, u"<?xml version='1.0' encoding ", 29, kVersion, 106, 30},
    {"eq in declaration, encoding", 19, u"<?xml version='1.0' encoding 'x'?><a/>", 29, kVersion, 148, 30},
    {"eq in declaration, standalone, S", 19, u"<?xml version='1.0' encoding='x' standalone ", 44, kEncoding, 108, 45},
    {"eq in declaration, standalone", 19, u"<?xml version='1.0' encoding='x' standalone 'no'?><a/>", 44, kEncoding, 153, 45},
    {"eq in declaration, nothing new", 19, u"<?xml version x", 14, kVersion, 201, 15},
    {"eq before any <", 19, u"version ", 8, nullptr, 104, 9},
    // 20 to 26: S decides
    {"attribute value, S", 20, u"<a x= ", 6, nullptr, 110, 7},
    {"attribute value, more", 20, u"<a x=1/>", 5, nullptr, 128, 6},
    {"start tag /, S", 21, u"<a/ ", 3, nullptr, 112, 4},
    {"start tag /, more", 21, u"<a/x>", 3, nullptr, 132, 4},
    {"start tag, no /", 21, u"<a x>", 3, nullptr, 201, 4},
    {"start tag at offset 0", 21, u"/a>", 0, nullptr, 201, 1},
    {"tags on stack, S", 22, u"<a><b></b>\n", 11, nullptr, 115, 12},
    {"tags on stack, more", 22, u"<a><b></b>x", 10, nullptr, 201, 11},
    {"PI, more, character", 23, u"<?pi x y", 5, nullptr, 140, 6},
    {"PI, more, non-character", 23, u"<?pi \xFFFF", 5, nullptr, 139, 6},
    {"PI, S, < after it", 23, u"<a><?pi x</a>", 13, nullptr, 140, 14},
    {"PI, S, quoted < only", 23, u"<?pi a='<' ", 11, nullptr, 116, 12},
    {"PI, S, no <? at all", 23, u"pi x ", 5, nullptr, 116, 6},
    {"comment, S", 24, u"<a><!-- x ", 10, nullptr, 118, 11},
    {"comment, more", 24, u"<a><!-- x -- y", 10, nullptr, 201, 11},
    {"CDATA, S", 25, u"<a><![CDATA[x", 13, nullptr, 119, 14},
    {"CDATA, more", 25, u"<a><![CDATA[x", 12, nullptr, 201, 13},
    {"open bracket, S", 26, u"<a><![CDATA ", 12, nullptr, 119, 13},
    {"open bracket, more", 26, u"<a><![CDATA x]]></a>", 11, nullptr, 201, 12},
    // 27, 28: tags
    {"element name, single tag", 27, u"<>", 1, nullptr, 124, 2},
    {"element name, / in tag", 27, u"<a></>", 5, nullptr, 133, 6},
    {"element name, other", 27, u"<a><1/></a>", 4, nullptr, 135, 5},
    {"element name, PI and comment not tags", 27, u"<?pi?><!--c--><>", 15, nullptr, 124, 16},
    {"attribute name, no =", 28, u"<a \x1/>", 3, nullptr, 125, 4},
    {"attribute name at =", 28, u"<a =\"1\"/>", 3, nullptr, 130, 4},
    {"attribute name after =", 28, u"<a x=\"1\" \x1/>", 9, nullptr, 130, 10},
    // 29 to 36: fixed codes and keyword order
    {"end tag", 29, u"<a></a x>", 7, nullptr, 134, 8},
    {"PI name", 30, u"<? x?>", 2, nullptr, 138, 3},
    {"reference name, non-character", 31, u"<a>&\xFFFF</a>", 4, nullptr, 141, 5},
    {"reference name, character", 31, u"<a>& </a>", 4, nullptr, 201, 5},
    {"version required", 32, u"<?xml encoding='x'?>", 19, nullptr, 142, 20},
    {"unsupported version", 33, u"<?xml version='2.0'?>", 19, nullptr, 145, 20},
    {"whitespace, standalone before", 34, u"<?xml version='1.0' standalone='no'?>", 35, nullptr, 157, 36},
    {"whitespace, encoding before", 34, u"<?xml version='1.0' encoding='x'x", 32, nullptr, 151, 33},
    {"whitespace, version before", 34, u"<?xml version='1.0'encoding='x'", 19, nullptr, 146, 20},
    {"whitespace, no keyword before", 34, u"<a x='1'y='2' version='1'/>", 8, nullptr, 201, 9},
    {"bad standalone", 35, u"<?xml version='1.0' standalone='x'?>", 34, nullptr, 155, 35},
    {"unterminated declaration", 36, u"<?xml version='1.0'?", 20, nullptr, 158, 21},
    // 37 fallbacks (the pairs are below)
    {"undeclared entity inside a tag", 37, u"<a &b; />", 6, nullptr, 201, 6},
    {"undeclared entity with empty name", 37, u"<a>&;</a>", 5, nullptr, 201, 5},
    {"undeclared entity, no ampersand", 37, u"<a>x;</a>", 5, nullptr, 201, 5},
    // 38: unexpected end of input
    {"end of input in attribute value", 38, u"<a x=\"1", 7, nullptr, 110, 8},
    {"end of input in first tag", 38, u"<a", 2, nullptr, 113, 3},
    {"end of input in later tag", 38, u"<a><b", 5, nullptr, 114, 6},
    {"end of input in the only element", 38, u"<a>text", 7, nullptr, 113, 8},
    {"end of input elsewhere", 38, u"<a><b/>text", 11, nullptr, 201, 12},
    // 39: no converter
    {"no converter", 39, u"<?xml version='1.0' encoding='NO'?><a/>", 35, nullptr, 150, 36},
};

// Calls the handler of every row and compares code and text. Undeclared entities that give two
// events are left to the next test; the slot 37 rows here are those that fall back to a single
// 201.
TEST(ExceptionHandlers, EachBranchGivesItsCodeAndText) {
  for (const HandlerCase &c : kCases) {
    // The assertions are shared by the whole table, so the label is what identifies a failing row.
    SCOPED_TRACE(c.label);
    std::vector<QueuedEvent> events = callHandler(c.slot, c.text, c.position, c.previous);
    // Holds for rows with a previous event too, so the result must contain what the handler queued
    // and not the event set up before it. It also guards the index below.
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ("EXCEPTION", events[0].name);
    EXPECT_EQ(c.code, events[0].code);
    // Checked apart from the content because an empty text is a valid result: the first row of
    // slot 3 expects 0 units, and a missing text must not pass for that.
    ASSERT_TRUE(events[0].has_text);
    // Comes after the check of the code, so these rows still test which branch was taken.
    if (c.text_units == kTextNotCompared) continue;
    // The texts are prefixes; one that reaches the terminator ends there.
    std::u16string expected = c.text.substr(0, size_t(c.text_units));
    // Without a NUL, find returns npos and the string stays whole. For the NUL row the first 5
    // units are "<a>x" and the NUL, so 4 units remain. The substr above has already limited a
    // count beyond the end: 23 units asked of a text of 22 give 22.
    expected = expected.substr(0, expected.find(u'\0'));
    EXPECT_EQ(expected, events[0].units());
  }
}

// The handler in slot 37 has to find the name between the ampersand and the semicolon, and to tell
// content from an attribute value by the markup before it. It then queues the name event and the
// exception, in that order.
TEST(ExceptionHandlers, UndeclaredEntityGivesTheNameEventThenTheException) {
  struct PairCase {
    const char *label;
    std::u16string text;
    // Just past the semicolon: in "<a>&foo;" the semicolon is at offset 7 and the position is 8.
    // It may also be the end of the text, as in the last two rows.
    int32_t position;
    const char *first_name;
    std::u16string entity;
    int32_t code;
  };
  // The names of one and two letters test the limits of the name that is cut out, and the last two
  // rows end right after the reference, so nothing follows the position.
  const PairCase cases[] = {
      {"in content", u"<a>&foo;</a>", 8, "UNKNOWN-REFERENCE-IN-CONTENT", u"foo", 161},
      {"in attribute", u"<a x=\"&foo;\"/>", 11, "UNKNOWN-REFERENCE-IN-ATTRIBUTE", u"foo", 162},
      {"one-letter name", u"<r>x&e;", 7, "UNKNOWN-REFERENCE-IN-CONTENT", u"e", 161},
      {"at end of text", u"<a>&ab;", 7, "UNKNOWN-REFERENCE-IN-CONTENT", u"ab", 161},
  };
  for (const PairCase &c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<QueuedEvent> events = callHandler(37, c.text, c.position);
    // Both events are indexed below, so any other count has to end the test here.
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(c.first_name, events[0].name);
    // The name event carries no error number; 161 or 162 comes with the exception after it.
    EXPECT_EQ(0, events[0].code);
    EXPECT_EQ(c.entity, events[0].units());
    EXPECT_EQ("EXCEPTION", events[1].name);
    EXPECT_EQ(c.code, events[1].code);
    // Exactly position units and not one more, because the position is already behind the
    // semicolon. For the first row that is "<a>&foo;".
    EXPECT_EQ(c.text.substr(0, size_t(c.position)), events[1].units());
  }
}

// Positions at and past the ends never make a handler read outside the
// text: every slot on an empty text and at its end, and on a one-unit text.
TEST(ExceptionHandlers, EveryHandlerStaysInsideTheText) {
  // Short texts that leave a search in either direction without a partner: no character at all, a
  // lone mark, a declaration that stops after its first word, and an attribute value that ends
  // within a reference.
  const std::u16string texts[] = {u"", u"&", u"<", u"<?xml", u"\"", u"<a x='&"};
  // Slot 0 is left out, and the count is an exclusive limit. Handlers added below
  // kExceptionSlotCount are covered without a change here.
  for (int slot = 1; slot < kExceptionSlotCount; ++slot) {
    for (const std::u16string &text : texts) {
      // The cast gives both values the same type, which the braced list needs. For the empty text
      // both positions are 0, so the same call is made twice.
      for (int32_t position : {0, int32_t(text.size())}) {
        SCOPED_TRACE(testing::Message() << "slot " << slot << " position " << position);
        std::vector<QueuedEvent> events = callHandler(slot, text, position);
        // However little text there is, a handler must queue something, or the error would go
        // unreported. It is also needed before back().
        ASSERT_FALSE(events.empty());
        // Looks at the last event and not at the first, since slot 37 can queue a name event ahead
        // of the exception.
        EXPECT_EQ("EXCEPTION", events.back().name);
        // Zero is the code of the name events, so an exception that carried it would not identify
        // an error.
        EXPECT_NE(0, events.back().code);
        // A text longer than the document would have to come from outside it. For the empty text
        // this demands an empty exception text.
        EXPECT_LE(events.back().units().size(), text.size());
      }
    }
  }
}

}  // namespace
