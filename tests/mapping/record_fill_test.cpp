// Record filling: real documents parsed into trees, real record
// descriptions, real data conversion, and the exact bytes of the record
// area afterwards (bytes that no value reaches keep the '#' they held).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host_runtime.h"
#include "mapping/mapping_context.h"
#include "mapping/mapping_test_support.hpp"
#include "mapping/record_fill.hpp"
#include "support/allocation_sweep.hpp"

namespace {

using cblxml_test::RecordLayout;
using mapping_test::ParsedDocument;
using mapping_test::RecordTable;

// Fills the table's records from element as a load does, converting
// through handle (none: no conversion handle); the context afterwards.
MappingContext fillFrom(RecordTable &table, DomNode *element, DMHandle *handle) {
  // The context is a local returned by value, so a caller can read matched_record, matched_number
  // and current_node after the fill. Those pointers lead into the table's records and the parsed
  // tree, so both must outlive the returned context.
  MappingContext context = mapping_test::fillContext(table, handle);
  fillRecord(&context, element, nullptr, 0);
  return context;
}

// One row is a complete test: document is parsed, items describes the record, and area is the
// expected content of the whole record, compared byte for byte. In items a "-" stands in the place
// of the name for an item that has none. The title also becomes the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct FillCase {
  const char *title;
  std::string document;
  std::vector<std::string> items;
  std::string area;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the title of a failing
// row instead of a dump of the object's bytes.
void PrintTo(const FillCase &row, std::ostream *out) { *out << row.title; }

// The length of area must equal the sum of the item sizes. In RepeatedGroups three occurrences of
// k and v take 3 x 2 = 6 bytes: the first group gives "1x", the second has no v and gives "2#",
// and the third is absent and stays "##". A text run that ends early is different: ten characters
// over three items of five give the third item spaces, not '#'. The national row passes an
// explicit length because its UTF-16 bytes contain zeros, where a plain literal would end.
const std::vector<FillCase> kFillCases = {
    {"ElementsNumbersAndAnItemNoNodeReaches",
     "<r><n>12</n><t>AB</t></r>",
     {"01 r", "05 n PIC 9(5)", "05 t PIC X(5)", "05 z PIC X(2)"},
     "00012AB   ##"},
    {"TextOverItemsOfFourEndsPadded",
     "<r>ABCDEFGHIJ</r>",
     {"01 r", "05 - PIC X(4)", "05 - PIC X(4)", "05 - PIC X(4)"},
     "ABCDEFGHIJ  "},
    {"TextOverItemsOfFiveLeavesTheThirdEmpty",
     "<r>ABCDEFGHIJ</r>",
     {"01 r", "05 - PIC X(5)", "05 - PIC X(5)", "05 - PIC X(5)"},
     "ABCDEFGHIJ     "},
    {"TextAroundAChildElementIsOneRunAndAnInstructionEndsIt",
     "<r>AB<x/>CD<?p some data?>EF</r>",
     {"01 r", "05 - PIC X(4)", "05 - PIC X(11) PROCESSING-INSTRUCTION", "05 - PIC X(2)"},
     "ABCDp some dataEF"},
    {"AnElementsOwnTextIsItsRunUpToItsFirstInstruction",
     "<r><t>AB<x/>CD<?p d?>EF</t><u> <x/>GH</u><v><?p?>IJ</v></r>",
     {"01 r", "05 t PIC X(6)", "05 u PIC X(3)", "05 v PIC X(2)"},
     "ABCD  GH   "},
    {"InstructionWithoutDataGivesItsTarget",
     "<r><?only?></r>",
     {"01 r", "05 - PIC X(6) PROCESSING-INSTRUCTION"},
     "only  "},
    {"FiveChildrenForThreeOccurrences",
     "<r><i>a</i><i>b</i><i>c</i><i>d</i><i>e</i></r>",
     {"01 r", "05 i PIC X OCCURS 3"},
     "abc"},
    {"TwoChildrenForThreeOccurrencesKeepTheThird",
     "<r><i>a</i><i>b</i></r>",
     {"01 r", "05 i PIC X OCCURS 3"},
     "ab#"},
    {"RepeatedGroups",
     "<r><g><k>1</k><v>x</v></g><g><k>2</k></g></r>",
     {"01 r", "05 g OCCURS 3", "10 k PIC 9", "10 v PIC X"},
     "1x2###"},
    {"AttributesByNameInAnyOrder",
     "<r b=\"2\" a=\"1\"/>",
     {"01 r", "05 a PIC X ATTRIBUTE", "05 b PIC X ATTRIBUTE"},
     "12"},
    {"AttributesWithoutFixedNameOneOccurrenceEach",
     "<r x=\"1\" yy=\"22\"/>",
     {"01 r", "05 - OCCURS 2 ATTRIBUTE NAME-FROM-CHILD", "10 - PIC X(3) HOLDS-NAME",
      "10 - PIC X(2)"},
     "x  1 yy 22"},
    {"AttributeValueSplitOverSubItems",
     "<r a=\"ABC\"/>",
     {"01 r", "05 a ATTRIBUTE", "10 - PIC X(2)", "10 - PIC X(2)", "10 - PIC X(2)"},
     "ABC   "},
    {"ElementNameAndNamespaceItems",
     "<rec xmlns=\"urn:x\"/>",
     {"01 - NAME-FROM-CHILD NAMESPACE-FROM-CHILD", "05 - PIC X(4) HOLDS-NAME",
      "05 - PIC X(6) HOLDS-NAMESPACE"},
     "rec urn:x "},
    {"NationalItemKeepsCharactersTheCodePageLacks",
     "<r><t>\xE2\x82\xAC\xC3\xA9</t></r>",
     {"01 r", "05 t PIC N(3)"},
     std::string("\xAC\x20\xE9\x00\x20\x00", 6)},
    {"AlphanumericItemKeepsTheRestAroundACharacterTheCodePageLacks",
     "<r><t>a\xE2\x82\xAC\xC3\xA9</t></r>",
     {"01 r", "05 t PIC X(4)"},
     "a?\xE9 "},
    {"RunsBetweenInstructionsFillTextAndInstructionItemsInTurn",
     "<r>AB<?p1 x?>CD<?p2?>EF</r>",
     {"01 r", "05 - PIC X(2)", "05 - PIC X(4) PROCESSING-INSTRUCTION", "05 - PIC X(2)",
      "05 - PIC X(2) PROCESSING-INSTRUCTION", "05 - PIC X(2)"},
     "ABp1 xCDp2EF"},
    {"AnItemThatAlwaysHasItsMaximumFillsOnlyWhatTheDocumentHolds",
     "<r><i>a</i><i>b</i></r>",
     {"01 r", "05 i PIC X OCCURS 3 ALWAYS-MAXIMUM"},
     "ab#"},
    {"ElementsWithoutFixedNameTakeAnyNameInOrder",
     "<r><ab>1</ab><cd>2</cd><ef>3</ef></r>",
     {"01 r", "05 - NAME-FROM-CHILD OCCURS 2", "10 - PIC X(3) HOLDS-NAME", "10 - PIC X(2)"},
     "ab 1 cd 2 "},
    {"NamespacedItemsMatchAUriThatBeginsWithTheirs",
     "<r xmlns=\"urn:orders:v2\"><n>5</n></r>",
     {"01 r NAMESPACE urn:orders", "05 n PIC 9(2) NAMESPACE urn:orders"},
     "05"},
    // Kind flags decide before a stored name, as in tree building: a named
    // instruction item or name item is no element item.
    {"AnInstructionItemWithAStoredNameReceivesTheInstruction",
     "<r><p>no</p><?only?></r>",
     {"01 r", "05 p PIC X(6) PROCESSING-INSTRUCTION"},
     "only  "},
    {"ANameItemWithAStoredNameReceivesTheName",
     "<rec><n>no</n></rec>",
     {"01 - NAME-FROM-CHILD", "05 n PIC X(4) HOLDS-NAME"},
     "rec "},
    {"TextLongerThanTheItemIsCut",
     "<r><t>ABCDEFG</t></r>",
     {"01 r", "05 t PIC X(3)"},
     "ABC"},
};

// The fixture holds nothing: each case builds its own document, layout, table and handle, so no
// counter or byte carries over from one row to the next.
class FillRecordCase : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillRecordCase, RecordAreaBytes) {
  const FillCase &row = GetParam();
  ParsedDocument document(row.document);
  // A document that did not parse has no root to fill from, so the case stops here instead of
  // reporting misleading area bytes.
  ASSERT_NE(document.root(), nullptr);
  RecordLayout layout(row.items);
  // The area is marked before the fill, so that a byte the fill never wrote can be told from one
  // it filled with a space or a zero.
  mapping_test::fillArea(layout, '#');
  RecordTable table({&layout});
  mapping_test::Handle handle = mapping_test::openHandle();
  MappingContext context = fillFrom(table, document.root(), handle.get());
  EXPECT_EQ(context.matched_record, table.record(0));
  // The number counts from one: record(0) is number 1, and 0 is left for the case in which no
  // description matched.
  EXPECT_EQ(context.matched_number, 1u);
  EXPECT_EQ(mapping_test::areaBytes(layout), row.area);
  EXPECT_TRUE(layout.countersIntact());
}

