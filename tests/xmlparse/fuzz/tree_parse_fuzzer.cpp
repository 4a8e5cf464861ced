// Fuzz target: a tree-building parse of arbitrary bytes through
// xe_xml_dom_parse, then the changes a program makes to a loaded tree
// (values grown, nodes inserted and deleted, chosen by the input's bytes),
// the link invariants checked, and the tree and the error report's message
// freed.  Leaks are findings as well as crashes, sanitizer reports and
// broken links.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cblxml.h"
#include "base/memory.h"
#include "parser/parse_types.h"
#include "tree/dom_invariants.hpp"
#include "tree/dom_node.h"

namespace {

// The nodes to change: the first ones in document order, each element's
// attributes after it.
std::vector<DomNode *> nodesToChange(DomNode *document) {
  constexpr size_t kMostNodes = 64;
  std::vector<DomNode *> nodes;
  for (DomNode *n = nodeFirstChild(document); n != nullptr && nodes.size() < kMostNodes;
       n = nextInDocumentOrder(n, document)) {
    nodes.push_back(n);
    for (DomNode *a = nodeFirstAttribute(n); a != nullptr && nodes.size() < kMostNodes;
         a = nodeNextSibling(a))
      nodes.push_back(a);
  }
  return nodes;
}

// Changes node as the byte says.  Taken from the last node to the first,
// so a node is changed before any of its holders is deleted.
void change(DomNode *document, DomNode *node, uint8_t byte) {
  switch (byte % 4) {
    case 1:
      if (nodeValue(node) != nullptr) {
        const size_t length = strlen(nodeValue(node));
        if (char *grown = resizeNodeValue(node, length + 1, length + 2 + byte))
          memcpy(grown + length, "+", 2);
      }
      break;
    case 2:
      if (node->kind != DOM_ATTRIBUTE && nodeParent(node) != nullptr) {
        DomNode *added = nullptr;
        if (xe_xml_dom_element_node(document, &added, "added", nullptr) == 0 &&
            insertChildNode(nodeParent(node), added, node) != 0)
          xe_xml_dom_free_node(added, 0);
      }
      break;
    case 3:
      xe_xml_dom_delete(nullptr, node);
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  void *tree = nullptr;
  xd_parse_error report = {};
  xd_parse_error *report_pointer = &report;
  xe_xml_dom_parse(nullptr, data, static_cast<uint32_t>(size), &tree, &report_pointer,
                   XE_PARSE_BUILD_TREE);
  if (tree != nullptr && size > 0) {
    DomNode *document = static_cast<DomNode *>(tree);
    std::vector<DomNode *> nodes = nodesToChange(document);
    for (size_t i = nodes.size(); i-- > 0;) change(document, nodes[i], data[i % size]);
    if (!cblxml_test::checkDomInvariants(document).empty()) abort();
  }
  xe_xml_dom_free_node(static_cast<DomNode *>(tree), 0);
  cblxml_free(report.message);
  return 0;
}
