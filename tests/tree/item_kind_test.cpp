// The kind of an item, from its flags and its name length alone: the one
// answer that record filling, tree building, search and the record
// operations all act on.
#include <gtest/gtest.h>

#include "tree/record_description.h"

namespace {

struct KindCase {
  uint32_t flags;
  uint32_t name_length;
  ItemKind kind;
};

constexpr uint32_t kAttribute = CBLXML_ITEM_ATTRIBUTE;
constexpr uint32_t kNameFromChild = CBLXML_ITEM_NAME_FROM_CHILD;
constexpr uint32_t kNamespaceFromChild = CBLXML_ITEM_NAMESPACE_FROM_CHILD;
constexpr uint32_t kHoldsName = CBLXML_ITEM_HOLDS_NAME;
constexpr uint32_t kHoldsNamespace = CBLXML_ITEM_HOLDS_NAMESPACE;
constexpr uint32_t kInstruction = CBLXML_ITEM_PROCESSING_INSTRUCTION;

const KindCase kKindCases[] = {
    // Named or not, without kind flags: element or text.
    {0, 4, ITEM_KIND_ELEMENT},
    {0, 0, ITEM_KIND_TEXT},
    // Bits that say nothing of the kind change nothing.
    {CBLXML_ITEM_CONVERSION_FLAG | CBLXML_ITEM_ALWAYS_MAXIMUM, 0, ITEM_KIND_TEXT},
    {CBLXML_ITEM_CONVERSION_FLAG | 0x0100u, 3, ITEM_KIND_ELEMENT},
    {kNamespaceFromChild, 0, ITEM_KIND_TEXT},
    {kNamespaceFromChild, 5, ITEM_KIND_ELEMENT},
    // A name taken from a child item makes an element, whatever the width.
    {kNameFromChild, 8, ITEM_KIND_ELEMENT},
    {kNameFromChild, 0, ITEM_KIND_ELEMENT},
    {kNameFromChild | kNamespaceFromChild, 4, ITEM_KIND_ELEMENT},
    // The attribute flag, with or without a name.
    {kAttribute, 2, ITEM_KIND_ATTRIBUTE},
    {kAttribute, 0, ITEM_KIND_ATTRIBUTE},
    {kAttribute | kNameFromChild, 3, ITEM_KIND_ATTRIBUTE},
    // The kind flags decide before the name length.
    {kInstruction, 0, ITEM_KIND_PROCESSING_INSTRUCTION},
    {kInstruction, 6, ITEM_KIND_PROCESSING_INSTRUCTION},
    {kHoldsName, 0, ITEM_KIND_HOLDS_NAME},
    {kHoldsName, 4, ITEM_KIND_HOLDS_NAME},
    {kHoldsNamespace, 0, ITEM_KIND_HOLDS_NAMESPACE},
    {kHoldsNamespace, 4, ITEM_KIND_HOLDS_NAMESPACE},
    // Several kind flags at once: attribute, instruction, name, namespace.
    {kAttribute | kInstruction | kHoldsName, 1, ITEM_KIND_ATTRIBUTE},
    {kInstruction | kHoldsName | kHoldsNamespace, 0, ITEM_KIND_PROCESSING_INSTRUCTION},
    {kHoldsName | kHoldsNamespace, 0, ITEM_KIND_HOLDS_NAME},
    {kHoldsNamespace | kNameFromChild, 2, ITEM_KIND_HOLDS_NAMESPACE},
};

TEST(ItemKind, FromFlagsAndNameLength) {
  for (const KindCase &row : kKindCases) {
    ItemDescriptor item{};
    item.item_flags = row.flags;
    item.name_length = row.name_length;
    EXPECT_EQ(itemKind(&item), row.kind)
        << "flags 0x" << std::hex << row.flags << std::dec << ", name length " << row.name_length;
    EXPECT_EQ(itemHoldsNameOrNamespace(&item) != 0,
              row.kind == ITEM_KIND_HOLDS_NAME || row.kind == ITEM_KIND_HOLDS_NAMESPACE);
  }
}

}  // namespace
