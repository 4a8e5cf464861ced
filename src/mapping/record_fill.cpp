// Record filling: the values of a tree element and of what lies below it
// moved into the COBOL record area, item by item, through the data
// conversion library, with occurrence counting.
#include "mapping/record_fill.hpp"

#include <stdint.h>
#include <string.h>

#include "base/charset_fast_paths.h"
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

bool isAttributeItem(const ItemDescriptor *item) {
  return itemKind(item) == ITEM_KIND_ATTRIBUTE;
}
uint32_t occurrencesToFill(const ItemDescriptor *item) {
  return item->occurs != 0 ? item->occurs : 1;
}
bool parentRepeats(const ItemDescriptor *item, uint32_t more_than) {
  return item->parent_item != nullptr && item->parent_item->occurs > more_than;
}

uint32_t textLength(const char *text) {
  if (text == nullptr) return 0;
  size_t length = strlen(text);
  return length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
}

// White space only (spaces, tabs, line feeds) or empty.
bool isBlank(const char *text) {
  for (; *text != '\0'; ++text)
    if (*text != ' ' && *text != '\t' && *text != '\n') return false;
  return true;
}


// The text of a run of text nodes.  The usual run is one node's text, which
// is used where it lies; a second piece gathers both into the buffer.
class TextRun {
 public:
  void clear() {
    piece_ = nullptr;
    piece_length_ = 0;
    gathered_ = false;
    buffer_.clear();
  }
  // false (the run unchanged) when the piece cannot be added.
  bool append(const char *text, size_t length) {
    if (!gathered_ && piece_ == nullptr) {
      if (length > UINT32_MAX) return false;
      piece_ = text;
      piece_length_ = static_cast<uint32_t>(length);
      return true;
    }
    if (!gathered_) {
      if (!buffer_.append(piece_, piece_length_)) return false;
      gathered_ = true;
    }
    return buffer_.append(text, length);
  }
  const char *data() const { return inPlace() ? piece_ : buffer_.data(); }
  uint32_t length() const { return inPlace() ? piece_length_ : buffer_.length(); }

 private:
  bool inPlace() const { return !gathered_ && piece_ != nullptr; }

  const char *piece_ = nullptr;  // the first piece, while it is the only one
  uint32_t piece_length_ = 0;
  bool gathered_ = false;  // the buffer holds every piece
  TextBuffer buffer_;
};

// ---- Stores -----------------------------------------------------------------

void putUnit(uint8_t *at, uint32_t unit, bool low_first) {
  at[0] = static_cast<uint8_t>(low_first ? unit & 0xFF : unit >> 8);
  at[1] = static_cast<uint8_t>(low_first ? unit >> 8 : unit & 0xFF);
}

// A national item (UTF-16) filled straight from the UTF-8 text: every
// character the text holds is kept, where a detour through the program's
// single-byte character set would turn those it lacks into '?'.  Whole
// characters that fit, then U+0020 to the item's size (an odd last byte
// gets 0x20), as the conversion library pads national items.
// Whether bytes hold anything but spaces: what a cut that drops them
// loses.
bool holdsMoreThanSpaces(const char *text, size_t length) {
  for (size_t at = 0; at < length; ++at)
    if (text[at] != ' ') return true;
  return false;
}

// The length of UTF-8 text cut to at most size bytes between characters.
size_t utf8CutLength(const char *text, size_t length, size_t size) {
  if (length <= size) return length;
  size_t kept = size;
  while (kept > 0 && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80) --kept;
  return kept;
}

void storeNationalValue(uint8_t *address, const ItemDescriptor *item, const char *text,
                        uint32_t length, DMHandle *dm_handle) {
  const bool low_first = item->usage_code == CBLXML_USAGE_NATIONAL;
  const size_t size = item->size;
  const unsigned char *in = reinterpret_cast<const unsigned char *>(text);
  size_t written = 0, read = 0;
  while (read < length) {
    size_t used;
    uint32_t value = cblxml_get_utf8_or_replacement(in + read, length - read, &used);
    size_t units = value >= 0x10000 ? 2 : 1;
    if (written + 2 * units > size) break;
    if (units == 1) {
      putUnit(address + written, value, low_first);
    } else {
      putUnit(address + written, cblxml_high_surrogate_of(value), low_first);
      putUnit(address + written + 2, cblxml_low_surrogate_of(value), low_first);
    }
    written += 2 * units;
    read += used;
  }
  if (read < length && holdsMoreThanSpaces(text + read, length - read)) DMNoteAlteration(dm_handle);
  for (; written + 1 < size; written += 2) putUnit(address + written, 0x20, low_first);
  if (written < size) address[written] = 0x20;
}

