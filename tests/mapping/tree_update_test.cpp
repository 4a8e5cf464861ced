// Tree updates at the cursor: real documents parsed into trees, records
// built through real data conversion, and the exact tree, cursor and
// status after each update, with the link invariants checked every time.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory.h"
#include "mapping/mapping_test_support.hpp"
#include "mapping/record_build.hpp"
#include "mapping/record_fill.hpp"
#include "support/tree_print.hpp"
#include "mapping/tree_update.hpp"
#include "tree/dom_invariants.hpp"
#include "support/allocation_sweep.hpp"

namespace {

using cblxml_test::RecordLayout;
using mapping_test::ParsedDocument;
using mapping_test::RecordTable;

// One order takes 3 + 4 + 4 + 5 + 2 * (2 + 2) = 24 bytes, and the three occurrences take 72. The
// item named "-" has no element of its own: its value becomes the text of order, as kNewOrder
// shows.
const std::vector<std::string> kOrderItems = {
    "01 orders",
    "05 order OCCURS 3",
    "10 id PIC 9(3) ATTRIBUTE",
    "10 status PIC X(4) ATTRIBUTE",
    "10 - PIC X(4)",
    "10 item PIC X(5)",
    "10 line OCCURS 2",
    "15 qty PIC 9(2)",
    "15 code PIC X(2)",
};

// Occurrence 1 of order, as the program fills it before a write; the
// other two occurrences hold other values.
const std::string kFirstOrder = "009doneNEW cap  05AA07BB";
// Three blocks of 24 bytes, one for each occurrence of order. The second holds values unlike the
// first, so a write that took the wrong occurrence would show in the printed tree.
const std::string kOrderArea = kFirstOrder + "008openOLD ink  01CC02DD" + std::string(24, ' ');

// The two orders differ on purpose in shape: the first has no status and no line, the second has
// both as well as text of its own. Tests choose between them to cover adding and replacing.
const char kDocument[] =
    "<orders><order id=\"1\"><item>pen</item></order>"
    "<order id=\"2\" status=\"open\">T2<item>ink</item><line><qty>3</qty></line></order></orders>";

// Expected trees are in the form printTree gives, with text in quotes, so they differ from the
// markup in kDocument.
const std::string kOldFirst = "<order id=\"1\"><item>\"pen\"</item></order>";
const std::string kOldSecond =
    "<order id=\"2\" status=\"open\">\"T2\"<item>\"ink\"</item><line><qty>\"3\"</qty></line></order>";
// What kFirstOrder becomes once converted: numbers lose their leading zeros (009 gives 9, 05 gives
// 5), while text keeps its trailing spaces ("cap  ").
const std::string kNewOrder =
    "<order id=\"9\" status=\"done\">\"NEW \"<item>\"cap  \"</item>"
    "<line><qty>\"5\"</qty><code>\"AA\"</code></line>"
    "<line><qty>\"7\"</qty><code>\"BB\"</code></line></order>";

std::string orders(const std::string &children) { return "<orders>" + children + "</orders>"; }

// A loaded orders document with its control block, the record filled as
// kOrderArea and the counters at maximum, as after an open.
class TreeUpdate : public ::testing::Test {
 protected:
  // The table is given the address of layout_, so layout_ has to stay declared before table_. The
  // remaining members have their initial values by the time the body runs, which lets block_ point
  // at them.
  TreeUpdate() : document_(kDocument), layout_(kOrderItems), table_({&layout_}) {
    memcpy(layout_.area(), kOrderArea.data(), kOrderArea.size());
    xe_xml_rec_count_reset_maximum(table_.record(0));
    state_.document_node = document_.document();
    block_.document = &state_;
    block_.records = table_.records();
    block_.record_count = table_.count();
    block_.record_number = 1;
    // Record numbers start at 1, so this names the first and sole record of the table.
    block_.document_record = 1;
    block_.dm_handle = handle_.get();
  }

