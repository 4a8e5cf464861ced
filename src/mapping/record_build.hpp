/*
 * Record mapping: building document nodes from a COBOL record area.
 *
 * For one item of a record description and each of its occurrences the
 * builder makes an element, its attributes, its processing instructions,
 * its character content and, item by item, the elements of its sub-items,
 * and links them under the context's current node.  The whole-document
 * writer builds a record this way before writing it; the record insertions
 * (tree_update.hpp) build the nodes they place into a loaded tree.  The
 * direction is record to tree only (record_fill.hpp is the other one).
 *
 * Values leave the record area through the data conversion library and the
 * host's string conversion, so the tree holds UTF-8 text.  Each sub-item's
 * kind is itemKind's (tree/record_description.h), the same as the filling's:
 * a processing-instruction item gives a target, a space and the data; name
 * and namespace items give their owner's name or namespace and no content.
 * An element item without sub-items is elementary: its own value is its
 * character content.  One whose sub-items are only name and namespace
 * items has no character content (its bytes are its name).
 *
 * Fixed-width text: text items and the value sub-items of attribute items
 * give their value padded with spaces to the item's size (national items:
 * their converted length).  A value longer than the size (a sign and a
 * decimal point, or characters of several UTF-8 bytes) is kept whole.
 *
 * What the record leaves out is no failure: an occurrence whose name is
 * empty makes no element (its element sub-items are still built, under the
 * current node), an attribute with an empty name is not made, blank
 * character content makes no text node, and a node the document node does
 * not take is dropped (and freed).  Memory running out is a failure: a node
 * or value that could not be made is never just left out.  buildTree then
 * removes everything it linked and returns 1, and the node builders below
 * return 1, so that no caller places or writes a record with a hole in it.
 * The item tree is walked by recursion (at most 49 COBOL levels); nodes are
 * appended in constant time.
 */
#ifndef CBLXML_MAPPING_RECORD_BUILD_HPP
#define CBLXML_MAPPING_RECORD_BUILD_HPP

#include <stdint.h>

#include "cblxml_layouts.h"
#include "mapping/mapping_context.h"
#include "tree/dom_node.h"

struct DMHandle;

/* Builds every occurrence of item (xe_xml_itm_count_max of them, at least
 * one when at_least_one is 1) under context->current_node, with
 * context->document_node as the owner of every node, and leaves
 * current_node as it found it.  The item's subscript runs over the
 * occurrences and is 1 afterwards; sub-items' subscripts are changed as
 * they are built.  The record area is only read.  Returns 0 when every
 * node the record gives was made; 1 when memory ran out, and then nothing
 * it built stays: current_node's child list is as it was on entry.  Also 1,
 * building nothing, when the context, its document node or its current
 * node, the record or the item is null. */
int buildTree(MappingContext *context, RecordDescription *record, ItemDescriptor *item,
              int at_least_one);

/* The UTF-8 text of the item's current occurrence (selected by the
 * subscripts of the item and its ancestors), NUL-terminated, in a new
 * block of the library's allocator stored in *text (OUT: its value on
 * entry is ignored; release with cblxml_free); returns its byte length.
 * Display text, numbers in their display form, national items decoded
 * from UTF-16 (every character kept).  A host that cannot convert strings
 * gives the field's size raw bytes.  An occurrence outside the item's
 * occurs, or a value the conversion refuses, is the empty text.  *text is
 * null (and 0 returned) only when memory ran out, for the value or for its
 * conversion: an empty text is always a value the record holds. */
uint32_t fetchFieldValue(char **text, RecordDescription *record, ItemDescriptor *item,
                         struct DMHandle *dm_handle);

/* Appends node at the end of parent's attribute list (an attribute) or
 * child list (anything else), in constant time through the list's tail.
 * Under a document node only elements are linked.  Returns 0 when linked,
 * 1 when not (null arguments, a node already linked, or a non-element
 * under the document node); an unlinked node stays the caller's. */
int linkNode(DomNode *parent, DomNode *node);

/* The attribute for the current occurrence of an attribute item, unlinked
 * and owned by owner, in *out (OUT): its value is the item's text, or the
 * fixed-width texts of its value sub-items (subscript 1 each) one after
 * the other; its name and namespace are the item's own or, with
 * CBLXML_ITEM_NAME_FROM_CHILD / CBLXML_ITEM_NAMESPACE_FROM_CHILD, those
 * its name and namespace items hold.  Returns 0, with *out null when the
 * name is empty (there is no attribute to make); 1 with *out null when
 * memory ran out or record or item is null. */
int buildAttributeNode(DomNode *owner, RecordDescription *record, ItemDescriptor *item,
                       struct DMHandle *dm_handle, DomNode **out);

/* A processing instruction, unlinked and owned by owner, in *out (OUT),
 * from text (length bytes, not necessarily terminated): the target is the
 * text before its first space, or the whole text without one; the data is
 * the rest after that space, unless the rest holds only spaces, tabs, line
 * feeds and zero bytes, when there is none.  Returns 0, with *out null for
 * a null or blank text or one that starts with a space (an instruction
 * needs a target); 1 with *out null when memory ran out. */
int buildInstructionNode(DomNode *owner, const char *text, uint32_t length, DomNode **out);

/* The instruction of a processing-instruction item's current occurrence
 * (its value, as fetchFieldValue gives it, then buildInstructionNode), in
 * *out; results as buildInstructionNode's. */
int buildItemInstruction(DomNode *owner, RecordDescription *record, ItemDescriptor *item,
                         struct DMHandle *dm_handle, DomNode **out);

#endif
