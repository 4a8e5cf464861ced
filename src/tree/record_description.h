/*
 * Record descriptions: linking a compiled program's table of item
 * descriptors into an item tree, the per-record occurrence counters, the
 * address of an item's current occurrence, the conversion description of
 * an item, and the tests of whether a tree node stands for an item.
 * Layouts: include/cblxml_layouts.h.
 *
 * Occurrence counters.  A record has root counter_span + 1 counters: one
 * per item and, below a repeating item A, one block of A's counter_span
 * counters per occurrence of A (block k at counter_span(A) x k words past
 * block 0).  A counter holds how many occurrences of its item are present
 * within the current occurrences of its repeating ancestors;
 * CBLXML_COUNTER_MAXIMUM means as many as the description allows.
 * The current occurrence of a repeating ancestor is found either from the
 * ancestors' counters ("counter mode": the next occurrence to fill) or from
 * their 1-based subscript fields ("subscript mode").
 *
 * Counters live in program memory and are read and written through byte
 * helpers.  None of these entries allocates, except
 * fillConversionDescription.
 */
#ifndef CBLXML_TREE_RECORD_DESCRIPTION_H
#define CBLXML_TREE_RECORD_DESCRIPTION_H

#include <stdint.h>

#include "cblxml_layouts.h"
#include "tree/dom_node.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Nonzero for a national item (UTF-16 in either byte order). */
static inline int itemIsNational(const ItemDescriptor *item) {
  return item->usage_code == CBLXML_USAGE_NATIONAL ||
         item->usage_code == CBLXML_USAGE_NATIONAL_HIGH_FIRST;
}

/* What an item stands for, decided by its flags and name length alone, the
 * same for filling records, building trees, tree search and linking.  The
 * flags that name a kind come first, in this order: an attribute item
 * (CBLXML_ITEM_ATTRIBUTE), a processing-instruction item, an item holding
 * its parent's name, one holding its parent's namespace URI.  Then an item
 * with a name, stored or taken from a child item (CBLXML_ITEM_NAME_FROM_CHILD,
 * whatever its name_length), is an element item; an item with neither is a
 * text item.  (An element item without sub-items is also its own element's
 * text item; that is a matter of its sub-items, not of its kind.) */
typedef enum ItemKind {
  ITEM_KIND_ELEMENT,
  ITEM_KIND_ATTRIBUTE,
  ITEM_KIND_TEXT,
  ITEM_KIND_PROCESSING_INSTRUCTION,
  ITEM_KIND_HOLDS_NAME,
  ITEM_KIND_HOLDS_NAMESPACE
} ItemKind;

static inline ItemKind itemKind(const ItemDescriptor *item) {
  const uint32_t flags = item->item_flags;
  if ((flags & CBLXML_ITEM_ATTRIBUTE) != 0) return ITEM_KIND_ATTRIBUTE;
  if ((flags & CBLXML_ITEM_PROCESSING_INSTRUCTION) != 0) return ITEM_KIND_PROCESSING_INSTRUCTION;
  if ((flags & CBLXML_ITEM_HOLDS_NAME) != 0) return ITEM_KIND_HOLDS_NAME;
  if ((flags & CBLXML_ITEM_HOLDS_NAMESPACE) != 0) return ITEM_KIND_HOLDS_NAMESPACE;
  if (item->name_length != 0 || (flags & CBLXML_ITEM_NAME_FROM_CHILD) != 0)
    return ITEM_KIND_ELEMENT;
  return ITEM_KIND_TEXT;
}

/* Holds-name and holds-namespace items carry no content of their own. */
static inline int itemHoldsNameOrNamespace(const ItemDescriptor *item) {
  const ItemKind kind = itemKind(item);
  return kind == ITEM_KIND_HOLDS_NAME || kind == ITEM_KIND_HOLDS_NAMESPACE;
}

/* Links every one of the count record descriptions of a table into its
 * item tree: fills table_prev/table_next and the string pointers of each
 * descriptor, parent_item, prev_item, next_item, first_child_item,
 * last_child_item, counter_index and counter_span, and each entry's
 * last_item.  Does nothing when count is 0 or the table's first entry is
 * already marked CBLXML_RECORDS_LINKED, which this call sets.  Entries
 * whose root_item is null are skipped. */
void xe_xml_rec_link(RecordDescription *records, uint32_t count);

/* Address of the item's counter, found through the counters of its
 * repeating ancestors (counter mode).  Null when record, its counters or
 * item is null, or when the ancestors' counters point past the counter
 * array (an ancestor whose counter already reached its occurs). */
uint32_t *xe_xml_itm_countadd_get(RecordDescription *record, const ItemDescriptor *item);

/* The item's counter as a signed value (maximum reads as -1), found
 * through the subscripts of its repeating ancestors.  0 when the counter
 * cannot be located (null arguments, a subscript outside 1..occurs). */
int32_t xe_xml_itm_count_get(RecordDescription *record, const ItemDescriptor *item);

/* Adds n to the item's counter (counter mode); a counter at maximum
 * becomes n.  Does nothing when the counter cannot be located. */
void xe_xml_itm_count_add(RecordDescription *record, const ItemDescriptor *item, int32_t n);

/* The number of occurrences of the item to process: occurs (1 for a
 * non-repeating item) when the item always has its maximum or its counter
 * is at maximum; otherwise its counter, capped at that number. */
