// Tree building from the record: real record descriptions and areas, real
// data conversion, and the exact tree built (every node's kind, name,
// value and place), with the link invariants checked after every build.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory.h"
#include "mapping/mapping_context.h"
#include "mapping/mapping_test_support.hpp"
#include "mapping/record_build.hpp"
#include "mapping/record_fill.hpp"
#include "support/tree_print.hpp"
#include "tree/dom_invariants.hpp"
#include "support/allocation_sweep.hpp"

namespace {

using cblxml_test::RecordLayout;
using mapping_test::RecordTable;

// One record layout with its area, linked, its counters at maximum as an
// open leaves them, and a conversion handle.
class RecordSource {
 public:
  explicit RecordSource(const std::vector<std::string> &items)
      : layout_(items), table_({&layout_}), handle_(mapping_test::openHandle()) {
    // With the counters at maximum, each occurrence counts as present, so a test sees the whole
    // area built unless it lowers the counters itself.
    xe_xml_rec_count_reset_maximum(record());
  }
  RecordLayout &layout() { return layout_; }
  RecordDescription *record() { return table_.record(0); }
  ItemDescriptor *root() { return layout_.item(0); }
  DMHandle *handle() { return handle_.get(); }
  // The whole record area.
  void setArea(const std::string &bytes) {
    // A difference in size means that the items and the bytes of a case do not belong together.
    // The assertion leaves only this function, and the calling test goes on.
    ASSERT_EQ(bytes.size(), layout_.areaSize());
    // The copy goes by length, so areas with zero bytes, such as those of national items, arrive
    // whole.
    memcpy(layout_.area(), bytes.data(), bytes.size());
  }
  // Builds item under a new document node (or under an element r when
  // under_element) and returns the dump of the document's children.
  std::string build(ItemDescriptor *item = nullptr, int at_least_one = 0,
                    bool under_element = false) {
    // Each call builds into a document of its own, so several calls in one test can be compared
    // without leftovers. Only the counters and the area of the source carry over.
    DomNode *document = nullptr;
    // The checks in this function are EXPECT and not ASSERT, because an ASSERT returns without a
    // value and cannot be used in a function that returns a string.
    EXPECT_EQ(xe_xml_dom_doc_node(&document), 0);
    MappingContext context = mapping_test::buildContext(document, handle());
    if (under_element) {
      DomNode *holder = nullptr;
      // The element is called holder, and that is the name that appears around the result in the
      // dump.
      EXPECT_EQ(xe_xml_dom_element_node(document, &holder, "holder", nullptr), 0);
      EXPECT_EQ(linkNode(document, holder), 0);
      // The current node is where the build attaches its result. Without this line the record
      // would go under the document node, beside the holder.
      context.current_node = holder;
    }
    DomNode *before = context.current_node;
    // What the record leaves out (empty names, blank content) is no failure.
    EXPECT_EQ(buildTree(&context, record(), item != nullptr ? item : root(), at_least_one), 0);
    // The build moves through the tree as it goes down the items, but it has to leave the context
    // where it found it, so that a caller can build the next record at the same place.
    EXPECT_EQ(context.current_node, before);
    EXPECT_EQ(cblxml_test::checkDomInvariants(document), "");
    // The text is taken before the document is freed, since the nodes are gone afterwards.
    std::string dumped = cblxml_test::printTree(document);
    xe_xml_dom_free_node(document, 0);
    return dumped;
  }

