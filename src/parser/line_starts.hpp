// The document's copy and survey, and the table of line starts
// (line_starts.cpp).
#ifndef CBLXML_PARSER_LINE_STARTS_HPP
#define CBLXML_PARSER_LINE_STARTS_HPP

#include <cstdint>

#include "parser/xml_dom_handlers.hpp"

// A new table of line starts (cblxml_allocate) over the length characters
// of text; *count receives its size.
uint32_t *buildLineStarts(DocumentChars text, uint32_t length, uint32_t *count);

// A copy of the length bytes of document followed by two zero bytes
// (cblxml_allocate; null when memory runs out), and its survey, made in
// the same pass.
char *copyDocumentSurveyed(const void *document, uint32_t length, DocumentSurvey *survey);
// Frees what set-up did not take of survey.
void freeDocumentSurvey(DocumentSurvey *survey);

#endif
