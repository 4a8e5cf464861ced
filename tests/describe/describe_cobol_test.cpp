// cblxml-describe against GnuCOBOL itself: for each copybook, (1) a
// program compiled with cobc prints every named item's address less the
// record's and its byte length, which must equal the tool's own layout;
// (2) a program that includes the generated copybooks, performs the
// generated paragraph and hands its control block to the library's
// linking must show the very tree that cblxml-describe --check prints;
// (3) a program reads a real XML file on generated copybooks; (4) a
// program writes rows of every picture and usage and reads them back.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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
//                    <order> in its occurrence of ORDER-ENTRY;
//   examples/xmlfile-catalog.cob  a catalog in a namespace loaded into
//                    one record, changed and written to a new file (whose
//                    bytes are compared too), which is read back.
struct FileProgram {
  const char *name;
  std::string program;   // the source
  std::string copybook;  // the record copybook
  const char *options;   // of cblxml-describe
  std::string document;  // the file read
  std::string expected;
  std::string written;  // when given, the program writes new.xml, equal to this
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
  ASSERT_EQ(0, run("cp '" + program.copybook + "' . && '" + CBLXML_DESCRIBE_TOOL + "' " +
                   program.options + " " + program.copybook.substr(program.copybook.rfind('/') + 1)));
  ASSERT_EQ(0, run("cobc -x -fstatic-call -I '" + std::string(CBLXML_EXAMPLES) + "' -o program '" +
                   program.program + "' -I . -L '" + library + "' -lcblxml -Q '-Wl,-rpath," +
                   library + "' > cobc.log 2>&1"))
      << readText(directory + "/cobc.log");
  ASSERT_EQ(0, run("./program '" + program.document + "'" +
                   (program.written.empty() ? "" : " new.xml") + " > out.txt"))
      << readText(directory + "/out.txt");
  EXPECT_EQ(readText(program.expected), readText(directory + "/out.txt"));
  if (!program.written.empty()) {
    EXPECT_EQ(readText(program.written), readText(directory + "/new.xml"));
  }
  if (!::testing::Test::HasFailure()) system(("rm -rf '" + directory + "'").c_str());
}

const std::string kPrograms = std::string(CBLXML_DESCRIBE_FIXTURES) + "/../cobol/";
const std::string kOrders = std::string(CBLXML_EXAMPLES) + "/orders.xml";

