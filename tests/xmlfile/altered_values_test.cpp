// Values that do not fit their items: a load or read fills the record as it
// always does (a number cut as a MOVE cuts it, text that is no number as
// zero, a text cut at the item's size, occurrences past OCCURS left out),
// and with CBLXML_REPORT_ALTERED_VALUES set the status says that a value
// was altered.  A whole-document write of an unchanged loaded tree, which
// is written as the record describes it, reports what the record could not
// hold.  A text is never cut inside a character.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <string>

#include "base/memory.h"
#include "mapping/mapping_test_support.hpp"
#include "tree/record_layout_builder.hpp"
#include "xmlfile/one_record_file.hpp"
#include "xmlfile/xmlfile_fixture.hpp"

namespace {

using cblxml_test::FileBlock;
using cblxml_test::RecordTable;
using cblxml_test::ScratchFolder;

using cblxml_test::kBareText;

// Sets CBLXML_REPORT_ALTERED_VALUES for the life of the object (null:
// unset).
class ReportSetting {
 public:
  explicit ReportSetting(const char *value) {
    if (value != nullptr) setenv("CBLXML_REPORT_ALTERED_VALUES", value, 1);
    else unsetenv("CBLXML_REPORT_ALTERED_VALUES");
  }
  ~ReportSetting() { unsetenv("CBLXML_REPORT_ALTERED_VALUES"); }
};

using AlteredValues = cblxml_test::OneRecordFile;

const struct {
  const char *title;
  const char *item;      // the one item below the root r
  const char *document;  // the whole document
  const char *area;      // what the load stores, with or without the setting
  bool altered;
} kCases[] = {
    {"a number that fits", "2 n PIC 9(5)V99", "<r><n>123.4</n></r>", "0012340", false},
    {"high-order digits cut", "2 n PIC 9(5)V99", "<r><n>1234567.89</n></r>", "3456789", true},
    {"decimals cut", "2 n PIC 9(3)V9", "<r><n>1.25</n></r>", "0012", true},
    {"trailing zero decimals", "2 n PIC 9(3)V9", "<r><n>1.500</n></r>", "0015", false},
    {"a sign lost", "2 n PIC 9(3)V99", "<r><n>-5.00</n></r>", "00500", true},
    {"a signed item keeps it", "2 n PIC S9(3) SIGN LEADING SEPARATE", "<r><n>-5</n></r>", "-005",
     false},
    {"negative zero", "2 n PIC 9(3)", "<r><n>-0</n></r>", "000", false},
    {"text that is no number", "2 n PIC 9(3)", "<r><n>12a</n></r>", "000", true},
    {"an empty number", "2 n PIC 9(3)", "<r><n/></r>", "000", false},
    {"packed digits cut", "2 n PIC S9(3) COMP-3", "<r><n>12345</n></r>", "\x34\x5C", true},
    {"a text cut", "2 t PIC X(3)", "<r><t>abcdef</t></r>", "abc", true},
    {"only spaces cut", "2 t PIC X(3)", "<r><t>abc   </t></r>", "abc", false},
    {"an attribute cut", "2 a PIC X(2) ATTRIBUTE", "<r a=\"xyz\"/>", "xy", true},
    {"a third occurrence of two", "2 e PIC X OCCURS 2", "<r><e>1</e><e>2</e><e>3</e></r>", "12",
     true},
    {"two occurrences of two", "2 e PIC X OCCURS 2", "<r><e>1</e><e>2</e></r>", "12", false},
};

TEST_F(AlteredValues, ALoadFillsTheRecordAndSaysSoOnlyWhenAsked) {
  for (const char *setting : {static_cast<const char *>(nullptr), "0", "1", "yes", "On"}) {
    ReportSetting report(setting);
    const bool on = setting != nullptr && std::string(setting) != "0";
    for (const auto &row : kCases) {
      SCOPED_TRACE(std::string(row.title) + ", setting " + (setting ? setting : "unset"));
      RecordTable records({{"1 r", row.item}});
      const int32_t status = load(records, row.document);
      EXPECT_EQ(status, on && row.altered ? CBLXML_STATUS_VALUE_ALTERED : 1);
      const std::string expected(row.area, records.layout(0).areaSize());
      EXPECT_EQ(area(records), expected);
    }
  }
}

// National items (their bytes hold zeros, so they are not in the table
// above) are cut too, between characters.
TEST_F(AlteredValues, ANationalTextIsCutBetweenCharacters) {
  ReportSetting report("1");
  RecordTable records({{"1 r", "2 t PIC N(2)"}});
  EXPECT_EQ(load(records, "<r><t>abc</t></r>"), CBLXML_STATUS_VALUE_ALTERED);
  EXPECT_EQ(area(records), std::string("a\0b\0", 4));
  EXPECT_EQ(load(records, "<r><t>ab  </t></r>"), 1);
  EXPECT_EQ(area(records), std::string("a\0b\0", 4));
  // U+1F600 takes two units: it does not fit after "a" and is left out whole.
  EXPECT_EQ(load(records, "<r><t>a\xF0\x9F\x98\x80</t></r>"), CBLXML_STATUS_VALUE_ALTERED);
  EXPECT_EQ(area(records), std::string("a\0 \0", 4));
}

// A sequential read reports the record it altered, and only that one.
TEST_F(AlteredValues, AReadSaysWhichRecordWasAltered) {
  ReportSetting report("1");
  RecordTable records({{"1 orders", "2 order", "3 qty PIC 9(3)"}});
  FileBlock file;
  openOn(file, records,
         "<orders><order><qty>5</qty></order><order><qty>12345</qty></order>"
         "<order><qty>7</qty></order></orders>",
         CBLXML_OPEN_INPUT, "order");
  // The load fills the first order; each read the next one.  The item
  // without OCCURS takes one order at a time: the other orders are no
  // occurrences left out.
  EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), 1);
  EXPECT_EQ(area(records), "005");
  EXPECT_EQ(file.call(CBLXML_OPERATION_READ), CBLXML_STATUS_VALUE_ALTERED);
  EXPECT_EQ(area(records), "345");
  EXPECT_EQ(file.call(CBLXML_OPERATION_READ), 0);
  EXPECT_EQ(area(records), "007");
  EXPECT_EQ(file.call(CBLXML_OPERATION_READ), CBLXML_STATUS_NO_CURSOR);
  EXPECT_EQ(file.close(), 0);
}