// Text in the program's character set stored into the item at address, in
// the item's own format, by the conversion library.
void storeDescribedValue(uint8_t *address, const ItemDescriptor *item, const char *text,
                         uint32_t length, DMHandle *dm_handle) {
  ConversionDescription description;
  if (fillConversionDescription(item, &description) != 0) return;
  DMSetCblData(dm_handle, &description, address, DM_TEXT_PLAIN, text, length);
  if (description.format != nullptr) releaseConversionDescription(&description);
}

// The same, where text items (most of a record's) take the text as it
// stands, padded, without a description to build.
inline void storeProgramText(uint8_t *address, const ItemDescriptor *item, const char *text,
                             uint32_t length, DMHandle *dm_handle) {
  int justified;
  if (host_conversion_fast_paths() && itemStoresText(item, &justified))
    DMSetCblText(dm_handle, address, item->size, justified, text, length);
  else
    storeDescribedValue(address, item, text, length, dm_handle);
}

// UTF-8 text in the program's character set, appended to out, in one
// host call for a value that fits the buffer's inline bytes.  A character
// that the program's set lacks becomes its '?', and the rest of the value
// is kept (converted whole, such a value would be lost entirely).  A host
// without a converter between the two sets converts no string at all: the
// caller moves the bytes as they are.
ConversionResult convertToProgram(const char *text, uint32_t length, TextBuffer *out) {
  const ConversionResult whole =
      appendHostConversion(text, length, HOST_CODE_UTF8, HOST_CODE_PROGRAM, out);
  if (whole != INVALID_TEXT) return whole;
  uint32_t work = 0;
  // Character by character, each failing one replaced.
  char question[8];
  uint32_t question_length = sizeof question;
  if (cobstringconvert("?", 1, HOST_CODE_UTF8, question, &question_length, HOST_CODE_PROGRAM, 0,
                       &work) != HOST_CONVERT_OK) {
    question[0] = '?';
    question_length = 1;
  }
  const unsigned char *in = reinterpret_cast<const unsigned char *>(text);
  for (uint32_t at = 0; at < length;) {
    uint32_t piece = static_cast<uint32_t>(cblxml_utf8_span(in + at, length - at));
    char converted[16];
    uint32_t piece_produced = sizeof converted;
    if (cobstringconvert(text + at, piece, HOST_CODE_UTF8, converted, &piece_produced,
                         HOST_CODE_PROGRAM, 0, &work) == HOST_CONVERT_OK) {
      if (!out->append(converted, piece_produced)) return CONVERSION_FAILED;
    } else if (!out->append(question, question_length)) {
      return CONVERSION_FAILED;
    }
    at += piece;
  }
  return CONVERTED;
}

// Without string conversion the text's bytes are moved as they are: an
// unsigned display integer gets its non-space bytes right-aligned after
// zeros, any other item the bytes left-aligned before spaces.
void moveTextDirectly(uint8_t *address, const ItemDescriptor *item, const char *text,
                      uint32_t length, DMHandle *dm_handle) {
  const uint32_t size = item->size;
  // The bytes are UTF-8: a cut falls between characters.
  if (length > size) {
    const uint32_t kept = static_cast<uint32_t>(utf8CutLength(text, length, size));
    if (holdsMoreThanSpaces(text + kept, length - kept)) DMNoteAlteration(dm_handle);
    length = kept;
  }
  // No USAGE clause is display as much as USAGE DISPLAY is.
  bool unsigned_display_integer = item->category_code == CBLXML_CATEGORY_NUMERIC &&
                                  item->sign_code == CBLXML_SIGN_NONE &&
                                  (item->usage_code == CBLXML_USAGE_NONE ||
                                   item->usage_code == CBLXML_USAGE_DISPLAY) &&
                                  item->format_byte_2 == 0 &&
                                  item->format_byte_1 < 19;
  if (unsigned_display_integer) {
    uint32_t digits = 0;
    for (uint32_t i = 0; i < length; ++i)
      if (text[i] != ' ') ++digits;
    memset(address, '0', size - digits);
    uint8_t *at = address + (size - digits);
    for (uint32_t i = 0; i < length; ++i)
      if (text[i] != ' ') *at++ = static_cast<uint8_t>(text[i]);
  } else {
    if (length > 0) memcpy(address, text, length);
    memset(address + length, ' ', size - length);
  }
}