  // The n-th element (from 1) of that name in document order.
  DomNode *element(const char *name, int nth = 1) {
    DomNode *document = document_.document();
    // The count goes down only on a matching element, because && tests kind and name first. For
    // nth 2 the first match lowers it to 1 and the second to 0, which returns that node; with too
    // few matches the result is null.
    for (DomNode *node = document; node != nullptr; node = nextInDocumentOrder(node, document))
      if (node->kind == DOM_ELEMENT && strcmp(nodeName(node), name) == 0 && --nth == 0) return node;
    return nullptr;
  }
  DomNode *attribute(DomNode *element, const char *name) {
    for (DomNode *a = nodeFirstAttribute(element); a != nullptr; a = nodeNextSibling(a))
      if (strcmp(nodeName(a), name) == 0) return a;
    return nullptr;
  }
  ItemDescriptor *item(const char *name) { return layout_.item(name); }
  // Sets up the position for the next update. An update may change the cursor, the mark and
  // block_.item, so call it again before another one. It leaves block_.status alone, and a null
  // name means no item, as the instruction and text tests need.
  void at(DomNode *cursor, const char *item_name, int32_t cursor_mark = 0) {
    state_.cursor = cursor;
    state_.cursor_mark = cursor_mark;
    block_.item = item_name != nullptr ? item(item_name) : nullptr;
  }
  // The document's tree, after checking its links.
  std::string tree() {
    // Looks at document_ alone. Tests that update a document of their own have to check and print
    // that one themselves.
    EXPECT_EQ(cblxml_test::checkDomInvariants(document_.document()), "");
    return cblxml_test::printTree(document_.document());
  }
  // The text is copied into text_ because the block keeps just a pointer and a length; the pointer
  // holds until the next call. Empty text is passed as a null pointer with length 0.
  void setText(const std::string &text) {
    text_ = text;
    block_.insert_text = text_.empty() ? nullptr : &text_[0];
    block_.insert_text_length = static_cast<uint32_t>(text_.size());
  }

