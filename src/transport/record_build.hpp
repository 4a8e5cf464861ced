/*
 * Document transport: building document nodes from a COBOL record area,
 * the direction opposite to record filling (transport/record_fill.hpp).
 *
 * For one item of a record description and each of its occurrences the
 * builder makes an element with its attributes, processing instructions,
 * character content and the elements of its sub-items, and links them
 * under the context's current_node.  Values leave the record area through
 * the data conversion library and reach the tree as UTF-8 text.  Item
 * kinds below an element item:
 *   attribute item        CBLXML_ITEM_ATTRIBUTE
 *   name / namespace item CBLXML_ITEM_HOLDS_NAME / CBLXML_ITEM_HOLDS_NAMESPACE
 *   processing-instruction item  CBLXML_ITEM_PROCESSING_INSTRUCTION
 *   text item             no stored name, none of the bits above, not
 *                         CBLXML_ITEM_NAME_FROM_CHILD
 *   element item          any other
 * An element item without sub-items is elementary: its own value is its
 * character content.  One whose sub-items are only name and namespace
 * items has no character content (its value is its name).
 *
 * Nothing here reports: an occurrence with an empty name makes no element
 * (its element sub-items are still built, under the current node), an
 * attribute with an empty name is not made, blank character content makes
 * no text node, and a node that cannot be made or linked is freed.  The
 * item tree is walked by recursion (at most 49 COBOL levels); every append
 * is constant time, so a record of many occurrences builds in linear time.
 */
#ifndef CBLXML_TRANSPORT_RECORD_BUILD_HPP
#define CBLXML_TRANSPORT_RECORD_BUILD_HPP

#include <stdint.h>

#include "cblxml_layouts.h"
#include "transport/mapping_context.h"
#include "tree/dom_node.h"

struct DMHandle;

/* Builds every occurrence of item (xe_xml_itm_count_max of them; at least
 * one when at_least_one is 1) under context->current_node, the new nodes
 * owned by context->document_node, and leaves current_node as it found it.
 * The item's subscript runs from 1 and is 1 again afterwards. */
void buildTree(MappingContext *context, RecordDescription *record, ItemDescriptor *item,
               int at_least_one);

/* The value of the item's current occurrence (selected by the subscripts
 * of the item and its ancestors) as UTF-8 text, NUL-terminated, in a new
 * block of the library's allocator stored in *text (OUT; release with
 * cblxml_free); returns its byte length.  Numbers give their display text
 * ("-1.50"), text items all their bytes, national items their characters.
 * An occurrence that does not exist, or a value the conversion refuses,
 * gives the empty text; a host that cannot convert strings gives the
 * item's size raw bytes.  *text is null (and 0 returned) only when the
 * allocation failed. */
uint32_t fetchFieldValue(char **text, RecordDescription *record, ItemDescriptor *item,
                         struct DMHandle *dm_handle);

/* Appends node at the end of its parent's attribute list (an attribute) or
 * child list (any other kind) in constant time, keeping last_child and
 * last_attribute.  Under a document node only elements are linked; any
 * other node, and any node when parent is null, is left unlinked. */
void linkNode(DomNode *parent, DomNode *node);

#endif
