// Construction and destruction of XmlDomHandlers, encoding detection.
// (Placeholder bodies; filled in by the engine spine work.)
#include "parser/xml_dom_handlers.hpp"

XmlDomHandlers::XmlDomHandlers(const void *, uint32_t, void **, xd_parse_error **, uint32_t mode_in)
    : mode(mode_in) {}
XmlDomHandlers::~XmlDomHandlers() {}
void XmlDomHandlers::resetErrors() { abandon = false; }
const XMLCh *XmlDomHandlers::normalizeEncodingName(const XMLCh *name) { return name; }
