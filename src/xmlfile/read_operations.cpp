// XML file interface, the reading operations: load (4), position (5) and
// read (6).  They check the block's state, call the loader or the tree
// search and record reading, and keep the cursor of the loaded document.
//
// The cursor, as these operations leave it:
//   load      the document element, mark 0 (read: the next read moves on)
//   position  the element or attribute found, mark = occurrence (nonzero:
//             not read yet, the next read reads it)
//   read      the element or attribute read, mark 0
// A failing operation leaves the cursor where it was; a read leaves the
// mark at 0 once it got past its state checks.
#include <cstring>

#include <strings.h>

#include "cblxml.h"
#include "base/memory.h"
#include "host/host_runtime.h"
#include "mapping/record_fill.hpp"
#include "transport/file_kind.hpp"
#include "tree/dom_search.h"
#include "tree/record_description.h"
#include "xmlfile/xmlfile.h"

namespace {

bool standsFor(const DomNode *node, const ItemDescriptor *item, const RecordDescription *record) {
  return matchNodeName(node, item, record) != 0 && matchNodePath(node, item, record) != 0;
}

uint32_t depthOf(const DomNode *node) {
  uint32_t depth = 0;
  for (; node != nullptr; node = nodeParent(node)) ++depth;
  return depth;
}

// The record description the operation names, when the loaded document
// matches it; otherwise the status says why not.
RecordDescription *matchingRecord(XmlFileControlBlock *block) {
  if (block->document == nullptr) {
    block->status = CBLXML_STATUS_NO_DOCUMENT;
    return nullptr;
  }
  if (block->document_record != block->record_number || block->record_number == 0 ||
      block->record_number > block->record_count || block->records == nullptr ||
      block->item == nullptr) {
    block->status = CBLXML_STATUS_RECORD_MISMATCH;
    return nullptr;
  }
  return &block->records[block->record_number - 1];
}

// The element or attribute that a sequential read goes on from: the
// element of the item that holds the cursor (found by the search when no
// ancestor stands for the item), or for an attribute item the cursor.
DomNode *readingPoint(DomNode *cursor, ItemDescriptor *item, RecordDescription *record) {
  if (itemKind(item) == ITEM_KIND_ATTRIBUTE) return cursor;
  DomNode *node = cursor->kind == DOM_ATTRIBUTE ? nodeParent(cursor) : cursor;
  while (node != nullptr && node->kind != DOM_DOCUMENT && !standsFor(node, item, record))
    node = nodeParent(node);
  if (node == nullptr || node->kind == DOM_DOCUMENT)
    node = xe_xml_dom_search(cursor, item, record, 0);
  return node;
}

// The next sibling of from that stands for the item.  When from stands for
// it (from_stands), so does the path of every sibling, which has the same
// parent: only their names are compared then.
DomNode *nextMatchingSibling(DomNode *from, ItemDescriptor *item, RecordDescription *record,
                             bool from_stands) {
  if (from == nullptr) return nullptr;
  for (DomNode *sibling = nodeNextSibling(from); sibling != nullptr;
       sibling = nodeNextSibling(sibling)) {
    if ((sibling->kind == DOM_ELEMENT || sibling->kind == DOM_ATTRIBUTE) &&
        (from_stands ? matchNodeName(sibling, item, record) != 0
                     : standsFor(sibling, item, record)))
      return sibling;
  }
  return nullptr;
}

// Moves the candidate's values into the record area; the counters of
// everything outside the item keep the values they had.  false when the
// counters could not be saved (nothing is read then).
bool readInto(XmlFileControlBlock *block, RecordDescription *record, ItemDescriptor *item,
              DomNode *candidate) {
  uint32_t *counters = record->counters;
  const ItemDescriptor *root = record->root_item;
  const size_t count = root != nullptr ? size_t(root->counter_span) + 1 : 0;
  // The usual record has few counters: they are saved on the stack.
  uint32_t saved_here[64];
  uint32_t *saved = nullptr;
  size_t item_index = count;  // past the end: no counter of the item known
  if (counters != nullptr && count > 0) {
    saved = count <= sizeof saved_here / sizeof saved_here[0]
                ? saved_here
                : static_cast<uint32_t *>(cblxml_allocate(count * sizeof(uint32_t)));
    if (saved == nullptr) return false;
    // The item's counter in the current occurrences of its ancestors; its
    // own index when those cannot be found.
    const uint32_t *address = xe_xml_itm_countadd_get(record, item);
    item_index = address != nullptr && address >= counters && address < counters + count
                     ? size_t(address - counters)
                     : item->counter_index;
  }
  for (ItemDescriptor *level = item; level != nullptr; level = level->parent_item)
    level->subscript = 0;
  if (saved != nullptr) std::memcpy(saved, counters, count * sizeof(uint32_t));

  block->document->cursor = candidate;
  xe_xml_rec_count_reset_zeroes(record);
  // Every candidate element stands for an element item (found by its name).
  if (candidate->kind == DOM_ELEMENT && itemKind(item) != ITEM_KIND_ATTRIBUTE)
    readElementOfItem(record, item, candidate, block->dm_handle);
  else
    xe_xml_dom_readnext(record, item, candidate, block->dm_handle, 1);

  if (saved != nullptr) {
    // Every counter but the item's, item_index to last_of_item, comes back:
    // the ones before them and the ones after them, each run in one copy.
    const size_t last_of_item = item_index + item->counter_span;
    size_t skip_from = count, skip_to = count;  // the item's counters: [skip_from, skip_to)
    if (item_index < count && last_of_item >= item_index) {
      skip_from = item_index;
      skip_to = last_of_item < count ? last_of_item + 1 : count;
    }
    std::memcpy(counters, saved, skip_from * sizeof(uint32_t));
    std::memcpy(counters + skip_to, saved + skip_to, (count - skip_to) * sizeof(uint32_t));
    if (saved != saved_here) cblxml_free(saved);
  }
  return true;
}

}  // namespace

