// The nesting limit of a parse.
// (Placeholder bodies; filled in by the engine spine work.)
#include "parser/xml_dom_handlers.hpp"

bool XmlDomHandlers::enterElement() { ++depth; return true; }
void XmlDomHandlers::leaveElement() { if (depth > 0) --depth; }
