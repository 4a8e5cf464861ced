/*
 * Document tree: the DomNode that holds a loaded XML document in memory,
 * its constructors, appending, deleting and freeing.
 *
 * Link invariants (kept by every operation that links or unlinks a node):
 *   1. A list (children or attributes) is doubly linked through next_sibling
 *      and prev_sibling; the head has a null prev_sibling, the tail a null
 *      next_sibling.
 *   2. The holder's first_child / first_attribute points at the head of the
 *      list and last_child / last_attribute at its tail (null when empty).
 *   3. Every member of a list has the holder as parent.
 *   4. Every node but the document node has the document node as owner.
 *   5. The document node holds only element and processing-instruction
 *      children, except text that a program inserts into an empty file.
 */
#ifndef CBLXML_TREE_DOM_NODE_H
#define CBLXML_TREE_DOM_NODE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Node kinds: the W3C DOM node type codes.  No other kind is created. */
enum {
  DOM_ELEMENT = 1,
  DOM_ATTRIBUTE = 2,
  DOM_TEXT = 3,
  DOM_PROCESSING_INSTRUCTION = 7,
  DOM_DOCUMENT = 9
};

typedef struct DomNode {
  int32_t kind;
  char *name;          /* owned; "Document", "text", the name or the PI target */
  char *namespace_uri; /* owned or null */
  char *value;         /* owned or null: attribute value, text, PI data */
  struct DomNode *parent;
  struct DomNode *first_child;
  struct DomNode *next_sibling;
  struct DomNode *prev_sibling;
  struct DomNode *first_attribute;
  struct DomNode *owner; /* the document node; null in the document node */
  struct DomNode *last_child;
  struct DomNode *last_attribute;
  int32_t raw; /* text only: 1 = written verbatim, 0 = escaped */
} DomNode;

/* Constructors: 0 with the new, unlinked node in *out, or 1 with *out null.
 * Strings are NUL-terminated and copied, except that a successful
 * xe_xml_dom_pi_node takes over target and data (blocks of cblxml_allocate) as
 * they are. */
int xe_xml_dom_doc_node(DomNode **out);
int xe_xml_dom_element_node(DomNode *owner, DomNode **out, const char *name,
                            const char *namespace_uri);
int xe_xml_dom_attr_node(DomNode *owner, DomNode **out, const char *name,
                         const char *namespace_uri, const char *value);
/* bytes need not be terminated; white-space-only text gets no node unless
 * keep_whitespace is 1. */
int xe_xml_dom_text_node(DomNode *owner, DomNode **out, const char *bytes,
                         size_t length, int keep_whitespace);
int xe_xml_dom_pi_node(DomNode *owner, DomNode **out, char *target, char *data);

/* Links an unlinked node at the end of its parent's child or attribute list
 * in constant time.  Under the document node only elements and processing
 * instructions are linked; any other child is left unlinked.  A null
 * parent or child does nothing. */
void appendChildNode(DomNode *parent, DomNode *child);

/* Links an unlinked node into its parent's child list (or attribute list,
 * for an attribute) just before reference, or at the end when reference is
 * null, keeping invariants 1 to 3 in constant time.  Unlike appendChildNode
 * it links any kind (the caller keeps invariant 5: a program's text may go
 * under an empty document node).  Returns 0 when linked; 1, changing
 * nothing, when parent or child is null, child is already linked, or
 * reference is not a member of that list. */
int insertChildNode(DomNode *parent, DomNode *child, DomNode *reference);

/* Unlinks node from its parent's list without freeing it (a no-op for a
 * node without a parent); the node keeps its subtree and owner. */
void unlinkChildNode(DomNode *node);

/* Unlinks node from anywhere in its list and frees it with everything
 * below it; the control block is not used. */
void xe_xml_dom_delete(void *control_block, DomNode *node);

/* Frees node and everything it owns; unlink 1 first removes node from its
 * parent's list (from any position, keeping invariants 1 and 2).  A null
 * node, or one of an unknown kind, is left alone.  Loops, never recursion,
 * so the depth of the tree does not matter. */
void xe_xml_dom_free_node(DomNode *node, int unlink);

/* The node after node in document order within the subtree of root (root
 * itself comes first, then its children's subtrees in order; attribute
 * lists are not entered), or null when the subtree is done.  Walks with
 * the first_child / next_sibling / parent links in constant stack:
 *   for (DomNode *n = root; n; n = nextInDocumentOrder(n, root)) ... */
DomNode *nextInDocumentOrder(const DomNode *node, const DomNode *root);

#ifdef __cplusplus
}
#endif

#endif