// In a UTF-8 program set a text item is cut between characters, with the
// setting and without: the bytes of a character that does not fit whole
// are padding.
TEST_F(AlteredValues, AUtf8TextIsNeverCutInsideACharacter) {
  mapping_test::ProgramCharset charset("UTF-8");
  for (const char *setting : {static_cast<const char *>(nullptr), "1"}) {
    ReportSetting report(setting);
    SCOPED_TRACE(setting ? "reported" : "not reported");
    RecordTable records({{"1 r", "2 t PIC X(5)", "2 a PIC X(3) ATTRIBUTE", "2 j PIC X(4) JUSTIFIED"}});
    const int32_t status = load(records,
                                "<r a=\"x\xE2\x82\xAC\"><t>abcd\xC3\xA9</t>"
                                "<j>\xC3\xA9xyz</j></r>");
    EXPECT_EQ(status, setting ? CBLXML_STATUS_VALUE_ALTERED : 1);
    // "abcd" and a space; "x" and two spaces (the euro sign takes three
    // bytes); the justified item is cut on the left: "xyz" after a space.
    EXPECT_EQ(area(records), "abcd x   xyz");
  }
}

// Operation 3 on an unchanged loaded tree writes the document that the
// record describes.  With the setting, a tree that holds more than the
// record (occurrences past OCCURS, elements, attributes, texts or
// instructions that no item takes) gets the altered-value status, after
// the write as always; without it, the byte count.
TEST_F(AlteredValues, AWholeWriteSaysWhatTheRecordCouldNotHold) {
  const std::vector<std::string> layout = {"1 orders", "2 order OCCURS 2",
                                           "3 id PIC X(2) ATTRIBUTE", "3 qty PIC 9(2)"};
  const struct {
    const char *title;
    const char *document;
    bool load_altered;   // the load itself had to leave something out
    bool write_reported;
    const char *written;
  } cases[] = {
      {"a document the record describes",
       "<orders><order id=\"a\"><qty>1</qty></order><order id=\"b\"><qty>2</qty></order></orders>",
       false, false,
       "<orders><order id=\"a\"><qty>1</qty></order><order id=\"b\"><qty>2</qty></order></orders>"},
      {"three orders for two",
       "<orders><order id=\"a\"><qty>1</qty></order><order id=\"b\"><qty>2</qty></order>"
       "<order id=\"c\"><qty>3</qty></order></orders>",
       true, true,
       "<orders><order id=\"a\"><qty>1</qty></order><order id=\"b\"><qty>2</qty></order></orders>"},
      {"an element the record does not describe",
       "<orders><order id=\"a\"><qty>1</qty><note>x</note></order></orders>", false, true,
       "<orders><order id=\"a\"><qty>1</qty></order></orders>"},
      {"an attribute the record does not describe",
       "<orders day=\"1\"><order id=\"a\"><qty>1</qty></order></orders>", false, true,
       "<orders><order id=\"a\"><qty>1</qty></order></orders>"},
      {"a text the record does not describe",
       "<orders><order id=\"a\">loose<qty>1</qty></order></orders>", false, true,
       "<orders><order id=\"a\"><qty>1</qty></order></orders>"},
      {"an instruction the record does not describe",
       "<orders><?audit seen?><order id=\"a\"><qty>1</qty></order></orders>", false, true,
       "<orders><order id=\"a\"><qty>1</qty></order></orders>"},
  };
  for (const char *setting : {static_cast<const char *>(nullptr), "1"}) {
    ReportSetting report(setting);
    for (const auto &row : cases) {
      SCOPED_TRACE(std::string(row.title) + (setting ? ", reported" : ", not reported"));
      folder_.write("document.xml", row.document);
      RecordTable records({layout});
      memset(records.layout(0).area(), ' ', records.layout(0).areaSize());
      FileBlock file;
      describe(file, records);
      ASSERT_EQ(file.open(CBLXML_OPEN_INPUT_OUTPUT), 0);
      EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD),
                setting && row.load_altered ? CBLXML_STATUS_VALUE_ALTERED : 1);
      const std::string written = row.written;
      EXPECT_EQ(file.call(CBLXML_OPERATION_WRITE_DOCUMENT),
                setting && row.write_reported ? CBLXML_STATUS_VALUE_ALTERED
                                              : int32_t(written.size()));
      EXPECT_EQ(file.close(), 0);
      EXPECT_EQ(cblxml_test::readFile(path_), written);
    }
  }
}

