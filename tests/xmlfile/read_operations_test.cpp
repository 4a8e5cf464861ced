// The reading operations of XML files on real documents: load (4),
// position (5) and read (6) from every local source, with the record
// area's exact bytes after each, the statuses of every bad input, sources
// that hold several documents, and counters outside the item kept.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "base/memory.h"
#include "tree/record_description.h"
#include "tree/record_layout_builder.hpp"
#include "xmlfile/xmlfile_fixture.hpp"
#include "support/allocation_sweep.hpp"

namespace {

using cblxml_test::FileBlock;
using cblxml_test::RecordTable;
using cblxml_test::ScratchFolder;

// The values are shorter than the items that receive them, so each expected area below also shows
// the conversion: id "1" fills three digits as 001, "Apple" gets three spaces to reach eight
// bytes, and qty "3" becomes 0003. Several tests rely on there being exactly three orders.
const char kOrders[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<orders>\n"
    "  <order id=\"1\"><item>Apple</item><qty>3</qty></order>\n"
    "  <!-- a comment and a processing instruction do not break the run -->\n"
    "  <order id=\"2\"><item>Pear</item><qty>10</qty></order>\n"
    "  <?audit checked?>\n"
    "  <order id=\"3\"><item>Fig</item><qty>7</qty></order>\n"
    "</orders>\n";

// The record area of one order: id 9(3), item X(8), qty 9(4).
const char kOrder1[] = "001Apple   0003";
// Fifteen bytes again: "Pear" takes four spaces to fill its eight bytes, and 10 becomes 0010.
const char kOrder2[] = "002Pear    0010";
const char kOrder3[] = "003Fig     0007";

// An orders file open for input with the record description of an order.
class OrdersFile : public ::testing::Test {
 protected:
  // The order group has no OCCURS, so the area holds one order at a time and every read replaces
  // the one before it. The invoice record is never loaded; it gives the tests a second valid
  // record number that does not fit the loaded document.
  OrdersFile()
      : records_({{"1 orders", "2 order", "3 id PIC 9(3) ATTRIBUTE", "3 item PIC X(8)",
                   "3 qty PIC 9(4)"},
                  {"1 invoice", "2 total PIC 9(5)"}}) {}
  // Runs after the members are constructed, so whatever the record table and the file block
  // already hold is part of the baseline and does not count as a leak.
  void SetUp() override { live_before_ = cblxml_live_blocks(); }
  // The file is closed before the count is compared, because an open file may still own its
  // document and text. Tests that have closed file_ themselves close it a second time here, and
  // that result is ignored. Other file blocks must be closed by the test that made them.
  void TearDown() override {
    file_.close();
    EXPECT_EQ(cblxml_live_blocks(), live_before_) << "blocks leaked";
  }

  // Record numbers start at 1 while layouts are indexed from 0, so record_number 1 goes with
  // layout(0). The item is the one that position and read work on; a test that wants another sets
  // it after this call.
  void describe(FileBlock &file) {
    file.block.records = records_.records();
    file.block.record_count = records_.count();
    file.block.record_number = 1;
    file.block.item = records_.layout(0).item("order");
  }
  int32_t openPath(const std::string &content, uint8_t mode = CBLXML_OPEN_INPUT) {
    describe(file_);
    file_.setName(folder_.write("orders.xml", content), 64);
    return file_.open(mode);
  }
  // Here the name is the document text itself, not a path. The flag has to be set before the open,
  // and it is assigned rather than added, so flags set earlier are lost.
  int32_t openDataItem(const std::string &content) {
    describe(file_);
    file_.block.flags = CBLXML_FILE_IN_DATA_ITEM;
    file_.setName(content);
    return file_.open(CBLXML_OPEN_INPUT);
  }
  // Copies the area by its size, not up to a null byte, so a comparison with kOrder1 covers all 15
  // bytes and fails on any extra or missing one.
  std::string area() {
    const auto *bytes = reinterpret_cast<const char *>(records_.layout(0).area());
    return std::string(bytes, records_.layout(0).areaSize());
  }
  // No expected record contains an asterisk, so a byte that an operation fails to write shows up
  // in the next comparison.
  void clearArea() { memset(records_.layout(0).area(), '*', records_.layout(0).areaSize()); }
  // A load that succeeds returns 1, the number of the record description that matched, whereas a
  // read or a position that succeeds returns 0.
  int32_t load() { return file_.call(CBLXML_OPERATION_LOAD); }
  int32_t read() { return file_.call(CBLXML_OPERATION_READ); }
  // The occurrence stays in the block after the call, so a later position made without this helper
  // would use the same value.
  int32_t position(uint32_t occurrence) {
    file_.block.occurrence = occurrence;
    return file_.call(CBLXML_OPERATION_POSITION);
  }

  // The file block points into the record table, so it is declared after it: members are destroyed
  // in reverse order, and the table outlives the block.
  RecordTable records_;
  ScratchFolder folder_;
  FileBlock file_;
  long live_before_ = 0;
};

// The load already delivers the first order, so the first read gives the second. The cursor stays
// on the root after the load with mark 0, and the read moves on from there.
TEST_F(OrdersFile, LoadFillsTheFirstOrderAndEachReadTheNext) {
  ASSERT_EQ(openPath(kOrders), 0);
  clearArea();
  EXPECT_EQ(load(), 1);
  EXPECT_EQ(file_.block.document_record, 1u);
  ASSERT_NE(file_.block.document, nullptr);
  EXPECT_STREQ(nodeName(file_.block.document->cursor), "orders");
  EXPECT_EQ(file_.block.document->cursor_mark, 0);
  EXPECT_EQ(area(), kOrder1);
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(area(), kOrder2);
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(area(), kOrder3);
  // Kept to show that a read past the last order moves nothing: the cursor stays on the third
  // order and the area keeps its bytes.
  DomNode *last = file_.block.document->cursor;
  EXPECT_EQ(read(), CBLXML_STATUS_NO_CURSOR);
  EXPECT_EQ(file_.block.document->cursor, last);
  EXPECT_EQ(area(), kOrder3);
  EXPECT_EQ(file_.close(), 0);
}

// Each operation converts in the program's character set as it is set at
// that call, not as it was at the open or the load.
TEST_F(OrdersFile, EachReadConvertsInTheCharacterSetSetAtItsCall) {
  const char *outside = getenv("CBLXML_PROGRAM_CHARSET");
  // A copy is needed because the pointer from getenv may no longer be valid once setenv changes
  // the variable. Afterwards the pointer is used just to tell whether the variable was set at all.
  const std::string saved = outside != nullptr ? outside : "";
  setenv("CBLXML_PROGRAM_CHARSET", "ISO-8859-1", 1);
  // The accented letter is two bytes in UTF-8 and one in ISO-8859-1, so the padding tells which
  // character set was used: "Caf" plus E9 is four bytes and takes four spaces, while "Caf" plus C3
  // A9 is five bytes and takes three.
  ASSERT_EQ(openPath("<orders><order id=\"1\"><item>Caf\xC3\xA9</item><qty>1</qty></order>"
                     "<order id=\"2\"><item>Caf\xC3\xA9</item><qty>2</qty></order>"
                     "<order id=\"3\"><item>Caf\xC3\xA9</item><qty>3</qty></order></orders>"),
            0);
  EXPECT_EQ(load(), 1);
  EXPECT_EQ(area(), "001Caf\xE9    0001");
  setenv("CBLXML_PROGRAM_CHARSET", "UTF-8", 1);
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(area(), "002Caf\xC3\xA9   0002");
  setenv("CBLXML_PROGRAM_CHARSET", "ISO-8859-1", 1);
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(area(), "003Caf\xE9    0003");
  // The variable belongs to the whole process, so it is put back, or removed if it was not set,
  // for the tests that run after this one.
  if (outside != nullptr) setenv("CBLXML_PROGRAM_CHARSET", saved.c_str(), 1);
  else unsetenv("CBLXML_PROGRAM_CHARSET");
}

TEST_F(OrdersFile, PositionChoosesTheOccurrenceTheNextReadReads) {
  ASSERT_EQ(openPath(kOrders), 0);
  ASSERT_EQ(load(), 1);
  // A mark other than 0 tells the next read to take the item that position found instead of moving
  // on. With occurrence 3 the read gives the third order and the one after it finds nothing. With
  // occurrence 0 the mark stays 0, so the read moves on to the second order.
  const struct {
    uint32_t occurrence;
    const char *first_read;
    const char *second_read;
  } cases[] = {
      {1, kOrder1, kOrder2},
      {3, kOrder3, nullptr},
      {2, kOrder2, kOrder3},
      {0, kOrder2, kOrder3},  // finds the first, reads the one after it
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.occurrence);
    file_.block.document->cursor = nullptr;  // from the top each time
    ASSERT_EQ(position(row.occurrence), 0);
    EXPECT_EQ(file_.block.document->cursor_mark, int32_t(row.occurrence));
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(area(), row.first_read);
    // The read uses up the mark, which is why the second read of a row advances instead of giving
    // the same order again.
    EXPECT_EQ(file_.block.document->cursor_mark, 0);
    if (row.second_read != nullptr) {
      EXPECT_EQ(read(), 0);
      EXPECT_EQ(area(), row.second_read);
    } else {
      EXPECT_EQ(read(), CBLXML_STATUS_NO_CURSOR);
    }
  }
  EXPECT_EQ(position(4), CBLXML_STATUS_RECORD_MISMATCH);  // a run of three
}

TEST_F(OrdersFile, ReadingTheRootItemFindsNothingAfterIt) {
  ASSERT_EQ(openPath(kOrders), 0);
  ASSERT_EQ(load(), 1);
  // A document has one root element, so a read for the root item has no next occurrence to move
  // to, even though three orders are below it.
  file_.block.item = records_.layout(0).item("orders");
  EXPECT_EQ(read(), CBLXML_STATUS_NO_CURSOR);
}

TEST_F(OrdersFile, StatusesBeforeALoadAndForAnotherRecord) {
  ASSERT_EQ(openPath(kOrders), 0);
  EXPECT_EQ(read(), CBLXML_STATUS_NO_DOCUMENT);
  EXPECT_EQ(position(1), CBLXML_STATUS_NO_DOCUMENT);
  ASSERT_EQ(load(), 1);
  // Record 2 is described, but the loaded document matched record 1. Number 9 below is beyond the
  // two descriptions and ends in the same status.
  file_.block.record_number = 2;
  EXPECT_EQ(read(), CBLXML_STATUS_RECORD_MISMATCH);
  EXPECT_EQ(position(1), CBLXML_STATUS_RECORD_MISMATCH);
  file_.block.record_number = 9;
  EXPECT_EQ(read(), CBLXML_STATUS_RECORD_MISMATCH);
}

TEST_F(OrdersFile, EveryLocalSourceGivesTheSameRecords) {
  const std::string document = kOrders;
  for (int source = 0; source < 3; ++source) {
    SCOPED_TRACE(source);
    // The block is new for each source, but all three fill the same record area through the shared
    // table.
    FileBlock file;
    describe(file);
    if (source == 0) {  // by path
      file.setName(folder_.write("a.xml", document), 40);
      ASSERT_EQ(file.open(CBLXML_OPEN_INPUT), 0);
    } else if (source == 1) {  // a host stream (input-output)
      file.setName(folder_.write("b.xml", document), 40);
      ASSERT_EQ(file.open(CBLXML_OPEN_INPUT_OUTPUT), 0);
      // Shows that this open went through a host stream, so the case does not silently repeat the
      // one by path.
      ASSERT_NE(file.block.stream, nullptr);
    } else {  // the program's data item
      file.block.flags = CBLXML_FILE_IN_DATA_ITEM;
      file.setName(document);
      ASSERT_EQ(file.open(CBLXML_OPEN_INPUT), 0);
    }
    clearArea();
    EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), 1);
    EXPECT_EQ(area(), kOrder1);
    EXPECT_EQ(file.call(CBLXML_OPERATION_READ), 0);
    EXPECT_EQ(area(), kOrder2);
    EXPECT_EQ(file.close(), 0);
  }
}

