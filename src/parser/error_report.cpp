// The tree-mode error report.
// (Placeholder body; filled in by the engine spine work.)
#include "parser/xml_dom_handlers.hpp"

void XmlDomHandlers::reportTreeError(const xercesc::SAXParseException &, bool) {}
