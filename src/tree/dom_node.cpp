// Document tree nodes: the constructors every tree builder uses, linking a
// node into its holder's child or attribute list, unlinking it, and freeing
// a node with everything below it.
//
// Nodes and their strings come from the library's allocator and go back
// with cblxml_free: the parse handlers grow a text node's value in place
// with resizeNodeValue.  A node's name, and an attribute's or a short
// text's value, share the node's block (one allocation for all), except a
// processing instruction's target, which the node takes over as it is.
//
// A parse builds its tree in the document node's node blocks instead
// (openNodeBlocks): large blocks, owned by the document node, that the
// constructors carve nodes and strings from in order, so that building a
// tree of millions of nodes costs a few allocations and freeing it a few
// frees.  No walk here recurses per level: freeing climbs back through
// parent links, so a document nested a million levels deep is freed in
// constant stack.
#include "tree/dom_node.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <new>

#include "base/memory.h"

namespace {

// ---- Node blocks -------------------------------------------------------------
//
// A document node's node blocks, while open, give each new node of that
// document (and its strings) the next bytes of the current block; a full
// block is followed by one twice its size, so a tree of any size takes a
// logarithmic number of blocks, and a block's pages become resident only as
// they are filled.  The parse opens them for the tree it builds and closes
// them when it ends: nodes made later (a program's updates) are blocks of
// their own again, so that what a program deletes and inserts over and over
// is reused by the allocator instead of piling up in the document's blocks.
//
// Bytes in the blocks are never freed on their own: a node or string freed
// there stays in place, unused, until the document node frees the blocks.
// While nothing of the tree lies outside them (outside: the tree as the
// parse built it), freeing the document node frees the blocks without
// visiting a node.

constexpr size_t kFirstBlockSize = size_t(32) << 10;
constexpr size_t kLargestBlockSize = size_t(1) << 30;
// Doubling from 32 KiB to 1 GiB takes 16 blocks; the rest hold 48 GiB more.
constexpr int kMostBlocks = 64;

struct NodeBlocks {
  struct Range {
    char *begin;
    char *end;
  };
  char *cursor = nullptr;  // the next free byte of the current block
  char *end = nullptr;     // the end of the current block
  // The string carved last, which ends at cursor: the one string that can
  // grow or shrink in place.
  char *last_string = nullptr;
  size_t next_size = kFirstBlockSize;
  bool open = true;
  // Some node or string of the document lies outside the blocks, or a node
  // of another document was linked into its tree.
  bool outside = false;
  int count = 0;
  Range ranges[kMostBlocks];  // every block, ordered by address
};

// The document node's block: the node, its name, its unused value slot and,
// at the next pointer boundary, its link to its node blocks (null: none).
constexpr size_t kDocumentName = sizeof("Document");
constexpr size_t kBlocksLinkOffset =
    (sizeof(DomNode) + kDocumentName + 1 + alignof(NodeBlocks *) - 1) &
    ~(alignof(NodeBlocks *) - 1);
constexpr size_t kDocumentBlockSize = kBlocksLinkOffset + sizeof(NodeBlocks *);

NodeBlocks **blocksLink(DomNode *document) {
  return reinterpret_cast<NodeBlocks **>(reinterpret_cast<char *>(document) + kBlocksLinkOffset);
}

// The node blocks of node's document (node itself, or its owner), or null.
NodeBlocks *blocksOf(const DomNode *node) {
  if (node == nullptr) return nullptr;
  DomNode *document = node->kind == DOM_DOCUMENT ? const_cast<DomNode *>(node) : nodeOwner(node);
  if (document == nullptr || document->kind != DOM_DOCUMENT) return nullptr;
  return *blocksLink(document);
}

NodeBlocks *openBlocksOf(const DomNode *node) {
  NodeBlocks *blocks = blocksOf(node);
  return blocks != nullptr && blocks->open ? blocks : nullptr;
}

// Records that node's document now has something outside its blocks.
void markOutside(const DomNode *node) {
  NodeBlocks *blocks = blocksOf(node);
  if (blocks != nullptr) blocks->outside = true;
}

bool inBlocks(const NodeBlocks *blocks, const void *address) {
  if (blocks == nullptr || address == nullptr) return false;
  const char *byte = static_cast<const char *>(address);
  int low = 0;
  int high = blocks->count;
  while (low < high) {
    int middle = (low + high) / 2;
    if (byte < blocks->ranges[middle].begin) high = middle;
    else if (byte >= blocks->ranges[middle].end) low = middle + 1;
    else return true;
  }
  return false;
}

// Starts a block of at least size bytes.  False when memory runs out or
// the blocks are as many as they can be.
__attribute__((noinline)) bool addBlock(NodeBlocks *blocks, size_t size) {
  if (blocks->count == kMostBlocks) return false;
  size_t block_size = blocks->next_size;
  while (block_size < size && block_size <= SIZE_MAX / 2) block_size *= 2;
  if (block_size < size) return false;
  char *block = static_cast<char *>(cblxml_allocate(block_size));
  if (block == nullptr) return false;
  int at = blocks->count;
  while (at > 0 && blocks->ranges[at - 1].begin > block) {
    blocks->ranges[at] = blocks->ranges[at - 1];
    --at;
  }
  blocks->ranges[at] = {block, block + block_size};
  ++blocks->count;
  blocks->cursor = block;
  blocks->end = block + block_size;
  blocks->last_string = nullptr;
  if (blocks->next_size < kLargestBlockSize) blocks->next_size *= 2;
  return true;
}

// size bytes at a multiple of align (a power of two) from the blocks, or
// null when no block can give them.  Inline: every node of a parsed tree
// takes this path, and nearly always without a new block.
inline char *carve(NodeBlocks *blocks, size_t size, size_t align) {
  uintptr_t at = (reinterpret_cast<uintptr_t>(blocks->cursor) + align - 1) & ~(align - 1);
  if (__builtin_expect(blocks->cursor == nullptr || at > uintptr_t(blocks->end) ||
                           size > uintptr_t(blocks->end) - at,
                       0)) {
    if (size > SIZE_MAX - align || !addBlock(blocks, size + align)) return nullptr;
    at = (reinterpret_cast<uintptr_t>(blocks->cursor) + align - 1) & ~(align - 1);
  }
  char *space = reinterpret_cast<char *>(at);
  blocks->cursor = space + size;
  blocks->last_string = nullptr;
  return space;
}

// size bytes for a node of owner's document, or one of its strings: from
// the open node blocks, else a block of its own (which the document's
// blocks, if it has any, now know lie outside them).  Null when memory runs
// out.
void *nodeBytes(const DomNode *owner, size_t size, size_t align) {
  NodeBlocks *blocks = openBlocksOf(owner);
  if (blocks != nullptr) {
    if (void *space = carve(blocks, size, align)) return space;
    if (blocks->count < kMostBlocks) return nullptr;  // memory ran out
  }
  markOutside(owner);
  return cblxml_allocate(size);
}

// Frees a node's block or string unless it lies in the node blocks.
void releaseBytes(const NodeBlocks *blocks, void *bytes) {
  if (!inBlocks(blocks, bytes)) cblxml_free(bytes);
}

void freeBlocks(NodeBlocks *blocks) {
  if (blocks == nullptr) return;
  for (int i = 0; i < blocks->count; ++i) cblxml_free(blocks->ranges[i].begin);
  blocks->~NodeBlocks();
  cblxml_free(blocks);
}

// ---- Nodes -------------------------------------------------------------------

// Zeroes a node record with plain vector stores: for a record this small
// the string instruction that a memset of it compiles to costs several
// times as much, and a parse zeroes one record per node.  The loop is kept
// from being turned back into that memset.
__attribute__((optimize("no-tree-loop-distribute-patterns"))) inline void zeroRecord(
    DomNode *node) {
#if defined(__SSE2__)
  static_assert(sizeof(DomNode) >= 16, "a node record is at least one vector");
  char *bytes = reinterpret_cast<char *>(node);
  const __m128i zero = _mm_setzero_si128();
  size_t at = 0;
  for (; at + 16 <= sizeof(DomNode); at += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i *>(bytes + at), zero);
  if (at < sizeof(DomNode))
    _mm_storeu_si128(reinterpret_cast<__m128i *>(bytes + sizeof(DomNode) - 16), zero);
#else
  memset(node, 0, sizeof(DomNode));
#endif
}

// A node built by newNode shares its block with its name and, for an
// attribute or a short text, its value:
//   [DomNode][name, NUL][value slot]
// The value slot holds the value and its NUL, or one unused byte when the
// value is a block of its own (or null), so that the slot's address always
// lies inside the node's block and no other block can have it.  A node
// without a name there (an attribute without one, a processing instruction,
// whose target is a block of its own) starts its value slot just after the
// record.
char *nameInBlock(DomNode *node) { return reinterpret_cast<char *>(node + 1); }

char *valueSlot(DomNode *node) {
  char *name = nameInBlock(node);
  return nodeName(node) == name ? name + strlen(name) + 1 : name;
}

bool valueInBlock(DomNode *node) {
  return nodeValue(node) != nullptr && nodeValue(node) == valueSlot(node);
}

// Texts up to this many bytes are kept in their node's block.  A longer
// text is a block of its own, which the parse handlers may grow.
constexpr size_t kTextInBlockLimit = 64;

// A zeroed node of owner's document with copies of name (null: none) and of
// the value_length bytes of value (null: none, the slot unused) in its
// block, or null when the allocation fails or the size would overflow.
// extra bytes more are left at the end of the block, uninitialised.
DomNode *newNode(int32_t kind, DomNode *owner, const char *name, const char *value = nullptr,
                 size_t value_length = 0, size_t extra = 0) {
  const size_t name_bytes = name != nullptr ? strlen(name) + 1 : 0;
  if (value != nullptr && value_length == SIZE_MAX) return nullptr;
  const size_t slot_bytes = value != nullptr ? value_length + 1 : 1;
  if (name_bytes > SIZE_MAX - sizeof(DomNode) - slot_bytes - extra) return nullptr;
  const size_t size = sizeof(DomNode) + name_bytes + slot_bytes + extra;
  DomNode *node = static_cast<DomNode *>(
      kind == DOM_DOCUMENT ? cblxml_allocate(size) : nodeBytes(owner, size, alignof(DomNode)));
  if (node == nullptr) return nullptr;
  zeroRecord(node);
  node->kind = kind;
  setNodeOwner(node, owner);
  char *slot = nameInBlock(node);
  if (name != nullptr) {
    setNodeName(node, slot);
    memcpy(slot, name, name_bytes);
    slot += name_bytes;
  }
  slot[0] = 0;
  if (value != nullptr) {
    if (value_length > 0) memcpy(slot, value, value_length);
    slot[value_length] = 0;
    setNodeValue(node, slot);
    // A value that ends the blocks' cursor can grow in place.
    if (NodeBlocks *blocks = openBlocksOf(owner); blocks != nullptr && extra == 0 &&
                                                  blocks->cursor == slot + slot_bytes)
      blocks->last_string = slot;
  }
  return node;
}

// A NUL-terminated copy of the first length bytes, for a node of owner's
// document, or null when the allocation fails or length + 1 would overflow.
char *copyBytes(const DomNode *owner, const char *bytes, size_t length) {
  if (length == SIZE_MAX) return nullptr;
  char *copy = static_cast<char *>(nodeBytes(owner, length + 1, 1));
  if (copy == nullptr) return nullptr;
  if (length > 0) memcpy(copy, bytes, length);
  copy[length] = 0;
  if (NodeBlocks *blocks = openBlocksOf(owner); blocks != nullptr && inBlocks(blocks, copy))
    blocks->last_string = copy;
  return copy;
}

// Copies namespace_uri into node unless it is null or empty, which leave
// the node without one.  False when the copy fails.
bool copyNamespaceUnlessEmpty(const DomNode *owner, DomNode *node, const char *namespace_uri) {
  if (namespace_uri == nullptr || namespace_uri[0] == 0) return true;
  return setNodeNamespaceUri(node, copyBytes(owner, namespace_uri, strlen(namespace_uri))) !=
         nullptr;
}

// Frees what the node owns and the node itself, leaving what lies in its
// document's node blocks; the document node frees its blocks too.
void releaseNode(DomNode *node) {
  NodeBlocks *blocks = blocksOf(node);
  if (nodeName(node) != nameInBlock(node)) releaseBytes(blocks, nodeName(node));
  releaseBytes(blocks, nodeNamespaceUri(node));
  if (!valueInBlock(node)) releaseBytes(blocks, nodeValue(node));
  if (node->kind == DOM_DOCUMENT) {
    freeBlocks(blocks);
    cblxml_free(node);
    return;
  }
  releaseBytes(blocks, node);
}

int failConstruction(DomNode *node, DomNode **out) {
  if (node != nullptr) releaseNode(node);
  *out = nullptr;
  return 1;
}

// Spaces, line feeds and zero bytes only; a tab or a carriage return is
// content.  Empty text counts as white space.
bool isWhiteSpaceOnly(const char *bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    char byte = bytes[i];
    if (byte != ' ' && byte != '\n' && byte != 0) return false;
  }
  return true;
}