  ParsedDocument document_;
  RecordLayout layout_;
  RecordTable table_;
  mapping_test::Handle handle_ = mapping_test::openHandle();
  // The empty braces zero the state and the block, so fields that the constructor doesn't set,
  // such as status, flags and operation, start at 0.
  DocumentState state_{};
  XmlFileControlBlock block_{};
  std::string text_;
};

// ---- Writing a record ------------------------------------------------------

TEST_F(TreeUpdate, ARecordAtAnElementOfItsItemGoesRightAfterIt) {
  at(element("order"), "order");
  xe_xml_dom_insert(&block_, 1);
  EXPECT_EQ(block_.status, 0);
  EXPECT_EQ(tree(), orders(kOldFirst + kNewOrder + kOldSecond));
  // The new element is now the second order, and the one that was second has become the third.
  EXPECT_EQ(state_.cursor, element("order", 2));
  EXPECT_EQ(state_.cursor_mark, 0);
}

TEST_F(TreeUpdate, APositiveCursorMarkPutsTheRecordBefore) {
  at(element("order"), "order", 1);
  xe_xml_dom_insert(&block_, 1);
  EXPECT_EQ(tree(), orders(kNewOrder + kOldFirst + kOldSecond));
  EXPECT_EQ(state_.cursor, element("order", 1));
}

// A second argument of 0 leaves out the item and line elements, but the attributes and the order's
// own text are still written.
TEST_F(TreeUpdate, WithoutContentTheNewElementKeepsOnlyItsText) {
  at(element("order", 2), "order");
  xe_xml_dom_insert(&block_, 0);
  EXPECT_EQ(tree(), orders(kOldFirst + kOldSecond + "<order id=\"9\" status=\"done\">\"NEW \"</order>"));
  EXPECT_EQ(state_.cursor, element("order", 3));
}

TEST_F(TreeUpdate, AnAttributeCursorStandsForItsElement) {
  // With the cursor on id the record lands in the same place as with the cursor on the order
  // itself.
  at(attribute(element("order"), "id"), "order");
  xe_xml_dom_insert(&block_, 1);
  EXPECT_EQ(tree(), orders(kOldFirst + kNewOrder + kOldSecond));
}

TEST_F(TreeUpdate, ARecordBelowTheCursorIsAppendedUnderItsParentElement) {
  // The item line belongs below order, so the cursor's order becomes the parent and the new line
  // goes after its last child. Its values 5 and AA come from the first occurrence of line in the
  // first order; 07BB is not written.
  at(element("order", 2), "line");
  xe_xml_dom_insert(&block_, 1);
  EXPECT_EQ(block_.status, 0);
  const std::string second =
      "<order id=\"2\" status=\"open\">\"T2\"<item>\"ink\"</item><line><qty>\"3\"</qty></line>"
      "<line><qty>\"5\"</qty><code>\"AA\"</code></line></order>";
  EXPECT_EQ(tree(), orders(kOldFirst + second));
  EXPECT_EQ(state_.cursor, element("line", 2));
}

TEST_F(TreeUpdate, ARecordTwoLevelsBelowBuildsOnlyThePathToItsElement) {
  // The first order has no line, so one is made to hold qty. It gets no code element, since code
  // is not on the way from order to qty.
  at(element("order"), "qty");
  xe_xml_dom_insert(&block_, 1);
  EXPECT_EQ(block_.status, 0);
  const std::string first =
      "<order id=\"1\"><item>\"pen\"</item><line><qty>\"5\"</qty></line></order>";
  EXPECT_EQ(tree(), orders(first + kOldSecond));
  EXPECT_EQ(state_.cursor, element("qty"));
}

// The counterpart of the append with content: qty and code are left out, and as line has neither
// attributes nor text of its own, an empty element remains.
TEST_F(TreeUpdate, WithoutContentTheElementFoundBelowLosesItsChildElements) {
  at(element("order", 2), "line");
  xe_xml_dom_insert(&block_, 0);
  EXPECT_EQ(tree(), orders(kOldFirst +
                           "<order id=\"2\" status=\"open\">\"T2\"<item>\"ink\"</item>"
                           "<line><qty>\"3\"</qty></line><line/></order>"));
  EXPECT_EQ(state_.cursor, element("line", 2));
}

// A document has one root element, so a second orders has nowhere to go. The failure must leave
// both the tree and the cursor as they were.
TEST_F(TreeUpdate, TheRootItemHasNoPlaceInALoadedDocument) {
  at(element("order"), "orders");
  xe_xml_dom_insert(&block_, 1);
  EXPECT_EQ(block_.status, CBLXML_STATUS_NO_PLACE);
  EXPECT_EQ(tree(), orders(kOldFirst + kOldSecond));
  EXPECT_EQ(state_.cursor, element("order"));
}

TEST_F(TreeUpdate, NoCursorOrNoRecordHasNoPlace) {
  at(nullptr, "order");
  xe_xml_dom_insert(&block_, 1);
  EXPECT_EQ(block_.status, CBLXML_STATUS_NO_PLACE);
  // Cleared so that the status checked below can come only from the second call.
  block_.status = 0;
  at(element("order"), "order");
  // The record number is still 1 here, yet it doesn't step in: it counts only when document_record
  // is 0.
  block_.document_record = 2;  // past the table
  xe_xml_dom_insert(&block_, 1);
  EXPECT_EQ(block_.status, CBLXML_STATUS_NO_PLACE);
  EXPECT_EQ(tree(), orders(kOldFirst + kOldSecond));
}

TEST_F(TreeUpdate, WithoutADocumentRecordTheRecordNumberNamesTheRecord) {
  at(element("order"), "order");
  block_.document_record = 0;
  xe_xml_dom_insert(&block_, 1);
  EXPECT_EQ(block_.status, 0);
  EXPECT_EQ(tree(), orders(kOldFirst + kNewOrder + kOldSecond));
}

TEST_F(TreeUpdate, AnAttributeItemAtAnElementWritesItsElementInstead) {
  at(element("order"), "status");
  xe_xml_dom_insert(&block_, 1);
  // The update itself moves block_.item from the attribute to the order it belongs to, and the
  // caller sees that change.
  EXPECT_EQ(block_.item, item("order"));
  EXPECT_EQ(tree(), orders(kOldFirst + kNewOrder + kOldSecond));
}

TEST_F(TreeUpdate, AnAttributeItemAtAnAttributeGoesBesideIt) {
  DomNode *first = element("order", 1);
  at(attribute(first, "id"), "status");
  xe_xml_dom_insert(&block_, 1);
  EXPECT_EQ(block_.status, 0);
  // With the cursor on an attribute the item stays as it was, unlike the case above where the
  // cursor is on an element.
  EXPECT_EQ(block_.item, item("status"));
  EXPECT_EQ(tree(), orders("<order id=\"1\" status=\"done\"><item>\"pen\"</item></order>" +
                           kOldSecond));
  // The new attribute follows id directly, and the cursor ends on the attribute, not on its
  // element.
  EXPECT_EQ(state_.cursor, nodeNextSibling(nodeFirstAttribute(first)));
}

// The element already has an attribute of that name: the record's value
// replaces it in its place, never a second attribute of one name.
TEST_F(TreeUpdate, AnAttributeItemReplacesTheElementsAttributeOfItsName) {
  DomNode *second = element("order", 2);
  at(attribute(second, "id"), "status");
  xe_xml_dom_insert(&block_, 1);
  EXPECT_EQ(block_.status, 0);
  EXPECT_EQ(tree(), orders(kOldFirst +
                           "<order id=\"2\" status=\"done\">\"T2\"<item>\"ink\"</item>"
                           "<line><qty>\"3\"</qty></line></order>"));
  EXPECT_EQ(state_.cursor, nodeNextSibling(nodeFirstAttribute(second)));
  // Nothing may follow the replaced status; a further attribute here would mean the old one was
  // kept beside the new.
  EXPECT_EQ(nodeNextSibling(state_.cursor), nullptr);
}

TEST_F(TreeUpdate, AWrittenRecordReadsBackToTheSameValues) {
  at(element("order"), "order");
  xe_xml_dom_insert(&block_, 1);
  RecordLayout copy(kOrderItems);
  RecordTable copy_table({&copy});
  // The copy starts full of '#' with its counters at zero, so a field that the read doesn't fill
  // shows up in the comparison instead of passing by chance.
  mapping_test::fillArea(copy, '#');
  xe_xml_rec_count_reset_zeroes(copy_table.record(0));
  xe_xml_dom_readnext(copy_table.record(0), copy.item("order"), state_.cursor, handle_.get(), 1);
  // One order was read, so only its 24 bytes are compared; the rest of the area belongs to the
  // other two occurrences.
  EXPECT_EQ(mapping_test::areaBytes(copy).substr(0, kFirstOrder.size()), kFirstOrder);
}

// ---- Rewriting -------------------------------------------------------------

TEST_F(TreeUpdate, ARewrittenCursorElementIsReplacedInItsPlace) {
  // Both marks must give the same tree: a rewrite takes the old element's place, so before or
  // after has no meaning for it.
  for (int32_t cursor_mark : {0, 1}) {
    ParsedDocument fresh(kDocument);
    state_.document_node = fresh.document();
    DomNode *first = nodeFirstChild(fresh.root());
    at(first, "order", cursor_mark);
    xe_xml_dom_modify(&block_, first);
    EXPECT_EQ(block_.status, 0);
    EXPECT_EQ(cblxml_test::checkDomInvariants(fresh.document()), "");
    EXPECT_EQ(cblxml_test::printTree(fresh.document()), orders(kNewOrder + kOldSecond)) << cursor_mark;
    EXPECT_EQ(state_.cursor, nodeFirstChild(fresh.root()));
    // The fresh document lives for one round of the loop, so the shared state is pointed back at
    // the fixture's document before it goes.
    state_.document_node = document_.document();
  }
}

TEST_F(TreeUpdate, RewritingAnotherElementLeavesTheCursor) {
  DomNode *second = element("order", 2);
  at(second, "order");
  xe_xml_dom_modify(&block_, element("order"));
  EXPECT_EQ(tree(), orders(kNewOrder + kOldSecond));
  // The cursor is compared as a pointer: it must be the same node, not just an element with the
  // same content.
  EXPECT_EQ(state_.cursor, second);
}

TEST_F(TreeUpdate, ACursorInsideTheRewrittenElementMovesToTheNewOne) {
  // The cursor sits on an attribute that goes away with the old element, so it has to move to the
  // replacement or it would point at a freed node.
  at(attribute(element("order"), "id"), "order");
  xe_xml_dom_modify(&block_, element("order"));
  EXPECT_EQ(tree(), orders(kNewOrder + kOldSecond));
  EXPECT_EQ(state_.cursor, element("order"));
}

TEST_F(TreeUpdate, ARewriteThatPlacesNothingKeepsTheOldElement) {
  DomNode *first = element("order");
  // The root item can't be placed at an order. The old element may be removed only once its
  // replacement is in the tree, so here it must survive, with the cursor still on it.
  at(first, "orders");
  xe_xml_dom_modify(&block_, first);
  EXPECT_EQ(block_.status, CBLXML_STATUS_NO_PLACE);
  EXPECT_EQ(tree(), orders(kOldFirst + kOldSecond));
  EXPECT_EQ(state_.cursor, first);
}

// An insert of a root item finds no place, but a rewrite of the document element does, because the
// new root takes the place of the old one.
TEST_F(TreeUpdate, TheDocumentElementIsRewrittenFromTheRootRecord) {
  RecordLayout single({"01 config", "05 mode ATTRIBUTE PIC X(4)", "05 level PIC 9(2)"});
  RecordTable single_table({&single});
  memcpy(single.area(), "fast07", 6);
  xe_xml_rec_count_reset_maximum(single_table.record(0));
  ParsedDocument config("<config mode=\"slow\"><level>3</level></config>");
  // Filled by position: the document node, the cursor and the cursor mark, so it depends on the
  // order of the fields in DocumentState.
  DocumentState state{config.document(), config.root(), 0};
  block_.document = &state;
  block_.records = single_table.records();
  block_.record_count = 1;
  block_.item = single.item("config");
  xe_xml_dom_modify(&block_, config.root());
  EXPECT_EQ(block_.status, 0);
  EXPECT_EQ(cblxml_test::checkDomInvariants(config.document()), "");
  EXPECT_EQ(cblxml_test::printTree(config.document()), "<config mode=\"fast\"><level>\"7\"</level></config>");
  // The root is fetched again after the update, so this compares the cursor with the new element.
  EXPECT_EQ(state.cursor, config.root());
  // The local state ends with the test body, so the fixture's block is set back to the member.
  block_.document = &state_;
}

// ---- Instructions and text of the program ----------------------------------

struct InsertCase {
  const char *title;
  uint8_t operation;
  std::string text;
  uint32_t flags;
  int32_t cursor_mark;
  std::string inserted;  // beside the first order
};

// GoogleTest finds this overload by the argument's type and prints the title in its messages in
// place of the bytes of the row.
void PrintTo(const InsertCase &row, std::ostream *out) { *out << row.title; }

// Text is stored as given, so the & in "a&b" isn't escaped, and it gets a carriage return and line
// feed unless CBLXML_FILE_NO_LINE_ENDS is set. The blank instruction row passes its length of 8
// because it contains a zero byte, at which a plain literal would stop; that byte counts as blank
// too.
const std::vector<InsertCase> kInsertCases = {
    {"TextGetsALineEndAndIsWrittenVerbatim", CBLXML_OPERATION_INSERT_TEXT, "<!-- a&b -->", 0, 0,
     "raw\"<!-- a&b -->\\x0D\\x0A\""},
    {"EmptyTextIsALineEnd", CBLXML_OPERATION_INSERT_TEXT, "", 0, 0, "raw\"\\x0D\\x0A\""},
    {"EmptyTextWithoutLineEndsIsStillANode", CBLXML_OPERATION_INSERT_TEXT, "", CBLXML_FILE_NO_LINE_ENDS,
     0, "raw\"\""},
    {"BlankTextIsKept", CBLXML_OPERATION_INSERT_TEXT, "  ", CBLXML_FILE_NO_LINE_ENDS, 0, "raw\"  \""},
    {"InstructionWithData", CBLXML_OPERATION_INSERT_INSTRUCTION, "tgt a b", 0, 0, "<?tgt a b?>"},
    {"InstructionWhoseRestIsBlankHasNoData", CBLXML_OPERATION_INSERT_INSTRUCTION,
     std::string("tgt \t\n\0 ", 8), 0, 0, "<?tgt?>"},
    {"InstructionWithoutSpaceIsAllTarget", CBLXML_OPERATION_INSERT_INSTRUCTION, "tgt", 0, 0,
     "<?tgt?>"},
    {"PositiveCursorMarkInsertsBefore", CBLXML_OPERATION_INSERT_INSTRUCTION, "tgt", 0, 1,
     "<?tgt?>"},
};

class InsertInstructionOrText : public TreeUpdate,
                                public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertInstructionOrText, BesideTheCursorsElement) {
  const InsertCase &row = GetParam();
  DomNode *first = element("order");
  // The cursor is on an attribute, yet the node must go beside the order that owns it, and no item
  // is needed for that.
  at(attribute(first, "id"), nullptr, row.cursor_mark);
  block_.operation = row.operation;
  block_.flags = row.flags;
  setText(row.text);
  xe_xml_dom_insertPIPT(&block_);
  EXPECT_EQ(block_.status, 0);
  std::string expected = row.cursor_mark > 0 ? row.inserted + kOldFirst + kOldSecond
                                             : kOldFirst + row.inserted + kOldSecond;
  EXPECT_EQ(tree(), orders(expected));
  EXPECT_EQ(state_.cursor, row.cursor_mark > 0 ? nodePrevSibling(first) : nodeNextSibling(first));
  // The mark is back at 0 even in the row that began with 1, so a later insert goes after the new
  // node.
  EXPECT_EQ(state_.cursor_mark, 0);
}

