// The tree-mode error report: every warning, error and fatal error of a
// tree-building parse overwrites the caller's xd_parse_error, so after the
// parse it describes the last one reported.  The code comes from the
// reader's last-error query; xml_domain is set (never cleared) by a fatal
// error of the XML error domain, which is what the driver's status 1 and 2
// look for.
//
// An empty document is reported by this parser version as
// InvalidDocumentStructure at the end of the input, where earlier versions
// reported EmptyMainEntity; the report gives EmptyMainEntity for it, so that
// an empty text (the end of a source that holds several documents) keeps its
// own status.  A document with a prolog and no root element (a declaration,
// comments, processing instructions, white space) is malformed like any
// other: its InvalidDocumentStructure stands.
#include <cstdlib>

#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/internal/ReaderMgr.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "base/memory.h"
#include "host/parser_last_error.hpp"
#include "parser/xml_dom_handlers.hpp"

namespace {

// Whether the parser has read the whole input (the locator the parser hands
// out is its reader manager).
bool atEndOfInput(const xercesc::Locator *locator) {
  const auto *readers = dynamic_cast<const xercesc::ReaderMgr *>(locator);
  return readers != nullptr && readers->atEOF();
}

// Whether the error lies before the document's first character (a
// byte-order mark is not counted): the document was empty.
bool atDocumentStart(const xercesc::SAXParseException &exc) {
  return exc.getLineNumber() == 1 && exc.getColumnNumber() == 1;
}

}  // namespace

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
  bool xml_domain =
      domain != nullptr && xercesc::XMLString::equals(domain, xercesc::XMLUni::fgXMLErrDomain);
  if (fatal && xml_domain) {
    error_report->xml_domain = 1;
    if (error_report->code == xercesc::XMLErrs::InvalidDocumentStructure &&
        atEndOfInput(locator) && atDocumentStart(exc))
      error_report->code = xercesc::XMLErrs::EmptyMainEntity;
  }
  const XMLCh *message = exc.getMessage();
  XMLSize_t length = message != nullptr ? xercesc::XMLString::stringLen(message) : 0;
  cblxml_free(error_report->message);
  error_report->message = message != nullptr ? convertedCopy(message, length, 0) : nullptr;
}
