// The document tree: constructors, appending, inserting, deleting and
// freeing DomNodes, with the link invariants checked after every update.
// Leaks and double frees show under the sanitize preset.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "base/memory.h"
#include "tree/dom_invariants.hpp"
#include "tree/dom_node.h"

using cblxml_test::checkDomInvariants;

namespace {

// A string the way tree builders hand one over: a block of the library's
// allocator.
char *ownedText(const char *text) { return cblxml_copy_text(text, strlen(text)); }

// A document node freed at the end of the test.
struct Document {
  // The destructor frees only what is linked below this node. A node made by the helpers below
  // must therefore be appended or inserted somewhere, or freed by the test itself.
  DomNode *node = nullptr;
  // A failure here is recorded but does not stop the test, so node could still be null.
  // DocumentNode asserts on it before reading any field.
  Document() { EXPECT_EQ(xe_xml_dom_doc_node(&node), 0); }
  ~Document() { xe_xml_dom_free_node(node, 1); }

  // Returns an element that has this document as owner but no parent yet. The result is null if
  // the constructor failed, since made starts as null and EXPECT_EQ does not leave the function.
  DomNode *element(const char *name, const char *uri = nullptr) {
    DomNode *made = nullptr;
    EXPECT_EQ(xe_xml_dom_element_node(node, &made, name, uri), 0);
    return made;
  }
  DomNode *attribute(const char *name, const char *value) {
    DomNode *made = nullptr;
    EXPECT_EQ(xe_xml_dom_attr_node(node, &made, name, nullptr, value), 0);
    return made;
  }
  // Passes 1 for keep_whitespace, so blank or empty content also gives a node. The white space
  // rule itself is tested with direct calls to the constructor.
  DomNode *text(const char *content) {
    DomNode *made = nullptr;
    EXPECT_EQ(xe_xml_dom_text_node(node, &made, content, strlen(content), 1), 0);
    return made;
  }
};

// The names of a list, head to tail, read forwards.
std::string names(const DomNode *head) {
  // Nodes without a name show as "-", and text nodes show as "text" because that is their node
  // name. A list of elements a and b followed by a text therefore reads "a,b,text".
  std::string joined;
  for (const DomNode *n = head; n != nullptr; n = nodeNextSibling(n)) {
    if (!joined.empty()) joined += ",";
    joined += nodeName(n) != nullptr ? nodeName(n) : "-";
  }
  return joined;
}

// The same list read backwards from its tail.
std::string namesBackwards(const DomNode *tail) {
  // Uses only the back links, so comparing it with names() catches a prev_sibling or a tail that
  // the forward walk would never touch.
  std::string joined;
  for (const DomNode *n = tail; n != nullptr; n = nodePrevSibling(n)) {
    if (!joined.empty()) joined += ",";
    joined += nodeName(n) != nullptr ? nodeName(n) : "-";
  }
  return joined;
}

// An element "root" under the document with children a, b, c.
struct ThreeChildren : Document {
  // The initialisers run in declaration order after the Document base is built, so node already
  // exists when element() passes it as the owner. Moving these members into a class without that
  // base would leave them no owner.
  DomNode *root = element("root");
  DomNode *a = element("a");
  DomNode *b = element("b");
  DomNode *c = element("c");
  // Linking starts at the document, so from here on the base destructor frees all four elements.
  // The pointers a, b and c are plain views and own nothing.
  ThreeChildren() {
    appendChildNode(node, root);
    appendChildNode(root, a);
    appendChildNode(root, b);
    appendChildNode(root, c);
  }
};

TEST(DomConstructors, DocumentNode) {
  Document document;
  DomNode *d = document.node;
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind, DOM_DOCUMENT);
  EXPECT_STREQ(nodeName(d), "Document");
  EXPECT_EQ(nodeNamespaceUri(d), nullptr);
  EXPECT_EQ(nodeValue(d), nullptr);
  EXPECT_EQ(nodeOwner(d), nullptr);
  EXPECT_EQ(nodeParent(d), nullptr);
  EXPECT_EQ(d->raw, 0);
}

