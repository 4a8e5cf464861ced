// Document tree nodes: the constructors every tree builder uses, linking a
// node into its holder's child or attribute list, unlinking it, and freeing
// a node with everything below it.
//
// Nodes and their strings come from the library's allocator and go back
// with cblxml_free: the parse handlers grow a text node's value in place
// with resizeNodeValue.  A node's name, and an attribute's or a short
// text's value, share the node's block (one allocation for all), except a
// processing instruction's target, which the node takes over as it is.  No walk here recurses per level: freeing climbs back
// through parent links, so a document nested a million levels deep is
// freed in constant stack.
#include "tree/dom_node.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "host/memory.h"

namespace {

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
  return node->name == name ? name + strlen(name) + 1 : name;
}

bool valueInBlock(DomNode *node) {
  return node->value != nullptr && node->value == valueSlot(node);
}

// Texts up to this many bytes are kept in their node's block.  A longer
// text is a block of its own, which the parse handlers may grow.
constexpr size_t kTextInBlockLimit = 64;

// A zeroed node with copies of name (null: none) and of the value_length
// bytes of value (null: none, the slot unused) in its block, or null when
// the allocation fails or the size would overflow.
DomNode *newNode(int32_t kind, DomNode *owner, const char *name, const char *value = nullptr,
                 size_t value_length = 0) {
  const size_t name_bytes = name != nullptr ? strlen(name) + 1 : 0;
  if (value != nullptr && value_length == SIZE_MAX) return nullptr;
  const size_t slot_bytes = value != nullptr ? value_length + 1 : 1;
  if (name_bytes > SIZE_MAX - sizeof(DomNode) - slot_bytes) return nullptr;
  DomNode *node =
      static_cast<DomNode *>(cblxml_allocate(sizeof(DomNode) + name_bytes + slot_bytes));
  if (node == nullptr) return nullptr;
  memset(node, 0, sizeof(DomNode));
  node->kind = kind;
  node->owner = owner;
  if (name != nullptr) {
    node->name = nameInBlock(node);
    memcpy(node->name, name, name_bytes);
  }
  char *slot = valueSlot(node);
  slot[0] = 0;
  if (value != nullptr) {
    if (value_length > 0) memcpy(slot, value, value_length);
    slot[value_length] = 0;
    node->value = slot;
  }
  return node;
}

// A NUL-terminated copy of the first length bytes, or null when the
// allocation fails or length + 1 would overflow.
char *copyBytes(const char *bytes, size_t length) {
  if (length == SIZE_MAX) return nullptr;
  char *copy = static_cast<char *>(cblxml_allocate(length + 1));
  if (copy == nullptr) return nullptr;
  if (length > 0) memcpy(copy, bytes, length);
  copy[length] = 0;
  return copy;
}

char *copyString(const char *text) { return copyBytes(text, strlen(text)); }

// Copies text into *field unless it is null or empty, which leave *field
// null.  False when the copy fails.
bool copyUnlessEmpty(char **field, const char *text) {
  if (text == nullptr || text[0] == 0) return true;
  *field = copyString(text);
  return *field != nullptr;
}

void releaseNode(DomNode *node) {
  if (node->name != nameInBlock(node)) cblxml_free(node->name);
  cblxml_free(node->namespace_uri);
  if (!valueInBlock(node)) cblxml_free(node->value);
  cblxml_free(node);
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

// The head and tail fields of the list of parent that child belongs in.
DomNode **listHead(DomNode *parent, const DomNode *child) {
  return child->kind == DOM_ATTRIBUTE ? &parent->first_attribute : &parent->first_child;
}
DomNode **listTail(DomNode *parent, const DomNode *child) {
  return child->kind == DOM_ATTRIBUTE ? &parent->last_attribute : &parent->last_child;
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
      if (node->first_attribute != nullptr) {
        next = node->first_attribute;
        node->first_attribute = next->next_sibling;
        if (node->first_attribute == nullptr) node->last_attribute = nullptr;
      } else if (node->first_child != nullptr) {
        next = node->first_child;
        node->first_child = next->next_sibling;
        if (node->first_child == nullptr) node->last_child = nullptr;
      }
    }
    if (next != nullptr) {
      next->parent = node;
      // A node of a kind this tree never makes is not ours to free.
      if (isKnownKind(next->kind)) node = next;
      continue;
    }
    DomNode *holder = node->parent;
    releaseNode(node);
    if (node == root) return;
    node = holder;
  }
}

}  // namespace

