// The event queue and text services: queueEvent and its records, the four
// cases of convertText, the line-start table, charOffset and
// readQuotedValue.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cblxml.h"
#include "base/memory.h"
#include "parser/parse_driver.hpp"
#include "parser/xml_dom_handlers.hpp"
#include "spine_test_support.hpp"
#include "parser/event_queue.hpp"
#include "parser/line_starts.hpp"

namespace {

using spine_test::units;

// The copy and survey of bytes made by copyDocumentSurveyed: the copy must
// be the bytes and two zero bytes.
struct SurveyedCopy {
  bool ascii = false;
  uint32_t first_zero = 0;
  std::vector<uint32_t> table;
};
SurveyedCopy surveyedCopy(const std::string &bytes) {
  DocumentSurvey survey;
  char *copy = copyDocumentSurveyed(bytes.data(), uint32_t(bytes.size()), &survey);
  EXPECT_NE(copy, nullptr);
  SurveyedCopy result;
  if (copy == nullptr) return result;
  EXPECT_EQ(std::string(copy, bytes.size() + 2), bytes + std::string(2, '\0'));
  result.ascii = survey.bytes != nullptr;
  if (result.ascii) {
    EXPECT_EQ(survey.bytes, copy);
    result.first_zero = survey.first_zero;
    result.table.assign(survey.line_starts, survey.line_starts + survey.line_count);
  } else {
    EXPECT_EQ(survey.line_starts, nullptr);
  }
  freeDocumentSurvey(&survey);
  cblxml_free(copy);
  return result;
}

// The line starts of an ASCII text, which must come out the same from its
// decoded characters, from its bytes and from the survey of its copy.
std::vector<uint32_t> lineStarts(const std::u16string &text) {
  std::string bytes(text.begin(), text.end());
  std::vector<uint32_t> tables[2];
  const DocumentChars views[2] = {{text.c_str(), nullptr},
                                  {nullptr, reinterpret_cast<const XMLByte *>(bytes.c_str())}};
  for (int view = 0; view < 2; ++view) {
    uint32_t count = 99;
    uint32_t *table = buildLineStarts(views[view], uint32_t(text.size()), &count);
    tables[view].assign(table, table + count);
    cblxml_free(table);
  }
  EXPECT_EQ(tables[0], tables[1]);
  SurveyedCopy surveyed = surveyedCopy(bytes);
  EXPECT_TRUE(surveyed.ascii);
  EXPECT_EQ(surveyed.first_zero, bytes.size());
  EXPECT_EQ(surveyed.table, tables[0]);
  return tables[0];
}

TEST(LineStarts, LineEndsOfEachKind) {
  EXPECT_EQ(lineStarts(u""), (std::vector<uint32_t>{0}));
  EXPECT_EQ(lineStarts(u"abc"), (std::vector<uint32_t>{0}));
  EXPECT_EQ(lineStarts(u"a\r\nb"), (std::vector<uint32_t>{0, 3}));
  EXPECT_EQ(lineStarts(u"a\n\rb"), (std::vector<uint32_t>{0, 2, 3}));
  EXPECT_EQ(lineStarts(u"a\rb\nc"), (std::vector<uint32_t>{0, 2, 4}));
  EXPECT_EQ(lineStarts(u"\n"), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(lineStarts(u"a\r"), (std::vector<uint32_t>{0, 2}));
}

TEST(LineStarts, ManyBlocksMakeOneContiguousTable) {
  // Line k (from 0) starts at 2k: lines of one character and a line feed;
  // enough lines to fill several blocks of 2048 and a part of one more.
  for (uint32_t line_ends : {2047u, 2048u, 2049u, 4096u, 10000u}) {
    SCOPED_TRACE(line_ends);
    std::u16string text;
    for (uint32_t i = 0; i < line_ends; ++i) text += u"x\n";
    std::vector<uint32_t> table = lineStarts(text);
    ASSERT_EQ(table.size(), size_t(line_ends) + 1);
    for (uint32_t k = 0; k < table.size(); ++k) ASSERT_EQ(table[k], 2 * k) << k;
  }
}

TEST(LineStarts, LineEndsAtEveryPlaceOfASixteenByteStep) {
  // The bytes are searched sixteen and sixty-four at a time: each kind of
  // line end, and runs of them, at every offset around the steps' edges
  // (and a second one further on), against the starts counted one
  // character at a time.
  const std::u16string kEnds[] = {u"\n", u"\r", u"\r\n", u"\n\r", u"\r\r\n\n", u"\r\n\r\n"};
  for (const std::u16string &end : kEnds) {
    for (size_t at = 0; at < 140; ++at) {
      SCOPED_TRACE(testing::Message() << "end of " << end.size() << " units at " << at);
      std::u16string text(140, u'a');
      text.insert(at, end);
      text.insert(97, end);
      std::vector<uint32_t> expected{0};
      for (uint32_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        expected.push_back(i + 1);
      }
      EXPECT_EQ(lineStarts(text), expected);
    }
  }
}

TEST(LineStarts, SurveyOfACopyStopsAtTheFirstByteBeyondAscii) {
  // A byte beyond ASCII anywhere, around the survey's steps of sixty-four:
  // the copy is still whole, and there is no survey.  A zero byte is
  // ASCII: the survey finds the first one and still takes the line ends
  // after it.
  for (size_t at = 0; at < 140; ++at) {
    SCOPED_TRACE(at);
    std::string bytes(140, 'a');
    bytes[at] = '\xc3';
    EXPECT_FALSE(surveyedCopy(bytes).ascii);
    bytes[at] = '\0';
    bytes[139] = '\0';
    bytes[(at + 50) % 139] = '\n';
    SurveyedCopy surveyed = surveyedCopy(bytes);
    EXPECT_TRUE(surveyed.ascii);
    EXPECT_EQ(surveyed.first_zero, at);
    EXPECT_EQ(surveyed.table, (std::vector<uint32_t>{0, uint32_t((at + 50) % 139) + 1}));
  }
  EXPECT_TRUE(surveyedCopy("").ascii);
}

// A handler of a parse in event mode over document (UTF-8 unless it says
// otherwise), for the services that need one.
struct EventHandlers {
  xd_parse_info head{};
  XmlDomHandlers *handlers = nullptr;
  explicit EventHandlers(const std::string &document, uint32_t mode = 0) {
    EXPECT_TRUE(initialiseParserOnce());
    void *result = &head;
    handlers =
        new XmlDomHandlers(document.data(), uint32_t(document.size()), &result, nullptr, mode);
  }
  ~EventHandlers() {
    delete handlers;
    spine_test::takeEvents(head, false);
  }
};

TEST(CharOffset, PositionsAndBounds) {
  EventHandlers setup("<a>\n<b/>\r\n<c/></a>");
  const XmlDomHandlers &h = *setup.handlers;
  ASSERT_EQ(h.text_length, 18u);
  ASSERT_EQ(h.line_count, 3u);
  EXPECT_EQ(h.charOffset(1, 1), 0u);
  EXPECT_EQ(h.charOffset(2, 2), 5u);
  EXPECT_EQ(h.charOffset(1, 3), 10u);
  EXPECT_EQ(h.charOffset(8, 3), 17u);
  // At or past the end, beyond the table, and the impossible zero line or
  // column all give the text length.
  EXPECT_EQ(h.charOffset(9, 3), 18u);
  EXPECT_EQ(h.charOffset(1000, 3), 18u);
  EXPECT_EQ(h.charOffset(1, 4), 18u);
  EXPECT_EQ(h.charOffset(1, 0), 18u);
  EXPECT_EQ(h.charOffset(0, 1), 18u);
  EXPECT_EQ(h.charOffset(~XMLFileLoc(0), ~XMLFileLoc(0)), 18u);
}

// A tree-mode handler stripped of its UTF-8 transcoder: no transcoder and no
// data conversion handle, so convertText takes its national or locale case.
struct PlainHandlers {
  XmlDomHandlers *handlers = nullptr;
  PlainHandlers() {
    EXPECT_TRUE(initialiseParserOnce());
    handlers = new XmlDomHandlers("<a/>", 4, nullptr, nullptr, XE_PARSE_BUILD_TREE);
    delete handlers->transcoder;
    handlers->transcoder = nullptr;
  }
  ~PlainHandlers() { delete handlers; }
};

TEST(ConvertText, NationalWritesTheUnitsLowByteFirst) {
  PlainHandlers plain;
  const std::u16string source = u"A\u00E9\u4E2D";
  std::vector<char> destination(2 * source.size() + 2, 0);
  plain.handlers->convertText(source.data(), destination.data(), source.size(), 1);
  EXPECT_EQ(std::string(destination.data(), destination.size()),
            std::string("A\0\xE9\0\x2D\x4E\0\0", 8));
}

TEST(ConvertText, LocaleCaseMarksWhatTheLocaleCannotWrite) {
  PlainHandlers plain;
  const std::u16string source = u"ab\u00E9c";
  char *converted = plain.handlers->convertedCopy(source.data(), source.size(), 0);
  ASSERT_NE(converted, nullptr);
  // The C locale writes ASCII only.
  EXPECT_STREQ(converted, "ab?c");
  cblxml_free(converted);
}

TEST(ConvertText, TheDocumentsTranscoderWritesItsEncoding) {
  const std::u16string cjk = u"\u4E2D\u6587\u6587\u672C";
  {
    SCOPED_TRACE("UTF-8: the whole text, although it is longer than 2 x count");
    EventHandlers setup("<a/>");
    char *converted = setup.handlers->convertedCopy(cjk.data(), cjk.size(), 0);
    ASSERT_NE(converted, nullptr);
    EXPECT_STREQ(converted, "\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE6\x9C\xAC");
    cblxml_free(converted);
    // The fixed-size form never passes 2 x count bytes.
    std::vector<char> destination(2 * cjk.size() + 2, 0);
    setup.handlers->convertText(cjk.data(), destination.data(), cjk.size(), 0);
    EXPECT_EQ(strlen(destination.data()), 6u);
  }
  {
    SCOPED_TRACE("UTF-16LE: alphanumeric texts in UTF-8, which a zero byte does not cut");
    EventHandlers setup(std::string("\xFF\xFE", 2) + spine_test::wide("<a/>", 2, false));
    const std::u16string source = u"hi\u00E9";
    char *converted = setup.handlers->convertedCopy(source.data(), source.size(), 0);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(std::string(converted, 6), std::string("hi\xC3\xA9\0\0", 6));
    cblxml_free(converted);
  }
  {
    SCOPED_TRACE("unrepresentable characters become the replacement character");
    EventHandlers setup("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>");
    const std::u16string source = u"a\u4E2Db";
    char *converted = setup.handlers->convertedCopy(source.data(), source.size(), 0);
    ASSERT_NE(converted, nullptr);
    ASSERT_EQ(strlen(converted), 3u);
    EXPECT_EQ(converted[0], 'a');
    EXPECT_NE(converted[1], 0);
    EXPECT_EQ(converted[2], 'b');
    cblxml_free(converted);
  }
  {
    SCOPED_TRACE("an unpaired surrogate does not lose the text");
    EventHandlers setup("<a/>");
    const std::u16string source = u"a\xD800" u"b";
    char *converted = setup.handlers->convertedCopy(source.data(), source.size(), 0);
    ASSERT_NE(converted, nullptr);
    EXPECT_STREQ(converted, "a\xEF\xBF\xBD" "b");
    cblxml_free(converted);
  }
}

TEST(ConvertText, DataConversionTurnsTextsBackIntoTheProgramsForm) {
  {
    SCOPED_TRACE("national document: UTF-16 texts, none cut");
    EventHandlers setup(spine_test::wide("<a/>", 2, false), XE_PARSE_NATIONAL);
    ASSERT_NE(setup.handlers->dm_handle, nullptr);
    const std::u16string cjk = u"\u4E2D\u6587x";
    char *converted = setup.handlers->convertedCopy(cjk.data(), cjk.size(), 1);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(std::string(converted, 8), std::string("\x2D\x4E\x87\x65x\0\0\0", 8));
    cblxml_free(converted);
  }
  {
    SCOPED_TRACE("EBCDIC program");
    const char *old = getenv("CBLXML_PROGRAM_CHARSET");
    std::string saved = old != nullptr ? old : "";
    setenv("CBLXML_PROGRAM_CHARSET", "IBM1140", 1);
    {
      EventHandlers setup(std::string("\x4C\x81\x61\x6E"), XE_PARSE_EBCDIC);
      ASSERT_NE(setup.handlers->dm_handle, nullptr);
      const std::u16string source = u"a\u00E9";
      char *converted = setup.handlers->convertedCopy(source.data(), source.size(), 0);
      ASSERT_NE(converted, nullptr);
      EXPECT_STREQ(converted, "\x81\x51");
      cblxml_free(converted);
    }
    if (old != nullptr) {
      setenv("CBLXML_PROGRAM_CHARSET", saved.c_str(), 1);
    } else {
      unsetenv("CBLXML_PROGRAM_CHARSET");
    }
  }
}

TEST(QueueEvent, RecordsArePaddedLinkedAndConverted) {
  EventHandlers setup("<a/>");
  XmlDomHandlers &h = *setup.handlers;
  const std::u16string text = u"hello";
  xd_parse_info *first = h.queueEvent("CONTENT-CHARACTERS", text.data(), text.size(), 0);
  xd_parse_info *second = h.queueEvent("END-OF-DOCUMENT", nullptr, 0, 0);
  xd_parse_info *third = h.queueEvent("EXCEPTION", text.data(), 0, 201);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(setup.head.next, first);
  EXPECT_EQ(first->prev, &setup.head);
  EXPECT_EQ(first->next, second);
  EXPECT_EQ(second->prev, first);
  EXPECT_EQ(third->prev, second);
  EXPECT_EQ(third->next, nullptr);
  EXPECT_EQ(h.tail, third);

  std::vector<spine_test::Event> events = spine_test::takeEvents(setup.head, false);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].raw_name, "CONTENT-CHARACTERS            ");
  EXPECT_EQ(events[0].text, "hello");
  EXPECT_FALSE(events[1].has_text);
  EXPECT_EQ(events[1].raw_name, "END-OF-DOCUMENT               ");
  EXPECT_TRUE(events[2].has_text);
  EXPECT_EQ(events[2].text, "");
  EXPECT_EQ(events[2].code, 201);
}