TEST_F(OrdersFile, CgiInputIsLoadedFromStandardInputUpToContentLength) {
  // The document followed by bytes that CONTENT_LENGTH leaves unread.
  const std::string request = std::string(kOrders) + "<junk";
  const std::string path = folder_.write("request", request);
  // The child gets its own standard input and environment, so redirecting stdin and setting
  // CONTENT_LENGTH leave the test process as it was.
  const pid_t child = fork();
  if (child == 0) {
    // A failed check in the child would not reach the parent's test result, so each step has its
    // own exit code from 10 to 15. Using _exit also skips destructors and exit handlers, which
    // belong to the parent's copy of the fixture and of the test framework.
    if (freopen(path.c_str(), "rb", stdin) == nullptr) _exit(10);
    // The length is that of the orders document alone. If the five bytes of "<junk" were read as
    // well, they would be taken as more text of the source.
    setenv("CONTENT_LENGTH", std::to_string(strlen(kOrders)).c_str(), 1);
    FileBlock file;
    describe(file);
    file.setName(":cgi:");
    if (file.open(CBLXML_OPEN_INPUT) != 0) _exit(11);
    if (file.call(CBLXML_OPERATION_LOAD) != 1) _exit(12);
    if (area() != kOrder1) _exit(13);
    if (file.call(CBLXML_OPERATION_READ) != 0 || area() != kOrder2) _exit(14);
    if (file.close() != 0) _exit(15);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit code has a meaning only if the child ended by itself; a child killed by a signal
  // fails here instead.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(OrdersFile, BadDocumentsEndInTheirStatusAgainOnTheNextLoad) {
  const struct {
    const char *what;
    std::string content;
    int32_t status;
  } cases[] = {
      {"empty file", "", CBLXML_STATUS_NO_CURSOR},
      {"white space only", "  \n ", CBLXML_STATUS_PARSE_FAILED},  // no root element: malformed
      {"processing instruction only", "<?target data?>", CBLXML_STATUS_PARSE_FAILED},
      {"truncated", "<orders><order id=\"1\"><item>Ap", CBLXML_STATUS_PARSE_FAILED},
      {"malformed", "<orders><order></orders>", CBLXML_STATUS_PARSE_FAILED},
      {"invalid byte in its encoding",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><orders>\xFF</orders>",
       CBLXML_STATUS_PARSE_FAILED},
      {"too deep", std::string(300 * 3, ' ').replace(0, 900, [] {
         // 300 times the three characters of "<d>" is 900, so the replacement covers the whole
         // string of spaces.
         std::string deep;
         for (int i = 0; i < 300; ++i) deep += "<d>";
         return deep;
       }()), CBLXML_STATUS_PARSE_FAILED},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.what);
    // Source 0 is read through a host stream and source 1 from the data item; both must end in the
    // same status.
    for (int source = 0; source < 2; ++source) {
      FileBlock file;
      describe(file);
      if (source == 0) {
        file.setName(folder_.write("bad.xml", row.content));
        ASSERT_EQ(file.open(CBLXML_OPEN_INPUT_OUTPUT), 0);
      } else {
        file.block.flags = CBLXML_FILE_IN_DATA_ITEM;
        file.setName(row.content);
        ASSERT_EQ(file.open(CBLXML_OPEN_INPUT), 0);
      }
      EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), row.status);
      EXPECT_EQ(file.block.document, nullptr);
      // After a failed parse the block still holds the text, so another load parses it again and
      // fails in the same way. The empty file has no text to keep and is left out.
      if (row.status == CBLXML_STATUS_PARSE_FAILED) {
        EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), row.status);  // the text stays
      }
      EXPECT_EQ(file.close(), 0);
    }
  }
}

