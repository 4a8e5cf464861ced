// The document writer: exact bytes of written documents in the default and
// the compact layout, escaping of every byte, namespaces and schema
// locations, the document type block, deep trees, and the byte count.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "serialize/writer_test_support.hpp"

namespace {

using writer_test::crlfLines;
using writer_test::documentText;
using writer_test::kCompact;
using writer_test::kPlain;
using writer_test::Tree;

// The declaration, an element with a text child holding an ampersand and an
// empty element: the five lines of the default layout, or the five pieces
// one after another.
TEST(DocumentWriter, DeclarationAndTwoChildren) {
  Tree tree(writer_test::parseDocument(
      "<?xml version=\"1.0\"?><a><b>one &amp; two</b><c/></a>"));
  EXPECT_EQ(documentText(tree.document(), kPlain),
            crlfLines({"<?xml version=\"1.0\"?>", "<a>", "    <b>one &amp; two</b>",
                       "    <c/>", "</a>"}));
  EXPECT_EQ(documentText(tree.document(), kPlain | kCompact),
            "<?xml version=\"1.0\"?><a><b>one &amp; two</b><c/></a>");
}

// Each special byte has its fixed sequence, in texts and attribute values:
// the five markup characters, the carriage return (a reader would make it a
// line feed) and, in attribute values, the tab and the line feed (a reader
// would make them spaces).  Every other byte of 1 to 255 is written as it
// is.
TEST(DocumentWriter, EscapingOfEveryByte) {
  for (int byte = 1; byte < 256; ++byte) {
    std::string expected(1, static_cast<char>(byte));
    switch (byte) {
      case '<': expected = "&lt;"; break;
      case '>': expected = "&gt;"; break;
      case '\'': expected = "&apos;"; break;
      case '"': expected = "&quot;"; break;
      case '&': expected = "&amp;"; break;
      case '\r': expected = "&#13;"; break;
      default: break;
    }
    std::string in_attribute = expected;
    if (byte == '\t') in_attribute = "&#9;";
    if (byte == '\n') in_attribute = "&#10;";
    const std::string value = "x" + std::string(1, static_cast<char>(byte)) + "y";
    Tree tree;
    DomNode *a = tree.element(tree.document(), "a");
    tree.attribute(a, "v", value.c_str());
    tree.text(a, value);
    EXPECT_EQ(documentText(tree.document(), kPlain | kCompact),
              "<a v=\"x" + in_attribute + "y\">x" + expected + "y</a>")
        << "byte " << byte;
  }
}

TEST(DocumentWriter, RunsBetweenSpecialBytes) {
  Tree tree;
  DomNode *a = tree.element(tree.document(), "a");
  tree.text(a, "<<a&&b>>'\"plain\"'&");
  EXPECT_EQ(documentText(tree.document(), kPlain | kCompact),
            "<a>&lt;&lt;a&amp;&amp;b&gt;&gt;&apos;&quot;plain&quot;&apos;&amp;</a>");
}

// Layout and piece cases: a tree built by the row, its text with kPlain.
struct LayoutCase {
  const char *title;
  std::function<void(Tree &)> build;
  std::string expected;
};

void PrintTo(const LayoutCase &row, std::ostream *out) { *out << row.title; }

const std::vector<LayoutCase> kLayoutCases = {
    {"TextOnlyContentStaysOnOneLineWithItsLineFeeds",
     [](Tree &t) {
       DomNode *a = t.element(t.document(), "a");
       DomNode *b = t.element(a, "b");
       t.text(b, "line one\nline two");
     },
     crlfLines({"<a>", "    <b>line one\nline two</b>", "</a>"})},
    // The text of an element that also has element children is content
    // to the last byte: no indentation goes into it, and the trailing
    // space of a text that another text follows is kept.
    {"MixedContentIsWrittenInline",
     [](Tree &t) {
       DomNode *a = t.element(t.document(), "a");
       DomNode *p = t.element(a, "p");
       t.text(p, "before ");
       t.element(p, "e");
       t.text(p, "after  ");
       DomNode *q = t.element(a, "q");
       t.element(q, "e");
       t.text(q, " \t\n ");
       t.element(q, "f");
     },
     crlfLines({"<a>", "    <p>before <e/>after</p>", "    <q>", "        <e/>", "        <f/>",
                "    </q>", "</a>"})},
    {"AdjacentTextsAreOneTextTrimmedAtTheEnd",
     [](Tree &t) {
       DomNode *a = t.element(t.document(), "a");
       t.text(a, " ab");
       t.text(a, "c \t");
       t.text(a, "  ");
     },
     crlfLines({"<a> abc \t</a>"})},
    {"TextOfBlanksOnlyWritesNothing",
     [](Tree &t) {
       DomNode *a = t.element(t.document(), "a");
       t.text(a, " \t ");
     },
     crlfLines({"<a></a>"})},
    {"AttributeValueEscapedAndTrimmed",
     [](Tree &t) {
       DomNode *a = t.element(t.document(), "a");
       t.attribute(a, "v", "x<y  ");
       t.attribute(a, "w", "");
     },
     crlfLines({"<a v=\"x&lt;y\" w=\"\"/>"})},
    // q is bound nowhere: the child declares it, although its URI is its
    // parent's.
    {"ChildInTheSameNamespaceUnderAnotherPrefixDeclaresIt",
     [](Tree &t) {
       DomNode *a = t.element(t.document(), "p:a", "urn:one");
       t.element(a, "q:b", "urn:one");
       t.element(a, "c", "urn:two");
       t.element(a, "d");
     },
     crlfLines({"<p:a xmlns:p=\"urn:one\">", "    <q:b xmlns:q=\"urn:one\"/>", "    <c xmlns=\"urn:two\"/>",
                "    <d/>", "</p:a>"})},
    {"ElementInNoNamespaceUndeclaresTheDefaultNamespaceOfItsParent",
     [](Tree &t) {
       DomNode *a = t.element(t.document(), "a", "urn:d");
       DomNode *b = t.element(a, "b");
       t.element(b, "c");
       t.element(b, "d", "urn:d");
     },
     crlfLines({"<a xmlns=\"urn:d\">", "    <b xmlns=\"\">", "        <c/>",
                "        <d xmlns=\"urn:d\"/>", "    </b>", "</a>"})},
    // A blank URI is no namespace, which the root is in already.
    {"BlankNamespaceDeclaresNone",
     [](Tree &t) { t.element(t.document(), "a", "   "); },
     crlfLines({"<a/>"})},
    {"AttributeNamespacesNumberedPerElement",
     [](Tree &t) {
       DomNode *a = t.element(t.document(), "a");
       t.attribute(a, "x", "1", "urn:n");
       t.attribute(a, "y", "2", "urn:n");
       t.attribute(a, "z", "3", "urn:m");
       t.attribute(a, "plain", "4");
       DomNode *b = t.element(a, "b");
       t.attribute(b, "w", "5", "urn:m");
     },
     crlfLines({"<a xmlns:ns1=\"urn:n\" xmlns:ns2=\"urn:m\" ns1:x=\"1\" ns1:y=\"2\" "
                "ns2:z=\"3\" plain=\"4\">",
                "    <b xmlns:ns1=\"urn:m\" ns1:w=\"5\"/>", "</a>"})},
    {"RawTextIsWrittenAsItIs",
     [](Tree &t) {
       DomNode *a = t.element(t.document(), "a");
       t.text(a, "<b>&amp;</b>  ", 1);
     },
     crlfLines({"<a><b>&amp;</b></a>"})},
    {"InstructionDataTrimmedOfLineFeedsAndSpaces",
     [](Tree &t) {
       t.instruction(t.document(), "p", "data \n  ");
       t.instruction(t.document(), "q", nullptr);
       DomNode *a = t.element(t.document(), "a");
       t.instruction(a, "inner", "x");
       t.element(a, "b");
     },
     crlfLines({"<?p data?>", "<?q?>", "<a>", "    <?inner x?>", "    <b/>", "</a>"})},
    {"AttributeWithoutNameIsLeftOut",
     [](Tree &t) {
       DomNode *a = t.element(t.document(), "a");
       t.attribute(a, "", "lost", "urn:n");
       t.attribute(a, "kept", "1");
     },
     crlfLines({"<a kept=\"1\"/>"})},
    {"NamespaceUriWithSpecialCharactersIsEscaped",
     [](Tree &t) {
       DomNode *a = t.element(t.document(), "a", "urn:x?a=1&b=\"2\"");
       t.attribute(a, "v", "1", "urn:y&z");
     },
     crlfLines({"<a xmlns=\"urn:x?a=1&amp;b=&quot;2&quot;\" xmlns:ns1=\"urn:y&amp;z\" "
                "ns1:v=\"1\"/>"})},
};

class DocumentWriterLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DocumentWriterLayout, TextIsExactlyThis) {
  Tree tree;
  GetParam().build(tree);
  EXPECT_EQ(documentText(tree.document(), kPlain), GetParam().expected);
}