// The titles become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, InsertInstructionOrText, ::testing::ValuesIn(kInsertCases),
                         [](const ::testing::TestParamInfo<InsertCase> &info) {
                           return std::string(info.param.title);
                         });

TEST_F(TreeUpdate, AnInstructionWithoutTargetOrAnotherOperationInsertsNothing) {
  DomNode *first = element("order");
  // The target ends at the first blank, so " tgt" has an empty target just as the blank texts do.
  for (const char *text : {"", "   ", " tgt"}) {
    at(first, nullptr, 0);
    block_.operation = CBLXML_OPERATION_INSERT_INSTRUCTION;
    setText(text);
    xe_xml_dom_insertPIPT(&block_);
    EXPECT_EQ(block_.status, 0) << text;  // nothing to insert is no failure
    EXPECT_EQ(tree(), orders(kOldFirst + kOldSecond)) << text;
    EXPECT_EQ(state_.cursor, first);
  }
  // The text is a valid target this time, so it is the operation alone that makes the call insert
  // nothing.
  block_.operation = CBLXML_OPERATION_WRITE_RECORD;
  setText("tgt");
  xe_xml_dom_insertPIPT(&block_);
  EXPECT_EQ(tree(), orders(kOldFirst + kOldSecond));
}

TEST_F(TreeUpdate, ADocumentWithoutCursorGetsNothing) {
  // A document that exists but has no cursor is left unchanged. It differs from a block with no
  // document at all, for which the next test expects a new one to be made.
  at(nullptr, nullptr);
  block_.operation = CBLXML_OPERATION_INSERT_TEXT;
  setText("x");
  xe_xml_dom_insertPIPT(&block_);
  EXPECT_EQ(tree(), orders(kOldFirst + kOldSecond));
  EXPECT_EQ(state_.cursor, nullptr);
}

