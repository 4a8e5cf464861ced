// Writing the whole document of an XML file (operation 3) to every sink: a
// file, the CGI output of a real child process, a data item of the
// program, an HTTP POST to a server on 127.0.0.1 whose reply is loaded as
// the next document; validation after writing; and the statuses of every
// sink that fails.  Exact bytes and exact statuses throughout.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/memory.h"
#include "support/http_test_server.hpp"
#include "tree/dom_node.h"
#include "tree/record_layout_builder.hpp"
#include "xmlfile/xmlfile_fixture.hpp"
#include "support/allocation_sweep.hpp"

namespace {

using cblxml_test::FileBlock;
using cblxml_test::RecordTable;
using cblxml_test::ScratchFolder;
using cblxml_test::readFile;

// Flags of a text without DTD, schema attributes or layout.
constexpr uint32_t kBareText =
    CBLXML_FILE_SCHEMA_MODE | CBLXML_FILE_NO_SCHEMA_ATTRIBUTES | CBLXML_FILE_NO_LINE_ENDS;

// The two orders of the record area below, as written with an internal DTD
// and the layout, and compact.
const char kOrdersText[] =
    "<!DOCTYPE orders [\r\n"
    "<!ELEMENT orders (order*,order*)*>\r\n"
    "<!ELEMENT order (item*)>\r\n"
    "\t<!ATTLIST order id CDATA #IMPLIED>\r\n"
    "<!ELEMENT item (#PCDATA)*>\r\n"
    "]>\r\n"
    "<orders>\r\n"
    "    <order id=\"1\">\r\n"
    "        <item>Apple</item>\r\n"
    "    </order>\r\n"
    "    <order id=\"2\">\r\n"
    "        <item>Pear</item>\r\n"
    "    </order>\r\n"
    "</orders>\r\n";
const char kOrdersBare[] =
    "<orders><order id=\"1\"><item>Apple</item></order>"
    "<order id=\"2\"><item>Pear</item></order></orders>";

class WriteSinks : public ::testing::Test {
 protected:
  WriteSinks()
      : records_({{"1 orders", "2 order OCCURS 2", "3 id PIC 9(3) ATTRIBUTE", "3 item PIC X(8)"},
                  {"1 note PIC X(200)"}}) {}
  void SetUp() override {
    live_before_ = cblxml_live_blocks();
    describe(file_);
    setOrders("001Apple   002Pear    ");
  }
  void TearDown() override {
    file_.close();
    cblxml_fail_allocations_after(-1);
    EXPECT_EQ(cblxml_live_blocks(), live_before_) << "blocks leaked";
  }

  void describe(FileBlock &file, uint32_t record_number = 1) {
    file.block.records = records_.records();
    file.block.record_count = records_.count();
    file.block.record_number = record_number;
    file.block.item = records_.layout(record_number - 1).item(0);
    type_name_ = "orders";
    file.block.document_type_name = &type_name_[0];
    file.block.document_type_name_length = static_cast<uint32_t>(type_name_.size());
  }
  void setOrders(const char *bytes) { memcpy(records_.layout(0).area(), bytes, 22); }
  // The note record: text padded with spaces to its 200 bytes.
  void setNote(const std::string &text) {
    std::string field = text;
    field.resize(200, ' ');
    memcpy(records_.layout(1).area(), field.data(), 200);
  }
  std::string area(size_t record) {
    return std::string(reinterpret_cast<const char *>(records_.layout(record).area()),
                       records_.layout(record).areaSize());
  }
  int32_t write() { return file_.call(CBLXML_OPERATION_WRITE_DOCUMENT); }

