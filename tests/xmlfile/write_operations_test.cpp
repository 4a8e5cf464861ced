// The record operations that change a document: write a record into a new
// document (7, 8), delete (11) and rewrite (12), with the cursor and the
// unsaved-changes flag each leaves, the cutting of a new tree down to the
// current item, and the whole document written afterwards with its exact
// bytes; and attribute items written at an attribute cursor.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/memory.h"
#include "tree/dom_node.h"
#include "tree/record_layout_builder.hpp"
#include "xmlfile/xmlfile_fixture.hpp"
#include "support/allocation_sweep.hpp"

namespace {

using cblxml_test::FileBlock;
using cblxml_test::RecordTable;
using cblxml_test::ScratchFolder;
using cblxml_test::readFile;

constexpr uint32_t kBareText =
    CBLXML_FILE_SCHEMA_MODE | CBLXML_FILE_NO_SCHEMA_ATTRIBUTES | CBLXML_FILE_NO_LINE_ENDS;

const char kThreeOrders[] =
    "<orders><order id=\"1\"><item>Apple</item></order>"
    "<order id=\"2\"><item>Pear</item></order>"
    "<?audit checked?>"
    "<order id=\"3\"><item>Fig</item></order></orders>";

class WriteOperations : public ::testing::Test {
 protected:
  WriteOperations()
      : WriteOperations({{"1 orders", "2 order", "3 id PIC 9(3) ATTRIBUTE", "3 item PIC X(8)"},
                         {"1 invoice", "2 total PIC 9(5)"}}) {}
  explicit WriteOperations(std::initializer_list<std::vector<std::string>> records)
      : records_(records) {}
  void SetUp() override {
    live_before_ = cblxml_live_blocks();
    file_.block.records = records_.records();
    file_.block.record_count = records_.count();
    file_.block.record_number = 1;
    file_.block.item = records_.layout(0).item("order");
    file_.block.flags = kBareText;
    path_ = folder_.file("orders.xml");
    file_.setName(path_, 64);
  }
  void TearDown() override {
    file_.close();
    EXPECT_EQ(cblxml_live_blocks(), live_before_) << "blocks leaked";
  }
  void setArea(const char *bytes) { memcpy(records_.layout(0).area(), bytes, 11); }
  std::string area() {
    return std::string(reinterpret_cast<const char *>(records_.layout(0).area()), 11);
  }
  void useItem(const char *name) { file_.block.item = records_.layout(0).item(name); }
  int32_t call(uint8_t operation) { return file_.call(operation); }
  bool changed() const { return (file_.block.flags & CBLXML_FILE_CHANGED) != 0; }
  DomNode *cursor() const { return file_.block.document->cursor; }
  // The three orders loaded from an input-output file; the area holds the
  // first, and one read moves to the second.
  void loadThreeOrders() {
    folder_.write("orders.xml", kThreeOrders);
    ASSERT_EQ(file_.open(CBLXML_OPEN_INPUT_OUTPUT), 0);
    ASSERT_EQ(call(CBLXML_OPERATION_LOAD), 1);
    ASSERT_EQ(area(), "001Apple   ");
  }

