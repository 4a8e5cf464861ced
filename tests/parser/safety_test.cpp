// Safe parsing: a document never makes the parser open a file that the
// document names (external entities, external DTD subsets, schema
// locations), while the program's own schema list still loads; entity
// expansion and element nesting are bounded.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "spine_test_support.hpp"

namespace {

using spine_test::EventParse;
using spine_test::TemporaryFile;
using spine_test::TreeParse;

constexpr char kSecret[] = "SECRET-FILE-CONTENT";

// Whether any node of the tree holds the secret text (walked with a loop).
bool treeHolds(DomNode *root, const char *needle) {
  DomNode *node = root;
  while (node != nullptr) {
    for (DomNode *attribute = nodeFirstAttribute(node); attribute != nullptr;
         attribute = nodeNextSibling(attribute)) {
      if (nodeValue(attribute) != nullptr && strstr(nodeValue(attribute), needle) != nullptr)
        return true;
    }
    if (nodeValue(node) != nullptr && strstr(nodeValue(node), needle) != nullptr) return true;
    if (nodeFirstChild(node) != nullptr) {
      node = nodeFirstChild(node);
      continue;
    }
    while (node != nullptr && node != root && nodeNextSibling(node) == nullptr)
      node = nodeParent(node);
    if (node == nullptr || node == root) break;
    node = nodeNextSibling(node);
  }
  return false;
}

bool eventsHold(const EventParse &parse, const char *needle) {
  for (const auto &event : parse.events) {
    if (event.text.find(needle) != std::string::npos) return true;
  }
  return false;
}

struct ExternalCase {
  const char *label;
  std::string document;
  // Whether a parse that does not validate reports it: an external subset is
  // simply not read there (an entity it would declare is then skipped).
  bool reported_without_validation;
};

// Documents that name a real file holding the secret, in each way a
// document can ask for a file.
class ExternalResources : public ::testing::Test {
 protected:
  TemporaryFile text_file{".txt", kSecret};
  TemporaryFile entity_file{".ent", std::string("<!ENTITY leak \"") + kSecret + "\">"};
  TemporaryFile dtd_file{".dtd", std::string("<!ENTITY leak \"") + kSecret +
                                     "\"><!ELEMENT a (#PCDATA)>"};