  RecordTable records_;
  FileBlock file_;
  ScratchFolder folder_;
  std::string type_name_;
  long live_before_ = 0;
};

TEST_F(WriteSinks, FileGetsTheExactTextAndItsLength) {
  file_.setName(folder_.file("out.xml"), 64);
  ASSERT_EQ(file_.open(CBLXML_OPEN_OUTPUT), 0);
  EXPECT_EQ(write(), int32_t(sizeof kOrdersText - 1));
  EXPECT_EQ(file_.block.document, nullptr) << "the tree is released after the write";
  // A second write without changes: a second whole document, built from
  // the record area as it is now.
  setOrders("003Fig     004Plum   ");
  file_.block.flags |= kBareText;
  const std::string second =
      "<orders><order id=\"3\"><item>Fig</item></order><order id=\"4\"><item>Plum</item>"
      "</order></orders>";
  EXPECT_EQ(write(), int32_t(second.size()));
  EXPECT_EQ(file_.close(), 0);
  EXPECT_EQ(readFile(folder_.file("out.xml")), std::string(kOrdersText) + second);
}

// Without a document type name (none, or spaces only) the type block names
// the root element: "<!DOCTYPE  [" would not parse, not even for the next
// load of the same file.
TEST_F(WriteSinks, DocumentTypeWithoutANameNamesTheRootElement) {
  for (const char *name : {static_cast<const char *>(nullptr), "      "}) {
    SCOPED_TRACE(name == nullptr ? "no name" : "spaces");
    if (name == nullptr) {
      file_.block.document_type_name = nullptr;
      file_.block.document_type_name_length = 0;
    } else {
      type_name_ = name;
      file_.block.document_type_name = &type_name_[0];
      file_.block.document_type_name_length = static_cast<uint32_t>(type_name_.size());
    }
    file_.setName(folder_.file("out.xml"), 64);
    ASSERT_EQ(file_.open(CBLXML_OPEN_OUTPUT), 0);
    EXPECT_EQ(write(), int32_t(sizeof kOrdersText - 1));
    EXPECT_EQ(file_.close(), 0);
    EXPECT_EQ(readFile(folder_.file("out.xml")), kOrdersText);
    ASSERT_EQ(file_.open(CBLXML_OPEN_INPUT), 0);
    EXPECT_EQ(file_.call(CBLXML_OPERATION_LOAD), 1);
    EXPECT_EQ(file_.close(), 0);
  }
}

TEST_F(WriteSinks, InputOutputFileIsReplacedAndInputFileRefused) {
  const std::string old_text(5000, 'x');
  const std::string path = folder_.write("orders.xml", old_text);
  file_.setName(path, 64);
  file_.block.flags |= kBareText;
  // An input file that the parser reads by its path has no stream: still
  // the status of writing an input file.
  ASSERT_EQ(file_.open(CBLXML_OPEN_INPUT), 0);
  EXPECT_EQ(write(), CBLXML_STATUS_BAD_OPERATION);
  EXPECT_EQ(file_.close(), 0);
  EXPECT_EQ(readFile(path), old_text);

  ASSERT_EQ(file_.open(CBLXML_OPEN_INPUT_OUTPUT), 0);
  EXPECT_EQ(write(), int32_t(sizeof kOrdersBare - 1));
  EXPECT_EQ(file_.close(), 0);
  EXPECT_EQ(readFile(path), kOrdersBare);
}

TEST_F(WriteSinks, ExtendFileGetsTheTextAfterItsContent) {
  const std::string path = folder_.write("orders.xml", "<!-- before -->");
  file_.setName(path, 64);
  file_.block.flags |= kBareText;
  ASSERT_EQ(file_.open(CBLXML_OPEN_EXTEND), 0);
  EXPECT_EQ(write(), int32_t(sizeof kOrdersBare - 1));
  EXPECT_EQ(file_.close(), 0);
  EXPECT_EQ(readFile(path), std::string("<!-- before -->") + kOrdersBare);
}

// The CGI name writes to standard output: a child process with its output
// redirected to a file writes the document and reports its status.
TEST_F(WriteSinks, CgiOutputGoesToStandardOutput) {
  const std::string captured = folder_.file("stdout.txt");
  fflush(stdout);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int out = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || dup2(out, 1) < 0) _exit(3);
    file_.setName(":CGI:", 16);
    if (file_.open(CBLXML_OPEN_OUTPUT) != 0) _exit(4);
    const int32_t status = write();
    if (file_.close() != 0) _exit(5);
    _exit(status == int32_t(sizeof kOrdersText - 1) ? 0 : 6);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readFile(captured), kOrdersText);
}