  RecordTable records_;
  ScratchFolder folder_;
  FileBlock file_;
  std::string path_;
  long live_before_ = 0;
};

// A record written into a file without a document builds the tree from the
// record, cut down to the current item, and outputs nothing; the whole
// write then outputs that tree.
TEST_F(WriteOperations, RecordIntoNewDocumentIsCutToTheItem) {
  const struct {
    uint8_t operation;
    const char *item;
    const char *cursor_name;
    const char *written;
  } cases[] = {
      {7, "item", "item", "<orders><order id=\"1\"><item>Apple</item></order></orders>"},
      {7, "order", "order", "<orders><order id=\"1\"/></orders>"},
      {8, "order", "order", "<orders><order id=\"1\"><item>Apple</item></order></orders>"},
      {7, "id", "id", "<orders><order id=\"1\"/></orders>"},
      {7, "orders", "orders", "<orders/>"},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(std::to_string(row.operation) + " " + row.item);
    ASSERT_EQ(file_.open(CBLXML_OPEN_OUTPUT), 0);
    setArea("001Apple   ");
    useItem(row.item);
    EXPECT_EQ(call(row.operation), 0);
    EXPECT_EQ(readFile(path_), "") << "nothing is output";
    EXPECT_TRUE(changed());
    EXPECT_EQ(file_.block.document_record, 1u);
    ASSERT_NE(file_.block.document, nullptr);
    ASSERT_NE(cursor(), nullptr);
    EXPECT_STREQ(nodeName(cursor()), row.cursor_name);
    const std::string written = row.written;
    EXPECT_EQ(call(CBLXML_OPERATION_WRITE_DOCUMENT), int32_t(written.size()));
    EXPECT_FALSE(changed());
    EXPECT_EQ(file_.block.document, nullptr);
    EXPECT_EQ(file_.close(), 0);
    EXPECT_EQ(readFile(path_), written);
  }
}

TEST_F(WriteOperations, RecordWriteNeedsATargetAndTheDocumentsRecord) {
  // A data item is a target for operation 7 too.
  file_.block.flags |= CBLXML_FILE_IN_DATA_ITEM;
  std::string item(40, '*');
  file_.name = item;
  file_.block.file_name = &file_.name[0];
  file_.block.file_name_length = 40;
  ASSERT_EQ(file_.open(CBLXML_OPEN_OUTPUT), 0);
  setArea("001Apple   ");
  EXPECT_EQ(call(CBLXML_OPERATION_WRITE_TEXT_CONTENT), 0);
  EXPECT_EQ(file_.name, item) << "nothing is output";
  // The document holds record 1: record 2 does not fit it; without a cursor
  // there is no place for a record.
  file_.block.record_number = 2;
  EXPECT_EQ(call(CBLXML_OPERATION_WRITE_TEXT_CONTENT), CBLXML_STATUS_RECORD_MISMATCH);
  file_.block.record_number = 1;
  file_.block.document->cursor = nullptr;
  EXPECT_EQ(call(CBLXML_OPERATION_WRITE_RECORD), CBLXML_STATUS_NO_PLACE);
  const std::string written = "<orders><order id=\"1\"/></orders>";
  EXPECT_EQ(call(CBLXML_OPERATION_WRITE_DOCUMENT), int32_t(written.size()));
  EXPECT_EQ(file_.name, written + std::string(40 - written.size(), ' '));
}

// Before any record operation no document record is set: the whole write
// takes the record that record_number names.
TEST_F(WriteOperations, WholeWriteOfANewFileTakesTheNamedRecord) {
  file_.block.record_number = 2;
  file_.block.item = records_.layout(1).item("invoice");
  memcpy(records_.layout(1).area(), "00042", 5);
  ASSERT_EQ(file_.open(CBLXML_OPEN_OUTPUT), 0);
  ASSERT_EQ(file_.block.document_record, 0u);
  const std::string written = "<invoice><total>42</total></invoice>";
  EXPECT_EQ(call(CBLXML_OPERATION_WRITE_DOCUMENT), int32_t(written.size()));
  EXPECT_EQ(file_.block.document_record, 2u);
  EXPECT_EQ(file_.close(), 0);
  EXPECT_EQ(readFile(path_), written);
  // A record number that names no description is refused, not read.
  file_.block.document_record = 0;
  file_.block.record_number = 3;
  ASSERT_EQ(file_.open(CBLXML_OPEN_OUTPUT), 0);
  EXPECT_EQ(call(CBLXML_OPERATION_WRITE_DOCUMENT), CBLXML_STATUS_RECORD_MISMATCH);
}

TEST_F(WriteOperations, DeletingTheCursorMakesTheNextReadTakeItsSibling) {
  loadThreeOrders();
  ASSERT_EQ(call(CBLXML_OPERATION_READ), 0);
  ASSERT_EQ(area(), "002Pear    ");
  DomNode *third = nodeNextSibling(nodeNextSibling(cursor()));  // past the instruction
  EXPECT_EQ(call(CBLXML_OPERATION_DELETE), 0);
  EXPECT_TRUE(changed());
  // The element that followed, not the instruction between them, from
  // which a read would start over at the first order.
  EXPECT_EQ(cursor(), third);
  EXPECT_EQ(file_.block.document->cursor_mark, -1);
  EXPECT_EQ(call(CBLXML_OPERATION_READ), 0);
  EXPECT_EQ(area(), "003Fig     ");
  EXPECT_EQ(call(CBLXML_OPERATION_READ), CBLXML_STATUS_NO_CURSOR);
  // The changed tree is written over the file.
  const std::string written =
      "<orders><order id=\"1\"><item>Apple</item></order><?audit checked?>"
      "<order id=\"3\"><item>Fig</item></order></orders>";
  EXPECT_EQ(call(CBLXML_OPERATION_WRITE_DOCUMENT), int32_t(written.size()));
  EXPECT_FALSE(changed());
  EXPECT_EQ(file_.close(), 0);
  EXPECT_EQ(readFile(path_), written);
}

// The cursor on an attribute of the deleted element moves off the freed
// subtree: to the element's next sibling (read next), or to its parent
// when nothing follows.
TEST_F(WriteOperations, DeletingTheElementAroundTheCursorMovesTheCursorOff) {
  const struct {
    int reads;  // reads after the load: 1 to the second order, 2 to the third
    const char *cursor_name;
    int32_t mark;
    const char *written;
  } cases[] = {
      {1, "order", -1,
       "<orders><order id=\"1\"><item>Apple</item></order><?audit checked?>"
       "<order id=\"3\"><item>Fig</item></order></orders>"},
      {2, "orders", 0,
       "<orders><order id=\"1\"><item>Apple</item></order><order id=\"2\"><item>Pear</item>"
       "</order><?audit checked?></orders>"},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.reads);
    loadThreeOrders();
    for (int i = 0; i < row.reads; ++i) ASSERT_EQ(call(CBLXML_OPERATION_READ), 0);
    useItem("id");
    file_.block.occurrence = 1;
    ASSERT_EQ(call(CBLXML_OPERATION_POSITION), 0);
    ASSERT_EQ(cursor()->kind, DOM_ATTRIBUTE);
    useItem("order");
    EXPECT_EQ(call(CBLXML_OPERATION_DELETE), 0);
    ASSERT_NE(cursor(), nullptr);
    EXPECT_STREQ(nodeName(cursor()), row.cursor_name);
    EXPECT_EQ(file_.block.document->cursor_mark, row.mark);
    const std::string written = row.written;
    EXPECT_EQ(call(CBLXML_OPERATION_WRITE_DOCUMENT), int32_t(written.size()));
    EXPECT_EQ(file_.close(), 0);
    EXPECT_EQ(readFile(path_), written);
  }
}

