/*
 * Record mapping: the record operations' updates of a loaded tree at
 * its cursor.  A record is written as a new element (or attribute, or
 * processing instruction) next to the cursor or under the element where it
 * belongs, an element is rewritten by building a new one from the record
 * and dropping the old one, and the program inserts processing
 * instructions and raw text of its own.  New nodes are built from the
 * record area by the record builder (record_build.hpp); deleting a node is
 * xe_xml_dom_delete of the tree.
 *
 * Placement at the cursor, used by every insertion: a new node goes just
 * before the reference node when the document's cursor_mark is positive,
 * otherwise just after it, in the reference node's list.  Every link,
 * the lists' tails included, is kept (tree/dom_node.h, invariants 1 to 5).
 *
 * The record of these entries is records[document_record - 1], or, while
 * no document record is set, records[record_number - 1].  Every insertion
 * moves the cursor to what it inserted.  When the record gives nothing to
 * make (an empty name or instruction) nothing is inserted, the cursor
 * stays, and no status is set.  When memory runs out while the new nodes
 * are made, nothing of them is inserted either, the tree and the cursor
 * stay as they were, and status is CBLXML_STATUS_NO_PLACE: a record is
 * placed whole or not at all.  None of them touches CBLXML_FILE_CHANGED.
 */
#ifndef CBLXML_MAPPING_TREE_UPDATE_HPP
#define CBLXML_MAPPING_TREE_UPDATE_HPP

#include <stdint.h>

#include "cblxml_layouts.h"
#include "tree/dom_node.h"

extern "C" {

/* Writes the record of block->item as a new node at the cursor: as a
 * sibling when the cursor lies where an element of the item belongs,
 * otherwise appended under the nearest element that stands for one of the
 * item's ancestors (the cursor then moves to the item's element inside
 * the new subtree).  with_content 1 keeps the new element's child
 * elements, 0 only its text.  An attribute item at a cursor that is not a
 * matching attribute writes the item's parent element instead and leaves
 * block->item changed to it.  status CBLXML_STATUS_NO_PLACE when the
 * record has no place in the tree (no document, no cursor, no record, the
 * record's root item) or could not be built whole (memory ran out). */
void xe_xml_dom_insert(XmlFileControlBlock *block, int32_t with_content);

/* Replaces node (an element or attribute of the item) by one built from
 * the record, in its place (after it when cursor_mark <= 0, before it
 * otherwise); the old node and its subtree are freed only when the new one
 * was placed.  The document element is rewritten from the record's root
 * item the same way.  The cursor moves to the new node when it was node
 * or lay inside node; otherwise it stays.  status CBLXML_STATUS_NO_PLACE,
 * with the old node kept and the cursor where it was, when the new one has
 * no place or could not be built whole. */
void xe_xml_dom_modify(XmlFileControlBlock *block, DomNode *node);

/* Operation 9: a processing instruction from the insert_text_length bytes
 * of insert_text (target, a space, the data).  Operation 10: a text node
 * of those bytes and a CR LF (none with CBLXML_FILE_NO_LINE_ENDS), written
 * verbatim.  Placed at the cursor (at its element when the cursor is an
 * attribute), or, in a file without a document, as the only child of a
 * new document; the cursor moves to the new node and cursor_mark becomes
 * 0.  A document without a cursor gets nothing.  status
 * CBLXML_STATUS_NO_PLACE, with nothing inserted, when the node (or the new
 * document) could not be made; an empty instruction inserts nothing and
 * sets no status. */
void xe_xml_dom_insertPIPT(XmlFileControlBlock *block);
}

#endif