// Fills a name or namespace item: width bytes of spaces, then the text,
// both in the program's character set like every other value (in an
// ASCII-based set an ASCII name keeps its bytes; in EBCDIC, or for a name
// with other characters, the UTF-8 bytes would be unreadable).  Without
// string conversion the bytes go as they are.
void storeNodeText(RecordDescription *record, ItemDescriptor *item, const char *text,
                   uint32_t length, bool name) {
  if (record == nullptr || item == nullptr || item->parent_item == nullptr) return;
  const ItemDescriptor *parent = item->parent_item;
  uint8_t *address = xe_xml_itm_addr_get(record, item, parentRepeats(item, 1) ? 1 : 0);
  if (address == nullptr) return;
  if (text == nullptr) length = 0;
  uint32_t width = name ? parent->name_length : parent->namespace_length;
  if (width > item->size) width = item->size;  // never past the item
  TextBuffer converted;
  char space = ' ';
  bool utf8 = true;  // the bytes as the tree holds them
  if (convertToProgram(" ", 1, &converted) == CONVERTED && converted.length() == 1) {
    space = converted.data()[0];
    converted.clear();
    if (convertToProgram(text, length, &converted) == CONVERTED) {
      text = converted.data();
      length = converted.length();
      utf8 = host_program_set_kind() == HOST_SET_UTF8;
    }
  }
  memset(address, space, width);
  // A name cut to the width keeps whole characters.
  if (length > width) length = utf8 ? static_cast<uint32_t>(utf8CutLength(text, length, width)) : width;
  if (length != 0) memcpy(address, text, length);
}

// The bytes at the start of UTF-8 text that fill an item of item->size
// bytes: its whole characters, counted in the item's own form (UTF-16
// units for a national item, the program's bytes for any other).  Where a
// value is laid over several items (the text of an element over its text
// items, an attribute's value over its sub-items), each item takes its
// size in its own bytes, and the next one starts after the characters
// that filled it, never inside one.
uint64_t utf8BytesFilling(const char *text, uint64_t length, const ItemDescriptor *item) {
  const uint64_t size = item->size;
  const bool national = itemIsNational(item) != 0;
  const int set = national ? HOST_SET_GENERAL : host_program_set_kind();
  const unsigned char *in = reinterpret_cast<const unsigned char *>(text);
  uint64_t filled = 0, read = 0;
  while (read < length && filled < size) {
    size_t used;
    const uint32_t character = cblxml_get_utf8_or_replacement(
        in + read, static_cast<size_t>(length - read), &used);
    uint64_t bytes = 1;
    if (national) {
      bytes = character >= 0x10000 ? 4 : 2;
    } else if (set == HOST_SET_UTF8) {
      bytes = used;
    } else if (in[read] >= 0x80 && set != HOST_SET_LATIN1) {
      char converted[16];
      uint32_t produced = sizeof converted, work = 0;
      if (cobstringconvert(text + read, static_cast<uint32_t>(used), HOST_CODE_UTF8, converted,
                           &produced, HOST_CODE_PROGRAM, 0, &work) == HOST_CONVERT_OK &&
          produced != 0)
        bytes = produced;
    }
    if (filled + bytes > size) break;
    filled += bytes;
    read += used;
  }
  return read;
}

// ---- Record filling ---------------------------------------------------------

uint32_t processSubItems(MappingContext *context, DomNode *element, ItemDescriptor *item);

// One matched child element of an element item: its sub-items, its own
// values, and current_node when the item has no element items.
void fillMatchedElement(MappingContext *context, DomNode *element, ItemDescriptor *item,
                        int no_count) {
  uint32_t processed = processSubItems(context, element, item);
  fillElementValues(element, context->matched_record, item, context->dm_handle, no_count);
  if (processed == 0) context->current_node = element;
}

// Occurrences 1 to count of an element item from the matching children of
// element, in one pass over the children (the subscript-th match for each
// subscript).  The subscript is left at count, as a loop over all
// occurrences leaves it.
// With alterations watched: a matching element after the last occurrence
// of an item with OCCURS is one the record has no room for.  (An item
// without OCCURS takes the first of its elements: the others are the
// records that the reads take one by one.)
void noteDroppedOccurrence(DomNode *after, ItemDescriptor *item, RecordDescription *record,
                           DMHandle *dm_handle) {
  if (item->occurs == 0 || !DMWatchingAlterations(dm_handle)) return;
  for (DomNode *child = after; child != nullptr; child = nodeNextSibling(child)) {
    if (child->kind == DOM_ELEMENT && matchNodeName(child, item, record)) {
      DMNoteAlteration(dm_handle);
      return;
    }
  }
}