// A data item of 100 bytes: a longer text is cut at 100 bytes with the
// whole length as status; a shorter one is padded with spaces.
TEST_F(WriteSinks, DataItemIsCutOrPaddedAndStatusIsTheWholeLength) {
  describe(file_, 2);
  file_.block.flags |= kBareText | CBLXML_FILE_IN_DATA_ITEM;
  const struct {
    size_t text_length;
  } cases[] = {{150}, {60}, {100}};
  for (const auto &row : cases) {
    SCOPED_TRACE(row.text_length);
    // "<note>" + value + "</note>": 13 bytes around the value.
    const std::string value(row.text_length - 13, 'n');
    const std::string text = "<note>" + value + "</note>";
    setNote(value);
    std::string item(100, '*');
    file_.name = item;
    file_.block.file_name = &file_.name[0];
    file_.block.file_name_length = 100;
    ASSERT_EQ(file_.open(CBLXML_OPEN_OUTPUT), 0);
    EXPECT_EQ(write(), int32_t(text.size()));
    std::string expected = text.substr(0, 100);
    expected.resize(100, ' ');
    EXPECT_EQ(file_.name, expected);
    EXPECT_EQ(file_.close(), 0);
  }
}

TEST_F(WriteSinks, PostReplyBecomesTheNextDocument) {
  cblxml_test::HttpTestServer server;
  ASSERT_TRUE(server.start(""));
  file_.setName(server.url("/echo"), 80);
  file_.block.flags |= kBareText;
  ASSERT_EQ(file_.open(CBLXML_OPEN_OUTPUT), 0);
  EXPECT_EQ(write(), int32_t(sizeof kOrdersBare - 1));
  ASSERT_NE(file_.block.buffer, nullptr);
  EXPECT_EQ(std::string(file_.block.buffer, file_.block.buffer_length), kOrdersBare);
  // The next load parses the reply instead of fetching from the address.
  memset(records_.layout(0).area(), '*', 22);
  EXPECT_EQ(file_.call(CBLXML_OPERATION_LOAD), 1);
  EXPECT_EQ(area(0), "001Apple   002Pear    ");
}

TEST_F(WriteSinks, PostFailuresGiveMinus12AndNoPendingText) {
  cblxml_test::HttpTestServer server;
  ASSERT_TRUE(server.start(""));
  cblxml_test::SilentListener silent;
  setenv("CBLXML_HTTP_STALL_TIMEOUT", "1", 1);
  setenv("CBLXML_HTTP_CONNECT_TIMEOUT", "1", 1);
  const std::string silent_url = "http://127.0.0.1:" + std::to_string(silent.port()) + "/post";
  const std::string closed_url = "http://127.0.0.1:" + std::to_string(cblxml_test::closedPort()) + "/";
  for (const std::string &url :
       {server.url("/status/500?body=broken"), server.url("/status/404"), silent_url, closed_url}) {
    SCOPED_TRACE(url);
    file_.setName(url, 80);
    file_.block.flags |= kBareText;
    ASSERT_EQ(file_.open(CBLXML_OPEN_OUTPUT), 0);
    EXPECT_EQ(write(), CBLXML_STATUS_ADDRESS_SEND);
    EXPECT_EQ(file_.block.buffer, nullptr);
    EXPECT_EQ(file_.block.buffer_length, 0u);
    EXPECT_EQ(file_.close(), 0);
  }
  unsetenv("CBLXML_HTTP_STALL_TIMEOUT");
  unsetenv("CBLXML_HTTP_CONNECT_TIMEOUT");
}

// A POST that fails did not take the document: the tree stays, so that
// nothing the program built is lost, and close reports it unsaved.
TEST_F(WriteSinks, FailedPostKeepsTheTree) {
  cblxml_test::HttpTestServer server;
  ASSERT_TRUE(server.start(""));
  file_.setName(server.url("/status/500"), 80);
  file_.block.flags |= kBareText;
  ASSERT_EQ(file_.open(CBLXML_OPEN_OUTPUT), 0);
  ASSERT_EQ(file_.call(CBLXML_OPERATION_WRITE_RECORD), 0);  // the tree, not yet written
  EXPECT_EQ(write(), CBLXML_STATUS_ADDRESS_SEND);
  EXPECT_NE(file_.block.document, nullptr);
  EXPECT_EQ(write(), CBLXML_STATUS_ADDRESS_SEND);  // tried again with the same tree
  EXPECT_NE(file_.block.document, nullptr);
  EXPECT_EQ(file_.close(), CBLXML_STATUS_UNSAVED_CHANGES);
}

