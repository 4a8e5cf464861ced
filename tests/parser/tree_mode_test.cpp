// Tree-building parses: the "xml" processing instruction, processing
// instructions, elements with their attributes and namespaces, and text
// nodes joined from the pieces the parser delivers.  Each tree is checked
// by walking it, and its links by the invariant checker.
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory.h"
#include "parser/event_test_support.hpp"
#include "parser/xml_dom_handlers.hpp"

namespace {

struct TreeCase {
  const char *title;
  std::string document;
  std::string tree;
};

void PrintTo(const TreeCase &row, std::ostream *out) { *out << row.title; }

const std::vector<TreeCase> kTreeCases = {
    {"XmlDeclarationBecomesAProcessingInstruction",
     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a/>",
     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a/>"},
    {"DeclarationWithVersionOnly",
     "<?xml version='1.0' ?>\n<a/>",
     "<?xml version=\"1.0\"?><a/>"},
    {"ProcessingInstructions",
     "<?first one?><a><?inner data  here?></a><?last?>",
     "<?first one?><a><?inner data  here?></a><?last ?>"},
    {"ElementsAttributesAndIndentation",
     "<a>\n  <b x=\"1\" y=\"\">t</b>\n  <c/>\n</a>",
     "<a><b x=\"1\" y=>\"t\"</b><c/></a>"},
    {"NamespacesKeepTheUriNotThePrefix",
     "<p:a xmlns:p=\"urn:p\" xmlns=\"urn:d\"><b p:x=\"1\" y=\"2\"/></p:a>",
     "<{urn:p}a><{urn:d}b {urn:p}x=\"1\" y=\"2\"/></a>"},
    {"ReferencesJoinIntoOneTextNode", "<a>a&amp;b&#65;&lt;</a>",
     "<a>\"a&bA<\"</a>"},
    {"CdataAndCommentsJoinWithTheText",
     "<a>x<![CDATA[<y>]]><!--c-->z</a>",
     "<a>\"x<y>z\"</a>"},
    {"TrailingTabAndLineEndAreKept",
     "<a>x\t\n</a>",
     "<a>\"x\\x09\\x0A\"</a>"},
    {"TextAroundAChildMakesTwoNodes",
     "<a>x<b/>y</a>",
     "<a>\"x\"<b/>\"y\"</a>"},
    {"TextAroundAProcessingInstructionMakesTwoNodes",
     "<a>x<?p?>y</a>",
     "<a>\"x\"<?p ?>\"y\"</a>"},
    {"DeclaredEntityInTextAndValue",
     "<!DOCTYPE a [<!ENTITY e \"EE\">]><a v=\"1&e;\">x&e;y</a>",
     "<a v=\"1EE\">\"xEEy\"</a>"},
    {"AttributeValueAsTheParserReportsIt",
     "<a v=\"l1\r\nl2\t&#9;\"/>",
     "<a v=\"l1 l2 \\x09\"/>"},
    {"NonAsciiNamesValuesAndTextsAreTheirUtf8",
     "<\xC3\xA9l a\xE2\x82\xAC=\"\xF0\x9F\x98\x80\" b=\"\">\xC3\xA9t\xC3\xA9\n</\xC3\xA9l>",
     "<\xC3\xA9l a\xE2\x82\xAC=\"\\xF0\\x9F\\x98\\x80\" b=>\"\\xC3\\xA9t\\xC3\\xA9\\x0A\"</\xC3\xA9l>"},
    {"WhiteSpaceOnlyTextsMakeNoNode",
     "<a>\n <b/> \n<c>  </c> <!--c-->\t<?p?>\n</a>",
     "<a><b/><c/><?p ?></a>"},
    // The parser ends a piece at a reference or a comment: white space there
    // is inside the text, as written.
    {"WhiteSpaceBeforeAReferenceIsKept", "<a>  &amp;x</a>",
     "<a>\"  &x\"</a>"},
    {"TabBeforeAReferenceStaysATab", "<a>x\t&#65;\t</a>",
     "<a>\"x\\x09A\\x09\"</a>"},
    {"WhiteSpaceAroundACommentIsKept", "<a> \t<!--c-->x<!--d-->\n</a>",
     "<a>\" \\x09x\\x0A\"</a>"},
    // Node texts are UTF-8 in every encoding; the declaration keeps the
    // document's, in which the writer writes it back.
    {"NodeTextsOfADeclaredEncodingAreUtf8",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a v=\"\xE9\">\xFC&#xE9;&#488;</a>",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
     "<a v=\"\\xC3\\xA9\">\"\\xC3\\xBC\\xC3\\xA9\\xC7\\xA8\"</a>"},
    {"Utf16DeclarationGivesUtf8NodeTexts",
     std::string("\xFF\xFE", 2) +
         event_test::utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a v=\"xy\">caf\xE9</a>"),
     "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a v=\"xy\">\"caf\\xC3\\xA9\"</a>"},
};

class TreeMode : public ::testing::TestWithParam<TreeCase> {};

TEST_P(TreeMode, TreeIsExactlyThis) {
  event_test::TreeResult result = event_test::parseTree(GetParam().document);
  EXPECT_EQ(result.status, XE_PARSE_OK);
  EXPECT_EQ(result.tree, GetParam().tree);
  EXPECT_EQ(result.link_problems, "");
}

INSTANTIATE_TEST_SUITE_P(Table, TreeMode, ::testing::ValuesIn(kTreeCases),
                         [](const ::testing::TestParamInfo<TreeCase> &info) {
                           return std::string(info.param.title);
                         });

// The white space that ends a text is kept as the document holds it (a
// tab, line feed or reference is a character of the text, as any reader
// sees it; a carriage return is a line feed after the parser's line-end
// handling, but one written as a reference stays), whether the characters
// are the four XML white-space characters or other Unicode spaces.
TEST(TreeMode, WhiteSpaceAtTheEndIsKeptAsWritten) {
  struct Case {
    const char *title;
    std::string content;  // between <a> and </a>
    std::string text;     // the text node, escaped as printTree writes it
  } cases[] = {
      {"space", "x ", "x "},
      {"tab", "x\t", "x\\x09"},
      {"line feed", "x\n", "x\\x0A"},
      {"carriage return, normalised to a line feed", "x\r", "x\\x0A"},
      {"references to the four", "x&#9;&#10;&#13;&#32;", "x\\x09\\x0A\\x0D "},
      {"a run of them", "x \t\n", "x \\x09\\x0A"},
      {"inside the text", "x\ty \n", "x\\x09y \\x0A"},
      {"no-break space", "x\xC2\xA0", "x\\xC2\\xA0"},
      {"next line", "x\xC2\x85", "x\\xC2\\x85"},
      {"ideographic space", "x\xE3\x80\x80", "x\\xE3\\x80\\x80"},
      {"line separator", "x\xE2\x80\xA8", "x\\xE2\\x80\\xA8"},
      {"spaces after a no-break space", "x\xC2\xA0\t ", "x\\xC2\\xA0\\x09 "},
  };
  for (const Case &c : cases) {
    event_test::TreeResult result = event_test::parseTree("<a>" + c.content + "</a>");
    EXPECT_EQ(result.status, XE_PARSE_OK) << c.title;
    EXPECT_EQ(result.tree, "<a>\"" + c.text + "\"</a>") << c.title;
  }
}

// Without an encoding declaration node texts are UTF-8, whatever the locale
// (the tests run in the C locale, which writes ASCII only).
TEST(TreeMode, WithoutDeclarationTextsAreUtf8) {
  event_test::TreeResult result = event_test::parseTree("<a v=\"\xC3\xBC\">caf\xC3\xA9</a>");
  EXPECT_EQ(result.tree, "<a v=\"\\xC3\\xBC\">\"caf\\xC3\\xA9\"</a>");
}

// The declaration handler hands the transcoding service no name it could
// overrun: a long non-ASCII name gives no new transcoder (the texts stay
// UTF-8), and the declaration node is still made.  (The parser rejects such a
// name before it calls the handler; this drives the handler directly.)
TEST(TreeMode, UnusableEncodingNameKeepsUtf8Texts) {
  const std::string document = "<a/>";
  void *root = nullptr;
  xd_parse_error report{};
  xd_parse_error *report_pointer = &report;
  std::u16string name(50, u'\u9F8D');
  {
    XmlDomHandlers handlers(document.data(), static_cast<uint32_t>(document.size()), &root,
                            &report_pointer, XE_PARSE_BUILD_TREE);
    xercesc::XMLTranscoder *utf8 = handlers.transcoder;
    handlers.xmlDeclaration(u"1.0", name.c_str(), nullptr);
    EXPECT_EQ(handlers.transcoder, utf8);
    handlers.xmlDeclaration(u"1.0", u"ISO-8859-1", u"no");
    EXPECT_NE(handlers.transcoder, nullptr);
  }
  DomNode *tree = static_cast<DomNode *>(root);
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(nodeFirstChild(tree), nullptr);
  EXPECT_STREQ(nodeName(nodeFirstChild(tree)), "xml");
  EXPECT_STREQ(nodeValue(nodeFirstChild(tree)), "version=\"1.0\" encoding=\"UTF-8\"");
  ASSERT_NE(nodeLastChild(tree), nullptr);
  EXPECT_STREQ(nodeValue(nodeLastChild(tree)),
               "version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"");
  xe_xml_dom_free_node(tree, 0);
  cblxml_free(report.message);
}

// A text delivered in thousands of pieces is one node holding all of them.
TEST(TreeMode, ManyPiecesJoinIntoOneNode) {
  std::string body, joined;
  for (int i = 0; i < 20000; ++i) {
    body += "&lt;ab";
    joined += "<ab";
  }
  event_test::TreeResult result = event_test::parseTree("<a>" + body + "</a>");
  EXPECT_EQ(result.tree, "<a>\"" + joined + "\"</a>");
  EXPECT_EQ(result.link_problems, "");
}

// A text longer than the pieces the parser hands over (about a mebibyte)
// is one node holding every character, the multibyte ones that straddle a
// piece included, and the element after it is its sibling.
TEST(TreeMode, ATextOfManyPiecesIsWholeInOneNode) {
  std::string text;
  while (text.size() < 3000000) text += "ab\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x98\x80.";
  void *root = nullptr;
  const std::string document = "<a x=\"" + text.substr(0, 200) + "\">" + text + "<b/></a>";
  ASSERT_EQ(xe_xml_dom_parse(nullptr, document.data(), uint32_t(document.size()), &root, nullptr,
                             XE_PARSE_BUILD_TREE),
            XE_PARSE_OK);
  const DomNode *a = nodeFirstChild(static_cast<DomNode *>(root));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(nodeFirstChild(a), nullptr);
  EXPECT_EQ(std::string(nodeValue(nodeFirstAttribute(a))), text.substr(0, 200));
  EXPECT_TRUE(std::string(nodeValue(nodeFirstChild(a))) == text) << "the text differs";
  ASSERT_NE(nodeNextSibling(nodeFirstChild(a)), nullptr);
  EXPECT_STREQ(nodeName(nodeNextSibling(nodeFirstChild(a))), "b");
  xe_xml_dom_free_node(static_cast<DomNode *>(root), 1);
}

// Every level up to the nesting limit is built, and the text at the bottom
// lands in the innermost element.
TEST(TreeMode, DeepNestingBuildsEveryLevel) {
  const int depth = CBLXML_MAX_NESTING_DEPTH;
  std::string document;
  for (int i = 0; i < depth; ++i) document += "<e>";
  document += "t";
  for (int i = 0; i < depth; ++i) document += "</e>";
  event_test::TreeResult result = event_test::parseTree(document);
  std::string expected;
  for (int i = 0; i < depth; ++i) expected += "<e>";
  expected += "\"t\"";
  for (int i = 0; i < depth; ++i) expected += "</e>";
  EXPECT_EQ(result.tree, expected);
  EXPECT_EQ(result.link_problems, "");
}

}  // namespace