extern "C" {

int xe_xml_dom_doc_node(DomNode **out) {
  DomNode *node = newNode(DOM_DOCUMENT, nullptr, "Document");
  if (node == nullptr) return failConstruction(nullptr, out);
  *out = node;
  return 0;
}

int xe_xml_dom_element_node(DomNode *owner, DomNode **out, const char *name,
                            const char *namespace_uri) {
  if (owner == nullptr || name == nullptr) return failConstruction(nullptr, out);
  DomNode *node = newNode(DOM_ELEMENT, owner, name);
  if (node == nullptr) return failConstruction(nullptr, out);
  if (!copyUnlessEmpty(&node->namespace_uri, namespace_uri)) return failConstruction(node, out);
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
  if (!copyUnlessEmpty(&node->namespace_uri, namespace_uri)) return failConstruction(node, out);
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
    node->value = copyBytes(text, length);
    if (node->value == nullptr) return failConstruction(node, out);
  }
  *out = node;
  return 0;
}

int xe_xml_dom_pi_node(DomNode *owner, DomNode **out, char *target, char *data) {
  if (target == nullptr) return failConstruction(nullptr, out);
  DomNode *node = newNode(DOM_PROCESSING_INSTRUCTION, owner, nullptr);
  if (node == nullptr) return failConstruction(nullptr, out);
  node->name = target;
  node->value = data;
  *out = node;
  return 0;
}

char *resizeNodeValue(DomNode *node, size_t kept, size_t size) {
  if (node == nullptr || size == 0) return nullptr;
  if (!valueInBlock(node)) {
    char *resized = static_cast<char *>(cblxml_reallocate(node->value, size));
    if (resized != nullptr) node->value = resized;
    return resized;
  }
  if (size <= kept) return node->value;  // the slot is exact already
  char *moved = static_cast<char *>(cblxml_allocate(size));
  if (moved == nullptr) return nullptr;
  memcpy(moved, node->value, kept);
  node->value = moved;
  return moved;
}

void appendChildNode(DomNode *parent, DomNode *child) {
  if (parent == nullptr || child == nullptr) return;
  if (parent->kind == DOM_DOCUMENT && child->kind != DOM_ELEMENT &&
      child->kind != DOM_PROCESSING_INSTRUCTION)
    return;
  child->parent = parent;
  DomNode **head = listHead(parent, child);
  DomNode **tail = listTail(parent, child);
  if (*tail != nullptr) {
    (*tail)->next_sibling = child;
    child->prev_sibling = *tail;
  } else {
    *head = child;
  }
  *tail = child;
}

int insertChildNode(DomNode *parent, DomNode *child, DomNode *reference) {
  if (parent == nullptr || child == nullptr || child->parent != nullptr) return 1;
  DomNode **head = listHead(parent, child);
  DomNode **tail = listTail(parent, child);
  if (reference == nullptr) {
    child->prev_sibling = *tail;
    child->next_sibling = nullptr;
    if (*tail != nullptr) (*tail)->next_sibling = child;
    else *head = child;
    *tail = child;
  } else {
    bool attributeList = child->kind == DOM_ATTRIBUTE;
    if (reference->parent != parent || (reference->kind == DOM_ATTRIBUTE) != attributeList)
      return 1;
    child->next_sibling = reference;
    child->prev_sibling = reference->prev_sibling;
    if (reference->prev_sibling != nullptr) reference->prev_sibling->next_sibling = child;
    else *head = child;
    reference->prev_sibling = child;
  }
  child->parent = parent;
  return 0;
}

void unlinkChildNode(DomNode *node) {
  if (node == nullptr || node->parent == nullptr) return;
  DomNode *parent = node->parent;
  DomNode **head = listHead(parent, node);
  DomNode **tail = listTail(parent, node);
  if (node->prev_sibling != nullptr) node->prev_sibling->next_sibling = node->next_sibling;
  else if (*head == node) *head = node->next_sibling;
  if (node->next_sibling != nullptr) node->next_sibling->prev_sibling = node->prev_sibling;
  else if (*tail == node) *tail = node->prev_sibling;
  node->parent = nullptr;
  node->prev_sibling = nullptr;
  node->next_sibling = nullptr;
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
  freeSubtree(node);
}

DomNode *nextInDocumentOrder(const DomNode *node, const DomNode *root) {
  if (node == nullptr) return nullptr;
  if (node->first_child != nullptr) return node->first_child;
  while (node != root && node != nullptr) {
    if (node->next_sibling != nullptr) return node->next_sibling;
    node = node->parent;
  }
  return nullptr;
}

}  // extern "C"