// A schema that allows at most four characters of an item.
const char kShortItems[] =
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
    "<xs:element name=\"orders\"><xs:complexType><xs:sequence>"
    "<xs:element name=\"order\" maxOccurs=\"unbounded\"><xs:complexType><xs:sequence>"
    "<xs:element name=\"item\"><xs:simpleType><xs:restriction base=\"xs:string\">"
    "<xs:maxLength value=\"4\"/></xs:restriction></xs:simpleType></xs:element>"
    "</xs:sequence><xs:attribute name=\"id\" type=\"xs:int\"/></xs:complexType></xs:element>"
    "</xs:sequence></xs:complexType></xs:element></xs:schema>";

TEST_F(WriteSinks, ValidationAfterWritingStopsTheOutputAndKeepsTheTree) {
  type_name_ = folder_.write("short.xsd", kShortItems) + "   ";
  file_.block.document_type_name = &type_name_[0];
  file_.block.document_type_name_length = static_cast<uint32_t>(type_name_.size());
  file_.block.flags |= kBareText | CBLXML_FILE_VALIDATE_WRITE;
  file_.setName(folder_.file("out.xml"), 64);
  ASSERT_EQ(file_.open(CBLXML_OPEN_OUTPUT), 0);
  // "Apple" is five characters: invalid.
  EXPECT_EQ(write(), CBLXML_STATUS_PARSE_FAILED);
  ASSERT_NE(file_.block.document, nullptr) << "the tree stays";
  EXPECT_NE(nodeFirstChild(file_.block.document->document_node), nullptr);
  EXPECT_EQ(file_.close(), CBLXML_STATUS_OK);
  EXPECT_EQ(readFile(folder_.file("out.xml")), "");

  // Valid items: the text reaches the file.
  setOrders("001Fig     002Pear    ");
  ASSERT_EQ(file_.open(CBLXML_OPEN_OUTPUT), 0);
  const std::string text =
      "<orders><order id=\"1\"><item>Fig</item></order><order id=\"2\"><item>Pear</item>"
      "</order></orders>";
  EXPECT_EQ(write(), int32_t(text.size()));
  EXPECT_EQ(file_.close(), 0);
  EXPECT_EQ(readFile(folder_.file("out.xml")), text);
}

TEST_F(WriteSinks, FailedValidationLeavesDataItemAndServerAlone) {
  type_name_ = folder_.write("short.xsd", kShortItems);
  file_.block.document_type_name = &type_name_[0];
  file_.block.document_type_name_length = static_cast<uint32_t>(type_name_.size());
  file_.block.flags |= kBareText | CBLXML_FILE_VALIDATE_WRITE | CBLXML_FILE_IN_DATA_ITEM;
  std::string item(100, '*');
  file_.name = item;
  file_.block.file_name = &file_.name[0];
  file_.block.file_name_length = 100;
  ASSERT_EQ(file_.open(CBLXML_OPEN_OUTPUT), 0);
  EXPECT_EQ(write(), CBLXML_STATUS_PARSE_FAILED);
  EXPECT_EQ(file_.name, item);
  EXPECT_EQ(file_.close(), 0);

  // An address that would never answer: the status is the validation's at
  // once, so no POST was made.
  cblxml_test::SilentListener silent;
  file_.block.flags &= ~CBLXML_FILE_IN_DATA_ITEM;
  file_.setName("http://127.0.0.1:" + std::to_string(silent.port()) + "/", 64);
  ASSERT_EQ(file_.open(CBLXML_OPEN_OUTPUT), 0);
  EXPECT_EQ(write(), CBLXML_STATUS_PARSE_FAILED);
  EXPECT_EQ(file_.block.buffer, nullptr);
  EXPECT_EQ(file_.close(), 0);
}

// A device without space: the one write or the flush fails, and the write
// says so; close then reports the failed stream.
TEST_F(WriteSinks, StreamThatCannotTakeTheTextGivesMinus14) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  file_.setName("/dev/full", 16);
  ASSERT_EQ(file_.open(CBLXML_OPEN_OUTPUT), 0);
  EXPECT_EQ(write(), CBLXML_STATUS_STREAM_WRITE);
  EXPECT_EQ(file_.close(), CBLXML_STATUS_STREAM_CLOSE);
}