// Each row of the table becomes a test of its own, so one failing row does not hide the others.
INSTANTIATE_TEST_SUITE_P(Items, FillRecordCase, ::testing::ValuesIn(kFillCases),
                         [](const ::testing::TestParamInfo<FillCase> &info) {
                           return std::string(info.param.title);
                         });

// The root element b skips the description of a and takes the second one. The third would match
// just as well, but the search ends at the first match, so its area must stay untouched.
TEST(FillRecord, TheFirstMatchingDescriptionIsFilledAfterEveryCounterIsReset) {
  ParsedDocument document("<b><v>XY</v></b>");
  RecordLayout first({"01 a", "05 v PIC X(2)"});
  RecordLayout second({"01 b", "05 v PIC X(2)"});
  RecordLayout third({"01 b", "05 v PIC X(2)"});
  for (RecordLayout *layout : {&first, &second, &third}) mapping_test::fillArea(*layout, '#');
  RecordTable table({&first, &second, &third});
  // The counters of a record that will not match are set to 7, so the zeros expected further down
  // can only come from the fill. This shows that the reset covers the whole table and not just the
  // record that is filled.
  for (size_t i = 0; i < first.counterCount(); ++i) first.counters()[i] = 7;
  mapping_test::Handle handle = mapping_test::openHandle();
  MappingContext context = fillFrom(table, document.root(), handle.get());
  EXPECT_EQ(context.matched_record, table.record(1));
  // The matching description is the second in the table, so the one-based number is 2 while the
  // index passed to record() is 1.
  EXPECT_EQ(context.matched_number, 2u);
  EXPECT_EQ(mapping_test::areaBytes(first), "##");
  EXPECT_EQ(mapping_test::areaBytes(second), "XY");
  EXPECT_EQ(mapping_test::areaBytes(third), "##");
  for (size_t i = 0; i < first.counterCount(); ++i) EXPECT_EQ(first.counters()[i], 0u);
  // The fill leaves the context at the last element it took, here v, and not at the root it was
  // given. The assertion comes first because the next line reads the node's name.
  ASSERT_NE(context.current_node, nullptr);
  EXPECT_STREQ(nodeName(context.current_node), "v");
}

