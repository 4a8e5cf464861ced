// Start tags: elements and their attributes.
// (Placeholder body; filled in by the element events work.)
#include "parser/xml_dom_handlers.hpp"

void XmlDomHandlers::startElement(const XMLCh *const, const XMLCh *const, const XMLCh *const,
                                  const xercesc::Attributes &) {}