TEST_F(WriteOperations, DeleteAndRewriteReportWhatIsMissing) {
  for (uint8_t operation : {CBLXML_OPERATION_DELETE, CBLXML_OPERATION_REWRITE}) {
    SCOPED_TRACE(int(operation));
    folder_.write("orders.xml", kThreeOrders);
    ASSERT_EQ(file_.open(CBLXML_OPEN_INPUT_OUTPUT), 0);
    EXPECT_EQ(call(operation), CBLXML_STATUS_NO_DOCUMENT);
    EXPECT_EQ(file_.close(), 0);
    loadThreeOrders();
    file_.block.record_number = 2;
    EXPECT_EQ(call(operation), CBLXML_STATUS_RECORD_MISMATCH);
    file_.block.record_number = 1;
    // At the last order, the root item is nowhere below the cursor.
    file_.block.document->cursor =
        nodeLastChild(nodeFirstChild(file_.block.document->document_node));
    useItem("orders");
    EXPECT_EQ(call(operation), CBLXML_STATUS_RECORD_MISMATCH);
    useItem("order");
    file_.block.document->cursor = nullptr;
    EXPECT_EQ(call(operation), CBLXML_STATUS_NO_CURSOR);
    EXPECT_FALSE(changed());
    EXPECT_EQ(file_.close(), 0);
    EXPECT_EQ(readFile(path_), kThreeOrders) << "the file is untouched";
  }
}