void fillOccurrences(MappingContext *context, DomNode *element, ItemDescriptor *item,
                     uint32_t count) {
  uint32_t matched = 0;
  DomNode *child = nodeFirstChild(element);
  for (; child != nullptr && matched < count; child = nodeNextSibling(child)) {
    if (child->kind != DOM_ELEMENT || !matchNodeName(child, item, context->matched_record))
      continue;
    item->subscript = ++matched;
    fillMatchedElement(context, child, item, 0);
  }
  item->subscript = count;
  noteDroppedOccurrence(child, item, context->matched_record, context->dm_handle);
}

// The sub-items of item for element: element items occurrence by
// occurrence, name and namespace items from the element; the rest is left
// to fillElementValues.  Returns the occurrences of element items tried.
uint32_t processSubItems(MappingContext *context, DomNode *element, ItemDescriptor *item) {
  uint32_t processed = 0;
  RecordDescription *record = context->matched_record;
  for (ItemDescriptor *sub = item->first_child_item; sub != nullptr; sub = sub->next_item) {
    const ItemKind kind = itemKind(sub);
    if (kind == ITEM_KIND_ELEMENT) {
      uint32_t count = occurrencesToFill(sub);
      processed += count;
      fillOccurrences(context, element, sub, count);
    } else if (kind == ITEM_KIND_HOLDS_NAME) {
      if (nodeName(element) != nullptr)
        storeNodeName(record, sub, nodeName(element), textLength(nodeName(element)));
    } else if (kind == ITEM_KIND_HOLDS_NAMESPACE) {
      if (nodeNamespaceUri(element) != nullptr)
        storeNodeNamespace(record, sub, nodeNamespaceUri(element),
                           textLength(nodeNamespaceUri(element)));
    }
  }
  return processed;
}

// ---- Reading ----------------------------------------------------------------

// An element item without sub-items, its own text item: what fillTextItems
// stores for it, where the usual text, one node's, is used where it lies
// without a text run to gather it.
void fillOwnText(DomNode *element, RecordDescription *record, ItemDescriptor *item,
                 DMHandle *dm_handle) {
  const char *text = nullptr;
  size_t length = 0;
  for (DomNode *cursor = nodeFirstChild(element);
       cursor != nullptr && cursor->kind != DOM_PROCESSING_INSTRUCTION;
       cursor = nodeNextSibling(cursor)) {
    if (cursor->kind != DOM_TEXT || nodeValue(cursor) == nullptr || isBlank(nodeValue(cursor)))
      continue;
    if (text != nullptr) {  // a second piece: the run gathers them
      fillTextItems(element, record, item, dm_handle);
      return;
    }
    text = nodeValue(cursor);
    length = strlen(text);
    if (length > UINT32_MAX) {  // more than a value holds: stored empty, as the run does
      text = nullptr;
      length = 0;
      break;
    }
  }
  storeFieldValue(record, text, item, static_cast<uint32_t>(length), dm_handle);
}

void readSubordinates(RecordDescription *record, ItemDescriptor *item, DomNode *element,
                      DMHandle *dm_handle);

void readMatchedElement(RecordDescription *record, ItemDescriptor *item, DomNode *element,
                        DMHandle *dm_handle) {
  readSubordinates(record, item, element, dm_handle);
  fillElementValues(element, record, item, dm_handle, 0);
}

// Occurrences 1 to count of an element item read from the matching
// children of element in one pass; the subscript is left at count.
void readOccurrences(RecordDescription *record, ItemDescriptor *item, DomNode *element,
                     DMHandle *dm_handle, uint32_t count) {
  uint32_t matched = 0;
  DomNode *child = nodeFirstChild(element);
  for (; child != nullptr && matched < count; child = nodeNextSibling(child)) {
    if (child->kind != DOM_ELEMENT || !matchNodeName(child, item, record)) continue;
    item->subscript = ++matched;
    if (item->first_child_item == nullptr) {
      // An elementary item (most of a record's) is its element's text:
      // what readMatchedElement comes to for it, in one step.
      fillOwnText(child, record, item, dm_handle);
      xe_xml_itm_count_add(record, item, 1);
    } else {
      readMatchedElement(record, item, child, dm_handle);
    }
  }
  item->subscript = count;
  noteDroppedOccurrence(child, item, record, dm_handle);
}

