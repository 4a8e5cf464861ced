// Test helper: the one tree-mode parse of the test areas.  ParsedTree runs
// xe_xml_dom_parse on a document, keeps its status, its report (the
// message moved into message(), the report's own pointer null) and its
// tree, and frees the tree when it goes, unless release() handed it over.
#ifndef CBLXML_TESTS_SUPPORT_TREE_PARSE_HPP
#define CBLXML_TESTS_SUPPORT_TREE_PARSE_HPP

#include <cstdint>
#include <string>

#include "base/memory.h"
#include "cblxml.h"
#include "parser/parse_types.h"
#include "tree/dom_node.h"

namespace cblxml_test {

class ParsedTree {
 public:
  // length bytes of bytes parsed with mode (XE_PARSE_BUILD_TREE and any
  // other bits) and schemas; without build no result pointer is passed.
  ParsedTree(const char *bytes, uint32_t length, uint32_t mode = XE_PARSE_BUILD_TREE,
             const char *schemas = nullptr, bool build = true) {
    void *result = nullptr;
    xd_parse_error *report = &report_;
    status_ = xe_xml_dom_parse(schemas, bytes, length, build ? &result : nullptr, &report, mode);
    document_ = static_cast<DomNode *>(result);
    if (report_.message != nullptr) message_ = report_.message;
    cblxml_free(report_.message);
    report_.message = nullptr;
  }
  explicit ParsedTree(const std::string &text, uint32_t mode = XE_PARSE_BUILD_TREE,
                      const char *schemas = nullptr, bool build = true)
      : ParsedTree(text.data(), static_cast<uint32_t>(text.size()), mode, schemas, build) {}
  ~ParsedTree() { xe_xml_dom_free_node(document_, 0); }
  ParsedTree(const ParsedTree &) = delete;
  ParsedTree &operator=(const ParsedTree &) = delete;

  int32_t status() const { return status_; }
  const xd_parse_error &report() const { return report_; }
  const std::string &message() const { return message_; }
  DomNode *document() const { return document_; }
  // The document's first element, or null.
  DomNode *root() const {
    for (DomNode *node = document_ != nullptr ? nodeFirstChild(document_) : nullptr;
         node != nullptr; node = nodeNextSibling(node))
      if (node->kind == DOM_ELEMENT) return node;
    return nullptr;
  }
  // The tree, now the caller's to free.
  DomNode *release() {
    DomNode *document = document_;
    document_ = nullptr;
    return document;
  }

 private:
  int32_t status_ = -1;
  xd_parse_error report_{};
  std::string message_;
  DomNode *document_ = nullptr;
};

}  // namespace cblxml_test

#endif