TEST_F(OrdersFile, DocumentMatchingNoRecordDescriptionIsNotReportedAsMatched) {
  ASSERT_EQ(openPath("<catalogue><entry/></catalogue>"), 0);
  // The old number must be overwritten with 0. If it stayed at 1, it would equal record_number,
  // and the read below could take the document for a matching one.
  file_.block.document_record = 1;  // as an earlier load left it
  EXPECT_EQ(load(), CBLXML_STATUS_RECORD_MISMATCH);
  EXPECT_EQ(file_.block.document_record, 0u);
  EXPECT_EQ(read(), CBLXML_STATUS_RECORD_MISMATCH);
}

TEST_F(OrdersFile, NothingToLoadFromAndStreamFailures) {
  FileBlock failed;
  describe(failed);
  failed.setName(folder_.file("missing.xml"));
  ASSERT_EQ(failed.open(CBLXML_OPEN_INPUT), CBLXML_STATUS_OPEN_FAILED);
  // A failed open leaves the block without a usable file, so the load is refused before it looks
  // for text.
  EXPECT_EQ(failed.call(CBLXML_OPERATION_LOAD), CBLXML_STATUS_NOT_INITIALISED);
  // A file open for output cannot be read.
  FileBlock output;
  describe(output);
  output.setName(folder_.file("out.xml"));
  ASSERT_EQ(output.open(CBLXML_OPEN_OUTPUT), 0);
  EXPECT_EQ(output.call(CBLXML_OPERATION_LOAD), CBLXML_STATUS_STREAM_READ);
  // After the failed read the close does not return 0 either, so the expected status here is not a
  // plain success.
  EXPECT_EQ(output.close(), CBLXML_STATUS_STREAM_CLOSE);
}