// The root c fits no description. The context then says so in three ways, with no record, number 0
// and no current node, and the child v is not searched for on its own although an item has its
// name.
TEST(FillRecord, AnElementNoDescriptionMatchesFillsNothing) {
  ParsedDocument document("<c><v>XY</v></c>");
  RecordLayout layout({"01 a", "05 v PIC X(2)"});
  mapping_test::fillArea(layout, '#');
  RecordTable table({&layout});
  MappingContext context = fillFrom(table, document.root(), nullptr);
  EXPECT_EQ(context.matched_record, nullptr);
  EXPECT_EQ(context.matched_number, 0u);
  EXPECT_EQ(context.current_node, nullptr);
  EXPECT_EQ(mapping_test::areaBytes(layout), "##");
}

TEST(FillRecord, BlankTextNodesAreLeftOutOfARun) {
  ParsedDocument document("<r>AB<x/>CD</r>");
  DomNode *root = document.root();
  // A program's inserted white space: a node that a parse never makes.
  DomNode *blank = nullptr;
  // The text is three characters long, a space, a tab and a line feed, and its length is passed
  // explicitly.
  ASSERT_EQ(xe_xml_dom_text_node(document.document(), &blank, " \t\n", 3, 1), 0);
  // The second child of the root is x, so the new node lands beside x, between the texts AB and
  // CD. If it counted as part of the run, the six bytes would be "AB", the three blanks and "C"
  // instead of "ABCD" and two spaces.
  ASSERT_EQ(insertChildNode(root, blank, nodeNextSibling(nodeFirstChild(root))), 0);
  RecordLayout layout({"01 r", "05 - PIC X(6)"});
  RecordTable table({&layout});
  mapping_test::Handle handle = mapping_test::openHandle();
  fillFrom(table, root, handle.get());
  EXPECT_EQ(mapping_test::areaBytes(layout), "ABCD  ");
}

