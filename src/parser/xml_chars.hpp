// Characters of the decoded document (UTF-16 code units), as the readers of
// declarations, attribute values and references tell them apart.
#ifndef CBLXML_PARSER_XML_CHARS_HPP
#define CBLXML_PARSER_XML_CHARS_HPP

#include <xercesc/util/XercesDefs.hpp>

// XML's white space: space, tab, carriage return, line feed.
inline bool isXmlSpace(XMLCh c) { return c == 0x20 || c == 0x09 || c == 0x0D || c == 0x0A; }

// The character that a reference to a predefined entity stands for, told by
// the first two characters of the name after its "&" ("lt", "gt", "quot",
// "amp", "apos"); 0 for any other name.
inline XMLCh predefinedEntityCharacter(XMLCh first, XMLCh second) {
  switch (first) {
    case 'l': return '<';
    case 'g': return '>';
    case 'q': return '"';
    case 'a': return second == 'm' ? '&' : second == 'p' ? '\'' : 0;
    default: return 0;
  }
}

#endif
