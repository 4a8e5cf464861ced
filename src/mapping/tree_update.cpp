// Tree updates of the record operations: writing a record into a loaded
// tree at its cursor, rewriting an element from the record, and inserting
// the program's own processing instructions and text.
#include "mapping/tree_update.hpp"

#include <stdint.h>
#include <string.h>

#include "base/memory.h"
#include "mapping/mapping_context.h"
#include "base/output_buffer.hpp"
#include "mapping/record_build.hpp"
#include "tree/dom_search.h"
#include "tree/record_description.h"

namespace {

bool isAttribute(const DomNode *node) { return node->kind == DOM_ATTRIBUTE; }

// records[document_record - 1], or records[record_number - 1] while no
// document record is set; null when the number is outside the table.
RecordDescription *recordOf(XmlFileControlBlock *block) {
  uint32_t number = block->document_record != 0 ? block->document_record : block->record_number;
  if (block->records == nullptr || number == 0 || number > block->record_count) return nullptr;
  return &block->records[number - 1];
}

// Links node (unlinked) just before reference when cursor_mark is
// positive, otherwise just after it, in reference's list.  False when
// reference is in no list, or node belongs in the other list of the
// holder.
bool placeAt(DomNode *reference, DomNode *node, int32_t cursor_mark) {
  DomNode *parent = nodeParent(reference);
  if (parent == nullptr || isAttribute(reference) != isAttribute(node)) return false;
  DomNode *before = cursor_mark > 0 ? reference : nodeNextSibling(reference);
  return insertChildNode(parent, node, before) == 0;
}

void deleteChildrenThatAreNotText(DomNode *element) {
  for (DomNode *child = nodeFirstChild(element); child != nullptr;) {
    DomNode *next = nodeNextSibling(child);
    if (child->kind != DOM_TEXT) xe_xml_dom_delete(nullptr, child);
    child = next;
  }
}

// Keeps only the path from top down to node: every other member of the
// child lists of node and of its ancestors below top is deleted.
void pruneToPath(DomNode *top, DomNode *node) {
  for (DomNode *kept = node; kept != top && kept != nullptr; kept = nodeParent(kept)) {
    DomNode *holder = nodeParent(kept);
    if (holder == nullptr) return;
    for (DomNode *child = nodeFirstChild(holder); child != nullptr;) {
      DomNode *next = nodeNextSibling(child);
      if (child != kept) xe_xml_dom_delete(nullptr, child);
      child = next;
    }
  }
}

bool isWithin(const DomNode *node, const DomNode *root) {
  for (; node != nullptr; node = nodeParent(node))
    if (node == root) return true;
  return false;
}

void setSubscriptsToFirst(ItemDescriptor *item) {
  for (; item != nullptr; item = item->parent_item) item->subscript = 1;
}

// A record that could not be built whole for lack of memory has no place
// in the tree: the update fails as one that finds none, with the tree as it
// was, rather than placing a record with nodes missing.
void failLostRecord(XmlFileControlBlock *block) { block->status = CBLXML_STATUS_NO_PLACE; }

// The node that stands for item, built from the record, unlinked, in *out:
// a processing instruction for an instruction item, otherwise the first
// node that building the item's first occurrence makes (the rest built
// after it is dropped).  Returns 0, with *out null when the record gives
// nothing to build (an empty name or instruction); 1 with *out null when
// memory ran out.
int buildRecordNode(DomNode *document_node, RecordDescription *record, ItemDescriptor *item,
                    DMHandle *dm_handle, DomNode **out) {
  *out = nullptr;
  if (itemKind(item) == ITEM_KIND_PROCESSING_INSTRUCTION)
    return buildItemInstruction(document_node, record, item, dm_handle, out);
  DomNode *scratch = nullptr;
  if (xe_xml_dom_element_node(document_node, &scratch, "", nullptr) != 0) return 1;
  MappingContext context;
  memset(&context, 0, sizeof context);
  context.document_node = document_node;
  context.current_node = scratch;
  context.dm_handle = dm_handle;
  // A failed build leaves the scratch node empty.
  const int result = buildTree(&context, record, item, 1);
  DomNode *node = nodeFirstChild(scratch);
  if (node != nullptr) unlinkChildNode(node);
  xe_xml_dom_free_node(scratch, 0);
  *out = node;
  return result;
}

// An element item (or instruction item) written at the cursor.  Returns
// the node placed, or null.
DomNode *insertElementRecord(XmlFileControlBlock *block, RecordDescription *record,
                             ItemDescriptor *item, int32_t with_content) {
  DocumentState *state = block->document;
  DomNode *cursor = state->cursor;
  DomNode *reference = isAttribute(cursor) ? nodeParent(cursor) : cursor;
  // A sibling: the reference lies where an element of the item belongs.
  if (reference != nullptr && item->parent_item != nullptr &&
      matchNodeName(nodeParent(reference), item->parent_item, record) &&
      matchNodePath(reference, item, record)) {
    DomNode *node = nullptr;
    if (buildRecordNode(state->document_node, record, item, block->dm_handle, &node) != 0) {
      failLostRecord(block);
      return nullptr;
    }
    if (node == nullptr) return nullptr;
    if (!placeAt(reference, node, state->cursor_mark)) {
      xe_xml_dom_free_node(node, 0);
      return nullptr;
    }
    state->cursor = node;
    if (with_content == 0) deleteChildrenThatAreNotText(node);
    return node;
  }
  // Otherwise under the nearest element that stands for an ancestor item:
  // the subtree built is that of the item just below it on the way to item.
  DomNode *start = xe_xml_dom_search(cursor, item, record, 0);
  if (start == nullptr) start = cursor;
  DomNode *holder = nullptr;
  ItemDescriptor *below = item;
  for (DomNode *candidate = start; candidate != nullptr && holder == nullptr;
       candidate = nodeParent(candidate)) {
    if (candidate->kind != DOM_ELEMENT) continue;
    below = item;
    for (ItemDescriptor *ancestor = item->parent_item; ancestor != nullptr;
         below = ancestor, ancestor = ancestor->parent_item) {
      if (matchNodeName(candidate, ancestor, record) && matchNodePath(candidate, ancestor, record)) {
        holder = candidate;
        break;
      }
    }
  }
  if (holder == nullptr) {
    block->status = CBLXML_STATUS_NO_PLACE;
    return nullptr;
  }
  DomNode *node = nullptr;
  if (buildRecordNode(state->document_node, record, below, block->dm_handle, &node) != 0) {
    failLostRecord(block);
    return nullptr;
  }
  if (node == nullptr) return nullptr;
  if (insertChildNode(holder, node, nullptr) != 0) {
    xe_xml_dom_free_node(node, 0);
    return nullptr;
  }
  DomNode *found = xe_xml_dom_search(node, item, record, 0);
  if (found != nullptr) {
    if (with_content == 0) deleteChildrenThatAreNotText(found);
    pruneToPath(node, found);
    state->cursor = found;
  }
  return node;
}

// The attribute of element that an attribute named as attribute would
// repeat: the same name, or the same local name in the same namespace.
DomNode *sameNamedAttribute(DomNode *element, const DomNode *attribute) {
  const char *name = nodeName(attribute);
  const char *uri = nodeNamespaceUri(attribute);
  const char *colon = strchr(name, ':');
  const char *local = colon != nullptr ? colon + 1 : name;
  for (DomNode *other = nodeFirstAttribute(element); other != nullptr;
       other = nodeNextSibling(other)) {
    const char *other_name = nodeName(other);
    if (strcmp(other_name, name) == 0) return other;
    const char *other_uri = nodeNamespaceUri(other);
    if (uri == nullptr || other_uri == nullptr || strcmp(uri, other_uri) != 0) continue;
    const char *other_colon = strchr(other_name, ':');
    if (strcmp(other_colon != nullptr ? other_colon + 1 : other_name, local) == 0) return other;
  }
  return nullptr;
}

// What a rewrite hands to the insertion: the node it replaces (deleted by
// the rewrite itself) and the cursor it restores afterwards, which moves to
// the new attribute when the insertion drops the attribute it stood on.
struct Rewrite {
  DomNode *old_node;
  DomNode *remembered;
};

// xe_xml_dom_insert; returns the node placed, or null.  An attribute
// written where the element already has one of that name takes that one's
// place, so that no element ever holds an attribute twice.
DomNode *insertRecord(XmlFileControlBlock *block, int32_t with_content,
                      Rewrite *rewrite = nullptr) {
  DocumentState *state = block->document;
  RecordDescription *record = recordOf(block);
  if (state == nullptr || state->document_node == nullptr || state->cursor == nullptr ||
      record == nullptr || block->item == nullptr) {
    block->status = CBLXML_STATUS_NO_PLACE;
    return nullptr;
  }
  // Item levels are at most 49 deep, so this climbs at most that often.
  for (;;) {
    ItemDescriptor *item = block->item;
    setSubscriptsToFirst(item);
    if (itemKind(item) != ITEM_KIND_ATTRIBUTE)
      return insertElementRecord(block, record, item, with_content);
    DomNode *cursor = state->cursor;
    if (!isAttribute(cursor) || !matchNodeName(nodeParent(cursor), item->parent_item, record) ||
        !matchNodePath(cursor, item, record)) {
      if (item->parent_item == nullptr) {
        block->status = CBLXML_STATUS_NO_PLACE;
        return nullptr;
      }
      block->item = item->parent_item;  // the attribute's element instead
      continue;
    }
    DomNode *attribute = nullptr;
    if (buildAttributeNode(state->document_node, record, item, block->dm_handle, &attribute) !=
        0) {
      failLostRecord(block);
      return nullptr;
    }
    if (attribute == nullptr) return nullptr;
    DomNode *same = sameNamedAttribute(nodeParent(cursor), attribute);
    const bool placed = same != nullptr
                            ? insertChildNode(nodeParent(same), attribute, same) == 0
                            : placeAt(cursor, attribute, state->cursor_mark);
    if (!placed) {
      xe_xml_dom_free_node(attribute, 0);
      return nullptr;
    }
    state->cursor = attribute;
    if (same != nullptr && (rewrite == nullptr || same != rewrite->old_node)) {
      if (rewrite != nullptr && rewrite->remembered == same) rewrite->remembered = attribute;
      xe_xml_dom_delete(block, same);
    }
    return attribute;
  }
}

// The text node of operation 10: the program's bytes and the line end,
// written verbatim.  Null when it cannot be made (memory ran out, or the
// program's text is a null address with a length).
DomNode *buildInsertedText(XmlFileControlBlock *block, DomNode *owner) {
  const uint32_t length = block->insert_text_length;
  // The writer's new-line bytes, which flag 0x0800 leaves out everywhere.
  const uint32_t line_end =
      (block->flags & CBLXML_FILE_NO_LINE_ENDS) != 0 ? 0 : static_cast<uint32_t>(_nlchsize);
  if ((block->insert_text == nullptr && length != 0) || length > SIZE_MAX - line_end - 1)
    return nullptr;
  const size_t total = static_cast<size_t>(length) + line_end;
  char *bytes = static_cast<char *>(cblxml_allocate(total));
  if (bytes == nullptr) return nullptr;
  if (length != 0) memcpy(bytes, block->insert_text, length);
  memcpy(bytes + length, _nlch, line_end);
  DomNode *node = nullptr;
  int result = xe_xml_dom_text_node(owner, &node, bytes, total, 1);
  cblxml_free(bytes);
  if (result != 0) return nullptr;
  node->raw = 1;
  return node;
}

// The processing instruction of operation 9 in *out; results as
// buildInstructionNode's (no text at all is an empty instruction).
int buildInsertedInstruction(XmlFileControlBlock *block, DomNode *owner, DomNode **out) {
  *out = nullptr;
  if (block->insert_text == nullptr) return 0;
  return buildInstructionNode(owner, static_cast<const char *>(block->insert_text),
                              block->insert_text_length, out);
}

// The node of operation 9 or 10 in *out.  Returns 0, with *out null for an
// empty instruction (nothing to insert); 1 with *out null when the node
// could not be made.
int buildInsertedNode(XmlFileControlBlock *block, DomNode *owner, DomNode **out) {
  if (block->operation == CBLXML_OPERATION_INSERT_INSTRUCTION)
    return buildInsertedInstruction(block, owner, out);
  *out = buildInsertedText(block, owner);
  return *out != nullptr ? 0 : 1;
}

// Whether node is the document element and the block's item the root item
// of its record.
bool isRootRecord(XmlFileControlBlock *block, const DomNode *node) {
  const DocumentState *state = block->document;
  const ItemDescriptor *item = block->item;
  return node->kind == DOM_ELEMENT && state->document_node != nullptr &&
         nodeParent(node) == state->document_node && item != nullptr &&
         item->parent_item == nullptr && recordOf(block) != nullptr;
}

// A new document element built from the record, placed beside root (before
// it when cursor_mark is positive); null when nothing could be built, with
// the status of a lost record when memory ran out.
DomNode *replaceRootElement(XmlFileControlBlock *block, DomNode *root) {
  DocumentState *state = block->document;
  ItemDescriptor *item = block->item;
  setSubscriptsToFirst(item);
  DomNode *node = nullptr;
  if (buildRecordNode(state->document_node, recordOf(block), item, block->dm_handle, &node) !=
      0) {
    failLostRecord(block);
    return nullptr;
  }
  if (node == nullptr) return nullptr;
  if (node->kind != DOM_ELEMENT || !placeAt(root, node, state->cursor_mark)) {
    xe_xml_dom_free_node(node, 0);
    return nullptr;
  }
  return node;
}

// Whether length bytes at text, written raw at the document's own level,
// hold only what may stand there: white space, comments and processing
// instructions, and, before the document element (before_root), a document
// type declaration.  Character data or an element there would make the
// written document one that no parser reads.
bool fitsBesideTheRoot(const char *text, size_t length, bool before_root) {
  auto starts = [&](size_t at, const char *prefix) {
    const size_t n = strlen(prefix);
    return length - at >= n && memcmp(text + at, prefix, n) == 0;
  };
  auto find = [&](size_t from, const char *what) -> size_t {
    const size_t n = strlen(what);
    for (size_t at = from; at + n <= length; ++at)
      if (memcmp(text + at, what, n) == 0) return at;
    return length;
  };
  size_t at = 0;
  while (at < length) {
    const char c = text[at];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++at;
    } else if (starts(at, "<!--")) {
      const size_t end = find(at + 4, "-->");
      if (end == length) return false;
      at = end + 3;
    } else if (starts(at, "<?")) {
      const size_t end = find(at + 2, "?>");
      if (end == length) return false;
      at = end + 2;
    } else if (before_root && starts(at, "<!DOCTYPE")) {
      // The declaration ends at the first ">" after its internal subset.
      size_t end = find(at + 9, ">");
      const size_t subset = find(at + 9, "[");
      if (subset < end) end = find(find(subset, "]"), ">");
      if (end == length) return false;
      at = end + 1;
    } else {
      return false;
    }
  }
  return true;
}

