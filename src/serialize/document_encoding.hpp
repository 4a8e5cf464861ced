// Serialization, the encoding of a written document.  A tree's strings are
// UTF-8 whatever encoding the document was read in; its "xml" instruction
// keeps the encoding the document declared.  The writer makes the text in
// UTF-8 and this writes it over in that declared encoding, so that a
// document read in ISO-8859-1, windows-1252 or an EBCDIC page is written
// back in it, and one read in UTF-16 in UTF-16.
#ifndef CBLXML_SERIALIZE_DOCUMENT_ENCODING_HPP
#define CBLXML_SERIALIZE_DOCUMENT_ENCODING_HPP

#include <cstddef>
#include <string>

// Whether name is UTF-8's, in any case.
bool namesUtf8(const std::string &name);

// The encoding that the data of an "xml" instruction declares (the value
// of its encoding pseudo-attribute), or empty when it declares none.
std::string declaredEncoding(const char *declaration_data);

// The UTF-8 text (length bytes) in encoding (any iconv knows: an 8-bit
// set, an EBCDIC page, UTF-16, UCS-4 ...).  A character the encoding lacks becomes a
// character reference ("&#488;") in character data and attribute values,
// and leaves a CDATA section for its reference and opens it again after.
// False, with *encoded untouched, when the encoding is UTF-8 itself, when
// iconv does not know it, when such a character stands where no reference
// can (a name, a comment, an instruction, the document type declaration),
// or when the encoded text would not begin in a way a parser recognises
// (UTF-7 and the like): the text is then written as UTF-8.
bool encodeDocumentText(const char *text, size_t length, const std::string &encoding,
                        std::string *encoded);

// The text with the encoding pseudo-attribute of its XML declaration
// (which opens it) made "UTF-8".
std::string declaringUtf8(const std::string &text);

#endif
