// The parse driver: one parse of one document, and the one-time
// initialisation of Xerces-C.  The entries xe_xml_dom_parse and xe_xmlparse
// (declared in include/cblxml.h) are XML PARSE's: they run parseDocument
// with the exception handlers as the hook.
#ifndef CBLXML_PARSER_PARSE_DRIVER_HPP
#define CBLXML_PARSER_PARSE_DRIVER_HPP

#include <cstdint>

#include "parser/parse_types.h"
#include "parser/xml_dom_handlers.hpp"

// Parses one document; arguments, modes and statuses as for
// xe_xml_dom_parse.  exception_hook gives event mode its specific exception
// codes (null: every parser report is the generic exception); tree mode and
// validation-only parses ignore it.  event_blocks (event mode): the blocks
// that the queue's records and texts are carved from, which then own them;
// null for records and texts of their own (xe_xmlparse_delete_info).
// Never throws.  A caller below the XML
// PARSE side (document loading) parses through this, not through
// xe_xml_dom_parse, so that it links without the exception handlers.
int32_t parseDocument(const char *schemas, const void *document, uint32_t length,
                      void **result, xd_parse_error **error_report, uint32_t mode,
                      ExceptionHook exception_hook, EventBlocks *event_blocks = nullptr);

// Initialises Xerces-C once per process (double-checked under the host
// lock); true when it is initialised, false when the initialisation failed
// (a later call tries again).
bool initialiseParserOnce();

// How many times this process has run XMLPlatformUtils::Initialize through
// initialiseParserOnce (0 or 1 once it has succeeded).
uint32_t parserInitialisationCount();

#endif
