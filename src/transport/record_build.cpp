// Tree building: the elements, attributes, processing instructions and
// texts of a record area's items, made and linked occurrence by occurrence.
#include "transport/record_build.hpp"

#include <stdint.h>
#include <string.h>

#include "host/data_conversion.h"
#include "host/host_runtime.h"
#include "host/memory.h"
#include "tree/record_description.h"

namespace {

// ---- Item kinds -------------------------------------------------------------

const uint32_t kNameOrNamespaceBits = CBLXML_ITEM_HOLDS_NAME | CBLXML_ITEM_HOLDS_NAMESPACE;

bool hasFlag(const ItemDescriptor *item, uint32_t flag) { return (item->item_flags & flag) != 0; }
bool isAttributeItem(const ItemDescriptor *item) { return hasFlag(item, CBLXML_ITEM_ATTRIBUTE); }
bool isNameOrNamespaceItem(const ItemDescriptor *item) {
  return hasFlag(item, kNameOrNamespaceBits);
}
bool isInstructionItem(const ItemDescriptor *item) {
  return hasFlag(item, CBLXML_ITEM_PROCESSING_INSTRUCTION);
}
bool isTextItem(const ItemDescriptor *item) {
  return item->name_length == 0 && !hasFlag(item, CBLXML_ITEM_NAME_FROM_CHILD) &&
         !isAttributeItem(item) && !isNameOrNamespaceItem(item) && !isInstructionItem(item);
}
bool isNationalItem(const ItemDescriptor *item) {
  return item->usage_code == 2 || item->usage_code == 3;
}

// ---- Bytes on the library's allocator ------------------------------------

// A growing, NUL-terminated byte string; short ones stay inline.
class Bytes {
 public:
  Bytes() { inline_[0] = '\0'; }
  Bytes(const Bytes &) = delete;
  Bytes &operator=(const Bytes &) = delete;
  ~Bytes() {
    if (data_ != inline_) cblxml_free(data_);
  }

  // False (nothing appended, failed() true) when memory runs out.
  bool append(const void *bytes, size_t length) {
    if (length == 0) return !failed_;
    if (!reserve(length)) return false;
    memcpy(data_ + length_, bytes, length);
    length_ += length;
    data_[length_] = '\0';
    return true;
  }
  bool appendSpaces(size_t count) {
    if (count == 0) return !failed_;
    if (!reserve(count)) return false;
    memset(data_ + length_, ' ', count);
    length_ += count;
    data_[length_] = '\0';
    return true;
  }
  // Room for length more bytes and the terminator.
  bool reserve(size_t length) {
    if (failed_) return false;
    if (length > UINT32_MAX - 1 - length_) return fail();
    size_t needed = length_ + length + 1;
    if (needed <= capacity_) return true;
    size_t grown = capacity_ * 2 > needed ? capacity_ * 2 : needed;
    void *moved = cblxml_reallocate(data_ == inline_ ? nullptr : data_, grown);
    if (moved == nullptr) return fail();
    if (data_ == inline_) memcpy(moved, inline_, length_ + 1);
    data_ = static_cast<char *>(moved);
    capacity_ = grown;
    return true;
  }
  char *spare() { return data_ + length_; }
  void grow(size_t written) {
    length_ += written;
    data_[length_] = '\0';
  }
  void trimTrailingSpaces() {
    while (length_ > 0 && data_[length_ - 1] == ' ') --length_;
    data_[length_] = '\0';
  }
  const char *data() const { return data_; }
  size_t length() const { return length_; }
  bool empty() const { return length_ == 0; }
  bool failed() const { return failed_; }