// Records written one after the other: the first starts the document, each
// further one goes after the one before (operation 7 without the item's
// child elements).
TEST_F(WriteOperations, RecordsWrittenOneAfterTheOther) {
  ASSERT_EQ(file_.open(CBLXML_OPEN_OUTPUT), 0);
  const struct {
    uint8_t operation;
    const char *area;
  } writes[] = {{8, "001Apple   "}, {8, "002Pear    "}, {7, "003Fig     "}};
  for (const auto &row : writes) {
    SCOPED_TRACE(row.area);
    setArea(row.area);
    EXPECT_EQ(call(row.operation), 0);
    EXPECT_TRUE(changed());
    EXPECT_EQ(readFile(path_), "");
  }
  const std::string written =
      "<orders><order id=\"1\"><item>Apple</item></order><order id=\"2\"><item>Pear</item>"
      "</order><order id=\"3\"/></orders>";
  EXPECT_EQ(call(CBLXML_OPERATION_WRITE_DOCUMENT), int32_t(written.size()));
  EXPECT_FALSE(changed());
  EXPECT_EQ(file_.close(), 0);
  EXPECT_EQ(readFile(path_), written);
}

TEST_F(WriteOperations, RewriteReplacesTheElementAtTheCursor) {
  loadThreeOrders();
  ASSERT_EQ(call(CBLXML_OPERATION_READ), 0);
  setArea("009Plum   ");
  EXPECT_EQ(call(CBLXML_OPERATION_REWRITE), 0);
  EXPECT_TRUE(changed());
  ASSERT_NE(cursor(), nullptr);
  EXPECT_STREQ(nodeName(cursor()), "order");
  EXPECT_STREQ(nodeValue(nodeFirstAttribute(cursor())), "9");
  const std::string written =
      "<orders><order id=\"1\"><item>Apple</item></order><order id=\"9\"><item>Plum</item>"
      "</order><?audit checked?><order id=\"3\"><item>Fig</item></order></orders>";
  EXPECT_EQ(call(CBLXML_OPERATION_WRITE_DOCUMENT), int32_t(written.size()));
  EXPECT_EQ(file_.close(), 0);
  EXPECT_EQ(readFile(path_), written);
}

TEST_F(WriteOperations, InstructionAndTextGoAfterTheCursor) {
  loadThreeOrders();
  ASSERT_EQ(call(CBLXML_OPERATION_READ), 0);
  char instruction[] = "audit seen";
  file_.block.insert_text_length = sizeof instruction - 1;
  EXPECT_EQ(file_.call(CBLXML_OPERATION_INSERT_INSTRUCTION, instruction), 0);
  EXPECT_TRUE(changed());
  ASSERT_NE(cursor(), nullptr);
  EXPECT_EQ(cursor()->kind, DOM_PROCESSING_INSTRUCTION);
  EXPECT_EQ(file_.block.document->cursor_mark, 0);
  char text[] = "<!-- kept as written -->";
  file_.block.insert_text_length = sizeof text - 1;
  EXPECT_EQ(file_.call(CBLXML_OPERATION_INSERT_TEXT, text), 0);
  EXPECT_EQ(cursor()->kind, DOM_TEXT);
  const std::string written =
      "<orders><order id=\"1\"><item>Apple</item></order><order id=\"2\"><item>Pear</item>"
      "</order><?audit seen?><!-- kept as written --><?audit checked?><order id=\"3\">"
      "<item>Fig</item></order></orders>";
  EXPECT_EQ(call(CBLXML_OPERATION_WRITE_DOCUMENT), int32_t(written.size()));
  EXPECT_EQ(file_.close(), 0);
  EXPECT_EQ(readFile(path_), written);
}