void readSubordinates(RecordDescription *record, ItemDescriptor *item, DomNode *element,
                      DMHandle *dm_handle) {
  for (ItemDescriptor *sub = item->first_child_item; sub != nullptr; sub = sub->next_item) {
    const ItemKind kind = itemKind(sub);
    if (kind == ITEM_KIND_ELEMENT) {
      readOccurrences(record, sub, element, dm_handle, occurrencesToFill(sub));
    } else if (kind == ITEM_KIND_HOLDS_NAME && nodeName(element) != nullptr) {
      storeNodeName(record, sub, nodeName(element), textLength(nodeName(element)));
    } else if (kind == ITEM_KIND_HOLDS_NAMESPACE && nodeNamespaceUri(element) != nullptr) {
      storeNodeNamespace(record, sub, nodeNamespaceUri(element),
                         textLength(nodeNamespaceUri(element)));
    }
  }
}

// An attribute's value stored in item: split over the item's subordinates
// by their sizes, or whole.  With with_names, the subordinates that hold a
// name or a namespace receive the attribute's.
void storeAttributeValue(RecordDescription *record, ItemDescriptor *item, DomNode *attribute,
                         bool with_names, DMHandle *dm_handle) {
  const char *value = nodeValue(attribute);
  const uint32_t value_length = textLength(value);
  if (item->first_child_item == nullptr) {
    storeFieldValue(record, value_length != 0 ? value : "", item, value_length, dm_handle);
    return;
  }
  // Each value item but the last takes the characters that fill it; the
  // last takes the rest, which a cut may alter.
  uint64_t position = 0;
  for (ItemDescriptor *sub = item->first_child_item; sub != nullptr; sub = sub->next_item) {
    if (!itemHoldsNameOrNamespace(sub)) {
      if (position < value_length) {
        bool last = true;
        for (const ItemDescriptor *after = sub->next_item; after != nullptr && last;
             after = after->next_item)
          last = itemHoldsNameOrNamespace(after);
        const uint32_t rest = value_length - static_cast<uint32_t>(position);
        const uint32_t taken =
            last ? rest : static_cast<uint32_t>(utf8BytesFilling(value + position, rest, sub));
        storeFieldValue(record, value + position, sub, taken, dm_handle);
        position += taken;
      } else {
        storeFieldValue(record, "", sub, 0, dm_handle);
      }
    } else if (!with_names) {
      continue;
    } else if (itemKind(sub) == ITEM_KIND_HOLDS_NAME) {
      if (nodeName(attribute) != nullptr)
        storeNodeName(record, sub, nodeName(attribute), textLength(nodeName(attribute)));
    } else if (nodeNamespaceUri(attribute) != nullptr) {
      storeNodeNamespace(record, sub, nodeNamespaceUri(attribute),
                         textLength(nodeNamespaceUri(attribute)));
    }
  }
}

// An attribute read into its item, names and namespaces included.
void readAttribute(RecordDescription *record, ItemDescriptor *item, DomNode *attribute,
                   DMHandle *dm_handle) {
  item->subscript = 0;
  storeAttributeValue(record, item, attribute, true, dm_handle);
}

}  // namespace

// ---- Entries ----------------------------------------------------------------

void storeFieldValue(RecordDescription *record, const char *text, ItemDescriptor *item,
                     uint32_t length, DMHandle *dm_handle) {
  if (record == nullptr || item == nullptr) return;
  if (text == nullptr) length = 0;
  if (length == 0) text = "";
  // Text, processing-instruction and attribute items take the occurrence
  // of their repeating parent from its subscript.
  const ItemKind kind = itemKind(item);
  bool by_subscript = (kind == ITEM_KIND_TEXT || kind == ITEM_KIND_PROCESSING_INSTRUCTION ||
                       kind == ITEM_KIND_ATTRIBUTE) &&
                      parentRepeats(item, 1);
  uint8_t *address = xe_xml_itm_addr_get(record, item, by_subscript ? 1 : 0);
  if (address == nullptr) return;
  if (itemIsNational(item)) {
    storeNationalValue(address, item, text, length, dm_handle);
    return;
  }
  // ASCII text, in a program set that keeps ASCII as it is, is its own
  // conversion (the bytes cobstringconvert would give back): it goes to the
  // conversion library as it stands, without a host call or a copy.
  if (host_program_set_kind() != HOST_SET_GENERAL && host_ascii_prefix(text, length) == length) {
    storeProgramText(address, item, text, length, dm_handle);
    return;
  }
  TextBuffer converted;
  ConversionResult conversion = convertToProgram(text, length, &converted);
  if (conversion == NO_HOST_CONVERSION) {
    moveTextDirectly(address, item, text, length, dm_handle);
    return;
  }
  if (conversion == CONVERSION_FAILED) converted.clear();  // an empty value
  storeProgramText(address, item, converted.data(), converted.length(), dm_handle);
}

