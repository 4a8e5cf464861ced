// XML file interface, the writing operations: write the whole document (3),
// write a record (7 and 8), insert a processing instruction or text (9 and
// 10), delete (11) and rewrite (12).  They check the block's state, call
// the document writer or the tree updates, and keep the cursor and flag
// CBLXML_FILE_CHANGED (the tree holds changes no write has output yet).
//
// The cursor and the flag, as these operations leave them:
//   3       no tree any more (kept when nothing was output); flag cleared
//   7, 8    the new element; a new document: as the writer leaves it; set
//   9, 10   the new node, mark 0; set
//   11      unchanged, or moved off the deleted element to the element
//           that follows (mark -1: read next), else to null (the cursor
//           itself deleted) or to its parent (the cursor inside it); set
//   12      the new element when the cursor was rewritten; set
// The flag is set only by an operation that succeeded; a failing
// operation leaves the cursor where it was.
#include "cblxml.h"
#include "transport/document_output.hpp"
#include "transport/file_kind.hpp"
#include "mapping/record_fill.hpp"
#include "mapping/tree_update.hpp"
#include "tree/dom_node.h"
#include "tree/dom_search.h"
#include "xmlfile/xmlfile.h"

namespace {

// Whether the document holds an element (anything but processing
// instructions) under its document node.
bool documentHasElement(const XmlFileControlBlock *block) {
  if (block->document == nullptr || block->document->document_node == nullptr) return false;
  for (const DomNode *child = nodeFirstChild(block->document->document_node); child != nullptr;
       child = nodeNextSibling(child)) {
    if (child->kind != DOM_PROCESSING_INSTRUCTION) return true;
  }
  return false;
}

void markChangedIfDone(XmlFileControlBlock *block) {
  if (block->status == CBLXML_STATUS_OK) block->flags |= CBLXML_FILE_CHANGED;
}

// The whole write, reached with operation code 3, or with code 8 for a
// record written into a file without a document: the writer then builds
// the tree from the record and outputs nothing.
void writeWholeDocument(XmlFileControlBlock *block) {
  const bool whole_write = block->operation == CBLXML_OPERATION_WRITE_DOCUMENT;
  // A file opened for input is never written, whatever its source: one
  // status for it, also when it is read by its path (no stream yet).
  if (whole_write && block->open_mode == CBLXML_OPEN_INPUT) {
    block->status = CBLXML_STATUS_BAD_OPERATION;
    return;
  }
  if (!fileIsOpen(block) || !fileHasTarget(block)) {
    block->status = CBLXML_STATUS_NOT_INITIALISED;
    return;
  }
  // An unchanged loaded tree is written as the record describes it: with
  // the setting on, a tree that holds what the record cannot (the written
  // document will lack it) is reported.
  bool record_drops_some = false;
  if (whole_write && block->document != nullptr && (block->flags & CBLXML_FILE_CHANGED) == 0 &&
      block->document_record != 0 && block->document_record <= block->record_count &&
      block->records != nullptr && reportsAlteredValues())
    record_drops_some = treeExceedsRecord(block->document->document_node,
                                          &block->records[block->document_record - 1]);
  xe_xmlio_write_stream(block, 1);
  if (block->status < 0) return;
  if (whole_write) block->flags &= ~CBLXML_FILE_CHANGED;
  else block->flags |= CBLXML_FILE_CHANGED;
  if (record_drops_some) block->status = CBLXML_STATUS_VALUE_ALTERED;
}

// The record description that record_number names and the block's item;
// null with status -6 when either is missing.
RecordDescription *namedRecord(XmlFileControlBlock *block) {
  if (block->records == nullptr || block->record_number == 0 ||
      block->record_number > block->record_count || block->item == nullptr) {
    block->status = CBLXML_STATUS_RECORD_MISMATCH;
    return nullptr;
  }
  return &block->records[block->record_number - 1];
}

// The checks that delete and rewrite share, then the element of the item
// at the cursor; null with the status set when there is none.
DomNode *elementAtCursor(XmlFileControlBlock *block) {
  if (block->document == nullptr) {
    block->status = CBLXML_STATUS_NO_DOCUMENT;
    return nullptr;
  }
  if (block->document_record != block->record_number) {
    block->status = CBLXML_STATUS_RECORD_MISMATCH;
    return nullptr;
  }
  if (block->document->cursor == nullptr) {
    block->status = CBLXML_STATUS_NO_CURSOR;
    return nullptr;
  }
  RecordDescription *record = namedRecord(block);
  if (record == nullptr) return nullptr;
  DomNode *node = xe_xml_dom_search(block->document->cursor, block->item, record, 0);
  if (node == nullptr) block->status = CBLXML_STATUS_RECORD_MISMATCH;
  return node;
}

DomNode *nextElementSibling(const DomNode *node) {
  DomNode *sibling = nodeNextSibling(node);
  while (sibling != nullptr && sibling->kind != DOM_ELEMENT) sibling = nodeNextSibling(sibling);
  return sibling;
}

bool contains(const DomNode *subtree, const DomNode *node) {
  for (; node != nullptr; node = nodeParent(node)) {
    if (node == subtree) return true;
  }
  return false;
}

}  // namespace

