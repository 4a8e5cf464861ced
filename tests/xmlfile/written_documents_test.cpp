// Documents the library writes load again, in the cases that once broke
// them: the reserved xml prefix of a loaded document, prefixed item names
// under a namespace, and what a program inserts as it stands (operations 9
// and 10), which is refused when the document could not hold it.
#include <gtest/gtest.h>

#include <string>

#include "base/memory.h"
#include "tree/dom_node.h"
#include "tree/record_layout_builder.hpp"
#include "xmlfile/one_record_file.hpp"
#include "xmlfile/xmlfile_fixture.hpp"

namespace {

using cblxml_test::FileBlock;
using cblxml_test::RecordTable;
using cblxml_test::ScratchFolder;

using cblxml_test::kBareText;

using WrittenDocuments = cblxml_test::OneRecordFile;

// A loaded document's xml:lang and xml:space are written back under the
// prefix xml, which is never declared (binding its namespace to another
// prefix makes the document malformed), and a record item named xml:lang
// reads them.
TEST_F(WrittenDocuments, TheXmlPrefixIsWrittenAsItIsAndNeverDeclared) {
  folder_.write("document.xml",
                "<doc xml:lang=\"en\"><p xml:space=\"preserve\" xml:lang=\"fr\">un</p></doc>");
  RecordTable records({{"1 doc", "2 xml:lang PIC X(2) ATTRIBUTE", "2 p", "3 xml:space PIC X(8) ATTRIBUTE",
                        "3 xml:lang PIC X(2) ATTRIBUTE", "3 - PIC X(4)"}});
  FileBlock file;
  describe(file, records, kBareText);
  ASSERT_EQ(file.open(CBLXML_OPEN_INPUT_OUTPUT), 0);
  ASSERT_EQ(file.call(CBLXML_OPERATION_LOAD), 1);
  EXPECT_EQ(area(records), "enpreservefrun  ");
  // A change, so that the loaded tree itself is written.
  char instruction[] = "seen yes";
  file.block.insert_text_length = sizeof instruction - 1;
  ASSERT_EQ(file.call(CBLXML_OPERATION_INSERT_INSTRUCTION, instruction), 0);
  const std::string written =
      "<doc xml:lang=\"en\"><p xml:space=\"preserve\" xml:lang=\"fr\">un</p></doc><?seen yes?>";
  EXPECT_EQ(file.call(CBLXML_OPERATION_WRITE_DOCUMENT), int32_t(written.size()));
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(cblxml_test::readFile(path_), written);
  memset(records.layout(0).area(), '*', records.layout(0).areaSize());
  EXPECT_EQ(load(records), 1);
  EXPECT_EQ(area(records), "enpreservefrun  ");
}

// Item names with a prefix under a namespace: the record's own document
// declares every prefix it uses (also one whose URI is its parent's), and
// reads back into the record, although a loaded node keeps only its local
// name.
TEST_F(WrittenDocuments, PrefixedItemNamesReadTheirOwnDocumentBack) {
  RecordTable records({{"1 p:doc NAMESPACE urn:one", "2 q:item NAMESPACE urn:one PIC X(5)",
                        "2 q:code NAMESPACE urn:one PIC X(3) ATTRIBUTE",
                        "2 r:other NAMESPACE urn:two PIC X(4)"}});
  memcpy(records.layout(0).area(), "applexyzpear", 12);
  {
    FileBlock file;
    describe(file, records, kBareText);
    ASSERT_EQ(file.open(CBLXML_OPEN_OUTPUT), 0);
    file.call(CBLXML_OPERATION_WRITE_DOCUMENT);
    EXPECT_EQ(file.close(), 0);
  }
  EXPECT_EQ(cblxml_test::readFile(path_),
            "<p:doc xmlns:p=\"urn:one\" xmlns:q=\"urn:one\" q:code=\"xyz\">"
            "<q:item>apple</q:item><r:other xmlns:r=\"urn:two\">pear</r:other>"
            "</p:doc>");
  memset(records.layout(0).area(), '*', records.layout(0).areaSize());
  EXPECT_EQ(load(records), 1);
  EXPECT_EQ(area(records), "applexyzpear");
}

// Operation 9 and 10 insert the program's bytes as they stand; what would
// make the written document malformed is refused with -8, and the tree,
// the cursor and the unsaved-change flag stay as they were.
TEST_F(WrittenDocuments, InsertionsThatWouldBreakTheDocumentAreRefused) {
  const struct {
    uint8_t operation;
    const char *text;
    bool accepted;
  } cases[] = {
      {CBLXML_OPERATION_INSERT_INSTRUCTION, "audit seen", true},
      {CBLXML_OPERATION_INSERT_INSTRUCTION, "audit", true},
      {CBLXML_OPERATION_INSERT_INSTRUCTION, "xml-stylesheet href=\"a.xsl\"", true},
      {CBLXML_OPERATION_INSERT_INSTRUCTION, "audit a?>b", false},
      {CBLXML_OPERATION_INSERT_INSTRUCTION, "audit ?>", false},
      {CBLXML_OPERATION_INSERT_INSTRUCTION, "xml version=\"1.0\"", false},
      {CBLXML_OPERATION_INSERT_INSTRUCTION, "XML data", false},
      {CBLXML_OPERATION_INSERT_INSTRUCTION, "xMl", false},
      {CBLXML_OPERATION_INSERT_INSTRUCTION, "1audit data", false},
      {CBLXML_OPERATION_INSERT_INSTRUCTION, "au<dit", false},
      {CBLXML_OPERATION_INSERT_INSTRUCTION, "a:b data", false},
      {CBLXML_OPERATION_INSERT_INSTRUCTION, "", false},
      {CBLXML_OPERATION_INSERT_INSTRUCTION, " audit", false},
      {CBLXML_OPERATION_INSERT_TEXT, "<!-- kept as written -->", true},
      {CBLXML_OPERATION_INSERT_TEXT, "<note>plain &amp; <b>bold</b></note>", true},
      {CBLXML_OPERATION_INSERT_TEXT, "", true},
      {CBLXML_OPERATION_INSERT_TEXT, "<note>", false},
      {CBLXML_OPERATION_INSERT_TEXT, "</order><order>", false},
      {CBLXML_OPERATION_INSERT_TEXT, "a < b", false},
      {CBLXML_OPERATION_INSERT_TEXT, "fish & chips", false},
      {CBLXML_OPERATION_INSERT_TEXT, "&nbsp;", false},
      {CBLXML_OPERATION_INSERT_TEXT, "<x:y/>", false},
      {CBLXML_OPERATION_INSERT_TEXT, "<?xml version=\"1.0\"?>", false},
  };
  const std::string document =
      "<orders><order id=\"1\"><item>Apple</item></order><order id=\"2\"><item>Pear</item>"
      "</order></orders>";
  RecordTable records({{"1 orders", "2 order", "3 id PIC 9(3) ATTRIBUTE", "3 item PIC X(8)"}});
  for (const auto &row : cases) {
    SCOPED_TRACE(std::to_string(row.operation) + " \"" + row.text + "\"");
    folder_.write("document.xml", document);
    FileBlock file;
    describe(file, records, kBareText);
    file.block.item = records.layout(0).item("order");
    ASSERT_EQ(file.open(CBLXML_OPEN_INPUT_OUTPUT), 0);
    ASSERT_EQ(file.call(CBLXML_OPERATION_LOAD), 1);
    ASSERT_EQ(file.call(CBLXML_OPERATION_READ), 0);
    const DomNode *cursor = file.block.document->cursor;
    std::string text = row.text;
    file.block.insert_text_length = static_cast<uint32_t>(text.size());
    const int32_t status = file.call(row.operation, &text[0]);
    if (!row.accepted) {
      EXPECT_EQ(status, CBLXML_STATUS_NO_PLACE);
      EXPECT_EQ(file.block.document->cursor, cursor);
      EXPECT_EQ(file.block.flags & CBLXML_FILE_CHANGED, 0u);
      // Nothing changed: a write gives the document as it was.
      file.block.flags |= CBLXML_FILE_CHANGED;
    } else {
      EXPECT_EQ(status, 0);
    }
    const int32_t written = file.call(CBLXML_OPERATION_WRITE_DOCUMENT);
    EXPECT_GT(written, 0);
    EXPECT_EQ(file.close(), 0);
    const std::string text_written = cblxml_test::readFile(path_);
    if (!row.accepted) {
      EXPECT_EQ(text_written, document);
    }
    // Whatever was accepted loads again.
    EXPECT_EQ(load(records), 1) << text_written;
  }
}

// The XML declaration is accepted where it opens the document: in a file
// that has none yet, as the first thing written.  Anywhere else it is
// refused; and its data must be a declaration.
TEST_F(WrittenDocuments, TheXmlDeclarationOnlyOpensADocument) {
  RecordTable records({{"1 note PIC X(5)"}});
  memcpy(records.layout(0).area(), "hello", 5);
  const struct {
    const char *declaration;
    bool accepted;
  } cases[] = {
      {"xml version=\"1.0\"", true},
      {"xml version=\"1.0\" encoding=\"UTF-8\"", true},
      {"xml", false},
      {"xml nonsense", false},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.declaration);
    FileBlock file;
    describe(file, records, kBareText);
    ASSERT_EQ(file.open(CBLXML_OPEN_OUTPUT), 0);
    std::string text = row.declaration;
    file.block.insert_text_length = static_cast<uint32_t>(text.size());
    EXPECT_EQ(file.call(CBLXML_OPERATION_INSERT_INSTRUCTION, &text[0]),
              row.accepted ? 0 : CBLXML_STATUS_NO_PLACE);
    // A second declaration after it is refused.
    if (row.accepted) {
      EXPECT_EQ(file.call(CBLXML_OPERATION_INSERT_INSTRUCTION, &text[0]), CBLXML_STATUS_NO_PLACE);
    }
    EXPECT_GT(file.call(CBLXML_OPERATION_WRITE_DOCUMENT), 0);
    EXPECT_EQ(file.close(), 0);
    const std::string written = cblxml_test::readFile(path_);
    EXPECT_EQ(written, row.accepted ? "<?" + text + "?><note>hello</note>" : "<note>hello</note>");
    EXPECT_EQ(load(records), 1);
  }
}

}  // namespace