// The count of an item is the number of occurrences the document supplied, not its OCCURS maximum:
// two i elements for three places give 2. The group r and the single attribute a count as one
// each.
TEST(FillRecord, CountersSayHowManyOccurrencesWereFilled) {
  ParsedDocument document("<r a=\"1\"><i>a</i><i>b</i></r>");
  RecordLayout layout({"01 r", "05 a PIC X ATTRIBUTE", "05 i PIC X OCCURS 3"});
  RecordTable table({&layout});
  mapping_test::Handle handle = mapping_test::openHandle();
  MappingContext context = fillFrom(table, document.root(), handle.get());
  RecordDescription *record = table.record(0);
  EXPECT_EQ(xe_xml_itm_count_get(record, layout.item("r")), 1);
  EXPECT_EQ(xe_xml_itm_count_get(record, layout.item("a")), 1);
  EXPECT_EQ(xe_xml_itm_count_get(record, layout.item("i")), 2);
  // The subscript is not the count. After two filled occurrences it is left at 3, so code that
  // needs the number of values must ask the counter.
  EXPECT_EQ(layout.item("i")->subscript, 3u);
  EXPECT_STREQ(nodeName(context.current_node), "i");
}

TEST(FillRecord, WithoutStringConversionTextBytesMoveAsTheyAre) {
  // A character set the host cannot convert: the probe fails.
  mapping_test::ProgramCharset charset("NO-SUCH-CHARACTER-SET");
  ParsedDocument document("<r><n> 1 2</n><t>AB</t>-5</r>");
  // The text " 1 2" loses its blanks and is set to the right with leading zeros, giving "00012".
  // AB is set to the left and padded with spaces to five bytes. The text -5 belongs to r itself
  // and goes to the item without a name.
  RecordLayout layout({"01 r", "05 n PIC 9(5)", "05 t PIC X(5)", "05 - PIC S9(3)"});
  mapping_test::fillArea(layout, '#');
  RecordTable table({&layout});
  // With no conversion handle and a character set that cannot be converted, neither kind of
  // conversion is available, and the values must still reach the record.
  fillFrom(table, document.root(), nullptr);
  // A signed number is no unsigned display integer: its text is copied.
  EXPECT_EQ(mapping_test::areaBytes(layout), "00012AB   -5 ");
}

// The document has 2000 children for 1500 places. The first 1500 are stored in document order and
// the remaining 500 are dropped without disturbing the bytes or the counter.
TEST(FillRecord, ManyOccurrencesFillInOnePassOverTheChildren) {
  std::string text = "<r>";
  // Each child holds the last digit of its position, so a skipped or doubled child shifts the
  // pattern and shows up in the comparison.
  for (int i = 0; i < 2000; ++i) text += "<i>" + std::to_string(i % 10) + "</i>";
  text += "</r>";
  ParsedDocument document(text);
  RecordLayout layout({"01 r", "05 i PIC 9 OCCURS 1500"});
  RecordTable table({&layout});
  mapping_test::Handle handle = mapping_test::openHandle();
  fillFrom(table, document.root(), handle.get());
  std::string expected;
  for (int i = 0; i < 1500; ++i) expected += static_cast<char>('0' + i % 10);
  EXPECT_EQ(mapping_test::areaBytes(layout), expected);
  // The counter stops at the maximum of 1500 and does not go on counting the children that found
  // no place.
  EXPECT_EQ(xe_xml_itm_count_get(table.record(0), layout.item("i")), 1500);
}

// ---- Reading one element or attribute --------------------------------------

