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

#include <xercesc/framework/XMLErrorCodes.hpp>

#include "cblxml.h"
#include "parser/parse_limit.hpp"
#include "parser/xml_dom_handlers.hpp"

void XmlDomHandlers::reportNestingLimit() {
  char message[96];
  snprintf(message, sizeof message, "element nesting deeper than %u levels",
           unsigned(CBLXML_MAX_NESTING_DEPTH));
  reportParseLimit(*this, xercesc::XMLErrs::F_HighBounds, message);
}

bool XmlDomHandlers::refuseElement() {
  // Memory ran out earlier: nothing more of the document can be kept.
  if (memory_ran_out) throw xercesc::XMLErrs::F_HighBounds;
  if (!nesting_limit_reached) {
    nesting_limit_reached = true;
    reportNestingLimit();
  }
  // The quiet stop: the scanner catches it and ends the parse.
  throw xercesc::XMLErrs::F_HighBounds;
}

void XmlDomHandlers::leaveElement() {
  if (depth > 0 && --depth == 0) root_ended = true;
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
