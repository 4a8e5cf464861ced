// Allocation failures: every constructor, and the conversion description,
// is run with its first, second, ... allocation failing until it succeeds.
// Each failure must report 1 with a null result and leave nothing behind
// (the leak listener fails a test that leaves a block live).
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <functional>
#include <string>

#include "tree/dom_node.h"
#include "tree/record_description.h"
#include "tree/record_layout_builder.hpp"
#include "base/memory.h"
#include "support/allocation_sweep.hpp"

namespace {

struct AllocationFailures : ::testing::Test {
  DomNode *document = nullptr;
  void SetUp() override { ASSERT_EQ(xe_xml_dom_doc_node(&document), 0); }
  void TearDown() override {
    cblxml_fail_allocations_after(-1);
    xe_xml_dom_free_node(document, 1);
  }

  // Runs make with each allocation failing in turn (the sweep helper, both
  // modes) until it succeeds; returns how many allocations success took.
  long sweep(const char *label, const std::function<int(DomNode **)> &make) {
    SCOPED_TRACE(label);
    long taken = -1;
    cblxml_test::sweepAllocationFailures(
        [&](const cblxml_test::FailurePoint &point, bool *completed) {
          DomNode *node = document;  // must be overwritten
          point.arm();
          int result = make(&node);
          point.disarm();
          if (result == 0) {
            EXPECT_NE(node, nullptr) << label;
            xe_xml_dom_free_node(node, 0);
            if (!point.transient && taken < 0) taken = point.failing;
            *completed = true;
            return;
          }
          EXPECT_EQ(result, 1) << label << " after " << point.failing;
          EXPECT_EQ(node, nullptr) << label << " after " << point.failing;
        },
        16);
    return taken;
  }
};

// A node takes one block with its name and, for an attribute or a short
// text, its value; a namespace or a long text takes one more.
TEST_F(AllocationFailures, ConstructorsCleanUp) {
  EXPECT_EQ(sweep("document", [](DomNode **out) { return xe_xml_dom_doc_node(out); }), 1);
  EXPECT_EQ(sweep("element", [&](DomNode **out) {
              return xe_xml_dom_element_node(document, out, "e", "urn:e");
            }), 2);
  EXPECT_EQ(sweep("attribute", [&](DomNode **out) {
              return xe_xml_dom_attr_node(document, out, "a", "urn:a", "v");
            }), 2);
  EXPECT_EQ(sweep("text", [&](DomNode **out) {
              return xe_xml_dom_text_node(document, out, "t", 1, 0);
            }), 1);
  const std::string long_text(200, 'x');
  EXPECT_EQ(sweep("long text", [&](DomNode **out) {
              return xe_xml_dom_text_node(document, out, long_text.data(), long_text.size(), 0);
            }), 2);
  // A failed instruction node leaves target and data with the caller; a
  // node made takes them over.  Each step makes its own copies.
  long taken = -1;
  cblxml_test::sweepAllocationFailures(
      [&](const cblxml_test::FailurePoint &point, bool *completed) {
        char *target = cblxml_copy_text("target", 6);
        char *data = cblxml_copy_text("data", 4);
        DomNode *node = document;  // must be overwritten
        point.arm();
        int result = xe_xml_dom_pi_node(document, &node, target, data);
        point.disarm();
        if (result == 0) {
          EXPECT_NE(node, nullptr) << "instruction";
          xe_xml_dom_free_node(node, 0);
          if (!point.transient && taken < 0) taken = point.failing;
          *completed = true;
          return;
        }
        EXPECT_EQ(result, 1) << "instruction after " << point.failing;
        EXPECT_EQ(node, nullptr) << "instruction after " << point.failing;
        EXPECT_STREQ(target, "target");
        cblxml_free(target);
        cblxml_free(data);
      },
      16);
  EXPECT_EQ(taken, 1);  // freed target and data with the node
}

TEST_F(AllocationFailures, ConversionDescriptionFormatCopy) {
  cblxml_test::RecordLayout layout{"01 r", "05 amount PIC ZZ9.99"};
  RecordDescription record = layout.description();
  xe_xml_rec_link(&record, 1);
  ConversionDescription description;
  cblxml_fail_allocations_after(0);
  EXPECT_EQ(fillConversionDescription(layout.item("amount"), &description), 1);
  cblxml_fail_allocations_after(-1);
  ConversionDescription zero;
  memset(&zero, 0, sizeof zero);
  EXPECT_EQ(memcmp(&description, &zero, sizeof zero), 0);
  ASSERT_EQ(fillConversionDescription(layout.item("amount"), &description), 0);
  releaseConversionDescription(&description);
}

// A value kept in its node's block moves to a block of its own when it
// grows, keeping its bytes; a failed move leaves it as it was; a value of
// its own is resized in place.  Freeing the node frees whichever it is.
TEST_F(AllocationFailures, NodeValuesGrowOutOfTheNodeBlock) {
  DomNode *text = nullptr;
  ASSERT_EQ(xe_xml_dom_text_node(document, &text, "short", 5, 0), 0);
  const char *in_block = nodeValue(text);
  EXPECT_EQ(in_block, resizeNodeValue(text, 6, 6)) << "an exact slot stays";
  cblxml_fail_allocations_after(0);
  EXPECT_EQ(nullptr, resizeNodeValue(text, 6, 64));
  cblxml_fail_allocations_after(-1);
  EXPECT_EQ(in_block, nodeValue(text));
  EXPECT_STREQ("short", nodeValue(text));
  char *grown = resizeNodeValue(text, 6, 64);
  ASSERT_NE(nullptr, grown);
  EXPECT_NE(in_block, grown);
  EXPECT_STREQ("short", grown);
  memcpy(grown + 5, " and longer", 12);
  char *resized = resizeNodeValue(text, 17, 17);
  ASSERT_NE(nullptr, resized);
  EXPECT_STREQ("short and longer", nodeValue(text));
  xe_xml_dom_free_node(text, 0);

  DomNode *attribute = nullptr;
  ASSERT_EQ(xe_xml_dom_attr_node(document, &attribute, "id", "", "00000001"), 0);
  EXPECT_STREQ("id", nodeName(attribute));
  EXPECT_EQ(nullptr, nodeNamespaceUri(attribute));
  EXPECT_STREQ("00000001", nodeValue(attribute));
  xe_xml_dom_free_node(attribute, 0);
  ASSERT_EQ(xe_xml_dom_attr_node(document, &attribute, "", "", ""), 0);
  EXPECT_EQ(nullptr, nodeName(attribute));
  EXPECT_EQ(nullptr, nodeValue(attribute));
  xe_xml_dom_free_node(attribute, 0);
}

}  // namespace
