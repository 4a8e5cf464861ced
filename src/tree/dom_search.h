/*
 * Document tree: the search for the node that stands for an item of a
 * record description, below a start node, optionally as the n-th element
 * of a run of repeated siblings.  Uses only the tree and the record
 * description's node tests.
 */
#ifndef CBLXML_TREE_DOM_SEARCH_H
#define CBLXML_TREE_DOM_SEARCH_H

#include <stdint.h>

#include "cblxml_layouts.h"
#include "tree/dom_node.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * The first node, depth first in document order from start downwards,
 * that stands for item by name, namespace and path (matchNodeName and
 * matchNodePath), or null.
 *   Element items: the search starts at start, or at its parent when start
 *   is neither an element nor the document node.  occurrence 0 gives the first match; n >= 1 the
 *   n-th element of the run of matching sibling elements that holds it
 *   (nodes that are not elements do not break a run), or null when the
 *   run is shorter; the subtree of a match is not searched.
 *   Attribute items: the attributes of each node from start (its parent
 *   when start is an attribute) on; occurrence 0 and 1 give the first
 *   match.  Larger occurrences step on from the first match over every
 *   attribute of the element for an item without a fixed name, and find
 *   nothing on that element for a named item.
 * The tree is walked with loops, whatever its depth.
 */
DomNode *xe_xml_dom_search(DomNode *start, ItemDescriptor *item, RecordDescription *record,
                           uint32_t occurrence);

#ifdef __cplusplus
}
#endif

#endif