 private:
  bool fail() {
    failed_ = true;
    return false;
  }
  static const size_t kInlineSize = 128;
  char inline_[kInlineSize];
  char *data_ = inline_;
  size_t length_ = 0;
  size_t capacity_ = kInlineSize;
  bool failed_ = false;
};

// ---- Values -------------------------------------------------------------

bool hostConvertsStrings() {
  uint32_t length = 0, work = 0;
  return cobstringconvert(" ", 1, HOST_CODE_PROGRAM, nullptr, &length, HOST_CODE_UTF8, 0,
                          &work) == HOST_CONVERT_OK;
}

// Appends length bytes in the program's character set as UTF-8; where the
// host refuses them, the bytes as they are.
bool appendFromProgram(Bytes &out, const char *text, uint32_t length) {
  if (length == 0) return true;
  uint32_t needed = 0, work = 0;
  if (cobstringconvert(text, length, HOST_CODE_PROGRAM, nullptr, &needed, HOST_CODE_UTF8, 0,
                       &work) != HOST_CONVERT_OK)
    return out.append(text, length);
  if (!out.reserve(needed)) return false;
  uint32_t produced = needed;
  if (cobstringconvert(text, length, HOST_CODE_PROGRAM, out.spare(), &produced, HOST_CODE_UTF8,
                       0, &work) != HOST_CONVERT_OK)
    return out.append(text, length);
  out.grow(produced);
  return true;
}

void appendUtf8(Bytes &out, uint32_t value) {
  char bytes[4];
  size_t length;
  if (value < 0x80) {
    bytes[0] = static_cast<char>(value);
    length = 1;
  } else if (value < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (value >> 6));
    bytes[1] = static_cast<char>(0x80 | (value & 0x3F));
    length = 2;
  } else if (value < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | (value >> 12));
    bytes[1] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (value & 0x3F));
    length = 3;
  } else {
    bytes[0] = static_cast<char>(0xF0 | (value >> 18));
    bytes[1] = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (value & 0x3F));
    length = 4;
  }
  out.append(bytes, length);
}

// A national item's UTF-16 characters straight to UTF-8: every character is
// kept, where a detour through the program's single-byte set would turn
// those it lacks into '?'.  A lone surrogate becomes U+FFFD.
bool appendNational(Bytes &out, const uint8_t *address, const ItemDescriptor *item) {
  const bool low_first = item->usage_code == 2;
  auto unitAt = [&](size_t at) -> uint32_t {
    return low_first ? address[at] | (address[at + 1] << 8) : (address[at] << 8) | address[at + 1];
  };
  const size_t units = item->size / 2;
  for (size_t index = 0; index < units; ++index) {
    uint32_t unit = unitAt(index * 2);
    if (unit >= 0xD800 && unit < 0xDC00 && index + 1 < units) {
      uint32_t low = unitAt(index * 2 + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++index;
        continue;
      }
    }
    appendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
  }
  return !out.failed();
}

// Appends the value of the item's current occurrence as UTF-8.  *width
// (OUT) is the value's length in the program's bytes, for fixed-width
// padding.  False when memory ran out.
bool appendValue(Bytes &out, RecordDescription *record, ItemDescriptor *item,
                 DMHandle *dm_handle, uint32_t *width) {
  *width = 0;
  const uint8_t *address = xe_xml_itm_addr_get(record, item, 1);
  if (address == nullptr) return true;
  if (!hostConvertsStrings()) {
    *width = item->size;
    return out.append(address, item->size);
  }
  if (isNationalItem(item)) return appendNational(out, address, item);
  // 16 x size + 1 bytes: guarded where size_t is 32-bit.
  if (static_cast<uint64_t>(item->size) * 16 + 1 > SIZE_MAX) return false;
  ConversionDescription description;
  if (fillConversionDescription(item, &description) != 0) return false;
  char *work = static_cast<char *>(cblxml_allocate_zeroed(16 * static_cast<size_t>(item->size) + 1));
  bool ok = work != nullptr;
  uint32_t size = 0;
  if (ok && DMGetCblData(dm_handle, &description, address, conversionTextCode(item), work, &size) ==
                DM_OK &&
      size > 0) {
    --size;  // the terminating byte that text code 0x40 counts
    *width = size;
    ok = appendFromProgram(out, work, size);
  }
  cblxml_free(work);
  releaseConversionDescription(&description);
  return ok;
}

// The value at the item's full width: padded with spaces to its size,
// except for a national item, whose converted length counts.
bool appendFixedWidth(Bytes &out, RecordDescription *record, ItemDescriptor *item,
                      DMHandle *dm_handle) {
  uint32_t width = 0;
  if (!appendValue(out, record, item, dm_handle, &width)) return false;
  if (isNationalItem(item) || width >= item->size) return true;
  return out.appendSpaces(item->size - width);
}

