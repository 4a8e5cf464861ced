// A tree of 100,000 levels, made with the tree's constructors as a program's
// insertions make it, written as a whole document with its internal DTD:
// the writer, the DTD and the release of the tree walk it with loops, so
// the depth cannot exhaust the stack, in any build.
#include <gtest/gtest.h>

#include <string>

#include "base/memory.h"
#include "tree/dom_node.h"
#include "tree/record_layout_builder.hpp"
#include "xmlfile/xmlfile_fixture.hpp"

namespace {

using cblxml_test::FileBlock;
using cblxml_test::RecordTable;
using cblxml_test::ScratchFolder;

constexpr int kLevels = 100000;

// orders > n > n > ... (kLevels elements n) > "leaf", as the file's
// document, with the flag of a changed tree so that the whole write
// outputs it.
void attachDeepTree(XmlFileControlBlock *block) {
  DomNode *document = nullptr;
  ASSERT_EQ(xe_xml_dom_doc_node(&document), 0);
  DomNode *parent = nullptr;
  ASSERT_EQ(xe_xml_dom_element_node(document, &parent, "orders", nullptr), 0);
  appendChildNode(document, parent);
  for (int level = 0; level < kLevels; ++level) {
    DomNode *child = nullptr;
    ASSERT_EQ(xe_xml_dom_element_node(document, &child, "n", nullptr), 0);
    appendChildNode(parent, child);
    parent = child;
  }
  DomNode *text = nullptr;
  ASSERT_EQ(xe_xml_dom_text_node(document, &text, "leaf", 4, 0), 0);
  appendChildNode(parent, text);
  auto *state = static_cast<DocumentState *>(cblxml_allocate_zeroed(sizeof(DocumentState)));
  ASSERT_NE(state, nullptr);
  state->document_node = document;
  state->cursor = nodeFirstChild(document);
  block->document = state;
  block->document_record = 1;
  block->flags |= CBLXML_FILE_CHANGED;
}

std::string repeated(const std::string &piece, int times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(DeepTreeWrite, HundredThousandLevelsWithTheirDeclarations) {
  const long live_before = cblxml_live_blocks();
  RecordTable records({{"1 orders", "2 n PIC X(4)"}});
  ScratchFolder folder;
  FileBlock file;
  file.block.records = records.records();
  file.block.record_count = records.count();
  file.block.record_number = 1;
  file.block.item = records.layout(0).item("orders");
  std::string type_name = "orders";
  file.block.document_type_name = &type_name[0];
  file.block.document_type_name_length = 6;
  file.block.flags = CBLXML_FILE_NO_LINE_ENDS;
  file.setName(folder.file("deep.xml"), 64);
  ASSERT_EQ(file.open(CBLXML_OPEN_OUTPUT), 0);
  attachDeepTree(&file.block);
  ASSERT_FALSE(HasFatalFailure());

  const int32_t status = file.call(CBLXML_OPERATION_WRITE_DOCUMENT);
  EXPECT_EQ(file.block.document, nullptr);
  EXPECT_EQ(file.close(), 0);
  const std::string written = cblxml_test::readFile(folder.file("deep.xml"));
  EXPECT_EQ(status, int32_t(written.size()));
  const std::string body =
      "<orders>" + repeated("<n>", kLevels) + "leaf" + repeated("</n>", kLevels) + "</orders>";
  ASSERT_GT(written.size(), body.size());
  EXPECT_EQ(written.substr(written.size() - body.size()), body);
  const std::string declarations = written.substr(0, written.size() - body.size());
  EXPECT_EQ(declarations.rfind("<!DOCTYPE orders [", 0), 0u) << declarations.substr(0, 200);
  EXPECT_NE(declarations.find("<!ELEMENT orders (n*)>"), std::string::npos)
      << declarations.substr(0, 200);
  EXPECT_EQ(declarations.substr(declarations.size() - 2), "]>");
  EXPECT_EQ(cblxml_live_blocks(), live_before);
}

}  // namespace
