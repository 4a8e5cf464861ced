// The report of a bound that ends the parse (the nesting limit, the
// amplification bound): one routine for both, so that they report alike.
#ifndef CBLXML_PARSER_PARSE_LIMIT_HPP
#define CBLXML_PARSER_PARSE_LIMIT_HPP

#include <cstdint>

class XmlDomHandlers;

// Reports a bound passed at the locator's position.  Tree mode fills the
// error report (when there is one): position, tree_code and message, an
// ASCII text (NUL-terminated, at most 95 characters are kept) converted as
// texts are; the old message stays when memory runs out.  Event mode queues
// a generic "EXCEPTION" whose text is the document up to and including the
// position (no text when the document is not kept).
void reportParseLimit(XmlDomHandlers &handlers, uint32_t tree_code, const char *message);

#endif
