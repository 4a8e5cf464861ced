// Parser warnings, errors and fatal errors.
//
// Tree mode hands every report to reportTreeError, which fills the caller's
// error report.  Event mode turns every report into an "EXCEPTION" event:
// errors get the generic code (xml_code::kGeneric); warnings and fatal
// errors go to the exception hook first, through which XML PARSE maps a
// fatal error from the parser's own error code and domain to an exception
// handler that chooses a more specific code from the text around the error,
// and drops the warnings that produce no event.  What the hook leaves, and
// every report of a parse without a hook, gets the generic code.
#include <cstdint>

#include "parser/exception_codes.hpp"
#include "parser/xml_dom_handlers.hpp"

namespace {

// The error offset into the decoded text, 0 .. text_length.
uint32_t errorPosition(const XmlDomHandlers &handlers,
                       const xercesc::SAXParseException &exc) {
  if (!handlers.chars()) return 0;
  uint32_t position =
      handlers.charOffset(exc.getColumnNumber(), exc.getLineNumber());
  return position > handlers.text_length ? handlers.text_length : position;
}

// Queues the generic exception event: code kGeneric, the text from offset 0
// through the error offset (with the terminating zero when the error lies at
// the end).
void queueGenericException(XmlDomHandlers &handlers, uint32_t position) {
  const XMLCh *text = handlers.decodedText();
  if (text == nullptr) {
    handlers.queueEvent("EXCEPTION", nullptr, 0, xml_code::kGeneric);
    return;
  }
  handlers.queueEvent("EXCEPTION", text, XMLSize_t(position) + 1, xml_code::kGeneric);
}

// Event mode: offers the report to the hook, and queues the generic
// exception for what the hook leaves.
void reportThroughHook(XmlDomHandlers &handlers, const xercesc::SAXParseException &exc,
                       bool fatal) {
  uint32_t position = errorPosition(handlers, exc);
  if (handlers.exception_hook != nullptr && handlers.exception_hook(handlers, fatal, position))
    return;
  queueGenericException(handlers, position);
}

}  // namespace

void XmlDomHandlers::warning(const xercesc::SAXParseException &exc) {
  if (build_tree) {
    reportTreeError(exc, false);
    return;
  }
  reportThroughHook(*this, exc, false);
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
  reportThroughHook(*this, exc, true);
}