TEST(DomConstructors, ElementNamespaceAndOwner) {
  Document document;
  DomNode *plain = document.element("item", "");
  EXPECT_EQ(plain->kind, DOM_ELEMENT);
  EXPECT_STREQ(nodeName(plain), "item");
  EXPECT_EQ(nodeNamespaceUri(plain), nullptr) << "an empty URI is stored as none";
  EXPECT_EQ(nodeOwner(plain), document.node);
  EXPECT_EQ(nodeParent(plain), nullptr);
  DomNode *qualified = document.element("item", "urn:x");
  EXPECT_STREQ(nodeNamespaceUri(qualified), "urn:x");
  // Neither element was linked, so the document's destructor would not reach them. The second
  // argument is 0 because there is no list to take them out of.
  xe_xml_dom_free_node(plain, 0);
  xe_xml_dom_free_node(qualified, 0);

  // The out pointer starts as a non-null value that is never dereferenced. Only then does the null
  // check after the call prove that a failing constructor clears it, rather than leaving it as it
  // was.
  DomNode *out = reinterpret_cast<DomNode *>(&document);
  EXPECT_EQ(xe_xml_dom_element_node(nullptr, &out, "item", nullptr), 1);
  EXPECT_EQ(out, nullptr);
  out = reinterpret_cast<DomNode *>(&document);
  EXPECT_EQ(xe_xml_dom_element_node(document.node, &out, nullptr, nullptr), 1);
  EXPECT_EQ(out, nullptr);
}

TEST(DomConstructors, AttributeEmptyNameAndValueAreNull) {
  // Each row gives the three strings passed in and whether each must read back as null. In the
  // second row the URI and value are "", and both come back as null, just as if null had been
  // passed.
  struct Case {
    const char *name, *uri, *value;
    bool name_null, uri_null, value_null;
  } cases[] = {
      {"id", nullptr, "7", false, true, false},
      {"id", "", "", false, true, true},
      {"", "urn:a", "x", true, false, false},
      {nullptr, nullptr, nullptr, true, true, true},
  };
  for (const Case &c : cases) {
    DomNode *attribute = nullptr;
    // A null owner is accepted for attributes.
    ASSERT_EQ(xe_xml_dom_attr_node(nullptr, &attribute, c.name, c.uri, c.value), 0);
    EXPECT_EQ(attribute->kind, DOM_ATTRIBUTE);
    EXPECT_EQ(nodeName(attribute) == nullptr, c.name_null) << (c.name ? c.name : "(null)");
    EXPECT_EQ(nodeNamespaceUri(attribute) == nullptr, c.uri_null);
    EXPECT_EQ(nodeValue(attribute) == nullptr, c.value_null);
    EXPECT_EQ(nodeOwner(attribute), nullptr);
    xe_xml_dom_free_node(attribute, 0);
  }
}

TEST(DomConstructors, TextWhiteSpaceRule) {
  // The length is given apart from the bytes because a row may hold a zero byte. For " \0 " strlen
  // would stop at 1, while the constructor has to look at all 3 bytes.
  struct Case {
    const char *label;
    const char *bytes;
    size_t length;
    int keep_whitespace;
    bool made;
  } cases[] = {
      {"spaces and line feeds", " \n \n", 4, 0, false},
      {"spaces and line feeds kept", " \n \n", 4, 1, true},
      {"zero bytes count as white space", " \0 ", 3, 0, false},
      {"empty", "", 0, 0, false},
      {"empty kept", "", 0, 1, true},
      {"a tab is content", "\t", 1, 0, true},
      {"a carriage return is content", " \r\n", 3, 0, true},
      {"only exactly 1 keeps white space", "  ", 2, 2, false},
      {"content", " x ", 3, 0, true},
  };
  Document document;
  for (const Case &c : cases) {
    DomNode *text = document.node;  // must be overwritten
    // A return of 1 means that no node was made, which for white space is the expected outcome and
    // not only an error. Callers have to look at the out pointer or the result before using the
    // node.
    int result = xe_xml_dom_text_node(document.node, &text, c.bytes, c.length, c.keep_whitespace);
    EXPECT_EQ(result, c.made ? 0 : 1) << c.label;
    if (!c.made) {
      EXPECT_EQ(text, nullptr) << c.label;
      continue;
    }
    ASSERT_NE(text, nullptr) << c.label;
    EXPECT_EQ(text->kind, DOM_TEXT);
    EXPECT_STREQ(nodeName(text), "text");
    // memcmp over the full length is used because a string comparison would stop at a zero byte.
    // The next check then looks for the terminator that the constructor adds behind the copied
    // bytes.
    EXPECT_EQ(memcmp(nodeValue(text), c.bytes, c.length), 0) << c.label;
    EXPECT_EQ(nodeValue(text)[c.length], 0) << c.label;
    EXPECT_EQ(text->raw, 0);
    EXPECT_EQ(nodeOwner(text), document.node);
    xe_xml_dom_free_node(text, 0);
  }
}