INSTANTIATE_TEST_SUITE_P(
    Programs, DescribeCobolFile,
    ::testing::Values(
        FileProgram{"SequentialReads", kPrograms + "read-orders.cob",
                    std::string(CBLXML_DESCRIBE_FIXTURES) + "/orders-read.cpy", "--prefix ORDF",
                    kOrders, CBLXML_ORDERS_EXPECTED, ""},
        FileProgram{"WholeDocumentLoad", kPrograms + "load-orders.cob",
                    std::string(CBLXML_EXAMPLES) + "/orders-record.cpy",
                    "--prefix ORD -o orders-xml", kOrders, kPrograms + "load-orders.expected", ""},
        FileProgram{"CatalogReadWritten", std::string(CBLXML_EXAMPLES) + "/xmlfile-catalog.cob",
                    std::string(CBLXML_EXAMPLES) + "/catalog-record.cpy",
                    "--prefix CAT -o catalog-xml", std::string(CBLXML_EXAMPLES) + "/catalog.xml",
                    kPrograms + "catalog.expected", kPrograms + "catalog-written.xml"}),
    [](const ::testing::TestParamInfo<FileProgram> &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The round trip through the writing operations: round-trip.cob, on
// copybooks generated from round-trip.cpy (every picture and usage the
// tool maps), writes three rows (operation 8) into a document (3), loads
// it again (4) and reads the rows back (6). The bytes GnuCOBOL stored
// before each write (stored.bin) must be those read back (read.bin), and
// each value in the written XML the one GnuCOBOL's DISPLAY showed.
struct Layout {
  const char *name;
  const char *argument;  // the program's second argument
};

void PrintTo(const Layout &layout, std::ostream *out) { *out << layout.name; }

// One leaf item of --offsets: its XML name, offset and size in the row.
struct Field {
  std::string path;
  size_t offset;
  size_t size;
};

std::vector<Field> rowFields(const std::string &offsets) {
  std::vector<Field> fields;
  std::istringstream lines(offsets);
  std::string line;
  const std::string row = "ROUND-TRIP/ROW/";
  while (std::getline(lines, line)) {
    if (line.compare(0, row.size(), row) != 0) continue;
    size_t bar = line.find('|');
    fields.push_back(Field{line.substr(row.size(), bar - row.size()),
                           std::stoul(line.substr(bar + 1, 9)), std::stoul(line.substr(bar + 11))});
  }
  return fields;
}

// name -> category from --check ("text" for the row's text content).
std::map<std::string, std::string> categories(const std::string &check) {
  std::map<std::string, std::string> of;
  std::istringstream lines(check);
  std::string line;
  while (std::getline(lines, line)) {
    size_t category = line.find("category ");
    if (category == std::string::npos) continue;
    std::string code = line.substr(category + 9, 4);
    size_t quote = line.find('"');
    if (quote == std::string::npos) {
      of["text"] = code;
    } else {
      of[line.substr(quote + 1, line.find('"', quote + 1) - quote - 1)] = code;
    }
  }
  return of;
}

std::string unescaped(const std::string &text) {
  static const std::pair<const char *, char> entities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
  std::string out;
  for (size_t at = 0; at < text.size();) {
    bool replaced = false;
    for (const auto &entity : entities) {
      size_t length = strlen(entity.first);
      if (text.compare(at, length, entity.first) == 0) {
        out += entity.second;
        at += length;
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[at++];
  }
  return out;
}

std::string trimmed(const std::string &text, bool leading) {
  size_t end = text.find_last_not_of(" \r\n\t");
  if (end == std::string::npos) return "";
  size_t begin = leading ? text.find_first_not_of(" \r\n\t") : 0;
  return text.substr(begin, end + 1 - begin);
}

// A number as sign, integer digits without leading zeros and fraction
// digits without trailing zeros: "+012.50", "12.5-" and "12.50" are one.
std::string numberValue(const std::string &shown) {
  std::string text = trimmed(shown, true);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.erase(0, 1);
  } else if (!text.empty() && (text.back() == '+' || text.back() == '-')) {
    negative = text.back() == '-';
    text.pop_back();
  }
  size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  fraction.erase(std::min(fraction.find_last_not_of('0') + 1, fraction.size()));
  if (whole.empty()) whole = "0";
  std::string value = whole + (fraction.empty() ? "" : "." + fraction);
  return (negative && value != "0" ? "-" : "") + value;
}

// The rows of the program's output: name=value lines after each "row".
std::vector<std::map<std::string, std::string>> shownRows(const std::string &output) {
  std::vector<std::map<std::string, std::string>> rows;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line == "row") {
      rows.emplace_back();
    } else if (!rows.empty() && line.find('=') != std::string::npos) {
      rows.back()[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
  }
  return rows;
}

// The rows of the written document: attributes, child elements and the
// text content (what remains outside the children), entities replaced.
std::vector<std::map<std::string, std::string>> writtenRows(const std::string &xml) {
  std::vector<std::map<std::string, std::string>> rows;
  size_t at = xml.find("<round-trip>");
  while ((at = xml.find("<row ", at)) != std::string::npos) {
    size_t end = xml.find("</row>", at);
    if (end == std::string::npos) break;
    std::map<std::string, std::string> row;
    size_t tag_end = xml.find('>', at);
    std::string tag = xml.substr(at, tag_end - at);
    for (size_t quote = tag.find("=\""); quote != std::string::npos; quote = tag.find("=\"", quote + 2)) {
      size_t name = tag.rfind(' ', quote) + 1;
      size_t close = tag.find('"', quote + 2);
      row[tag.substr(name, quote - name)] = unescaped(tag.substr(quote + 2, close - quote - 2));
    }
    std::string text;
    for (size_t child = tag_end + 1; child < end;) {
      size_t open = xml.find('<', child);
      if (open >= end) open = end;
      text += xml.substr(child, open - child);
      if (open == end) break;
      size_t close = xml.find('>', open);
      if (xml[close - 1] == '/') {
        row[xml.substr(open + 1, close - 1 - open - 1)] = "";
        child = close + 1;
        continue;
      }
      std::string name = xml.substr(open + 1, close - open - 1);
      size_t end_tag = xml.find("</" + name + ">", close);
      row[name] = unescaped(xml.substr(close + 1, end_tag - close - 1));
      child = end_tag + name.size() + 3;
    }
    row["text"] = unescaped(trimmed(text, true));
    rows.push_back(row);
    at = end;
  }
  return rows;
}

class DescribeRoundTrip : public ::testing::TestWithParam<Layout> {};

TEST_P(DescribeRoundTrip, ValuesComeBackAsGnuCobolStoredAndShowedThem) {
  if (!haveCobc()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
  const Layout &layout = GetParam();
  char pattern[] = "/tmp/cblxml-describe-round-trip-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  std::string directory = pattern;
  auto run = [&](const std::string &command) {
    int status = system(("cd '" + directory + "' && " + command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string tool = std::string("'") + CBLXML_DESCRIBE_TOOL + "'";
  std::string library = CBLXML_LIBRARY_DIR;
  std::string source = std::string(CBLXML_DESCRIBE_FIXTURES) + "/../cobol/round-trip.cob";
  ASSERT_EQ(0, run("cp '" + std::string(CBLXML_DESCRIBE_FIXTURES) + "/round-trip.cpy' . && " +
                   tool + " --prefix RT -o round-trip-xml round-trip.cpy && " + tool +
                   " --offsets round-trip.cpy > offsets.txt && " + tool +
                   " --check round-trip.cpy > check.txt"));
  ASSERT_EQ(0, run("cobc -x -Wno-unfinished -fstatic-call -o program '" + source + "' -I . -L '" +
                   library + "' -lcblxml -Q '-Wl,-rpath," + library + "' > cobc.log 2>&1"))
      << readText(directory + "/cobc.log");
  ASSERT_EQ(0, run("./program written.xml " + std::string(layout.argument) + " > shown.txt"))
      << readText(directory + "/shown.txt");
  std::string shown = readText(directory + "/shown.txt");
  EXPECT_NE(std::string::npos, shown.find("\n0003 rows read\n")) << shown;

  // The bytes, field by field.
  std::vector<Field> fields = rowFields(readText(directory + "/offsets.txt"));
  ASSERT_EQ(31u, fields.size());
  const size_t row_size = fields.back().offset + fields.back().size;
  std::string stored = readText(directory + "/stored.bin");
  std::string read = readText(directory + "/read.bin");
  ASSERT_EQ(3 * row_size, stored.size());
  ASSERT_EQ(stored.size(), read.size());
  for (size_t row = 0; row < 3; ++row) {
    for (const Field &field : fields) {
      EXPECT_EQ(stored.substr(row * row_size + field.offset, field.size),
                read.substr(row * row_size + field.offset, field.size))
          << "row " << row + 1 << " " << field.path;
    }
  }

  // The written values against DISPLAY's: numbers by value, numeric-edited
  // items without the padding, texts without their trailing spaces.
  std::map<std::string, std::string> category = categories(readText(directory + "/check.txt"));
  ASSERT_EQ(31u, category.size());
  std::vector<std::map<std::string, std::string>> displayed = shownRows(shown);
  std::vector<std::map<std::string, std::string>> written =
      writtenRows(readText(directory + "/written.xml"));
  ASSERT_EQ(3u, displayed.size());
  ASSERT_EQ(3u, written.size()) << readText(directory + "/written.xml");
  for (size_t row = 0; row < 3; ++row) {
    EXPECT_EQ(31u, displayed[row].size());
    for (const auto &[name, code] : category) {
      SCOPED_TRACE("row " + std::to_string(row + 1) + " " + name);
      ASSERT_EQ(1u, displayed[row].count(name));
      ASSERT_EQ(1u, written[row].count(name));
      const std::string &display = displayed[row][name];
      const std::string &xml = written[row][name];
      if (code == "0x10") {
        EXPECT_EQ(numberValue(display), numberValue(xml)) << display << " / " << xml;
      } else if (code == "0x11" || code == "0x12") {
        EXPECT_EQ(trimmed(display, true), xml);
      } else if (name == "text") {
        EXPECT_EQ(trimmed(display, true), xml);
      } else {
        EXPECT_EQ(trimmed(display, false), xml);
      }
    }
  }
  if (!::testing::Test::HasFailure()) system(("rm -rf '" + directory + "'").c_str());
}

INSTANTIATE_TEST_SUITE_P(Layouts, DescribeRoundTrip,
                         ::testing::Values(Layout{"Compact", "compact"},
                                           Layout{"Indented", "indented"}),
                         [](const ::testing::TestParamInfo<Layout> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
