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

#include "cblxml_layouts.h"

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

/*
 * The node record is part of the binary interface: xe_xml_dom_parse hands
 * trees to callers, who walk them through these fields, so it keeps this
 * layout (checks below, as in cblxml_layouts.h).
 *
 *   32-bit  64-bit  width     field
 *   0x00    0x00    4         kind            (64-bit: 4 bytes padding)
 *   0x04    0x08    4 / 8     name
 *   0x08    0x10    4 / 8     namespace_uri
 *   0x0c    0x18    4 / 8     value
 *   0x10    0x20    4 / 8     parent
 *   0x14    0x28    4 / 8     first_child
 *   0x18    0x30    4 / 8     next_sibling
 *   0x1c    0x38    4 / 8     prev_sibling
 *   0x20    0x40    4 / 8     first_attribute
 *   0x24    0x48    4 / 8     owner
 *   0x28    0x50    4 / 8     last_child
 *   0x2c    0x58    4 / 8     last_attribute
 *   0x30    0x60    4         raw             (64-bit: 4 bytes padding)
 *   (size)  0x34    0x68
 */
typedef struct DomNode {
  int32_t kind;
  char *name;          /* "Document", "text", the name or the PI target; in the
                          node's own block (a PI target: owned), so never
                          freed or replaced on its own */
  char *namespace_uri; /* owned (or in the node blocks) or null */
  char *value;         /* attribute value, text, PI data, or null; in the
                          node's own block, owned or in the node blocks:
                          resized only through resizeNodeValue, never freed
                          on its own */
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

CBLXML_CHECK_FIELD(DomNode, kind, 0x00, 0x00);
CBLXML_CHECK_FIELD(DomNode, name, 0x04, 0x08);
CBLXML_CHECK_FIELD(DomNode, namespace_uri, 0x08, 0x10);
CBLXML_CHECK_FIELD(DomNode, value, 0x0c, 0x18);
CBLXML_CHECK_FIELD(DomNode, parent, 0x10, 0x20);
CBLXML_CHECK_FIELD(DomNode, first_child, 0x14, 0x28);
CBLXML_CHECK_FIELD(DomNode, next_sibling, 0x18, 0x30);
CBLXML_CHECK_FIELD(DomNode, prev_sibling, 0x1c, 0x38);
CBLXML_CHECK_FIELD(DomNode, first_attribute, 0x20, 0x40);
CBLXML_CHECK_FIELD(DomNode, owner, 0x24, 0x48);
CBLXML_CHECK_FIELD(DomNode, last_child, 0x28, 0x50);
CBLXML_CHECK_FIELD(DomNode, last_attribute, 0x2c, 0x58);
CBLXML_CHECK_FIELD(DomNode, raw, 0x30, 0x60);
CBLXML_CHECK_SIZE(DomNode, 0x34, 0x68);

/*
 * Every link and string of a node is read and written through these
 * accessors, never through the fields, so that the record's layout can
 * change behind them while every algorithm stays one for both builds.  A
 * setter returns what it stored, so that settings chain as assignments do.
 */
#define CBLXML_NODE_LINK(Field, field)                                            \
  static inline DomNode *node##Field(const DomNode *node) { return node->field; } \
  static inline DomNode *setNode##Field(DomNode *node, DomNode *link) {           \
    node->field = link;                                                           \
    return link;                                                                  \
  }
#define CBLXML_NODE_STRING(Field, field)                                       \
  static inline char *node##Field(const DomNode *node) { return node->field; } \
  static inline char *setNode##Field(DomNode *node, char *text) {              \
    node->field = text;                                                        \
    return text;                                                               \
  }
CBLXML_NODE_LINK(Parent, parent)
CBLXML_NODE_LINK(FirstChild, first_child)
CBLXML_NODE_LINK(NextSibling, next_sibling)
CBLXML_NODE_LINK(PrevSibling, prev_sibling)
CBLXML_NODE_LINK(FirstAttribute, first_attribute)
CBLXML_NODE_LINK(Owner, owner)
CBLXML_NODE_LINK(LastChild, last_child)
CBLXML_NODE_LINK(LastAttribute, last_attribute)
CBLXML_NODE_STRING(Name, name)
CBLXML_NODE_STRING(NamespaceUri, namespace_uri)
CBLXML_NODE_STRING(Value, value)
#undef CBLXML_NODE_LINK
#undef CBLXML_NODE_STRING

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

/* Node blocks: while a document node's blocks are open, the constructors
 * given it as owner take each node and its strings from large blocks that
 * the document node owns, in order, instead of a block each; the blocks go
 * when the document node is freed.  A node or string in them that is freed
 * on its own stays in place, unused, until then, so a node unlinked from
 * such a tree lives no longer than its document.  A parse opens them for
 * the tree it builds and closes them when it ends; nodes made while they
 * are closed are blocks of their own, as without.  openNodeBlocks returns
 * 0, or 1 when memory runs out or document is not a document node (nodes
 * are then made one by one). */
int openNodeBlocks(DomNode *document);
void closeNodeBlocks(DomNode *document);

/* For a builder that writes a node's strings in place: a zeroed node of
 * kind for owner's document, with room bytes after its record, from owner's
 * open node blocks; null when they are not open, room would overflow, or
 * memory runs out.  The builder writes the strings into the room in the
 * order a constructor lays them out (name, value, namespace), points the
 * node's fields at them and calls settleNodeInBlocks with the bytes it used
 * (at most room), before anything else is made for that document;
 * value_last 1 says that the value's NUL is the last byte used, so that
 * resizeNodeValue may grow it in place.  A node that is never settled was
 * never made: it is left unlinked and forgotten. */
DomNode *reserveNodeInBlocks(DomNode *owner, int32_t kind, size_t room);
void settleNodeInBlocks(DomNode *node, size_t used, int value_last);

/* Resizes node's value to size bytes (size > 0), keeping its first kept
 * bytes (kept <= size and kept <= the value's bytes), where the value may
 * live in the node's own block: such a value moves to a block of its own
 * when it must grow.  Returns the value, or null when memory runs out
 * (the value then stays as it was). */
char *resizeNodeValue(DomNode *node, size_t kept, size_t size);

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
