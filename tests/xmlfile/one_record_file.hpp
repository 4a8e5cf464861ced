// Test fixture for XML files of one record description: a file in a
// scratch folder, control blocks described for its first record, loads
// into the record area, and no memory block left behind by a test.
#ifndef CBLXML_TESTS_XMLFILE_ONE_RECORD_FILE_HPP
#define CBLXML_TESTS_XMLFILE_ONE_RECORD_FILE_HPP

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/memory.h"
#include "tree/record_layout_builder.hpp"
#include "xmlfile/xmlfile_fixture.hpp"

namespace cblxml_test {

// The text written without a DTD, schema attributes or line ends.
constexpr uint32_t kBareText =
    CBLXML_FILE_SCHEMA_MODE | CBLXML_FILE_NO_SCHEMA_ATTRIBUTES | CBLXML_FILE_NO_LINE_ENDS;

class OneRecordFile : public ::testing::Test {
 protected:
  void SetUp() override { live_before_ = cblxml_live_blocks(); }
  void TearDown() override { EXPECT_EQ(cblxml_live_blocks(), live_before_) << "blocks leaked"; }

  // file for the first record description of records, its root as the
  // item, named by path_.
  void describe(FileBlock &file, RecordTable &records, uint32_t flags = kBareText) {
    file.block.records = records.records();
    file.block.record_count = records.count();
    file.block.record_number = 1;
    file.block.item = records.layout(0).item(0);
    file.block.flags = flags;
    file.setName(path_, 64);
  }
  static std::string area(RecordTable &records) {
    return std::string(reinterpret_cast<const char *>(records.layout(0).area()),
                       records.layout(0).areaSize());
  }
  // Loads the file into records, whose area is first filled with '*': the
  // load's status.
  int32_t load(RecordTable &records, uint32_t flags = kBareText) {
    memset(records.layout(0).area(), '*', records.layout(0).areaSize());
    FileBlock file;
    describe(file, records, flags);
    EXPECT_EQ(file.open(CBLXML_OPEN_INPUT), 0);
    int32_t status = file.call(CBLXML_OPERATION_LOAD);
    EXPECT_EQ(file.close(), 0);
    return status;
  }
  // Writes document to the file and opens file on it in mode, with the
  // item named item (the root when null).
  void openOn(FileBlock &file, RecordTable &records, const std::string &document, uint8_t mode,
              const char *item = nullptr) {
    folder_.write("document.xml", document);
    describe(file, records);
    if (item != nullptr) file.block.item = records.layout(0).item(item);
    ASSERT_EQ(file.open(mode), 0);
  }
  // The same, of document written to the file first.
  int32_t load(RecordTable &records, const std::string &document) {
    folder_.write("document.xml", document);
    return load(records);
  }

  ScratchFolder folder_;
  std::string path_ = folder_.file("document.xml");
  long live_before_ = 0;
};

}  // namespace cblxml_test

#endif