bool holdsChildren(const DomNode *node) {
  return node->kind == DOM_ELEMENT || node->kind == DOM_DOCUMENT;
}

bool isKnownKind(int32_t kind) {
  return kind == DOM_ELEMENT || kind == DOM_ATTRIBUTE || kind == DOM_TEXT ||
         kind == DOM_PROCESSING_INSTRUCTION || kind == DOM_DOCUMENT;
}

// The head and tail of the list of parent that child belongs in.
bool inAttributeList(const DomNode *child) { return child->kind == DOM_ATTRIBUTE; }
DomNode *listHead(const DomNode *parent, const DomNode *child) {
  return inAttributeList(child) ? nodeFirstAttribute(parent) : nodeFirstChild(parent);
}
DomNode *listTail(const DomNode *parent, const DomNode *child) {
  return inAttributeList(child) ? nodeLastAttribute(parent) : nodeLastChild(parent);
}
void setListHead(DomNode *parent, const DomNode *child, DomNode *head) {
  if (inAttributeList(child))
    setNodeFirstAttribute(parent, head);
  else
    setNodeFirstChild(parent, head);
}
void setListTail(DomNode *parent, const DomNode *child, DomNode *tail) {
  if (inAttributeList(child))
    setNodeLastAttribute(parent, tail);
  else
    setNodeLastChild(parent, tail);
}

