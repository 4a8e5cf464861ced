// Tree search: the element or attribute that stands for an item, found in
// real parsed trees by name, depth and occurrence.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mapping/mapping_test_support.hpp"
#include "tree/dom_search.h"

namespace {

using cblxml_test::RecordLayout;
using mapping_test::ParsedDocument;
using mapping_test::RecordTable;

// The text of an element's first child, or an attribute's value.
std::string textOf(const DomNode *node) {
  if (node == nullptr) return "(none)";
  if (node->kind == DOM_ATTRIBUTE) return nodeValue(node) ? nodeValue(node) : "";
  return nodeFirstChild(node) && nodeValue(nodeFirstChild(node)) ? nodeValue(nodeFirstChild(node))
                                                                 : "";
}

// The element children of the root, in order.
std::vector<DomNode *> elementChildren(DomNode *root) {
  std::vector<DomNode *> children;
  for (DomNode *node = nodeFirstChild(root); node; node = nodeNextSibling(node))
    if (node->kind == DOM_ELEMENT) children.push_back(node);
  return children;
}

const char *kRun =
    "<r><x/><i>1</i><?p?><i>2</i>t<i>3</i><i>4</i><i>5</i><y/><i>6</i></r>";

TEST(DomSearch, AnOccurrenceOfARunFromAnyOfItsElements) {
  ParsedDocument document(kRun);
  RecordLayout layout({"01 r", "05 i PIC X"});
  RecordTable table({&layout});
  ItemDescriptor *item = layout.item("i");
  std::vector<DomNode *> children = elementChildren(document.root());
  ASSERT_EQ(children.size(), 8u);
  for (size_t run = 1; run <= 5; ++run)
    EXPECT_EQ(textOf(xe_xml_dom_search(children[run], item, table.record(0), 3)), "3") << run;
  struct Row { uint32_t occurrence; const char *found; };
  for (Row row : {Row{0, "1"}, Row{1, "1"}, Row{5, "5"}, Row{6, "(none)"}})
    EXPECT_EQ(textOf(xe_xml_dom_search(document.root(), item, table.record(0), row.occurrence)),
              row.found) << row.occurrence;
  // An element that is not an item's kind breaks the run.
  EXPECT_EQ(textOf(xe_xml_dom_search(children[7], item, table.record(0), 1)), "6");
  EXPECT_EQ(textOf(xe_xml_dom_search(children[7], item, table.record(0), 2)), "(none)");
  // From the document node, or from an instruction beside the root.
  EXPECT_EQ(textOf(xe_xml_dom_search(document.document(), item, table.record(0), 2)), "2");
  ParsedDocument with_instruction(std::string("<?before?>") + kRun);
  ASSERT_EQ(nodeFirstChild(with_instruction.document())->kind, DOM_PROCESSING_INSTRUCTION);
  EXPECT_EQ(textOf(xe_xml_dom_search(nodeFirstChild(with_instruction.document()), item,
                                     table.record(0), 4)),
            "4");
  // The root's own item.
  EXPECT_EQ(xe_xml_dom_search(children[0], layout.item("r"), table.record(0), 0), nullptr);
  EXPECT_EQ(xe_xml_dom_search(document.document(), layout.item("r"), table.record(0), 0),
            document.root());
}

TEST(DomSearch, AnElementAtTheWrongDepthDoesNotStandForTheItem) {
  ParsedDocument document("<r><g><i>deep</i></g><i>right</i></r>");
  RecordLayout layout({"01 r", "05 i PIC X(5)"});
  RecordTable table({&layout});
  EXPECT_EQ(textOf(xe_xml_dom_search(document.root(), layout.item("i"), table.record(0), 0)),
            "right");
}

TEST(DomSearch, Attributes) {
  ParsedDocument document("<r><e a=\"1\" b=\"2\"/><e a=\"3\"/></r>");
  RecordLayout named({"01 r", "05 e", "10 a PIC X ATTRIBUTE"});
  RecordLayout unnamed({"01 r", "05 e", "10 - ATTRIBUTE NAME-FROM-CHILD", "15 - PIC X HOLDS-NAME"});
  RecordTable table({&named, &unnamed});
  std::vector<DomNode *> children = elementChildren(document.root());
  ItemDescriptor *a = named.item("a");
  EXPECT_EQ(textOf(xe_xml_dom_search(document.root(), a, table.record(0), 0)), "1");
  EXPECT_EQ(textOf(xe_xml_dom_search(document.root(), a, table.record(0), 1)), "1");
  EXPECT_EQ(textOf(xe_xml_dom_search(children[1], a, table.record(0), 0)), "3");
  EXPECT_EQ(textOf(xe_xml_dom_search(nodeNextSibling(nodeFirstAttribute(children[0])), a,
                                     table.record(0), 0)),
            "1");
  // A named item has one attribute per element: later occurrences find none.
  EXPECT_EQ(xe_xml_dom_search(document.root(), a, table.record(0), 2), nullptr);
  // Without a fixed name the occurrence steps over the element's attributes.
  ItemDescriptor *any = unnamed.item(2);
  EXPECT_EQ(textOf(xe_xml_dom_search(document.root(), any, table.record(1), 2)), "2");
  EXPECT_EQ(xe_xml_dom_search(document.root(), any, table.record(1), 3), nullptr);
}

TEST(DomSearch, ADocumentAsDeepAsTheParseAllowsIsSearchedWithoutRecursion) {
  const int depth = CBLXML_MAX_NESTING_DEPTH - 1;
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<d>";
  text += "<i>x</i>";
  for (int i = 0; i < depth; ++i) text += "</d>";
  ParsedDocument document(text);
  ASSERT_NE(document.root(), nullptr);
  RecordLayout layout({"01 d", "05 i PIC X"});
  RecordTable table({&layout});
  EXPECT_EQ(xe_xml_dom_search(document.root(), layout.item("i"), table.record(0), 0), nullptr);
  EXPECT_EQ(xe_xml_dom_search(document.root(), layout.item("d"), table.record(0), 0),
            document.root());
}

}  // namespace