TEST(EventNames, QueuedRecordsShareTheConstantNames) {
  // Two records of the same event point at the same constant name, which
  // xe_xmlparse_delete_info leaves alone (the leak listener counts blocks).
  EventHandlers setup("<a/>");
  XmlDomHandlers &h = *setup.handlers;
  xd_parse_info *first = h.queueEvent("START-OF-ELEMENT", nullptr, 0, 0);
  xd_parse_info *second = h.queueEvent("START-OF-ELEMENT", nullptr, 0, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->event_name, second->event_name);
  EXPECT_EQ(first->event_name, xd_constant_event_name("START-OF-ELEMENT"));
  EXPECT_TRUE(xd_is_constant_event_name(first->event_name));
  EXPECT_EQ(std::string(first->event_name, XD_EVENT_NAME_SIZE),
            "START-OF-ELEMENT              ");
  spine_test::takeEvents(setup.head, false);
}

TEST(EventNames, UnknownNamesAndCallersNamesAreAllocated) {
  // A prefix of a name, or a name longer than the register, has no constant.
  EXPECT_EQ(xd_constant_event_name("START-OF"), nullptr);
  EXPECT_EQ(xd_constant_event_name("START-OF-ELEMENT-AND-MORE-THAN-THIRTY"), nullptr);
  EXPECT_EQ(xd_constant_event_name(nullptr), nullptr);
  EXPECT_NE(xd_constant_event_name("END-OF-DOCUMENT"), nullptr);

  // A caller's record with a name of its own: renaming to a known event frees
  // that block; renaming to an unknown one allocates a block again, which
  // xe_xmlparse_delete_info frees.
  auto *record = static_cast<xd_parse_info *>(cblxml_allocate_zeroed(sizeof(xd_parse_info)));
  record->event_name = static_cast<char *>(cblxml_allocate(XD_EVENT_NAME_SIZE));
  xd_set_event_name(record->event_name, "MY-EVENT");
  EXPECT_FALSE(xd_is_constant_event_name(record->event_name));
  ASSERT_EQ(xd_set_record_event_name(record, "COMMENT"), 1);
  EXPECT_EQ(record->event_name, xd_constant_event_name("COMMENT"));
  ASSERT_EQ(xd_set_record_event_name(record, "MY-OTHER-EVENT"), 1);
  EXPECT_FALSE(xd_is_constant_event_name(record->event_name));
  EXPECT_EQ(std::string(record->event_name, XD_EVENT_NAME_SIZE),
            "MY-OTHER-EVENT                ");
  xe_xmlparse_delete_info(record);
}

