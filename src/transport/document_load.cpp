// Document loading: xe_xmlio_parse_stream fetches the text of the next
// document from the file's source, parses it into a new tree, replaces the
// file's tree with it and fills the record area from its first element.
//
// The text waiting in the block's buffer moves through these states:
//   null --fetch--> TEXT --parse status 0--> null (buffer_length kept: the
//                         address and data-item sources count as fetched)
//   TEXT --parse status 1--> TEXT (cut to the rest, the next document)
//   TEXT --parse status 2, 3--> TEXT (unchanged: the next load fails alike)
// and, for a file found by its path (flag FOUND_BY_PATH), while no stream
// is open the buffer holds that PATH, which the first load opens as the
// file's host stream and reads whole:
//   PATH --fetch--> TEXT (the stream stays open at its end: the file is read
//                        once, and is from then on of the stream kind)
// The parser is never handed the name: it would take a name such as
// "file:///x" or "ftp://host/x" for a URL, and read another file than the
// one open found, or go to the network.
#include <sys/stat.h>

#include <cstring>

#include "cblxml.h"
#include "base/memory.h"
#include "parser/parse_driver.hpp"
#include "parser/parse_types.h"
#include "transport/document_load.h"
#include "transport/file_kind.hpp"
#include "mapping/mapping_context.h"
#include "mapping/record_fill.hpp"
#include "tree/dom_node.h"