TEST(DomConstructors, TextCopiesExactlyLengthBytes) {
  Document document;
  // Asking for 2 of the 4 bytes shows both limits at once: the result is "ab", so the constructor
  // neither reads on to "cd" nor relies on a terminator in the source.
  const char bytes[] = {'a', 'b', 'c', 'd'};  // not terminated
  DomNode *text = nullptr;
  ASSERT_EQ(xe_xml_dom_text_node(document.node, &text, bytes, 2, 0), 0);
  EXPECT_STREQ(nodeValue(text), "ab");
  xe_xml_dom_free_node(text, 0);

  EXPECT_EQ(xe_xml_dom_text_node(nullptr, &text, "x", 1, 1), 1) << "a null owner fails";
  EXPECT_EQ(text, nullptr);
  // Null bytes with a length of 5 are refused even though keep_whitespace is 1, so that flag does
  // not override the check of the input.
  EXPECT_EQ(xe_xml_dom_text_node(document.node, &text, nullptr, 5, 1), 1);
  EXPECT_EQ(text, nullptr);
}

TEST(DomConstructors, ProcessingInstructionTakesOverItsStrings) {
  Document document;
  DomNode *pi = nullptr;
  // Both strings must come from the library's allocator, because the node keeps these very
  // pointers and frees them with itself. A literal or a stack buffer would end in a bad free.
  char *target = ownedText("xml-stylesheet");
  char *data = ownedText("href=\"a.xsl\"");
  ASSERT_EQ(xe_xml_dom_pi_node(document.node, &pi, target, data), 0);
  EXPECT_EQ(pi->kind, DOM_PROCESSING_INSTRUCTION);
  EXPECT_EQ(nodeName(pi), target) << "taken over, not copied";
  EXPECT_EQ(nodeValue(pi), data);
  appendChildNode(document.node, pi);  // freed with the document

  DomNode *none = nullptr;
  ASSERT_EQ(xe_xml_dom_pi_node(document.node, &none, ownedText("target"), nullptr), 0);
  EXPECT_EQ(nodeValue(none), nullptr) << "data may be null";
  xe_xml_dom_free_node(none, 0);

  // Ownership passes only on success. When the null target makes the call fail, data is still
  // readable afterwards and the caller has to free it, as is done below.
  char *kept = ownedText("data stays the caller's");
  // Starting from a valid node shows that the failing call overwrites the pointer. The instruction
  // itself stays linked in the document, so nothing is lost.
  none = pi;
  EXPECT_EQ(xe_xml_dom_pi_node(document.node, &none, nullptr, kept), 1);
  EXPECT_EQ(none, nullptr);
  EXPECT_STREQ(kept, "data stays the caller's");
  cblxml_free(kept);
  EXPECT_EQ(checkDomInvariants(document.node), "");
}

TEST(DomAppend, ChildrenAndAttributesKeepTheirOrder) {
  Document document;
  DomNode *root = document.element("root");
  appendChildNode(document.node, root);
  // The same call serves attributes and children, and the node's kind decides which of the two
  // lists it joins. That is why x, y and z do not show up among the children checked below.
  for (const char *name : {"x", "y", "z"}) appendChildNode(root, document.attribute(name, "1"));
  for (const char *name : {"a", "b"}) {
    appendChildNode(root, document.element(name));
    EXPECT_EQ(checkDomInvariants(document.node), "");
  }
  appendChildNode(root, document.text("t"));
  EXPECT_EQ(names(nodeFirstAttribute(root)), "x,y,z");
  EXPECT_EQ(namesBackwards(nodeLastAttribute(root)), "z,y,x");
  EXPECT_EQ(names(nodeFirstChild(root)), "a,b,text");
  EXPECT_EQ(namesBackwards(nodeLastChild(root)), "text,b,a");
  EXPECT_EQ(checkDomInvariants(document.node), "");
}

