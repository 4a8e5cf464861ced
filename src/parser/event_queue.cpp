// The event queue, text conversion and positions.
// (Placeholder bodies; filled in by the engine spine work.)
#include "parser/xml_dom_handlers.hpp"

xd_parse_info *XmlDomHandlers::queueEvent(const char *, const XMLCh *, XMLSize_t, int32_t) { return nullptr; }
xd_parse_info *XmlDomHandlers::queueEventOwned(const char *, char *, int32_t) { return nullptr; }
void XmlDomHandlers::linkRecord(xd_parse_info *) {}
void XmlDomHandlers::convertText(const XMLCh *, char *, XMLSize_t, int) {}
char *XmlDomHandlers::convertedCopy(const XMLCh *, XMLSize_t, int) { return nullptr; }
uint32_t XmlDomHandlers::charOffset(XMLFileLoc, XMLFileLoc) const { return text_length; }
bool isXmlSpace(XMLCh c) { return c == 0x20 || c == 0x09 || c == 0x0D || c == 0x0A; }
int readQuotedValue(XMLCh *, const XMLCh **) { return 1; }
uint32_t *buildLineStarts(const XMLCh *, uint32_t, uint32_t *count) { *count = 0; return nullptr; }
