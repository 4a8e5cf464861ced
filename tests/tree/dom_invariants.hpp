// Test-only checker of the DomNode link invariants (numbered on the struct
// in src/tree/dom_node.h).  Tests call it after every update of a tree;
// any test area may include it as "tree/dom_invariants.hpp".
#ifndef CBLXML_TESTS_TREE_DOM_INVARIANTS_HPP
#define CBLXML_TESTS_TREE_DOM_INVARIANTS_HPP

#include <string>
#include <unordered_set>
#include <vector>

#include "tree/dom_node.h"

namespace cblxml_test {

// Checks one list of holder (the attribute list when attributes is true);
// appends its members to pending.  Returns the first violation or "".
inline std::string checkDomList(const DomNode *holder, bool attributes,
                                const DomNode *document,
                                std::unordered_set<const DomNode *> &seen,
                                std::vector<const DomNode *> &pending) {
  const DomNode *head = attributes ? nodeFirstAttribute(holder) : nodeFirstChild(holder);
  const DomNode *tail = attributes ? nodeLastAttribute(holder) : nodeLastChild(holder);
  const char *list = attributes ? "attribute list" : "child list";
  std::string where =
      std::string(list) + " of " + (nodeName(holder) ? nodeName(holder) : "(no name)");
  if (head == nullptr || tail == nullptr) {
    if (head != tail) return "2: " + where + " has only one of its head and tail";
    return "";
  }
  if (nodePrevSibling(head) != nullptr) return "1: head of " + where + " has a previous sibling";
  const DomNode *last = nullptr;
  for (const DomNode *member = head; member != nullptr; member = nodeNextSibling(member)) {
    if (!seen.insert(member).second) return "1: " + where + " reaches a node twice";
    if (nodePrevSibling(member) != last) return "1: " + where + " has a wrong prev_sibling";
    if (nodeParent(member) != holder) return "3: member of " + where + " has another parent";
    if (document != nullptr && nodeOwner(member) != document)
      return "4: member of " + where + " has another owner";
    if ((member->kind == DOM_ATTRIBUTE) != attributes)
      return std::string("kind: ") + (attributes ? "non-attribute in " : "attribute in ") + where;
    if (holder->kind == DOM_DOCUMENT && member->kind != DOM_ELEMENT &&
        member->kind != DOM_PROCESSING_INSTRUCTION &&
        !(member->kind == DOM_TEXT && member == head && nodeNextSibling(member) == nullptr))
      return "5: document node holds a node of kind " + std::to_string(member->kind);
    pending.push_back(member);
    last = member;
  }
  if (tail != last) return "2: tail of " + where + " is not its last member";
  return "";
}

// Walks the tree below root with an explicit stack (no recursion per
// level) and returns the first violated invariant, or "" when all hold.
// When root is a document node, invariant 4 is checked against it.
inline std::string checkDomInvariants(const DomNode *root) {
  if (root == nullptr) return "";
  const DomNode *document = root->kind == DOM_DOCUMENT ? root : nullptr;
  if (document != nullptr && (nodeOwner(document) != nullptr || nodeParent(document) != nullptr))
    return "4: document node has an owner or a parent";
  std::unordered_set<const DomNode *> seen{root};
  std::vector<const DomNode *> pending{root};
  while (!pending.empty()) {
    const DomNode *node = pending.back();
    pending.pop_back();
    bool holdsLists = node->kind == DOM_ELEMENT || node->kind == DOM_DOCUMENT;
    if (!holdsLists && (nodeFirstChild(node) || nodeLastChild(node)))
      return "kind: a node of kind " + std::to_string(node->kind) + " has children";
    if (node->kind != DOM_ELEMENT && (nodeFirstAttribute(node) || nodeLastAttribute(node)))
      return "kind: a node of kind " + std::to_string(node->kind) + " has attributes";
    for (bool attributes : {true, false}) {
      std::string fault = checkDomList(node, attributes, document, seen, pending);
      if (!fault.empty()) return fault;
    }
  }
  return "";
}

}  // namespace cblxml_test

#endif