TEST(DomAppend, DocumentNodeTakesOnlyElementsAndInstructions) {
  Document document;
  DomNode *text = document.text("stray");
  DomNode *attribute = document.attribute("a", "1");
  // Appending has no return value, so a refusal shows only in the unchanged lists and the null
  // parent. Ownership stays with the caller, which then has to free both nodes.
  appendChildNode(document.node, text);
  appendChildNode(document.node, attribute);
  EXPECT_EQ(nodeFirstChild(document.node), nullptr);
  EXPECT_EQ(nodeFirstAttribute(document.node), nullptr);
  EXPECT_EQ(nodeParent(text), nullptr) << "refused children stay unlinked";
  xe_xml_dom_free_node(text, 0);
  xe_xml_dom_free_node(attribute, 0);

  DomNode *pi = nullptr;
  ASSERT_EQ(
      xe_xml_dom_pi_node(document.node, &pi, ownedText("xml"), ownedText("version=\"1.0\"")), 0);
  appendChildNode(document.node, pi);
  appendChildNode(document.node, document.element("root"));
  EXPECT_EQ(names(nodeFirstChild(document.node)), "xml,root");
  // The instruction is already linked here, so this call also must not disturb its present place.
  // The check that follows would report a changed parent or sibling link.
  appendChildNode(nullptr, pi);  // ignored
  appendChildNode(document.node, nullptr);
  EXPECT_EQ(checkDomInvariants(document.node), "");
}

// The names of a list read backwards, from its tail, as they should be.
std::string reversedNames(const std::string &forwards) {
  // Splits at the commas and joins the parts from the last to the first, so "a,b,c" gives "c,b,a".
  // An empty string skips the loop and yields "", which matches what namesBackwards returns for a
  // null tail.
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= forwards.size() && !forwards.empty()) {
    size_t comma = forwards.find(',', start);
    // For the last part comma is npos, and npos - start is still a huge count that substr cuts
    // down to the end of the string. The loop then breaks before start could wrap around.
    parts.push_back(forwards.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  std::string joined;
  for (size_t i = parts.size(); i > 0; --i) joined += (joined.empty() ? "" : ",") + parts[i - 1];
  return joined;
}

// "root" with attributes x and y and children a, b and c, each child
// holding an attribute, a text and an element with an attribute of its
// own, so that removing one frees a whole subtree.
struct RemovalTree : ThreeChildren {
  // Made after the ThreeChildren constructor has finished, so root, a, b and c are already linked
  // when the constructor body below hangs the attributes and subtrees on them.
  DomNode *x = attribute("x", "1");
  DomNode *y = attribute("y", "2");
  RemovalTree() {
    appendChildNode(root, x);
    appendChildNode(root, y);
    for (DomNode *child : {a, b, c}) {
      appendChildNode(child, attribute("id", "9"));
      appendChildNode(child, text("content"));
      DomNode *inner = element("inner");
      appendChildNode(inner, attribute("n", "1"));
      appendChildNode(child, inner);
    }
  }
  // Maps one letter of a removal order to its node. Any letter other than a, b, c or x gives y, so
  // a mistyped letter in the table would remove y without a warning.
  DomNode *named(char name) {
    switch (name) {
      case 'a': return a;
      case 'b': return b;
      case 'c': return c;
      case 'x': return x;
      default: return y;
    }
  }
};

// Both ways of removing a node from its list free it with its subtree and
// leave the neighbours, the holder's head and tail and every back link
// right, from each position and down to an empty list; a list emptied
// takes new members at its head again.
TEST(DomRemove, EveryPositionByEitherWay) {
  // The lambdas capture nothing, so they convert to plain function pointers and give both calls
  // one shape. Both are expected to unlink the node before freeing it, so the same table of
  // results fits both.
  struct Way {
    const char *name;
    void (*remove)(DomNode *);
  } ways[] = {
      {"xe_xml_dom_delete", [](DomNode *node) { xe_xml_dom_delete(nullptr, node); }},
      {"xe_xml_dom_free_node with unlink", [](DomNode *node) { xe_xml_dom_free_node(node, 1); }},
  };
  // Each letter of removed is one node, taken out from left to right. With "xca" the attribute x
  // goes first, then child c, then child a, which leaves child b and attribute y.
  struct Case {
    const char *title;
    const char *removed;  // in this order
    const char *children;
    const char *attributes;
  } cases[] = {
      {"first child", "a", "b,c", "x,y"},
      {"middle child", "b", "a,c", "x,y"},
      {"last child", "c", "a,b", "x,y"},
      {"middle, then the new head", "ba", "c", "x,y"},
      {"middle, then the new tail", "bc", "a", "x,y"},
      {"every child, the middle first", "bca", "", "x,y"},
      {"every child, head first", "abc", "", "x,y"},
      {"every child, tail first", "cba", "", "x,y"},
      {"last attribute", "y", "a,b,c", "x"},
      {"first attribute", "x", "a,b,c", "y"},
      {"both attributes", "yx", "a,b,c", ""},
      {"children and attributes mixed", "xca", "b", "y"},
  };
  for (const Way &way : ways) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(way.name) + ": " + c.title);
      // A new tree for each pair of way and case, because removal frees nodes for good.
      RemovalTree tree;
      for (const char *name = c.removed; *name != 0; ++name) {
        // The tree's own pointer to the removed node dangles after this call, so a letter may
        // appear only once in a removal order.
        way.remove(tree.named(*name));
        ASSERT_EQ(checkDomInvariants(tree.node), "") << "after removing " << *name;
      }
      DomNode *root = tree.root;
      EXPECT_EQ(names(nodeFirstChild(root)), c.children);
      EXPECT_EQ(namesBackwards(nodeLastChild(root)), reversedNames(c.children));
      EXPECT_EQ(names(nodeFirstAttribute(root)), c.attributes);
      EXPECT_EQ(namesBackwards(nodeLastAttribute(root)), reversedNames(c.attributes));
      EXPECT_EQ(nodeFirstChild(root) == nullptr, nodeLastChild(root) == nullptr);
      EXPECT_EQ(nodeFirstAttribute(root) == nullptr, nodeLastAttribute(root) == nullptr);

      // Appending uses the tail, so a stale tail or head left by the removals would show here.
      // After "bca" the child list must become just "d", while after "a" it must become "b,c,d".
      appendChildNode(root, tree.element("d"));
      appendChildNode(root, tree.attribute("z", "3"));
      EXPECT_EQ(names(nodeFirstChild(root)), std::string(c.children) + (*c.children ? ",d" : "d"));
      EXPECT_EQ(names(nodeFirstAttribute(root)),
                std::string(c.attributes) + (*c.attributes ? ",z" : "z"));
      EXPECT_EQ(checkDomInvariants(tree.node), "");
    }
  }
  xe_xml_dom_free_node(nullptr, 1);  // does nothing
}

