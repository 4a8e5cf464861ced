// Document-level events: start and end of document, the XML declaration,
// the document type declaration, processing instructions, comments, CDATA.
// (Placeholder bodies; filled in by the document events work.)
#include "parser/xml_dom_handlers.hpp"

void XmlDomHandlers::setDocumentLocator(const xercesc::Locator *const locator_in) { locator = locator_in; }
void XmlDomHandlers::startDocument() {}
void XmlDomHandlers::endDocument() {}
void XmlDomHandlers::processingInstruction(const XMLCh *const, const XMLCh *const) {}
void XmlDomHandlers::startDTD(const XMLCh *const, const XMLCh *const, const XMLCh *const) {}
void XmlDomHandlers::endDTD() {}
void XmlDomHandlers::comment(const XMLCh *const, const XMLSize_t) {}
void XmlDomHandlers::startCDATA() {}
void XmlDomHandlers::endCDATA() {}
void XmlDomHandlers::xmlDeclaration(const XMLCh *, const XMLCh *, const XMLCh *) {}