TEST_F(OrdersFile, LoadOverUnsavedChangesLoadsAndSaysSo) {
  ASSERT_EQ(openPath(kOrders), 0);
  file_.block.flags |= CBLXML_FILE_CHANGED;
  clearArea();
  // This status is a notice, not a refusal: the new document is loaded, the area is filled and the
  // changed flag is cleared. A caller cannot take every status other than 1 to mean that nothing
  // was loaded.
  EXPECT_EQ(load(), CBLXML_STATUS_UNSAVED_CHANGES);
  EXPECT_EQ(file_.block.flags & CBLXML_FILE_CHANGED, 0u);
  EXPECT_NE(file_.block.document, nullptr);
  EXPECT_EQ(area(), kOrder1);
}

// Two documents one after the other: the second waits for the next load.
std::string twoDocuments(const std::string &between) {
  // The second document gives exactly kOrder2. The text passed in decides where it starts, and so
  // the line and column at which the first document ends.
  return "<orders><order id=\"1\"><item>Apple</item><qty>3</qty></order></orders>" + between +
         "<orders><order id=\"2\"><item>Pear</item><qty>10</qty></order></orders>\n";
}

TEST_F(OrdersFile, SeveralDocumentsInOneSourceFromEverySource) {
  // In the last source "Äpfel €" is 7 characters but 10 bytes, so a column taken as a byte offset
  // would cut the text before the second root element.
  const std::string sources[] = {
      twoDocuments("\n"),
      // The second document at line 3, column 5.
      twoDocuments("\n\n    "),
      // Non-ASCII text before it on its line: columns count characters.
      "<orders><order id=\"1\"><item>\xC3\x84pfel \xE2\x82\xAC</item><qty>3</qty></order>"
      "</orders><!-- \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 --><orders><order id=\"2\"><item>Pear"
      "</item><qty>10</qty></order></orders>",
  };
  const char *second_area = kOrder2;
  for (const std::string &content : sources) {
    for (int source = 0; source < 3; ++source) {
      SCOPED_TRACE(std::to_string(source) + ": " + content);
      FileBlock file;
      describe(file);
      if (source == 0) {  // found by its path: the parser read the file itself
        file.setName(folder_.write("two.xml", content), 30);
        ASSERT_EQ(file.open(CBLXML_OPEN_INPUT), 0);
        ASSERT_NE(file.block.flags & CBLXML_FILE_FOUND_BY_PATH, 0u);
      } else if (source == 1) {
        file.setName(folder_.write("two.xml", content));
        ASSERT_EQ(file.open(CBLXML_OPEN_INPUT_OUTPUT), 0);
      } else {
        file.block.flags = CBLXML_FILE_IN_DATA_ITEM;
        file.setName(content);
        ASSERT_EQ(file.open(CBLXML_OPEN_INPUT), 0);
      }
      clearArea();
      ASSERT_EQ(file.call(CBLXML_OPERATION_LOAD), 1);
      // Just the id is compared, because the item of the last source has letters whose bytes
      // depend on the program's character set.
      EXPECT_EQ(area().substr(0, 3), "001");
      ASSERT_NE(file.block.buffer, nullptr);
      // The rest begins at the second root element itself: line feeds, spaces and the comment
      // between the documents have been passed over. The length is given so that the check does
      // not need a null byte after the text.
      EXPECT_EQ(std::string(file.block.buffer, 8), "<orders>");
      ASSERT_EQ(file.call(CBLXML_OPERATION_LOAD), 1);
      EXPECT_EQ(area(), second_area);
      // Nothing but white space, or nothing at all, follows the second document, so the third load
      // finds no document and also drops the one loaded before.
      EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), CBLXML_STATUS_NO_CURSOR);
      EXPECT_EQ(file.block.document, nullptr);
      EXPECT_EQ(file.close(), 0);
    }
  }
}

