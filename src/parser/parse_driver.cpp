// The parse driver: the only place that runs the Xerces-C parser.
// (Placeholder body; filled in by the engine spine work.)
#include "cblxml.h"
#include "parser/xml_dom_handlers.hpp"

extern "C" int32_t xe_xml_dom_parse(const char *, const void *, uint32_t, void **, xd_parse_error **,
                                    uint32_t) {
  return XE_PARSE_FAILED;
}

extern "C" int32_t xe_xmlparse(xd_parse_info *head, const void *document, uint32_t length,
                               uint32_t flags) {
  return xe_xml_dom_parse(nullptr, document, length, reinterpret_cast<void **>(&head), nullptr,
                          flags);
}