 private:
  // The table takes the address of the layout in the constructor, so the layout has to be declared
  // first. It is then also destroyed last.
  RecordLayout layout_;
  RecordTable table_;
  mapping_test::Handle handle_;
};

// The expected tree is written as printTree prints it: texts in quotes, attributes inside the tag,
// a namespace in braces before the name, and bytes outside ASCII as visible escapes. That is why
// the backslashes in the table are doubled.
struct BuildCase {
  const char *title;
  std::vector<std::string> items;
  std::string area;
  std::string tree;
};

void PrintTo(const BuildCase &row, std::ostream *out) { *out << row.title; }

// In the second row the area divides into "AB  ", "00012" and "-01250": the text keeps its spaces,
// the number loses its leading zeros, and the signed field with two decimals becomes "-12.50". An
// instruction item is split at its first space, so "tgt data" gives target and data, and a leading
// space leaves no target. An empty name drops an attribute together with its value, but an element
// without a name passes its element items on to the current node.
const std::vector<BuildCase> kBuildCases = {
    {"ElementaryItemOfSpacesGivesAnEmptyElement",
     {"01 r", "05 t PIC X(3)"}, "   ", "<r><t/></r>"},
    {"AlphanumericValuesKeepAllTheirBytesNumbersTheirDisplayForm",
     {"01 r", "05 t PIC X(4)", "05 n PIC 9(5)", "05 s PIC S9(3)V99 SIGN LEADING SEPARATE"},
     "AB  00012-01250", "<r><t>\"AB  \"</t><n>\"12\"</n><s>\"-12.50\"</s></r>"},
    {"NameFromTheNameItemWithoutTrailingSpaces",
     {"01 r", "05 - NAME-FROM-CHILD", "10 - PIC X(8) HOLDS-NAME", "10 v PIC X(2)"},
     "order   AB", "<r><order><v>\"AB\"</v></order></r>"},
    {"InstructionWhoseRestIsSpacesHasNoData",
     {"01 r", "05 - PIC X(8) PROCESSING-INSTRUCTION"}, "tgt     ", "<r><?tgt?></r>"},
    {"InstructionWithTargetAndData",
     {"01 r", "05 - PIC X(8) PROCESSING-INSTRUCTION"}, "tgt data", "<r><?tgt data?></r>"},
    {"BlankInstructionItemMakesNoInstruction",
     {"01 r", "05 - PIC X(8) PROCESSING-INSTRUCTION"}, "        ", "<r/>"},
    {"InstructionThatStartsWithASpaceHasNoTargetAndIsNotMade",
     {"01 r", "05 - PIC X(8) PROCESSING-INSTRUCTION"}, " tgt    ", "<r/>"},
    {"AttributeSubItemsGiveFixedWidthsOneAfterTheOther",
     {"01 r", "05 a ATTRIBUTE", "10 - PIC X(3)", "10 - PIC X(3)"}, "AB CD ",
     "<r a=\"AB CD \"/>"},
    {"AttributeWithoutSubItemsGivesItsConvertedValue",
     {"01 r", "05 a PIC X(4) ATTRIBUTE", "05 n PIC 9(3) ATTRIBUTE"}, "ab  007",
     "<r a=\"ab  \" n=\"7\"/>"},
    {"AttributeNameAndNamespaceFromData",
     {"01 r", "05 - ATTRIBUTE NAME-FROM-CHILD NAMESPACE-FROM-CHILD", "10 - PIC X(4) HOLDS-NAME",
      "10 - PIC X(6) HOLDS-NAMESPACE", "10 - PIC X(2)"},
     "id  urn:x 42", "<r {urn:x}id=\"42\"/>"},
    {"AttributeWithAnEmptyNameIsNotMade",
     {"01 r", "05 - ATTRIBUTE NAME-FROM-CHILD", "10 - PIC X(4) HOLDS-NAME", "10 - PIC X(2)"},
     "    42", "<r/>"},
    {"AnElementWhoseItemsOnlyNameItHasNoContent",
     {"01 r", "05 - NAME-FROM-CHILD NAMESPACE-FROM-CHILD", "10 - PIC X(4) HOLDS-NAME",
      "10 - PIC X(6) HOLDS-NAMESPACE"},
     "rec urn:x ", "<r><{urn:x}rec/></r>"},
    {"StoredNamespaces",
     {"01 r NAMESPACE urn:a", "05 t PIC X NAMESPACE urn:b"}, "x",
     "<{urn:a}r><{urn:b}t>\"x\"</t></r>"},
    {"AnOccurrenceWithoutNameBuildsItsElementItemsUnderTheCurrentNode",
     {"01 r", "05 - NAME-FROM-CHILD", "10 - PIC X(4) HOLDS-NAME", "10 c PIC X", "05 d PIC X"},
     "    12", "<r><c>\"1\"</c><d>\"2\"</d></r>"},
    {"TextItemsAroundAChildElementKeepTheirPlaces",
     {"01 r", "05 - PIC X(3)", "05 c PIC X", "05 - PIC X(2)"}, "AB 1CD",
     "<r>\"AB \"<c>\"1\"</c>\"CD\"</r>"},
    {"BlankTextItemMakesNoTextNode",
     {"01 r", "05 - PIC X(3)", "05 c PIC X"}, "   1", "<r><c>\"1\"</c></r>"},
    {"AttributesComeBeforeContentWhateverTheirPlaceAmongTheItems",
     {"01 r", "05 c PIC X", "05 a PIC X ATTRIBUTE"}, "12", "<r a=\"2\"><c>\"1\"</c></r>"},
    {"NationalItemKeepsEveryCharacter",
     {"01 r", "05 t PIC N(3)"}, std::string("\xAC\x20\xE9\x00\x20\x00", 6),
     "<r><t>\"\\xE2\\x82\\xAC\\xC3\\xA9 \"</t></r>"},
    {"ProgramCharacterSetBecomesUtf8",
     {"01 r", "05 t PIC X(4)"}, "caf\xE9", "<r><t>\"caf\\xC3\\xA9\"</t></r>"},
    {"RepeatedGroupsAtTheirMaximum",
     {"01 r", "05 g OCCURS 2", "10 k PIC 9", "10 v PIC X"}, "1a2b",
     "<r><g><k>\"1\"</k><v>\"a\"</v></g><g><k>\"2\"</k><v>\"b\"</v></g></r>"},
};

class BuildTreeCase : public ::testing::TestWithParam<BuildCase> {};

TEST_P(BuildTreeCase, ExactTree) {
  const BuildCase &row = GetParam();
  RecordSource source(row.items);
  source.setArea(row.area);
  // The whole dump is compared, so a node too many, one missing or one in the wrong place fails
  // the case.
  EXPECT_EQ(source.build(), row.tree);
}

INSTANTIATE_TEST_SUITE_P(Items, BuildTreeCase, ::testing::ValuesIn(kBuildCases),
                         [](const ::testing::TestParamInfo<BuildCase> &info) {
                           return std::string(info.param.title);
                         });

TEST(BuildTree, OccurrencesFollowTheCounters) {
  RecordSource source({"01 r", "05 i PIC X OCCURS 3"});
  source.setArea("abc");
  ItemDescriptor *repeated = source.layout().item("i");
  EXPECT_EQ(source.build(), "<r><i>\"a\"</i><i>\"b\"</i><i>\"c\"</i></r>");  // at maximum
  // The build counts the subscript up through the occurrences and sets it back to 1, which is why
  // the next build starts at the first occurrence again.
  EXPECT_EQ(repeated->subscript, 1u);
  xe_xml_rec_count_reset_zeroes(source.record());
  // After the reset the root needs a count too. With a count for i alone the record itself would
  // be absent and nothing would be built.
  xe_xml_itm_count_add(source.record(), source.root(), 1);
  xe_xml_itm_count_add(source.record(), repeated, 2);
  EXPECT_EQ(source.build(), "<r><i>\"a\"</i><i>\"b\"</i></r>");
  xe_xml_rec_count_reset_zeroes(source.record());
  EXPECT_EQ(source.build(), "");  // the root is not present
  // The count of i is zero here. Without at_least_one nothing is added to the holder; with it one
  // occurrence is built all the same, the first, holding "a".
  EXPECT_EQ(source.build(repeated, 0, true), "<holder/>");
  EXPECT_EQ(source.build(repeated, 1, true), "<holder><i>\"a\"</i></holder>");
}

TEST(BuildTree, AnItemAlwaysAtItsMaximumIgnoresItsCounter) {
  // The root carries the mark as well. With a zero counter and no mark it would count as absent,
  // and the marked item below it would never be reached.
  RecordSource source({"01 r ALWAYS-MAXIMUM", "05 i PIC X OCCURS 2 ALWAYS-MAXIMUM"});
  source.setArea("ab");
  xe_xml_rec_count_reset_zeroes(source.record());
  EXPECT_EQ(source.build(), "<r><i>\"a\"</i><i>\"b\"</i></r>");
}

TEST(BuildTree, WithoutStringConversionValuesAreTheRawFieldBytes) {
  // The character set is in force before the source is made, because the source opens its
  // conversion handle in its constructor.
  mapping_test::ProgramCharset charset("NO-SUCH-CHARACTER-SET");
  RecordSource source({"01 r", "05 n PIC 9(5)", "05 t PIC X(3)", "05 a PIC X(2) ATTRIBUTE"});
  source.setArea("00012AB x ");
  // The number keeps its leading zeros as "00012", whereas a converted value would read "12".
  // Trailing spaces stay in both the text and the attribute.
  EXPECT_EQ(source.build(), "<r a=\"x \"><n>\"00012\"</n><t>\"AB \"</t></r>");
}

TEST(BuildTree, NamesFromDataAreInTheProgramsCharacterSet) {
  mapping_test::ProgramCharset charset("IBM1140");
  RecordSource source({"01 - NAME-FROM-CHILD", "05 - PIC X(6) HOLDS-NAME", "05 v PIC X(2)"});
  // The name field is six bytes: cafe in EBCDIC and two 0x40 spaces, which are removed from the
  // name. The last two bytes are the value AB.
  source.setArea("\x83\x81\x86\x85\x40\x40\xC1\xC2");
  EXPECT_EQ(source.build(), "<cafe><v>\"AB\"</v></cafe>");
}

TEST(BuildTree, BytesThatAreNotInTheProgramsCharacterSetBecomeReplacementCharacters) {
  mapping_test::ProgramCharset charset("UTF-8");
  RecordSource source({"01 r", "05 t PIC X(5)"});
  // The byte 0xFF cannot occur in UTF-8 and becomes U+FFFD, which is EF BF BD in UTF-8. The valid
  // pair C3 A9 after it is kept, so one bad byte does not cost its neighbours.
  source.setArea("a\xFF\xC3\xA9z");
  EXPECT_EQ(source.build(), "<r><t>\"a\\xEF\\xBF\\xBD\\xC3\\xA9z\"</t></r>");
}

TEST(BuildTree, NothingIsBuiltWithoutACurrentNode) {
  RecordSource source({"01 r", "05 t PIC X"});
  source.setArea("x");
  DomNode *document = nullptr;
  ASSERT_EQ(xe_xml_dom_doc_node(&document), 0);
  // The context is set to zero and filled by hand, so that only the current node is missing. The
  // context from buildContext has the document there.
  MappingContext context{};
  context.document_node = document;
  context.dm_handle = source.handle();
  // Asking for at least one occurrence does not help: the build returns 1 and the document stays
  // empty.
  EXPECT_EQ(buildTree(&context, source.record(), source.root(), 1), 1);
  EXPECT_EQ(nodeFirstChild(document), nullptr);
  xe_xml_dom_free_node(document, 0);
}

TEST(FetchFieldValue, ANewTextOfTheCurrentOccurrence) {
  RecordSource source({"01 r", "05 t PIC X(4)", "05 i PIC X(2) OCCURS 2"});
  // The literal is split because the letter a is a hexadecimal digit and would be taken into the
  // escape. The area is four bytes for t and two for each i.
  source.setArea("caf\xE9" "abcd");
  ItemDescriptor *text = source.layout().item("t");
  // The old value points to an array on the stack. If the call freed it or wrote through it, the
  // test would fail or stop.
  char stale[] = "stale";
  char *value = stale;  // OUT only: what it points at is not touched
  // The result is the length in UTF-8 without the terminator: the four bytes of the field become
  // five because the accented letter takes two. The new text belongs to the caller, who frees it
  // with cblxml_free.
  EXPECT_EQ(fetchFieldValue(&value, source.record(), text, source.handle()), 5u);
  EXPECT_STREQ(value, "caf\xC3\xA9");
  EXPECT_STREQ(stale, "stale");
  cblxml_free(value);
  // The occurrence comes from the subscript; one outside occurs is empty.
  ItemDescriptor *repeated = source.layout().item("i");
  // Subscripts count from one, so 2 selects the last two bytes of "abcd".
  repeated->subscript = 2;
  EXPECT_EQ(fetchFieldValue(&value, source.record(), repeated, source.handle()), 2u);
  EXPECT_STREQ(value, "cd");
  cblxml_free(value);
  repeated->subscript = 3;
  // Even for an occurrence outside the item a text is handed over. It is empty and its length is
  // 0, but the caller still has to free it.
  EXPECT_EQ(fetchFieldValue(&value, source.record(), repeated, source.handle()), 0u);
  EXPECT_STREQ(value, "");
  cblxml_free(value);
}

TEST(LinkNode, AppendsThroughTheTailAndRefusesNonElementsUnderTheDocument) {
  DomNode *document = nullptr;
  ASSERT_EQ(xe_xml_dom_doc_node(&document), 0);
  DomNode *root = nullptr, *text = nullptr, *attribute = nullptr;
  ASSERT_EQ(xe_xml_dom_element_node(document, &root, "r", nullptr), 0);
  ASSERT_EQ(xe_xml_dom_text_node(document, &text, "t", 1, 0), 0);
  // A refused node is left as it was, with no parent, which is why the same text can be linked
  // under the root a few lines later.
  EXPECT_EQ(linkNode(document, text), 1);
  EXPECT_EQ(nodeParent(text), nullptr);
  EXPECT_EQ(linkNode(document, root), 0);
  EXPECT_EQ(linkNode(root, text), 0);
  EXPECT_EQ(linkNode(root, text), 1);  // already linked
  ASSERT_EQ(xe_xml_dom_attr_node(document, &attribute, "a", nullptr, "v"), 0);
  // The same call takes attributes, but puts them in the element's attribute list. The attribute
  // is therefore found as first and last attribute further down and not among the children.
  EXPECT_EQ(linkNode(root, attribute), 0);
  // A long list: every append goes through the tail.
  for (int i = 0; i < 100000; ++i) {
    DomNode *child = nullptr;
    ASSERT_EQ(xe_xml_dom_element_node(document, &child, "c", nullptr), 0);
    ASSERT_EQ(linkNode(root, child), 0);
    // The assertion stops the loop at the first wrong tail instead of repeating the failure for
    // the rest of the 100000 children.
    ASSERT_EQ(nodeLastChild(root), child);
  }
  EXPECT_EQ(cblxml_test::checkDomInvariants(document), "");
  EXPECT_EQ(nodeFirstAttribute(root), attribute);
  EXPECT_EQ(nodeLastAttribute(root), attribute);
  xe_xml_dom_free_node(document, 0);
}

// record -> tree -> record: a tree built from a record area fills a fresh
// area of the same description with the same bytes.
TEST(BuildTree, RoundTripThroughTheRecordFilling) {
  // The description mixes the kinds that convert differently: numeric and text attributes, a
  // repeated group, a separate sign, text beside an instruction and a binary floating-point field.
  // One wrong conversion in either direction changes the area.
  const std::vector<std::string> items = {
      "01 order",
      "05 id PIC 9(4) ATTRIBUTE",
      "05 status PIC X(6) ATTRIBUTE",
      "05 customer PIC X(10)",
      "05 line OCCURS 3",
      "10 sku PIC X(6) ATTRIBUTE",
      "10 qty PIC 9(3)",
      "10 price PIC S9(5)V99 SIGN LEADING SEPARATE",
      "05 note",
      "10 - PIC X(8)",
      "10 - PIC X(10) PROCESSING-INSTRUCTION",
      "05 amount COMP-2",
  };
  RecordSource source(items);
  // The value -1234.5 has an exact binary form, so its way through text and back can give the same
  // eight bytes.
  double amount = -1234.5;
  std::string area = "0042open  Caf\xE9 Ltd  ";
  // Each line takes 17 bytes: six for sku, three for qty, and eight for price with its sign. The
  // second price, "-0000005", is -0.05, where the sign and the zeros before the digit must both
  // survive.
  area += "AB-1  001+0001250" "CD-22 010-0000005" "EF-333100+9999999";
  area += "Fragile hold 2days";
  // The floating-point field is added as raw bytes with an explicit length, since some of them may
  // be zero.
  area.append(reinterpret_cast<const char *>(&amount), sizeof amount);
  source.setArea(area);

  DomNode *document = nullptr;
  ASSERT_EQ(xe_xml_dom_doc_node(&document), 0);
  MappingContext build = mapping_test::buildContext(document, source.handle());
  buildTree(&build, source.record(), source.root(), 0);
  ASSERT_EQ(cblxml_test::checkDomInvariants(document), "");

  RecordLayout copy(items);
  RecordTable copy_table({&copy});
  // The copy starts with '#' in every byte, so a field lost on the way through the tree cannot
  // pass for one that was restored.
  mapping_test::fillArea(copy, '#');
  MappingContext fill = mapping_test::fillContext(copy_table, source.handle());
  // The first child of the document is the order element just built. Both directions use the same
  // conversion handle.
  fillRecord(&fill, nodeFirstChild(document), nullptr, 0);
  EXPECT_EQ(fill.matched_number, 1u);
  EXPECT_EQ(mapping_test::areaBytes(copy), area);
  xe_xml_dom_free_node(document, 0);
}

// Every allocation of a build made to fail in turn: the build returns 0
// with the whole record, or 1 with nothing of the record left beside what
// the document held before (here an instruction); never a record with a
// node or a value missing.  Nothing leaks.
TEST(BuildTree, FailedAllocationsBuildTheWholeRecordOrNothing) {
  // The record has an attribute made of two parts, an element named by its data, text, an
  // instruction, a long text, an edited number and a national item, so that failures strike in
  // different kinds of nodes and conversions.
  RecordSource source({"01 r", "05 a ATTRIBUTE", "10 - PIC X(3)", "10 - PIC X(3)",
                       "05 - NAME-FROM-CHILD", "10 - PIC X(4) HOLDS-NAME", "10 v PIC 9(3)",
                       "05 - PIC X(2)", "05 - PIC X(4) PROCESSING-INSTRUCTION",
                       "05 long PIC X(100)", "05 e PIC ZZ9.99", "05 n PIC N(2)"});
  source.setArea("AB CD item007TXp d " + std::string(100, 'L') + " 12.50" +
                 std::string("\x41\x00\xE9\x00", 4));
  const std::string full = "<?keep?><r a=\"AB CD \"><item><v>\"7\"</v></item>\"TX\"<?p d ?><long>\"" +
                           std::string(100, 'L') + "\"</long><e>\"12.50\"</e><n>\"A\\xC3\\xA9\"</n></r>";
  cblxml_test::sweepAllocationFailures([&](const cblxml_test::FailurePoint &point,
                                            bool *completed) {
    DomNode *document = nullptr;
    ASSERT_EQ(xe_xml_dom_doc_node(&document), 0);
    DomNode *kept = nullptr;
    // The target is made with cblxml_copy_text and not freed here after it is passed to the node.
    char *target = cblxml_copy_text("keep", 4);
    ASSERT_EQ(xe_xml_dom_pi_node(document, &kept, target, nullptr), 0);
    appendChildNode(document, kept);
    MappingContext context = mapping_test::buildContext(document, source.handle());
    // Only the build runs with the failure armed. The document and the kept instruction before it,
    // and the checks and the dump after it, work with normal allocation.
    point.arm();
    const int result = buildTree(&context, source.record(), source.root(), 0);
    point.disarm();
    ASSERT_EQ(cblxml_test::checkDomInvariants(document), "");
    // The current node and the root's subscript have to be back at their starting values after a
    // failure too, because the same source is used again in the next round.
    EXPECT_EQ(context.current_node, document);
    EXPECT_EQ(source.root()->subscript, 1u);
    const std::string dumped = cblxml_test::printTree(document);
    // A round counts as completed only when the build reports success and the tree is whole, so a
    // result of 0 with a value missing cannot end the sweep as a success.
    if (result == 0) {
      EXPECT_EQ(dumped, full);
      *completed = dumped == full;
    } else {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(dumped, "<?keep?>");
    }
    xe_xml_dom_free_node(document, 0);
  });
}

// The same for one element built under another element that already has
// children, as a record insertion builds: on failure the holder keeps
// exactly the children it had.
TEST(BuildTree, AFailedBuildUnderAnElementLeavesItsChildren) {
  RecordSource source({"01 r", "05 x PIC X(2) OCCURS 3", "05 y ATTRIBUTE PIC X(2)"});
  // The area holds the three occurrences of x and then y. The attribute comes last in the record
  // but is printed inside the tag, ahead of the x elements.
  source.setArea("aabbccyy");
  const std::string full =
      "<holder>\"old\"<r y=\"yy\"><x>\"aa\"</x><x>\"bb\"</x><x>\"cc\"</x></r></holder>";
  cblxml_test::sweepAllocationFailures([&](const cblxml_test::FailurePoint &point,
                                            bool *completed) {
    DomNode *document = nullptr, *holder = nullptr, *old_text = nullptr;
    ASSERT_EQ(xe_xml_dom_doc_node(&document), 0);
    ASSERT_EQ(xe_xml_dom_element_node(document, &holder, "holder", nullptr), 0);
    ASSERT_EQ(linkNode(document, holder), 0);
    ASSERT_EQ(xe_xml_dom_text_node(document, &old_text, "old", 3, 0), 0);
    ASSERT_EQ(linkNode(holder, old_text), 0);
    MappingContext context = mapping_test::buildContext(document, source.handle());
    // The context starts at the document, so it is moved to the holder to build beside the old
    // text.
    context.current_node = holder;
    point.arm();
    const int result = buildTree(&context, source.record(), source.root(), 1);
    point.disarm();
    ASSERT_EQ(cblxml_test::checkDomInvariants(document), "");
    EXPECT_EQ(context.current_node, holder);
    const std::string dumped = cblxml_test::printTree(document);
    if (result == 0) {
      EXPECT_EQ(dumped, full);
      *completed = dumped == full;
    } else {
      EXPECT_EQ(dumped, "<holder>\"old\"</holder>");
      // The dump shows the children but not the holder's link to its last one. That link must lead
      // to the old text again, since the next append goes through it.
      EXPECT_EQ(nodeLastChild(holder), old_text);
    }
    xe_xml_dom_free_node(document, 0);
  });
}

}  // namespace
