// Record descriptions: the walk of a compiled item-descriptor table, its
// linking into an item tree, the occurrence counters, the addresses of
// occurrences, the conversion description of an item, and node matching.
#include "tree/record_description.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "host/data_conversion.h"
#include "base/memory.h"
#include "base/program_memory.h"

namespace {


uintptr_t paddedStringSize(uint32_t length) {
  uintptr_t alignment = CBLXML_ITEM_STRING_ALIGNMENT;
  return (static_cast<uintptr_t>(length) + (alignment - 1)) / alignment * alignment;
}

// The table's descriptors follow one another, each after its fixed part (and
// extension) and its strings padded to CBLXML_ITEM_STRING_ALIGNMENT: every
// one of these sizes is a multiple of the descriptor's alignment, so a
// descriptor that follows an aligned one is aligned too, and walking by
// address adds whole strides only.
static_assert(CBLXML_ITEM_FIXED_SIZE % alignof(ItemDescriptor) == 0, "descriptors stay aligned");
static_assert(CBLXML_ITEM_EXTENDED_SIZE % alignof(ItemDescriptor) == 0, "descriptors stay aligned");
static_assert(CBLXML_ITEM_STRING_ALIGNMENT % alignof(ItemDescriptor) == 0,
              "descriptors stay aligned");

// The descriptor after item in its table, laying out item's variable part
// on first visit: the stored name, namespace URI and format string follow
// the fixed part, each padded to 16 bytes, and the next descriptor follows
// them.  remaining counts the descriptors not yet reached; null when none.
// The last descriptor's strings are laid out too, so that the last item of
// a table (the root of a root-only table) has its name like every other.
ItemDescriptor *nextDescriptor(ItemDescriptor *item, uint32_t *remaining) {
  if (item->table_next != nullptr) return item->table_next;
  const uintptr_t start = reinterpret_cast<uintptr_t>(item);
  uintptr_t position = start + ((item->item_flags & CBLXML_ITEM_EXTENDED_MASK) != 0
                                    ? CBLXML_ITEM_EXTENDED_SIZE
                                    : CBLXML_ITEM_FIXED_SIZE);
  if ((item->item_flags & CBLXML_ITEM_NAME_FROM_CHILD) == 0 && item->name_length > 0) {
    item->name_text = reinterpret_cast<const char *>(position);
    position += paddedStringSize(item->name_length);
  }
  if ((item->item_flags & CBLXML_ITEM_NAMESPACE_FROM_CHILD) == 0 && item->namespace_length > 0) {
    item->namespace_text = reinterpret_cast<const char *>(position);
    position += paddedStringSize(item->namespace_length);
  }
  if (item->format_length > 0) {
    item->format_text = reinterpret_cast<const char *>(position);
    position += paddedStringSize(item->format_length);
  }
  if (*remaining == 0) return nullptr;
  // An address that whole strides from item reach (above): aligned.
  ItemDescriptor *next = reinterpret_cast<ItemDescriptor *>(position);
  item->table_next = next;
  next->table_prev = item;
  --*remaining;
  return next;
}

// Counters taken by one item with all its occurrences' subordinates.
uint32_t countersTaken(const ItemDescriptor *item) {
  uint32_t occurrences = item->occurs != 0 ? item->occurs : 1;
  return 1 + item->counter_span * occurrences;
}

// The group of item is complete: its counters join its parent's span.
void closeGroup(ItemDescriptor *parent, const ItemDescriptor *item) {
  parent->counter_span += countersTaken(item);
}

void attachFirstChild(ItemDescriptor *parent, ItemDescriptor *child) {
  parent->first_child_item = child;
  parent->last_child_item = child;
  child->parent_item = parent;
  child->counter_index = parent->counter_index + 1;
}

void attachNextSibling(ItemDescriptor *parent, ItemDescriptor *previous, ItemDescriptor *item) {
  parent->last_child_item = item;
  item->parent_item = parent;
  item->prev_item = previous;
  previous->next_item = item;
  item->counter_index = previous->counter_index + countersTaken(previous);
}

// Links the items after root into root's tree and returns the last
// descriptor consumed.  Levels decide the shape: a higher level than the
// current item's starts its subordinates, an equal one is its next
// sibling, a lower one closes groups until an item of that level (or the
// root's children) is reached.  A level that lies between the levels of
// the current item and of its parent is taken as the current item's
// sibling; a level at or below the root's children's ends the record, the
// following descriptors being left unlinked.  The walk keeps its place in
// the parent_item links, so it runs in a loop whatever the depth.
ItemDescriptor *linkRecord(ItemDescriptor *root, uint32_t *remaining) {
  ItemDescriptor *first = nextDescriptor(root, remaining);
  if (first == nullptr) return root;
  attachFirstChild(root, first);
  ItemDescriptor *parent = root;
  ItemDescriptor *current = first;
  ItemDescriptor *last = first;
  for (;;) {
    ItemDescriptor *next = nextDescriptor(last, remaining);
    if (next == nullptr) break;
    if (next->level > current->level) {
      attachFirstChild(current, next);
      parent = current;
      current = next;
      last = next;
      continue;
    }
    while (next->level < current->level && next->level <= parent->level) {
      closeGroup(parent, current);
      if (parent == root) return next->table_prev;
      current = parent;
      parent = parent->parent_item;
    }
    closeGroup(parent, current);
    attachNextSibling(parent, current, next);
    current = next;
    last = next;
  }
  for (;;) {
    closeGroup(parent, current);
    if (parent == root) return last;
    current = parent;
    parent = parent->parent_item;
  }
}

// The outermost repeating ancestor of item whose level is above threshold.
const ItemDescriptor *outermostRepeatingAncestor(const ItemDescriptor *item, uint32_t threshold) {
  const ItemDescriptor *found = nullptr;
  for (const ItemDescriptor *ancestor = item->parent_item;
       ancestor != nullptr && ancestor->level > threshold; ancestor = ancestor->parent_item) {
    if (ancestor->occurs != 0) found = ancestor;
  }
  return found;
}

// Whether an item above item (its parent, or one of theirs) repeats.
bool hasRepeatingAncestor(const ItemDescriptor *item) {
  for (const ItemDescriptor *ancestor = item->parent_item; ancestor != nullptr;
       ancestor = ancestor->parent_item) {
    if (ancestor->occurs != 0) return true;
  }
  return false;
}

// Whether the NUL-terminated name is exactly the length bytes of text: the
// same as strlen(name) == length && memcmp(name, text, length) == 0, in one
// pass that reads no byte of name past its end.
bool nameIs(const char *name, const char *text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (name[i] == '\0' || name[i] != text[i]) return false;
  }
  return name[length] == '\0';
}

