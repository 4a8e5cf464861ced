/*
 * Record mapping: filling COBOL record areas from the document tree.
 *
 * The record description (an item tree, tree/record_description.h) says
 * which element, attribute, text run or processing instruction each item
 * receives.  The filling walks the item tree and the document tree side by
 * side, picks the node of each item and occurrence, and stores each value
 * into its place in the record area through the data conversion library.
 * Each item's kind (element, attribute, text, processing instruction,
 * name or namespace holder) is itemKind's (tree/record_description.h).
 * An element item without sub-items is the text item of its own element.
 *
 * Nothing here reports: a node that no item reaches, and an item or
 * occurrence that no node reaches, are skipped; record-area bytes that no
 * value reaches keep what they held.  Tree strings are NUL-terminated
 * UTF-8.  The item tree is walked by recursion (at most 49 COBOL levels),
 * the document tree by loops.
 */
#ifndef CBLXML_MAPPING_RECORD_FILL_HPP
#define CBLXML_MAPPING_RECORD_FILL_HPP

#include <stdint.h>

#include "cblxml_layouts.h"
#include "mapping/mapping_context.h"
#include "tree/dom_node.h"

struct DMHandle;

/* With item null (the load's call, element the document's first element):
 * finds the first record description of context->records whose root item
 * matches the element, resets the counters of every description to 0 and
 * fills the matched one; sets matched_record, matched_number and
 * current_node (the last element mapped to an element item, or the root
 * element when the root has none).  Nothing is filled when none matches.
 * With item set (matched_record set): fills the item's subscript-th
 * matching child element of element.  A null or non-element element does
 * nothing. */
void fillRecord(MappingContext *context, DomNode *element, ItemDescriptor *item, int no_count);

/* Fills the attribute, text and processing-instruction items of one
 * element item from the element, then counts one occurrence of the item
 * unless no_count is 1. */
void fillElementValues(DomNode *element, RecordDescription *record, ItemDescriptor *item,
                       struct DMHandle *dm_handle, int no_count);

/* Distributes the element's character content, split at its processing
 * instructions, over the text and processing-instruction items from item
 * on (along next_item); white-space-only text nodes are left out. */
void fillTextItems(DomNode *element, RecordDescription *record, ItemDescriptor *item,
                   struct DMHandle *dm_handle);

/* Fills the attribute items from first on with the element's attributes:
 * named items by name, the rest into the items without a fixed name, one
 * occurrence per attribute, in list order. */
void fillAttributeItems(DomNode *element, RecordDescription *record, ItemDescriptor *first,
                        struct DMHandle *dm_handle, int no_count);

/* Stores length bytes of UTF-8 text (not necessarily terminated; null
 * when length is 0) into the item's current occurrence, converted to the
 * item's own format; text longer than the item is cut by the conversion.
 * An occurrence outside the item's occurs stores nothing. */
void storeFieldValue(RecordDescription *record, const char *text, ItemDescriptor *item,
                     uint32_t length, struct DMHandle *dm_handle);

/* Stores a node's name, or its namespace URI, into a name or namespace
 * item: the field (as wide as the parent item's name_length or
 * namespace_length, at most the item's size) is filled with spaces and the
 * first bytes that fit are copied to its start. */
void storeNodeName(RecordDescription *record, ItemDescriptor *item, const char *name,
                   uint32_t length);
void storeNodeNamespace(RecordDescription *record, ItemDescriptor *item, const char *uri,
                        uint32_t length);

/* What xe_xml_dom_readnext does with top 1 for an element that the caller
 * has already found to stand for the element item by name (the sequential
 * read's candidate): the same, without comparing the name again. */
void readElementOfItem(RecordDescription *record, ItemDescriptor *item, DomNode *element,
                       struct DMHandle *dm_handle);

// Whether the document element under document_node holds what the record
// cannot: an element, attribute, text or processing instruction that no
// item of the record takes (the filling would leave it out), or more
// occurrences of an element than its item's OCCURS.  A tree rebuilt from
// such a record loses them.  A document element that is not the record's
// root holds it all.  The walk goes as deep as the record's items.
bool treeExceedsRecord(const DomNode *document_node, RecordDescription *record);

extern "C" {

/* Moves the values of node (an element or an attribute) and what lies
 * below it into the record area of record, for item.  top is 1 for the
 * call of a read operation; 0 (the entry's own calls) looks for the item's
 * subscript-th matching child element of node.  A node of any other kind
 * stores nothing.  No result.  The caller resets the counters before and
 * restores those outside the item after. */
void xe_xml_dom_readnext(RecordDescription *record, ItemDescriptor *item, DomNode *node,
                         struct DMHandle *dm_handle, int32_t top);
}

#endif