// A source of many documents: each load takes the next one, and the rest
// of the text stays where the source's whole text was read, so that no load
// copies what is left (loading n documents costs n loads, not the copies of
// n rests).  The first documents are shorter than an address, which makes
// the rest move once into a block with room for the address of its block.
TEST_F(OrdersFile, ManyDocumentsInOneSourceLoadOneByOneWithoutCopyingTheRest) {
  std::string content = "<a/><a/>";
  const int count = 1000;
  // The id has three digits, so it is taken modulo 1000: order 1000 has id 0, read as 000, and qty
  // 1000, which fills all four digits.
  for (int i = 1; i <= count; ++i)
    content += "<orders><order id=\"" + std::to_string(i % 1000) + "\"><item>Apple</item><qty>" +
               std::to_string(i) + "</qty></order></orders>\n";
  for (int source = 0; source < 3; ++source) {
    SCOPED_TRACE(source == 0 ? "path" : source == 1 ? "stream" : "data item");
    FileBlock file;
    describe(file);
    if (source == 2) {
      file.block.flags = CBLXML_FILE_IN_DATA_ITEM;
      file.setName(content);
    } else {
      file.setName(folder_.write("many.xml", content));
    }
    ASSERT_EQ(file.open(source == 1 ? CBLXML_OPEN_INPUT_OUTPUT : CBLXML_OPEN_INPUT), 0);
    EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), CBLXML_STATUS_RECORD_MISMATCH);  // <a/>
    EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), CBLXML_STATUS_RECORD_MISMATCH);  // <a/>
    // Tracking starts after both short documents, because the one move to another block happens
    // while they are loaded. From here on the text must stay in place.
    const char *previous = file.block.buffer;
    uint32_t previous_length = file.block.buffer_length;
    int loaded = 0;
    for (int i = 1; i <= count; ++i) {
      clearArea();
      if (file.call(CBLXML_OPERATION_LOAD) != 1) break;
      // 3 digits, "Apple" with three spaces and 4 digits make 15 characters, so 16 bytes hold the
      // text and its null byte.
      char expected[16];
      snprintf(expected, sizeof expected, "%03dApple   %04d", i % 1000, i);
      if (area() != expected) break;
      // After the last document just a line feed is left, so there is no further document for the
      // pointer to move to.
      if (i < count) {
        // The rest is the same bytes, moved on past the document loaded.
        ASSERT_NE(file.block.flags & CBLXML_FILE_REST_OF_TEXT, 0u);
        // The length has shrunk by what the load used, and the pointer must have moved on by the
        // same amount. Order 1 is 69 bytes and its line feed one more, so the next rest begins 70
        // bytes further on. A copy of the rest would start at an unrelated address.
        const uint32_t consumed = previous_length - file.block.buffer_length;
        if (file.block.buffer != previous + consumed) break;
        previous = file.block.buffer;
        previous_length = file.block.buffer_length;
      }
      ++loaded;
    }
    // The loop breaks at the first wrong result, so this count shows how many documents were
    // loaded correctly before it.
    EXPECT_EQ(loaded, count);
    EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), CBLXML_STATUS_NO_CURSOR);
    EXPECT_EQ(file.block.buffer, nullptr);
    EXPECT_EQ(file.block.flags & CBLXML_FILE_REST_OF_TEXT, 0u);
    EXPECT_EQ(file.close(), 0);
  }
  // Closed in the middle of such a source, the whole text is released.
  FileBlock file;
  describe(file);
  file.block.flags = CBLXML_FILE_IN_DATA_ITEM;
  file.setName(content);
  ASSERT_EQ(file.open(CBLXML_OPEN_INPUT), 0);
  // Five loads take the two short documents and three orders, which leaves 997 orders unread when
  // the file is closed.
  for (int i = 0; i < 5; ++i) file.call(CBLXML_OPERATION_LOAD);
  EXPECT_NE(file.block.flags & CBLXML_FILE_REST_OF_TEXT, 0u);
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(file.block.flags & CBLXML_FILE_REST_OF_TEXT, 0u);
}

