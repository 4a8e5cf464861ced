// Serialization: the writer that turns a document tree into XML text,
// and the internal DTD that it puts in front of the root element.
//
// The text is written byte for byte from the tree (whose strings are
// UTF-8): names, values and texts as the nodes hold them, the five
// special characters of texts and attribute values escaped, every line
// ended by _nlch (CR LF) and indented by four spaces per level, or nothing
// of the layout with CBLXML_FILE_NO_LINE_ENDS.  The writers keep a running
// byte count (signed 32-bit, only ever increased) that ends as the exact
// length of the text.  They report nothing: a text that the buffer could not
// take shows as OutputBuffer.failed.  Trees are walked with loops over the
// parent links, so the depth of a tree does not matter.
#ifndef CBLXML_SERIALIZE_DOCUMENT_WRITER_HPP
#define CBLXML_SERIALIZE_DOCUMENT_WRITER_HPP

#include <cstdint>

#include "cblxml_layouts.h"
#include "base/output_buffer.hpp"
#include "tree/dom_node.h"

// Reads from block only flags, document_type_name and
// document_type_name_length; block may be null (no flags, no name).

// The whole text of a document: unless CBLXML_FILE_SCHEMA_MODE, a document
// type block holding the declarations of writeDeclarations (after the XML
// declaration, when the document has one); the document's nodes; a final
// new line unless the text ends with one or the text is compact.  A
// document whose XML declaration names an encoding other than UTF-8 is then
// written over in that encoding (document_encoding.hpp).  *count is set to
// the number of bytes of the text.
void writeDocumentText(const XmlFileControlBlock *block, const DomNode *document,
                       OutputBuffer *buffer, int32_t *count);

// Writes node and everything below it, node at depth (the root element and
// the top-level processing instructions are at depth 0), adding the bytes
// to *count.  Attributes are written by their element: an attribute node
// alone writes nothing.
void writeNode(const XmlFileControlBlock *block, const DomNode *node, OutputBuffer *buffer,
               int32_t depth, int32_t *count);

// The element and attribute-list declarations of the internal DTD for
// element and its descendants, adding the bytes to *count.  Nothing for a
// node that is not an element.
void writeDeclarations(const XmlFileControlBlock *block, const DomNode *element,
                       OutputBuffer *buffer, int32_t *count);

#endif