class ReadNext : public ::testing::Test {
 protected:
  // Reads a single node into a single item through xe_xml_dom_readnext, without the search for a
  // matching record that fillRecord does. Everything is built anew on each call, so one test can
  // read several documents or nodes and no byte or counter of an earlier read remains. The
  // function pick receives the new root and chooses the node to read.
  void read(const std::string &text, std::vector<std::string> items, const char *item_name,
            DomNode *(*pick)(DomNode *root)) {
    document_.reset(new ParsedDocument(text));
    layout_.reset(new RecordLayout(items));
    mapping_test::fillArea(*layout_, '#');
    // The table keeps the address of the layout, so it has to be replaced whenever the layout is.
    // Between the two resets the old table still refers to a layout that is gone and must not be
    // used.
    table_.reset(new RecordTable({layout_.get()}));
    // fillRecord resets the counters itself, but here the read is called directly, so the test has
    // to start them at zero.
    xe_xml_rec_count_reset_zeroes(table_->record(0));
    xe_xml_dom_readnext(table_->record(0), layout_->item(item_name), pick(document_->root()),
                        handle_.get(), 1);
  }
  std::string area() { return mapping_test::areaBytes(*layout_); }

  // Members are destroyed in reverse order of declaration, so the table goes before the layout
  // whose address it holds. Keep that order when adding members.
  mapping_test::Handle handle_ = mapping_test::openHandle();
  std::unique_ptr<ParsedDocument> document_;
  std::unique_ptr<RecordLayout> layout_;
  std::unique_ptr<RecordTable> table_;
};

DomNode *secondChild(DomNode *root) { return nodeNextSibling(nodeFirstChild(root)); }
DomNode *firstChild(DomNode *root) { return nodeFirstChild(root); }
DomNode *firstAttribute(DomNode *root) { return nodeFirstAttribute(root); }
// Goes down three levels, not two: in <r><o><id>7</id></o></r> it passes o and id and returns the
// text node 7.
DomNode *firstTextOfFirstChild(DomNode *root) {
  return nodeFirstChild(nodeFirstChild(nodeFirstChild(root)));
}

// The first o gives "07" for id, then x and y, and the third place of l stays '#'. The second o
// has no l, so all three places stay '#'. Only the chosen element is read, not its sibling.
TEST_F(ReadNext, AnElementWithItsRepeatedChildren) {
  const char *text = "<r><o><id>7</id><l>x</l><l>y</l></o><o><id>8</id></o></r>";
  std::vector<std::string> items = {"01 r", "05 o", "10 id PIC 9(2)", "10 l PIC X OCCURS 3"};
  read(text, items, "o", firstChild);
  EXPECT_EQ(area(), "07xy#");
  read(text, items, "o", secondChild);
  EXPECT_EQ(area(), "08###");
}

// The run of t is "ABCD" padded to six, as x does not end it but the instruction does. In u the
// blank before x is left out, so "GH" starts at the first byte. In v the instruction comes first
// and in w there is nothing, so both have an empty run and their items become spaces.
TEST_F(ReadNext, EachElementsOwnTextIsItsRunUpToItsFirstInstruction) {
  read("<r><o><t>AB<x/>CD<?p d?>EF</t><u> <x/>GH</u><v><?p?>IJ</v><w/></o></r>",
       {"01 r", "05 o", "10 t PIC X(6)", "10 u PIC X(3)", "10 v PIC X(2)", "10 w PIC X(2)"}, "o",
       firstChild);
  EXPECT_EQ(area(), "ABCD  GH     ");
}

// The value is cut into pieces of two in item order. ABC gives "AB", "C " and two spaces. An
// attribute that is present but empty still writes all three items, so the area becomes spaces and
// keeps no '#'.
TEST_F(ReadNext, AnAttributeValueSplitOverThreeItems) {
  std::vector<std::string> items = {"01 r", "05 a ATTRIBUTE", "10 - PIC X(2)", "10 - PIC X(2)",
                                    "10 - PIC X(2)"};
  read("<r a=\"ABCDEF\"/>", items, "a", firstAttribute);
  EXPECT_EQ(area(), "ABCDEF");
  read("<r a=\"ABC\"/>", items, "a", firstAttribute);
  EXPECT_EQ(area(), "ABC   ");
  read("<r a=\"\"/>", items, "a", firstAttribute);
  EXPECT_EQ(area(), "      ");
}

// The item o is an element item. The first read hands it a text node and the second an element
// named p. In both cases nothing is stored, not even for the inner id, whose name would fit.
TEST_F(ReadNext, NodesOfOtherKindsOrNamesStoreNothing) {
  std::vector<std::string> items = {"01 r", "05 o", "10 id PIC 9(2)"};
  read("<r><o><id>7</id></o></r>", items, "o", firstTextOfFirstChild);
  EXPECT_EQ(area(), "##");
  read("<r><p><id>7</id></p></r>", items, "o", firstChild);
  EXPECT_EQ(area(), "##");
}

}  // namespace

