// Plans of the generated structures at the offsets of the layouts header.
#include "cblxml_describe_layout.hpp"

#include <algorithm>

namespace cblxml_describe {

namespace {

// A field of kind and width bytes at offset.
LayoutField field(LayoutField::Kind kind, size_t offset, size_t width, uint32_t value,
                  const char *comment, const char *name) {
  LayoutField made;
  made.kind = kind;
  made.offset = offset;
  made.width = width;
  made.value = value;
  made.comment = comment;
  made.name = name;
  return made;
}

// The value is 0, so a plan only says where a pointer lies, not what it points to. The width is
// that of the build running this code: 8 bytes in a 64-bit build, 4 in a 32-bit one.
LayoutField pointer(size_t offset, const char *comment, const char *name = "") {
  return field(LayoutField::Pointer, offset, sizeof(void *), 0, comment, name);
}

// Four bytes whatever the pointer width. Without a name the field stays unnamed in the plan.
LayoutField word(size_t offset, uint32_t value, const char *comment, const char *name = "") {
  return field(LayoutField::Word, offset, 4, value, comment, name);
}

LayoutField byte(size_t offset, uint8_t value, const char *comment, const char *name = "") {
  return field(LayoutField::Byte, offset, 1, value, comment, name);
}

// Rounds up to a multiple of the alignment by integer division. With 16, a length of 20 gives 35 /
// 16 = 2, so 32; 16 stays 16 and 0 stays 0.
size_t padded(size_t length) {
  size_t alignment = CBLXML_ITEM_STRING_ALIGNMENT;
  return (length + alignment - 1) / alignment * alignment;
}

// A stored string: one Text field per 16 bytes, so that no literal needs
// a continuation line.
void appendString(std::vector<LayoutField> *fields, size_t *offset, const std::string &text,
                  const char *comment) {
  // An empty text adds no field and leaves the offset where it was.
  size_t total = padded(text.size());
  for (size_t at = 0; at < total; at += CBLXML_ITEM_STRING_ALIGNMENT) {
    LayoutField field;
    field.kind = LayoutField::Text;
    field.offset = *offset + at;
    field.width = CBLXML_ITEM_STRING_ALIGNMENT;
    // substr stops at the end of the text, so the last piece can be shorter than its width: 20
    // bytes give pieces of 16 and 4, both 16 wide. Whoever reads the plan has to pad the short
    // one.
    field.text = at < text.size() ? text.substr(at, CBLXML_ITEM_STRING_ALIGNMENT) : std::string();
    field.comment = comment;
    fields->push_back(field);
  }
  *offset += total;
}

}  // namespace

// The fields come by value, so sorting leaves the caller's list alone. One pass then keeps in at
// the end of the last field placed. Fields at 0 (width 8) and 12 (width 4) with size 20 gain gaps
// at 8 and at 16, each 4 wide. Fields must not overlap, since only a space between them is looked
// for.
std::vector<LayoutField> completeLayout(std::vector<LayoutField> fields, size_t size) {
  std::sort(fields.begin(), fields.end(),
            [](const LayoutField &a, const LayoutField &b) { return a.offset < b.offset; });
  std::vector<LayoutField> complete;
  size_t at = 0;
  for (LayoutField &field : fields) {
    if (field.offset > at) {
      // Kind keeps its default, Reserved, and the name stays empty.
      LayoutField gap;
      gap.offset = at;
      gap.width = field.offset - at;
      gap.comment = "not used";
      complete.push_back(gap);
    }
    at = field.offset + field.width;
    complete.push_back(field);
  }
  // Covers the padding a compiler may leave after the last member, so that the plan ends exactly
  // at size.
  if (size > at) {
    LayoutField gap;
    gap.offset = at;
    gap.width = size - at;
    gap.comment = "not used";
    complete.push_back(gap);
  }
  return complete;
}

// Looks at the last field alone, so the plan must already be in offset order, as the plans built
// here are.
size_t layoutSize(const std::vector<LayoutField> &fields) {
  return fields.empty() ? 0 : fields.back().offset + fields.back().width;
}

// Apart from the two arguments and record_number, which starts at 1, every value is zero. A member
// added to the structure but not listed here shows up as a "not used" gap.
std::vector<LayoutField> controlBlockLayout(uint32_t record_count, uint32_t file_name_size) {
  typedef XmlFileControlBlock B;
  std::vector<LayoutField> fields = {
      pointer(offsetof(B, document), "document (runtime)", "DOCUMENT"),
      pointer(offsetof(B, records), "records", "RECORDS"),
      pointer(offsetof(B, item), "item operated on", "ITEM"),
      pointer(offsetof(B, file_name), "file_name", "FILE-NAME-POINTER"),
      pointer(offsetof(B, document_type_name), "document_type_name", "DOCUMENT-TYPE-NAME"),
      pointer(offsetof(B, buffer), "buffer (runtime)", "BUFFER"),
      pointer(offsetof(B, builder_word), "builder_word", "BUILDER-WORD"),
      pointer(offsetof(B, dm_handle), "dm_handle (runtime)", "DM-HANDLE"),
      pointer(offsetof(B, insert_text), "insert_text", "INSERT-TEXT"),
      pointer(offsetof(B, stream), "stream (runtime)", "STREAM"),
      word(offsetof(B, insert_text_length), 0, "insert_text_length", "INSERT-TEXT-LENGTH"),
      word(offsetof(B, occurrence), 0, "occurrence", "OCCURRENCE"),
      word(offsetof(B, record_number), 1, "record_number", "RECORD-NUMBER"),
      word(offsetof(B, document_record), 0, "document_record (runtime)", "DOCUMENT-RECORD"),
      word(offsetof(B, file_name_length), file_name_size, "file_name_length", "FILE-NAME-LENGTH"),
      word(offsetof(B, document_type_name_length), 0, "document_type_name_length",
           "DOCUMENT-TYPE-NAME-LENGTH"),
      word(offsetof(B, buffer_length), 0, "buffer_length (runtime)", "BUFFER-LENGTH"),
      word(offsetof(B, record_count), record_count, "record_count", "RECORD-COUNT"),
      word(offsetof(B, flags), 0, "flags", "FLAGS"),
      byte(offsetof(B, open_mode), 0, "open_mode", "OPEN-MODE"),
      byte(offsetof(B, operation), 0, "operation", "OPERATION"),
  };
  // No helper makes a SignedWord, so a plain word gets its kind changed. Adding it last does no
  // harm, because completeLayout sorts by offset.
  LayoutField status = word(offsetof(B, status), 0, "status (runtime)", "STATUS");
  status.kind = LayoutField::SignedWord;
  fields.push_back(status);
  return completeLayout(fields, sizeof(B));
}

// Takes only the number of table entries from the record, so the table must be complete before
// this call.
std::vector<LayoutField> recordDescriptionLayout(const Record &record) {
  typedef RecordDescription R;
  std::vector<LayoutField> fields = {
      pointer(offsetof(R, root_item), "root_item", "ROOT-ITEM"),
      pointer(offsetof(R, last_item), "last_item (linking)"),
      pointer(offsetof(R, counters), "counters", "COUNTERS"),
      pointer(offsetof(R, record_area), "record_area", "RECORD-AREA"),
      word(offsetof(R, item_count), static_cast<uint32_t>(record.table.size()), "item_count"),
      word(offsetof(R, record_flags), 0, "record_flags (linking)"),
  };
  return completeLayout(fields, sizeof(R));
}

// An elementary item must have been through layoutElementaryItem first, since its size, codes and
// format are copied from there.
std::vector<LayoutField> itemDescriptorLayout(const Item &item) {
  typedef ItemDescriptor D;
  // The scale byte is an int8_t stored unsigned: PIC 9(3)PP has 3 digits and scale -2, so
  // format_byte_2 holds 254.
  std::vector<LayoutField> fields = {
      pointer(offsetof(D, parent_item), "parent_item (linking)"),
      pointer(offsetof(D, prev_item), "prev_item (linking)"),
      pointer(offsetof(D, next_item), "next_item (linking)"),
      pointer(offsetof(D, first_child_item), "first_child_item (linking)"),
      pointer(offsetof(D, last_child_item), "last_child_item (linking)"),
      pointer(offsetof(D, table_prev), "table_prev (linking)"),
      pointer(offsetof(D, table_next), "table_next (linking)"),
      pointer(offsetof(D, name_text), "name_text (linking)"),
      pointer(offsetof(D, namespace_text), "namespace_text (linking)"),
      pointer(offsetof(D, format_text), "format_text (linking)"),
      word(offsetof(D, top_item), 0, "top_item"),
      word(offsetof(D, offset), item.offset, "offset"),
      word(offsetof(D, size), item.size, "size"),
      word(offsetof(D, occurs), item.occurs, "occurs"),
      word(offsetof(D, counter_index), 0, "counter_index (linking)"),
      word(offsetof(D, counter_span), 0, "counter_span (linking)"),
      word(offsetof(D, item_flags), item.flags, "item_flags"),
      word(offsetof(D, subscript), 0, "subscript (runtime)"),
      word(offsetof(D, namespace_length), item.namespace_length, "namespace_length"),
      word(offsetof(D, name_length), item.name_length, "name_length"),
      word(offsetof(D, format_length), static_cast<uint32_t>(item.format.size()), "format_length"),
      byte(offsetof(D, level), static_cast<uint8_t>(item.level), "level"),
      byte(offsetof(D, format_byte_1), item.format_byte_1, "format_byte_1: digits"),
      byte(offsetof(D, format_byte_2), item.format_byte_2, "format_byte_2: scale"),
      byte(offsetof(D, sign_code), item.sign_code, "sign_code"),
      byte(offsetof(D, category_code), item.category_code, "category_code"),
      byte(offsetof(D, usage_code), item.usage_code, "usage_code"),
  };
  // Only the fixed part goes through completeLayout. The strings are appended afterwards at rising
  // offsets, which keeps the plan sorted for layoutSize.
  std::vector<LayoutField> complete = completeLayout(fields, CBLXML_ITEM_FIXED_SIZE);
  size_t offset = CBLXML_ITEM_FIXED_SIZE;
  // With the flag set no name bytes are stored, though name_length is still written above.
  // Otherwise name_length decides whether the name is stored and xml_name how many bytes it takes,
  // so the two must agree.
  if (!(item.flags & CBLXML_ITEM_NAME_FROM_CHILD) && item.name_length > 0)
    appendString(&complete, &offset, item.xml_name, "name");
  if (!(item.flags & CBLXML_ITEM_NAMESPACE_FROM_CHILD) && item.namespace_length > 0)
    appendString(&complete, &offset, item.namespace_uri, "namespace");
  // Has no flag, as an empty format is simply left out. After a 20-byte name and no namespace, a
  // 5-byte format starts 32 bytes past the fixed part and takes 16.
  if (!item.format.empty()) appendString(&complete, &offset, item.format, "format");
  return complete;
}

}  // namespace cblxml_describe