// A record of one order, loaded from a file of several and read through,
// then written whole: the written document holds the record's one order,
// which the setting reports.
TEST_F(AlteredValues, AWholeWriteOfARecordOfOneOrderSaysTheOthersAreLost) {
  for (const char *setting : {static_cast<const char *>(nullptr), "1"}) {
    ReportSetting report(setting);
    SCOPED_TRACE(setting ? "reported" : "not reported");
    RecordTable records({{"1 orders", "2 order", "3 qty PIC 9(2)"}});
    FileBlock file;
    openOn(file, records,
           "<orders><order><qty>1</qty></order><order><qty>2</qty></order>"
           "<order><qty>3</qty></order></orders>",
           CBLXML_OPEN_INPUT_OUTPUT, "order");
    EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), 1);
    EXPECT_EQ(file.call(CBLXML_OPERATION_READ), 0);
    EXPECT_EQ(file.call(CBLXML_OPERATION_READ), 0);
    const std::string written = "<orders><order><qty>3</qty></order></orders>";
    EXPECT_EQ(file.call(CBLXML_OPERATION_WRITE_DOCUMENT),
              setting ? CBLXML_STATUS_VALUE_ALTERED : int32_t(written.size()));
    EXPECT_EQ(file.close(), 0);
    EXPECT_EQ(cblxml_test::readFile(path_), written);
  }
}

}  // namespace
