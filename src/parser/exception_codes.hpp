// The exception codes of XML PARSE, named: the XML-CODE value of every
// "EXCEPTION" event that the parsing engine and the exception handlers
// queue.  The rows, with a line on what each code means, are in
// exception_codes.def; code uses these names, never the bare numbers.
#ifndef CBLXML_PARSER_EXCEPTION_CODES_HPP
#define CBLXML_PARSER_EXCEPTION_CODES_HPP

#include <cstdint>

namespace xml_code {

// An unscoped enumeration, so that a code is stored in XML-CODE (a signed
// 32-bit word) as it stands.
enum Code : int32_t {
#define EXCEPTION_CODE(name, value, meaning) name = value,
#include "parser/exception_codes.def"
#undef EXCEPTION_CODE
};

}  // namespace xml_code

#endif