TEST(DomDelete, DocumentNodeFreesTheWholeTree) {
  // A bare pointer is used instead of the Document helper because the test deletes the document
  // node itself, and the helper's destructor would free it a second time.
  DomNode *document = nullptr;
  ASSERT_EQ(xe_xml_dom_doc_node(&document), 0);
  DomNode *root = nullptr;
  ASSERT_EQ(xe_xml_dom_element_node(document, &root, "root", "urn:r"), 0);
  appendChildNode(document, root);
  DomNode *attribute = nullptr;
  ASSERT_EQ(xe_xml_dom_attr_node(document, &attribute, "a", "urn:a", "v"), 0);
  appendChildNode(root, attribute);
  DomNode *text = nullptr;
  ASSERT_EQ(xe_xml_dom_text_node(document, &text, "t", 1, 0), 0);
  appendChildNode(root, text);
  xe_xml_dom_delete(nullptr, document);  // a leak would show under the sanitizers
  xe_xml_dom_delete(nullptr, nullptr);
}

TEST(DomInsert, BeforeAReferenceOrAtTheEnd) {
  ThreeChildren tree;
  // The rows build on each other in one tree: "head" before a gives head,a,b,c, "middle" before c
  // gives head,a,b,middle,c, and the null reference puts "end" last.
  struct Case {
    const char *name;
    DomNode *reference;
  } cases[] = {{"head", tree.a}, {"middle", tree.c}, {"end", nullptr}};
  for (const Case &c : cases) {
    ASSERT_EQ(insertChildNode(tree.root, tree.element(c.name), c.reference), 0) << c.name;
    EXPECT_EQ(checkDomInvariants(tree.node), "") << c.name;
  }
  EXPECT_EQ(names(nodeFirstChild(tree.root)), "head,a,b,middle,c,end");
  EXPECT_EQ(namesBackwards(nodeLastChild(tree.root)), "end,c,middle,b,a,head");

  DomNode *attribute = tree.attribute("x", "1");
  ASSERT_EQ(insertChildNode(tree.root, attribute, nullptr), 0);
  EXPECT_EQ(nodeFirstAttribute(tree.root), attribute);
  DomNode *stray = tree.element("stray");
  // A refused insert returns 1 and links nothing, so the same stray node can be tried twice and
  // has to be freed by the test at the end.
  EXPECT_EQ(insertChildNode(tree.root, stray, attribute), 1) << "reference in the other list";
  EXPECT_EQ(insertChildNode(tree.a, stray, tree.b), 1) << "reference under another parent";
  EXPECT_EQ(insertChildNode(tree.root, tree.a, nullptr), 1) << "already linked";
  EXPECT_EQ(nodeParent(stray), nullptr);
  xe_xml_dom_free_node(stray, 0);
  EXPECT_EQ(checkDomInvariants(tree.node), "");
}

