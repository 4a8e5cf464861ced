// The parse driver's process-wide state: the one-time initialisation of
// Xerces-C.  The entries xe_xml_dom_parse and xe_xmlparse are declared in
// include/cblxml.h.
#ifndef CBLXML_PARSER_PARSE_DRIVER_HPP
#define CBLXML_PARSER_PARSE_DRIVER_HPP

#include <cstdint>

// Initialises Xerces-C once per process (double-checked under the host
// lock); true when it is initialised, false when the initialisation failed
// (a later call tries again).
bool initialiseParserOnce();

// How many times this process has run XMLPlatformUtils::Initialize through
// initialiseParserOnce (0 or 1 once it has succeeded).
uint32_t parserInitialisationCount();

#endif