// An instruction inserted into an empty file is the whole document; the
// first record written goes into that document.
TEST_F(WriteOperations, InstructionBeforeTheFirstRecord) {
  ASSERT_EQ(file_.open(CBLXML_OPEN_OUTPUT), 0);
  char instruction[] = "audit first";
  file_.block.insert_text_length = sizeof instruction - 1;
  EXPECT_EQ(file_.call(CBLXML_OPERATION_INSERT_INSTRUCTION, instruction), 0);
  setArea("001Apple   ");
  EXPECT_EQ(call(CBLXML_OPERATION_WRITE_RECORD), 0);
  const std::string written =
      "<?audit first?><orders><order id=\"1\"><item>Apple</item></order></orders>";
  EXPECT_EQ(call(CBLXML_OPERATION_WRITE_DOCUMENT), int32_t(written.size()));
  EXPECT_EQ(file_.close(), 0);
  EXPECT_EQ(readFile(path_), written);
}

// Record writes, a rewrite and an insertion into a loaded document with
// allocations failing in turn: status 0 with the whole record placed, or
// -8 with the tree as it was and no unsaved change; never a record with
// nodes missing reported as written.  The tree is checked by writing it
// as it stands.
TEST_F(WriteOperations, FailedAllocationsChangeTheDocumentWholeOrNotAtAll) {
  const std::string first = "<orders><order id=\"1\"><item>Apple</item></order>";
  const std::string rest = "<?audit checked?><order id=\"3\"><item>Fig</item></order></orders>";
  const std::string second = "<order id=\"2\"><item>Pear</item></order>";
  const std::string new_order = "<order id=\"9\"><item>Plum</item></order>";
  const struct {
    uint8_t operation;
    std::string written;
  } cases[] = {
      {CBLXML_OPERATION_WRITE_RECORD, first + second + new_order + rest},
      {CBLXML_OPERATION_WRITE_TEXT_CONTENT, first + second + "<order id=\"9\"/>" + rest},
      {CBLXML_OPERATION_REWRITE, first + new_order + rest},
      {CBLXML_OPERATION_INSERT_INSTRUCTION, first + second + "<?audit seen?>" + rest},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(int(row.operation));
    cblxml_test::sweepAllocationFailures([&](const cblxml_test::FailurePoint &point,
                                            bool *completed) {
      file_.block.flags = kBareText;
      setArea("001Apple   ");
      loadThreeOrders();
      ASSERT_EQ(call(CBLXML_OPERATION_READ), 0);
      setArea("009Plum   ");
      char instruction[] = "audit seen";
      file_.block.insert_text_length = sizeof instruction - 1;
      point.arm();
      const int32_t status = file_.call(row.operation, instruction);
      point.disarm();
      const std::string expected = status == 0 ? row.written : kThreeOrders;
      if (status == 0) {
        EXPECT_TRUE(changed());
        *completed = true;
      } else {
        EXPECT_EQ(status, CBLXML_STATUS_NO_PLACE);
        EXPECT_FALSE(changed());
        ASSERT_NE(cursor(), nullptr);
        EXPECT_STREQ(nodeValue(nodeFirstAttribute(cursor())), "2") << "the cursor stays";
      }
      file_.block.flags |= CBLXML_FILE_CHANGED;  // written as the tree stands
      EXPECT_EQ(call(CBLXML_OPERATION_WRITE_DOCUMENT), int32_t(expected.size()));
      EXPECT_EQ(file_.close(), 0);
      EXPECT_EQ(readFile(path_), expected);
    });
  }
}

}  // namespace