// Insertion allows here what appending refuses: a text directly under the document node. The
// invariant checker accepts it only as the sole child, being head and having no next sibling.
TEST(DomInsert, ProgramTextIntoAnEmptyDocument) {
  Document document;
  DomNode *text = document.text("inserted");
  text->raw = 1;
  ASSERT_EQ(insertChildNode(document.node, text, nullptr), 0);
  EXPECT_EQ(nodeFirstChild(document.node), text);
  EXPECT_EQ(nodeLastChild(document.node), text);
  EXPECT_EQ(checkDomInvariants(document.node), "");
}

TEST(DomInsert, UnlinkedNodeCanBeLinkedAgain) {
  ThreeChildren tree;
  // Unlinking does not free. Until the insert below, c belongs to no list, and the document's
  // destructor would not find it.
  unlinkChildNode(tree.c);
  EXPECT_EQ(nodeLastChild(tree.root), tree.b);
  EXPECT_EQ(checkDomInvariants(tree.node), "");
  ASSERT_EQ(insertChildNode(tree.root, tree.c, tree.a), 0);
  EXPECT_EQ(names(nodeFirstChild(tree.root)), "c,a,b");
  EXPECT_EQ(checkDomInvariants(tree.node), "");
  unlinkChildNode(tree.node);  // no parent: nothing happens
}

// Tests the checker itself by breaking one link at a time. Only the leading number is compared,
// since the rest of the message is wording. Each link is mended before the next is broken, because
// the checker stops at its first finding and the destructor needs a sound tree.
TEST(DomInvariantChecker, ReportsABrokenLink) {
  ThreeChildren tree;
  DomNode *saved = nodeLastChild(tree.root);
  // The forward walk still ends at c while the tail now says b, so the mismatch is found after the
  // loop. The member checks inside the loop all pass.
  setNodeLastChild(tree.root, tree.b);
  EXPECT_EQ(checkDomInvariants(tree.node).substr(0, 2), "2:");
  setNodeLastChild(tree.root, saved);
  setNodePrevSibling(tree.c, tree.a);
  EXPECT_EQ(checkDomInvariants(tree.node).substr(0, 2), "1:");
  setNodePrevSibling(tree.c, tree.b);
  // The sibling links are right again by now, so the walk gets past the prev_sibling test at b and
  // reaches the parent test behind it.
  setNodeParent(tree.b, tree.a);
  EXPECT_EQ(checkDomInvariants(tree.node).substr(0, 2), "3:");
  setNodeParent(tree.b, tree.root);
  setNodeOwner(tree.b, nullptr);
  EXPECT_EQ(checkDomInvariants(tree.node).substr(0, 2), "4:");
  setNodeOwner(tree.b, tree.node);
  EXPECT_EQ(checkDomInvariants(tree.node), "");
}