  std::vector<ExternalCase> cases() const {
    return {
        {"external general entity",
         "<!DOCTYPE a [<!ENTITY e SYSTEM \"file://" + text_file.path() + "\">]><a>&e;</a>", true},
        {"external general entity, plain path",
         "<!DOCTYPE a [<!ENTITY e SYSTEM \"" + text_file.path() + "\">]><a>&e;</a>", true},
        {"external parameter entity",
         "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + entity_file.path() + "\"> %p;]><a>&leak;</a>",
         true},
        {"external subset", "<!DOCTYPE a SYSTEM \"" + dtd_file.path() + "\"><a>&leak;</a>",
         false},
    };
  }
};

TEST_F(ExternalResources, EventModeNeverReadsTheFile) {
  for (const auto &c : cases()) {
    SCOPED_TRACE(c.label);
    EventParse parse = spine_test::parseEvents(c.document, 0);
    EXPECT_FALSE(eventsHold(parse, kSecret));
    ASSERT_FALSE(parse.events.empty());
    if (!c.reported_without_validation) continue;
    // The reference cannot be honoured: the parse reports it.
    EXPECT_EQ(parse.events.back().name, "EXCEPTION");
    EXPECT_NE(parse.events.back().code, 0);
  }
}

TEST_F(ExternalResources, TreeModesNeverReadTheFile) {
  for (uint32_t mode : {XE_PARSE_BUILD_TREE, XE_PARSE_BUILD_TREE | XE_PARSE_VALIDATE,
                        XE_PARSE_BUILD_TREE | XE_PARSE_VALIDATE_ONLY}) {
    for (const auto &c : cases()) {
      SCOPED_TRACE(std::string(c.label) + ", mode " + std::to_string(mode));
      TreeParse parse;
      spine_test::parseTree(parse, c.document, mode);
      EXPECT_FALSE(treeHolds(parse.document, kSecret));
      if (mode == XE_PARSE_BUILD_TREE && !c.reported_without_validation) continue;
      EXPECT_EQ(parse.status, XE_PARSE_FAILED);
      EXPECT_NE(parse.report.line, 0);
    }
  }
}

// A schema that gives element a default attribute "origin": whether the
// attribute appears tells whether the schema was read.
std::string markingSchema(const char *marker) {
  return std::string(
             "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
             "<xs:element name=\"a\"><xs:complexType><xs:simpleContent>"
             "<xs:extension base=\"xs:string\">"
             "<xs:attribute name=\"origin\" type=\"xs:string\" default=\"") +
         marker +
         "\"/></xs:extension></xs:simpleContent></xs:complexType></xs:element>"
         "</xs:schema>";
}

TEST(SchemaLocations, OnlyTheProgramsSchemaListLoads) {
  TemporaryFile document_schema(".xsd", markingSchema(kSecret));
  TemporaryFile program_schema(".xsd", markingSchema("program"));
  std::string document =
      "<a xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:noNamespaceSchemaLocation=\"" +
      document_schema.path() + "\">text</a>";
  const uint32_t mode = XE_PARSE_BUILD_TREE | XE_PARSE_VALIDATE;

  {
    SCOPED_TRACE("the document's schema location alone");
    TreeParse parse;
    spine_test::parseTree(parse, document, mode);
    EXPECT_FALSE(treeHolds(parse.document, kSecret));
    // Without a grammar the validating parse fails.
    EXPECT_EQ(parse.status, XE_PARSE_FAILED);
  }
  {
    SCOPED_TRACE("the program's schema list, runs of spaces, a name that fails");
    std::string schemas = "   /nonexistent/missing.xsd    " + program_schema.path() + "  ";
    TreeParse parse;
    spine_test::parseTree(parse, document, mode, schemas.c_str());
    EXPECT_EQ(parse.status, XE_PARSE_OK) << parse.message;
    EXPECT_FALSE(treeHolds(parse.document, kSecret));
    DomNode *a = spine_test::childElement(parse.document, "a");
    ASSERT_NE(a, nullptr);
    bool marked = false;
    for (DomNode *attribute = nodeFirstAttribute(a); attribute != nullptr;
         attribute = nodeNextSibling(attribute)) {
      if (strcmp(nodeName(attribute), "origin") == 0 && nodeValue(attribute) != nullptr &&
          strcmp(nodeValue(attribute), "program") == 0)
        marked = true;
    }
    EXPECT_TRUE(marked);
  }
  {
    SCOPED_TRACE("validation only, against the program's schema");
    TreeParse parse;
    spine_test::parseTree(parse, "<a>text</a>", XE_PARSE_BUILD_TREE | XE_PARSE_VALIDATE_ONLY,
                          program_schema.path().c_str(), false);
    EXPECT_EQ(parse.status, XE_PARSE_OK) << parse.message;
    TreeParse invalid;
    spine_test::parseTree(invalid, "<b>text</b>", XE_PARSE_BUILD_TREE | XE_PARSE_VALIDATE_ONLY,
                          program_schema.path().c_str(), false);
    EXPECT_EQ(invalid.status, XE_PARSE_FAILED);
  }
}

// Ten levels of ten references: a billion "lol"s if expanded fully.
std::string billionLaughs(bool in_attribute) {
  std::string dtd = "<!DOCTYPE lolz [<!ENTITY lol0 \"lol\">";
  for (int level = 1; level <= 9; ++level) {
    dtd += "<!ENTITY lol" + std::to_string(level) + " \"";
    for (int i = 0; i < 10; ++i) dtd += "&lol" + std::to_string(level - 1) + ";";
    dtd += "\">";
  }
  dtd += "]>";
  return in_attribute ? dtd + "<lolz a=\"&lol9;\"/>" : dtd + "<lolz>&lol9;</lolz>";
}

TEST(EntityExpansion, NestedDefinitionsEndInAnError) {
  for (bool in_attribute : {false, true}) {
    SCOPED_TRACE(in_attribute ? "in an attribute value" : "in content");
    std::string document = billionLaughs(in_attribute);
    EventParse events = spine_test::parseEvents(document, 0);
    ASSERT_FALSE(events.events.empty());
    EXPECT_EQ(events.events.back().name, "EXCEPTION");
    size_t delivered = 0;
    for (const auto &event : events.events) delivered += event.text.size();
    // Far below the billion characters of the full expansion.
    EXPECT_LT(delivered, size_t(10) * 1000 * 1000);

    TreeParse tree;
    spine_test::parseTree(tree, document, XE_PARSE_BUILD_TREE);
    EXPECT_EQ(tree.status, XE_PARSE_FAILED);
    EXPECT_NE(tree.report.code, 0u);
  }
}

// An internal entity used a few times still expands.
TEST(EntityExpansion, OrdinaryInternalEntitiesStillExpand) {
  EventParse parse = spine_test::parseEvents(
      "<!DOCTYPE a [<!ENTITY who \"world\">]><a>hello &who;</a>", 0);
  std::string content;
  for (const auto &event : parse.events) {
    EXPECT_NE(event.name, "EXCEPTION") << event.text;
    if (event.name == "CONTENT-CHARACTERS") content += event.text;
  }
  EXPECT_NE(content.find("world"), std::string::npos);
}

std::string nestedDocument(size_t levels) {
  std::string document;
  document.reserve(levels * 7 + 8);
  for (size_t i = 0; i < levels; ++i) document += "<a>";
  document += "x";
  for (size_t i = 0; i < levels; ++i) document += "</a>";
  return document;
}

TEST(NestingLimit, DocumentAtTheLimitParses) {
  std::string document = nestedDocument(CBLXML_MAX_NESTING_DEPTH);
  EventParse events = spine_test::parseEvents(document, 0);
  ASSERT_FALSE(events.events.empty());
  EXPECT_EQ(events.events.back().name, "END-OF-DOCUMENT");
  TreeParse tree;
  spine_test::parseTree(tree, document, XE_PARSE_BUILD_TREE);
  EXPECT_EQ(tree.status, XE_PARSE_OK) << tree.message;
}

TEST(NestingLimit, OneLevelMoreEndsAsAFatalError) {
  std::string document = nestedDocument(CBLXML_MAX_NESTING_DEPTH + 1);
  EventParse events = spine_test::parseEvents(document, 0);
  ASSERT_FALSE(events.events.empty());
  const auto &last = events.events.back();
  EXPECT_EQ(last.name, "EXCEPTION");
  EXPECT_EQ(last.code, 201);
  // The text is the document up to the position of the error: through the
  // start tag that went one level too deep.
  size_t opened = size_t(CBLXML_MAX_NESTING_DEPTH + 1) * 3;
  EXPECT_GE(last.text.size(), opened - 3);
  EXPECT_LE(last.text.size(), opened + 1);
  EXPECT_EQ(last.text, document.substr(0, last.text.size()));
  EXPECT_EQ(events.status, XE_PARSE_FAILED);

  TreeParse tree;
  spine_test::parseTree(tree, document, XE_PARSE_BUILD_TREE);
  EXPECT_EQ(tree.status, XE_PARSE_FAILED);
  EXPECT_EQ(tree.report.line, 1);
  EXPECT_GT(tree.report.column, 0);
  EXPECT_NE(tree.message.find("nesting"), std::string::npos);

  TreeParse validate_only;
  spine_test::parseTree(validate_only, document, XE_PARSE_BUILD_TREE | XE_PARSE_VALIDATE_ONLY,
                        nullptr, false);
  EXPECT_EQ(validate_only.status, XE_PARSE_FAILED);
}

// A million levels end at the limit instead of costing the square of the
// depth in the parser's namespace scan.
TEST(NestingLimit, MillionLevelsEndAtTheLimit) {
  std::string document = nestedDocument(1000 * 1000);
  EventParse events = spine_test::parseEvents(document, 0);
  ASSERT_FALSE(events.events.empty());
  EXPECT_EQ(events.events.back().name, "EXCEPTION");
  size_t starts = 0;
  for (const auto &event : events.events) starts += event.name == "START-OF-ELEMENT";
  EXPECT_EQ(starts, size_t(CBLXML_MAX_NESTING_DEPTH));

  TreeParse tree;
  spine_test::parseTree(tree, document, XE_PARSE_BUILD_TREE);
  EXPECT_EQ(tree.status, XE_PARSE_FAILED);
}

}  // namespace