void storeNodeName(RecordDescription *record, ItemDescriptor *item, const char *name,
                   uint32_t length) {
  storeNodeText(record, item, name, length, true);
}

void storeNodeNamespace(RecordDescription *record, ItemDescriptor *item, const char *uri,
                        uint32_t length) {
  storeNodeText(record, item, uri, length, false);
}

void fillTextItems(DomNode *element, RecordDescription *record, ItemDescriptor *item,
                   DMHandle *dm_handle) {
  if (element == nullptr || item == nullptr) return;
  TextRun run;
  DomNode *cursor = nodeFirstChild(element);
  ItemDescriptor *current = item;
  while (current != nullptr) {
    // A text run: the text children up to the next processing instruction.
    run.clear();
    for (; cursor != nullptr && cursor->kind != DOM_PROCESSING_INSTRUCTION;
         cursor = nodeNextSibling(cursor)) {
      if (cursor->kind != DOM_TEXT || nodeValue(cursor) == nullptr || isBlank(nodeValue(cursor)))
        continue;
      if (!run.append(nodeValue(cursor), strlen(nodeValue(cursor)))) break;
    }
    if (itemKind(item) == ITEM_KIND_ELEMENT) {  // the element item is its own text item
      storeFieldValue(record, run.data(), item, run.length(), dm_handle);
      return;
    }
    // The run laid over consecutive text items, each from its offset on;
    // the items past its end receive an empty value, so that none keeps
    // the text of an earlier record.
    // Each item but the last takes the characters that fill it; the last
    // takes the rest, which a cut may alter.
    uint64_t offset = 0;
    for (; current != nullptr && itemKind(current) == ITEM_KIND_TEXT; current = current->next_item) {
      const uint32_t rest = run.length() - static_cast<uint32_t>(offset);
      const bool last =
          current->next_item == nullptr || itemKind(current->next_item) != ITEM_KIND_TEXT;
      const uint32_t taken =
          last ? rest : static_cast<uint32_t>(utf8BytesFilling(run.data() + offset, rest, current));
      storeFieldValue(record, run.data() + offset, current, taken, dm_handle);
      offset += taken;
    }
    while (current != nullptr && itemKind(current) == ITEM_KIND_TEXT) current = current->next_item;
    // Processing-instruction items up to the next text item.
    for (; current != nullptr && itemKind(current) != ITEM_KIND_TEXT;
         current = current->next_item) {
      if (itemKind(current) != ITEM_KIND_PROCESSING_INSTRUCTION) continue;
      DomNode *found = cursor;
      while (found != nullptr && found->kind != DOM_PROCESSING_INSTRUCTION &&
             found->kind != DOM_TEXT)
        found = nodeNextSibling(found);
      if (found == nullptr || found->kind != DOM_PROCESSING_INSTRUCTION) continue;
      TextBuffer instruction;
      bool built = instruction.append(nodeName(found), textLength(nodeName(found)));
      if (built && nodeValue(found) != nullptr)
        built = instruction.append(" ", 1) &&
                instruction.append(nodeValue(found), strlen(nodeValue(found)));
      if (built) storeFieldValue(record, instruction.data(), current, instruction.length(), dm_handle);
      cursor = nodeNextSibling(found);
    }
    while (cursor != nullptr && cursor->kind != DOM_TEXT) cursor = nodeNextSibling(cursor);
  }
}

void fillAttributeItems(DomNode *element, RecordDescription *record, ItemDescriptor *first,
                        DMHandle *dm_handle, int no_count) {
  if (element == nullptr || first == nullptr) return;
  uint32_t unmatched = 0;
  for (DomNode *attribute = nodeFirstAttribute(element); attribute != nullptr;
       attribute = nodeNextSibling(attribute)) {
    ItemDescriptor *target = nullptr;
    bool without_fixed_name = false;
    for (ItemDescriptor *item = first; item != nullptr && isAttributeItem(item) &&
                                       (item->item_flags & CBLXML_ITEM_NAME_FROM_CHILD) == 0;
         item = item->next_item) {
      if (matchNodeName(attribute, item, record)) {
        target = item;
        break;
      }
    }
    if (target == nullptr) {
      // The unmatched-th slot over the occurrences of the matching items
      // without a fixed name.
      ++unmatched;
      uint32_t slots_before = 0;
      for (ItemDescriptor *item = first; item != nullptr && isAttributeItem(item) &&
                                         (item->item_flags & CBLXML_ITEM_NAME_FROM_CHILD) != 0;
           item = item->next_item) {
        if (!matchNodeName(attribute, item, record)) continue;
        uint32_t slots = occurrencesToFill(item);
        if (unmatched - slots_before <= slots) {
          item->subscript = unmatched - slots_before;
          target = item;
          without_fixed_name = true;
          break;
        }
        item->subscript = slots;
        slots_before += slots;
      }
    }
    if (target == nullptr) continue;
    // A name or namespace item under it belongs to an attribute that was
    // matched without a fixed name.
    storeAttributeValue(record, target, attribute, without_fixed_name, dm_handle);
    if (no_count != 1) xe_xml_itm_count_add(record, target, 1);
  }
}

