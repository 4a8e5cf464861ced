// Test support for the document writer: trees built node by node with the
// tree's own constructors, tree-mode parses, and a writing pass whose text
// and byte count come back as a string and a number.
#ifndef CBLXML_TESTS_TRANSPORT_WRITER_TEST_SUPPORT_HPP
#define CBLXML_TESTS_TRANSPORT_WRITER_TEST_SUPPORT_HPP

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "cblxml.h"
#include "cblxml_layouts.h"
#include "base/memory.h"
#include "parser/parse_types.h"
#include "serialize/document_writer.hpp"
#include "base/output_buffer.hpp"
#include "tree/dom_node.h"
#include "support/tree_parse.hpp"

namespace writer_test {

// Flags of a text without document type block and without schema location.
constexpr uint32_t kPlain = CBLXML_FILE_SCHEMA_MODE | CBLXML_FILE_NO_SCHEMA_ATTRIBUTES;
constexpr uint32_t kCompact = CBLXML_FILE_NO_LINE_ENDS;

// A document node that frees its tree when the test ends.
class Tree {
 public:
  Tree() { EXPECT_EQ(xe_xml_dom_doc_node(&document_), 0); }
  explicit Tree(DomNode *document) : document_(document) {}
  ~Tree() { xe_xml_dom_free_node(document_, 0); }
  Tree(const Tree &) = delete;
  Tree &operator=(const Tree &) = delete;
  DomNode *document() const { return document_; }

  DomNode *element(DomNode *parent, const char *name, const char *uri = nullptr) {
    DomNode *node = nullptr;
    EXPECT_EQ(xe_xml_dom_element_node(document_, &node, name, uri), 0);
    appendChildNode(parent, node);
    return node;
  }
  DomNode *attribute(DomNode *element, const char *name, const char *value,
                     const char *uri = nullptr) {
    DomNode *node = nullptr;
    EXPECT_EQ(xe_xml_dom_attr_node(document_, &node, name, uri, value), 0);
    appendChildNode(element, node);
    return node;
  }
  DomNode *text(DomNode *parent, const std::string &value, int raw = 0) {
    DomNode *node = nullptr;
    EXPECT_EQ(xe_xml_dom_text_node(document_, &node, value.data(), value.size(), 1), 0);
    node->raw = raw;
    EXPECT_EQ(insertChildNode(parent, node, nullptr), 0);
    return node;
  }
  DomNode *instruction(DomNode *parent, const char *target, const char *data) {
    DomNode *node = nullptr;
    char *owned_target = cblxml_copy_text(target, strlen(target));
    char *owned_data = data != nullptr ? cblxml_copy_text(data, strlen(data)) : nullptr;
    EXPECT_EQ(xe_xml_dom_pi_node(document_, &node, owned_target, owned_data), 0);
    appendChildNode(parent, node);
    return node;
  }

 private:
  DomNode *document_ = nullptr;
};

// A tree-mode parse of text; the document node, or null.
inline DomNode *parseDocument(const std::string &text) {
  cblxml_test::ParsedTree parsed(text);
  EXPECT_EQ(parsed.status(), XE_PARSE_OK) << parsed.message();
  return parsed.release();
}

// A control block with the given flags and document type name.
inline XmlFileControlBlock controlBlock(uint32_t flags, const char *document_type_name = nullptr) {
  XmlFileControlBlock block;
  memset(&block, 0, sizeof block);
  block.flags = flags;
  block.document_type_name = const_cast<char *>(document_type_name);
  block.document_type_name_length =
      document_type_name != nullptr ? static_cast<uint32_t>(strlen(document_type_name)) : 0;
  return block;
}

// What one writing pass produced.
struct Written {
  std::string text;  // the buffer's text (used bytes)
  int32_t count = 0;
  bool failed = false;
};

enum class Pass { Document, Node, Declarations };

inline Written write(const XmlFileControlBlock &block, const DomNode *node,
                     Pass pass = Pass::Document, int32_t depth = 0) {
  Written written;
  OutputBuffer *buffer = createOutputBuffer(&block);
  if (buffer == nullptr) {
    ADD_FAILURE() << "no output buffer";
    return written;
  }
  switch (pass) {
    case Pass::Document: writeDocumentText(&block, node, buffer, &written.count); break;
    case Pass::Node: writeNode(&block, node, buffer, depth, &written.count); break;
    case Pass::Declarations: writeDeclarations(&block, node, buffer, &written.count); break;
  }
  written.text.assign(buffer->data, buffer->used);
  written.failed = buffer->failed != 0;
  releaseOutputBuffer(buffer);
  return written;
}

// The whole text of the document with the given flags; checks that the
// count is the length of the text and that nothing was lost.
inline std::string documentText(const DomNode *document, uint32_t flags,
                                const char *document_type_name = nullptr) {
  Written written = write(controlBlock(flags, document_type_name), document);
  EXPECT_EQ(written.count, static_cast<int32_t>(written.text.size()));
  EXPECT_FALSE(written.failed);
  return written.text;
}

// Lines joined with CR LF, each line ended by one.
inline std::string crlfLines(std::initializer_list<const char *> lines) {
  std::string out;
  for (const char *line : lines) out += std::string(line) + "\r\n";
  return out;
}

}  // namespace writer_test

#endif
