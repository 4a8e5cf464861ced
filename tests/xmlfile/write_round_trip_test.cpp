// Round trips through XML files: a document loaded into a record area and
// written back unchanged (operation 3 builds the text from the record)
// loads again to the same record area, byte for byte.  On the sample
// orders and on a document of every kind of the benchmark generator.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/memory.h"
#include "tree/record_layout_builder.hpp"
#include "xmlfile/xmlfile_fixture.hpp"

namespace {

using cblxml_test::FileBlock;
using cblxml_test::RecordTable;
using cblxml_test::ScratchFolder;

struct RoundTripCase {
  const char *title;
  std::vector<std::string> layout;
  uint32_t flags;
};

std::string areaOf(RecordTable &records) {
  return std::string(reinterpret_cast<const char *>(records.layout(0).area()),
                     records.layout(0).areaSize());
}

// Loads path with the layout; the record area after the load, or "" with a
// test failure.
std::string loadedArea(RecordTable &records, const std::string &path) {
  FileBlock file;
  file.block.records = records.records();
  file.block.record_count = records.count();
  file.block.record_number = 1;
  file.block.item = records.layout(0).item(0);
  file.setName(path, 300);
  // Items without a node in the document keep what the area held.
  memset(records.layout(0).area(), ' ', records.layout(0).areaSize());
  EXPECT_EQ(file.open(CBLXML_OPEN_INPUT), 0) << path;
  EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), 1) << path;
  EXPECT_EQ(file.close(), 0);
  return areaOf(records);
}

size_t occurrencesIn(const std::string &text, const std::string &piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

// elements: the number of elements of the name of the layout's last item
// that the written text must hold (0: not counted).
void checkRoundTrip(const std::string &source, const std::vector<std::string> &layout,
                    uint32_t flags, const std::string &title, size_t elements = 0) {
  SCOPED_TRACE(title);
  const long live_before = cblxml_live_blocks();
  ScratchFolder folder;
  RecordTable records({layout});
  const std::string loaded = loadedArea(records, source);
  if (elements == 0) {
    ASSERT_NE(loaded.find_first_not_of(' '), std::string::npos) << "the load filled the area";
  }

  FileBlock out;
  out.block.records = records.records();
  out.block.record_count = records.count();
  out.block.record_number = 1;
  out.block.item = records.layout(0).item(0);
  out.block.flags = flags;
  // The name after "<!DOCTYPE ": the root element's, as a compiler gives it.
  std::string type_name = layout[0].substr(2);
  out.block.document_type_name = &type_name[0];
  out.block.document_type_name_length = static_cast<uint32_t>(type_name.size());
  out.setName(folder.file("written.xml"), 300);
  ASSERT_EQ(out.open(CBLXML_OPEN_OUTPUT), 0);
  const int32_t written = out.call(CBLXML_OPERATION_WRITE_DOCUMENT);
  EXPECT_EQ(out.close(), 0);
  const std::string text = cblxml_test::readFile(folder.file("written.xml"));
  EXPECT_EQ(written, int32_t(text.size()));
  if (elements != 0) {
    const std::string last = layout.back();
    const std::string name = last.substr(2, last.find(' ', 2) - 2);
    EXPECT_EQ(occurrencesIn(text, "<" + name + ">") + occurrencesIn(text, "<" + name + "/>"),
              elements)
        << text.substr(0, 1500);
  }

  EXPECT_EQ(loadedArea(records, folder.file("written.xml")), loaded)
      << "written:\n" << text.substr(0, 1500);
  EXPECT_EQ(cblxml_live_blocks(), live_before);
}

const uint32_t kLayouts[] = {0, CBLXML_FILE_NO_LINE_ENDS, CBLXML_FILE_SCHEMA_MODE,
                             CBLXML_FILE_SCHEMA_MODE | CBLXML_FILE_NO_SCHEMA_ATTRIBUTES |
                                 CBLXML_FILE_NO_LINE_ENDS};

TEST(WriteRoundTrip, SampleOrders) {
  const std::vector<std::string> layout = {
      "1 orders",          "2 date PIC X(10) ATTRIBUTE", "2 order OCCURS 2",
      "3 id PIC X(6) ATTRIBUTE", "3 priority PIC X(6) ATTRIBUTE", "3 customer PIC X(20)",
      "3 item",            "4 sku PIC X(4) ATTRIBUTE",  "4 quantity PIC 9(3) ATTRIBUTE",
      "4 - PIC X(10)",     "3 note PIC X(30)"};
  for (uint32_t flags : kLayouts)
    checkRoundTrip(std::string(CBLXML_TEST_DATA) + "/../../examples/orders.xml", layout, flags,
                   "orders.xml, flags " + std::to_string(flags));
}

// A document of the generator: kind, one megabyte, and the extra arguments.
std::string generated(const ScratchFolder &folder, const std::string &kind,
                      const std::string &extra = "") {
  const std::string path = folder.file(kind + ".xml");
  const std::string command =
      std::string(CBLXML_DOCUMENT_GENERATOR) + " " + kind + " 1 " + path + extra;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return path;
}

std::vector<std::string> attributeRowLayout() {
  std::vector<std::string> layout = {"1 table", "2 row OCCURS 20", "3 key PIC X(8) ATTRIBUTE"};
  for (int column = 1; column <= 11; ++column)
    layout.push_back("3 c" + std::to_string(column) + " PIC X(40) ATTRIBUTE");
  return layout;
}

TEST(WriteRoundTrip, GeneratedDocumentsOfEveryKind) {
  ScratchFolder folder;
  const struct {
    const char *kind;
    const char *extra;
    std::vector<std::string> layout;
    size_t elements;  // empty elements only: how many the text holds
  } cases[] = {
      {"records", "",
       {"1 records", "2 record OCCURS 30", "3 id PIC X(8) ATTRIBUTE", "3 type PIC X ATTRIBUTE",
        "3 name PIC X(24)", "3 amount PIC X(9)", "3 city PIC X(24)"},
       0},
      {"text", "", {"1 book", "2 chapter OCCURS 2", "3 number PIC 9(4) ATTRIBUTE",
                    "3 para PIC X(1500) OCCURS 8"},
       0},
      {"attributes", "", attributeRowLayout(), 0},
      {"nested", " --depth 6",
       {"1 doc", "2 e OCCURS 3", "3 e", "4 e", "5 e", "6 e PIC X"},
       15},
      {"flat", " --depth 6", {"1 doc", "2 e PIC X OCCURS 50"}, 50},
  };
  for (const auto &row : cases) {
    const std::string source = generated(folder, row.kind, row.extra);
    for (uint32_t flags : kLayouts)
      checkRoundTrip(source, row.layout, flags,
                     std::string(row.kind) + ", flags " + std::to_string(flags), row.elements);
  }
}

}  // namespace
