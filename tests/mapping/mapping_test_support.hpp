// Test helper for the record mapping: a document parsed into a real tree
// (xe_xml_dom_parse in tree mode), record layouts linked as a program's
// table is, and a real conversion handle.
#ifndef CBLXML_TESTS_TRANSPORT_MAPPING_TEST_SUPPORT_HPP
#define CBLXML_TESTS_TRANSPORT_MAPPING_TEST_SUPPORT_HPP

#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cblxml.h"
#include "host/data_conversion.h"
#include "base/memory.h"
#include "parser/parse_types.h"
#include "mapping/mapping_context.h"
#include "tree/dom_node.h"
#include "tree/record_description.h"
#include "tree/record_layout_builder.hpp"
#include "support/tree_parse.hpp"

namespace mapping_test {

// A document parsed in tree mode, freed with it (the one tree-mode parse
// of the tests).
using ParsedDocument = cblxml_test::ParsedTree;

// A table of record descriptions over layouts, linked once.
class RecordTable {
 public:
  explicit RecordTable(std::vector<cblxml_test::RecordLayout *> layouts) : layouts_(layouts) {
    for (cblxml_test::RecordLayout *layout : layouts_) records_.push_back(layout->description());
    xe_xml_rec_link(records_.data(), static_cast<uint32_t>(records_.size()));
  }
  RecordDescription *records() { return records_.data(); }
  RecordDescription *record(size_t index) { return &records_.at(index); }
  uint32_t count() const { return static_cast<uint32_t>(records_.size()); }

 private:
  std::vector<cblxml_test::RecordLayout *> layouts_;
  std::vector<RecordDescription> records_;
};

struct HandleRelease {
  void operator()(DMHandle *handle) const { DMTerm(handle); }
};
using Handle = std::unique_ptr<DMHandle, HandleRelease>;
inline Handle openHandle() { return Handle(DMInit(0, 0, 0, 0, 0)); }

// A context that builds records under document, starting at the document
// node, converting through handle.
inline MappingContext buildContext(DomNode *document, DMHandle *handle) {
  MappingContext context{};
  context.document_node = document;
  context.current_node = document;
  context.dm_handle = handle;
  return context;
}
// A context that fills the table's records, converting through handle (null:
// no conversion handle).
inline MappingContext fillContext(RecordTable &table, DMHandle *handle) {
  MappingContext context{};
  context.records = table.records();
  context.record_count = table.count();
  context.dm_handle = handle;
  return context;
}

// The record area's bytes as a string.
inline std::string areaBytes(cblxml_test::RecordLayout &layout) {
  return std::string(reinterpret_cast<const char *>(layout.area()), layout.areaSize());
}
inline void fillArea(cblxml_test::RecordLayout &layout, char byte) {
  memset(layout.area(), byte, layout.areaSize());
}

// Sets the program's character set for the life of the object.
class ProgramCharset {
 public:
  explicit ProgramCharset(const char *charset) {
    const char *old = getenv("CBLXML_PROGRAM_CHARSET");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("CBLXML_PROGRAM_CHARSET", charset, 1);
  }
  ~ProgramCharset() {
    if (had_) setenv("CBLXML_PROGRAM_CHARSET", old_.c_str(), 1);
    else unsetenv("CBLXML_PROGRAM_CHARSET");
  }

 private:
  bool had_ = false;
  std::string old_;
};

}  // namespace mapping_test

#endif