namespace {

void setStatusUnlessSet(XmlFileControlBlock *block, int32_t status) {
  if (block->status == CBLXML_STATUS_OK) block->status = status;
}

// The sources, one per kind of name.  Each is called only while nothing
// waits in the buffer, and leaves the fetched text in buffer and
// buffer_length, or a status.

// An address is fetched once per open: buffer_length, kept after the text
// is consumed, marks it fetched.
void fetchFromAddress(XmlFileControlBlock *block) {
  if (block->buffer_length != 0) return;
  if (!exchangeWithAddress(block, false, nullptr, 0, &block->buffer, &block->buffer_length))
    block->status = CBLXML_STATUS_ADDRESS_READ;
}

// The data item likewise, once per open.
void fetchFromDataItem(XmlFileControlBlock *block) {
  if (block->buffer_length != 0) return;
  const uint32_t length = block->file_name != nullptr ? block->file_name_length : 0;
  char *copy = cblxml_copy_text(block->file_name, length);
  if (copy == nullptr) {
    block->status = CBLXML_STATUS_STREAM_READ;  // the item cannot be held in memory
    return;
  }
  block->buffer = copy;
  block->buffer_length = length;
}

// expected: the size of a file whose size is known, or 0.
void fetchFromStream(XmlFileControlBlock *block, uint64_t expected = 0) {
  if (block->stream == nullptr) return;  // nothing to read from
  const uint32_t limit =
      (block->flags & CBLXML_FILE_CGI) != 0 ? cgiReadLimit() : DOCUMENT_READ_UNLIMITED;
  char *text = nullptr;
  uint32_t length = 0;
  const int32_t status = expected != 0
                             ? readWholeStreamOfSize(block->stream, limit, expected, &text, &length)
                             : readWholeStream(block->stream, limit, &text, &length);
  if (status != 0) {
    block->status = status;
    return;
  }
  block->buffer = text;
  block->buffer_length = length;
}

// A path: the file that open found is opened as the block's stream, which
// is then read as any stream.  A file gone since the open gives the stream
// status.
void fetchFromPath(XmlFileControlBlock *block) {
  struct stat status;
  const uint64_t size = stat(block->buffer, &status) == 0 && status.st_size > 0
                            ? static_cast<uint64_t>(status.st_size)
                            : 0;
  uint32_t work_word = 0;
  HostNameHandle *name =
      host_open_name(block->buffer, block->buffer_length, &work_word, HOST_NAME_IS_FILE);
  HostStream *stream =
      name != nullptr ? host_create_stream(0, name, HOST_ACCESS_READ, &work_word) : nullptr;
  host_release_name(name);
  if (stream == nullptr) {
    block->status = CBLXML_STATUS_STREAM_READ;
    return;
  }
  releasePendingText(block);  // the path
  block->buffer_length = 0;
  block->stream = stream;
  fetchFromStream(block, size);
}

// Exactly one source, the one of the file's kind, only while nothing waits
// in the buffer.
void fetchText(XmlFileControlBlock *block) {
  const FileNameKind kind = fileNameKind(block);
  if (block->buffer != nullptr && kind != FileNameKind::path) return;  // text waits
  switch (kind) {
    case FileNameKind::path: fetchFromPath(block); break;
    case FileNameKind::stream: fetchFromStream(block); break;
    case FileNameKind::address: fetchFromAddress(block); break;
    case FileNameKind::data_item: fetchFromDataItem(block); break;
  }
}

// The schema list of a validating load (fileSchemaList), or null.
char *schemaList(const XmlFileControlBlock *block, bool *failed) {
  *failed = false;
  if ((block->flags & CBLXML_FILE_VALIDATE_LOAD) == 0) return nullptr;
  return fileSchemaList(block, failed);
}

// The rest of a source's text stays in the block that holds the whole text:
// buffer moves on to it, and the word just before it holds the address of
// that block (it lies in text already loaded), so that a source of n
// documents costs n loads, not the copies of n ever shorter rests.
constexpr size_t kBlockWord = sizeof(char *);

char *pendingTextBlock(const XmlFileControlBlock *block) {
  if (block->buffer == nullptr || (block->flags & CBLXML_FILE_REST_OF_TEXT) == 0)
    return block->buffer;
  char *whole = nullptr;
  std::memcpy(&whole, block->buffer - kBlockWord, kBlockWord);
  return whole;
}

// Parse status 1: the text from the error position on waits for the next
// load.
void keepRest(XmlFileControlBlock *block, const xd_parse_error &report) {
  const uint32_t offset =
      errorOffset(block->buffer, block->buffer_length, report.column, report.line);
  const uint32_t rest_length = block->buffer_length - offset;
  char *whole = pendingTextBlock(block);
  char *rest = block->buffer + offset;
  if (size_t(rest - whole) < kBlockWord) {
    // Too near the start of the block for the word before it: the rest is
    // copied once, with room for the word, and moves on in place after.
    char *copy = static_cast<char *>(cblxml_allocate(kBlockWord + size_t(rest_length) + 1));
    if (copy == nullptr) {
      block->status = CBLXML_STATUS_STREAM_READ;  // the rest cannot be kept
      return;
    }
    std::memcpy(copy + kBlockWord, rest, rest_length);
    copy[kBlockWord + rest_length] = 0;
    cblxml_free(whole);
    whole = copy;
    rest = copy + kBlockWord;
  }
  std::memcpy(rest - kBlockWord, &whole, kBlockWord);
  block->buffer = rest;
  block->buffer_length = rest_length;
  block->flags |= CBLXML_FILE_REST_OF_TEXT;
}

void forgetTree(MappingContext *context) {
  xe_xml_dom_free_node(context->document_node, 1);
  context->document_node = nullptr;
  context->matched_record = nullptr;
}

// Parses the waiting text into a new tree and moves the buffer to its next
// state by the parse status (see the states above); a failed parse forgets
// the new tree and sets the status.
void parseText(XmlFileControlBlock *block, MappingContext *context) {
  uint32_t mode = XE_PARSE_BUILD_TREE;
  if ((block->flags & CBLXML_FILE_VALIDATE_LOAD) != 0) mode |= XE_PARSE_VALIDATE;
  bool schema_failed = false;
  char *schemas = schemaList(block, &schema_failed);
  auto *report = static_cast<xd_parse_error *>(cblxml_allocate_zeroed(sizeof(xd_parse_error)));
  if (report == nullptr || schema_failed) {
    cblxml_free(report);
    cblxml_free(schemas);
    block->status = CBLXML_STATUS_PARSE_FAILED;  // nothing parsed; the text stays
    return;
  }
  // The text is handed over with its zero byte.
  const int32_t parsed = parseDocument(schemas, block->buffer, block->buffer_length + 1,
                                       reinterpret_cast<void **>(context), &report, mode, nullptr);
  cblxml_free(schemas);
  switch (parsed) {
    case XE_PARSE_OK:
      releasePendingText(block);
      break;
    case XE_PARSE_NO_ROOT:
      keepRest(block, *report);
      break;
    case XE_PARSE_EMPTY_DOCUMENT:
      block->status = CBLXML_STATUS_NO_CURSOR;
      forgetTree(context);
      break;
    default:
      block->status = CBLXML_STATUS_PARSE_FAILED;
      forgetTree(context);
      break;
  }
  cblxml_free(report->message);
  cblxml_free(report);
}

// The file's previous tree is freed after every load, whatever its outcome.
void releaseOldTree(XmlFileControlBlock *block) {
  if (block->document == nullptr) return;
  xe_xml_dom_free_node(block->document->document_node, 1);
  cblxml_free(block->document);
  block->document = nullptr;
}

// A new tree with children becomes the file's; its first child that is not
// a processing instruction becomes the cursor and fills the record area.
void installTree(XmlFileControlBlock *block, MappingContext *context) {
  DomNode *document_node = context->document_node;
  if (document_node == nullptr) return;
  if (nodeFirstChild(document_node) == nullptr) {
    xe_xml_dom_free_node(document_node, 1);  // nothing to install
    context->document_node = nullptr;
    return;
  }
  auto *state = static_cast<DocumentState *>(cblxml_allocate_zeroed(sizeof(DocumentState)));
  if (state == nullptr) {
    forgetTree(context);
    setStatusUnlessSet(block, CBLXML_STATUS_PARSE_FAILED);
    return;
  }
  state->document_node = document_node;
  block->document = state;
  DomNode *first = nodeFirstChild(document_node);
  while (first != nullptr && first->kind == DOM_PROCESSING_INSTRUCTION)
    first = nodeNextSibling(first);
  state->cursor_mark = 0;
  if (first != nullptr) {
    fillRecord(context, first, nullptr, 0);
    state->cursor = first;
  }
}

}  // namespace