TEST(QueueEvent, WithoutAQueueNothingIsKept) {
  PlainHandlers plain;
  const std::u16string text = u"x";
  EXPECT_EQ(plain.handlers->queueEvent("COMMENT", text.data(), 1, 0), nullptr);
  char *owned = static_cast<char *>(cblxml_allocate(4));
  EXPECT_EQ(plain.handlers->queueEventOwned("COMMENT", owned, 4, 0), nullptr);
}

TEST(ReadQuotedValue, QuotesSpacesAndFailures) {
  struct Case {
    const char *input;
    int result;
    const char *value;
    size_t consumed;
  } cases[] = {
      {"\"UTF-8\"?>", 0, "UTF-8", 7},
      {"  \t'ISO-8859-1' ", 0, "ISO-8859-1", 15},
      {"'it\"s'", 0, "it\"s", 6},
      {"\"\"", 0, "", 2},
      {"UTF-8", 1, "", 0},
      {"\"unterminated", 1, "unterminated", 0},
      {"", 1, "", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.input);
    std::u16string input = units(c.input);
    std::u16string destination(input.size() + 1, u'\0');
    const XMLCh *cursor = input.c_str();
    EXPECT_EQ(readQuotedValue(&destination[0], &cursor), c.result);
    EXPECT_EQ(std::u16string(destination.c_str()), units(c.value));
    if (c.result == 0) {
      EXPECT_EQ(size_t(cursor - input.c_str()), c.consumed);
    } else {
      EXPECT_EQ(cursor, input.c_str());
    }
  }
}

}  // namespace