namespace {

// Operation 10 with the cursor on the document element puts the text
// beside it, at the document's own level, where only white space, comments,
// processing instructions and (before the element) a document type
// declaration may stand: anything else is refused with -8 and nothing
// changes; what is accepted is written and loads again.
TEST(TextBesideTheDocumentElement, OnlyWhatTheDocumentLevelHoldsIsAccepted) {
  const std::string document = "<orders><order id=\"1\"><item>Apple</item></order></orders>";
  const struct {
    const char *text;
    bool before;  // positioned on the document element: the text goes before it
    bool accepted;
  } cases[] = {
      {"<!-- written by the program -->", false, true},
      {"<?audit done?>", false, true},
      {"\n  ", false, true},
      {"", false, true},
      {"<!DOCTYPE orders>", true, true},
      {"<!DOCTYPE orders [<!ELEMENT orders ANY>]>", true, true},
      {"trailing words", false, false},
      {"<order id=\"2\"/>", false, false},
      {"<!-- a --> tail", false, false},
      {"<!DOCTYPE orders>", false, false},  // after the document element
      {"<!-- open", false, false},
      {"leading words", true, false},
      {"&amp;", true, false},
  };
  RecordTable records({{"1 orders", "2 order", "3 id PIC 9(3) ATTRIBUTE", "3 item PIC X(8)"}});
  ScratchFolder folder;
  for (const auto &row : cases) {
    SCOPED_TRACE(std::string(row.before ? "before: \"" : "after: \"") + row.text + "\"");
    const std::string path = folder.write("orders.xml", document);
    FileBlock file;
    file.block.records = records.records();
    file.block.record_count = 1;
    file.block.record_number = 1;
    file.block.item = records.layout(0).item("orders");
    file.block.flags = kBareText;
    file.setName(path);
    ASSERT_EQ(file.open(CBLXML_OPEN_INPUT_OUTPUT), 0);
    ASSERT_EQ(file.call(CBLXML_OPERATION_LOAD), 1);
    if (row.before) {
      file.block.occurrence = 1;
      ASSERT_EQ(file.call(CBLXML_OPERATION_POSITION), 0);
    }
    const DomNode *root = file.block.document->cursor;
    ASSERT_STREQ(nodeName(root), "orders");
    std::string text = row.text;
    file.block.insert_text_length = static_cast<uint32_t>(text.size());
    const int32_t status = file.call(CBLXML_OPERATION_INSERT_TEXT, &text[0]);
    if (!row.accepted) {
      EXPECT_EQ(status, CBLXML_STATUS_NO_PLACE);
      EXPECT_EQ(file.block.document->cursor, root);
      EXPECT_EQ(file.block.flags & CBLXML_FILE_CHANGED, 0u);
      EXPECT_EQ(file.close(), 0);
      EXPECT_EQ(readFile(path), document);
      continue;
    }
    EXPECT_EQ(status, 0);
    EXPECT_GT(file.call(CBLXML_OPERATION_WRITE_DOCUMENT), 0);
    EXPECT_EQ(file.close(), 0);
    const std::string written = readFile(path);
    if (text.find('<') != std::string::npos)
      EXPECT_NE(written.find(row.text), std::string::npos) << written;
    FileBlock again;
    again.block.records = records.records();
    again.block.record_count = 1;
    again.setName(path);
    ASSERT_EQ(again.open(CBLXML_OPEN_INPUT), 0);
    EXPECT_EQ(again.call(CBLXML_OPERATION_LOAD), 1) << written;
    EXPECT_EQ(again.close(), 0);
  }
}

// A file without a document: the text would be the document's first node,
// so the same holds.
TEST(TextBesideTheDocumentElement, AFileWithoutADocumentTakesOnlyMarkupOfTheDocumentLevel) {
  ScratchFolder folder;
  for (const char *text : {"<!DOCTYPE orders>", "words"}) {
    SCOPED_TRACE(text);
    FileBlock file;
    file.setName(folder.file("new.xml"));
    ASSERT_EQ(file.open(CBLXML_OPEN_OUTPUT), 0);
    std::string bytes = text;
    file.block.insert_text_length = static_cast<uint32_t>(bytes.size());
    const bool markup = bytes[0] == '<';
    EXPECT_EQ(file.call(CBLXML_OPERATION_INSERT_TEXT, &bytes[0]),
              markup ? 0 : CBLXML_STATUS_NO_PLACE);
    EXPECT_EQ(file.block.document != nullptr, markup);
    file.close();
  }
}

// Record operations whose item is an attribute: writing one sets the
// attribute of the element at the cursor (never a second attribute of the
// same name), and the document written afterwards loads again.
class AttributeRecords : public WriteOperations {
 protected:
  AttributeRecords()
      : WriteOperations({{"1 orders", "2 date PIC X(10) ATTRIBUTE", "2 order OCCURS 2",
                          "3 id PIC 9(3) ATTRIBUTE", "3 item PIC X(8)"}}) {}
  // Loads text from an input-output file, positions on item's occurrence
  // and reads to the end, as the fuzz target does.
  void loadAndReadToEnd(const char *text, const char *item, uint32_t occurrence) {
    folder_.write("orders.xml", text);
    ASSERT_EQ(file_.open(CBLXML_OPEN_INPUT_OUTPUT), 0);
    ASSERT_EQ(call(CBLXML_OPERATION_LOAD), 1);
    useItem(item);
    file_.block.occurrence = occurrence;
    call(CBLXML_OPERATION_POSITION);
    for (int i = 0; i < 16 && call(CBLXML_OPERATION_READ) == 0; ++i) {
    }
  }
};

// An attribute written (7, 8) or rewritten (12) at an attribute cursor
// replaces the element's attribute of that name with the record's value, in
// its place; the written document holds it once and loads again.
TEST_F(AttributeRecords, AttributeWrittenAtItsCursorReplacesTheElementsAttribute) {
  const char kDocument[] =
      "<orders date=\"2026-12-31\"><order id=\"1\"><item>Apple</item></order>"
      "<order id=\"2\"><item>Pear</item></order></orders>";
  const struct {
    uint8_t operation;
    const char *item;
    uint32_t occurrence;
    size_t offset;      // of the new value in the record area
    const char *value;  // put there before the operation
    const char *written;
  } cases[] = {
      {CBLXML_OPERATION_WRITE_RECORD, "date", 1, 0, "2027-01-01",
       "<orders date=\"2027-01-01\"><order id=\"1\"><item>Apple</item></order>"
       "<order id=\"2\"><item>Pear</item></order></orders>"},
      {CBLXML_OPERATION_WRITE_TEXT_CONTENT, "id", 0, 10, "009",
       "<orders date=\"2026-12-31\"><order id=\"9\"><item>Apple</item></order>"
       "<order id=\"2\"><item>Pear</item></order></orders>"},
      {CBLXML_OPERATION_REWRITE, "date", 1, 0, "2027-01-01",
       "<orders date=\"2027-01-01\"><order id=\"1\"><item>Apple</item></order>"
       "<order id=\"2\"><item>Pear</item></order></orders>"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.item) + " operation " + std::to_string(c.operation));
    loadAndReadToEnd(kDocument, c.item, c.occurrence);
    ASSERT_EQ(cursor()->kind, DOM_ATTRIBUTE);
    memcpy(records_.layout(0).area() + c.offset, c.value, strlen(c.value));
    EXPECT_EQ(call(c.operation), 0);
    ASSERT_EQ(cursor()->kind, DOM_ATTRIBUTE);
    EXPECT_STREQ(nodeName(cursor()), c.item);
    EXPECT_GT(call(CBLXML_OPERATION_WRITE_DOCUMENT), 0);
    EXPECT_EQ(readFile(path_), c.written);
    ASSERT_EQ(file_.close(), 0);
    ASSERT_EQ(file_.open(CBLXML_OPEN_INPUT), 0);
    EXPECT_EQ(call(CBLXML_OPERATION_LOAD), 1) << "the written document loads again";
    ASSERT_EQ(file_.close(), 0);
  }
}

}  // namespace
