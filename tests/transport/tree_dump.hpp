// Test helper: a document tree written out as one line that shows every
// node's kind, name, namespace, value and place, walked with a loop:
//   element      <name a="v">...</name>, or <name/> without children;
//                a namespace shows as <{uri}name
//   attribute    name="value" ({uri}name when it has one; no value: name=)
//   text         "content", or raw"content" for text written verbatim
//   instruction  <?target data?>, or <?target?> without data
//   document     its children
#ifndef CBLXML_TESTS_TRANSPORT_TREE_DUMP_HPP
#define CBLXML_TESTS_TRANSPORT_TREE_DUMP_HPP

#include <string>

#include "tree/dom_node.h"

namespace tree_dump {

inline void appendName(const DomNode *node, std::string &out) {
  if (nodeNamespaceUri(node) != nullptr) out += std::string("{") + nodeNamespaceUri(node) + "}";
  out += nodeName(node) != nullptr ? nodeName(node) : "(null)";
}

inline void openNode(const DomNode *node, std::string &out) {
  switch (node->kind) {
    case DOM_ELEMENT:
      out += "<";
      appendName(node, out);
      for (const DomNode *a = nodeFirstAttribute(node); a != nullptr; a = nodeNextSibling(a)) {
        out += " ";
        appendName(a, out);
        out +=
            nodeValue(a) != nullptr ? std::string("=\"") + nodeValue(a) + "\"" : std::string("=");
      }
      out += nodeFirstChild(node) != nullptr ? ">" : "/>";
      break;
    case DOM_TEXT:
      out +=
          std::string(node->raw ? "raw\"" : "\"") + (nodeValue(node) ? nodeValue(node) : "") + "\"";
      break;
    case DOM_PROCESSING_INSTRUCTION:
      out += std::string("<?") + (nodeName(node) ? nodeName(node) : "(null)") +
             (nodeValue(node) != nullptr ? std::string(" ") + nodeValue(node) : std::string()) +
             "?>";
      break;
    case DOM_DOCUMENT:
      break;
    default:
      out += "(kind " + std::to_string(node->kind) + ")";
  }
}

inline void closeNode(const DomNode *node, std::string &out) {
  if (node->kind == DOM_ELEMENT)
    out += "</" + std::string(nodeName(node) ? nodeName(node) : "") + ">";
}

// The subtree of root (root included), or "" for null.
inline std::string dump(const DomNode *root) {
  std::string out;
  const DomNode *node = root;
  while (node != nullptr) {
    openNode(node, out);
    if (nodeFirstChild(node) != nullptr) {
      node = nodeFirstChild(node);
      continue;
    }
    while (node != root && nodeNextSibling(node) == nullptr) {
      node = nodeParent(node);
      closeNode(node, out);
    }
    if (node == root) break;
    node = nodeNextSibling(node);
  }
  return out;
}

}  // namespace tree_dump

#endif
