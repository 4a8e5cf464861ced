// The table in memory as the generated copybook lays it out, and the item
// tree the library links from it.
#include <stdio.h>
#include <string.h>

#include "cblxml_describe.hpp"
#include "cblxml_describe_layout.hpp"
#include "tree/record_description.h"

namespace cblxml_describe {

namespace {

// Writes one planned field at its offset from base, which must have room for the field's full
// width. Pointer and Reserved fields become zero bytes here; the record's addresses come later
// through storePointer.
void placeField(uint8_t *base, const LayoutField &field) {
  uint8_t *at = base + field.offset;
  switch (field.kind) {
    case LayoutField::Pointer:
    case LayoutField::Reserved:
      memset(at, 0, field.width);
      break;
    case LayoutField::Word:
    // Both word kinds share one path: the cast keeps the low 32 bits, so a value of -1 is stored
    // as four 0xFF bytes.
    case LayoutField::SignedWord: {
      uint32_t value = static_cast<uint32_t>(field.value);
      memcpy(at, &value, sizeof value);
      break;
    }
    case LayoutField::Byte:
      *at = static_cast<uint8_t>(field.value);
      break;
    case LayoutField::Text:
      // Blanks go in first, so a text shorter than the field ends in spaces: "AB" in a field of 4
      // becomes "AB  ". The copy takes the text's own length, so the text must fit the field.
      memset(at, ' ', field.width);
      memcpy(at, field.text.data(), field.text.size());
      break;
  }
}

// Stores the address itself, not what it points to; memcpy makes no demand on the alignment of the
// slot.
template <typename T>
void storePointer(uint8_t *base, size_t offset, T *pointer) {
  memcpy(base + offset, &pointer, sizeof pointer);
}

}  // namespace

// The entries hold raw addresses into descriptors_, counters_ and areas_, so these buffers must
// live as long as the table is used. Growing the outer vectors moves the inner ones without moving
// their heap buffers, which keeps addresses stored for earlier records valid.
NativeTable::NativeTable(const Copybook &copybook) {
  count_ = static_cast<uint32_t>(copybook.records.size());
  // Counting in uint64_t gives the entries 8-byte alignment. The division drops a remainder, so it
  // relies on the entry size being a multiple of 8.
  entries_.assign(count_ * sizeof(RecordDescription) / sizeof(uint64_t), 0);
  uint8_t *entries = reinterpret_cast<uint8_t *>(entries_.data());
  for (size_t r = 0; r < copybook.records.size(); ++r) {
    const Record &record = copybook.records[r];
    std::vector<std::vector<LayoutField>> plans;
    size_t total = 0;
    for (size_t index : record.table) {
      plans.push_back(itemDescriptorLayout(record.items[index]));
      total += layoutSize(plans.back());
    }
    // Rounded up to whole 8-byte words: 20 bytes take (20 + 7) / 8 = 3 words.
    descriptors_.emplace_back((total + 7) / 8, 0);
    uint8_t *table = reinterpret_cast<uint8_t *>(descriptors_.back().data());
    size_t at = 0;
    for (const std::vector<LayoutField> &plan : plans) {
      for (const LayoutField &field : plan) placeField(table + at, field);
      at += layoutSize(plan);
    }
    counters_.emplace_back(record.counter_count, 0);
    areas_.emplace_back(record.items[0].size, 0);
    uint8_t *entry = entries + r * sizeof(RecordDescription);
    // The planned fields must go in before the addresses, because placeField writes zeros for a
    // Pointer field and would wipe an address stored earlier.
    for (const LayoutField &field : recordDescriptionLayout(record)) placeField(entry, field);
    storePointer(entry, offsetof(RecordDescription, root_item), table);
    storePointer(entry, offsetof(RecordDescription, counters), counters_.back().data());
    storePointer(entry, offsetof(RecordDescription, record_area), areas_.back().data());
  }
}

namespace {

// Works on a copy because the descriptor may lie at an unaligned address; the links inside the
// copy still lead into the original table.
ItemDescriptor loadItem(const ItemDescriptor *address) {
  ItemDescriptor item;
  memcpy(&item, address, sizeof item);
  return item;
}

std::string quotedBytes(const char *text, uint32_t length) {
  return "\"" + std::string(text, length) + "\"";
}

std::string describeItem(const ItemDescriptor &item, const ItemDescriptor *address, size_t depth) {
  char buffer[160];
  std::string line(2 * depth, ' ');
  snprintf(buffer, sizeof buffer, "%02u ", item.level);
  line += buffer;
  uint32_t flags = item.item_flags;
  switch (itemKind(&item)) {
    case ITEM_KIND_ATTRIBUTE: line += "attribute"; break;
    case ITEM_KIND_HOLDS_NAME: line += "holds-name"; break;
    case ITEM_KIND_HOLDS_NAMESPACE: line += "holds-namespace"; break;
    case ITEM_KIND_PROCESSING_INSTRUCTION: line += "processing-instruction"; break;
    case ITEM_KIND_ELEMENT: line += "element"; break;
    case ITEM_KIND_TEXT: line += "text"; break;
  }
  // With this flag name_length is the size of the item that holds the name, not the length of
  // name_text, so the text is not read: a holder of 20 bytes prints "(name from data, 20 bytes)".
  if (flags & CBLXML_ITEM_NAME_FROM_CHILD)
    line += " (name from data, " + std::to_string(item.name_length) + " bytes)";
  else if (item.name_length > 0 && item.name_text != nullptr)
    line += " " + quotedBytes(item.name_text, item.name_length);
  if (flags & CBLXML_ITEM_NAMESPACE_FROM_CHILD)
    line += " namespace (from data, " + std::to_string(item.namespace_length) + " bytes)";
  else if (item.namespace_length > 0 && item.namespace_text != nullptr)
    line += " namespace " + quotedBytes(item.namespace_text, item.namespace_length);
  snprintf(buffer, sizeof buffer, " offset %u size %u", item.offset, item.size);
  line += buffer;
  if (item.occurs) line += " occurs " + std::to_string(item.occurs);
  if (flags & CBLXML_ITEM_ALWAYS_MAXIMUM) line += " always-maximum";
  snprintf(buffer, sizeof buffer, " counter %u span %u", item.counter_index, item.counter_span);
  line += buffer;
  if (item.first_child_item == nullptr && item.category_code != 3) {
    ConversionDescription conversion;
    // When the fill fails, the line simply ends without the conversion words. After a success the
    // release must come last, since the format text is still read before it.
    if (fillConversionDescription(address, &conversion) == 0) {
      // The scale is kept in an unsigned byte but read as signed: 0xFE prints as -2.
      snprintf(buffer, sizeof buffer, " | category 0x%02x usage %u sign %u digits %u scale %d",
               conversion.category, conversion.usage, conversion.sign, conversion.format_byte_1,
               static_cast<int>(static_cast<int8_t>(conversion.format_byte_2)));
      line += buffer;
      if (conversion.format != nullptr) line += std::string(" format \"") + conversion.format + "\"";
      releaseConversionDescription(&conversion);
    }
  }
  return line + "\n";
}

}  // namespace

std::string describeLinkedRecords(const RecordDescription *records, uint32_t count) {
  std::string out;
  for (uint32_t r = 0; r < count; ++r) {
    RecordDescription record;
    memcpy(&record, reinterpret_cast<const uint8_t *>(records) + r * sizeof record, sizeof record);
    const ItemDescriptor *root = record.root_item;
    if (root == nullptr) {
      out += "record " + std::to_string(r + 1) + ": no items\n";
      continue;
    }
    ItemDescriptor root_item = loadItem(root);
    // The root's span counts the counters below it, so 1 is added for the root's own: a span of 3
    // prints 4 counters.
    out += "record " + std::to_string(r + 1) + ": " + std::to_string(record.item_count) +
           " items, " + std::to_string(root_item.counter_span + 1) + " counters, " +
           std::to_string(root_item.size) + " bytes\n";
    // Preorder walk by first child, next sibling and parent; at most
    // item_count lines, so a damaged table cannot loop.
    const ItemDescriptor *at = root;
    size_t depth = 0;
    uint32_t printed = 0;
    while (at != nullptr) {
      // The count is compared before it is raised: with an item_count of 5, five lines are printed
      // and a sixth item brings the message and the end of the walk.
      if (printed++ == record.item_count) {
        out += "(more items linked than item_count)\n";
        break;
      }
      ItemDescriptor item = loadItem(at);
      out += describeItem(item, at, depth);
      if (item.first_child_item != nullptr) {
        at = item.first_child_item;
        ++depth;
        continue;
      }
      // After a childless item, climbs until some level has a next sibling. A sibling keeps the
      // depth, a step to the parent lowers it by one.
      while (at != nullptr) {
        // Tested before next_item is looked at, so the walk ends at the root and does not follow a
        // link out of this record.
        if (at == root) {
          at = nullptr;
          break;
        }
        ItemDescriptor climbed = loadItem(at);
        if (climbed.next_item != nullptr) {
          at = climbed.next_item;
          break;
        }
        at = climbed.parent_item;
        --depth;
      }
    }
  }
  return out;
}

}  // namespace cblxml_describe