// A chain of a million nested elements, each with an attribute and a text,
// built, walked, checked, trimmed in the middle and freed: nothing may use
// stack in proportion to the depth.
TEST(DomDepth, MillionLevels) {
  const int depth = 1000000;
  Document document;
  DomNode *parent = document.node;
  DomNode *middle = nullptr;
  for (int level = 0; level < depth; ++level) {
    DomNode *element = nullptr;
    ASSERT_EQ(xe_xml_dom_element_node(document.node, &element, "e", nullptr), 0);
    appendChildNode(parent, element);
    DomNode *attribute = nullptr;
    ASSERT_EQ(xe_xml_dom_attr_node(document.node, &attribute, "n", nullptr, "1"), 0);
    appendChildNode(element, attribute);
    // Levels count from 0, so this keeps the element at level 500000. Deleting it later removes
    // levels 500000 to 999999 and leaves the 500000 levels above it.
    if (level == depth / 2) middle = element;
    parent = element;
  }
  DomNode *text = nullptr;
  ASSERT_EQ(xe_xml_dom_text_node(document.node, &text, "leaf", 4, 0), 0);
  appendChildNode(parent, text);

  int levels = 0;
  const DomNode *walk = nodeFirstChild(document.node);
  // Attributes are not in the child list, so the first child of each element is the next element,
  // and the deepest one leads to the text. The walk must stop on exactly that node.
  while (walk != nullptr && walk->kind == DOM_ELEMENT) {
    ++levels;
    walk = nodeFirstChild(walk);
  }
  EXPECT_EQ(levels, depth);
  EXPECT_EQ(walk, text);
  long nodes = 0;
  // The walk leaves out attributes, so the million of them do not count: 1 document, 1000000
  // elements and 1 text make 1000002.
  for (DomNode *n = document.node; n != nullptr; n = nextInDocumentOrder(n, document.node)) ++nodes;
  EXPECT_EQ(nodes, depth + 2L) << "document, the elements and the text";
  EXPECT_EQ(checkDomInvariants(document.node), "");

  // Read before the delete, since middle is freed by it. The holder had only this one child, so
  // both its head and its tail must turn null.
  DomNode *holder = nodeParent(middle);
  xe_xml_dom_delete(nullptr, middle);  // half a million levels at once
  EXPECT_EQ(nodeFirstChild(holder), nullptr);
  EXPECT_EQ(nodeLastChild(holder), nullptr);
  EXPECT_EQ(checkDomInvariants(document.node), "");
}  // the remaining half a million levels go with the document

}  // namespace