// The address of the item's counter.  Starting from the record's counter
// array, each repeating ancestor, outermost first, moves the base to the
// block of its current occurrence: by its subscript, or by its own counter
// (the occurrences present so far, which is where the next one goes; a
// counter at maximum stays in block 0).  Null when an ancestor's
// occurrence lies outside its occurs or the index outside the array.
uint32_t *counterAddressBelowRepeats(RecordDescription *record, const ItemDescriptor *item,
                                     bool by_subscript, uint64_t counter_count);

uint32_t *counterAddress(RecordDescription *record, const ItemDescriptor *item, bool by_subscript) {
  if (record == nullptr || item == nullptr || record->counters == nullptr ||
      record->root_item == nullptr)
    return nullptr;
  uint64_t counter_count = static_cast<uint64_t>(record->root_item->counter_span) + 1;
  if (!hasRepeatingAncestor(item)) {  // the walk would find no ancestor
    return item->counter_index < counter_count ? record->counters + item->counter_index : nullptr;
  }
  return counterAddressBelowRepeats(record, item, by_subscript, counter_count);
}

// counterAddress's walk for an item with a repeating ancestor (kept apart,
// so that the usual item's call stays short).
__attribute__((noinline)) uint32_t *counterAddressBelowRepeats(RecordDescription *record,
                                                               const ItemDescriptor *item,
                                                               bool by_subscript,
                                                               uint64_t counter_count) {
  uint64_t base = 0;
  uint32_t threshold = 0;
  for (;;) {
    const ItemDescriptor *repeating = outermostRepeatingAncestor(item, threshold);
    if (repeating == nullptr) break;
    uint64_t occurrence;
    if (by_subscript) {
      if (repeating->subscript == 0 || repeating->subscript > repeating->occurs) return nullptr;
      occurrence = repeating->subscript - 1;
    } else {
      uint64_t own = base + repeating->counter_index;
      if (own >= counter_count) return nullptr;
      uint32_t present = cblxml_load_le32(record->counters + own);
      if (present == CBLXML_COUNTER_MAXIMUM) present = 0;
      if (present >= repeating->occurs) return nullptr;
      occurrence = present;
    }
    base += static_cast<uint64_t>(repeating->counter_span) * occurrence;
    threshold = repeating->level;
  }
  uint64_t index = base + item->counter_index;
  if (index >= counter_count) return nullptr;
  return record->counters + index;
}