void fillElementValues(DomNode *element, RecordDescription *record, ItemDescriptor *item,
                       DMHandle *dm_handle, int no_count) {
  if (element == nullptr || record == nullptr || item == nullptr) return;
  if (item->first_child_item != nullptr) {
    bool attributes_filled = false, text_filled = false;
    for (ItemDescriptor *sub = item->first_child_item; sub != nullptr; sub = sub->next_item) {
      if (isAttributeItem(sub)) {
        if (!attributes_filled) fillAttributeItems(element, record, sub, dm_handle, no_count);
        attributes_filled = true;
      } else if (!text_filled && (itemKind(sub) == ITEM_KIND_TEXT ||
                                  itemKind(sub) == ITEM_KIND_PROCESSING_INSTRUCTION)) {
        text_filled = true;
        sub->subscript = 0;
        fillTextItems(element, record, sub, dm_handle);
      }
    }
  } else {
    fillTextItems(element, record, item, dm_handle);
  }
  if (no_count != 1) xe_xml_itm_count_add(record, item, 1);
}

void fillRecord(MappingContext *context, DomNode *element, ItemDescriptor *item, int no_count) {
  if (context == nullptr || element == nullptr || element->kind != DOM_ELEMENT) return;
  if (context->matched_record == nullptr) {
    if (context->records == nullptr) return;
    RecordDescription *matched = nullptr;
    uint32_t number = 0;
    for (uint32_t i = 0; i < context->record_count && matched == nullptr; ++i) {
      RecordDescription *record = &context->records[i];
      if (record->root_item != nullptr && matchNodeName(element, record->root_item, record)) {
        matched = record;
        number = i + 1;
      }
    }
    if (matched == nullptr) return;
    context->matched_record = matched;
    context->matched_number = number;
    xe_xml_rec_reset_zeroes(context->records, context->record_count);
    ItemDescriptor *root = matched->root_item;
    root->subscript = 1;
    fillMatchedElement(context, element, root, no_count);
    return;
  }
  if (item == nullptr) return;
  uint32_t matched = 0;
  for (DomNode *child = nodeFirstChild(element); child != nullptr; child = nodeNextSibling(child)) {
    if (child->kind != DOM_ELEMENT || !matchNodeName(child, item, context->matched_record))
      continue;
    if (++matched == item->subscript) {
      fillMatchedElement(context, child, item, no_count);
      return;
    }
  }
}

void readElementOfItem(RecordDescription *record, ItemDescriptor *item, DomNode *element,
                       DMHandle *dm_handle) {
  item->subscript = 1;
  readMatchedElement(record, item, element, dm_handle);
}

extern "C" void xe_xml_dom_readnext(RecordDescription *record, ItemDescriptor *item,
                                    DomNode *node, DMHandle *dm_handle, int32_t top) {
  if (record == nullptr || item == nullptr || node == nullptr) return;
  if (top == 0) {
    uint32_t matched = 0;
    for (DomNode *child = nodeFirstChild(node); child != nullptr; child = nodeNextSibling(child)) {
      if (child->kind != DOM_ELEMENT || !matchNodeName(child, item, record)) continue;
      if (++matched == item->subscript) {
        readMatchedElement(record, item, child, dm_handle);
        return;
      }
    }
    return;
  }
  if (node->kind == DOM_ELEMENT) {
    if (isAttributeItem(item) || !matchNodeName(node, item, record)) return;
    item->subscript = 1;
    readMatchedElement(record, item, node, dm_handle);
  } else if (node->kind == DOM_ATTRIBUTE) {
    readAttribute(record, item, node, dm_handle);
  }
}

// ---- What a record cannot hold ----------------------------------------------

