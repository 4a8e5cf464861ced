// Tree search: the node that stands for a record item, found below a start
// node by name, namespace and depth, optionally by occurrence in a run of
// repeated sibling elements.  Every walk is a loop over the
// first_child / next_sibling / parent links.
#include "tree/dom_search.h"

#include "tree/record_description.h"

namespace {

bool standsFor(const DomNode *node, const ItemDescriptor *item, const RecordDescription *record) {
  return matchNodeName(node, item, record) && matchNodePath(node, item, record);
}

DomNode *nextElement(DomNode *node) {
  do node = nodeNextSibling(node);
  while (node != nullptr && node->kind != DOM_ELEMENT);
  return node;
}

// The occurrence-th element of the run of matching siblings that holds
// the matching element found, or null.
DomNode *occurrenceInRun(DomNode *found, ItemDescriptor *item, RecordDescription *record,
                         uint32_t occurrence) {
  DomNode *first = found;
  for (DomNode *node = nodePrevSibling(found); node != nullptr; node = nodePrevSibling(node)) {
    if (node->kind != DOM_ELEMENT) continue;
    if (!standsFor(node, item, record)) break;
    first = node;
  }
  DomNode *node = first;
  for (uint32_t step = 1; step < occurrence && node != nullptr; ++step) node = nextElement(node);
  return node != nullptr && standsFor(node, item, record) ? node : nullptr;
}

// The next node of a depth-first walk of root's subtree after node;
// descend says whether node's children are entered.
DomNode *nextInWalk(DomNode *node, const DomNode *root, bool descend) {
  if (descend && nodeFirstChild(node) != nullptr) return nodeFirstChild(node);
  while (node != root) {
    if (nodeNextSibling(node) != nullptr) return nodeNextSibling(node);
    node = nodeParent(node);
  }
  return nullptr;
}

DomNode *searchElement(DomNode *start, ItemDescriptor *item, RecordDescription *record,
                       uint32_t occurrence) {
  // The document node has no parent: a search from it covers the document.
  DomNode *root =
      start->kind == DOM_ELEMENT || start->kind == DOM_DOCUMENT ? start : nodeParent(start);
  if (root == nullptr) return nullptr;
  DomNode *node = root;
  while (node != nullptr) {
    bool descend = true;
    if (node->kind != DOM_ELEMENT) {
      descend = node == root;  // below the start, only element children are searched
    } else if (standsFor(node, item, record)) {
      DomNode *result = occurrence == 0 ? node : occurrenceInRun(node, item, record, occurrence);
      if (result != nullptr) return result;
      descend = false;
    }
    node = nextInWalk(node, root, descend);
  }
  return nullptr;
}

// The result among node's own attributes, or null.
DomNode *searchAttributes(DomNode *node, ItemDescriptor *item, RecordDescription *record,
                          uint32_t occurrence) {
  if (node->kind != DOM_ELEMENT) return nullptr;
  for (DomNode *attribute = nodeFirstAttribute(node); attribute != nullptr;
       attribute = nodeNextSibling(attribute)) {
    if (!standsFor(attribute, item, record)) continue;
    if (occurrence <= 1) return attribute;
    if ((item->item_flags & CBLXML_ITEM_NAME_FROM_CHILD) == 0) continue;
    DomNode *reached = attribute;
    for (uint32_t step = 1; step < occurrence && reached != nullptr; ++step)
      reached = nodeNextSibling(reached);
    return reached != nullptr && standsFor(reached, item, record) ? reached : nullptr;
  }
  return nullptr;
}

DomNode *searchAttribute(DomNode *start, ItemDescriptor *item, RecordDescription *record,
                         uint32_t occurrence) {
  DomNode *root = start->kind == DOM_ATTRIBUTE ? nodeParent(start) : start;
  if (root == nullptr) return nullptr;
  for (DomNode *node = root; node != nullptr; node = nextInWalk(node, root, true)) {
    DomNode *result = searchAttributes(node, item, record, occurrence);
    if (result != nullptr) return result;
  }
  return nullptr;
}

}  // namespace

extern "C" DomNode *xe_xml_dom_search(DomNode *start, ItemDescriptor *item,
                                      RecordDescription *record, uint32_t occurrence) {
  if (start == nullptr || item == nullptr) return nullptr;
  if (itemKind(item) == ITEM_KIND_ATTRIBUTE)
    return searchAttribute(start, item, record, occurrence);
  return searchElement(start, item, record, occurrence);
}
