// Parser warnings, errors and fatal errors.
// (Placeholder bodies; filled in by the error reporting work.)
#include "parser/xml_dom_handlers.hpp"

void XmlDomHandlers::warning(const xercesc::SAXParseException &) {}
void XmlDomHandlers::error(const xercesc::SAXParseException &) {}
void XmlDomHandlers::fatalError(const xercesc::SAXParseException &) {}