TEST_F(OrdersFile, DataItemOpenedAgainIsLoadedAgain) {
  ASSERT_EQ(openDataItem(kOrders), 0);
  EXPECT_EQ(load(), 1);
  EXPECT_EQ(load(), CBLXML_STATUS_NO_CURSOR);  // fetched once per open
  EXPECT_EQ(file_.close(), 0);
  // The same block is opened again without being described or named anew, so close must leave the
  // name, the flags and the record table in place.
  ASSERT_EQ(file_.open(CBLXML_OPEN_INPUT), 0);
  // The first load left kOrder1 here, so without clearing, the check below would pass even if the
  // second open loaded nothing.
  clearArea();
  EXPECT_EQ(load(), 1);
  EXPECT_EQ(area(), kOrder1);
}

TEST_F(OrdersFile, FileByPathIsLoadedOncePerOpen) {
  ASSERT_EQ(openPath(kOrders), 0);
  EXPECT_EQ(load(), 1);
  EXPECT_EQ(load(), CBLXML_STATUS_NO_CURSOR);
  EXPECT_EQ(file_.block.document, nullptr);
  EXPECT_EQ(file_.close(), 0);
  ASSERT_EQ(file_.open(CBLXML_OPEN_INPUT), 0);
  EXPECT_EQ(load(), 1);
}