// With the compact flag the same trees give no carriage return or line
// feed beyond those the tree holds itself.
TEST_P(DocumentWriterLayout, CompactTextHasNoLineEnds) {
  Tree tree;
  GetParam().build(tree);
  std::string text = documentText(tree.document(), kPlain | kCompact);
  std::string held = GetParam().title == std::string("TextOnlyContentStaysOnOneLineWithItsLineFeeds")
                         ? "\n"
                         : "";
  std::string line_ends;
  for (char byte : text)
    if (byte == '\r' || byte == '\n') line_ends += byte;
  EXPECT_EQ(line_ends, held);
  EXPECT_EQ(text.find("  <"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, DocumentWriterLayout, ::testing::ValuesIn(kLayoutCases),
                         [](const ::testing::TestParamInfo<LayoutCase> &info) {
                           return std::string(info.param.title);
                         });

// Schema mode: the root element gets the xsi declaration and the location
// taken from the document type name, without its trailing spaces.
TEST(DocumentWriter, SchemaLocationOfTheRootElement) {
  const uint32_t schema = CBLXML_FILE_SCHEMA_MODE | kCompact;
  {
    Tree tree;
    DomNode *a = tree.element(tree.document(), "a", "urn:orders");
    tree.element(a, "b", "urn:other");
    EXPECT_EQ(documentText(tree.document(), schema, "orders.xsd   "),
              "<a xmlns=\"urn:orders\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
              " xsi:schemaLocation=\"urn:orders orders.xsd\"><b xmlns=\"urn:other\"/></a>");
  }
  {
    Tree tree;
    DomNode *a = tree.element(tree.document(), "a");
    tree.attribute(a, "id", "7");
    EXPECT_EQ(documentText(tree.document(), schema, "orders.xsd"),
              "<a xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
              " xsi:noNamespaceSchemaLocation=\"orders.xsd\" id=\"7\"/>");
    EXPECT_EQ(documentText(tree.document(), schema),
              "<a xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
              " xsi:noNamespaceSchemaLocation=\"\" id=\"7\"/>");
    EXPECT_EQ(documentText(tree.document(), schema | CBLXML_FILE_NO_SCHEMA_ATTRIBUTES,
                           "orders.xsd"),
              "<a id=\"7\"/>");
  }
  // The declaration of xsi is 54 bytes.
  EXPECT_EQ(std::string(" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"").size(), 54u);
}

TEST(DocumentWriter, ExistingSchemaLocationAttributeInAnyCaseKeepsTheRootAsItIs) {
  for (const char *name : {"schemaLocation", "SCHEMALOCATIONextra", "noNamespaceSchemaLocation",
                           "NoNamespaceSchemaLocation"}) {
    Tree tree;
    DomNode *a = tree.element(tree.document(), "a");
    tree.attribute(a, name, "s.xsd");
    EXPECT_EQ(documentText(tree.document(), CBLXML_FILE_SCHEMA_MODE | kCompact, "orders.xsd"),
              "<a " + std::string(name) + "=\"s.xsd\"/>")
        << name;
  }
}

// Without schema mode the document type block comes first, after the XML
// declaration when the document has one (before it the text would not
// parse), and the other top-level instructions follow it.
TEST(DocumentWriter, DocumentTypeBlockAfterTheDeclaration) {
  Tree tree(writer_test::parseDocument(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?app go?><order id=\"1\"><item>x</item></order>"));
  EXPECT_EQ(documentText(tree.document(), 0, "order"),
            crlfLines({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<!DOCTYPE order [",
                       "<!ELEMENT order (item*)>", "\t<!ATTLIST order id CDATA #IMPLIED>",
                       "<!ELEMENT item (#PCDATA)*>", "]>", "<?app go?>", "<order id=\"1\">",
                       "    <item>x</item>", "</order>"}));
  EXPECT_EQ(documentText(tree.document(), kCompact, "order"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE order ["
            "<!ELEMENT order (item*)>\t<!ATTLIST order id CDATA #IMPLIED>"
            "<!ELEMENT item (#PCDATA)*>]><?app go?><order id=\"1\"><item>x</item></order>");
}

TEST(DocumentWriter, EmptyDocumentHasAnEmptyDocumentTypeBlock) {
  Tree tree;
  EXPECT_EQ(documentText(tree.document(), 0, "a"), crlfLines({"<!DOCTYPE a [", "]>"}));
  // The text still ends with a new line.
  EXPECT_EQ(documentText(tree.document(), kPlain), "\r\n");
  EXPECT_EQ(documentText(tree.document(), kPlain | kCompact), "");
}

// writeNode on its own: an element below the top writes its indentation
// from the depth it is given; an attribute alone writes nothing.
TEST(DocumentWriter, NodeAtADepth) {
  Tree tree;
  DomNode *a = tree.element(tree.document(), "a");
  DomNode *b = tree.element(a, "b");
  tree.element(b, "c");
  DomNode *v = tree.attribute(b, "v", "1");
  XmlFileControlBlock block = writer_test::controlBlock(kPlain);
  writer_test::Written written = writer_test::write(block, b, writer_test::Pass::Node, 2);
  EXPECT_EQ(written.text, "<b v=\"1\">\r\n            <c/>\r\n        </b>");
  EXPECT_EQ(written.count, static_cast<int32_t>(written.text.size()));
  EXPECT_EQ(writer_test::write(block, v, writer_test::Pass::Node).text, "");
}

// A text that the program put under an empty document is written alone.
TEST(DocumentWriter, TextUnderTheDocumentNode) {
  Tree tree;
  tree.text(tree.document(), "free & easy ");
  EXPECT_EQ(documentText(tree.document(), kPlain), "free &amp; easy\r\n");
}

// A chain of elements far deeper than any call stack could follow.
DomNode *buildChain(Tree &tree, int depth) {
  DomNode *node = tree.document();
  for (int level = 0; level < depth; ++level) node = tree.element(node, "e");
  return node;
}

TEST(DocumentWriter, HundredThousandLevelsCompact) {
  const int depth = 100000;
  Tree tree;
  tree.text(buildChain(tree, depth), "bottom");
  std::string expected;
  for (int level = 0; level < depth; ++level) expected += "<e>";
  expected += "bottom";
  for (int level = 0; level < depth; ++level) expected += "</e>";
  EXPECT_EQ(documentText(tree.document(), kPlain | kCompact), expected);
}

// In the default layout each level is indented four spaces deeper: a
// thousand levels already make four megabytes of indentation.
TEST(DocumentWriter, ThousandLevelsIndented) {
  const int depth = 1000;
  Tree tree;
  buildChain(tree, depth);
  std::string expected;
  for (int level = 0; level < depth - 1; ++level)
    expected += std::string(static_cast<size_t>(level) * 4, ' ') + "<e>\r\n";
  expected += std::string(static_cast<size_t>(depth - 1) * 4, ' ') + "<e/>\r\n";
  for (int level = depth - 2; level >= 0; --level)
    expected += std::string(static_cast<size_t>(level) * 4, ' ') + "</e>\r\n";
  EXPECT_EQ(documentText(tree.document(), kPlain), expected);
}

}  // namespace