TEST(InsertIntoAFileWithoutDocument, TheNodeBecomesTheOnlyChildOfANewDocument) {
  struct Row {
    uint8_t operation;
    const char *text;
    std::string tree;
  };
  for (const Row &row : {Row{CBLXML_OPERATION_INSERT_INSTRUCTION, "xml-stylesheet href=\"a\"",
                             "<?xml-stylesheet href=\"a\"?>"},
                         Row{CBLXML_OPERATION_INSERT_TEXT, "<!DOCTYPE r>", "raw\"<!DOCTYPE r>\\x0D\\x0A\""}}) {
    // The zeroed block has no document, so the call makes both a state and a document node and
    // hands them over through block.document.
    XmlFileControlBlock block{};
    block.operation = row.operation;
    // A local copy is needed because insert_text points to characters that aren't const.
    std::string text = row.text;
    block.insert_text = &text[0];
    block.insert_text_length = static_cast<uint32_t>(text.size());
    xe_xml_dom_insertPIPT(&block);
    ASSERT_NE(block.document, nullptr);
    DomNode *document = block.document->document_node;
    EXPECT_EQ(cblxml_test::checkDomInvariants(document), "");
    EXPECT_EQ(cblxml_test::printTree(document), row.tree);
    EXPECT_EQ(block.document->cursor, nodeFirstChild(document));
    EXPECT_EQ(block.document->cursor_mark, 0);
    EXPECT_EQ(block.status, 0);
    // The caller owns both parts: the tree is freed through its document node, then the state that
    // pointed to it.
    xe_xml_dom_free_node(document, 0);
    cblxml_free(block.document);
  }
}

