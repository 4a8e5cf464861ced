// The nesting limit of a parse.  Xerces-C's namespace scan looks up each
// name's prefix by walking the open elements from the innermost outwards, so
// a document's cost grows with the square of its depth; a document is outside
// input, so its depth is bounded: an element that would open past
// CBLXML_MAX_NESTING_DEPTH ends the parse as a fatal error does.  Event mode
// then queues a generic "EXCEPTION" (xml_code::kGeneric, the document up to
// the error position as text); tree mode fills the error report (code
// XMLErrs::F_HighBounds, the runtime's own fatal error) and the driver
// returns status 3.
#include <cstdio>
#include <cstring>

#include <xercesc/framework/XMLErrorCodes.hpp>

#include "cblxml.h"
#include "host/memory.h"
#include "parser/exception_codes.hpp"
#include "parser/xml_dom_handlers.hpp"

namespace {

// The tree-mode message, as UTF-16 for convertText.
size_t nestingLimitMessage(XMLCh *out, size_t capacity) {
  char ascii[96];
  int length = snprintf(ascii, sizeof ascii, "element nesting deeper than %u levels",
                        unsigned(CBLXML_MAX_NESTING_DEPTH));
  if (length < 0) length = 0;
  size_t n = size_t(length) < capacity ? size_t(length) : capacity - 1;
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<XMLCh>(ascii[i]);
  out[n] = 0;
  return n;
}

}  // namespace

void XmlDomHandlers::reportNestingLimit() {
  XMLFileLoc column = locator != nullptr ? locator->getColumnNumber() : 0;
  XMLFileLoc line = locator != nullptr ? locator->getLineNumber() : 0;
  if (build_tree) {
    if (error_report == nullptr) return;
    error_report->column = static_cast<int32_t>(column);
    error_report->line = static_cast<int32_t>(line);
    error_report->code = xercesc::XMLErrs::F_HighBounds;
    XMLCh message[96];
    size_t count = nestingLimitMessage(message, sizeof message / sizeof message[0]);
    char *converted = convertedCopy(message, count, 0);
    if (converted != nullptr) {
      cblxml_free(error_report->message);
      error_report->message = converted;
    }
    return;
  }
  if (text == nullptr) {
    queueEvent("EXCEPTION", nullptr, 0, xml_code::kGeneric);
    return;
  }
  uint32_t position = charOffset(column, line);
  queueEvent("EXCEPTION", text, XMLSize_t(position) + 1, xml_code::kGeneric);
}

bool XmlDomHandlers::enterElement() {
  // Memory ran out earlier: nothing more of the document can be kept.
  if (memory_ran_out) throw xercesc::XMLErrs::F_HighBounds;
  if (depth < CBLXML_MAX_NESTING_DEPTH) {
    ++depth;
    return true;
  }
  if (!nesting_limit_reached) {
    nesting_limit_reached = true;
    reportNestingLimit();
  }
  // The quiet stop: the scanner catches it and ends the parse.
  throw xercesc::XMLErrs::F_HighBounds;
}

void XmlDomHandlers::leaveElement() {
  if (depth > 0) --depth;
}

void NestingLimitHandler::setDocumentLocator(const xercesc::Locator *const locator) {
  handlers_->locator = locator;
}

void NestingLimitHandler::startElement(const XMLCh *const, const XMLCh *const,
                                       const XMLCh *const, const xercesc::Attributes &) {
  handlers_->enterElement();
}

void NestingLimitHandler::endElement(const XMLCh *const, const XMLCh *const,
                                     const XMLCh *const) {
  handlers_->leaveElement();
}
