// Local sources under faults, through CBL_XMLIO_INTERFACE on real files and
// pipes: a name that reads like a URL is the local file it names, a FIFO
// is opened once so that its writer's text is loaded whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "base/memory.h"
#include "host/host_runtime.h"
#include "support/http_test_server.hpp"
#include "tree/record_layout_builder.hpp"
#include "xmlfile/xmlfile_fixture.hpp"

namespace {

using cblxml_test::FileBlock;
using cblxml_test::RecordTable;
using cblxml_test::ScratchFolder;

constexpr char kLocal[] = "<order><id>7</id></order>";

class LocalSources : public ::testing::Test {
 protected:
  void SetUp() override { live_before_ = cblxml_live_blocks(); }
  void TearDown() override { EXPECT_EQ(cblxml_live_blocks(), live_before_) << "blocks leaked"; }

  // Opens name for input with the one-record description of kLocal.
  int32_t openInput(FileBlock &file, const std::string &name) {
    file.block.records = records_.records();
    file.block.record_count = records_.count();
    file.block.record_number = 1;
    file.block.item = records_.layout(0).item("order");
    file.setName(name, name.size() + 10);
    return file.open(CBLXML_OPEN_INPUT);
  }
  std::string area() {
    return std::string(reinterpret_cast<const char *>(records_.layout(0).area()),
                       records_.layout(0).areaSize());
  }

  RecordTable records_{{"1 order", "2 id PIC 9(3)"}};
  ScratchFolder folder_;
  long live_before_ = 0;
};

// Runs body in the folder as the working folder, then goes back.
template <typename Body>
void inFolder(const std::string &folder, Body body) {
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(folder.c_str()), 0);
  body();
  ASSERT_EQ(chdir(here), 0);
}

TEST_F(LocalSources, NameThatReadsLikeAUrlIsTheLocalFileItNames) {
  // Each name is a relative path whose file exists beside the test; read
  // as a URL it would name another file (/doc.xml) or a server (FTP on a
  // port where nothing listens).
  const std::string ftp = "ftp://127.0.0.1:" + std::to_string(cblxml_test::closedPort()) + "/doc.xml";
  const std::string names[] = {"file:///doc.xml", "file:doc.xml", ftp,
                               "http:/127.0.0.1/doc.xml"};
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    std::string local = name;
    // The file the path names: repeated slashes are one to the file system.
    for (size_t at; (at = local.find("//")) != std::string::npos;) local.erase(at, 1);
    const size_t slash = local.rfind('/');
    if (slash != std::string::npos) {
      ASSERT_EQ(std::system(("mkdir -p '" + folder_.file(local.substr(0, slash)) + "'").c_str()), 0);
    }
    folder_.write(local, kLocal);
    inFolder(folder_.path(), [&] {
      FileBlock file;
      ASSERT_EQ(openInput(file, name), 0);
      EXPECT_EQ(file.block.flags & CBLXML_FILE_ADDRESS, 0u);
      std::memset(records_.layout(0).area(), ' ', records_.layout(0).areaSize());
      EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), 1);
      EXPECT_EQ(area(), "007");
      EXPECT_EQ(file.close(), 0);
    });
  }
}

TEST_F(LocalSources, FifoIsOpenedOnceAndItsWritersTextLoaded) {
  const std::string fifo = folder_.file("orders.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    // The writer waits for a reader, writes the document, and dies of
    // SIGPIPE should the reader go away before it is done.
    signal(SIGPIPE, SIG_DFL);
    const int descriptor = open(fifo.c_str(), O_WRONLY);
    if (descriptor < 0) _exit(20);
    for (const char *p = kLocal; *p != '\0'; ++p) {
      if (write(descriptor, p, 1) != 1) _exit(21);
      usleep(2000);  // a writer slower than the open
    }
    _exit(close(descriptor) == 0 ? 0 : 22);
  }
  // The load runs in a child of its own, so that a load that waits for
  // ever fails this test instead of hanging it.
  const pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    FileBlock file;
    if (openInput(file, fifo) != 0) _exit(30);
    usleep(300000);  // the program does other things between open and load
    std::memset(records_.layout(0).area(), ' ', records_.layout(0).areaSize());
    if (file.call(CBLXML_OPERATION_LOAD) != 1) _exit(31);
    if (area() != "007") _exit(32);
    if (file.call(CBLXML_OPERATION_LOAD) != CBLXML_STATUS_NO_CURSOR) _exit(33);
    _exit(file.close() == 0 ? 0 : 34);
  }
  auto waitFor = [](pid_t child) {
    int status = -1;
    for (int tries = 0; tries < 300; ++tries) {
      if (waitpid(child, &status, WNOHANG) == child) return status;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;  // still running after 15 seconds
  };
  const int read_status = waitFor(reader);
  const int write_status = waitFor(writer);
  EXPECT_TRUE(WIFEXITED(read_status) && WEXITSTATUS(read_status) == 0) << read_status;
  EXPECT_TRUE(WIFEXITED(write_status) && WEXITSTATUS(write_status) == 0) << write_status;
}

// The document limit bounds a file's text, read by its path or through a
// stream: a text of exactly the limit loads, one byte more is refused.
TEST_F(LocalSources, DocumentLimitBoundsAFile) {
  const std::string path = folder_.write("order.xml", kLocal);
  const std::string exact = std::to_string(sizeof kLocal - 1);
  const std::string less = std::to_string(sizeof kLocal - 2);
  struct Case {
    std::string limit;
    int32_t status;
  } cases[] = {{exact, 1}, {less, CBLXML_STATUS_STREAM_READ}, {"1K", 1}, {"0", 1}, {"x", 1}};
  for (uint8_t mode : {CBLXML_OPEN_INPUT, CBLXML_OPEN_INPUT_OUTPUT}) {
    for (const Case &row : cases) {
      SCOPED_TRACE(std::to_string(mode) + " limit " + row.limit);
      setenv(HOST_DOCUMENT_LIMIT_VARIABLE, row.limit.c_str(), 1);
      FileBlock file;
      ASSERT_EQ(openInput(file, path), 0);
      if (mode != CBLXML_OPEN_INPUT) {
        file.close();
        ASSERT_EQ(file.open(mode), 0);
      }
      EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), row.status);
      EXPECT_EQ(file.close(), 0);
    }
  }
  unsetenv(HOST_DOCUMENT_LIMIT_VARIABLE);
}

}  // namespace