void resetCounters(RecordDescription *record, uint32_t value) {
  if (record == nullptr || record->counters == nullptr || record->root_item == nullptr) return;
  uint64_t counter_count = static_cast<uint64_t>(record->root_item->counter_span) + 1;
  for (uint64_t i = 0; i < counter_count; ++i) cblxml_store_le32(record->counters + i, value);
}

// xe_xml_itm_addr_get's walk: each item of the chain adds its occurrence,
// by its subscript or found through counterAddress (kept apart, so that
// the usual item's call stays short).
__attribute__((noinline)) uint8_t *walkedItemAddress(RecordDescription *record,
                                                     const ItemDescriptor *item,
                                                     int by_subscript, uintptr_t address) {
  for (const ItemDescriptor *x = item; x != nullptr; x = x->parent_item) {
    uint32_t k;
    if (by_subscript) {
      k = x->subscript - 1;
    } else {
      const uint32_t *counter = counterAddress(record, x, false);
      if (counter == nullptr) return nullptr;
      k = cblxml_load_le32(counter);
    }
    if (x->occurs != 0) {
      if (k >= x->occurs) return nullptr;
      address += static_cast<uintptr_t>(k) * x->size;
    } else if (static_cast<int32_t>(k) > 0) {
      return nullptr;
    }
  }
  return reinterpret_cast<uint8_t *>(address);
}

