// Tree building from the record: real record descriptions and areas, real
// data conversion, and the exact text of the built tree as the writer
// writes it (compact, without document type block).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory.h"
#include "parser/event_test_support.hpp"
#include "mapping/mapping_context.h"
#include "mapping/mapping_test_support.hpp"
#include "mapping/record_build.hpp"
#include "mapping/record_fill.hpp"
#include "serialize/writer_test_support.hpp"
#include "support/allocation_sweep.hpp"
#include "tree/dom_invariants.hpp"

namespace {

using cblxml_test::RecordLayout;
using mapping_test::RecordTable;

enum class Counters { Maximum, Zero };

// Builds the record's root item from area into a new document and returns
// the compact text of the document.
std::string buildText(RecordLayout &layout, const std::string &area,
                      Counters counters = Counters::Maximum, int at_least_one = 0) {
  RecordTable table({&layout});
  EXPECT_EQ(area.size(), layout.areaSize());
  memcpy(layout.area(), area.data(), area.size() < layout.areaSize() ? area.size() : layout.areaSize());
  RecordDescription *record = table.record(0);
  if (counters == Counters::Maximum)
    xe_xml_rec_count_reset_maximum(record);
  else
    xe_xml_rec_count_reset_zeroes(record);
  mapping_test::Handle handle = mapping_test::openHandle();
  writer_test::Tree tree;
  MappingContext context = mapping_test::buildContext(tree.document(), handle.get());
  // What the record leaves out (empty names, blank content) is no failure.
  EXPECT_EQ(buildTree(&context, record, record->root_item, at_least_one), 0);
  EXPECT_EQ(context.current_node, tree.document());
  EXPECT_EQ(record->root_item->subscript, 1u);
  EXPECT_EQ(cblxml_test::checkDomInvariants(tree.document()), "");
  return writer_test::documentText(tree.document(), writer_test::kPlain | writer_test::kCompact);
}

struct BuildCase {
  const char *title;
  std::vector<std::string> items;
  std::string area;
  std::string text;
};

void PrintTo(const BuildCase &row, std::ostream *out) { *out << row.title; }

const std::vector<BuildCase> kBuildCases = {
    {"ElementsNumbersAndText",
     {"01 r", "05 n PIC 9(5)", "05 s PIC S9(3)V99 SIGN LEADING SEPARATE", "05 t PIC X(5)"},
     "00012-00150AB   ",
     "<r><n>12</n><s>-1.50</s><t>AB</t></r>"},
    {"BlankElementaryItemIsAnEmptyElement",
     {"01 r", "05 e PIC X(3)", "05 f PIC X(2)"},
     "   x ",
     "<r><e/><f>x</f></r>"},
    {"NameFromTheNameItem",
     {"01 r", "05 - NAME-FROM-CHILD", "10 - PIC X(8) HOLDS-NAME", "10 v PIC X(2)"},
     "order   ab",
     "<r><order><v>ab</v></order></r>"},
    {"NameAndNamespaceFromData",
     {"01 - NAME-FROM-CHILD NAMESPACE-FROM-CHILD", "05 - PIC X(4) HOLDS-NAME",
      "05 - PIC X(6) HOLDS-NAMESPACE"},
     "rec urn:x ",
     "<rec xmlns=\"urn:x\"/>"},
    {"EmptyNameMakesNoElementButItsElementItemsAreBuilt",
     {"01 r", "05 - NAME-FROM-CHILD", "10 - PIC X(4) HOLDS-NAME", "10 k PIC X(1)",
      "10 - PIC X(2)"},
     "    9tt",
     "<r><k>9</k></r>"},
    // The same kinds as record filling: a stored name does not make an
    // instruction item or a name item an element item.
    {"AnInstructionItemWithAStoredNameMakesAnInstruction",
     {"01 r", "05 p PIC X(6) PROCESSING-INSTRUCTION"},
     "only  ",
     "<r><?only?></r>"},
    {"ANameItemWithAStoredNameGivesTheName",
     {"01 - NAME-FROM-CHILD", "05 n PIC X(4) HOLDS-NAME"},
     "rec ",
     "<rec/>"},
    {"InstructionWithoutData",
     {"01 r", "05 - PIC X(8) PROCESSING-INSTRUCTION"},
     "tgt     ",
     "<r><?tgt?></r>"},
    {"InstructionWithData",
     {"01 r", "05 - PIC X(12) PROCESSING-INSTRUCTION"},
     "tgt a b     ",
     "<r><?tgt a b?></r>"},
    {"AttributeValueOfFixedWidthSubItems",
     {"01 r", "05 v ATTRIBUTE", "10 - PIC X(3)", "10 - PIC X(3)"},
     "AB CD ",
     "<r v=\"AB CD\"/>"},
    {"AttributeValueWithSpacesInside",
     {"01 r", "05 v ATTRIBUTE", "10 - PIC X(3)", "10 - PIC X(3)", "05 w PIC 9(3) ATTRIBUTE"},
     "A  CD 007",
     "<r v=\"A  CD\" w=\"7\"/>"},
    {"AttributesWithoutFixedNames",
     {"01 r", "05 - OCCURS 2 ATTRIBUTE NAME-FROM-CHILD", "10 - PIC X(3) HOLDS-NAME",
      "10 - PIC X(2)"},
     "x  1 yy 22",
     "<r x=\"1\" yy=\"22\"/>"},
    {"AttributeWithEmptyNameIsNotMade",
     {"01 r", "05 - ATTRIBUTE NAME-FROM-CHILD", "10 - PIC X(3) HOLDS-NAME", "10 - PIC X(2)",
      "05 e PIC X"},
     "   11z",
     "<r><e>z</e></r>"},
    {"TextItemsAroundAnElement",
     {"01 r", "05 - PIC X(3)", "05 e PIC X", "05 - PIC X(3)"},
     "ab e   ",
     "<r>ab<e>e</e></r>"},
    {"RepeatedGroups",
     {"01 r", "05 g OCCURS 2", "10 k PIC 9", "10 v PIC X"},
     "1x2y",
     "<r><g><k>1</k><v>x</v></g><g><k>2</k><v>y</v></g></r>"},
    {"NationalItemKeepsEveryCharacter",
     {"01 r", "05 t PIC N(3)"},
     std::string("\x16\x04\xAC\x20\x20\x00", 6),
     "<r><t>\xD0\x96\xE2\x82\xAC</t></r>"},
    {"EscapedOnTheWayOut",
     {"01 r", "05 t PIC X(7)", "05 a PIC X(3) ATTRIBUTE"},
     "<a&b>  \"'x",
     "<r a=\"&quot;&apos;x\"><t>&lt;a&amp;b&gt;</t></r>"},
};

class RecordBuild : public ::testing::TestWithParam<BuildCase> {};

TEST_P(RecordBuild, TextIsExactlyThis) {
  RecordLayout layout(GetParam().items);
  EXPECT_EQ(buildText(layout, GetParam().area), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, RecordBuild, ::testing::ValuesIn(kBuildCases),
                         [](const ::testing::TestParamInfo<BuildCase> &info) {
                           return std::string(info.param.title);
                         });

// Occurrences follow the counters: a count of 2 of 3 gives two elements, a
// counter at maximum three, a count of 0 none, or one with at_least_one.
TEST(RecordBuild, OccurrencesFollowTheCounters) {
  {
    RecordLayout layout({"01 r", "05 i PIC X OCCURS 3"});
    EXPECT_EQ(buildText(layout, "abc"), "<r><i>a</i><i>b</i><i>c</i></r>");
  }
  {
    RecordLayout layout({"01 r", "05 i PIC X OCCURS 3"});
    RecordTable table({&layout});
    memcpy(layout.area(), "abc", 3);
    RecordDescription *record = table.record(0);
    xe_xml_rec_count_reset_zeroes(record);
    ItemDescriptor *root = record->root_item;
    xe_xml_itm_count_add(record, root, 1);
    xe_xml_itm_count_add(record, root->first_child_item, 2);
    mapping_test::Handle handle = mapping_test::openHandle();
    writer_test::Tree tree;
    MappingContext context = mapping_test::buildContext(tree.document(), handle.get());
    buildTree(&context, record, root, 0);
    EXPECT_EQ(writer_test::documentText(tree.document(), writer_test::kPlain | writer_test::kCompact),
              "<r><i>a</i><i>b</i></r>");
  }
  {
    RecordLayout layout({"01 r", "05 i PIC X"});
    EXPECT_EQ(buildText(layout, "a", Counters::Zero), "");
  }
  {
    RecordLayout layout({"01 r", "05 i PIC X"});
    EXPECT_EQ(buildText(layout, "a", Counters::Zero, 1), "<r/>");
  }
}

// A host that cannot convert strings gives every value as the raw bytes of
// its field, at full size.
TEST(RecordBuild, WithoutStringConversionValuesAreRawBytes) {
  RecordLayout layout({"01 r", "05 n PIC 9(4)", "05 t PIC X(4)"});
  mapping_test::ProgramCharset charset("NO-SUCH-CHARSET");
  EXPECT_EQ(buildText(layout, "0042ab  "), "<r><n>0042</n><t>ab</t></r>");
}

TEST(RecordBuild, FetchFieldValue) {
  RecordLayout layout({"01 r", "05 n PIC S9(3) SIGN TRAILING SEPARATE", "05 i PIC X(2) OCCURS 2"});
  RecordTable table({&layout});
  memcpy(layout.area(), "012-abcd", 8);
  RecordDescription *record = table.record(0);
  mapping_test::Handle handle = mapping_test::openHandle();
  ItemDescriptor *number = layout.item("n");
  ItemDescriptor *item = layout.item("i");
  char *text = nullptr;
  EXPECT_EQ(fetchFieldValue(&text, record, number, handle.get()), 3u);
  EXPECT_STREQ(text, "-12");
  cblxml_free(text);
  item->subscript = 2;
  EXPECT_EQ(fetchFieldValue(&text, record, item, handle.get()), 2u);
  EXPECT_STREQ(text, "cd");
  cblxml_free(text);
  // An occurrence outside the item's occurs is empty.
  item->subscript = 3;
  EXPECT_EQ(fetchFieldValue(&text, record, item, handle.get()), 0u);
  EXPECT_STREQ(text, "");
  cblxml_free(text);
  item->subscript = 1;
}

// Many occurrences append in constant time and keep the tails: the tree's
// links hold after 20,000 elements, and the text has every one.
TEST(RecordBuild, ManyOccurrences) {
  RecordLayout layout({"01 r", "05 i PIC 9 OCCURS 20000"});
  std::string area, expected = "<r>";
  for (int index = 0; index < 20000; ++index) {
    area += static_cast<char>('0' + index % 10);
    expected += "<i>" + std::string(1, static_cast<char>('0' + index % 10)) + "</i>";
  }
  expected += "</r>";
  EXPECT_EQ(buildText(layout, area), expected);
}

TEST(RecordBuild, LinkNode) {
  writer_test::Tree tree;
  DomNode *element = nullptr, *text = nullptr, *attribute = nullptr;
  ASSERT_EQ(xe_xml_dom_element_node(tree.document(), &element, "a", nullptr), 0);
  ASSERT_EQ(xe_xml_dom_text_node(tree.document(), &text, "x", 1, 0), 0);
  ASSERT_EQ(xe_xml_dom_attr_node(tree.document(), &attribute, "v", nullptr, "1"), 0);
  linkNode(tree.document(), text);  // only elements go under the document node
  EXPECT_EQ(nodeParent(text), nullptr);
  linkNode(tree.document(), element);
  linkNode(element, text);
  linkNode(element, attribute);
  EXPECT_EQ(nodeLastChild(tree.document()), element);
  EXPECT_EQ(nodeLastChild(element), text);
  EXPECT_EQ(nodeLastAttribute(element), attribute);
  EXPECT_EQ(cblxml_test::checkDomInvariants(tree.document()), "");
}

// A record built into a tree, written, parsed and filled into a fresh area
// gives the bytes it started from.
TEST(RecordBuild, RoundTripThroughTheWriterAndTheFilling) {
  const std::vector<std::string> items = {
      "01 order",        "05 id PIC 9(4) ATTRIBUTE", "05 customer PIC X(10)",
      "05 line OCCURS 2", "10 sku PIC X(4)",         "10 quantity PIC S9(3)V9 SIGN LEADING SEPARATE"};
  const std::string area = "0042Ada Lovel X100-0025Y200+1000";
  RecordLayout source(items);
  RecordTable source_table({&source});
  memcpy(source.area(), area.data(), area.size());
  xe_xml_rec_count_reset_maximum(source_table.record(0));
  mapping_test::Handle handle = mapping_test::openHandle();
  writer_test::Tree tree;
  MappingContext context = mapping_test::buildContext(tree.document(), handle.get());
  buildTree(&context, source_table.record(0), source_table.record(0)->root_item, 0);
  const std::string text = writer_test::documentText(tree.document(), 0, "order");

  mapping_test::ParsedDocument parsed(text);
  ASSERT_EQ(parsed.status(), XE_PARSE_OK) << text;
  RecordLayout target(items);
  RecordTable target_table({&target});
  memset(target.area(), '#', target.areaSize());
  MappingContext fill = mapping_test::fillContext(target_table, handle.get());
  fillRecord(&fill, parsed.root(), nullptr, 0);
  EXPECT_EQ(mapping_test::areaBytes(target), area) << text;
}

}  // namespace

namespace {

// Every allocation of a build made to fail in turn: the build returns 0
// with the whole record, or 1 with an empty document; never a record with
// something left out, and nothing leaks (the sanitizer build checks too).
TEST(RecordBuild, AllocationFailuresBuildTheWholeRecordOrNothing) {
  const std::vector<std::string> items = {
      "01 r",
      "05 v ATTRIBUTE", "10 - PIC X(3)", "10 - PIC X(3)",
      "05 - NAME-FROM-CHILD", "10 - PIC X(4) HOLDS-NAME", "10 n PIC S9(3)V9 SIGN LEADING SEPARATE",
      "05 - PIC X(8) PROCESSING-INSTRUCTION",
      "05 t PIC N(2)"};
  const std::string area = std::string("AB CD elem-0125tgt data") + std::string("\x41\x00\x42\x00", 4);
  const std::string whole = "<r v=\"AB CD\"><elem><n>-12.5</n></elem><?tgt data?><t>AB</t></r>";
  cblxml_test::sweepAllocationFailures([&](const cblxml_test::FailurePoint &point,
                                            bool *completed) {
    RecordLayout layout(items);
    RecordTable table({&layout});
    ASSERT_EQ(area.size(), layout.areaSize());
    memcpy(layout.area(), area.data(), area.size());
    xe_xml_rec_count_reset_maximum(table.record(0));
    mapping_test::Handle handle = mapping_test::openHandle();
    writer_test::Tree tree;
    MappingContext context = mapping_test::buildContext(tree.document(), handle.get());
    point.arm();
    const int result = buildTree(&context, table.record(0), table.record(0)->root_item, 0);
    point.disarm();
    EXPECT_EQ(context.current_node, tree.document());
    EXPECT_EQ(cblxml_test::checkDomInvariants(tree.document()), "");
    if (result == 0) {
      std::string text =
          writer_test::documentText(tree.document(), writer_test::kPlain | writer_test::kCompact);
      EXPECT_EQ(text, whole);
      *completed = text == whole;
      return;
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(nodeFirstChild(tree.document()), nullptr);
  });
}

// fetchFieldValue with allocations failing in turn, for values that take
// a work block (a long item), a copy of the format string (an edited
// item), a national decoding and a number: the exact text, or a null text
// and 0; never an empty text for a value the record holds.
TEST(RecordBuild, FetchFieldValueGivesTheValueOrNullWhenMemoryRunsOut) {
  RecordLayout layout({"01 r", "05 l PIC X(100)", "05 e PIC ZZ9.99", "05 n PIC N(2)",
                       "05 s PIC S9(3)V9 SIGN LEADING SEPARATE"});
  RecordTable table({&layout});
  const std::string area = std::string(99, 'L') + "E" + " 12.50" +
                           std::string("\x41\x00\xE9\x00", 4) + "-0125";
  ASSERT_EQ(area.size(), layout.areaSize());
  memcpy(layout.area(), area.data(), area.size());
  mapping_test::Handle handle = mapping_test::openHandle();
  struct Row {
    const char *item;
    std::string value;
  };
  for (const Row &row : {Row{"l", std::string(99, 'L') + "E"}, Row{"e", "12.50"},
                         Row{"n", "A\xC3\xA9"}, Row{"s", "-12.5"}}) {
    SCOPED_TRACE(row.item);
    cblxml_test::sweepAllocationFailures([&](const cblxml_test::FailurePoint &point,
                                              bool *completed) {
      char *text = nullptr;
      point.arm();
      const uint32_t length = fetchFieldValue(&text, table.record(0), layout.item(row.item),
                                              handle.get());
      point.disarm();
      *completed = text != nullptr;
      if (*completed) {
        EXPECT_EQ(std::string(text, length), row.value);
      } else {
        EXPECT_EQ(length, 0u);
      }
      cblxml_free(text);
    });
  }
}

}  // namespace
