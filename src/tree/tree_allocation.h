/*
 * Document tree allocations: every node and string that the tree and the
 * record layer allocate goes through treeAllocate, so that tests can make
 * the Nth allocation fail and check that each operation cleans up and
 * reports.  Memory comes from the C allocator and is released with free
 * (other layers grow node strings with realloc).
 */
#ifndef CBLXML_TREE_TREE_ALLOCATION_H
#define CBLXML_TREE_TREE_ALLOCATION_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* size bytes from malloc, zero-filled when zeroed is nonzero; null when
 * the allocation fails or an armed failure is due. */
void *treeAllocate(size_t size, int zeroed);

/* Test hook: the allocation after the next count ones fails, and every one
 * after it too, until disarmed with a negative count.  Process-wide. */
void treeFailAllocationsAfter(long count);

#ifdef __cplusplus
}
#endif

#endif
