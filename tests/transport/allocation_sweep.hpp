// Test helper for allocation-failure sweeps over the record builder and
// the tree updates: makes every allocation from the Nth on fail, in the
// library's allocator and, while the document tree still has an
// allocator of its own, in the tree's too.
#ifndef CBLXML_TESTS_TRANSPORT_ALLOCATION_SWEEP_HPP
#define CBLXML_TESTS_TRANSPORT_ALLOCATION_SWEEP_HPP

#include "host/memory.h"
#include "tree/dom_node.h"

#if __has_include("tree/tree_allocation.h")
#include "tree/tree_allocation.h"
#define CBLXML_TEST_TREE_HAS_OWN_ALLOCATOR 1
#else
#define CBLXML_TEST_TREE_HAS_OWN_ALLOCATOR 0
#endif

namespace allocation_sweep {

// Every allocation after the next count ones fails; a negative count
// disarms.
inline void failAllocationsAfter(long count) {
  cblxml_fail_allocations_after(count);
#if CBLXML_TEST_TREE_HAS_OWN_ALLOCATOR
  treeFailAllocationsAfter(count);
#endif
}

// Library blocks that freeing the tree below root releases in a way the
// library's count does not see: a processing instruction's target and data
// are library blocks handed to the tree, and while the tree frees with the
// C allocator directly they stay counted.  0 once the tree frees through
// the library's allocator.
inline long blocksTheTreeFreesUncounted(const DomNode *root) {
#if CBLXML_TEST_TREE_HAS_OWN_ALLOCATOR
  long blocks = 0;
  for (const DomNode *node = root; node != nullptr; node = nextInDocumentOrder(node, root))
    if (node->kind == DOM_PROCESSING_INSTRUCTION)
      blocks += (node->name != nullptr) + (node->value != nullptr);
  return blocks;
#else
  (void)root;
  return 0;
#endif
}

}  // namespace allocation_sweep

#endif