// A name or namespace held in the data of item: as many bytes as the
// owner's name_length (or namespace_length), never more than the item
// holds, and the whole item when the owner gives no length; in UTF-8
// without the trailing spaces.
bool readNameFromData(Bytes &out, RecordDescription *record, ItemDescriptor *item,
                      uint32_t width) {
  const uint8_t *address = xe_xml_itm_addr_get(record, item, 1);
  if (address == nullptr) return true;
  if (width == 0 || width > item->size) width = item->size;
  if (!appendFromProgram(out, reinterpret_cast<const char *>(address), width)) return false;
  out.trimTrailingSpaces();
  return true;
}

// The name and namespace URI of an element or attribute item: from its
// name and namespace items when it takes them from data, otherwise its
// stored ones.
struct NodeNames {
  Bytes name;
  Bytes uri;
};

bool readNames(NodeNames &names, RecordDescription *record, ItemDescriptor *item) {
  bool name_from_data = hasFlag(item, CBLXML_ITEM_NAME_FROM_CHILD);
  bool uri_from_data = hasFlag(item, CBLXML_ITEM_NAMESPACE_FROM_CHILD);
  for (ItemDescriptor *sub = item->first_child_item; sub != nullptr && (name_from_data || uri_from_data);
       sub = sub->next_item) {
    if (name_from_data && hasFlag(sub, CBLXML_ITEM_HOLDS_NAME) && names.name.empty()) {
      if (!readNameFromData(names.name, record, sub, item->name_length)) return false;
    } else if (uri_from_data && hasFlag(sub, CBLXML_ITEM_HOLDS_NAMESPACE) && names.uri.empty()) {
      if (!readNameFromData(names.uri, record, sub, item->namespace_length)) return false;
    }
  }
  if (!name_from_data && item->name_text != nullptr &&
      !names.name.append(item->name_text, item->name_length))
    return false;
  if (!uri_from_data && item->namespace_text != nullptr &&
      !names.uri.append(item->namespace_text, item->namespace_length))
    return false;
  return true;
}

// ---- Nodes ----------------------------------------------------------------

// Links node under parent, or frees it when it cannot be linked.  True
// when linked.
bool linkOrFree(DomNode *parent, DomNode *node) {
  linkNode(parent, node);
  if (node->parent != nullptr) return true;
  xe_xml_dom_free_node(node, 0);
  return false;
}

// Every occurrence of an attribute item, each linked to element.
void buildAttributes(MappingContext *context, RecordDescription *record, ItemDescriptor *item,
                     DomNode *element) {
  int32_t count = xe_xml_itm_count_max(record, item);
  for (int32_t occurrence = 1; occurrence <= count; ++occurrence) {
    item->subscript = static_cast<uint32_t>(occurrence);
    NodeNames names;
    Bytes value;
    if (!readNames(names, record, item)) continue;
    if (item->first_child_item == nullptr) {
      uint32_t width = 0;
      if (!appendValue(value, record, item, context->dm_handle, &width)) continue;
    } else {
      bool ok = true;
      for (ItemDescriptor *sub = item->first_child_item; sub != nullptr && ok;
           sub = sub->next_item) {
        if (isNameOrNamespaceItem(sub)) continue;
        sub->subscript = 1;
        ok = appendFixedWidth(value, record, sub, context->dm_handle);
      }
      if (!ok) continue;
    }
    if (names.name.empty()) continue;
    DomNode *attribute = nullptr;
    if (xe_xml_dom_attr_node(context->document_node, &attribute, names.name.data(),
                             names.uri.data(), value.data()) == 0)
      linkOrFree(element, attribute);
  }
  item->subscript = 1;
}

