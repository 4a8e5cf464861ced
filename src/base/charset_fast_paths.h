/*
 * Character-set fast paths of cobstringconvert: the conversions between
 * UTF-8 and the program's character set that need no iconv call, because
 * the result follows from the bytes alone.
 *
 *   set kind          UTF-8 -> program set            program set -> UTF-8
 *   Latin-1           code points up to U+00FF, one   every byte, one or two
 *                     byte each                       bytes
 *   UTF-8             valid UTF-8, as it stands       valid UTF-8, as it stands
 *   ASCII-based       ASCII text, as it stands        ASCII text, as it stands
 *
 * A fast path takes only text whose result it knows exactly: invalid UTF-8,
 * a character the set lacks and a result longer than a 32-bit length are
 * left to the iconv path, which reports them.  Where a fast path converts,
 * its bytes, lengths and status are those of the iconv path: the destination
 * receives the whole characters that fit, and the full length is reported.
 */
#ifndef CBLXML_BASE_CHARSET_FAST_PATHS_H
#define CBLXML_BASE_CHARSET_FAST_PATHS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* How a program character set relates to UTF-8, for the fast paths. */
enum HostSetKind {
  HOST_SET_GENERAL = 0,     /* no fast path: every text goes through iconv */
  HOST_SET_LATIN1 = 1,      /* ISO-8859-1: bytes are the code points 0 to 255 */
  HOST_SET_UTF8 = 2,        /* UTF-8 itself */
  HOST_SET_ASCII_BASED = 3  /* writes and reads ASCII as the same bytes */
};

/* The kind of a character set known by its name alone (NUL-terminated):
 * HOST_SET_LATIN1 or HOST_SET_UTF8 for their usual names in any case,
 * HOST_SET_GENERAL for every other name (whose ASCII behaviour only a probe
 * of the converter can tell). */
int host_set_kind_of_name(const char *charset);

/* The number of bytes of text before its first byte that is not ASCII
 * (length when all are ASCII). */
size_t host_ascii_prefix(const void *text, size_t length);

/* The results of host_fast_convert. */
#define HOST_FAST_TAKEN   1 /* converted: *needed and *written are set */
#define HOST_FAST_DECLINE 0 /* left to the iconv path; nothing written */

/*
 * Converts length bytes of source between UTF-8 and a set of kind set_kind
 * (to_program nonzero: UTF-8 to the set; otherwise the set to UTF-8).  When
 * the text is one a fast path takes: *needed receives the full length of
 * the result, and, with destination not null, the whole characters that fit
 * in capacity bytes are written and *written receives their length; returns
 * HOST_FAST_TAKEN.  Otherwise returns HOST_FAST_DECLINE with nothing
 * written.  Allocates nothing.
 */
int host_fast_convert(int set_kind, int to_program, const void *source, uint32_t length,
                      void *destination, uint32_t capacity, uint32_t *needed,
                      uint32_t *written);

#ifdef __cplusplus
}
#endif

#endif
