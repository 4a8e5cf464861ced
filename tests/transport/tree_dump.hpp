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
  if (node->namespace_uri != nullptr) out += std::string("{") + node->namespace_uri + "}";
  out += node->name != nullptr ? node->name : "(null)";
}

inline void openNode(const DomNode *node, std::string &out) {
  switch (node->kind) {
    case DOM_ELEMENT:
      out += "<";
      appendName(node, out);
      for (const DomNode *a = node->first_attribute; a != nullptr; a = a->next_sibling) {
        out += " ";
        appendName(a, out);
        out += a->value != nullptr ? std::string("=\"") + a->value + "\"" : std::string("=");
      }
      out += node->first_child != nullptr ? ">" : "/>";
      break;
    case DOM_TEXT:
      out += std::string(node->raw ? "raw\"" : "\"") + (node->value ? node->value : "") + "\"";
      break;
    case DOM_PROCESSING_INSTRUCTION:
      out += std::string("<?") + (node->name ? node->name : "(null)") +
             (node->value != nullptr ? std::string(" ") + node->value : std::string()) + "?>";
      break;
    case DOM_DOCUMENT:
      break;
    default:
      out += "(kind " + std::to_string(node->kind) + ")";
  }
}

inline void closeNode(const DomNode *node, std::string &out) {
  if (node->kind == DOM_ELEMENT) out += "</" + std::string(node->name ? node->name : "") + ">";
}

// The subtree of root (root included), or "" for null.
inline std::string dump(const DomNode *root) {
  std::string out;
  const DomNode *node = root;
  while (node != nullptr) {
    openNode(node, out);
    if (node->first_child != nullptr) {
      node = node->first_child;
      continue;
    }
    while (node != root && node->next_sibling == nullptr) {
      node = node->parent;
      closeNode(node, out);
    }
    if (node == root) break;
    node = node->next_sibling;
  }
  return out;
}

}  // namespace tree_dump

#endif
