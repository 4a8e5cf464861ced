// CBL_XMLPARSE_CONVERT, the conversions behind FUNCTION DISPLAY-OF
// (XML-NTEXT) and NATIONAL-OF (XML-TEXT) in programs that cblxml-cobc
// compiles: each row one text, one direction, one program character set and
// the exact bytes of the result.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "cblxml.h"
#include "base/memory.h"
#include "support/program_charset.hpp"

namespace {

struct ConversionRow {
  const char *name;
  int32_t direction;
  const char *charset;  // CBLXML_PROGRAM_CHARSET
  std::string source;
  std::string expected;
};

// gtest prints a parameter when it registers the cases; without this it
// would dump the row's bytes, padding included, which memcheck reports as
// uninitialised reads.
void PrintTo(const ConversionRow &row, std::ostream *out) { *out << row.name; }

const std::string kE9 = "\xE9";
const ConversionRow kRows[] = {
    {"national_to_latin1", CBLXML_CONVERT_NATIONAL_TO_PROGRAM, "ISO-8859-1",
     std::string("C\0a\0f\0\xE9\0", 8), "Caf\xE9"},
    {"missing_in_latin1_becomes_question_mark", CBLXML_CONVERT_NATIONAL_TO_PROGRAM, "ISO-8859-1",
     std::string("\xAC\x20" "5\0", 4), "?5"},
    {"surrogate_pair_is_one_character", CBLXML_CONVERT_NATIONAL_TO_PROGRAM, "UTF-8",
     std::string("\x3D\xD8\x00\xDE!\0", 6), "\xF0\x9F\x98\x80!"},
    {"pair_missing_in_latin1_is_one_question_mark", CBLXML_CONVERT_NATIONAL_TO_PROGRAM, "ISO-8859-1",
     std::string("\x3D\xD8\x00\xDE", 4), "?"},
    {"lone_surrogate_becomes_replacement", CBLXML_CONVERT_NATIONAL_TO_PROGRAM, "UTF-8",
     std::string("\x00\xDCx\0", 4), "\xEF\xBF\xBDx"},
    {"national_to_ebcdic", CBLXML_CONVERT_NATIONAL_TO_PROGRAM, "IBM1140",
     std::string("A\0" "0\0 \0", 6), "\xC1\xF0\x40"},
    {"latin1_to_national", CBLXML_CONVERT_PROGRAM_TO_NATIONAL, "ISO-8859-1", "Caf" + kE9,
     std::string("C\0a\0f\0\xE9\0", 8)},
    {"utf8_to_national_with_pair", CBLXML_CONVERT_PROGRAM_TO_NATIONAL, "UTF-8",
     "\xE2\x82\xAC\xF0\x9F\x98\x80", std::string("\xAC\x20\x3D\xD8\x00\xDE", 6)},
    {"bad_utf8_byte_becomes_replacement", CBLXML_CONVERT_PROGRAM_TO_NATIONAL, "UTF-8",
     "a\xFF" "b", std::string("a\0\xFD\xFF" "b\0", 6)},
};

class RegisterConversion : public ::testing::TestWithParam<ConversionRow> {};

TEST_P(RegisterConversion, GivesTheExactBytes) {
  const ConversionRow &row = GetParam();
  ProgramCharset charset(row.charset);
  const void *source = row.source.data();
  const uint32_t length = static_cast<uint32_t>(row.source.size());
  void *result = nullptr;
  uint32_t result_length = 99;
  EXPECT_EQ(CBL_XMLPARSE_CONVERT(&row.direction, &source, &length, &result, &result_length), 0);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(std::string(static_cast<const char *>(result), result_length), row.expected);
  // Direction 0 frees the result and clears the word.
  const int32_t release = 0;
  CBL_XMLPARSE_CONVERT(&release, &source, &length, &result, &result_length);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(result_length, 0u);
}

INSTANTIATE_TEST_SUITE_P(Texts, RegisterConversion, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<ConversionRow> &info) {
                           return info.param.name;
                         });

TEST(RegisterConversionWord, EachCallFreesThePreviousResult) {
  ProgramCharset charset("ISO-8859-1");
  const int32_t direction = CBLXML_CONVERT_NATIONAL_TO_PROGRAM;
  const std::string text("a\0b\0", 4);
  const void *source = text.data();
  const uint32_t length = 4;
  void *result = nullptr;
  uint32_t result_length = 0;
  const long live = cblxml_live_blocks();
  for (int i = 0; i < 3; ++i) {
    CBL_XMLPARSE_CONVERT(&direction, &source, &length, &result, &result_length);
    EXPECT_EQ(cblxml_live_blocks(), live + 1);
  }
  EXPECT_EQ(std::string(static_cast<const char *>(result), result_length), "ab");
  // An empty text gives no result, and frees the one before.
  const uint32_t empty = 0;
  CBL_XMLPARSE_CONVERT(&direction, &source, &empty, &result, &result_length);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(result_length, 0u);
  EXPECT_EQ(cblxml_live_blocks(), live);
}

TEST(RegisterConversionWord, NoMemoryGivesNoResult) {
  const int32_t direction = CBLXML_CONVERT_PROGRAM_TO_NATIONAL;
  const std::string text = "abc";
  const void *source = text.data();
  const uint32_t length = 3;
  void *result = nullptr;
  uint32_t result_length = 7;
  cblxml_fail_allocations_after(0);
  CBL_XMLPARSE_CONVERT(&direction, &source, &length, &result, &result_length);
  cblxml_fail_allocations_after(-1);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(result_length, 0u);
}

}  // namespace

namespace {

// Direction 3 tells a compiled XML PARSE the mode flag of the program's
// character set: 2 for an EBCDIC page, 0 otherwise; nothing else is read.
TEST(RegisterConversionMode, IsTwoForAnEbcdicProgram) {
  const int32_t direction = CBLXML_CONVERT_PROGRAM_MODE;
  const struct {
    const char *charset;
    uint32_t mode;
  } rows[] = {{"IBM1140", 2}, {"IBM037", 2}, {"ISO-8859-1", 0}, {"UTF-8", 0}};
  for (const auto &row : rows) {
    ProgramCharset charset(row.charset);
    uint32_t mode = 99;
    EXPECT_EQ(CBL_XMLPARSE_CONVERT(&direction, nullptr, nullptr, nullptr, &mode), 0);
    EXPECT_EQ(mode, row.mode) << row.charset;
  }
}

}  // namespace