// A processing instruction from the item's text: the target up to the
// first space, the data after it when the data is not blank.
void buildInstruction(MappingContext *context, RecordDescription *record, ItemDescriptor *item) {
  Bytes text;
  uint32_t width = 0;
  if (!appendValue(text, record, item, context->dm_handle, &width) || text.empty()) return;
  const char *space = static_cast<const char *>(memchr(text.data(), ' ', text.length()));
  size_t target_length = space != nullptr ? static_cast<size_t>(space - text.data()) : text.length();
  char *target = cblxml_copy_text(text.data(), target_length);
  char *data = nullptr;
  if (space != nullptr) {
    const char *rest = space + 1;
    size_t rest_length = text.length() - target_length - 1;
    for (size_t at = 0; at < rest_length; ++at) {
      if (rest[at] != ' ' && rest[at] != '\t' && rest[at] != '\n') {
        data = cblxml_copy_text(rest, rest_length);
        if (data == nullptr) {
          cblxml_free(target);
          return;
        }
        break;
      }
    }
  }
  DomNode *instruction = nullptr;
  if (target == nullptr ||
      xe_xml_dom_pi_node(context->document_node, &instruction, target, data) != 0) {
    cblxml_free(target);
    cblxml_free(data);
    return;
  }
  linkOrFree(context->current_node, instruction);
}

void buildText(MappingContext *context, const Bytes &text) {
  DomNode *node = nullptr;
  if (xe_xml_dom_text_node(context->document_node, &node, text.data(), text.length(), 0) == 0)
    linkOrFree(context->current_node, node);
}

// One occurrence of an element item (its subscript already set).
void buildOccurrence(MappingContext *context, RecordDescription *record, ItemDescriptor *item) {
  DomNode *const holder = context->current_node;
  DomNode *element = nullptr;
  {
    NodeNames names;
    if (readNames(names, record, item) && !names.name.empty())
      xe_xml_dom_element_node(context->document_node, &element, names.name.data(),
                              names.uri.data());
  }
  bool has_content_items = false;
  if (element != nullptr) {
    for (ItemDescriptor *sub = item->first_child_item; sub != nullptr; sub = sub->next_item)
      if (isAttributeItem(sub)) buildAttributes(context, record, sub, element);
    if (linkOrFree(holder, element))
      context->current_node = element;
    else
      element = nullptr;
  }
  for (ItemDescriptor *sub = item->first_child_item; sub != nullptr; sub = sub->next_item) {
    if (isAttributeItem(sub)) {
      has_content_items = true;
    } else if (isInstructionItem(sub)) {
      has_content_items = true;
      if (element != nullptr) buildInstruction(context, record, sub);
    } else if (isNameOrNamespaceItem(sub)) {
      // Read with the names above.
    } else if (isTextItem(sub)) {
      has_content_items = true;
      if (element != nullptr) {
        sub->subscript = 1;
        Bytes text;
        if (appendFixedWidth(text, record, sub, context->dm_handle)) buildText(context, text);
      }
    } else {
      has_content_items = true;
      buildTree(context, record, sub, 0);
    }
  }
  // An elementary item's value is its character content.  A group whose
  // only sub-items are name and namespace items gets none: its value is
  // the name and namespace themselves.
  if (element != nullptr && !has_content_items && item->first_child_item == nullptr) {
    Bytes text;
    uint32_t width = 0;
    if (appendValue(text, record, item, context->dm_handle, &width)) buildText(context, text);
  }
  context->current_node = holder;
}

}  // namespace

void buildTree(MappingContext *context, RecordDescription *record, ItemDescriptor *item,
               int at_least_one) {
  if (context == nullptr || record == nullptr || item == nullptr) return;
  int32_t count = xe_xml_itm_count_max(record, item);
  if (count <= 0) count = at_least_one == 1 ? 1 : 0;
  for (int32_t occurrence = 1; occurrence <= count; ++occurrence) {
    item->subscript = static_cast<uint32_t>(occurrence);
    buildOccurrence(context, record, item);
  }
  item->subscript = 1;
}

uint32_t fetchFieldValue(char **text, RecordDescription *record, ItemDescriptor *item,
                         DMHandle *dm_handle) {
  *text = nullptr;
  if (item == nullptr) return 0;
  Bytes value;
  uint32_t width = 0;
  if (!appendValue(value, record, item, dm_handle, &width)) return 0;
  *text = cblxml_copy_text(value.data(), value.length());
  return *text != nullptr ? static_cast<uint32_t>(value.length()) : 0;
}

void linkNode(DomNode *parent, DomNode *node) {
  if (parent == nullptr || node == nullptr || node->parent != nullptr) return;
  if (parent->kind == DOM_DOCUMENT && node->kind != DOM_ELEMENT) return;
  appendChildNode(parent, node);
}
