// XML file interface, dispatch: CBL_XMLIO_INTERFACE runs one operation of
// an XML file on the program's control block, and CBL_XMLIO is the empty
// export that lets the host resolve the name.
//
// Lifecycle of a control block (the flag word keeps the first bit for good):
//
//   UNINITIALISED --operation 1 [link records, clear the working fields,
//                   set CBLXML_FILE_INITIALISED]--> INITIALISED, then open
//   UNINITIALISED --any other operation--> UNINITIALISED (status -1)
//   INITIALISED --operation 0 or above 12--> INITIALISED (status -2)
//   INITIALISED --operation 1 to 12 [status 0, the handler]--> INITIALISED
//
// In UNINITIALISED the runtime's fields hold whatever the program left
// there and are never read.  In INITIALISED they are the runtime's: null or
// owned by the block until close releases them.
#include <cstring>

#include "cblxml.h"
#include "host/host_runtime.h"
#include "tree/record_description.h"
#include "xmlfile/xmlfile.h"

namespace {

using OperationHandler = void (*)(XmlFileControlBlock *);

// Handler of each operation code, indexed by the code (slot 0 unused).
constexpr OperationHandler kOperationHandlers[] = {
    nullptr,
    openXmlFile,              // 1 open
    closeXmlFile,             // 2 close
    writeXmlDocument,         // 3 write the whole document
    loadXmlDocument,          // 4 load
    positionXmlCursor,        // 5 position
    readXmlRecord,            // 6 read
    writeXmlRecord,           // 7 write a record, text content only
    writeXmlRecord,           // 8 write a record with all its content
    insertXmlInstructionOrText, // 9 insert a processing instruction
    insertXmlInstructionOrText, // 10 insert text
    deleteXmlRecord,          // 11 delete
    rewriteXmlRecord,         // 12 rewrite
};
constexpr unsigned kHighestOperation = sizeof kOperationHandlers / sizeof kOperationHandlers[0] - 1;
static_assert(kHighestOperation == CBLXML_OPERATION_REWRITE, "one handler per operation code");

// First call of a block: its record descriptions are linked once, and the
// runtime's working fields start empty (a fresh block may hold anything
// there, and the runtime frees what they point at).
void initialiseBlock(XmlFileControlBlock *block) {
  xe_xml_rec_link(block->records, block->record_count);
  block->document = nullptr;
  block->buffer = nullptr;
  block->flags &= ~CBLXML_FILE_REST_OF_TEXT;
  block->buffer_length = 0;
  block->dm_handle = nullptr;
  block->stream = nullptr;
  block->flags |= CBLXML_FILE_INITIALISED;
}

void dispatch(XmlFileControlBlock *block, void *argument) {
  const unsigned operation = block->operation;
  if ((block->flags & CBLXML_FILE_INITIALISED) == 0) {
    if (operation != CBLXML_OPERATION_OPEN) {
      block->status = CBLXML_STATUS_NOT_INITIALISED;
      return;
    }
    initialiseBlock(block);
  }
  if (operation == 0 || operation > kHighestOperation) {
    block->status = CBLXML_STATUS_BAD_OPERATION;
    return;
  }
  if (operation == CBLXML_OPERATION_INSERT_INSTRUCTION ||
      operation == CBLXML_OPERATION_INSERT_TEXT)
    block->insert_text = argument;
  block->status = CBLXML_STATUS_OK;
  kOperationHandlers[operation](block);
}

}  // namespace

extern "C" int32_t CBL_XMLIO_INTERFACE(XmlFileControlBlock *program_block, void *argument) {
  if (program_block == nullptr) return 0;
  // The program's block may lie at any address: work on an aligned copy.
  XmlFileControlBlock block;
  std::memcpy(&block, program_block, sizeof block);
  // One operation converts its record values under one reading of the
  // program's character set.
  host_pin_program_charset();
  try {
    dispatch(&block, argument);
  } catch (...) {
    // Handlers report through status and do not throw; should one throw
    // all the same, nothing escapes to the COBOL program.
  }
  host_unpin_program_charset();
  std::memcpy(program_block, &block, sizeof block);
  return 0;
}

extern "C" int32_t CBL_XMLIO(void) { return 0; }