void releasePendingText(XmlFileControlBlock *block) {
  cblxml_free(pendingTextBlock(block));
  block->buffer = nullptr;
  block->flags &= ~CBLXML_FILE_REST_OF_TEXT;
}

// The load proper; xe_xmlio_parse_stream keeps any exception inside.
static void loadNextDocument(XmlFileControlBlock *block) {
  MappingContext context;
  std::memset(&context, 0, sizeof context);
  context.records = block->records;
  context.dm_handle = block->dm_handle;
  context.record_count = block->record_count;

  fetchText(block);
  if (block->buffer == nullptr) {
    setStatusUnlessSet(block, CBLXML_STATUS_NO_CURSOR);
  } else if (block->buffer_length == 0) {
    releasePendingText(block);
    setStatusUnlessSet(block, CBLXML_STATUS_NO_CURSOR);
  } else {
    parseText(block, &context);
  }
  releaseOldTree(block);
  installTree(block, &context);
  if (context.matched_record != nullptr) block->document_record = context.matched_number;
}

extern "C" void xe_xmlio_parse_stream(XmlFileControlBlock *block) {
  if (block == nullptr) return;
  try {
    loadNextDocument(block);
  } catch (...) {
    // Nothing below throws by design; should anything all the same, the
    // program sees a failed load rather than an exception.
    setStatusUnlessSet(block, CBLXML_STATUS_PARSE_FAILED);
  }
}