// ---- Deep trees and failed allocations -------------------------------------

TEST_F(TreeUpdate, ARewriteFreesAHundredThousandLevelsBelowTheCursor) {
  DomNode *first = element("order");
  DomNode *deepest = first;
  // Links a chain of 100000 nested elements under the first order, each the child of the one
  // before, without going through the parser.
  for (int level = 0; level < 100000; ++level) {
    DomNode *child = nullptr;
    ASSERT_EQ(xe_xml_dom_element_node(document_.document(), &child, "deep", nullptr), 0);
    ASSERT_EQ(linkNode(deepest, child), 0);
    deepest = child;
  }
  at(deepest, nullptr);
  block_.operation = CBLXML_OPERATION_INSERT_TEXT;
  setText("t");
  // Inserting beside the deepest element moves the cursor to the new text node, so it now lies at
  // the very bottom of what is about to be replaced.
  xe_xml_dom_insertPIPT(&block_);
  EXPECT_EQ(state_.cursor, nodeNextSibling(deepest));
  block_.item = item("order");
  // The update has to notice that the cursor is inside the old element however deep it lies, and
  // free the whole chain. A free that called itself once for each level could use up the stack
  // here.
  xe_xml_dom_modify(&block_, first);
  EXPECT_EQ(block_.status, 0);
  EXPECT_EQ(tree(), orders(kNewOrder + kOldSecond));
  EXPECT_EQ(state_.cursor, element("order"));
}

// Every allocation of an update made to fail in turn: the update either
// succeeds whole (status 0, the whole record in the tree, the cursor on it)
// or fails with CBLXML_STATUS_NO_PLACE and leaves the tree and the cursor
// exactly as they were; never a record with nodes missing reported as
// written.  Nothing leaks either way.
struct FailingUpdate {
  const char *title;
  bool at_attribute;  // the cursor on the second order's id, else on the first order
  const char *item;
  uint8_t operation;  // 0: a record write with content; 9, 10; 12: a rewrite at the cursor
  std::string updated;
  // A function rather than a node, since each round parses a new document and the node has to be
  // looked up from that document's root.
  DomNode *(*cursor_after)(DomNode *root);  // where the cursor is after a success
};

