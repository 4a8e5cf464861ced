// CBL_XMLIO_INTERFACE, dispatch: the first call initialises a block, bad
// operation codes, the writing operations that are not yet served, and the
// insert-text argument.
#include <gtest/gtest.h>

#include "tree/record_layout_builder.hpp"
#include "xmlfile/xmlfile_fixture.hpp"

namespace {

using cblxml_test::FileBlock;
using cblxml_test::RecordTable;

// The block's bytes other than status and the operation code.
std::vector<unsigned char> withoutStatus(const XmlFileControlBlock &block) {
  // Works on a copy, so taking a snapshot never alters the block under test.
  XmlFileControlBlock copy = block;
  // These two fields differ from call to call even when the operation is refused, so they are
  // zeroed to let two snapshots compare equal.
  copy.status = 0;
  copy.operation = 0;
  const auto *bytes = reinterpret_cast<const unsigned char *>(&copy);
  return std::vector<unsigned char>(bytes, bytes + sizeof copy);
}

// Codes 0 and 13 get the same status here as the others, though an initialised block answers them
// with a bad-operation status: the check for initialisation comes first. One block serves the
// whole loop, which works only because no refused call initialises it.
TEST(XmlFileDispatch, FirstCallOtherThanOpenLeavesTheBlockUninitialised) {
  RecordTable records({{"1 order", "2 id PIC 9(3)"}});
  FileBlock file;
  file.block.records = records.records();
  file.block.record_count = records.count();
  for (uint8_t operation : {2, 4, 5, 6, 0, 13}) {
    SCOPED_TRACE(int(operation));
    EXPECT_EQ(file.call(operation), CBLXML_STATUS_NOT_INITIALISED);
    EXPECT_EQ(file.block.flags & CBLXML_FILE_INITIALISED, 0u);
    EXPECT_EQ(records.records()[0].record_flags & CBLXML_RECORDS_LINKED, 0u);
  }
}

// Initialisation is not undone when the file cannot be opened. The records stay linked and the
// flag stays set, while the handle and stream remain null.
TEST(XmlFileDispatch, FirstOpenLinksTheRecordsEvenWhenTheOpenFails) {
  RecordTable records({{"1 order", "2 id PIC 9(3)"}});
  FileBlock file;
  file.block.records = records.records();
  file.block.record_count = records.count();
  file.setName("/nonexistent/folder/orders.xml");
  EXPECT_EQ(file.open(CBLXML_OPEN_INPUT), CBLXML_STATUS_OPEN_FAILED);
  EXPECT_NE(file.block.flags & CBLXML_FILE_INITIALISED, 0u);
  EXPECT_NE(records.records()[0].record_flags & CBLXML_RECORDS_LINKED, 0u);
  // The parent pointer proves that linking really walked the items, beyond setting the flag.
  EXPECT_EQ(records.layout(0).item("id")->parent_item, records.layout(0).item("order"));
  EXPECT_EQ(file.block.dm_handle, nullptr);
  EXPECT_EQ(file.block.stream, nullptr);
}

TEST(XmlFileDispatch, FirstOpenClearsTheRuntimeFields) {
  // A fresh block may hold anything in the runtime's fields.
  FileBlock file;
  std::memset(&file.block, 0xA5, sizeof file.block);
  // The flags must be zero, or the fill pattern could pass for a block that is already
  // initialised. The fields after it belong to the program, which has to give them real values
  // before the first call.
  file.block.flags = 0;
  file.block.records = nullptr;
  file.block.record_count = 0;
  file.block.file_name = nullptr;
  file.block.file_name_length = 0;
  file.block.open_mode = 9;
  // Mode 9 is refused, yet the runtime's fields have been cleared by then; otherwise the pointers
  // below would still hold the 0xA5 pattern.
  EXPECT_EQ(file.open(9), CBLXML_STATUS_BAD_OPEN_MODE);
  EXPECT_EQ(file.block.document, nullptr);
  EXPECT_EQ(file.block.buffer, nullptr);
  EXPECT_EQ(file.block.buffer_length, 0u);
  EXPECT_EQ(file.block.dm_handle, nullptr);
  EXPECT_EQ(file.block.stream, nullptr);
}

TEST(XmlFileDispatch, BadOperationCodesOnAnInitialisedBlock) {
  FileBlock file;
  // A refused open is enough to initialise the block, so this test needs no file.
  EXPECT_EQ(file.open(0), CBLXML_STATUS_BAD_OPEN_MODE);  // initialised now
  for (uint8_t operation : {0, 13, 14, 255}) {
    SCOPED_TRACE(int(operation));
    // Taken afresh for each code, so a change is reported against the code that caused it.
    const auto before = withoutStatus(file.block);
    EXPECT_EQ(file.call(operation), CBLXML_STATUS_BAD_OPERATION);
    EXPECT_EQ(withoutStatus(file.block), before);
  }
}

// A block without record descriptions: the writing operations report
// what is missing and change nothing else, and nothing reaches the file.
TEST(XmlFileDispatch, WritingOperationsWithoutRecordsChangeNothing) {
  cblxml_test::ScratchFolder folder;
  FileBlock file;
  file.setName(folder.file("out.xml"));
  ASSERT_EQ(file.open(CBLXML_OPEN_OUTPUT), 0);
  // Codes 3, 7 and 8 stop at the missing record description, 11 and 12 at the missing document.
  const struct {
    uint8_t operation;
    int32_t status;
  } cases[] = {{3, CBLXML_STATUS_RECORD_MISMATCH}, {7, CBLXML_STATUS_RECORD_MISMATCH},
               {8, CBLXML_STATUS_RECORD_MISMATCH}, {11, CBLXML_STATUS_NO_DOCUMENT},
               {12, CBLXML_STATUS_NO_DOCUMENT}};
  for (const auto &row : cases) {
    SCOPED_TRACE(int(row.operation));
    const auto before = withoutStatus(file.block);
    EXPECT_EQ(file.call(row.operation), row.status);
    EXPECT_EQ(withoutStatus(file.block), before);
  }
  // Closing answers 0 because the refused operations left no unsaved change behind. It comes
  // before the read so that output still held by the stream would show up in the file.
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(cblxml_test::readFile(folder.file("out.xml")), "");
}

TEST(XmlFileDispatch, OnlyTheInsertOperationsTakeTheArgument) {
  cblxml_test::ScratchFolder folder;
  FileBlock file;
  file.setName(folder.file("out.xml"));
  ASSERT_EQ(file.open(CBLXML_OPEN_OUTPUT), 0);
  char text[] = "<?target data?>";
  char other[] = "x";
  // A different pointer is planted first, so that an ignored argument can be told from a stored
  // one. The comparisons below are of addresses, not text: the block keeps the caller's pointer
  // itself, and the buffer must therefore stay valid while the block may use it.
  file.block.insert_text = other;
  // The statuses of these three calls are not checked; only what happens to insert_text matters
  // here.
  file.call(CBLXML_OPERATION_WRITE_RECORD, text);
  EXPECT_EQ(file.block.insert_text, other);
  file.call(CBLXML_OPERATION_INSERT_INSTRUCTION, text);
  EXPECT_EQ(file.block.insert_text, text);
  file.call(CBLXML_OPERATION_INSERT_TEXT, other);
  EXPECT_EQ(file.block.insert_text, other);
  // What was inserted was never written.
  EXPECT_EQ(file.close(), CBLXML_STATUS_UNSAVED_CHANGES);
}

// Passes by returning. With a null block there is nowhere to put a status, so none can be checked.
TEST(XmlFileDispatch, EmptyEntryAndNullBlock) {
  CBL_XMLIO();
  CBL_XMLIO_INTERFACE(nullptr, nullptr);
}

}  // namespace
