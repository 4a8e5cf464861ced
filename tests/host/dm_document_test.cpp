// Whole documents and event texts through the data conversion library:
// program character set and UTF-16 to UTF-8 and back, the output bounds,
// bad input.
#include <stdlib.h>
#include <string.h>

#include <gtest/gtest.h>

#include <string>

#include "host/data_conversion.h"
#include "host/data_conversion_handle.hpp"
#include "host/host_runtime.h"

namespace {

// A handle for one program character set (ISO-8859-1 unless named).
struct Handle {
  explicit Handle(int kind, const char *charset = "ISO-8859-1")
      : handle(createConversionHandle(kind, charset, 0, 0)) {}
  ~Handle() { DMTerm(handle); }
  DMHandle *handle;
};

// DMGetCblData over a document, with a buffer of exactly 2 x length bytes
// followed by guard bytes that must stay untouched.
std::string toUtf8(DMHandle *handle, const std::string &document) {
  DocumentDescription length = static_cast<uint32_t>(document.size());
  std::string buffer(2 * document.size() + 8, '\x5A');
  uint32_t size = 12345;
  EXPECT_EQ(0, DMGetCblData(handle, &length, document.data(), DM_TEXT_PLAIN, &buffer[0], &size));
  EXPECT_LE(size, 2 * document.size());
  EXPECT_EQ(std::string(8, '\x5A'), buffer.substr(2 * document.size()));
  return buffer.substr(0, size);
}

// DMSetCblData into a zero-filled buffer of capacity bytes plus guards.
std::string fromUtf8(DMHandle *handle, const std::string &text, uint32_t capacity) {
  DocumentDescription length = capacity;
  std::string buffer(capacity + 8, '\0');
  EXPECT_EQ(0, DMSetCblData(handle, &length, &buffer[0], DM_TEXT_PLAIN, text.data(),
                            static_cast<uint32_t>(text.size())));
  EXPECT_EQ(std::string(8, '\0'), buffer.substr(capacity));
  buffer.resize(capacity);
  return buffer;
}

std::string trimZeros(std::string text) {
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

TEST(DataConversionDocument, Latin1DocumentToUtf8AndBack) {
  Handle h(1);
  ASSERT_NE(nullptr, h.handle);
  std::string document = "<a x=\"\xE9t\xE9\">\xFF</a>";
  std::string utf8 = toUtf8(h.handle, document);
  EXPECT_EQ("<a x=\"\xC3\xA9t\xC3\xA9\">\xC3\xBF</a>", utf8);
  EXPECT_EQ(document, trimZeros(fromUtf8(h.handle, utf8, 2 * utf8.size())));
}

TEST(DataConversionDocument, NationalDocumentToUtf8AndBack) {
  Handle h(0);
  ASSERT_NE(nullptr, h.handle);
  // "<a>" U+00E9 U+20AC U+1F600 "</a>" in UTF-16, low byte first.
  std::string document("<\0a\0>\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE<\0/\0a\0>\0", 22);
  std::string utf8 = toUtf8(h.handle, document);
  EXPECT_EQ("<a>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</a>", utf8);
  EXPECT_EQ(document, fromUtf8(h.handle, utf8, static_cast<uint32_t>(document.size())));
}

TEST(DataConversionDocument, EbcdicDocumentToUtf8AndBack) {
  Handle h(1, "IBM1140");
  ASSERT_NE(nullptr, h.handle);
  // "<a>" then the euro sign (0x9F in IBM1140) then "</a>".
  std::string document = "\x4C\x81\x6E\x9F\x4C\x61\x81\x6E";
  EXPECT_EQ("<a>\xE2\x82\xAC</a>", toUtf8(h.handle, document));
  EXPECT_EQ(document, trimZeros(fromUtf8(h.handle, "<a>\xE2\x82\xAC</a>", 16)));
}

// Three euro signs of one byte each need nine UTF-8 bytes: only two fit in
// 2 x 3 = 6 bytes, and the output stops before the third.
TEST(DataConversionDocument, OutputCutAtCharacterBoundaryWithinTwiceTheLength) {
  Handle h(1, "ISO-8859-15");
  ASSERT_NE(nullptr, h.handle);
  EXPECT_EQ("\xE2\x82\xAC\xE2\x82\xAC", toUtf8(h.handle, "\xA4\xA4\xA4"));
  EXPECT_EQ("a\xE2\x82\xAC\xE2\x82\xAC", toUtf8(h.handle, "a\xA4\xA4\xA4"));
}

TEST(DataConversionDocument, SetStopsAtTheLengthOnWholeCharacters) {
  Handle national(0);
  ASSERT_NE(nullptr, national.handle);
  // Five bytes of room take two UTF-16 units, never half of the third.
  EXPECT_EQ(std::string("a\0b\0\0", 5), fromUtf8(national.handle, "abc", 5));
  // A surrogate pair does not fit in two bytes: nothing is written.
  EXPECT_EQ(std::string("\0\0", 2), fromUtf8(national.handle, "\xF0\x9F\x98\x80", 2));

  Handle alphanumeric(1);
  EXPECT_EQ("ab", fromUtf8(alphanumeric.handle, "abcdef", 2));
}

struct BadInputCase {
  const char *name;
  int kind;
  const char *charset;
  std::string document;
  std::string utf8;
};

TEST(DataConversionDocument, BadInputBecomesReplacementCharacter) {
  const BadInputCase cases[] = {
      {"byte beyond ASCII", 1, "ASCII", "a\xE9z", "a\xEF\xBF\xBDz"},
      {"lone high surrogate", 0, nullptr, std::string("a\0\x00\xD8z\0", 6), "a\xEF\xBF\xBDz"},
      {"lone low surrogate", 0, nullptr, std::string("\x00\xDCz\0", 4), "\xEF\xBF\xBDz"},
      {"odd last byte", 0, nullptr, std::string("a\0z", 3), "a\xEF\xBF\xBD"},
  };
  for (const BadInputCase &c : cases) {
    SCOPED_TRACE(c.name);
    Handle h(c.kind, c.charset != nullptr ? c.charset : "ISO-8859-1");
    ASSERT_NE(nullptr, h.handle);
    EXPECT_EQ(c.utf8, toUtf8(h.handle, c.document));
  }
}

TEST(DataConversionDocument, BadUtf8AndUnrepresentableCharactersBecomeQuestionMarks) {
  Handle latin1(1);
  // A bad byte, a truncated sequence, a character beyond Latin-1 (U+20AC).
  EXPECT_EQ("a?b?c?", trimZeros(fromUtf8(latin1.handle, "a\xFF" "b\xE2\x82" "c\xE2\x82\xAC", 16)));
  Handle national(0);
  EXPECT_EQ(std::string("a\0?\0b\0", 6), trimZeros(fromUtf8(national.handle, "a\x80" "b", 8)) + '\0');
}

// One descriptor per direction is reused: a conversion cut in the middle
// of a document leaves nothing behind for the next one.
TEST(DataConversionDocument, CallsDoNotShareState) {
  Handle h(0);
  ASSERT_NE(nullptr, h.handle);
  EXPECT_EQ("a\xEF\xBF\xBD", toUtf8(h.handle, std::string("a\0\x3D", 3)));
  EXPECT_EQ("bc", toUtf8(h.handle, std::string("b\0c\0", 4)));
  EXPECT_EQ(std::string("x\0", 2), fromUtf8(h.handle, "x\xF0\x9F", 2));
  EXPECT_EQ(std::string("y\0", 2), fromUtf8(h.handle, "y", 2));
}

TEST(DataConversionDocument, EmptyAndInvalidCalls) {
  Handle h(1);
  ASSERT_NE(nullptr, h.handle);
  DocumentDescription zero = 0;
  DocumentDescription four = 4;
  uint32_t size = 99;
  char buffer[8] = {};
  EXPECT_EQ(0, DMGetCblData(h.handle, &zero, "", DM_TEXT_PLAIN, buffer, &size));
  EXPECT_EQ(0u, size);
  EXPECT_EQ(0, DMSetCblData(h.handle, &four, buffer, DM_TEXT_PLAIN, "", 0));
  EXPECT_EQ(std::string(8, '\0'), std::string(buffer, 8));

  size = 99;
  EXPECT_EQ(1, DMGetCblData(nullptr, &four, "abcd", DM_TEXT_PLAIN, buffer, &size));
  EXPECT_EQ(0u, size);
  size = 99;
  EXPECT_EQ(1, DMGetCblData(h.handle, &four, "abcd", DM_TEXT_NATIONAL_81, buffer, &size));
  EXPECT_EQ(0u, size);
  EXPECT_EQ(1, DMSetCblData(nullptr, &four, buffer, DM_TEXT_PLAIN, "ab", 2));
  DMTerm(nullptr);
}

TEST(DataConversionDocument, InitArguments) {
  const struct {
    const char *name;
    int kind, point, separator;
    bool accepted;
  } cases[] = {
      {"alphanumeric", 1, 0, 0, true},
      {"national", 0, 0, 0, true},
      {"decimal comma", 0, ',', '.', true},
      {"unknown kind", 2, 0, 0, false},
      {"negative kind", -1, 0, 0, false},
      {"point equals separator", 0, ',', ',', false},
      {"point equals default separator", 0, ',', 0, false},
      {"non-ASCII point", 0, 0xE9, 0, false},
      {"digit as point", 0, '5', 0, false},
      {"minus as separator", 0, 0, '-', false},
      {"apostrophe separator", 0, 0, '\'', true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    DMHandle *handle = DMInit(c.kind, 0, 0, c.point, c.separator);
    EXPECT_EQ(c.accepted, handle != nullptr);
    DMTerm(handle);
  }
}

// DMInit takes the program's character set from the host setting.
TEST(DataConversionDocument, InitUsesTheHostCharsetSetting) {
  const char *old = getenv("CBLXML_PROGRAM_CHARSET");
  std::string saved = old != nullptr ? old : "";
  setenv("CBLXML_PROGRAM_CHARSET", "IBM1140", 1);
  DMHandle *ebcdic = DMInit(1, 0, 0, 0, 0);
  setenv("CBLXML_PROGRAM_CHARSET", "NO-SUCH-CHARSET-X", 1);
  DMHandle *unknown = DMInit(1, 0, 0, 0, 0);
  if (old != nullptr) setenv("CBLXML_PROGRAM_CHARSET", saved.c_str(), 1);
  else unsetenv("CBLXML_PROGRAM_CHARSET");

  ASSERT_NE(nullptr, ebcdic);
  EXPECT_EQ("<a/>", toUtf8(ebcdic, "\x4C\x81\x61\x6E"));
  DMTerm(ebcdic);
  EXPECT_EQ(nullptr, unknown);
}

// With DM_INIT_EBCDIC_PROGRAM the program's set is EBCDIC: the setting when
// it names an EBCDIC page, IBM1140 otherwise.
TEST(DataConversionDocument, InitForAnEbcdicProgramDefaultsToIbm1140) {
  const char *old = getenv("CBLXML_PROGRAM_CHARSET");
  std::string saved = old != nullptr ? old : "";
  struct Case {
    const char *setting;  // null: not set
    const char *charset;  // host_ebcdic_program_charset
  };
  const Case cases[] = {
      {nullptr, "IBM1140"}, {"", "IBM1140"},     {"ISO-8859-1", "IBM1140"},
      {"UTF-8", "IBM1140"}, {"IBM500", "IBM500"}, {"NO-SUCH-CHARSET-X", "IBM1140"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.setting != nullptr ? c.setting : "(not set)");
    if (c.setting != nullptr) setenv("CBLXML_PROGRAM_CHARSET", c.setting, 1);
    else unsetenv("CBLXML_PROGRAM_CHARSET");
    EXPECT_STREQ(c.charset, host_ebcdic_program_charset());
    DMHandle *handle = DMInit(1, DM_INIT_EBCDIC_PROGRAM, 0, 0, 0);
    ASSERT_NE(nullptr, handle);
    // "<a/>" in IBM1140 and in IBM500 alike, and "x" and 9F, the euro sign of
    // IBM1140.
    EXPECT_EQ("<a/>", toUtf8(handle, "\x4C\x81\x61\x6E"));
    if (strcmp(c.charset, "IBM1140") == 0) {
      EXPECT_EQ("x\xE2\x82\xAC", toUtf8(handle, "\xA7\x9F"));
    }
    DMTerm(handle);
  }
  if (old != nullptr) setenv("CBLXML_PROGRAM_CHARSET", saved.c_str(), 1);
  else unsetenv("CBLXML_PROGRAM_CHARSET");
}

TEST(DataConversionDocument, UnknownProgramCharsetFailsInit) {
  EXPECT_EQ(nullptr, createConversionHandle(1, "NO-SUCH-CHARSET-X", 0, 0));
  EXPECT_EQ(nullptr, createConversionHandle(1, nullptr, 0, 0));
  // A national handle converts documents without the program's set, but
  // its record items need it all the same.
  EXPECT_EQ(nullptr, createConversionHandle(0, "NO-SUCH-CHARSET-X", 0, 0));
}

}  // namespace