namespace {

TEST(DomWalk, DocumentOrderWithinASubtree) {
  Document document;
  DomNode *root = document.element("root");
  appendChildNode(document.node, root);
  DomNode *a = document.element("a");
  DomNode *b = document.element("b");
  DomNode *c = document.element("c");
  appendChildNode(root, a);
  appendChildNode(a, document.attribute("skipped", "1"));
  appendChildNode(a, b);
  appendChildNode(b, document.text("t"));
  appendChildNode(root, c);
  std::string order;
  // std::string cannot be built from a null name, so the loop relies on every node in this tree
  // having one. The document and the text supply the fixed names "Document" and "text".
  for (DomNode *n = document.node; n != nullptr; n = nextInDocumentOrder(n, document.node))
    order += std::string(nodeName(n)) + " ";
  EXPECT_EQ(order, "Document root a b text c ");
  order.clear();
  // With a as the limit, the walk climbs from the text through b back to a and ends there. Without
  // that limit it would go on to the sibling c.
  for (DomNode *n = a; n != nullptr; n = nextInDocumentOrder(n, a))
    order += std::string(nodeName(n)) + " ";
  EXPECT_EQ(order, "a b text ") << "the walk stays inside the subtree";
  EXPECT_EQ(nextInDocumentOrder(c, c), nullptr);
  EXPECT_EQ(nextInDocumentOrder(nullptr, root), nullptr);
}

// What a program may do to a parsed tree once its node blocks are closed:
// each case ends with the document node freeing everything (the leak
// listener and the sanitizers see any block left or freed twice).
enum class AfterParse { kNothing, kInsertNode, kGrowValue, kLinkForeignNode, kDeleteSubtree };

// The parameter selects only what happens after the blocks are closed. Each value builds the whole
// tree anew.
class DomNodeBlocks : public ::testing::TestWithParam<AfterParse> {};

TEST_P(DomNodeBlocks, ATreeBuiltInTheBlocksFreesWholeWhateverIsDoneToItLater) {
  Document document;
  // Taken after the document node was made, so the bound checked later counts only what building
  // the tree adds to it.
  const long blocks_before = cblxml_live_blocks();
  ASSERT_EQ(openNodeBlocks(document.node), 0);
  DomNode *root = document.element("root", "urn:r");
  appendChildNode(document.node, root);
  DomNode *pi = nullptr;
  ASSERT_EQ(xe_xml_dom_pi_node(document.node, &pi, ownedText("target"), ownedText("data")), 0);
  appendChildNode(document.node, pi);
  for (int i = 0; i < 2000; ++i) {
    DomNode *record = document.element("record");
    appendChildNode(root, record);
    appendChildNode(record, document.attribute("id", "00000001"));
    appendChildNode(record, document.text("a text longer than the sixty-four bytes that a node's "
                                          "own block holds"));
  }
  // The text being built grows where it was carved, and again after
  // another node was carved behind it.
  DomNode *text = document.text("grows");
  appendChildNode(root, text);
  // The 6 covers the five letters of "grows" and its terminating zero, the bytes that must survive
  // the resize, and 4000 is the room wanted.
  ASSERT_NE(resizeNodeValue(text, 6, 4000), nullptr);
  // The value is fetched again because resizing may have moved it. Offset 5 is the old terminator,
  // and the ten new characters plus a zero bring the bytes in use to 16, the figure passed from
  // here on.
  strcpy(nodeValue(text) + 5, " and grows");
  appendChildNode(root, document.element("after"));
  ASSERT_NE(resizeNodeValue(text, 16, 9000), nullptr);
  ASSERT_NE(resizeNodeValue(text, 16, 16), nullptr);
  EXPECT_STREQ(nodeValue(text), "grows and grows");
  EXPECT_STREQ(nodeName(pi), "target");
  EXPECT_STREQ(nodeValue(pi), "data");
  // The 2000 records with an attribute and a text each make about 6000 nodes. One allocation per
  // node or string would exceed this bound by thousands, so it shows that the blocks are really
  // used.
  EXPECT_LE(cblxml_live_blocks() - blocks_before, 6)
      << "six thousand nodes, their strings and the instruction's copies in a few blocks";
  // The nodes stay valid after closing, as every case below goes on reading or changing them. What
  // is made from here on is mixed into a tree whose older nodes live in the blocks.
  closeNodeBlocks(document.node);

  switch (GetParam()) {
    case AfterParse::kNothing:
      break;
    case AfterParse::kInsertNode: {
      DomNode *added = document.element("added");
      EXPECT_EQ(insertChildNode(root, added, nodeFirstChild(root)), 0);
      appendChildNode(added, document.text("made node by node"));
      break;
    }
    case AfterParse::kGrowValue: {
      // The id of the first record: eight digits and a zero give the 9 bytes to keep. Its value
      // was built inside the blocks and has other data behind it.
      DomNode *attribute = nodeFirstAttribute(nodeFirstChild(root));
      ASSERT_NE(resizeNodeValue(attribute, 9, 100), nullptr);
      EXPECT_STREQ(nodeValue(attribute), "00000001") << "moved out of the blocks with its bytes";
      ASSERT_NE(resizeNodeValue(text, 16, 20000), nullptr);
      EXPECT_STREQ(nodeValue(text), "grows and grows");
      break;
    }
    case AfterParse::kLinkForeignNode: {
      // An attribute of no document, which the tree must free all the same.
      DomNode *foreign = nullptr;
      ASSERT_EQ(xe_xml_dom_attr_node(nullptr, &foreign, "from", nullptr, "elsewhere"), 0);
      appendChildNode(root, foreign);  // breaks invariant 4, but must not leak
      // Returns early because the foreign attribute's owner is null, which the check at the end
      // would report as a violation of invariant 4. The destructor still runs and frees the tree.
      return;
    }
    case AfterParse::kDeleteSubtree:
      // Removes the first record with its attribute and text, all built in the blocks, and then
      // the instruction. The document must cope with freeing the blocks later although some of
      // their nodes are already gone.
      xe_xml_dom_delete(nullptr, nodeFirstChild(root));
      xe_xml_dom_free_node(pi, 1);
      EXPECT_EQ(nodeFirstChild(document.node), root);
      break;
  }
  EXPECT_EQ(checkDomInvariants(document.node), "");
}

std::string afterParseName(const ::testing::TestParamInfo<AfterParse> &info) {
  // Indexed by the enum's value, so the order must match AfterParse, and a new case needs a name
  // here too. GoogleTest requires such names to be unique and accepts only letters, digits and
  // underscores in them.
  static const char *const kNames[] = {"Nothing", "InsertNode", "GrowValue", "LinkForeignNode",
                                       "DeleteSubtree"};
  return kNames[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(After, DomNodeBlocks,
                         ::testing::Values(AfterParse::kNothing, AfterParse::kInsertNode,
                                           AfterParse::kGrowValue, AfterParse::kLinkForeignNode,
                                           AfterParse::kDeleteSubtree),
                         afterParseName);

}  // namespace
