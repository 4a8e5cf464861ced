/*
 * The library's one allocator.  Every block that the library allocates for
 * itself (tree nodes and strings, event records and texts, control block
 * buffers, HTTP replies) comes from cblxml_allocate and its siblings and goes
 * back through cblxml_free, so that
 *   - tests can make the Nth allocation fail and check that each operation
 *     cleans up and reports (cblxml_fail_allocations_after), and
 *   - tests can see every block still live when they end (cblxml_live_blocks),
 *     and, once they ask for it (cblxml_count_bytes), the most bytes the
 *     library held at once (cblxml_peak_bytes).
 * Blocks are C allocator blocks underneath; a block of this allocator must be
 * released with cblxml_free, never with free.  Every entry may be called from
 * any thread.
 */
#ifndef CBLXML_BASE_MEMORY_H
#define CBLXML_BASE_MEMORY_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* size bytes (at least one), or null when the allocation fails or an armed
 * failure is due. */
void *cblxml_allocate(size_t size);
/* As cblxml_allocate, the bytes set to zero. */
void *cblxml_allocate_zeroed(size_t size);
/* block resized to size bytes (block null: a new block).  On failure null,
 * and block is still valid and unchanged. */
void *cblxml_reallocate(void *block, size_t size);
/* Releases a block of this allocator; null is ignored. */
void cblxml_free(void *block);
/* A new block holding the length bytes of text followed by a zero byte, or
 * null on failure.  text may be null when length is 0. */
char *cblxml_copy_text(const void *text, size_t length);
/* The text of a COBOL field (a file name, an address, a schema list):
 * without the spaces that pad its end, and with skip_leading also without
 * those before it.  cblxml_field_text gives its start and *length its
 * length (field null: length 0); cblxml_copy_field a new NUL-terminated
 * copy of it, or null on failure. */
const char *cblxml_field_text(const char *field, uint32_t *length, int skip_leading);
char *cblxml_copy_field(const char *field, uint32_t length, int skip_leading);
/* Makes the whole pages inside the size bytes at block (a part of a block
 * of this allocator that is about to be filled) present and writable in one
 * call, where the system can, so that filling them takes no page fault per
 * page.  Nothing else changes: the bytes, the block and its size are as
 * before; where the call is not available this does nothing. */
void cblxml_prepare_pages(void *block, size_t size);

/* ---- Test hooks ------------------------------------------------------------ */

/* The allocation after the next count ones fails, and every one after it
 * too, until disarmed with a negative count.  Process-wide. */
void cblxml_fail_allocations_after(long count);
/* The allocation after the next count ones fails, and only it: the ones
 * after it succeed (a negative count disarms).  Process-wide. */
void cblxml_fail_allocation_once(long count);
/* Allocations refused since a failure was last armed (a count of 0 or
 * more; disarming keeps the figure): 0 when the armed failure was not
 * reached. */
long cblxml_refused_allocations(void);
/* Blocks allocated and not yet freed, process-wide. */
long cblxml_live_blocks(void);
/* Counts bytes from now on, process-wide; it stays on.  Call it while no
 * block of the library is live (at the start of a test): a block allocated
 * before it is subtracted when it is freed without having been added, and
 * live bytes would come out too low. */
void cblxml_count_bytes(void);
/* The usable bytes of the blocks allocated since counting began, less
 * those freed, process-wide (0 while bytes are not counted). */
size_t cblxml_live_bytes(void);
/* The most that cblxml_live_bytes has been since the last reset. */
size_t cblxml_peak_bytes(void);
/* Starts a new peak from the bytes live now. */
void cblxml_reset_peak_bytes(void);

#ifdef __cplusplus
}
#endif

#endif
