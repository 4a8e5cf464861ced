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

// An event-mode parse that scans its document a piece at a time, so that
// the queue holds only the events of the pieces scanned and not yet
// delivered:
//
//   startProgressiveParse   set-up, and the scan of the prolog
//   continueProgressiveParse   the next piece (an element's tag, a run of
//                           text, a comment ...), until it returns false
//   progressiveParseStatus  once ended: the status a whole parse would give
//   endProgressiveParse     at any point: frees the parse
//
// The events are those of parseDocument with the same arguments, queued
// behind head as they are scanned.  The handlers look back at the last
// record queued (progressiveParseTail), never further, so the owner of the
// event blocks may give back every block older than the one holding it.
// The document is read in place: its bytes must stay unchanged until the
// parse ends.  A document named by its system identifier is scanned whole
// at the start.
class ProgressiveParse;

// Null when the parse could not start: memory ran out in set-up or the
// parser library could not be initialised (whatever set-up queued stays
// queued); tree mode never starts.  survey: what copyDocumentSurveyed found
// of document (set-up takes what it uses), or null.
ProgressiveParse *startProgressiveParse(const void *document, uint32_t length,
                                        xd_parse_info *head, uint32_t mode,
                                        ExceptionHook exception_hook, EventBlocks *event_blocks,
                                        DocumentSurvey *survey = nullptr);
// Scans the next piece; false once the parse has ended (also when it had
// already ended).
bool continueProgressiveParse(ProgressiveParse *parse);
int32_t progressiveParseStatus(const ProgressiveParse *parse);
// The last record queued (head while nothing is).
xd_parse_info *progressiveParseTail(const ProgressiveParse *parse);
void endProgressiveParse(ProgressiveParse *parse);

// Initialises Xerces-C once per process (double-checked under the host
// lock); true when it is initialised, false when the initialisation failed
// (a later call tries again).
bool initialiseParserOnce();

// How many times this process has run XMLPlatformUtils::Initialize through
// initialiseParserOnce (0 or 1 once it has succeeded).
uint32_t parserInitialisationCount();

#endif