// Whether the program's text (operation 10) may go where the cursor puts
// it.  Inside an element anything raw goes; as a child of the document node
// (the cursor on the document element, an attribute of it or a node beside
// it, or no document yet, of which the text becomes the first child) only
// what fitsBesideTheRoot allows.
bool textFitsAtCursor(const XmlFileControlBlock *block) {
  const DocumentState *state = block->document;
  const char *text = static_cast<const char *>(block->insert_text);
  const size_t length = text != nullptr ? block->insert_text_length : 0;
  if (state == nullptr) return fitsBesideTheRoot(text, length, true);
  const DomNode *reference = isAttribute(state->cursor) ? nodeParent(state->cursor) : state->cursor;
  const DomNode *parent = reference != nullptr ? nodeParent(reference) : nullptr;
  if (parent == nullptr || parent->kind != DOM_DOCUMENT) return true;
  // Before the document element: no element among the nodes before the
  // place of the text (before the reference, or up to it and past it).
  const DomNode *place = state->cursor_mark > 0 ? reference : nodeNextSibling(reference);
  bool before_root = true;
  for (const DomNode *node = nodeFirstChild(parent); node != nullptr && node != place;
       node = nodeNextSibling(node))
    if (node->kind == DOM_ELEMENT) before_root = false;
  return fitsBesideTheRoot(text, length, before_root);
}

}  // namespace

