// The internal DTD: exact declarations for the content models, the choice
// of the model node among same-named siblings, attribute lists, long
// sibling lists and deep trees.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "serialize/writer_test_support.hpp"

namespace {

using writer_test::crlfLines;
using writer_test::kCompact;
using writer_test::Pass;
using writer_test::Tree;

std::string declarations(const DomNode *element, uint32_t flags = 0) {
  writer_test::Written written =
      writer_test::write(writer_test::controlBlock(flags), element, Pass::Declarations);
  EXPECT_EQ(written.count, static_cast<int32_t>(written.text.size()));
  EXPECT_FALSE(written.failed);
  return written.text;
}

// order(customer (text), item, item (text)) with an attribute id on order.
DomNode *buildOrder(Tree &t) {
  DomNode *order = t.element(t.document(), "order");
  t.attribute(order, "id", "1");
  t.text(t.element(order, "customer"), "Smith");
  t.element(order, "item");
  t.text(t.element(order, "item"), "bolt");
  return order;
}

TEST(InternalDtd, OrderExample) {
  Tree tree;
  DomNode *order = buildOrder(tree);
  EXPECT_EQ(declarations(order), crlfLines({"<!ELEMENT order (customer*,item*,item*)*>",
                                            "\t<!ATTLIST order id CDATA #IMPLIED>",
                                            "<!ELEMENT customer (#PCDATA)*>",
                                            "<!ELEMENT item (#PCDATA)*>"}));
  EXPECT_EQ(declarations(order, kCompact),
            "<!ELEMENT order (customer*,item*,item*)*>\t<!ATTLIST order id CDATA #IMPLIED>"
            "<!ELEMENT customer (#PCDATA)*><!ELEMENT item (#PCDATA)*>");
}

struct DtdCase {
  const char *title;
  std::function<DomNode *(Tree &)> build;  // returns the element to declare
  std::string expected;
};

void PrintTo(const DtdCase &row, std::ostream *out) { *out << row.title; }

const std::vector<DtdCase> kDtdCases = {
    {"SingleEmptyElement", [](Tree &t) { return t.element(t.document(), "a"); },
     crlfLines({"<!ELEMENT a EMPTY>"})},
    {"EmptyFollowedByEmptyIsRepeatedEmptyWhateverComesLater",
     [](Tree &t) {
       DomNode *a = t.element(t.document(), "a");
       t.element(a, "b");
       t.element(a, "b");
       t.element(t.element(a, "b"), "deep");
       return a;
     },
     crlfLines({"<!ELEMENT a (b*,b*,b*)*>", "<!ELEMENT b (#PCDATA)*>", "<!ELEMENT deep EMPTY>"})},
    {"MixedContentEndsWithTheLastName",
     [](Tree &t) {
       DomNode *a = t.element(t.document(), "a");
       t.text(a, "x");
       t.element(a, "b");
       t.element(a, "c");
       t.text(a, "y");
       return a;
     },
     crlfLines({"<!ELEMENT a (#PCDATA|b|c)*>", "<!ELEMENT b EMPTY>", "<!ELEMENT c EMPTY>"})},
    {"TextAfterElementsMakesTheWholeContentMixed",
     [](Tree &t) {
       DomNode *a = t.element(t.document(), "a");
       t.element(a, "b");
       t.text(t.element(a, "c"), "x");
       t.text(a, "y");
       t.element(a, "d");
       return a;
     },
     crlfLines({"<!ELEMENT a (#PCDATA|b|c|d)*>", "<!ELEMENT b EMPTY>",
                "<!ELEMENT c (#PCDATA)*>", "<!ELEMENT d EMPTY>"})},
    {"OnlyInstructionsIsEmpty",
     [](Tree &t) {
       DomNode *a = t.element(t.document(), "a");
       t.instruction(a, "p", "x");
       return a;
     },
     crlfLines({"<!ELEMENT a EMPTY>"})},
    {"OneElementChild",
     [](Tree &t) {
       DomNode *a = t.element(t.document(), "a");
       t.element(a, "b");
       return a;
     },
     crlfLines({"<!ELEMENT a (b*)>", "<!ELEMENT b EMPTY>"})},
    {"ThreeAttributesInOrder",
     [](Tree &t) {
       DomNode *a = t.element(t.document(), "a");
       t.attribute(a, "z", "1");
       t.attribute(a, "y", "2", "urn:n");
       t.attribute(a, "x", "3");
       return a;
     },
     crlfLines({"<!ELEMENT a EMPTY>", "\t<!ATTLIST a z CDATA #IMPLIED>",
                "\t<!ATTLIST a y CDATA #IMPLIED>", "\t<!ATTLIST a x CDATA #IMPLIED>"})},
    {"ModelNodeIsTheFirstLaterSiblingWithChildren",
     [](Tree &t) {
       DomNode *a = t.element(t.document(), "a");
       t.element(a, "b");
       DomNode *second = t.element(a, "b");
       t.attribute(second, "v", "1");
       t.element(second, "c");
       DomNode *third = t.element(a, "b");
       t.element(third, "only-in-third");
       return a;
     },
     crlfLines({"<!ELEMENT a (b*,b*,b*)*>", "<!ELEMENT b (c*)>",
                "\t<!ATTLIST b v CDATA #IMPLIED>", "<!ELEMENT c EMPTY>"})},
    {"SameNameUnderTwoParentsIsDeclaredUnderEach",
     [](Tree &t) {
       DomNode *a = t.element(t.document(), "a");
       t.element(t.element(a, "b"), "name");
       t.element(t.element(a, "c"), "name");
       return a;
     },
     crlfLines({"<!ELEMENT a (b*,c*)*>", "<!ELEMENT b (name*)>", "<!ELEMENT name EMPTY>",
                "<!ELEMENT c (name*)>", "<!ELEMENT name EMPTY>"})},
    {"ElementNamedTextAfterATextSiblingIsDeclared",
     [](Tree &t) {
       DomNode *a = t.element(t.document(), "a");
       t.text(a, "x");
       t.element(a, "text");
       return a;
     },
     crlfLines({"<!ELEMENT a (#PCDATA|text)*>", "<!ELEMENT text EMPTY>"})},
    {"NotAnElement",
     [](Tree &t) { return t.instruction(t.document(), "p", "x"); }, ""},
};

class InternalDtdCases : public ::testing::TestWithParam<DtdCase> {};

TEST_P(InternalDtdCases, DeclarationsAreExactlyThese) {
  Tree tree;
  DomNode *element = GetParam().build(tree);
  EXPECT_EQ(declarations(element), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, InternalDtdCases, ::testing::ValuesIn(kDtdCases),
                         [](const ::testing::TestParamInfo<DtdCase> &info) {
                           return std::string(info.param.title);
                         });

// A long list of siblings goes through the table of names: the same
// declarations as the pair-by-pair rules give, each name once, in the order
// of first occurrence, with the model node and mark of each name.
TEST(InternalDtd, LongSiblingListsDeclareEachNameOnce) {
  Tree tree;
  DomNode *root = tree.element(tree.document(), "root");
  std::string model = "(";
  const char *names[] = {"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9"};
  for (int round = 0; round < 30; ++round) {
    for (int index = 0; index < 10; ++index) {
      DomNode *child = tree.element(root, names[index]);
      // k0: a text in every occurrence; k1: childless in the first two
      // rounds, an element child from the third on (repeated-empty, model
      // node of the third round); k2: childless but in the second round
      // (its model node, no mark); the others: always childless.
      if (index == 0) tree.text(child, "t");
      if (index == 1 && round >= 2) tree.element(child, "inner1");
      if (index == 2 && round == 1) tree.attribute(tree.element(child, "inner2"), "a", "1");
      if (model.size() > 1) model += ",";
      model += std::string(names[index]) + "*";
    }
  }
  model += ")*>";
  std::string expected = "<!ELEMENT root " + model + "\r\n";
  expected += "<!ELEMENT k0 (#PCDATA)*>\r\n";
  expected += "<!ELEMENT k1 (#PCDATA)*>\r\n<!ELEMENT inner1 EMPTY>\r\n";
  expected += "<!ELEMENT k2 (inner2*)>\r\n<!ELEMENT inner2 EMPTY>\r\n"
              "\t<!ATTLIST inner2 a CDATA #IMPLIED>\r\n";
  for (int index = 3; index < 10; ++index)
    expected += "<!ELEMENT " + std::string(names[index]) + " (#PCDATA)*>\r\n";
  EXPECT_EQ(declarations(root), expected);
}

// A list turns long only at its ninth element: names first met before it
// and after it, non-element children between them, and a text after the
// ninth element that still makes the content mixed.
TEST(InternalDtd, ListTurningLongKeepsFirstOccurrenceOrderAndMixedContent) {
  Tree tree;
  DomNode *root = tree.element(tree.document(), "root");
  std::string model = "(#PCDATA";
  for (int index = 0; index < 12; ++index) {
    tree.instruction(root, "p", "x");
    tree.element(root, "a");
    model += "|a";
  }
  tree.text(tree.element(root, "b"), "t");
  tree.text(root, "late text");
  tree.element(tree.element(root, "c"), "inner");
  tree.element(root, "b");
  model += "|b|c|b)*>";
  EXPECT_EQ(declarations(root),
            "<!ELEMENT root " + model + "\r\n" +
                crlfLines({"<!ELEMENT a (#PCDATA)*>", "<!ELEMENT b (#PCDATA)*>",
                           "<!ELEMENT c (inner*)>", "<!ELEMENT inner EMPTY>"}));
}

// 100,000 levels: one declaration per level, no recursion.
TEST(InternalDtd, HundredThousandLevels) {
  const int depth = 100000;
  Tree tree;
  DomNode *node = tree.document();
  for (int level = 0; level < depth; ++level) node = tree.element(node, "e");
  std::string expected;
  for (int level = 0; level < depth - 1; ++level) expected += "<!ELEMENT e (e*)>\r\n";
  expected += "<!ELEMENT e EMPTY>\r\n";
  EXPECT_EQ(declarations(nodeFirstChild(tree.document())), expected);
  // And inside the whole document text (compact: in the default layout the
  // indentation alone of so deep a tree would pass the 2 GiB a count holds).
  writer_test::Written written = writer_test::write(
      writer_test::controlBlock(kCompact, "e"),
      tree.document());
  std::string body;
  for (int level = 0; level < depth - 1; ++level) body += "<e>";
  body += "<e/>";
  for (int level = 0; level < depth - 1; ++level) body += "</e>";
  std::string compact_declarations;
  for (int level = 0; level < depth - 1; ++level) compact_declarations += "<!ELEMENT e (e*)>";
  compact_declarations += "<!ELEMENT e EMPTY>";
  EXPECT_EQ(written.text, "<!DOCTYPE e [" + compact_declarations + "]>" + body);
  EXPECT_EQ(written.count, static_cast<int32_t>(written.text.size()));
}

}  // namespace