namespace {

// The document, layout, table and handle are shared by all rounds, so a round that went wrong must
// not spoil them for the next.
TEST(FillRecord, FailedAllocationsLoseValuesButNeitherCrashNorLeak) {
  ParsedDocument document("<r a=\"1\"><t>AB<?p d?>CD</t><n>12</n></r>");
  RecordLayout layout({"01 r", "05 a PIC X ATTRIBUTE", "05 t", "10 - PIC X(2)",
                       "10 - PIC X(3) PROCESSING-INSTRUCTION", "10 - PIC X(2)", "05 n PIC 9(3)"});
  RecordTable table({&layout});
  mapping_test::Handle handle = mapping_test::openHandle();
  // A fill never fails as a whole: it loses values.
  cblxml_test::sweepAllocationFailures(
      [&](const cblxml_test::FailurePoint &point, bool *completed) {
        // The area is reset before the failure point is armed, so failures are confined to the
        // fill itself.
        mapping_test::fillArea(layout, '#');
        point.arm();
        // The result is not compared here, since the bytes depend on which allocation failed. For
        // the same reason each round reports itself as completed.
        fillFrom(table, document.root(), handle.get());
        point.disarm();
        *completed = true;
      },
      40, cblxml_test::SweepFailures::kMayAllComplete);
  // One more fill without failures shows that the shared objects survived the sweep: "1" for a,
  // "AB", "p d" and "CD" for the parts of t, and "012" for n.
  mapping_test::fillArea(layout, '#');
  fillFrom(table, document.root(), handle.get());
  EXPECT_EQ(mapping_test::areaBytes(layout), "1ABp dCD012");
}

}  // namespace

namespace {

// The expected area is ten bytes: four for the element name, then six for its namespace.
struct NameCase {
  const char *charset;
  std::string document;
  std::string area;
};

// In ISO-8859-1 the accented letter is one byte, so the whole name fits its four bytes. In IBM1140
// the namespace is padded with 0x40, the EBCDIC space, and not with the ASCII one.
TEST(FillRecord, NamesAndNamespacesAreInTheProgramsCharacterSet) {
  const std::vector<NameCase> cases = {
      {"ISO-8859-1", "<caf\xC3\xA9 xmlns=\"urn:x\"/>", "caf\xE9urn:x "},
      {"IBM1140", "<cafe xmlns=\"urn:x\"/>", "\x83\x81\x86\x85\xA4\x99\x95\x7A\xA7\x40"},
      // Without a conversion the UTF-8 bytes go as they are, cut between
      // characters: the two bytes of the e with an acute accent do not fit.
      {"NO-SUCH-CHARACTER-SET", "<caf\xC3\xA9 xmlns=\"urn:x\"/>", "caf urn:x "},
  };
  for (const NameCase &row : cases) {
    // The character set is put in force before anything else in the round and, being declared
    // first, is the last object to go.
    mapping_test::ProgramCharset charset(row.charset);
    ParsedDocument document(row.document);
    RecordLayout layout({"01 - NAME-FROM-CHILD NAMESPACE-FROM-CHILD", "05 - PIC X(4) HOLDS-NAME",
                         "05 - PIC X(6) HOLDS-NAMESPACE"});
    mapping_test::fillArea(layout, '#');
    RecordTable table({&layout});
    // No conversion handle is passed, and the first two rows are still converted: names and
    // namespaces do not depend on the handle.
    fillFrom(table, document.root(), nullptr);
    EXPECT_EQ(mapping_test::areaBytes(layout), row.area) << row.charset;
  }
}

}  // namespace