DomNode *secondChild(DomNode *root) { return nodeNextSibling(nodeFirstChild(root)); }
DomNode *firstChild(DomNode *root) { return nodeFirstChild(root); }
// Follows orders, first order, item, then its sibling line, down to qty. It fits only the tree in
// which the update has already added the line.
DomNode *firstQuantity(DomNode *root) {
  return nodeFirstChild(nodeNextSibling(nodeFirstChild(nodeFirstChild(root))));
}
// From the second order's id to the attribute after it, which is where the replaced status stands.
DomNode *newStatusAttribute(DomNode *root) {
  return nodeNextSibling(nodeFirstAttribute(secondChild(root)));
}

// These rows are put together at start-up from the strings above, so those must stay defined
// earlier in the file. "some text" serves two rows: as text it gets a line end, as an instruction
// it splits into the target "some" and the data "text".
const std::vector<FailingUpdate> kFailingUpdates = {
    {"RecordBesideItsElement", false, "order", 0, orders(kOldFirst + kNewOrder + kOldSecond),
     secondChild},
    {"AttributeItemWritesItsElement", false, "status", 0,
     orders(kOldFirst + kNewOrder + kOldSecond), secondChild},
    {"RecordBuiltDownToItsElement", false, "qty", 0,
     orders("<order id=\"1\"><item>\"pen\"</item><line><qty>\"5\"</qty></line></order>" +
            kOldSecond),
     firstQuantity},
    {"AttributeBesideAnAttribute", true, "status", 0,
     orders(kOldFirst +
            "<order id=\"2\" status=\"done\">\"T2\"<item>\"ink\"</item>"
            "<line><qty>\"3\"</qty></line></order>"),
     newStatusAttribute},
    {"Rewrite", false, "order", CBLXML_OPERATION_REWRITE, orders(kNewOrder + kOldSecond),
     firstChild},
    {"Text", false, nullptr, CBLXML_OPERATION_INSERT_TEXT,
     orders(kOldFirst + "raw\"some text\\x0D\\x0A\"" + kOldSecond), secondChild},
    {"Instruction", false, nullptr, CBLXML_OPERATION_INSERT_INSTRUCTION,
     orders(kOldFirst + "<?some text?>" + kOldSecond), secondChild},
};

TEST_F(TreeUpdate, FailedAllocationsUpdateWholeOrNotAtAll) {
  const std::string original = orders(kOldFirst + kOldSecond);
  for (const FailingUpdate &update : kFailingUpdates) {
    SCOPED_TRACE(update.title);
    cblxml_test::sweepAllocationFailures([&](const cblxml_test::FailurePoint &point,
                                            bool *completed) {
      ParsedDocument fresh(kDocument);
      state_.document_node = fresh.document();
      DomNode *first = nodeFirstChild(fresh.root());
      DomNode *cursor = update.at_attribute ? nodeFirstAttribute(nodeNextSibling(first)) : first;
      at(cursor, update.item);
      // block_ is shared by the rounds, so a CBLXML_STATUS_NO_PLACE left by a failed round must be
      // cleared before the next.
      block_.status = 0;
      block_.operation = update.operation;
      setText("some text");
      // Failures are armed around the update alone; parsing, setup and the checks afterwards must
      // have their memory.
      point.arm();
      if (update.operation == 0) xe_xml_dom_insert(&block_, 1);
      else if (update.operation == CBLXML_OPERATION_REWRITE) xe_xml_dom_modify(&block_, first);
      else xe_xml_dom_insertPIPT(&block_);
      point.disarm();
      ASSERT_EQ(cblxml_test::checkDomInvariants(fresh.document()), "");
      const std::string dump = cblxml_test::printTree(fresh.document());
      if (block_.status == CBLXML_STATUS_OK) {
        EXPECT_EQ(dump, update.updated);
        *completed = dump == update.updated;
        // cursor_after follows fixed links through the tree, so it is called only when the tree
        // has the expected shape; on another it could run into a null node.
        if (*completed) {
          EXPECT_EQ(state_.cursor, update.cursor_after(fresh.root()));
        }
      } else {
        EXPECT_EQ(block_.status, CBLXML_STATUS_NO_PLACE);
        EXPECT_EQ(dump, original);
        // The cursor must be the very node it was before the call, so an update can't free the old
        // element and put an equal one in its place.
        EXPECT_EQ(state_.cursor, cursor);
      }
      state_.document_node = document_.document();
    });
  }
}