int32_t xe_xml_itm_count_max(RecordDescription *record, const ItemDescriptor *item);

/* Address in the record area of the item's current occurrence: by the
 * subscripts of the item and its ancestors when by_subscript is nonzero,
 * else by their counters (the next occurrence to fill).  Null when that
 * occurrence does not exist: a repeating item at or past its occurs, a
 * non-repeating one past its first, or a counter that cannot be located. */
uint8_t *xe_xml_itm_addr_get(RecordDescription *record, const ItemDescriptor *item,
                             int by_subscript);

/* Set all root counter_span + 1 counters of the record to 0, or to
 * CBLXML_COUNTER_MAXIMUM.  A null record or counter array is left alone. */
void xe_xml_rec_count_reset_zeroes(RecordDescription *record);
void xe_xml_rec_count_reset_maximum(RecordDescription *record);

/* The same for each of count consecutive record descriptions. */
void xe_xml_rec_reset_zeroes(RecordDescription *records, uint32_t count);
void xe_xml_rec_reset_maximum(RecordDescription *records, uint32_t count);

/* 1 when node stands for item by name and namespace, else 0.  The name
 * must equal the stored name exactly (any name matches when the item
 * takes its name from a child), or, for a stored name with a prefix
 * (p:order) and a namespace, be its local part without a prefix of its own
 * (a loaded node keeps only its local name); the node's namespace URI must
 * begin with the stored one, unless none is stored or it comes from a
 * child.  Node
 * strings are NUL-terminated; stored ones are not.  record is not used.
 * The walks call it for every candidate node, so the usual case (a fixed
 * name, no namespace) is answered here, inline: most candidates differ
 * from the item's name in their first byte. */
int matchNodeNameInFull(const DomNode *node, const ItemDescriptor *item);
static inline int matchNodeName(const DomNode *node, const ItemDescriptor *item,
                                const RecordDescription *record) {
  (void)record;
  if (node == 0 || item == 0) return 0;
  if ((item->item_flags & (CBLXML_ITEM_NAME_FROM_CHILD | CBLXML_ITEM_NAMESPACE_FROM_CHILD)) != 0 ||
      item->namespace_length != 0)
    return matchNodeNameInFull(node, item);
  const char *name = nodeName(node);
  const char *text = item->name_text;
  const uint32_t length = item->name_length;
  if (name == 0 || (length > 0 && text == 0)) return 0;
  /* name equals the length bytes of text and ends there; no byte of name
   * past its NUL is read. */
  for (uint32_t i = 0; i < length; ++i)
    if (name[i] != text[i] || name[i] == '\0') return 0;
  return name[length] == '\0';
}

/* 1 when the node's ancestors up to the document node stand for the
 * item's ancestors level for level, so that the node lies exactly as deep
 * below the document as the item below its root; else 0.  A node not
 * attached to a document never matches. */
int matchNodePath(const DomNode *node, const ItemDescriptor *item,
                  const RecordDescription *record);

/* Fills *out from the item for the data conversion library: size, the
 * category, usage and sign words mapped from the item's codes (0 for a
 * code without a mapping; 4, which the converter refuses, for a usage
 * code without one), flag, both format bytes, and format, a
 * NUL-terminated copy (cblxml_allocate) of the format string (null when the item
 * has none).  Returns 0, or 1 with *out zero-filled when the copy cannot
 * be allocated.  Release with releaseConversionDescription. */
int fillConversionDescription(const ItemDescriptor *item, ConversionDescription *out);

/* Nonzero when the conversion library stores the item's values as text
 * (DMSetCblText): a category code that fillConversionDescription maps to
 * alphanumeric, group, alphabetic, alphanumeric-edited or JUSTIFIED RIGHT
 * (2, 3, 5, 6, 7), neither national (usage code 2, 3) nor COMP-X usage
 * (12, numeric whatever its category), and no format string.  *justified
 * receives whether it is JUSTIFIED RIGHT.  Inline: it is asked for every
 * value a read stores. */
static inline int itemStoresText(const ItemDescriptor *item, int *justified) {
  const uint8_t category = item->category_code;
  const uint8_t usage = item->usage_code;
  if (item->format_length != 0 || usage == CBLXML_USAGE_NATIONAL ||
      usage == CBLXML_USAGE_NATIONAL_HIGH_FIRST || usage == CBLXML_USAGE_COMP_X)
    return 0;
  if (category != CBLXML_CATEGORY_ALPHANUMERIC && category != CBLXML_CATEGORY_GROUP &&
      category != CBLXML_CATEGORY_ALPHABETIC && category != CBLXML_CATEGORY_ALPHANUMERIC_EDITED &&
      category != CBLXML_CATEGORY_JUSTIFIED)
    return 0;
  *justified = category == CBLXML_CATEGORY_JUSTIFIED;
  return 1;
}

/* Frees the format copy of a filled description and nulls it. */
void releaseConversionDescription(ConversionDescription *description);

/* The text code for reading the item's value with DMGetCblData: 0x81 and
 * 0x82 for the two national usages, 0x40 otherwise.  (Values are always
 * stored with 0x40.) */
uint32_t conversionTextCode(const ItemDescriptor *item);

#ifdef __cplusplus
}
#endif

#endif