// Frees the whole subtree of root, which is already out of any list.  Each
// step takes the head of the current node's attribute or child list, cuts
// it off that list and descends into it; a node with empty lists is freed
// and the walk climbs back to the holder it was cut from.  The holder link
// is rewritten on the way down, so the climb does not depend on it.
void freeSubtree(DomNode *root) {
  DomNode *node = root;
  for (;;) {
    DomNode *next = nullptr;
    if (holdsChildren(node)) {
      if (nodeFirstAttribute(node) != nullptr) {
        next = nodeFirstAttribute(node);
        setNodeFirstAttribute(node, nodeNextSibling(next));
        if (nodeFirstAttribute(node) == nullptr) setNodeLastAttribute(node, nullptr);
      } else if (nodeFirstChild(node) != nullptr) {
        next = nodeFirstChild(node);
        setNodeFirstChild(node, nodeNextSibling(next));
        if (nodeFirstChild(node) == nullptr) setNodeLastChild(node, nullptr);
      }
    }
    if (next != nullptr) {
      setNodeParent(next, node);
      // A node of a kind this tree never makes is not ours to free.
      if (isKnownKind(next->kind)) node = next;
      continue;
    }
    DomNode *holder = nodeParent(node);
    releaseNode(node);
    if (node == root) return;
    node = holder;
  }
}

}  // namespace