// The document element rewritten from its record, and an instruction or a
// text written into a file without a document, with allocations failing in
// turn: the whole result with status 0, or CBLXML_STATUS_NO_PLACE with the
// old element (or no document) left.
TEST_F(TreeUpdate, FailedAllocationsRewriteTheDocumentElementWholeOrNotAtAll) {
  RecordLayout single({"01 config", "05 mode ATTRIBUTE PIC X(4)", "05 level PIC 9(2)",
                       "05 note PIC X(100)"});
  RecordTable single_table({&single});
  // The area is mode (4 bytes), level (2) and note (100), 106 in all, in the order of the layout.
  const std::string area = "fast07" + std::string(100, 'n');
  memcpy(single.area(), area.data(), area.size());
  xe_xml_rec_count_reset_maximum(single_table.record(0));
  const std::string old_text = "<config mode=\"slow\"><level>3</level></config>";
  const std::string old_tree = "<config mode=\"slow\"><level>\"3\"</level></config>";
  const std::string new_tree = "<config mode=\"fast\"><level>\"7\"</level><note>\"" +
                               std::string(100, 'n') + "\"</note></config>";
  cblxml_test::sweepAllocationFailures([&](const cblxml_test::FailurePoint &point,
                                          bool *completed) {
    ParsedDocument config(old_text);
    DocumentState state{config.document(), config.root(), 0};
    // A new block for each round starts with status 0, so nothing needs to be reset as it does for
    // the shared block.
    XmlFileControlBlock block{};
    block.document = &state;
    block.records = single_table.records();
    block.record_count = 1;
    block.record_number = 1;
    block.document_record = 1;
    block.dm_handle = handle_.get();
    block.item = single.item("config");
    // Kept from before the update, so that a failed rewrite can be checked to have left this same
    // node as root and cursor.
    DomNode *old_root = config.root();
    point.arm();
    xe_xml_dom_modify(&block, old_root);
    point.disarm();
    ASSERT_EQ(cblxml_test::checkDomInvariants(config.document()), "");
    const std::string dump = cblxml_test::printTree(config.document());
    if (block.status == CBLXML_STATUS_OK) {
      EXPECT_EQ(dump, new_tree);
      EXPECT_EQ(state.cursor, config.root());
      *completed = dump == new_tree;
    } else {
      EXPECT_EQ(block.status, CBLXML_STATUS_NO_PLACE);
      EXPECT_EQ(dump, old_tree);
      EXPECT_EQ(state.cursor, old_root);
    }
  });
}

TEST(InsertIntoAFileWithoutDocument, FailedAllocationsMakeTheDocumentOrNothing) {
  for (uint8_t operation : {CBLXML_OPERATION_INSERT_INSTRUCTION, CBLXML_OPERATION_INSERT_TEXT}) {
    // Converted to int because a uint8_t would be printed as a character.
    SCOPED_TRACE(int(operation));
    // Text at the document's level must be markup that may stand there.
    const bool text_operation = operation == CBLXML_OPERATION_INSERT_TEXT;
    const std::string inserted = text_operation ? "<!--tgt some data-->" : "tgt some data";
    const std::string expected =
        text_operation ? "raw\"<!--tgt some data-->\\x0D\\x0A\"" : "<?tgt some data?>";
    cblxml_test::sweepAllocationFailures([&](const cblxml_test::FailurePoint &point,
                                            bool *completed) {
      XmlFileControlBlock block{};
      block.operation = operation;
      std::string text = inserted;
      block.insert_text = &text[0];
      block.insert_text_length = static_cast<uint32_t>(text.size());
      point.arm();
      xe_xml_dom_insertPIPT(&block);
      point.disarm();
      if (block.status == CBLXML_STATUS_OK) {
        ASSERT_NE(block.document, nullptr);
        DomNode *document = block.document->document_node;
        EXPECT_EQ(cblxml_test::printTree(document), expected);
        EXPECT_EQ(block.document->cursor, nodeFirstChild(document));
        *completed = true;
        // Freed only after a success, since then the block holds a state and a tree that belong to
        // the caller.
        xe_xml_dom_free_node(document, 0);
        cblxml_free(block.document);
      } else {
        EXPECT_EQ(block.status, CBLXML_STATUS_NO_PLACE);
        // After a failure nothing is handed over, so the caller has nothing to free; anything made
        // before the failed allocation must already have been released by the update.
        EXPECT_EQ(block.document, nullptr);
      }
    });
  }
}

}  // namespace
