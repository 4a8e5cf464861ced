// Test helper: the one printer of document trees.  printTree writes a node
// and everything below it as one line that shows every node's kind, name,
// namespace, value and place, walked with a loop (first child, next
// sibling, parent), never one call per level:
//   element      <name a="v">...</name>, or <name/> without children;
//                a namespace shows as <{uri}name
//   attribute    name="value" ({uri}name when it has one; no value: name=)
//   text         "content", or raw"content" for text written verbatim;
//                (null) for a text without a value
//   instruction  <?target data?>, or <?target?> without data
//   document     its children, in order
// Values (attribute values, texts, instruction data) are escaped as
// printable() writes them: bytes outside printable ASCII and the backslash
// as \xHH, so that a tab, a line end or a UTF-8 character shows as its bytes.
// A null tree prints as "(no tree)".
#ifndef CBLXML_TESTS_SUPPORT_TREE_PRINT_HPP
#define CBLXML_TESTS_SUPPORT_TREE_PRINT_HPP

#include <string>

#include "support/event_queue.hpp"
#include "tree/dom_node.h"

namespace cblxml_test {

namespace tree_print_detail {

inline std::string nameOf(const DomNode *node) {
  std::string out;
  if (nodeNamespaceUri(node) != nullptr) out += std::string("{") + nodeNamespaceUri(node) + "}";
  out += nodeName(node) != nullptr ? nodeName(node) : "(null)";
  return out;
}

inline void openNode(const DomNode *node, std::string &out) {
  switch (node->kind) {
    case DOM_ELEMENT:
      out += "<" + nameOf(node);
      for (const DomNode *attribute = nodeFirstAttribute(node); attribute != nullptr;
           attribute = nodeNextSibling(attribute)) {
        out += " " + nameOf(attribute) + "=";
        if (nodeValue(attribute) != nullptr) out += "\"" + printable(nodeValue(attribute)) + "\"";
      }
      out += nodeFirstChild(node) != nullptr ? ">" : "/>";
      break;
    case DOM_TEXT:
      if (nodeValue(node) == nullptr)
        out += "(null)";
      else
        out += std::string(node->raw ? "raw\"" : "\"") + printable(nodeValue(node)) + "\"";
      break;
    case DOM_PROCESSING_INSTRUCTION:
      out += std::string("<?") + (nodeName(node) != nullptr ? nodeName(node) : "(null)");
      if (nodeValue(node) != nullptr) out += " " + printable(nodeValue(node));
      out += "?>";
      break;
    case DOM_DOCUMENT: break;
    default: out += "(kind " + std::to_string(node->kind) + ")";
  }
}

inline void closeNode(const DomNode *node, std::string &out) {
  if (node->kind == DOM_ELEMENT)
    out += "</" + std::string(nodeName(node) != nullptr ? nodeName(node) : "(null)") + ">";
}

}  // namespace tree_print_detail

// The subtree of top (top included; a document node shows as its
// children), or "(no tree)" for null.
inline std::string printTree(const DomNode *top) {
  if (top == nullptr) return "(no tree)";
  std::string out;
  const DomNode *node = top;
  while (node != nullptr) {
    tree_print_detail::openNode(node, out);
    if (nodeFirstChild(node) != nullptr) {
      node = nodeFirstChild(node);
      continue;
    }
    while (node != top && nodeNextSibling(node) == nullptr) {
      node = nodeParent(node);
      tree_print_detail::closeNode(node, out);
    }
    if (node == top) break;
    node = nodeNextSibling(node);
  }
  return out;
}

}  // namespace cblxml_test

#endif