TEST_F(OrdersFile, CountersOutsideTheItemKeepTheirValuesAcrossARead) {
  // Three notes of 5 bytes put the order at offset 15, and the order itself takes 15 bytes, which
  // is the slice compared at the end. Items that repeat lie both before and after it, so a read
  // that reset counters too widely would be seen on either side.
  RecordTable records({{"1 orders", "2 note PIC X(5) OCCURS 3", "2 order",
                        "3 id PIC 9(3) ATTRIBUTE", "3 item PIC X(8)", "3 qty PIC 9(4)",
                        "2 tail PIC X(2) OCCURS 2"}});
  FileBlock file;
  file.block.records = records.records();
  file.block.record_count = 1;
  file.block.record_number = 1;
  file.setName(folder_.write("notes.xml",
                             "<orders><note>a</note><note>b</note>"
                             "<order id=\"1\"><item>Apple</item><qty>3</qty></order>"
                             "<order id=\"2\"><item>Pear</item><qty>10</qty></order>"
                             "<tail>t</tail></orders>"));
  ASSERT_EQ(file.open(CBLXML_OPEN_INPUT), 0);
  ASSERT_EQ(file.call(CBLXML_OPERATION_LOAD), 1);
  RecordDescription *record = records.records();
  ItemDescriptor *note = records.layout(0).item("note");
  ItemDescriptor *order = records.layout(0).item("order");
  ItemDescriptor *tail = records.layout(0).item("tail");
  // The function returns the address of the counter, so the values are copied out before the read.
  // Two of three notes and one of two tails are present in the document.
  const uint32_t notes_loaded = *xe_xml_itm_countadd_get(record, note);
  const uint32_t tails_loaded = *xe_xml_itm_countadd_get(record, tail);
  EXPECT_EQ(notes_loaded, 2u);
  EXPECT_EQ(tails_loaded, 1u);
  file.block.item = order;
  ASSERT_EQ(file.call(CBLXML_OPERATION_READ), 0);
  EXPECT_EQ(*xe_xml_itm_countadd_get(record, note), notes_loaded);
  EXPECT_EQ(*xe_xml_itm_countadd_get(record, tail), tails_loaded);
  // The order group does not repeat, so the read replaces its one occurrence and the counter stays
  // at 1 instead of growing to 2.
  EXPECT_EQ(*xe_xml_itm_countadd_get(record, order), 1u);
  const std::string area(reinterpret_cast<const char *>(records.layout(0).area()),
                         records.layout(0).areaSize());
  EXPECT_EQ(area.substr(15, 15), "002Pear    0010");
  EXPECT_TRUE(records.layout(0).countersIntact());
  EXPECT_EQ(file.close(), 0);
}

TEST_F(OrdersFile, DocumentAsDeepAsTheParseAllowsLoadsReadsAndCloses) {
  std::string deep = "<orders><order id=\"1\"><item>Apple</item><qty>3</qty></order>";
  // The loops start at 1, so they nest levels - 1 elements named d. Together with the root that
  // makes CBLXML_MAX_NESTING_DEPTH - 1 open elements. The nest lies between the two orders, so the
  // read has to get past it to reach the second.
  const int levels = CBLXML_MAX_NESTING_DEPTH - 1;
  for (int i = 1; i < levels; ++i) deep += "<d>";
  for (int i = 1; i < levels; ++i) deep += "</d>";
  deep += "<order id=\"2\"><item>Pear</item><qty>10</qty></order></orders>";
  ASSERT_EQ(openPath(deep), 0);
  EXPECT_EQ(load(), 1);
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(area(), kOrder2);
  // Without a cursor, position searches from the top again and finds the first order, although the
  // read had already reached the second.
  file_.block.document->cursor = nullptr;
  EXPECT_EQ(position(1), 0);
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(area(), kOrder1);
  EXPECT_EQ(file_.close(), 0);
}

}  // namespace

