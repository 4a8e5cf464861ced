// Fuzz target: an XML file through CBL_XMLIO_INTERFACE, as a program uses
// one.  The input's document is the program's data item, opened
// input-output: it is loaded, positioned and read to its end (-7), changed
// by one record operation that the input chooses (rewrite, delete, a
// processing instruction, a text, a record written), written whole (with
// or without line ends, in schema mode or with a DTD), closed, opened
// again, loaded and read again.
//
// Input: byte 0 chooses the options and the record operation, byte 1 the
// item and occurrence; the rest is the document.  Findings, besides any
// crash or sanitizer report: a block of the library still live after the
// last close, a document that loaded and was written unchanged whose
// written text does not load again as the same record, and a document
// written after a successful record operation that does not load again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cblxml.h"
#include "base/memory.h"
#include "tree/record_layout_builder.hpp"

namespace {

using cblxml_test::RecordTable;

// Records that the seed documents match: orders with attributes, packed
// and national items; a generic one of names the fuzzer meets often; and a
// document whose entries hold codes and names.
RecordTable *makeRecords() {
  return new RecordTable{
      {"1 orders", "2 date PIC X(10) ATTRIBUTE", "2 order OCCURS 4", "3 id PIC 9(3) ATTRIBUTE",
       "3 item PIC X(8)", "3 qty PIC 9(4)", "3 price PIC S9(5)V99 COMP-3", "3 note PIC N(6)"},
      {"1 a", "2 b PIC X(12) ATTRIBUTE", "2 c PIC X(10) OCCURS 3", "2 d", "3 e PIC 9(4) COMP"},
      {"1 doc", "2 e OCCURS 3", "3 code PIC X(4) ATTRIBUTE", "3 name PIC X(16)"},
  };
}

// One control block over a data item that has room for the document
// written back (several times the input, padded with spaces).
struct File {
  XmlFileControlBlock block;
  std::vector<char> item;

  File(RecordTable &records, const uint8_t *document, size_t length, uint32_t flags) {
    std::memset(&block, 0, sizeof block);
    item.assign(length * 3 + 4096, ' ');
    if (length != 0) std::memcpy(item.data(), document, length);
    block.file_name = item.data();
    block.file_name_length = static_cast<uint32_t>(item.size());
    block.records = records.records();
    block.record_count = records.count();
    block.flags = CBLXML_FILE_IN_DATA_ITEM | flags;
  }
  int32_t call(uint8_t operation, void *argument = nullptr) {
    block.operation = operation;
    CBL_XMLIO_INTERFACE(&block, argument);
    return block.status;
  }
  int32_t open() {
    block.open_mode = CBLXML_OPEN_INPUT_OUTPUT;
    return call(CBLXML_OPERATION_OPEN);
  }
  // Reads to the end, a bounded number of times.
  void readAll() {
    for (int i = 0; i < 64 && call(CBLXML_OPERATION_READ) == 0; ++i) {
    }
  }
};

// Points the block at a record and one of its items.
void choose(File &file, RecordTable &records, int32_t loaded, uint8_t byte) {
  const uint32_t number = loaded > 0 && uint32_t(loaded) <= records.count() ? uint32_t(loaded)
                                                                            : 1u + byte % 3u;
  cblxml_test::RecordLayout &layout = records.layout(number - 1);
  file.block.record_number = number;
  file.block.item = layout.item((byte >> 2) % layout.itemCount());
  file.block.occurrence = (byte >> 5) % 4;
}

// Runs the record operation that choice names; returns its status (0 when
// the choice changes nothing).
int32_t recordOperation(File &file, uint8_t choice) {
  static const char kInstruction[] = "target data";
  static const char kText[] = "some text";
  switch (choice % 8) {
    case 1: return file.call(CBLXML_OPERATION_REWRITE);
    case 2: return file.call(CBLXML_OPERATION_DELETE);
    case 3:
      file.block.insert_text_length = sizeof kInstruction - 1;
      return file.call(CBLXML_OPERATION_INSERT_INSTRUCTION, const_cast<char *>(kInstruction));
    case 4:
      file.block.insert_text_length = sizeof kText - 1;
      return file.call(CBLXML_OPERATION_INSERT_TEXT, const_cast<char *>(kText));
    case 5: return file.call(CBLXML_OPERATION_WRITE_RECORD);
    case 6: return file.call(CBLXML_OPERATION_WRITE_TEXT_CONTENT);
    default: return 0;  // unchanged
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  const uint8_t options = data[0];
  const uint8_t item_choice = data[1];
  const long live_before = cblxml_live_blocks();
  {
    RecordTable *records = makeRecords();
    uint32_t flags = 0;
    if ((options & 0x08) != 0) flags |= CBLXML_FILE_NO_LINE_ENDS;
    if ((options & 0x10) != 0) flags |= CBLXML_FILE_SCHEMA_MODE;
    File file(*records, data + 2, size - 2, flags);
    if (file.open() != 0) abort();  // a data item always opens
    const int32_t loaded = file.call(CBLXML_OPERATION_LOAD);
    choose(file, *records, loaded, item_choice);
    file.call(CBLXML_OPERATION_POSITION);
    file.readAll();
    const uint8_t operation = options & 0x07;
    const int32_t changed = recordOperation(file, operation);
    const int32_t written = file.call(CBLXML_OPERATION_WRITE_DOCUMENT);
    file.call(CBLXML_OPERATION_CLOSE);

    // The text written goes back in through the same item.
    const bool whole = loaded > 0 && written > 0 && size_t(written) <= file.item.size();
    const bool unchanged = whole && operation == 0;
    const bool updated = whole && operation != 0 && changed == 0;
    file.block.flags &= ~CBLXML_FILE_CHANGED;
    if (file.open() != 0) abort();
    const int32_t reloaded = file.call(CBLXML_OPERATION_LOAD);
    if (unchanged && reloaded != loaded) abort();  // written text that does not load again
    // A record operation that succeeded leaves a document that loads.
    if (updated && reloaded <= 0) abort();
    choose(file, *records, reloaded, item_choice);
    file.readAll();
    file.call(CBLXML_OPERATION_CLOSE);
    delete records;
  }
  if (cblxml_live_blocks() != live_before) abort();  // a block outlived the last close
  return 0;
}
