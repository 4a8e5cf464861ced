// The bytes of the generated structures, field by field: one plan per
// control block, record description and item descriptor, placed at the
// offsets of include/cblxml_layouts.h for the build's own width.  The
// copybook writer turns a plan into COBOL items and NativeTable into
// memory, so the two cannot drift apart.
#ifndef CBLXML_TOOLS_DESCRIBE_LAYOUT_HPP
#define CBLXML_TOOLS_DESCRIBE_LAYOUT_HPP

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "cblxml_describe.hpp"

namespace cblxml_describe {

struct LayoutField {
  enum Kind { Pointer, Word, SignedWord, Byte, Reserved, Text };
  Kind kind = Reserved;
  size_t offset = 0;
  size_t width = 0;
  uint64_t value = 0;     // Word, SignedWord (two's complement), Byte
  std::string text;       // Text: the bytes, padded with spaces to width
  std::string name;       // COBOL data name suffix, or empty for FILLER
  std::string comment;    // the layout field's name
};

// Sorted by offset, with Reserved fields in every gap up to size.
std::vector<LayoutField> completeLayout(std::vector<LayoutField> fields, size_t size);

std::vector<LayoutField> controlBlockLayout(uint32_t record_count, uint32_t file_name_size);
std::vector<LayoutField> recordDescriptionLayout(const Record &record);
// The fixed part and the stored strings of one item's descriptor.
std::vector<LayoutField> itemDescriptorLayout(const Item &item);

size_t layoutSize(const std::vector<LayoutField> &fields);

}  // namespace cblxml_describe

#endif
