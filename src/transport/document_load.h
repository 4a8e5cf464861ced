/*
 * Document transport, loading: fetching the text of an XML file's next
 * document from its source (a host stream, which also serves the CGI input;
 * an http(s) address; the program's data item; or a path the parser reads
 * itself), parsing it into the file's tree, and the services the loader is
 * made of.  xe_xmlio_parse_stream itself is declared in include/cblxml.h.
 */
#ifndef CBLXML_TRANSPORT_DOCUMENT_LOAD_H
#define CBLXML_TRANSPORT_DOCUMENT_LOAD_H

#include <stdint.h>

#include "cblxml_layouts.h"
#include "host/host_runtime.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The first buffer of a stream read, and the unused room past which the
 * finished buffer is trimmed to its text. */
#define DOCUMENT_READ_FIRST_CAPACITY 4096u
/* No read limit. */
#define DOCUMENT_READ_UNLIMITED 0xFFFFFFFFu
/* The environment value that limits CGI input. */
#define DOCUMENT_CGI_LENGTH_VARIABLE "CONTENT_LENGTH"

/*
 * The read limit of CGI input: the value of CONTENT_LENGTH read as a
 * decimal number after optional white space, DOCUMENT_READ_UNLIMITED when
 * it is not set, does not start with a number, is 0, is negative or does
 * not fit 32 bits.
 */
uint32_t cgiReadLimit(void);

/*
 * Reads the stream to its end, or until limit bytes, into a new buffer from
 * cblxml_allocate: the capacity starts at 4096 bytes (clipped to the limit)
 * and doubles while the buffer fills; the text is followed by a zero byte,
 * and a buffer left with more than 4096 unused bytes is trimmed to the text.
 * Returns 0 with *text (OUT, owned by the caller) and *length (OUT, not
 * counting the zero byte); a source at its end gives length 0.  Returns
 * CBLXML_STATUS_STREAM_READ with *text null and *length 0 when the stream's
 * error word says it failed (0x12, 0x1f), when the text goes on past the
 * document limit (host_document_limit), or when memory runs out.
 */
int32_t readWholeStream(HostStream *stream, uint32_t limit, char **text, uint32_t *length);

/*
 * readWholeStream for a file whose size is known (expected bytes): the
 * first buffer has room for all of it and the read that finds its end, so
 * a file of that size is read with no buffer grown or copied; a file that
 * changed since is still read whole, as readWholeStream reads it.
 */
int32_t readWholeStreamOfSize(HostStream *stream, uint32_t limit, uint64_t expected,
                              char **text, uint32_t *length);

/*
 * The byte offset in text of the parser's error position (line and column,
 * both 1-based, the column counted in characters as the parser counts
 * them), exactly in the document's own encoding: the encoding the parser
 * found from the byte-order mark, the first bytes and the XML declaration
 * of text.  Line ends are those the parser counts (line feed, carriage
 * return, the pair of them).  The result is at most length.  When the
 * encoding cannot be decoded, columns are taken as bytes.
 */
uint32_t errorOffset(const char *text, uint32_t length, int32_t column, int32_t line);

/*
 * Releases the text waiting in the block's buffer (or the path open left
 * there), whatever its form: after a load that left a further document,
 * buffer points at the rest inside the block that holds the source's whole
 * text (flag CBLXML_FILE_REST_OF_TEXT), so that no load copies what is left.
 * buffer becomes null and the flag clear; buffer_length is left as it is.
 */
void releasePendingText(XmlFileControlBlock *block);

#ifdef __cplusplus
}
#endif

#endif
