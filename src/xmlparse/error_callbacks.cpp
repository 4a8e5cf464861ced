// Parser warnings, errors and fatal errors.
//
// Tree mode hands every report to reportTreeError, which fills the caller's
// error report.  Event mode turns every report into an "EXCEPTION" event:
// warnings and errors get the generic code (xml_code::kGeneric); a fatal
// error is mapped from the parser's own error code and domain to an
// exception handler, which chooses a more specific code from the text around
// the error.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "parser/exception_codes.hpp"
#include "parser/xml_dom_handlers.hpp"
#include "xmlparse/exception_handlers.hpp"

#include "host/parser_last_error.hpp"

namespace {

// The handler slot of the error being reported, from the parser's last-error
// record; 0 when no record is available.
int32_t slotOfReportedError(const XmlDomHandlers &handlers) {
  if (handlers.last_error == nullptr) return 0;
  return xml_perr_index(handlers.last_error->code(), handlers.last_error->domain());
}

// The error offset into the decoded text, 0 .. text_length.
uint32_t errorPosition(const XmlDomHandlers &handlers,
                       const xercesc::SAXParseException &exc) {
  if (handlers.text == nullptr) return 0;
  uint32_t position =
      handlers.charOffset(exc.getColumnNumber(), exc.getLineNumber());
  return position > handlers.text_length ? handlers.text_length : position;
}

// Queues the generic exception event: code kGeneric, the text from offset 0
// through the error offset (with the terminating zero when the error lies at
// the end).
void queueGenericException(XmlDomHandlers &handlers, uint32_t position) {
  if (handlers.text == nullptr) {
    handlers.queueEvent("EXCEPTION", nullptr, 0, xml_code::kGeneric);
    return;
  }
  handlers.queueEvent("EXCEPTION", handlers.text, XMLSize_t(position) + 1,
                      xml_code::kGeneric);
}

}  // namespace

void XmlDomHandlers::warning(const xercesc::SAXParseException &exc) {
  if (build_tree) {
    reportTreeError(exc, false);
    return;
  }
  if (slotOfReportedError(*this) == -1) return;
  queueGenericException(*this, errorPosition(*this, exc));
}

void XmlDomHandlers::error(const xercesc::SAXParseException &exc) {
  if (build_tree) {
    reportTreeError(exc, false);
    return;
  }
  queueGenericException(*this, errorPosition(*this, exc));
}

void XmlDomHandlers::fatalError(const xercesc::SAXParseException &exc) {
  if (build_tree) {
    reportTreeError(exc, true);
    return;
  }
  uint32_t position = errorPosition(*this, exc);
  int32_t slot = slotOfReportedError(*this);
  ExceptionHandler handler =
      slot > 0 && slot < kExceptionSlotCount ? xml_perr_op_table[slot] : nullptr;
  // The ignored warning code is never fatal in practice; should it come as a
  // fatal error, it is reported like any unmapped one.
  if (handler == nullptr || text == nullptr || position > uint32_t(INT32_MAX)) {
    queueGenericException(*this, position);
    return;
  }
  xd_parse_info *record = newExceptionRecord();
  if (record == nullptr) return;
  record->prev = tail;
  handler(record, text, text_length, int32_t(position), national ? 1 : 0, this);
  linkRecord(record);
  // A handler may hang a second record behind the first: the tail is the
  // last of them.
  while (tail != nullptr && tail->next != nullptr) tail = tail->next;
}