// The conversion words of the compiler's codes, indexed by the code (the
// word names are in src/host/data_conversion.h).  A category or sign code
// without a mapping gives 0.  A usage code without one gives 4, a usage
// word the converter refuses: read as 0 it would silently treat the bytes
// as big-endian binary.
const uint32_t kUnmapped = 0;
const uint32_t kUnmappedUsage = 4;
// The conversion words of the item codes, indexed by code; a code beyond a
// table, or one no compiler gives, maps to a word the converter refuses.
const uint32_t kCategoryWord[] = {
    kUnmapped,
    DM_CATEGORY_NUMERIC,                    // CBLXML_CATEGORY_NUMERIC
    DM_CATEGORY_ALPHANUMERIC,               // CBLXML_CATEGORY_ALPHANUMERIC
    DM_CATEGORY_ALPHANUMERIC,               // CBLXML_CATEGORY_GROUP
    DM_CATEGORY_NUMERIC_EDITED,             // CBLXML_CATEGORY_NUMERIC_EDITED
    DM_CATEGORY_ALPHABETIC,                 // CBLXML_CATEGORY_ALPHABETIC
    DM_CATEGORY_ALPHANUMERIC_EDITED,        // CBLXML_CATEGORY_ALPHANUMERIC_EDITED
    DM_CATEGORY_ALPHANUMERIC_JUSTIFIED,     // CBLXML_CATEGORY_JUSTIFIED
    DM_CATEGORY_NUMERIC_EDITED_BLANK_ZERO,  // CBLXML_CATEGORY_BLANK_WHEN_ZERO
};
const uint32_t kUsageWord[] = {
    DM_USAGE_DISPLAY,             // CBLXML_USAGE_NONE
    DM_USAGE_DISPLAY,             // CBLXML_USAGE_DISPLAY
    DM_USAGE_NATIONAL,            // CBLXML_USAGE_NATIONAL
    DM_USAGE_NATIONAL_HIGH_FIRST, // CBLXML_USAGE_NATIONAL_HIGH_FIRST
    DM_USAGE_PACKED,              // CBLXML_USAGE_PACKED
    DM_USAGE_BINARY,              // CBLXML_USAGE_BINARY
    DM_USAGE_NATIVE_BINARY,       // CBLXML_USAGE_NATIVE_BINARY
    DM_USAGE_FLOAT_SHORT,         // CBLXML_USAGE_FLOAT_SHORT
    DM_USAGE_FLOAT_LONG,          // CBLXML_USAGE_FLOAT_LONG
    kUnmappedUsage,               // 9: no usage
    kUnmappedUsage,               // 10: no usage
    DM_USAGE_DISPLAY,             // CBLXML_USAGE_DISPLAY_OTHER
    DM_USAGE_BYTE_BINARY,         // CBLXML_USAGE_COMP_X
};
const uint32_t kSignWord[] = {
    DM_SIGN_NONE,              // CBLXML_SIGN_NONE
    DM_SIGN_LEADING,           // CBLXML_SIGN_LEADING
    DM_SIGN_TRAILING,          // CBLXML_SIGN_TRAILING
    DM_SIGN_LEADING_SEPARATE,  // CBLXML_SIGN_LEADING_SEPARATE
    DM_SIGN_TRAILING_SEPARATE, // CBLXML_SIGN_TRAILING_SEPARATE
    DM_SIGN_TRAILING,          // CBLXML_SIGN_TRAILING_CLAUSE
};
static_assert(sizeof kCategoryWord / sizeof kCategoryWord[0] == CBLXML_CATEGORY_BLANK_WHEN_ZERO + 1,
              "one category word per category code");
static_assert(sizeof kUsageWord / sizeof kUsageWord[0] == CBLXML_USAGE_COMP_X + 1,
              "one usage word per usage code");
static_assert(sizeof kSignWord / sizeof kSignWord[0] == CBLXML_SIGN_TRAILING_CLAUSE + 1,
              "one sign word per sign code");
// National usages: numeric category whatever the category code, and their
// own text codes for reading.

template <size_t N>
uint32_t mapCode(const uint32_t (&table)[N], uint8_t code, uint32_t unmapped) {
  return code < N ? table[code] : unmapped;
}

}  // namespace

