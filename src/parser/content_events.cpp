// Character content and end tags.
// (Placeholder bodies; filled in by the content events work.)
#include "parser/xml_dom_handlers.hpp"

void XmlDomHandlers::characters(const XMLCh *const, const XMLSize_t) {}
void XmlDomHandlers::endElement(const XMLCh *const, const XMLCh *const, const XMLCh *const) {}
