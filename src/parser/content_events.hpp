// Character content of both modes (content_events.cpp): what the element
// and document events need of it.
#ifndef CBLXML_PARSER_CONTENT_EVENTS_HPP
#define CBLXML_PARSER_CONTENT_EVENTS_HPP

#include "parser/xml_dom_handlers.hpp"

// Tree mode: the text under the current node ends here (a node follows it,
// its element ends, or the parse does): its held white space is added as
// spaces, or dropped with the text when the text is white space only.
void endTreeText(XmlDomHandlers &handlers);

#endif