extern "C" {

void xe_xml_dom_insert(XmlFileControlBlock *block, int32_t with_content) {
  if (block != nullptr) insertRecord(block, with_content);
}

void xe_xml_dom_modify(XmlFileControlBlock *block, DomNode *node) {
  if (block == nullptr || node == nullptr || block->document == nullptr) return;
  DocumentState *state = block->document;
  DomNode *remembered = state->cursor;
  DomNode *placed = nullptr;
  if (isRootRecord(block, node)) {
    // The document element rewritten from its record: an insertion would
    // find no place for a second root, so the new one takes the old one's
    // place directly.
    placed = replaceRootElement(block, node);
    if (placed == nullptr) return;
    if (isWithin(remembered, node)) state->cursor = placed;
    xe_xml_dom_delete(block, node);
    return;
  }
  state->cursor = node;
  Rewrite rewrite = {node, remembered};
  placed = insertRecord(block, 1, &rewrite);
  remembered = rewrite.remembered;
  if (block->status != CBLXML_STATUS_OK || placed == nullptr) {
    state->cursor = remembered;
    return;
  }
  // The cursor never stays on a node freed with the old one: when it was
  // the old node or lay inside it, it moves to the replacement.
  if (remembered != node && !isWithin(remembered, node)) {
    state->cursor = remembered;
  } else if (isWithin(state->cursor, node)) {
    state->cursor = placed;
  }
  xe_xml_dom_delete(block, node);
}

void xe_xml_dom_insertPIPT(XmlFileControlBlock *block) {
  if (block == nullptr) return;
  const uint8_t operation = block->operation;
  if (operation != CBLXML_OPERATION_INSERT_INSTRUCTION &&
      operation != CBLXML_OPERATION_INSERT_TEXT)
    return;
  DocumentState *state = block->document;
  if (state != nullptr && (state->document_node == nullptr || state->cursor == nullptr)) return;
  if (operation == CBLXML_OPERATION_INSERT_TEXT && !textFitsAtCursor(block)) {
    block->status = CBLXML_STATUS_NO_PLACE;  // nothing changes
    return;
  }
  DomNode *document_node = state != nullptr ? state->document_node : nullptr;
  if (document_node == nullptr && xe_xml_dom_doc_node(&document_node) != 0) {
    failLostRecord(block);
    return;
  }
  DomNode *node = nullptr;
  const bool lost = buildInsertedNode(block, document_node, &node) != 0;
  if (state == nullptr) {
    // A new document whose only child is the node.
    DocumentState *created = nullptr;
    if (node != nullptr)
      created = static_cast<DocumentState *>(cblxml_allocate_zeroed(sizeof(DocumentState)));
    if (created == nullptr || insertChildNode(document_node, node, nullptr) != 0) {
      if (lost || (node != nullptr && created == nullptr)) failLostRecord(block);
      xe_xml_dom_free_node(node, 0);
      xe_xml_dom_free_node(document_node, 0);
      cblxml_free(created);
      return;
    }
    created->document_node = document_node;
    created->cursor = node;
    created->cursor_mark = 0;
    block->document = created;
    return;
  }
  if (lost) failLostRecord(block);
  if (node == nullptr) return;
  DomNode *reference = isAttribute(state->cursor) ? nodeParent(state->cursor) : state->cursor;
  if (reference == nullptr || !placeAt(reference, node, state->cursor_mark)) {
    xe_xml_dom_free_node(node, 0);
    return;
  }
  state->cursor = node;
  state->cursor_mark = 0;
}

}  // extern "C"
