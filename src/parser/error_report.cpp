// The tree-mode error report: every warning, error and fatal error of a
// tree-building parse overwrites the caller's xd_parse_error, so after the
// parse it describes the last one reported.  The code comes from the
// reader's last-error query; xml_domain is set (never cleared) by a fatal
// error of the XML error domain, which is what the driver's status 1 and 2
// look for.
#include <cstdlib>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "host/parser_last_error.hpp"
#include "parser/xml_dom_handlers.hpp"

void XmlDomHandlers::reportTreeError(const xercesc::SAXParseException &exc, bool fatal) {
  if (error_report == nullptr) return;
  error_report->column = static_cast<int32_t>(exc.getColumnNumber());
  error_report->line = static_cast<int32_t>(exc.getLineNumber());
  const XMLCh *domain = nullptr;
  if (last_error != nullptr && last_error->hasError()) {
    error_report->code = last_error->code();
    domain = last_error->domain();
  } else {
    error_report->code = 0;
  }
  if (fatal && domain != nullptr &&
      xercesc::XMLString::equals(domain, xercesc::XMLUni::fgXMLErrDomain))
    error_report->xml_domain = 1;
  const XMLCh *message = exc.getMessage();
  XMLSize_t length = message != nullptr ? xercesc::XMLString::stringLen(message) : 0;
  free(error_report->message);
  error_report->message = message != nullptr ? convertedCopy(message, length, 0) : nullptr;
}
