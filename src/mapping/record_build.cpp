// Tree building from the record: elements, attributes, processing
// instructions and character content made from the values of a COBOL
// record area, item by item, through the data conversion library.
#include "mapping/record_build.hpp"

#include <stdint.h>
#include <string.h>

#include "host/data_conversion.h"
#include "host/host_runtime.h"
#include "base/memory.h"
#include "base/utf16.h"
#include "base/utf8.h"
#include "base/text_buffer.hpp"
#include "mapping/host_conversion.hpp"
#include "tree/record_description.h"

namespace {

// ---- Item kinds -------------------------------------------------------------

bool hasFlag(const ItemDescriptor *item, uint32_t flag) { return (item->item_flags & flag) != 0; }
// Spaces, tabs, line feeds and zero bytes only (or nothing).
bool isBlankText(const char *text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (text[i] != ' ' && text[i] != '\t' && text[i] != '\n' && text[i] != '\0') return false;
  return true;
}

// ---- Values out of the record area ------------------------------------------

// Whether the host converts strings between the program's character set
// and UTF-8 at all; without it values move as raw bytes.
bool hostConvertsStrings() {
  uint32_t length = 0, work = 0;
  return cobstringconvert(" ", 1, HOST_CODE_PROGRAM, nullptr, &length, HOST_CODE_UTF8, 0,
                          &work) == HOST_CONVERT_OK;
}

const char kReplacementCharacter[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// appendProgramText's conversion, which may leave a part behind on
// failure.
ConversionResult convertProgramText(const char *text, uint32_t length, TextBuffer *out) {
  const ConversionResult whole =
      appendHostConversion(text, length, HOST_CODE_PROGRAM, HOST_CODE_UTF8, out);
  if (whole != INVALID_TEXT) return whole;
  uint32_t work = 0;
  // Piece by piece: the shortest run of up to 4 bytes that converts, or
  // one byte replaced.
  for (uint32_t at = 0; at < length;) {
    bool converted = false;
    for (uint32_t piece = 1; piece <= 4 && piece <= length - at && !converted; ++piece) {
      char bytes[32];
      uint32_t piece_produced = sizeof bytes;
      if (cobstringconvert(text + at, piece, HOST_CODE_PROGRAM, bytes, &piece_produced,
                           HOST_CODE_UTF8, 0, &work) == HOST_CONVERT_OK) {
        if (!out->append(bytes, piece_produced)) return CONVERSION_FAILED;
        at += piece;
        converted = true;
      }
    }
    if (!converted) {
      if (!out->append(kReplacementCharacter, 3)) return CONVERSION_FAILED;
      ++at;
    }
  }
  return CONVERTED;
}

// Appends length bytes in the program's character set as UTF-8.  A byte
// sequence the set does not hold becomes U+FFFD and the rest is kept (a
// value converted whole would be lost entirely).  Nothing is appended
// unless the result is CONVERTED.
ConversionResult appendProgramText(const char *text, uint32_t length, TextBuffer *out) {
  if (length == 0) return out->failed() ? CONVERSION_FAILED : CONVERTED;
  const uint32_t before = out->length();
  ConversionResult result = convertProgramText(text, length, out);
  if (result != CONVERTED) out->truncate(before);
  return result;
}

void appendUtf8(uint32_t value, TextBuffer *out) {
  char bytes[4];
  out->append(bytes, cblxml_put_utf8(bytes, value));
}

// A national item (UTF-16, low byte first for usage code 2) decoded
// straight to UTF-8: every character is kept, where a detour through the
// program's single-byte set would turn those it lacks into '?'.  A lone
// surrogate or an odd last byte becomes U+FFFD.
void appendNationalText(const uint8_t *field, uint32_t size, bool low_first, TextBuffer *out) {
  auto unitAt = [&](uint32_t at) -> uint32_t {
    return low_first ? field[at] | (field[at + 1] << 8) : (field[at] << 8) | field[at + 1];
  };
  uint32_t at = 0;
  for (; at + 1 < size; at += 2) {
    uint32_t unit = unitAt(at);
    if (cblxml_is_high_surrogate(unit) && at + 3 < size) {
      uint32_t low = unitAt(at + 2);
      if (cblxml_is_low_surrogate(low)) {
        appendUtf8(cblxml_code_point_of_pair(unit, low), out);
        at += 2;
        continue;
      }
    }
    if (cblxml_is_surrogate(unit)) unit = 0xFFFD;
    appendUtf8(unit, out);
  }
  if (at < size) appendUtf8(0xFFFD, out);
}

// Work bytes that DMGetCblData writes a short value into without an
// allocation: items up to this size.
const uint32_t kInlineWorkItemSize = 64;

// Appends the UTF-8 text of the item's current occurrence to out.  An
// occurrence outside occurs and a value the conversion refuses append
// nothing; a value that cannot be converted for lack of memory appends
// nothing and marks out failed.
void appendFieldValue(RecordDescription *record, ItemDescriptor *item, DMHandle *dm_handle,
                      TextBuffer *out) {
  const uint8_t *field = xe_xml_itm_addr_get(record, item, 1);
  if (field == nullptr) return;
  const uint32_t size = item->size;
  if (itemIsNational(item)) {
    appendNationalText(field, size, item->usage_code == CBLXML_USAGE_NATIONAL, out);
    return;
  }
  // The converter's contract: 16 bytes of text per byte of the item, and a
  // terminator.
  if (size > (SIZE_MAX - 1) / 16 || size > (UINT32_MAX - 1) / 16) return;
  const size_t work_size = static_cast<size_t>(size) * 16 + 1;
  char inline_work[kInlineWorkItemSize * 16 + 1];
  char *work = inline_work;
  if (size > kInlineWorkItemSize) {
    work = static_cast<char *>(cblxml_allocate_zeroed(work_size));
    if (work == nullptr) {
      out->markFailed();
      return;
    }
  } else {
    memset(inline_work, 0, work_size);
  }
  ConversionResult conversion = CONVERSION_FAILED;
  uint32_t produced = 0;
  ConversionDescription description;
  if (fillConversionDescription(item, &description) == 0) {
    int result = DMGetCblData(dm_handle, &description, field, DM_TEXT_PLAIN, work, &produced);
    releaseConversionDescription(&description);
    if (result == DM_NO_MEMORY) out->markFailed();
    if (result != DM_OK || produced > work_size) produced = 0;
    if (produced != 0) --produced;  // the terminating byte that text code 0x40 counts
    if (produced != 0) conversion = appendProgramText(work, produced, out);
  } else {
    out->markFailed();  // the copy of the item's format string
  }
  if (work != inline_work) cblxml_free(work);
  if (out->failed()) return;
  // A host that converts no string at all gets the field's raw bytes (the
  // probe is needed only when no text reached the conversion).
  if (conversion == NO_HOST_CONVERSION || (produced == 0 && !hostConvertsStrings()))
    out->append(field, size);
}

// Appends the fixed-width text of the item's current occurrence: its value
// padded with spaces to the item's size (national items: as converted).
void appendFixedWidthValue(RecordDescription *record, ItemDescriptor *item, DMHandle *dm_handle,
                           TextBuffer *out) {
  const uint32_t before = out->length();
  appendFieldValue(record, item, dm_handle, out);
  if (itemIsNational(item)) return;
  const uint32_t appended = out->length() - before;
  if (appended < item->size) out->appendRepeated(' ', item->size - appended);
}

// A name or namespace held in the data of holder: width bytes of its
// current occurrence (at most the holder's size), in the program's
// character set like every other value, without trailing spaces.
void appendNameFromData(RecordDescription *record, ItemDescriptor *holder, uint32_t width,
                        TextBuffer *out) {
  const uint8_t *field = xe_xml_itm_addr_get(record, holder, 1);
  if (field == nullptr) return;
  if (width > holder->size) width = holder->size;
  const uint32_t before = out->length();
  if (appendProgramText(reinterpret_cast<const char *>(field), width, out) != CONVERTED)
    out->append(field, width);
  uint32_t end = out->length();
  const char *text = out->text();
  while (end > before && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
  out->truncate(end);
}

// The name and namespace of an element or attribute item: the stored ones,
// or those its name and namespace items hold.  has_namespace is false when
// there is none (an empty one counts as none for the constructors).
bool itemNames(RecordDescription *record, ItemDescriptor *item, TextBuffer *name,
               TextBuffer *namespace_uri) {
  const bool name_from_data = hasFlag(item, CBLXML_ITEM_NAME_FROM_CHILD);
  const bool namespace_from_data = hasFlag(item, CBLXML_ITEM_NAMESPACE_FROM_CHILD);
  if (name_from_data || namespace_from_data) {
    for (ItemDescriptor *sub = item->first_child_item; sub != nullptr; sub = sub->next_item) {
      const ItemKind kind = itemKind(sub);
      if (name_from_data && kind == ITEM_KIND_HOLDS_NAME) {
        name->truncate(0);
        appendNameFromData(record, sub, item->name_length, name);
      } else if (namespace_from_data && kind == ITEM_KIND_HOLDS_NAMESPACE) {
        namespace_uri->truncate(0);
        appendNameFromData(record, sub, item->namespace_length, namespace_uri);
      }
    }
  }
  if (!name_from_data && item->name_text != nullptr)
    name->append(item->name_text, item->name_length);
  if (!namespace_from_data && item->namespace_text != nullptr)
    namespace_uri->append(item->namespace_text, item->namespace_length);
  return !name->failed() && !namespace_uri->failed();
}

// The white-space test of the text constructor: spaces, line feeds and
// zero bytes only (or nothing).  Such content makes no text node, which
// loses nothing; the constructor refuses any other text only when memory
// runs out.
bool isWhiteSpaceOnly(const char *text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (text[i] != ' ' && text[i] != '\n' && text[i] != '\0') return false;
  return true;
}

// Links node under parent, or frees it when it cannot be linked (a node
// the document node does not take).
void linkOrFree(DomNode *parent, DomNode *node) {
  if (node != nullptr && linkNode(parent, node) != 0) xe_xml_dom_free_node(node, 0);
}

// Links a text node of text under parent; white space only makes none.
// False when memory ran out, for the text or for the node.
bool addTextNode(DomNode *owner, DomNode *parent, TextBuffer *text) {
  if (text->failed()) return false;
  if (isWhiteSpaceOnly(text->text(), text->length())) return true;
  DomNode *node = nullptr;
  if (xe_xml_dom_text_node(owner, &node, text->text(), text->length(), 0) != 0) return false;
  linkOrFree(parent, node);
  return true;
}

// The element of one occurrence of item, with its attributes, unlinked, in
// *element (null when its name is empty).  Returns 0, or 1 with *element
// null when memory ran out.
int buildElement(MappingContext *context, RecordDescription *record, ItemDescriptor *item,
                 DomNode **element) {
  *element = nullptr;
  TextBuffer name, namespace_uri;
  if (!itemNames(record, item, &name, &namespace_uri)) return 1;
  if (name.length() == 0) return 0;
  DomNode *made = nullptr;
  if (xe_xml_dom_element_node(context->document_node, &made, name.text(),
                              namespace_uri.text()) != 0)
    return 1;
  for (ItemDescriptor *sub = item->first_child_item; sub != nullptr; sub = sub->next_item) {
    if (itemKind(sub) != ITEM_KIND_ATTRIBUTE) continue;
    const int32_t occurrences = xe_xml_itm_count_max(record, sub);
    for (int32_t occurrence = 1; occurrence <= occurrences; ++occurrence) {
      sub->subscript = static_cast<uint32_t>(occurrence);
      DomNode *attribute = nullptr;
      if (buildAttributeNode(context->document_node, record, sub, context->dm_handle,
                             &attribute) != 0) {
        xe_xml_dom_free_node(made, 0);  // with the attributes linked so far
        return 1;
      }
      linkOrFree(made, attribute);
    }
  }
  *element = made;
  return 0;
}

// One occurrence of item under context->current_node.  False when memory
// ran out: the occurrence stops there, and what it linked stays for
// buildTree to remove.
bool buildOccurrence(MappingContext *context, RecordDescription *record, ItemDescriptor *item) {
  DomNode *const parent = context->current_node;
  DomNode *element = nullptr;
  if (buildElement(context, record, item, &element) != 0) return false;
  if (element != nullptr && linkNode(parent, element) != 0) {
    xe_xml_dom_free_node(element, 0);
    element = nullptr;
  }
  if (element != nullptr) context->current_node = element;
  bool whole = true;
  for (ItemDescriptor *sub = item->first_child_item; sub != nullptr && whole;
       sub = sub->next_item) {
    const ItemKind kind = itemKind(sub);
    if (kind == ITEM_KIND_ATTRIBUTE) {
      // Already made with the element.
    } else if (kind == ITEM_KIND_PROCESSING_INSTRUCTION) {
      if (element == nullptr) continue;
      DomNode *instruction = nullptr;
      whole = buildItemInstruction(context->document_node, record, sub, context->dm_handle,
                                   &instruction) == 0;
      linkOrFree(element, instruction);
    } else if (kind == ITEM_KIND_HOLDS_NAME || kind == ITEM_KIND_HOLDS_NAMESPACE) {
      // Already used for the name.
    } else if (kind == ITEM_KIND_TEXT) {
      if (element == nullptr) continue;
      // Consecutive text items make one text: the reading lays an
      // element's text over them by their sizes, so a blank one (spaces
      // that would make no node of their own) keeps its place.
      TextBuffer text;
      for (;;) {
        sub->subscript = 1;
        appendFixedWidthValue(record, sub, context->dm_handle, &text);
        if (sub->next_item == nullptr || itemKind(sub->next_item) != ITEM_KIND_TEXT) break;
        sub = sub->next_item;
      }
      whole = addTextNode(context->document_node, element, &text);
    } else {
      whole = buildTree(context, record, sub, 0) == 0;
    }
  }
  if (whole && element != nullptr && item->first_child_item == nullptr) {
    // Elementary: the item's own value is the content.  An item whose
    // sub-items are only name and namespace items has none: its bytes are
    // its own name, which the element already carries.
    TextBuffer text;
    appendFieldValue(record, item, context->dm_handle, &text);
    whole = addTextNode(context->document_node, element, &text);
  }
  context->current_node = parent;
  return whole;
}

// Frees every node of parent's child list after last (from the first when
// last is null): what a failed build linked there.
void removeChildrenAfter(DomNode *parent, DomNode *last) {
  DomNode *node = last != nullptr ? nodeNextSibling(last) : nodeFirstChild(parent);
  while (node != nullptr) {
    DomNode *next = nodeNextSibling(node);
    xe_xml_dom_delete(nullptr, node);
    node = next;
  }
}

}  // namespace

// ---- Entries ----------------------------------------------------------------

int linkNode(DomNode *parent, DomNode *node) {
  if (parent == nullptr || node == nullptr || nodeParent(node) != nullptr) return 1;
  if (parent->kind == DOM_DOCUMENT && node->kind != DOM_ELEMENT) return 1;
  return insertChildNode(parent, node, nullptr);
}

uint32_t fetchFieldValue(char **text, RecordDescription *record, ItemDescriptor *item,
                         DMHandle *dm_handle) {
  if (text == nullptr) return 0;
  *text = nullptr;
  TextBuffer value;
  if (record != nullptr && item != nullptr) appendFieldValue(record, item, dm_handle, &value);
  if (value.failed()) return 0;
  *text = cblxml_copy_text(value.text(), value.length());
  return *text != nullptr ? value.length() : 0;
}

int buildInstructionNode(DomNode *owner, const char *text, uint32_t length, DomNode **out) {
  if (out == nullptr) return 1;
  *out = nullptr;
  if (text == nullptr || isBlankText(text, length) || text[0] == ' ') return 0;
  const char *space = static_cast<const char *>(memchr(text, ' ', length));
  const uint32_t target_length = space != nullptr ? static_cast<uint32_t>(space - text) : length;
  char *target = cblxml_copy_text(text, target_length);
  char *data = nullptr;
  bool copied = target != nullptr;
  if (copied && space != nullptr) {
    const char *rest = space + 1;
    const uint32_t rest_length = length - target_length - 1;
    if (!isBlankText(rest, rest_length)) {
      data = cblxml_copy_text(rest, rest_length);
      copied = data != nullptr;
    }
  }
  if (!copied || xe_xml_dom_pi_node(owner, out, target, data) != 0) {
    cblxml_free(target);
    cblxml_free(data);
    *out = nullptr;
    return 1;
  }
  return 0;
}

int buildItemInstruction(DomNode *owner, RecordDescription *record, ItemDescriptor *item,
                         DMHandle *dm_handle, DomNode **out) {
  if (out == nullptr) return 1;
  *out = nullptr;
  TextBuffer text;
  appendFieldValue(record, item, dm_handle, &text);
  if (text.failed()) return 1;
  return buildInstructionNode(owner, text.text(), text.length(), out);
}

int buildAttributeNode(DomNode *owner, RecordDescription *record, ItemDescriptor *item,
                       DMHandle *dm_handle, DomNode **out) {
  if (out == nullptr) return 1;
  *out = nullptr;
  if (record == nullptr || item == nullptr) return 1;
  TextBuffer name, namespace_uri, value;
  if (!itemNames(record, item, &name, &namespace_uri)) return 1;
  if (name.length() == 0) return 0;
  if (item->first_child_item == nullptr) {
    appendFieldValue(record, item, dm_handle, &value);
  } else {
    for (ItemDescriptor *sub = item->first_child_item; sub != nullptr; sub = sub->next_item) {
      if (itemHoldsNameOrNamespace(sub)) continue;
      sub->subscript = 1;
      appendFixedWidthValue(record, sub, dm_handle, &value);
    }
  }
  if (value.failed()) return 1;
  if (xe_xml_dom_attr_node(owner, out, name.text(), namespace_uri.text(), value.text()) != 0) {
    *out = nullptr;
    return 1;
  }
  return 0;
}

int buildTree(MappingContext *context, RecordDescription *record, ItemDescriptor *item,
              int at_least_one) {
  if (context == nullptr || context->document_node == nullptr ||
      context->current_node == nullptr || record == nullptr || item == nullptr)
    return 1;
  DomNode *const parent = context->current_node;
  DomNode *const last_before = nodeLastChild(parent);
  int32_t occurrences = xe_xml_itm_count_max(record, item);
  if (occurrences == 0 && at_least_one == 1) occurrences = 1;
  bool whole = true;
  for (int32_t occurrence = 1; occurrence <= occurrences && whole; ++occurrence) {
    item->subscript = static_cast<uint32_t>(occurrence);
    whole = buildOccurrence(context, record, item);
  }
  item->subscript = 1;
  context->current_node = parent;
  if (whole) return 0;
  // A record that lost a node is not a record: nothing of it stays.
  removeChildrenAfter(parent, last_before);
  return 1;
}
