// Writing XML files under faults, through CBL_XMLIO_INTERFACE on real files
// and pipes: CGI output into a pipe whose reader has gone is a status, not
// a signal; a whole write that fails on a full file system (a file size
// limit stands in for it) leaves the old file whole, and a retry writes the
// whole document and closes cleanly.  Each case runs in a child process of
// its own, since it changes the process's signals or limits.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "base/memory.h"
#include "tree/record_layout_builder.hpp"
#include "xmlfile/xmlfile_fixture.hpp"

namespace {

using cblxml_test::FileBlock;
using cblxml_test::RecordTable;
using cblxml_test::ScratchFolder;

const char kOrders[] =
    "<orders><order id=\"1\"><item>Apple</item></order>"
    "<order id=\"2\"><item>Pear</item></order>"
    "<order id=\"3\"><item>Fig</item></order></orders>";

// Runs body in a child process; its exit status (-1 when it did not end by
// itself within 20 seconds, the signal's number + 1000 when one ended it).
template <typename Body>
int inChild(Body body) {
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child < 0) return -2;
  if (child == 0) _exit(body());
  int status = 0;
  for (int tries = 0; tries < 400; ++tries) {
    if (waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

class StreamFaults : public ::testing::Test {
 protected:
  void describe(FileBlock &file) {
    file.block.records = records_.records();
    file.block.record_count = records_.count();
    file.block.record_number = 1;
    file.block.item = records_.layout(0).item("order");
    file.block.flags |= CBLXML_FILE_NO_LINE_ENDS;
  }
  // Opens path input-output, loads it and inserts an instruction, so that
  // the tree holds a change; 0, or the step that failed (10 to 12).
  int openChanged(FileBlock &file, const std::string &path) {
    describe(file);
    file.setName(path, path.size() + 8);
    if (file.open(CBLXML_OPEN_INPUT_OUTPUT) != 0) return 10;
    if (file.call(CBLXML_OPERATION_LOAD) != 1) return 11;
    static char instruction[] = "audit checked";
    file.block.insert_text_length = sizeof instruction - 1;
    return file.call(CBLXML_OPERATION_INSERT_INSTRUCTION, instruction) != 0 ? 12 : 0;
  }
  RecordTable records_{{"1 orders", "2 order OCCURS 3", "3 id PIC 9(3) ATTRIBUTE",
                        "3 item PIC X(8)"}};
  ScratchFolder folder_;
};

void failWritesPast(rlim_t bytes) {
  signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
  struct rlimit limit;
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

void allowWrites() {
  struct rlimit limit;
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_FSIZE, &limit);
}

// The program's own SIGPIPE, in each of the ways a program may hold it,
// is as it was after the library met a reader that had gone.
TEST_F(StreamFaults, CgiOutputIntoAPipeWithoutReaderIsAStatusNotASignal) {
  enum Setup { default_action, own_handler, own_pending };
  for (Setup setup : {default_action, own_handler, own_pending}) {
    SCOPED_TRACE(setup);
    const int status = inChild([&] {
      static volatile sig_atomic_t handled = 0;
      int ends[2];
      if (pipe(ends) != 0) return 10;
      close(ends[0]);  // the reader has gone
      if (dup2(ends[1], STDOUT_FILENO) < 0) return 11;
      struct sigaction action {};
      action.sa_handler = SIG_DFL;
      if (setup == own_handler) action.sa_handler = [](int) { handled = handled + 1; };
      sigaction(SIGPIPE, &action, nullptr);
      if (setup == own_pending) {
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        sigprocmask(SIG_BLOCK, &pipe_signal, nullptr);
        raise(SIGPIPE);
      }
      FileBlock file;
      describe(file);
      file.setName(":CGI:", 20);
      if (file.open(CBLXML_OPEN_OUTPUT) != 0) return 12;
      if (file.call(CBLXML_OPERATION_WRITE_DOCUMENT) != CBLXML_STATUS_STREAM_WRITE) return 13;
      if (file.close() != CBLXML_STATUS_STREAM_CLOSE) return 14;
      struct sigaction now {};
      sigaction(SIGPIPE, nullptr, &now);
      if (now.sa_handler != action.sa_handler) return 15;
      if (handled != 0) return 16;
      sigset_t pending;
      sigpending(&pending);
      if (sigismember(&pending, SIGPIPE) != (setup == own_pending ? 1 : 0)) return 17;
      return 0;
    });
    EXPECT_EQ(status, 0);
  }
}

// An input-output file, loaded and changed, written where the file system
// takes only half of it: -14, the old file byte for byte and with its
// permissions; with room again the retry writes the changed document
// whole, and close succeeds.
TEST_F(StreamFaults, FailedRewriteKeepsTheOldFileAndARetryWritesIt) {
  const std::string path = folder_.write("orders.xml", kOrders);
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const int status = inChild([&] {
    FileBlock file;
    if (const int failed = openChanged(file, path)) return failed;
    failWritesPast(sizeof kOrders / 2);
    if (file.call(CBLXML_OPERATION_WRITE_DOCUMENT) != CBLXML_STATUS_STREAM_WRITE) return 13;
    if (cblxml_test::readFile(path) != kOrders) return 14;
    allowWrites();
    const int32_t written = file.call(CBLXML_OPERATION_WRITE_DOCUMENT);
    if (written <= 0) return 15;
    const std::string text = cblxml_test::readFile(path);
    if (text.size() != size_t(written) || text.find("<?audit checked?>") == std::string::npos ||
        text.find("<item>Fig</item>") == std::string::npos)
      return 16;
    if (file.close() != 0) return 17;
    return 0;
  });
  EXPECT_EQ(status, 0);
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  // Nothing is left beside it.
  EXPECT_EQ(std::system(("test $(ls -A '" + folder_.path() + "' | wc -l) -eq 1").c_str()), 0);
}

// A failed write of an input-output file that was never retried: the old
// file stays, and close reports the unsaved changes, not a failed stream.
TEST_F(StreamFaults, FailedRewriteThenCloseKeepsTheOldFile) {
  const std::string path = folder_.write("orders.xml", kOrders);
  const int status = inChild([&] {
    FileBlock file;
    if (const int failed = openChanged(file, path)) return failed;
    failWritesPast(10);
    if (file.call(CBLXML_OPERATION_WRITE_DOCUMENT) != CBLXML_STATUS_STREAM_WRITE) return 13;
    if (file.close() != CBLXML_STATUS_UNSAVED_CHANGES) return 14;
    return cblxml_test::readFile(path) == kOrders ? 0 : 15;
  });
  EXPECT_EQ(status, 0);
}

// A file in a folder this process may not write in cannot be replaced by
// a new one beside it: it is written over in place, as before.
TEST_F(StreamFaults, RewriteInAFolderWithoutWriteAccessIsMadeInPlace) {
  const std::string path = folder_.write("orders.xml", kOrders);
  struct stat before {};
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  ASSERT_EQ(chmod(folder_.path().c_str(), 0555), 0);
  const int status = inChild([&] {
    // Root writes in any folder: the child gives up root first.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 9;
    FileBlock file;
    if (const int failed = openChanged(file, path)) return failed;
    const int32_t written = file.call(CBLXML_OPERATION_WRITE_DOCUMENT);
    if (written <= 0 || cblxml_test::readFile(path).size() != size_t(written)) return 13;
    return file.close() == 0 ? 0 : 14;
  });
  ASSERT_EQ(chmod(folder_.path().c_str(), 0755), 0);
  EXPECT_EQ(status, 0);
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_NE(cblxml_test::readFile(path).find("<?audit checked?>"), std::string::npos);
}

// An output file: the document that failed is cut off again, the one
// before it stays, and the retry appends the whole document.
TEST_F(StreamFaults, FailedWriteOfAnOutputFileIsCutBackAndRetried) {
  const std::string path = folder_.file("out.xml");
  const int status = inChild([&] {
    FileBlock file;
    describe(file);
    std::memcpy(records_.layout(0).area(), "001Apple   002Pear    003Fig     ", 33);
    file.setName(path);
    if (file.open(CBLXML_OPEN_OUTPUT) != 0) return 10;
    const int32_t first = file.call(CBLXML_OPERATION_WRITE_DOCUMENT);
    if (first <= 0) return 11;
    const std::string one = cblxml_test::readFile(path);
    failWritesPast(one.size() + one.size() / 2);
    if (file.call(CBLXML_OPERATION_WRITE_DOCUMENT) != CBLXML_STATUS_STREAM_WRITE) return 12;
    if (cblxml_test::readFile(path) != one) return 13;
    allowWrites();
    if (file.call(CBLXML_OPERATION_WRITE_DOCUMENT) != first) return 14;
    if (cblxml_test::readFile(path) != one + one) return 15;
    return file.close() == 0 ? 0 : 16;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
