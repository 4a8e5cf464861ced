// The compiler's item codes end to end: an item laid out from a copybook
// line, its ConversionDescription built by the record layer, and the value
// stored and read by the data conversion library.  A slip between the
// codes the record layer maps and the ones the converter reads shows here.
#include <string.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/data_conversion.h"
#include "host/data_conversion_handle.hpp"
#include "tree/record_description.h"
#include "tree/record_layout_builder.hpp"

namespace {

struct CodesCase {
  const char *line;     // one item of a record
  const char *text;     // stored with DMSetCblData
  std::string stored;   // its exact bytes
  const char *display;  // what DMGetCblData gives back
};

std::string bytes(std::initializer_list<int> values) {
  std::string result;
  for (int v : values) result.push_back(static_cast<char>(v));
  return result;
}

TEST(DataConversionItemCodes, CopybookItemsThroughTheirDescriptions) {
  const CodesCase cases[] = {
      {"05 i PIC S9(3)V99 COMP-3", "-12.5", bytes({0x01, 0x25, 0x0D}), "-12.50"},
      {"05 i PIC 9(4) COMP", "258", bytes({0x01, 0x02}), "258"},
      {"05 i PIC S9(4) COMP-5", "-2", bytes({0xFE, 0xFF}), "-2"},
      {"05 i PIC X(2) COMP-X", "258", bytes({0x01, 0x02}), "258"},
      {"05 i COMP-2", "1.5", bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F}), "1.5"},
      {"05 i COMP-1", "-2", bytes({0, 0, 0, 0xC0}), "-2"},
      {"05 i PIC S99 SIGN TRAILING", "-5", "0u", "-5"},
      {"05 i PIC S99", "-5", "0u", "-5"},
      {"05 i PIC S99 SIGN LEADING", "-5", "p5", "-5"},
      {"05 i PIC S9(3) SIGN LEADING SEPARATE", "-7", "-007", "-7"},
      {"05 i PIC S9(3) SIGN TRAILING SEPARATE", "7", "007+", "7"},
      {"05 i PIC 9PP", "300", "3", "300"},
      {"05 i PIC 9V9", "1.25", "12", "1.2"},
      {"05 i PIC ZZ9.99-", "-1.5", "  1.50-", "1.50-"},
      {"05 i PIC ZZ9 BLANK-WHEN-ZERO", "0", "   ", ""},
      {"05 i PIC X(4) JUSTIFIED", "ab", "  ab", "  ab"},
      {"05 i PIC A(3)", "xy", "xy ", "xy "},
      {"05 i PIC N(2)", "hi", bytes({'h', 0, 'i', 0}), "hi"},
  };
  DMHandle *handle = createConversionHandle(0, "ISO-8859-1", 0, 0);
  ASSERT_NE(nullptr, handle);
  for (const CodesCase &c : cases) {
    SCOPED_TRACE(c.line);
    cblxml_test::RecordLayout layout{"01 r", c.line};
    RecordDescription record = layout.description();
    xe_xml_rec_link(&record, 1);  // the walk points the item at its format text
    const ItemDescriptor *item = layout.item("i");
    ConversionDescription description;
    ASSERT_EQ(0, fillConversionDescription(item, &description));
    ASSERT_EQ(c.stored.size(), description.size);

    std::string area(description.size, '\x5A');
    EXPECT_EQ(DM_OK, DMSetCblData(handle, &description, &area[0], DM_TEXT_PLAIN, c.text,
                                  static_cast<uint32_t>(strlen(c.text))));
    EXPECT_EQ(c.stored, area);

    std::vector<char> text(16 * description.size + 1);
    uint32_t size = 0;
    uint32_t code = conversionTextCode(item);
    EXPECT_EQ(DM_OK, DMGetCblData(handle, &description, area.data(), code, text.data(), &size));
    size_t counted = code == DM_TEXT_PLAIN ? 1 : 0;
    ASSERT_GE(size, counted);
    EXPECT_EQ(c.display, std::string(text.data(), size - counted));
    releaseConversionDescription(&description);
  }
  DMTerm(handle);
}

}  // namespace