void writeXmlDocument(XmlFileControlBlock *block) { writeWholeDocument(block); }

void writeXmlRecord(XmlFileControlBlock *block) {
  const bool with_content = block->operation == CBLXML_OPERATION_WRITE_RECORD;
  if (documentHasElement(block)) {
    if (block->document_record != block->record_number) {
      block->status = CBLXML_STATUS_RECORD_MISMATCH;
    } else if (block->document->cursor == nullptr) {
      block->status = CBLXML_STATUS_NO_PLACE;
    } else {
      xe_xml_dom_insert(block, with_content ? 1 : 0);
      markChangedIfDone(block);
    }
    return;
  }
  block->document_record = block->record_number;
  if (with_content) {
    writeWholeDocument(block);  // sets the flag itself
    return;
  }
  if (!fileIsOpen(block) ||
      (block->stream == nullptr && (block->flags & CBLXML_FILE_IN_DATA_ITEM) == 0)) {
    block->status = CBLXML_STATUS_NOT_INITIALISED;
    return;
  }
  xe_xmlio_write_stream(block, 0);
  markChangedIfDone(block);
}

void insertXmlInstructionOrText(XmlFileControlBlock *block) {
  // What the document cannot hold is refused, and nothing changes.
  if (!insertedMarkupIsWellFormed(block)) {
    block->status = CBLXML_STATUS_NO_PLACE;
    return;
  }
  xe_xml_dom_insertPIPT(block);
  markChangedIfDone(block);
}

void deleteXmlRecord(XmlFileControlBlock *block) {
  DomNode *node = elementAtCursor(block);
  if (node == nullptr) return;
  DocumentState *state = block->document;
  if (node == state->cursor) {
    // The next sequential read takes the element that followed.  Only an
    // element: a read from a processing instruction or text would start
    // over from the first record.
    state->cursor = nextElementSibling(node);
    state->cursor_mark = -1;
  } else if (contains(node, state->cursor)) {
    // The cursor lies inside the deleted element (one of its attributes,
    // texts or instructions): it must not stay on a freed node.  It moves
    // to the element that follows, to be read next, or to the deleted
    // element's parent when no element follows.
    DomNode *next = nextElementSibling(node);
    if (next != nullptr) {
      state->cursor = next;
      state->cursor_mark = -1;
    } else {
      state->cursor = nodeParent(node);
      state->cursor_mark = 0;
    }
  }
  xe_xml_dom_delete(block, node);
  markChangedIfDone(block);
}

void rewriteXmlRecord(XmlFileControlBlock *block) {
  DomNode *node = elementAtCursor(block);
  if (node == nullptr) return;
  xe_xml_dom_modify(block, node);
  markChangedIfDone(block);
}