namespace {

class XmlFileLoadOptions : public ::testing::Test {
 protected:
  void SetUp() override { live_before_ = cblxml_live_blocks(); }
  void TearDown() override { EXPECT_EQ(cblxml_live_blocks(), live_before_) << "blocks leaked"; }
  ScratchFolder folder_;
  long live_before_ = 0;
};

TEST_F(XmlFileLoadOptions, ValidationAgainstTheSchemaNamedWithTrailingSpaces) {
  const std::string schema = folder_.write(
      "price.xsd",
      "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
      "<xs:element name=\"price\" type=\"xs:decimal\"/></xs:schema>");
  // The type name is handed over with its length, spaces included, as a fixed-size program field
  // would be; the schema is found just if the trailing spaces are dropped.
  std::string type_name = schema + "        ";
  // The picture has three digits before an implied decimal point and two after it, so 12.5 is
  // stored as 012 and 50, read as 01250. The word "twelve" is well-formed XML, so it is the check
  // against xs:decimal that makes the load fail.
  const struct {
    const char *document;
    int32_t status;
  } cases[] = {{"<price>12.5</price>", 1}, {"<price>twelve</price>", CBLXML_STATUS_PARSE_FAILED}};
  for (const auto &row : cases) {
    SCOPED_TRACE(row.document);
    RecordTable records({{"1 price PIC 9(3)V99"}});
    FileBlock file;
    file.block.records = records.records();
    file.block.record_count = 1;
    file.block.flags = CBLXML_FILE_IN_DATA_ITEM | CBLXML_FILE_VALIDATE_LOAD;
    // The block gets a pointer into type_name, which therefore has to outlive the load.
    file.block.document_type_name = &type_name[0];
    file.block.document_type_name_length = uint32_t(type_name.size());
    file.setName(row.document);
    ASSERT_EQ(file.open(CBLXML_OPEN_INPUT), 0);
    EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), row.status);
    if (row.status == 1) {
      EXPECT_EQ(std::string(reinterpret_cast<char *>(records.layout(0).area()), 5), "01250");
    } else {
      EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), row.status);  // the text stays
    }
    EXPECT_EQ(file.close(), 0);
  }
}

TEST_F(XmlFileLoadOptions, DecimalCommaHandleReadsCommaDecimals) {
  RecordTable records({{"1 price PIC 9(3)V99"}});
  FileBlock file;
  file.block.records = records.records();
  file.block.record_count = 1;
  file.block.flags = CBLXML_FILE_IN_DATA_ITEM | CBLXML_FILE_DECIMAL_COMMA;
  // With the flag set, the comma is the decimal sign, and 12,5 gives the same five digits as 12.5
  // does in the test above.
  file.setName("<price>12,5</price>");
  ASSERT_EQ(file.open(CBLXML_OPEN_INPUT), 0);
  EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(records.layout(0).area()), 5), "01250");
  EXPECT_EQ(file.close(), 0);
}

// Every allocation of open, load, position, read and close made to fail in
// turn: each ends in a status, and nothing stays allocated after close.
TEST_F(XmlFileLoadOptions, FailedAllocationsAtEveryStepLeakNothing) {
  const std::string document =
      "<orders><order id=\"1\"><item>Apple</item><qty>3</qty></order>"
      "<order id=\"2\"><item>Pear</item><qty>10</qty></order></orders>"
      "<orders><order id=\"3\"><item>Fig</item><qty>7</qty></order></orders>";
  const std::string path = folder_.write("orders.xml", document);
  cblxml_test::sweepAllocationFailures([&](const cblxml_test::FailurePoint &point,
                                            bool *completed) {
    // The table is built before the point is armed, so its own allocations do not fail and the
    // sweep covers just the file operations.
    RecordTable records({{"1 orders", "2 order", "3 id PIC 9(3) ATTRIBUTE", "3 item PIC X(8)",
                          "3 qty PIC 9(4)"}});
    for (int source = 0; source < 2; ++source) {
      FileBlock file;
      file.block.records = records.records();
      file.block.record_count = 1;
      file.block.record_number = 1;
      file.block.item = records.layout(0).item("order");
      if (source == 0) {
        file.setName(path);
      } else {
        file.block.flags = CBLXML_FILE_IN_DATA_ITEM;
        file.setName(document);
      }
      // Counted after the name is set and before the open, so the comparison after close covers
      // exactly what the five operations allocated.
      const long live = cblxml_live_blocks();
      point.arm();
      const int32_t opened = file.open(CBLXML_OPEN_INPUT);
      int32_t loaded = 0, read = 0, second = 0;
      if (opened == 0) {
        // The later calls are made even if this load failed, since each must cope with a block
        // that has no document. The second load takes the document that holds order 3.
        loaded = file.call(CBLXML_OPERATION_LOAD);
        file.block.occurrence = 2;
        file.call(CBLXML_OPERATION_POSITION);
        read = file.call(CBLXML_OPERATION_READ);
        second = file.call(CBLXML_OPERATION_LOAD);
      }
      // Disarmed first, so that close releases everything under normal conditions.
      point.disarm();
      file.close();
      EXPECT_EQ(cblxml_live_blocks(), live);
      // The sweep is told that it is complete once the data item run gets through with the results
      // of an undisturbed one: both loads match record 1 and the read succeeds.
      if (source == 1 && opened == 0 && loaded == 1 && read == 0 && second == 1) *completed = true;
    }
  });
}

}  // namespace