bool reportsAlteredValues() {
  const char *value = host_environment_value(XMLFILE_REPORT_ALTERED_VARIABLE);
  if (value == nullptr) return false;
  static const char *const kOn[] = {"1", "Y", "YES", "ON", "TRUE"};
  for (const char *on : kOn)
    if (strcasecmp(value, on) == 0) return true;
  return false;
}

void loadXmlDocument(XmlFileControlBlock *block) {
  if (!fileIsOpen(block) || !fileHasSource(block)) {
    block->status = CBLXML_STATUS_NOT_INITIALISED;  // not open, or nothing to load from
    return;
  }
  // A document that matches no record description must not report the
  // number of the one before it.
  block->document_record = 0;
  const AlterationWatch watch(block);
  xe_xmlio_parse_stream(block);
  if (block->status != CBLXML_STATUS_OK) return;
  if ((block->flags & CBLXML_FILE_CHANGED) != 0) {
    block->flags &= ~CBLXML_FILE_CHANGED;
    block->status = CBLXML_STATUS_UNSAVED_CHANGES;
  } else if (block->document_record == 0) {
    block->status = CBLXML_STATUS_RECORD_MISMATCH;  // loaded, but no record matches it
  } else if (watch.altered()) {
    block->status = CBLXML_STATUS_VALUE_ALTERED;  // the record is filled all the same
  } else {
    block->status = static_cast<int32_t>(block->document_record);
  }
}

void positionXmlCursor(XmlFileControlBlock *block) {
  RecordDescription *record = matchingRecord(block);
  if (record == nullptr) return;
  DocumentState *state = block->document;
  ItemDescriptor *item = block->item;
  DomNode *start = state->cursor != nullptr ? state->cursor : nodeFirstChild(state->document_node);
  if (start == nullptr) {
    block->status = CBLXML_STATUS_RECORD_MISMATCH;
    return;
  }
  const DomNode *anchor = start->kind == DOM_ELEMENT ? start : nodeParent(start);
  DomNode *found = xe_xml_dom_search(start, item, record, block->occurrence);
  bool climbed = false;
  while (found == nullptr) {
    start = nodeParent(start);
    if (start == nullptr || start->kind == DOM_DOCUMENT) {
      block->status = CBLXML_STATUS_RECORD_MISMATCH;
      return;
    }
    climbed = true;
    found = xe_xml_dom_search(start, item, record, block->occurrence);
  }
  if (climbed && depthOf(found) > depthOf(anchor)) {
    block->status = CBLXML_STATUS_RECORD_MISMATCH;
    return;
  }
  state->cursor = found;
  state->cursor_mark = static_cast<int32_t>(block->occurrence);
}

void readXmlRecord(XmlFileControlBlock *block) {
  RecordDescription *record = matchingRecord(block);
  if (record == nullptr) return;
  DocumentState *state = block->document;
  ItemDescriptor *item = block->item;
  if (state->cursor == nullptr) {
    block->status = CBLXML_STATUS_NO_CURSOR;
    return;
  }
  // For an element item, the reading point stands for the item (or is
  // null), and so does the sibling found after it: a search from that
  // sibling would find the sibling itself, so it is left out.
  const bool element_item = itemKind(item) != ITEM_KIND_ATTRIBUTE;
  DomNode *candidate;
  bool found_for_item = false;
  if (state->cursor_mark != 0) {
    state->cursor_mark = 0;
    candidate = state->cursor;  // positioned, not read yet
  } else {
    candidate = nextMatchingSibling(readingPoint(state->cursor, item, record), item, record,
                                    element_item);
    found_for_item = true;
  }
  if (candidate != nullptr && candidate->kind != DOM_ATTRIBUTE &&
      !(found_for_item && element_item))
    candidate = xe_xml_dom_search(candidate, item, record, 0);
  const AlterationWatch watch(block);
  if (candidate == nullptr || !readInto(block, record, item, candidate))
    block->status = CBLXML_STATUS_NO_CURSOR;
  else if (watch.altered())
    block->status = CBLXML_STATUS_VALUE_ALTERED;  // the record is filled all the same
}
