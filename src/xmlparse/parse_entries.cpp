// The parse entries of XML PARSE, xe_xml_dom_parse and xe_xmlparse: both run
// the parse driver with the exception handlers of xml_perr_op_table as its
// exception hook, so that in event mode a fatal error gets the code its
// handler chooses.  The driver itself knows nothing of the handlers: a
// tree-mode parse through parseDocument links without this folder.
#include <cstdint>

#include "cblxml.h"
#include "host/parser_last_error.hpp"
#include "parser/parse_driver.hpp"
#include "parser/xml_dom_handlers.hpp"
#include "xmlparse/exception_handlers.hpp"
#include "xmlparse/xmlparse_interface.hpp"

namespace {

// The handler slot of the error being reported, from the parser's last-error
// record; 0 when no record is available.
int32_t slotOfReportedError(const XmlDomHandlers &handlers) {
  if (handlers.last_error == nullptr) return 0;
  return xml_perr_index(handlers.last_error->code(), handlers.last_error->domain());
}

// The exception hook (see ExceptionHook).  A warning whose slot is -1 is
// dropped; every other warning is left to the generic exception.  A fatal
// error with a handler gets one zero-filled "EXCEPTION" record, which the
// handler fills and which is then linked at the tail of the queue.
bool queueHandledException(XmlDomHandlers &handlers, bool fatal, uint32_t position) {
  int32_t slot = slotOfReportedError(handlers);
  if (!fatal) return slot == -1;
  // After a hole in the queue (memory ran out) no event may follow the
  // lost one: the generic path counts the exception and keeps nothing.
  if (handlers.memory_ran_out) return false;
  ExceptionHandler handler =
      slot > 0 && slot < kExceptionSlotCount ? xml_perr_op_table[slot] : nullptr;
  // The ignored warning code is never fatal in practice; should it come as a
  // fatal error, it is reported like any unmapped one.
  const XMLCh *text = handler != nullptr ? handlers.decodedText() : nullptr;
  if (text == nullptr || position > uint32_t(INT32_MAX)) return false;
  xd_parse_info *record = newExceptionRecord(&handlers);
  if (record == nullptr) return true;
  record->prev = handlers.tail;
  handler(record, text, handlers.text_length, int32_t(position),
          handlers.national ? 1 : 0, &handlers);
  handlers.linkRecord(record);
  // A handler may hang a second record behind the first: the tail is the
  // last of them.
  while (handlers.tail != nullptr && handlers.tail->next != nullptr)
    handlers.tail = handlers.tail->next;
  return true;
}

}  // namespace

extern "C" int32_t xe_xml_dom_parse(const char *schemas, const void *document, uint32_t length,
                                    void **result, xd_parse_error **error_report,
                                    uint32_t mode) {
  return parseDocument(schemas, document, length, result, error_report, mode,
                       queueHandledException);
}

extern "C" int32_t xe_xmlparse(xd_parse_info *head, const void *document, uint32_t length,
                               uint32_t flags) {
  return xe_xml_dom_parse(nullptr, document, length, reinterpret_cast<void **>(&head), nullptr,
                          flags);
}

ProgressiveParse *xmlparseStart(const void *document, uint32_t length, xd_parse_info *head,
                                uint32_t flags, EventBlocks *blocks, DocumentSurvey *survey) {
  return startProgressiveParse(document, length, head, flags, queueHandledException, blocks,
                               survey);
}
