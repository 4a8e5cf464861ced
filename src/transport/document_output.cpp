// Document writing: xe_xmlio_write_stream and its sinks, and the cutting
// of the tree for the record operations that are not a whole write.
//
// One call, in order:
//   1. the record to write and an OutputBuffer for the text;
//   2. a whole write of an unchanged file drops its tree: the text is made
//      from the record area as it is now;
//   3. a tree without an element of the record gets one built from the
//      record area;
//   4. whole write: the text, its validation, then the one sink of the
//      file's kind, and the tree released once the sink took the text;
//      other operations: the tree cut to the current item;
//   5. the stream of the other operations is flushed.
// Every failure before or in a sink leaves the tree in place, so that
// nothing the program built is lost and a retry writes the same document.
#include "transport/document_output.hpp"

#include <cstring>

#include "transport/document_load.h"
#include "transport/file_kind.hpp"

#include "cblxml.h"
#include "host/host_runtime.h"
#include "base/memory.h"
#include "parser/parse_driver.hpp"
#include "parser/parse_types.h"
#include "serialize/document_writer.hpp"
#include "mapping/mapping_context.h"
#include "mapping/record_build.hpp"
#include "tree/dom_node.h"
#include "tree/dom_search.h"
#include "tree/record_description.h"

namespace {

DomNode *firstElementChild(const DomNode *node) {
  DomNode *child = node != nullptr ? nodeFirstChild(node) : nullptr;
  while (child != nullptr && child->kind != DOM_ELEMENT) child = nodeNextSibling(child);
  return child;
}

void releaseTree(XmlFileControlBlock *block) {
  if (block->document == nullptr) return;
  xe_xml_dom_free_node(block->document->document_node, 1);
  cblxml_free(block->document);
  block->document = nullptr;
}

// The record that is written: the document record, or while none is set
// the one record_number names (which becomes the document record).  Null
// when the number names no description of the block.
RecordDescription *recordToWrite(XmlFileControlBlock *block) {
  const uint32_t number = block->document_record != 0 ? block->document_record : block->record_number;
  if (block->records == nullptr || number == 0 || number > block->record_count) return nullptr;
  RecordDescription *record = &block->records[number - 1];
  if (record->root_item == nullptr) return nullptr;
  block->document_record = number;
  return record;
}

// Builds the record into the block's tree, or into a new tree when there is
// none (which then becomes the block's document).  False when memory ran
// out for the document node, its state or any node of the record; the
// block and its tree are unchanged then.
bool buildRecordIntoTree(XmlFileControlBlock *block, RecordDescription *record) {
  DomNode *document_node = block->document != nullptr ? block->document->document_node : nullptr;
  DocumentState *state = block->document;
  bool made = false;
  if (document_node == nullptr) {
    if (xe_xml_dom_doc_node(&document_node) != 0) return false;
    made = true;
  }
  if (state == nullptr) {
    state = static_cast<DocumentState *>(cblxml_allocate_zeroed(sizeof(DocumentState)));
    if (state == nullptr) {
      if (made) xe_xml_dom_free_node(document_node, 1);
      return false;
    }
  }
  MappingContext context;
  std::memset(&context, 0, sizeof context);
  context.document_node = document_node;
  context.current_node = document_node;
  context.records = block->records;
  context.record_count = block->record_count;
  context.dm_handle = block->dm_handle;
  if (buildTree(&context, record, record->root_item, 0) != 0) {
    // Nothing of the record stays in the tree; a document made for it goes.
    if (made) xe_xml_dom_free_node(document_node, 1);
    if (state != block->document) cblxml_free(state);
    return false;
  }
  state->document_node = document_node;
  state->cursor = nodeFirstChild(document_node);
  state->cursor_mark = 0;
  block->document = state;
  return true;
}

// Whether the written text passes validation: only parse status 3 (or a
// validation that could not be set up) fails it.
bool passesValidation(const XmlFileControlBlock *block, const OutputBuffer *output) {
  bool schema_failed = false;
  char *schemas = fileSchemaList(block, &schema_failed);
  auto *report = static_cast<xd_parse_error *>(cblxml_allocate_zeroed(sizeof(xd_parse_error)));
  if (report == nullptr || schema_failed) {
    cblxml_free(report);
    cblxml_free(schemas);
    return false;
  }
  const int32_t parsed = parseDocument(schemas, output->data, output->used, nullptr, &report,
                                       XE_PARSE_BUILD_TREE | XE_PARSE_VALIDATE_ONLY, nullptr);
  cblxml_free(schemas);
  if (report != nullptr) {
    cblxml_free(report->message);
    cblxml_free(report);
  }
  return parsed != XE_PARSE_FAILED;
}

// The sinks of a whole write, one per kind of name, in the shape of a
// writer that takes the whole text at once.  Each returns whether the
// target took the text; on failure it sets the status, and the caller
// keeps the tree, so that nothing the program built is lost and a retry
// writes the same document again.

// The address sink: the text is POSTed; a 200 reply waits in buffer as the
// next document.  Any pending text is dropped first: the reply replaces it.
bool postText(XmlFileControlBlock *block, OutputBuffer *output) {
  releasePendingText(block);
  block->buffer_length = 0;
  if (exchangeWithAddress(block, true, output->data, output->used, &block->buffer,
                          &block->buffer_length))
    return true;
  block->status = CBLXML_STATUS_ADDRESS_SEND;
  return false;
}

// The data-item sink: the item takes file_name_length bytes of the buffer,
// which has exactly that capacity: the text's start, padded with spaces.
bool copyToDataItem(XmlFileControlBlock *block, OutputBuffer *output) {
  if (block->file_name != nullptr && block->file_name_length != 0)
    std::memcpy(block->file_name, output->data, block->file_name_length);
  return true;
}

// The stream sink: the text in one whole write.  A file open input-output
// is replaced whole (written beside, renamed over it), any other stream
// gets the text at its position; either way a failure leaves no part of
// the text in the file where the stream allows (host_stream_replace,
// host_stream_write_whole).  The output buffer keeps no stream afterwards:
// finishOutput has nothing left to hand over.
bool writeToStream(XmlFileControlBlock *block, OutputBuffer *output) {
  HostStream *stream = output->stream;
  output->stream = nullptr;
  if (stream == nullptr) return true;
  const int32_t written = block->open_mode == CBLXML_OPEN_INPUT_OUTPUT
                              ? host_stream_replace(stream, output->data, output->used)
                              : host_stream_write_whole(stream, output->data, output->used);
  if (written == 0) return true;
  block->status = CBLXML_STATUS_STREAM_WRITE;
  return false;
}

using WholeTextSink = bool (*)(XmlFileControlBlock *, OutputBuffer *);

WholeTextSink sinkOf(FileNameKind kind) {
  switch (kind) {
    case FileNameKind::address: return postText;
    case FileNameKind::data_item: return copyToDataItem;
    case FileNameKind::path:
    case FileNameKind::stream: break;
  }
  return writeToStream;
}

// The status of a whole write that outputs nothing because its text could
// not be made (the tree or the text): the failure of the file's sink.
int32_t wholeWriteFailure(const XmlFileControlBlock *block) {
  return fileNameKind(block) == FileNameKind::address ? CBLXML_STATUS_ADDRESS_SEND
                                                      : CBLXML_STATUS_STREAM_WRITE;
}

// The whole write (operation 3 and the whole-record write of a new file).
// True when the text went to its sink; false when nothing was output,
// status then saying why.
bool writeWholeDocument(XmlFileControlBlock *block, OutputBuffer *output) {
  int32_t count = 0;
  writeDocumentText(block, block->document->document_node, output, &count);
  if (output->failed != 0) {
    // Memory ran out, or the text would not fit its signed 32-bit count: a
    // cut text is never handed on as if it were the document.
    block->status = wholeWriteFailure(block);
    return false;
  }
  block->status = count;
  if ((block->flags & CBLXML_FILE_VALIDATE_WRITE) != 0 && !passesValidation(block, output)) {
    block->status = CBLXML_STATUS_PARSE_FAILED;
    return false;
  }
  if (!sinkOf(fileNameKind(block))(block, output)) return false;
  releaseTree(block);
  return true;
}

// Deletes every node of the list from first on that passes keep() false,
// stopping before stop.
template <typename Keep>
void deleteSiblings(void *block, DomNode *first, const DomNode *stop, Keep keep) {
  DomNode *node = first;
  while (node != nullptr && node != stop) {
    DomNode *next = nodeNextSibling(node);
    if (!keep(node)) xe_xml_dom_delete(block, node);
    node = next;
  }
}

// The tree cut down to the current item: the node of the item (for an
// attribute item, its element), its ancestors, and around them only the
// processing instructions beside the node.  Walks with loops, whatever the
// depth of the tree.
void cutTreeToItem(XmlFileControlBlock *block, RecordDescription *record, DomNode *element,
                   int32_t keep_children) {
  ItemDescriptor *item = block->item;
  DomNode *attribute = nullptr;
  DomNode *node = nullptr;
  if (item != nullptr) {
    if (itemKind(item) == ITEM_KIND_ATTRIBUTE) {
      attribute = xe_xml_dom_search(element, item, record, 1);
      node = attribute != nullptr ? nodeParent(attribute) : nullptr;
    } else {
      node = xe_xml_dom_search(element, item, record, 0);
    }
    while (node == nullptr && item->top_item != 1 && item->parent_item != nullptr) {
      item = item->parent_item;
      node = xe_xml_dom_search(element, item, record, 0);
      keep_children = 0;
    }
  }
  if (node != nullptr) {
    auto is_text = [](const DomNode *n) { return n->kind == DOM_TEXT; };
    auto is_instruction = [](const DomNode *n) { return n->kind == DOM_PROCESSING_INSTRUCTION; };
    if (keep_children != 1) deleteSiblings(block, nodeFirstChild(node), nullptr, is_text);
    DomNode *holder = nodeParent(node);
    if (holder != nullptr) {
      deleteSiblings(block, nodeFirstChild(holder), node, is_instruction);
      deleteSiblings(block, nodeNextSibling(node), nullptr, is_instruction);
    }
    auto keep_nothing = [](const DomNode *) { return false; };
    for (DomNode *ancestor = nodeParent(node);
         ancestor != nullptr && nodeParent(ancestor) != nullptr &&
         nodeParent(ancestor)->kind != DOM_DOCUMENT;
         ancestor = nodeParent(ancestor)) {
      deleteSiblings(block, nodeFirstChild(nodeParent(ancestor)), ancestor, keep_nothing);
      deleteSiblings(block, nodeNextSibling(ancestor), nullptr, keep_nothing);
    }
  }
  block->document->cursor = attribute != nullptr ? attribute : node;
}

bool streamFailed(const XmlFileControlBlock *block) {
  if (block->stream == nullptr) return false;
  const uint32_t error = block->stream->error;
  return error == HOST_STREAM_FAILED || error == HOST_STREAM_DEVICE_FULL;
}

void writeStream(XmlFileControlBlock *block, int32_t keep_children) {
  RecordDescription *record = recordToWrite(block);
  if (record == nullptr) {
    block->status = CBLXML_STATUS_RECORD_MISMATCH;
    return;
  }
  const bool whole_write = block->operation == CBLXML_OPERATION_WRITE_DOCUMENT;
  OutputBuffer *output = createOutputBuffer(block);
  if (output == nullptr) {
    block->status = whole_write ? wholeWriteFailure(block) : CBLXML_STATUS_STREAM_WRITE;
    return;
  }
  // Only the stream kind has a stream, whatever the block's stream field says.
  if (fileNameKind(block) != FileNameKind::stream) output->stream = nullptr;

  DomNode *element = nullptr;
  if (block->document != nullptr) {
    if (whole_write && (block->flags & CBLXML_FILE_CHANGED) == 0) releaseTree(block);
    else element = firstElementChild(block->document->document_node);
  }
  if (element == nullptr || matchNodeName(element, record->root_item, record) == 0) {
    if (!buildRecordIntoTree(block, record)) {
      // A record with nodes missing is never written as if it were whole.
      releaseOutputBuffer(output);
      block->status = whole_write ? wholeWriteFailure(block) : CBLXML_STATUS_STREAM_WRITE;
      return;
    }
    element = firstElementChild(block->document->document_node);
  }

  bool output_text = true;
  if (whole_write) output_text = writeWholeDocument(block, output);
  else if (element != nullptr) cutTreeToItem(block, record, element, keep_children);

  if (!output_text) {
    releaseOutputBuffer(output);  // nothing reaches the stream, not even a flush
    return;
  }
  const int32_t finished = finishOutput(output, block->status);
  if (finished != 0 || streamFailed(block)) block->status = CBLXML_STATUS_STREAM_WRITE;
}

}  // namespace

int32_t finishOutput(OutputBuffer *buffer, int32_t status) {
  if (buffer == nullptr) return 0;
  int32_t result = 0;
  HostStream *stream = buffer->stream;
  if (stream != nullptr && status != CBLXML_STATUS_PARSE_FAILED) {
    if (buffer->used != 0 && stream->operations->write(stream, buffer->data, buffer->used) != 0)
      result = -1;
    if (stream->operations->flush(stream) != 0) result = -1;
  }
  releaseOutputBuffer(buffer);
  return result;
}

extern "C" void xe_xmlio_write_stream(XmlFileControlBlock *block, int32_t keep_children) {
  if (block == nullptr) return;
  try {
    writeStream(block, keep_children);
  } catch (...) {
    // Nothing below throws by design; should anything all the same, the
    // program sees a failed write rather than an exception.
    block->status = CBLXML_STATUS_STREAM_WRITE;
  }
}
