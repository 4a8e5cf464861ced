// Documents cut short load as malformed (-9) from every source: a document
// cut at any byte offset, and a whole document followed by another cut at
// any offset, where the first loads and the cut one fails.  Only a document
// whose root element is complete may be followed by a further one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/http_test_server.hpp"
#include "tree/record_layout_builder.hpp"
#include "xmlfile/xmlfile_fixture.hpp"

namespace {

using cblxml_test::FileBlock;
using cblxml_test::HttpTestServer;
using cblxml_test::RecordTable;

// A statement with most of what a document holds: a declaration, a comment,
// attributes in both quotes, a reference, non-ASCII text, an instruction,
// CDATA and an empty element.  It ends with its root's end tag, so every
// proper prefix of it is a document cut short.
const std::string kStatement =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- statement -->\n"
    "<doc><e code=\"A1\"><name>alpha &amp; caf\xC3\xA9</name></e><?audit ok?>"
    "<e code='B2' x=\"1\"><name><![CDATA[beta]]></name><flag/></e></doc>";

enum class Source { stream, path, data_item, address };
const Source kSources[] = {Source::stream, Source::path, Source::data_item, Source::address};

const char *sourceName(Source source) {
  switch (source) {
    case Source::stream: return "file (host stream)";
    case Source::path: return "file found by its path";
    case Source::data_item: return "data item";
    case Source::address: return "http:// address";
  }
  return "";
}

class TruncatedLoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new std::string(cblxml_test::makeTemporaryFolder("cblxml-truncated"));
    ASSERT_FALSE(folder_->empty());
    server_ = new HttpTestServer;
    ASSERT_TRUE(server_->start(*folder_));
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    std::filesystem::remove_all(*folder_);
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("NO_PROXY", "127.0.0.1", 1);
  }

  // Opens content from the source, under a file name of its own.
  int32_t open(FileBlock &file, Source source, const std::string &content,
               const std::string &name) {
    file.block.records = records_.records();
    file.block.record_count = records_.count();
    file.block.record_number = 1;
    file.block.item = records_.layout(0).item("e");
    const std::string path = *folder_ + "/" + name;
    if (source != Source::data_item) {
      std::ofstream(path, std::ios::binary) << content;
    }
    switch (source) {
      case Source::stream:
        file.setName(path, path.size() + 8);
        return file.open(CBLXML_OPEN_INPUT_OUTPUT);  // read through a host stream
      case Source::path:
        file.setName(path, path.size() + 8);
        return file.open(CBLXML_OPEN_INPUT);
      case Source::data_item:
        file.block.flags = CBLXML_FILE_IN_DATA_ITEM;
        file.setName(content);
        return file.open(CBLXML_OPEN_INPUT);
      case Source::address:
        file.setName(server_->url("/" + name));
        return file.open(CBLXML_OPEN_INPUT);
    }
    return -99;
  }

  // The record area: code X(2), name X(12), in the program's character
  // set (ISO-8859-1 unless the run sets another).
  std::string area() {
    return std::string(reinterpret_cast<const char *>(records_.layout(0).area()),
                       records_.layout(0).areaSize());
  }

  static std::string *folder_;
  static HttpTestServer *server_;
  RecordTable records_{{"1 doc", "2 e", "3 code PIC X(2) ATTRIBUTE", "3 name PIC X(12)"}};
};
std::string *TruncatedLoad::folder_ = nullptr;
HttpTestServer *TruncatedLoad::server_ = nullptr;

TEST_F(TruncatedLoad, TheWholeStatementLoadsFromEverySource) {
  for (Source source : kSources) {
    SCOPED_TRACE(sourceName(source));
    FileBlock file;
    ASSERT_EQ(open(file, source, kStatement, "whole.xml"), 0);
    EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), 1);
    EXPECT_EQ(area(), "A1alpha & caf\xE9");
    EXPECT_EQ(file.call(CBLXML_OPERATION_READ), 0);
    EXPECT_EQ(area(), "B2beta        ");
    EXPECT_EQ(file.call(CBLXML_OPERATION_READ), CBLXML_STATUS_NO_CURSOR);
    EXPECT_EQ(file.close(), 0);
  }
}

// Every proper prefix but the empty one (a source with nothing in it: -7,
// nothing to load) is malformed, and so stays: the next load fails alike.
TEST_F(TruncatedLoad, EveryProperPrefixLoadsAsMalformedFromEverySource) {
  for (Source source : kSources) {
    for (size_t cut = 1; cut < kStatement.size(); ++cut) {
      SCOPED_TRACE(std::string(sourceName(source)) + ", cut after byte " + std::to_string(cut) +
                   ": " + kStatement.substr(0, cut));
      FileBlock file;
      ASSERT_EQ(open(file, source, kStatement.substr(0, cut), "cut-" + std::to_string(cut)), 0);
      EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), CBLXML_STATUS_PARSE_FAILED);
      EXPECT_EQ(file.block.document, nullptr);
      EXPECT_EQ(file.call(CBLXML_OPERATION_READ), CBLXML_STATUS_NO_DOCUMENT);
      EXPECT_EQ(file.close(), 0);
    }
  }
}

// A complete statement followed by one cut short: the first loads (1),
// the cut one is malformed (-9), at every cut of the second.
TEST_F(TruncatedLoad, AWholeDocumentFollowedByACutOneLoadsThenFails) {
  const std::string first = "<doc><e code=\"Z9\"><name>first</name></e></doc>";
  // The second without its declaration: one may stand only at the start.
  const std::string second = kStatement.substr(kStatement.find("<doc>"));
  for (Source source : kSources) {
    for (size_t cut = 1; cut < second.size(); ++cut) {
      SCOPED_TRACE(std::string(sourceName(source)) + ", second cut after byte " +
                   std::to_string(cut) + ": " + second.substr(0, cut));
      FileBlock file;
      ASSERT_EQ(open(file, source, first + "\n" + second.substr(0, cut),
                     "two-" + std::to_string(cut)),
                0);
      EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), 1);
      EXPECT_EQ(area(), "Z9first       ");
      EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), CBLXML_STATUS_PARSE_FAILED);
      EXPECT_EQ(file.block.document, nullptr);
      EXPECT_EQ(file.close(), 0);
    }
  }
}

// Malformed inside the root, where the parser reports what it also reports
// before a further document: the load fails and no order after it is lost
// silently.
TEST_F(TruncatedLoad, MalformedInsideTheRootIsNeverTakenForAFurtherDocument) {
  const std::string documents[] = {
      "<doc><e code=\"A1\"><name>a</name></e><e code=\"B2\"x=\"1\"><name>b</name></e></doc>",
      "<doc><e code=\"A1\"><name>a</name></e><e code=\"B2\"",
      "<doc code=\"A1\"",
      "<?xml version=\"1.0\"encoding=\"UTF-8\"?><doc/>",
  };
  for (Source source : kSources) {
    for (const std::string &document : documents) {
      SCOPED_TRACE(std::string(sourceName(source)) + ": " + document);
      FileBlock file;
      ASSERT_EQ(open(file, source, document, "malformed.xml"), 0);
      EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), CBLXML_STATUS_PARSE_FAILED);
      EXPECT_EQ(file.block.document, nullptr);
      EXPECT_EQ(file.close(), 0);
    }
  }
}

}  // namespace