extern "C" {

void xe_xml_rec_link(RecordDescription *records, uint32_t count) {
  if (records == nullptr || count == 0 || (records[0].record_flags & CBLXML_RECORDS_LINKED) != 0)
    return;
  records[0].record_flags |= CBLXML_RECORDS_LINKED;
  for (uint32_t i = 0; i < count; ++i) {
    RecordDescription *record = &records[i];
    if (record->root_item == nullptr) continue;
    uint32_t remaining = record->item_count > 0 ? record->item_count - 1 : 0;
    record->last_item = linkRecord(record->root_item, &remaining);
  }
}

uint32_t *xe_xml_itm_countadd_get(RecordDescription *record, const ItemDescriptor *item) {
  return counterAddress(record, item, false);
}

int32_t xe_xml_itm_count_get(RecordDescription *record, const ItemDescriptor *item) {
  uint32_t *address = counterAddress(record, item, true);
  return address != nullptr ? static_cast<int32_t>(cblxml_load_le32(address)) : 0;
}

void xe_xml_itm_count_add(RecordDescription *record, const ItemDescriptor *item, int32_t n) {
  uint32_t *address = counterAddress(record, item, false);
  if (address == nullptr) return;
  uint32_t value = cblxml_load_le32(address);
  uint32_t added = static_cast<uint32_t>(n);
  cblxml_store_le32(address, value == CBLXML_COUNTER_MAXIMUM ? added : value + added);
}

int32_t xe_xml_itm_count_max(RecordDescription *record, const ItemDescriptor *item) {
  if (item == nullptr) return 0;
  int64_t most = item->occurs != 0 ? item->occurs : 1;
  if ((item->item_flags & CBLXML_ITEM_ALWAYS_MAXIMUM) != 0) return static_cast<int32_t>(most);
  int32_t count = xe_xml_itm_count_get(record, item);
  if (count < 0) return static_cast<int32_t>(most);
  if (count == 0) return 0;
  return count <= static_cast<int64_t>(item->occurs) ? count : static_cast<int32_t>(most);
}

uint8_t *xe_xml_itm_addr_get(RecordDescription *record, const ItemDescriptor *item,
                             int by_subscript) {
  if (record == nullptr || item == nullptr || record->record_area == nullptr) return nullptr;
  uintptr_t address = reinterpret_cast<uintptr_t>(record->record_area) + item->offset;
  if (!by_subscript && record->counters != nullptr && record->root_item != nullptr) {
    // While no ancestor of the item repeats, each item of the chain has its
    // counter at its own index (what counterAddress finds for each): one
    // pass up.  Any other chain, or an address that fails, is left to the
    // general walk.
    const uint64_t counter_count = static_cast<uint64_t>(record->root_item->counter_span) + 1;
    const uint32_t *counters = record->counters;
    if (item->counter_index < counter_count) {
      const uint32_t k = cblxml_load_le32(counters + item->counter_index);
      uintptr_t reached = address;
      bool fits;
      if (item->occurs != 0) {
        fits = k < item->occurs;
        reached += static_cast<uintptr_t>(k) * item->size;
      } else {
        fits = static_cast<int32_t>(k) <= 0;
      }
      const ItemDescriptor *x = item->parent_item;
      for (; fits && x != nullptr; x = x->parent_item) {
        fits = x->occurs == 0 && x->counter_index < counter_count &&
               static_cast<int32_t>(cblxml_load_le32(counters + x->counter_index)) <= 0;
      }
      if (fits && x == nullptr) return reinterpret_cast<uint8_t *>(reached);
    }
  }
  return walkedItemAddress(record, item, by_subscript, address);
}

void xe_xml_rec_count_reset_zeroes(RecordDescription *record) { resetCounters(record, 0); }

void xe_xml_rec_count_reset_maximum(RecordDescription *record) {
  resetCounters(record, CBLXML_COUNTER_MAXIMUM);
}

void xe_xml_rec_reset_zeroes(RecordDescription *records, uint32_t count) {
  if (records == nullptr) return;
  for (uint32_t i = 0; i < count; ++i) resetCounters(&records[i], 0);
}

void xe_xml_rec_reset_maximum(RecordDescription *records, uint32_t count) {
  if (records == nullptr) return;
  for (uint32_t i = 0; i < count; ++i) resetCounters(&records[i], CBLXML_COUNTER_MAXIMUM);
}

// A loaded element or attribute keeps only its local name and its URI,
// while an item's name may carry the prefix the program's document uses
// (p:order): such an item stands for a node whose name, without a prefix
// of its own, is the item's local part, in the item's namespace (tested by
// the caller).  An item without a namespace of its own, stored or from a
// child, is matched by its name as it stands.
static bool localNameMatches(const char *name, const char *text, size_t length,
                             const ItemDescriptor *item) {
  if ((item->item_flags & CBLXML_ITEM_NAMESPACE_FROM_CHILD) == 0 && item->namespace_length == 0)
    return false;
  const char *colon = static_cast<const char *>(memchr(text, ':', length));
  if (colon == nullptr || strchr(name, ':') != nullptr) return false;
  size_t prefix = static_cast<size_t>(colon - text) + 1;
  return nameIs(name, colon + 1, length - prefix);
}

int matchNodeNameInFull(const DomNode *node, const ItemDescriptor *item) {
  if (node == nullptr || item == nullptr) return 0;
  if ((item->item_flags & CBLXML_ITEM_NAME_FROM_CHILD) == 0) {
    if (nodeName(node) == nullptr) return 0;
    const size_t length = item->name_length;
    if (length > 0 && item->name_text == nullptr) return 0;
    if (!nameIs(nodeName(node), item->name_text, length) &&
        !localNameMatches(nodeName(node), item->name_text, length, item))
      return 0;
  }
  if ((item->item_flags & CBLXML_ITEM_NAMESPACE_FROM_CHILD) != 0 || item->namespace_length == 0)
    return 1;
  if (nodeNamespaceUri(node) == nullptr || item->namespace_text == nullptr) return 0;
  size_t stored = item->namespace_length;
  if (strnlen(nodeNamespaceUri(node), stored) < stored) return 0;
  return memcmp(nodeNamespaceUri(node), item->namespace_text, stored) == 0 ? 1 : 0;
}

int matchNodePath(const DomNode *node, const ItemDescriptor *item, const RecordDescription *record) {
  if (node == nullptr || item == nullptr) return 0;
  const ItemDescriptor *ancestor_item = item->parent_item;
  const DomNode *ancestor = nodeParent(node);
  while (ancestor != nullptr && ancestor->kind != DOM_DOCUMENT) {
    if (ancestor_item == nullptr || !matchNodeName(ancestor, ancestor_item, record)) return 0;
    ancestor_item = ancestor_item->parent_item;
    ancestor = nodeParent(ancestor);
  }
  return ancestor_item == nullptr && ancestor != nullptr ? 1 : 0;
}

int fillConversionDescription(const ItemDescriptor *item, ConversionDescription *out) {
  memset(out, 0, sizeof *out);
  if (item == nullptr) return 1;
  out->size = item->size;
  bool national = itemIsNational(item);
  out->category = national ? uint32_t{DM_CATEGORY_NUMERIC}
                            : mapCode(kCategoryWord, item->category_code, kUnmapped);
  out->usage = mapCode(kUsageWord, item->usage_code, kUnmappedUsage);
  out->flag = (item->item_flags & CBLXML_ITEM_CONVERSION_FLAG) != 0 ? 1 : 0;
  out->sign = mapCode(kSignWord, item->sign_code, kUnmapped);
  out->format_byte_1 = item->format_byte_1;
  out->format_byte_2 = item->format_byte_2;
  if (item->format_length > 0 && item->format_text != nullptr) {
    if (sizeof(size_t) <= sizeof(uint32_t) && item->format_length == UINT32_MAX) {  // + 1 wraps
      memset(out, 0, sizeof *out);
      return 1;
    }
    char *format =
        static_cast<char *>(cblxml_allocate(static_cast<size_t>(item->format_length) + 1));
    if (format == nullptr) {
      memset(out, 0, sizeof *out);
      return 1;
    }
    memcpy(format, item->format_text, item->format_length);
    format[item->format_length] = 0;
    out->format = format;
  }
  return 0;
}

void releaseConversionDescription(ConversionDescription *description) {
  if (description == nullptr) return;
  cblxml_free(const_cast<char *>(description->format));
  description->format = nullptr;
}

uint32_t conversionTextCode(const ItemDescriptor *item) {
  if (item != nullptr && item->usage_code == CBLXML_USAGE_NATIONAL) return DM_TEXT_NATIONAL_81;
  if (item != nullptr && item->usage_code == CBLXML_USAGE_NATIONAL_HIGH_FIRST) return DM_TEXT_NATIONAL_82;
  return DM_TEXT_PLAIN;
}

}  // extern "C"
