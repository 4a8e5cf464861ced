// cblxml-describe against GnuCOBOL itself: for each copybook, (1) a
// program compiled with cobc prints every named item's address less the
// record's and its byte length, which must equal the tool's own layout;
// (2) a program that includes the generated copybooks, performs the
// generated paragraph and hands its control block to the library's
// linking must show the very tree that cblxml-describe --check prints;
// (3) a program reads a real XML file on generated copybooks.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cblxml_describe.hpp"

namespace {

std::string readText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool haveCobc() { return system("command -v cobc > /dev/null 2>&1") == 0; }

struct Case {
  const char *name;
  std::string path;
};

void PrintTo(const Case &c, std::ostream *out) { *out << c.name; }

class DescribeCobol : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!haveCobc()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    char pattern[] = "/tmp/cblxml-describe-cobol-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    directory_ = pattern;
    ASSERT_EQ(0, run("cp '" + GetParam().path + "' records.cpy"));
  }
  void TearDown() override {
    if (!directory_.empty() && !HasFailure()) system(("rm -rf '" + directory_ + "'").c_str());
  }

  // Runs a shell command in the test's folder; its exit status.
  int run(const std::string &command) {
    int status = system(("cd '" + directory_ + "' && " + command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string tool() const { return std::string("'") + CBLXML_DESCRIBE_TOOL + "'"; }
  std::string file(const std::string &name) const { return readText(directory_ + "/" + name); }

  std::string directory_;
};

TEST_P(DescribeCobol, OffsetsAndSizesAreGnuCobols) {
  ASSERT_EQ(0, run(tool() + " --probe records.cpy > probe.cob"));
  ASSERT_EQ(0, run(tool() + " --offsets records.cpy > expected.txt"));
  ASSERT_EQ(0, run("cobc -x -Wno-unfinished -o probe probe.cob > cobc.log 2>&1"))
      << file("cobc.log") << " in " << directory_;
  ASSERT_EQ(0, run("./probe > actual.txt"));
  EXPECT_FALSE(file("expected.txt").empty());
  EXPECT_EQ(file("expected.txt"), file("actual.txt"));
}

TEST_P(DescribeCobol, GeneratedTableLinksAsTheToolShows) {
  ASSERT_EQ(0, run(tool() + " --prefix XF -o xf records.cpy"));
  ASSERT_EQ(0, run(tool() + " --check records.cpy > check.txt"));
  std::ofstream(directory_ + "/linked.cob")
      << "       IDENTIFICATION DIVISION.\n"
         "       PROGRAM-ID. LINKED.\n"
         "       DATA DIVISION.\n"
         "       WORKING-STORAGE SECTION.\n"
         "       COPY \"records.cpy\".\n"
         "       COPY \"xf.cpy\".\n"
         "       PROCEDURE DIVISION.\n"
         "           MOVE \"orders.xml\" TO XF-FILE-NAME\n"
         "           PERFORM XF-SET-ADDRESSES\n"
         "           CALL STATIC \"cblxml_describe_print_linked\" USING XF-FILE\n"
         "           STOP RUN.\n"
         "       COPY \"xf-addresses.cpy\".\n";
  std::string library = CBLXML_DESCRIBE_PROBE_LIBRARY_DIR;
  ASSERT_EQ(0, run("cobc -x -Wno-unfinished -o linked linked.cob -L '" + library +
                   "' -lcblxml_describe_probe -Q '-Wl,-rpath," + library + "' > cobc.log 2>&1"))
      << file("cobc.log") << " in " << directory_;
  ASSERT_EQ(0, run("./linked > linked.txt"));
  // One "record N:" line per record in the tool's tree.
  std::string check = file("check.txt");
  size_t records = 0;
  for (size_t at = 0; at != std::string::npos; at = check.find("\nrecord ", at + 1)) ++records;
  std::string linked = file("linked.txt");
  size_t header_end = linked.find('\n');
  ASSERT_NE(std::string::npos, header_end);
  EXPECT_EQ("file name \"orders.xml\" (10 bytes), " + std::to_string(records) + " records",
            linked.substr(0, header_end));
  EXPECT_EQ(check, linked.substr(header_end + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Copybooks, DescribeCobol,
    ::testing::Values(Case{"EveryClause", std::string(CBLXML_DESCRIBE_FIXTURES) + "/every-clause.cpy"},
                      Case{"Orders", std::string(CBLXML_EXAMPLES) + "/orders-record.cpy"},
                      Case{"Catalog", std::string(CBLXML_EXAMPLES) + "/catalog-record.cpy"}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// GnuCOBOL programs that use examples/orders.xml through
// CBL_XMLIO_INTERFACE on copybooks generated from their records, and
// print exactly the expected text:
//   read-orders.cob  open, load, position, sequential reads, close (one
//                    order per record): what the orders program prints
//                    with its hand-laid table;
//   load-orders.cob  the whole document loaded into one record, each
//                    <order> in its occurrence of ORDER-ENTRY.
struct FileProgram {
  const char *name;
  const char *program;   // in tests/describe/cobol
  std::string copybook;  // the record copybook
  const char *options;   // of cblxml-describe
  std::string expected;
};

void PrintTo(const FileProgram &program, std::ostream *out) { *out << program.name; }

class DescribeCobolFile : public ::testing::TestWithParam<FileProgram> {};

TEST_P(DescribeCobolFile, RunsOnGeneratedCopybooks) {
  if (!haveCobc()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
  const FileProgram &program = GetParam();
  char pattern[] = "/tmp/cblxml-describe-file-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  std::string directory = pattern;
  auto run = [&](const std::string &command) {
    int status = system(("cd '" + directory + "' && " + command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string library = CBLXML_LIBRARY_DIR;
  std::string source = std::string(CBLXML_DESCRIBE_FIXTURES) + "/../cobol/" + program.program;
  ASSERT_EQ(0, run("cp '" + program.copybook + "' . && '" + CBLXML_DESCRIBE_TOOL + "' " +
                   program.options + " " + program.copybook.substr(program.copybook.rfind('/') + 1)));
  ASSERT_EQ(0, run("cobc -x -fstatic-call -o program '" + source + "' -I . -L '" + library +
                   "' -lcblxml -Q '-Wl,-rpath," + library + "' > cobc.log 2>&1"))
      << readText(directory + "/cobc.log");
  ASSERT_EQ(0, run("./program '" + std::string(CBLXML_EXAMPLES) + "/orders.xml' > out.txt"))
      << readText(directory + "/out.txt");
  EXPECT_EQ(readText(program.expected), readText(directory + "/out.txt"));
  if (!::testing::Test::HasFailure()) system(("rm -rf '" + directory + "'").c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Programs, DescribeCobolFile,
    ::testing::Values(
        FileProgram{"SequentialReads", "read-orders.cob",
                    std::string(CBLXML_DESCRIBE_FIXTURES) + "/orders-read.cpy", "--prefix ORDF",
                    CBLXML_ORDERS_EXPECTED},
        FileProgram{"WholeDocumentLoad", "load-orders.cob",
                    std::string(CBLXML_EXAMPLES) + "/orders-record.cpy",
                    "--prefix ORD -o orders-xml",
                    std::string(CBLXML_DESCRIBE_FIXTURES) + "/../cobol/load-orders.expected"}),
    [](const ::testing::TestParamInfo<FileProgram> &info) { return std::string(info.param.name); });

}  // namespace
