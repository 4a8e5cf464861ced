// Open and close of XML files, on real files, the process's standard
// streams and the program's data item: which source each kind of name
// gives, the statuses of every bad open, the counters reset by a good one,
// and what close releases.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/host_runtime.h"
#include "support/program_charset.hpp"
#include "base/memory.h"
#include "tree/record_layout_builder.hpp"
#include "xmlfile/xmlfile_fixture.hpp"

namespace {

using cblxml_test::FileBlock;
using cblxml_test::RecordTable;
using cblxml_test::ScratchFolder;

// Serves both as the text written into the files and, in the data item tests, as the item's own
// content. Its id of 7 fits the PIC 9(3) field that a later test describes, so a load into that
// record succeeds with 1.
constexpr char kDocument[] = "<order><id>7</id></order>";

// Tests share a scratch folder and a leak check. SetUp notes the number of live blocks once the
// members exist, and TearDown compares after the locals of the test body are gone. A block that an
// open allocated and nothing released therefore fails the test even when its own expectations
// held.
class XmlFileOpen : public ::testing::Test {
 protected:
  void SetUp() override { live_before_ = cblxml_live_blocks(); }
  void TearDown() override { EXPECT_EQ(cblxml_live_blocks(), live_before_) << "blocks leaked"; }
  // Every working field released, as close leaves them.
  static void expectReleased(const XmlFileControlBlock &block) {
    // The flags are left out on purpose: the found-by-path flag outlives a close, so a check for
    // zero flags here would fail after an ordinary input open. EXPECT rather than ASSERT lets one
    // run report each field that is still held.
    EXPECT_EQ(block.stream, nullptr);
    EXPECT_EQ(block.document, nullptr);
    EXPECT_EQ(block.buffer, nullptr);
    EXPECT_EQ(block.buffer_length, 0u);
    EXPECT_EQ(block.dm_handle, nullptr);
  }
  ScratchFolder folder_;
  long live_before_ = 0;
};

TEST_F(XmlFileOpen, ExistingInputFileIsReadByThePathWithoutItsTrailingSpaces) {
  const std::string path = folder_.write("orders.xml", kDocument);
  FileBlock file;
  // The name field is 20 bytes wider than the path. The buffer length expected below is
  // path.size(), so the padding must be cut off before the path is stored, not merely ignored when
  // the file is looked up.
  file.setName(path, path.size() + 20);
  ASSERT_EQ(file.open(CBLXML_OPEN_INPUT), 0);
  // Input from a path keeps no stream: the block holds the path in buffer instead, and the flag
  // records that the file was found. The output and input-output modes do the reverse, with a
  // stream and no buffer.
  EXPECT_EQ(file.block.stream, nullptr);
  EXPECT_NE(file.block.flags & CBLXML_FILE_FOUND_BY_PATH, 0u);
  ASSERT_NE(file.block.buffer, nullptr);
  EXPECT_STREQ(file.block.buffer, path.c_str());
  EXPECT_EQ(file.block.buffer_length, path.size());
  EXPECT_NE(file.block.dm_handle, nullptr);
  EXPECT_EQ(file.close(), 0);
  expectReleased(file.block);
  EXPECT_NE(file.block.flags & CBLXML_FILE_FOUND_BY_PATH, 0u);  // never cleared
}

TEST_F(XmlFileOpen, StatusOfEveryBadInputName) {
  const std::string folder_path = folder_.path();
  // The name with the zero byte starts with the path of a file that exists, so an open that
  // stopped at that byte would wrongly succeed. The address has just eight characters, too few to
  // count as one, so it is tried as a file name and fails without setting the address flag.
  struct Case {
    const char *what;
    std::string name;
  } cases[] = {
      {"missing file", folder_.file("missing.xml")},
      {"folder", folder_path},
      {"folder with trailing spaces", folder_path + "    "},
      {"spaces only", "      "},
      {"zero byte inside", folder_.write("a.xml", kDocument) + std::string(1, '\0') + "b"},
      {"eight-character address", "http://a"},
  };
  for (const Case &row : cases) {
    SCOPED_TRACE(row.what);
    FileBlock file;
    file.setName(row.name);
    EXPECT_EQ(file.open(CBLXML_OPEN_INPUT), CBLXML_STATUS_OPEN_FAILED);
    EXPECT_EQ(file.block.flags & (CBLXML_FILE_FOUND_BY_PATH | CBLXML_FILE_ADDRESS), 0u);
    expectReleased(file.block);
    // Closing after a failed open is allowed and reports 0, since the block holds nothing.
    EXPECT_EQ(file.close(), 0);
  }
}

TEST_F(XmlFileOpen, UnreadableFileIsRefused) {
  const std::string path = folder_.write("secret.xml", kDocument);
  // Other users may search the folder, so that the refusal in the child comes from the file's own
  // mode of 0 and not from the folder's.
  ASSERT_EQ(chmod(folder_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  // Root reads every file: the open runs in a child that gives up root.
  const pid_t child = fork();
  // The child leaves through _exit, which skips destructors and exit handlers, so it neither
  // cleans up the fixture nor reports test results a second time. Its exit code from 10 to 13
  // tells the parent which step failed.
  if (child == 0) {
    // The group is given up first: once the user is no longer root, setgid would be refused.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    FileBlock file;
    file.setName(path);
    if (file.open(CBLXML_OPEN_INPUT) != CBLXML_STATUS_OPEN_FAILED) _exit(11);
    if (file.block.stream != nullptr || file.block.buffer != nullptr) _exit(12);
    if ((file.block.flags & CBLXML_FILE_FOUND_BY_PATH) != 0) _exit(13);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit code has a meaning only after a normal exit, so a child killed by a signal must stop
  // the test here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(XmlFileOpen, OutputCreatesTheFileNamedWithoutTrailingSpaces) {
  const std::string path = folder_.file("out.xml");
  FileBlock file;
  // The 200-byte field is mostly padding. Finding the file under the bare path shows that the
  // spaces did not become part of the name.
  file.setName(path, 200);
  ASSERT_EQ(file.open(CBLXML_OPEN_OUTPUT), 0);
  EXPECT_NE(file.block.stream, nullptr);
  EXPECT_EQ(file.block.buffer, nullptr);
  EXPECT_EQ(file.block.flags & CBLXML_FILE_FOUND_BY_PATH, 0u);
  // Checked before the close: the file exists as soon as the open returns, with nothing written
  // yet.
  EXPECT_TRUE(cblxml_test::fileExists(path));
  EXPECT_EQ(file.close(), 0);
  expectReleased(file.block);
}

TEST_F(XmlFileOpen, InputOutputAndExtendOpenAStreamOnAnExistingFile) {
  const std::string path = folder_.write("orders.xml", kDocument);
  for (uint8_t mode : {CBLXML_OPEN_INPUT_OUTPUT, CBLXML_OPEN_EXTEND}) {
    SCOPED_TRACE(int(mode));
    FileBlock file;
    file.setName(path);
    ASSERT_EQ(file.open(mode), 0);
    ASSERT_NE(file.block.stream, nullptr);
    EXPECT_EQ(file.block.flags & CBLXML_FILE_FOUND_BY_PATH, 0u);
    // Extend starts at the end: nothing is left to read there.
    char byte;
    // The byte is read through the stream's own operations table, and the result is the number of
    // bytes got: 1 at the start of the document in input-output mode, 0 at its end in extend mode.
    const uint32_t got = file.block.stream->operations->read(file.block.stream, &byte, 1);
    EXPECT_EQ(got, mode == CBLXML_OPEN_EXTEND ? 0u : 1u);
    EXPECT_EQ(file.close(), 0);
  }
  // Input-output does not create a file that is missing, unlike output.
  FileBlock missing;
  missing.setName(folder_.file("missing.xml"));
  EXPECT_EQ(missing.open(CBLXML_OPEN_INPUT_OUTPUT), CBLXML_STATUS_OPEN_FAILED);
}

TEST_F(XmlFileOpen, BadOpenModesChangeNothingButTheStatus) {
  for (uint8_t mode : {0, 5, 255}) {
    SCOPED_TRACE(int(mode));
    FileBlock file;
    file.setName(folder_.write("orders.xml", kDocument));
    file.open(0);  // initialises the block
    // The snapshot is taken after the first open, so that the comparison starts from an
    // initialised block.
    XmlFileControlBlock before = file.block;
    EXPECT_EQ(file.open(mode), CBLXML_STATUS_BAD_OPEN_MODE);
    // Status and open mode are the two fields a refused mode may change. With both patched into
    // the snapshot, the byte comparison catches a change in any other field.
    before.status = file.block.status;
    before.open_mode = mode;
    EXPECT_EQ(std::memcmp(&before, &file.block, sizeof before), 0);
  }
}

TEST_F(XmlFileOpen, AddressesAreKnownByTheirSchemeInAnyCaseAfterLeadingSpaces) {
  struct Case {
    std::string name;
    bool address;
  } cases[] = {
      {"http://example.com/orders.xml", true},
      {"   HTTPS://example.com/", true},
      {"Http://a/", true},       // nine characters
      {"https://x", true},       // nine characters
      {"http://a", false},       // eight: not more than the prefix needs
      {"  http://a", false},     // eight once the leading spaces are skipped
      {"ftp://example.com/orders.xml", false},
  };
  for (const Case &row : cases) {
    SCOPED_TRACE(row.name);
    FileBlock file;
    file.setName(row.name);
    const int32_t status = file.open(CBLXML_OPEN_INPUT);
    EXPECT_EQ((file.block.flags & CBLXML_FILE_ADDRESS) != 0, row.address);
    // The status is checked for addresses alone. The other names are looked up as files, and the
    // flag is what this test asks of them.
    if (row.address) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(file.block.stream, nullptr);
      EXPECT_NE(file.block.dm_handle, nullptr);
    }
    file.close();
  }
}

TEST_F(XmlFileOpen, PaddedEightCharacterAddressFieldIsAnAddress) {
  // The test sees the whole field: the padding makes it longer than 8.
  FileBlock file;
  file.setName("http://a", 30);
  EXPECT_EQ(file.open(CBLXML_OPEN_INPUT), 0);
  EXPECT_NE(file.block.flags & CBLXML_FILE_ADDRESS, 0u);
  EXPECT_EQ(file.close(), 0);
}

TEST_F(XmlFileOpen, ExtendOnAnAddressOrADataItemIsRefused) {
  FileBlock address;
  address.setName("http://example.com/orders.xml");
  // The name would open for input. It is the mode that is refused, and no handle may be left
  // behind.
  EXPECT_EQ(address.open(CBLXML_OPEN_EXTEND), CBLXML_STATUS_BAD_OPEN_MODE);
  EXPECT_EQ(address.block.dm_handle, nullptr);
  FileBlock item;
  item.block.flags = CBLXML_FILE_IN_DATA_ITEM;
  item.setName(kDocument);
  EXPECT_EQ(item.open(CBLXML_OPEN_EXTEND), CBLXML_STATUS_BAD_OPEN_MODE);
  EXPECT_EQ(item.block.dm_handle, nullptr);
}

TEST_F(XmlFileOpen, DataItemOpensNothingButTheHandle) {
  for (uint8_t mode : {CBLXML_OPEN_INPUT, CBLXML_OPEN_OUTPUT, CBLXML_OPEN_INPUT_OUTPUT}) {
    SCOPED_TRACE(int(mode));
    FileBlock file;
    file.block.flags = CBLXML_FILE_IN_DATA_ITEM;
    // The name is chosen to look like an address: the data item flag, set before the open, must
    // win over what the text looks like.
    file.setName("http://example.com/looks-like-an-address");
    ASSERT_EQ(file.open(mode), 0);
    EXPECT_EQ(file.block.flags & (CBLXML_FILE_ADDRESS | CBLXML_FILE_FOUND_BY_PATH), 0u);
    EXPECT_EQ(file.block.stream, nullptr);
    EXPECT_EQ(file.block.buffer, nullptr);
    EXPECT_NE(file.block.dm_handle, nullptr);
    EXPECT_EQ(file.close(), 0);
  }
}

TEST_F(XmlFileOpen, CgiNamesInAnyCaseAreTheStandardStreams) {
  // The five characters ":cgi:" decide, in any mix of case. Trailing spaces or further text after
  // them make no difference.
  for (const char *name : {":CGI:", ":cgi:", ":cGi:  ", ":Cgi:anything"}) {
    SCOPED_TRACE(name);
    FileBlock input;
    input.setName(name);
    ASSERT_EQ(input.open(CBLXML_OPEN_INPUT), 0);
    EXPECT_NE(input.block.flags & CBLXML_FILE_CGI, 0u);
    EXPECT_NE(input.block.stream, nullptr);
    EXPECT_EQ(input.close(), 0);
    FileBlock output;
    output.setName(name);
    ASSERT_EQ(output.open(CBLXML_OPEN_OUTPUT), 0);
    EXPECT_NE(output.block.flags & CBLXML_FILE_CGI, 0u);
    EXPECT_NE(output.block.stream, nullptr);
    EXPECT_EQ(output.close(), 0);
  }
  // Closing released the streams without closing the process's own.
  EXPECT_NE(fcntl(0, F_GETFD), -1);
  // F_GETFD fails with -1 for a descriptor that is not open, so any other result shows that the
  // process still has its standard output.
  EXPECT_NE(fcntl(1, F_GETFD), -1);
}

// One block opened under one name after another: each open decides the
// kind of its own name, whatever an earlier open of the block found.
TEST_F(XmlFileOpen, EachOpenDecidesTheKindOfItsOwnName) {
  const std::string path = folder_.write("orders.xml", kDocument);
  // Comparing under this mask demands the exact set of kinds. In the second step a leftover
  // address flag would show up next to the found-by-path flag and fail the test.
  const uint32_t kind_flags = CBLXML_FILE_ADDRESS | CBLXML_FILE_CGI | CBLXML_FILE_FOUND_BY_PATH;
  struct Step {
    std::string name;
    uint32_t flags;
    bool stream;
  } steps[] = {
      {"http://127.0.0.1:9/orders.xml", CBLXML_FILE_ADDRESS, false},
      {path, CBLXML_FILE_FOUND_BY_PATH, false},
      {":CGI:", CBLXML_FILE_CGI, true},
      {"https://127.0.0.1:9/orders.xml", CBLXML_FILE_ADDRESS, false},
      {":cgi:", CBLXML_FILE_CGI, true},
      {path, CBLXML_FILE_FOUND_BY_PATH, false},
  };
  // The block is declared outside the loop so that its flags carry over from step to step. Close
  // does not clear the found-by-path flag, so the next open has to. The steps are ordered so that
  // each one follows a step of another kind.
  FileBlock file;
  for (const Step &step : steps) {
    SCOPED_TRACE(step.name);
    file.setName(step.name);
    ASSERT_EQ(file.open(CBLXML_OPEN_INPUT), 0);
    EXPECT_EQ(file.block.flags & kind_flags, step.flags);
    EXPECT_EQ(file.block.stream != nullptr, step.stream);
    EXPECT_EQ(file.close(), 0);
  }
}

TEST_F(XmlFileOpen, CgiNameInInputOutputModeOpensTheNameAsWritten) {
  // The first four bytes, ":CGI", name a file of the working folder.
  FileBlock file;
  file.setName(":CGI:");
  EXPECT_EQ(file.open(CBLXML_OPEN_INPUT_OUTPUT), CBLXML_STATUS_OPEN_FAILED);
  // The name is still recognised as a CGI name although the open failed, so this flag alone does
  // not mean that a standard stream is in use.
  EXPECT_NE(file.block.flags & CBLXML_FILE_CGI, 0u);
}

TEST_F(XmlFileOpen, GoodOpenResetsEveryCounterToUnknownBadOpenDoesNot) {
  RecordTable records({{"1 order", "2 line OCCURS 3", "3 item PIC X(4)"},
                       {"1 invoice", "2 total PIC 9(5)"}});
  // Seven is a marker that differs from the unknown value, so a reset can be told from a counter
  // that was left alone.
  for (uint32_t r = 0; r < records.count(); ++r)
    for (size_t i = 0; i < records.layout(r).counterCount(); ++i) records.layout(r).counters()[i] = 7;
  FileBlock bad;
  // The failing block gets the same record descriptions as the good one. Without them the counters
  // would stay at 7 simply because the open could not reach them.
  bad.block.records = records.records();
  bad.block.record_count = records.count();
  bad.setName(folder_.file("missing.xml"));
  EXPECT_EQ(bad.open(CBLXML_OPEN_INPUT), CBLXML_STATUS_OPEN_FAILED);
  EXPECT_EQ(records.layout(0).counters()[0], 7u);
  EXPECT_EQ(records.layout(1).counters()[1], 7u);

  FileBlock good;
  good.block.records = records.records();
  good.block.record_count = records.count();
  good.setName(folder_.write("orders.xml", kDocument));
  ASSERT_EQ(good.open(CBLXML_OPEN_INPUT), 0);
  // The reset covers both record descriptions of the block, although the test selects no record
  // number.
  for (uint32_t r = 0; r < records.count(); ++r) {
    for (size_t i = 0; i < records.layout(r).counterCount(); ++i)
      EXPECT_EQ(records.layout(r).counters()[i], CBLXML_COUNTER_MAXIMUM) << r << ":" << i;
    EXPECT_TRUE(records.layout(r).countersIntact());
  }
  EXPECT_EQ(good.close(), 0);
}

TEST_F(XmlFileOpen, GoodOpenClearsUnsavedChangesAndDecimalCommaGetsAHandle) {
  FileBlock file;
  // The changed flag stands for a leftover from earlier use of the block. Had the open kept it,
  // the close below would report unsaved changes instead of 0.
  file.block.flags = CBLXML_FILE_CHANGED | CBLXML_FILE_DECIMAL_COMMA;
  file.setName(folder_.write("orders.xml", kDocument));
  ASSERT_EQ(file.open(CBLXML_OPEN_INPUT), 0);
  EXPECT_EQ(file.block.flags & CBLXML_FILE_CHANGED, 0u);
  EXPECT_NE(file.block.dm_handle, nullptr);
  EXPECT_EQ(file.close(), 0);
}

TEST_F(XmlFileOpen, CloseReportsUnsavedChangesAndStillReleases) {
  FileBlock file;
  file.setName(folder_.file("out.xml"));
  ASSERT_EQ(file.open(CBLXML_OPEN_OUTPUT), 0);
  file.block.flags |= CBLXML_FILE_CHANGED;  // as a record write leaves it
  // The status is a report and not a refusal: the block is released all the same, so a caller
  // cannot save the changes after this close.
  EXPECT_EQ(file.close(), CBLXML_STATUS_UNSAVED_CHANGES);
  expectReleased(file.block);
}

TEST_F(XmlFileOpen, CloseReportsAFailedStream) {
  for (uint32_t error : {HOST_STREAM_FAILED, HOST_STREAM_DEVICE_FULL}) {
    FileBlock file;
    file.setName(folder_.file("out.xml"));
    ASSERT_EQ(file.open(CBLXML_OPEN_OUTPUT), 0);
    // The error is planted in the stream by hand, which spares the test a device that really fails
    // or is full.
    file.block.stream->error = error;
    // With unsaved changes present as well, the expected status shows that a stream failure takes
    // precedence over them.
    file.block.flags |= CBLXML_FILE_CHANGED;
    EXPECT_EQ(file.close(), CBLXML_STATUS_STREAM_CLOSE);
    expectReleased(file.block);
  }
}

TEST_F(XmlFileOpen, OpeningAnOpenBlockAgainReleasesWhatItHeld) {
  FileBlock file;
  file.setName(folder_.write("orders.xml", kDocument));
  ASSERT_EQ(file.open(CBLXML_OPEN_INPUT), 0);
  // No close comes between these opens. Whatever an earlier open allocated must be released by the
  // next one, or the block count in TearDown would not match.
  ASSERT_EQ(file.open(CBLXML_OPEN_INPUT), 0);
  ASSERT_EQ(file.open(CBLXML_OPEN_INPUT_OUTPUT), 0);
  EXPECT_EQ(file.block.buffer, nullptr);  // the path of the first opens is gone
  EXPECT_NE(file.block.stream, nullptr);
  EXPECT_EQ(file.close(), 0);
  expectReleased(file.block);
  // A closed block opens again, and closes twice without harm.
  ASSERT_EQ(file.open(CBLXML_OPEN_INPUT), 0);
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(file.close(), 0);
}

}  // namespace

// An open that reports a failure leaves the block closed, whatever the
// source and whatever the block held before: every later load and write
// finds the file not open (-1), every record operation no document (-5).
TEST_F(XmlFileOpen, AFailedOpenLeavesTheFileClosed) {
  const std::string existing = folder_.write("orders.xml", kDocument);
  struct Case {
    const char *what;
    const char *charset;  // null: the setting as the test run has it
    std::string name;
    bool data_item;
    uint8_t mode;
    int32_t status;
  };
  // Each row runs twice, on a fresh block and on one that is already open, which makes fourteen
  // runs. The rows cover failures from the character set, from the file and from the mode.
  const Case cases[] = {
      {"unknown character set, path", "NOSUCH", existing, false, CBLXML_OPEN_INPUT,
       CBLXML_STATUS_UNKNOWN_CHARSET},
      {"unknown character set, input-output", "NOSUCH", existing, false,
       CBLXML_OPEN_INPUT_OUTPUT, CBLXML_STATUS_UNKNOWN_CHARSET},
      {"unknown character set, data item", "NOSUCH", kDocument, true, CBLXML_OPEN_INPUT,
       CBLXML_STATUS_UNKNOWN_CHARSET},
      {"unknown character set, address", "NOSUCH", "http://127.0.0.1:9/orders.xml", false,
       CBLXML_OPEN_INPUT, CBLXML_STATUS_UNKNOWN_CHARSET},
      {"missing file", nullptr, folder_.file("missing.xml"), false, CBLXML_OPEN_INPUT_OUTPUT,
       CBLXML_STATUS_OPEN_FAILED},
      {"extend on a data item", nullptr, kDocument, true, CBLXML_OPEN_EXTEND,
       CBLXML_STATUS_BAD_OPEN_MODE},
      {"extend on an address", nullptr, "http://127.0.0.1:9/orders.xml", false,
       CBLXML_OPEN_EXTEND, CBLXML_STATUS_BAD_OPEN_MODE},
  };
  RecordTable records({{"1 order", "2 id PIC 9(3)"}});
  for (const Case &c : cases) {
    for (bool open_before : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (open_before ? ", block open before" : ""));
      FileBlock file;
      file.block.records = records.records();
      file.block.record_count = 1;
      file.block.record_number = 1;
      file.block.item = records.layout(0).item("order");
      if (open_before) {
        // The same block, open with a loaded document.
        file.setName(existing);
        ASSERT_EQ(file.open(CBLXML_OPEN_INPUT_OUTPUT), 0);
        // After this load the block holds a document as well as its stream, so the release check
        // further down covers what the failed open had to give up.
        ASSERT_EQ(file.call(CBLXML_OPERATION_LOAD), 1);
      }
      // Set after the first open, so that this one still reads the real file and the flag affects
      // just the open under test.
      if (c.data_item) file.block.flags |= CBLXML_FILE_IN_DATA_ITEM;
      file.setName(c.name);
      {
        // The inner braces end the life of the character set object right after the open, so the
        // operations below are not run while it exists.
        std::unique_ptr<ProgramCharset> charset;
        if (c.charset != nullptr) charset.reset(new ProgramCharset(c.charset));
        EXPECT_EQ(file.open(c.mode), c.status);
      }
      expectReleased(file.block);
      // The load must fail because the block is closed. It must not open the source again by name,
      // which is why the document is checked for null afterwards.
      EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), CBLXML_STATUS_NOT_INITIALISED);
      EXPECT_EQ(file.block.document, nullptr);
      EXPECT_EQ(file.call(CBLXML_OPERATION_READ), CBLXML_STATUS_NO_DOCUMENT);
      EXPECT_EQ(file.call(CBLXML_OPERATION_POSITION), CBLXML_STATUS_NO_DOCUMENT);
      if (c.mode != CBLXML_OPEN_INPUT) {
        EXPECT_EQ(file.call(CBLXML_OPERATION_WRITE_RECORD), CBLXML_STATUS_NOT_INITIALISED);
        EXPECT_EQ(file.call(CBLXML_OPERATION_WRITE_TEXT_CONTENT), CBLXML_STATUS_NOT_INITIALISED);
        EXPECT_EQ(file.call(CBLXML_OPERATION_WRITE_DOCUMENT), CBLXML_STATUS_NOT_INITIALISED);
      }
      // Checked a second time because the refused operations must not have allocated anything
      // either.
      expectReleased(file.block);
      EXPECT_EQ(file.close(), 0);
    }
  }
  // The file was opened for input-output and was the name in several failed opens, and writes were
  // tried on the closed blocks. None of this may have changed its text.
  EXPECT_EQ(cblxml_test::readFile(existing), kDocument);
}

// The character set is checked before any file is touched: an output open
// under an unknown one creates nothing and truncates nothing.
TEST_F(XmlFileOpen, AnUnknownCharacterSetFailsTheOpenBeforeAnyFileIsTouched) {
  const std::string existing = folder_.write("orders.xml", kDocument);
  const std::string fresh = folder_.file("new.xml");
  // Lives to the end of the test, so each of the four opens below runs under the unknown character
  // set.
  ProgramCharset charset("NOSUCH");
  for (const std::string &name : {existing, fresh}) {
    for (uint8_t mode : {CBLXML_OPEN_OUTPUT, CBLXML_OPEN_EXTEND}) {
      FileBlock file;
      file.setName(name);
      EXPECT_EQ(file.open(mode), CBLXML_STATUS_UNKNOWN_CHARSET) << name;
      expectReleased(file.block);
    }
  }
  // An output open that reached the file before failing would have left it empty, and for the
  // other name would have created a file.
  EXPECT_EQ(cblxml_test::readFile(existing), kDocument);
  EXPECT_FALSE(cblxml_test::fileExists(fresh));
}