namespace {

// A value filled with the conversion fast paths on and again with every
// conversion through iconv: the same bytes in each program character set.
struct FastPathCase {
  // There is no expected area here, because the two runs of a case are compared with each other.
  // This lets the same rows serve for every character set.
  const char *title;
  std::string document;
  std::vector<std::string> items;
};

TEST(FillRecord, ValuesTakenAsTheyStandFillWhatTheFullConversionFills) {
  // The text of 300 characters goes into an item of 310, so the end of a long value and its ten
  // bytes of padding are compared as well.
  const std::string long_text(300, 'L');
  // In the Latin row the literal is split before the letter b, because b is a hexadecimal digit
  // and would otherwise be read as part of the escape in front of it.
  const std::vector<FastPathCase> cases = {
      {"AsciiTextsAndANumber",
       "<r a=\"id-7\"><t>Hello, world</t><n>123.45</n></r>",
       {"01 r", "05 a PIC X(6) ATTRIBUTE", "05 t PIC X(14)", "05 n PIC 9(5)V99"}},
      {"EmptyAndBlankValues",
       "<r a=\"\"><t></t><n> </n></r>",
       {"01 r", "05 a PIC X(2) ATTRIBUTE", "05 t PIC X(3)", "05 n PIC 9(3)"}},
      {"LatinLettersAndACharacterLatinOneLacks",
       "<r><t>caf\xC3\xA9</t><u>a\xE2\x82\xAC" "b</u></r>",
       {"01 r", "05 t PIC X(6)", "05 u PIC X(4)"}},
      {"TextLongerThanTheInlineBuffer",
       "<r><t>" + long_text + "</t></r>",
       {"01 r", "05 t PIC X(310)"}},
      {"TextItemsOfEveryKind",
       "<r j=\"abcdefgh\"><k>ab</k><a>xyz</a><e>abc</e><c>AB</c><p>12</p></r>",
       {"01 r", "05 j PIC X(3) JUSTIFIED ATTRIBUTE", "05 k PIC X(4) JUSTIFIED", "05 a PIC A(4)",
        "05 e PIC XBXX", "05 c PIC X(2) COMP-X", "05 p PIC 9(3) COMP-3"}},
      {"TextRunOverItemsAndAnInstruction",
       "<r>ABCDE<?p x?>FG</r>",
       {"01 r", "05 - PIC X(3)", "05 - PIC X(3)", "05 - PIC X(4) PROCESSING-INSTRUCTION",
        "05 - PIC X(2)"}},
  };
  // The list mixes single-byte sets, UTF-8 and two EBCDIC sets. In the EBCDIC sets even plain
  // letters have other bytes than in the document, so a value wrongly taken as it stands would
  // differ there.
  for (const char *set : {"ISO-8859-1", "UTF-8", "CP1252", "IBM1140", "IBM500"}) {
    mapping_test::ProgramCharset charset(set);
    for (const FastPathCase &row : cases) {
      ParsedDocument document(row.document);
      ASSERT_NE(document.root(), nullptr) << row.title;
      std::string area[2];
      for (int fast = 0; fast < 2; ++fast) {
        // Round 0 takes the full conversion and gives the reference, round 1 uses the fast paths.
        // The switch takes no object, so it holds for the whole host; set it before the handle is
        // opened and the values are filled.
        host_use_conversion_fast_paths(fast);
        // Each round has a new layout, so the second cannot pass by finding the bytes or counters
        // of the first.
        RecordLayout layout(row.items);
        mapping_test::fillArea(layout, '#');
        RecordTable table({&layout});
        mapping_test::Handle handle = mapping_test::openHandle();
        fillFrom(table, document.root(), handle.get());
        area[fast] = mapping_test::areaBytes(layout);
      }
      // Tests that run later expect the fast paths on, so the switch must not stay at 0.
      host_use_conversion_fast_paths(1);
      EXPECT_EQ(area[1], area[0]) << set << ": " << row.title;
    }
  }
}

// The comparison of two runs would not notice an error common to both, so this test names the
// bytes. EBCDIC sets are left out because the same values have other bytes there.
TEST(FillRecord, AsciiValuesKeepTheirBytesInAnAsciiBasedSet) {
  for (const char *set : {"ISO-8859-1", "UTF-8", "CP1252"}) {
    mapping_test::ProgramCharset charset(set);
    ParsedDocument document("<r a=\"id-7\"><t>Hello</t><n>123.45</n></r>");
    // The item n has five digits before the implied decimal point and two after it. The point is
    // not stored, so 123.45 becomes "00123" and "45", together "0012345".
    RecordLayout layout({"01 r", "05 a PIC X(6) ATTRIBUTE", "05 t PIC X(6)", "05 n PIC 9(5)V99"});
    mapping_test::fillArea(layout, '#');
    RecordTable table({&layout});
    mapping_test::Handle handle = mapping_test::openHandle();
    fillFrom(table, document.root(), handle.get());
    EXPECT_EQ(mapping_test::areaBytes(layout), "id-7  Hello 0012345") << set;
  }
}

}  // namespace