extern "C" {

int xe_xml_dom_doc_node(DomNode **out) {
  DomNode *node = newNode(DOM_DOCUMENT, nullptr, "Document", nullptr, 0,
                          kDocumentBlockSize - (sizeof(DomNode) + kDocumentName + 1));
  if (node == nullptr) return failConstruction(nullptr, out);
  *blocksLink(node) = nullptr;
  *out = node;
  return 0;
}

int openNodeBlocks(DomNode *document) {
  if (document == nullptr || document->kind != DOM_DOCUMENT) return 1;
  NodeBlocks *blocks = *blocksLink(document);
  if (blocks != nullptr) {
    blocks->open = true;
    return 0;
  }
  void *memory = cblxml_allocate(sizeof(NodeBlocks));
  if (memory == nullptr) return 1;
  blocks = new (memory) NodeBlocks;
  // The tree so far (none, as a parse finds it) lies outside the blocks.
  blocks->outside = nodeFirstChild(document) != nullptr;
  *blocksLink(document) = blocks;
  return 0;
}

void closeNodeBlocks(DomNode *document) {
  if (document == nullptr || document->kind != DOM_DOCUMENT) return;
  if (NodeBlocks *blocks = *blocksLink(document)) {
    blocks->open = false;
    blocks->last_string = nullptr;
  }
}

int xe_xml_dom_element_node(DomNode *owner, DomNode **out, const char *name,
                            const char *namespace_uri) {
  if (owner == nullptr || name == nullptr) return failConstruction(nullptr, out);
  DomNode *node = newNode(DOM_ELEMENT, owner, name);
  if (node == nullptr) return failConstruction(nullptr, out);
  if (!copyNamespaceUnlessEmpty(owner, node, namespace_uri)) return failConstruction(node, out);
  *out = node;
  return 0;
}

int xe_xml_dom_attr_node(DomNode *owner, DomNode **out, const char *name,
                         const char *namespace_uri, const char *value) {
  // An empty name or value leaves the field null, as an empty namespace does.
  const bool has_value = value != nullptr && value[0] != 0;
  DomNode *node = newNode(DOM_ATTRIBUTE, owner, name != nullptr && name[0] != 0 ? name : nullptr,
                          has_value ? value : nullptr, has_value ? strlen(value) : 0);
  if (node == nullptr) return failConstruction(nullptr, out);
  if (!copyNamespaceUnlessEmpty(owner, node, namespace_uri)) return failConstruction(node, out);
  *out = node;
  return 0;
}

int xe_xml_dom_text_node(DomNode *owner, DomNode **out, const char *bytes,
                         size_t length, int keep_whitespace) {
  if (owner == nullptr || (bytes == nullptr && length > 0)) return failConstruction(nullptr, out);
  if (keep_whitespace != 1 && isWhiteSpaceOnly(bytes, length))
    return failConstruction(nullptr, out);
  const char *text = bytes != nullptr ? bytes : "";
  const bool in_block = length <= kTextInBlockLimit;
  DomNode *node = newNode(DOM_TEXT, owner, "text", in_block ? text : nullptr, length);
  if (node == nullptr) return failConstruction(nullptr, out);
  if (!in_block) {
    setNodeValue(node, copyBytes(owner, text, length));
    if (nodeValue(node) == nullptr) return failConstruction(node, out);
  }
  *out = node;
  return 0;
}

int xe_xml_dom_pi_node(DomNode *owner, DomNode **out, char *target, char *data) {
  if (target == nullptr) return failConstruction(nullptr, out);
  if (openBlocksOf(owner) != nullptr) {
    // A tree in the node blocks keeps the texts there too: the node takes
    // them over by copying them, and frees them.
    const size_t target_bytes = strlen(target) + 1;
    const size_t data_bytes = data != nullptr ? strlen(data) + 1 : 0;
    if (data_bytes > SIZE_MAX - target_bytes) return failConstruction(nullptr, out);
    DomNode *node = newNode(DOM_PROCESSING_INSTRUCTION, owner, nullptr, nullptr, 0,
                            target_bytes + data_bytes);
    if (node == nullptr) return failConstruction(nullptr, out);
    char *texts = reinterpret_cast<char *>(node + 1) + 1;
    setNodeName(node, static_cast<char *>(memcpy(texts, target, target_bytes)));
    if (data != nullptr)
      setNodeValue(node, static_cast<char *>(memcpy(texts + target_bytes, data, data_bytes)));
    cblxml_free(target);
    cblxml_free(data);
    *out = node;
    return 0;
  }
  DomNode *node = newNode(DOM_PROCESSING_INSTRUCTION, owner, nullptr);
  if (node == nullptr) return failConstruction(nullptr, out);
  setNodeName(node, target);
  setNodeValue(node, data);
  markOutside(owner);  // target and data are blocks of their own
  *out = node;
  return 0;
}

DomNode *reserveNodeInBlocks(DomNode *owner, int32_t kind, size_t room) {
  NodeBlocks *blocks = openBlocksOf(owner);
  if (blocks == nullptr || room > SIZE_MAX - sizeof(DomNode)) return nullptr;
  DomNode *node =
      reinterpret_cast<DomNode *>(carve(blocks, sizeof(DomNode) + room, alignof(DomNode)));
  if (node == nullptr) return nullptr;
  blocks->cursor = reinterpret_cast<char *>(node);  // until settled
  zeroRecord(node);
  node->kind = kind;
  setNodeOwner(node, owner);
  return node;
}

void settleNodeInBlocks(DomNode *node, size_t used, int value_last) {
  NodeBlocks *blocks = openBlocksOf(node);
  if (blocks == nullptr) return;
  blocks->cursor = reinterpret_cast<char *>(node + 1) + used;
  if (value_last == 1 && nodeValue(node) != nullptr) blocks->last_string = nodeValue(node);
}

char *resizeNodeValue(DomNode *node, size_t kept, size_t size) {
  if (node == nullptr || size == 0) return nullptr;
  NodeBlocks *blocks = blocksOf(node);
  const bool in_place = valueInBlock(node) || inBlocks(blocks, nodeValue(node));
  if (!in_place) {
    char *resized = static_cast<char *>(cblxml_reallocate(nodeValue(node), size));
    if (resized != nullptr) setNodeValue(node, resized);
    return resized;
  }
  // The string carved last ends at the cursor: it grows or shrinks there.
  if (blocks != nullptr && blocks->open && nodeValue(node) == blocks->last_string &&
      size <= size_t(blocks->end - nodeValue(node))) {
    blocks->cursor = nodeValue(node) + size;
    return nodeValue(node);
  }
  if (size <= kept) return nodeValue(node);  // the slot is exact already
  char *moved = blocks != nullptr && blocks->open ? carve(blocks, size, 1) : nullptr;
  if (moved != nullptr) {
    blocks->last_string = moved;
  } else {
    if (blocks != nullptr && blocks->open && blocks->count < kMostBlocks) return nullptr;
    moved = static_cast<char *>(cblxml_allocate(size));
    if (moved == nullptr) return nullptr;
    markOutside(node);
  }
  memcpy(moved, nodeValue(node), kept);
  setNodeValue(node, moved);
  return moved;
}

// Linking a node of another document (or of none) into a tree puts
// something outside the tree's node blocks.
void noteLinkedNode(const DomNode *parent, const DomNode *child) {
  const DomNode *document = parent->kind == DOM_DOCUMENT ? parent : nodeOwner(parent);
  if (nodeOwner(child) != document && document != nullptr) markOutside(document);
}

void appendChildNode(DomNode *parent, DomNode *child) {
  if (parent == nullptr || child == nullptr) return;
  if (parent->kind == DOM_DOCUMENT && child->kind != DOM_ELEMENT &&
      child->kind != DOM_PROCESSING_INSTRUCTION)
    return;
  noteLinkedNode(parent, child);
  setNodeParent(child, parent);
  DomNode *tail = listTail(parent, child);
  if (tail != nullptr) {
    setNodeNextSibling(tail, child);
    setNodePrevSibling(child, tail);
  } else {
    setListHead(parent, child, child);
  }
  setListTail(parent, child, child);
}

int insertChildNode(DomNode *parent, DomNode *child, DomNode *reference) {
  if (parent == nullptr || child == nullptr || nodeParent(child) != nullptr) return 1;
  if (reference != nullptr &&
      (nodeParent(reference) != parent || inAttributeList(reference) != inAttributeList(child)))
    return 1;
  noteLinkedNode(parent, child);
  if (reference == nullptr) {
    DomNode *tail = listTail(parent, child);
    setNodePrevSibling(child, tail);
    setNodeNextSibling(child, nullptr);
    if (tail != nullptr)
      setNodeNextSibling(tail, child);
    else
      setListHead(parent, child, child);
    setListTail(parent, child, child);
  } else {
    DomNode *before = nodePrevSibling(reference);
    setNodeNextSibling(child, reference);
    setNodePrevSibling(child, before);
    if (before != nullptr)
      setNodeNextSibling(before, child);
    else
      setListHead(parent, child, child);
    setNodePrevSibling(reference, child);
  }
  setNodeParent(child, parent);
  return 0;
}

void unlinkChildNode(DomNode *node) {
  if (node == nullptr || nodeParent(node) == nullptr) return;
  DomNode *parent = nodeParent(node);
  DomNode *before = nodePrevSibling(node);
  DomNode *after = nodeNextSibling(node);
  if (before != nullptr)
    setNodeNextSibling(before, after);
  else if (listHead(parent, node) == node)
    setListHead(parent, node, after);
  if (after != nullptr)
    setNodePrevSibling(after, before);
  else if (listTail(parent, node) == node)
    setListTail(parent, node, before);
  setNodeParent(node, nullptr);
  setNodePrevSibling(node, nullptr);
  setNodeNextSibling(node, nullptr);
}

void xe_xml_dom_delete(void *control_block, DomNode *node) {
  (void)control_block;
  if (node == nullptr) return;
  if (node->kind == DOM_DOCUMENT) {
    xe_xml_dom_free_node(node, 1);
    return;
  }
  unlinkChildNode(node);
  xe_xml_dom_free_node(node, 0);
}

void xe_xml_dom_free_node(DomNode *node, int unlink) {
  if (node == nullptr || !isKnownKind(node->kind)) return;
  if (unlink == 1 && node->kind != DOM_DOCUMENT) unlinkChildNode(node);
  if (node->kind == DOM_DOCUMENT) {
    // A tree wholly in the node blocks goes with them.
    const NodeBlocks *blocks = blocksOf(node);
    if (blocks != nullptr && !blocks->outside) {
      setNodeFirstChild(node, setNodeLastChild(node, nullptr));
      setNodeFirstAttribute(node, setNodeLastAttribute(node, nullptr));
    }
  }
  freeSubtree(node);
}

DomNode *nextInDocumentOrder(const DomNode *node, const DomNode *root) {
  if (node == nullptr) return nullptr;
  if (nodeFirstChild(node) != nullptr) return nodeFirstChild(node);
  while (node != root && node != nullptr) {
    if (nodeNextSibling(node) != nullptr) return nodeNextSibling(node);
    node = nodeParent(node);
  }
  return nullptr;
}

}  // extern "C"