namespace {

// Text with content: a byte other than space, tab, line feed and carriage
// return.
bool holdsContent(const char *text) {
  if (text == nullptr) return false;
  for (; *text != 0; ++text)
    if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return true;
  return false;
}

bool exceedsItem(const DomNode *element, const ItemDescriptor *item, RecordDescription *record);

// Whether an attribute of element finds no item: neither one of its name
// nor a free slot among those that take any name.
bool attributesExceed(const DomNode *element, const ItemDescriptor *item,
                      RecordDescription *record) {
  uint64_t unnamed_slots = 0, unmatched = 0;
  for (const ItemDescriptor *sub = item->first_child_item; sub != nullptr; sub = sub->next_item)
    if (itemKind(sub) == ITEM_KIND_ATTRIBUTE &&
        (sub->item_flags & CBLXML_ITEM_NAME_FROM_CHILD) != 0)
      unnamed_slots += occurrencesToFill(sub);
  for (const DomNode *attribute = nodeFirstAttribute(element); attribute != nullptr;
       attribute = nodeNextSibling(attribute)) {
    // Namespace declarations and schema-instance attributes are the
    // writer's own.
    const char *uri = nodeNamespaceUri(attribute);
    if (uri != nullptr && (strcmp(uri, "http://www.w3.org/2000/xmlns/") == 0 ||
                           strcmp(uri, "http://www.w3.org/2001/XMLSchema-instance") == 0))
      continue;
    bool named = false;
    for (const ItemDescriptor *sub = item->first_child_item; sub != nullptr && !named;
         sub = sub->next_item)
      named = itemKind(sub) == ITEM_KIND_ATTRIBUTE &&
              (sub->item_flags & CBLXML_ITEM_NAME_FROM_CHILD) == 0 &&
              matchNodeName(attribute, sub, record);
    if (!named && ++unmatched > unnamed_slots) return true;
  }
  return false;
}

// Whether element holds what the record's item cannot: an element, an
// attribute, a text or a processing instruction that no item takes, or
// more occurrences than an item's OCCURS.
bool exceedsItem(const DomNode *element, const ItemDescriptor *item, RecordDescription *record) {
  if (attributesExceed(element, item, record)) return true;
  const bool elementary = item->first_child_item == nullptr;
  bool has_text_item = elementary;
  uint64_t instruction_items = 0;
  for (const ItemDescriptor *sub = item->first_child_item; sub != nullptr; sub = sub->next_item) {
    if (itemKind(sub) == ITEM_KIND_TEXT) has_text_item = true;
    if (itemKind(sub) == ITEM_KIND_PROCESSING_INSTRUCTION) ++instruction_items;
  }
  uint64_t instructions = 0;
  for (const DomNode *child = nodeFirstChild(element); child != nullptr;
       child = nodeNextSibling(child)) {
    if (child->kind == DOM_TEXT) {
      if (!has_text_item && holdsContent(nodeValue(child))) return true;
    } else if (child->kind == DOM_PROCESSING_INSTRUCTION) {
      if (elementary || ++instructions > instruction_items) return true;
    } else if (child->kind == DOM_ELEMENT) {
      const ItemDescriptor *taker = nullptr;
      for (const ItemDescriptor *sub = item->first_child_item; sub != nullptr && taker == nullptr;
           sub = sub->next_item)
        if (itemKind(sub) == ITEM_KIND_ELEMENT && matchNodeName(child, sub, record)) taker = sub;
      if (taker == nullptr) return true;
    }
  }
  // Each element item: its occurrences, and what each of them holds.
  for (const ItemDescriptor *sub = item->first_child_item; sub != nullptr; sub = sub->next_item) {
    if (itemKind(sub) != ITEM_KIND_ELEMENT) continue;
    uint64_t matched = 0;
    for (const DomNode *child = nodeFirstChild(element); child != nullptr;
         child = nodeNextSibling(child)) {
      if (child->kind != DOM_ELEMENT || !matchNodeName(child, sub, record)) continue;
      if (++matched > occurrencesToFill(sub)) return true;
      if (exceedsItem(child, sub, record)) return true;
    }
  }
  return false;
}

}  // namespace

bool treeExceedsRecord(const DomNode *document_node, RecordDescription *record) {
  if (document_node == nullptr || record == nullptr || record->root_item == nullptr) return false;
  for (const DomNode *child = nodeFirstChild(document_node); child != nullptr;
       child = nodeNextSibling(child)) {
    if (child->kind != DOM_ELEMENT) continue;
    if (!matchNodeName(child, record->root_item, record)) return true;
    return exceedsItem(child, record->root_item, record);
  }
  return false;
}