// Allocations failing at every step of a write, for each sink: the
// outcome is either the whole text of the record with its length, or the
// sink's failure status with nothing output; never a smaller document (a
// record with nodes left out) reported as written, and nothing leaks.
TEST_F(WriteSinks, FailedAllocationsWriteTheWholeDocumentOrNothing) {
  cblxml_test::HttpTestServer server;
  ASSERT_TRUE(server.start(""));
  enum Sink { kFile, kDataItem, kAddress };
  const std::string path = folder_.file("out.xml");
  const std::string item_before(400, '*');
  std::string item_text = kOrdersText;
  item_text.resize(400, ' ');
  for (Sink sink : {kFile, kDataItem, kAddress}) {
    SCOPED_TRACE(sink);
    cblxml_test::sweepAllocationFailures([&](const cblxml_test::FailurePoint &point,
                                            bool *completed) {
      file_.block.flags = 0;
      if (sink == kFile) {
        file_.setName(path, 64);
      } else if (sink == kDataItem) {
        file_.setName(item_before);
        file_.block.flags |= CBLXML_FILE_IN_DATA_ITEM;
      } else {
        file_.setName(server.url("/echo"), 80);
      }
      ASSERT_EQ(file_.open(CBLXML_OPEN_OUTPUT), 0);
      point.arm();
      const int32_t status = write();
      point.disarm();
      const std::string reply = file_.block.buffer != nullptr
                                    ? std::string(file_.block.buffer, file_.block.buffer_length)
                                    : std::string();
      const std::string item = file_.name;
      file_.close();
      const std::string written = sink == kFile ? readFile(path) : std::string();
      if (status >= 0) {
        EXPECT_EQ(status, int32_t(sizeof kOrdersText - 1));
        if (sink == kFile) {
          EXPECT_EQ(written, kOrdersText);
        }
        if (sink == kDataItem) {
          EXPECT_EQ(item, item_text);
        }
        if (sink == kAddress) {
          EXPECT_EQ(reply, kOrdersText);
        }
        *completed = status == int32_t(sizeof kOrdersText - 1);
      } else {
        EXPECT_EQ(status, sink == kAddress ? CBLXML_STATUS_ADDRESS_SEND
                                           : CBLXML_STATUS_STREAM_WRITE);
        EXPECT_EQ(written, "");
        if (sink == kDataItem) {
          EXPECT_EQ(item, item_before);
        }
        EXPECT_EQ(reply, "");
      }
    });
  }
}

// A tree with changes (an instruction inserted into a file without a
// document) gets the record built into it when written.  With allocations
// failing in turn: the whole text, or -14 with nothing written and a tree
// that a later write still writes whole.
TEST_F(WriteSinks, FailedAllocationsKeepAChangedTreeWhole) {
  const std::string path = folder_.file("out.xml");
  file_.setName(path, 64);
  std::string instruction = "tgt some data";
  auto insertInstruction = [&] {
    ASSERT_EQ(file_.open(CBLXML_OPEN_OUTPUT), 0);
    file_.block.insert_text_length = static_cast<uint32_t>(instruction.size());
    ASSERT_EQ(file_.call(CBLXML_OPERATION_INSERT_INSTRUCTION, &instruction[0]), 0);
  };
  insertInstruction();
  const int32_t whole = write();
  file_.close();
  const std::string reference = readFile(path);
  ASSERT_GT(whole, 0);
  ASSERT_EQ(reference.size(), size_t(whole));
  ASSERT_NE(reference.find("<?tgt some data?>"), std::string::npos) << reference;
  cblxml_test::sweepAllocationFailures([&](const cblxml_test::FailurePoint &point,
                                          bool *completed) {
    insertInstruction();
    point.arm();
    const int32_t status = write();
    point.disarm();
    if (status >= 0) {
      EXPECT_EQ(status, whole);
      file_.close();
      EXPECT_EQ(readFile(path), reference);
      *completed = status == whole;
      return;
    }
    EXPECT_EQ(status, CBLXML_STATUS_STREAM_WRITE);
    ASSERT_NE(file_.block.document, nullptr);
    const DomNode *document_node = file_.block.document->document_node;
    ASSERT_NE(nodeFirstChild(document_node), nullptr);
    EXPECT_EQ(nodeFirstChild(document_node)->kind, DOM_PROCESSING_INSTRUCTION);
    EXPECT_NE(file_.block.flags & CBLXML_FILE_CHANGED, 0u);
    // The tree holds the instruction and, when only the text failed, the
    // whole record, never a part of it: the same write, once memory
    // suffices, is whole.
    EXPECT_EQ(write(), whole);
    file_.close();
    EXPECT_EQ(readFile(path), reference);
  });
}

}  // namespace
