/*
 * cblxml: the XML runtime of a COBOL system.  This is the public C header
 * for host runtimes and for programs that call the runtime directly.
 *
 * Every entry has C linkage.  The shared library exports exactly the entry
 * table (see cblxml_entry_names.txt beside the sources); internal entries are
 * also published with a "_qzt_" prefix in the registration record _qzdllinfo.
 *
 * Return value of the entries a COBOL program calls (CBL_XMLIO_INTERFACE,
 * CBL_XMLIO, CBL_XMLPARSE_INTERFACE, CBL_XMLPARSE_INTERFACE_WRAP_40,
 * CBL_XMLPARSE_EXCEPTION and CBL_XMLPARSE_CONVERT): a 32-bit integer that is
 * always 0.  A COBOL
 * runtime stores what a called entry returns in RETURN-CODE, so a program
 * that ends with STOP RUN after these calls exits with 0; outcomes are
 * reported only in the control block's status and in the XML PARSE
 * registers.  A caller that declares the entries without a result is not
 * affected.
 */
#ifndef CBLXML_H
#define CBLXML_H

#include <stddef.h>
#include <stdint.h>

#include "cblxml_layouts.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define CBLXML_API __attribute__((visibility("default")))
#else
#define CBLXML_API
#endif

struct DomNode;
struct xd_parse_info;
struct xd_parse_error;

/* ---- Registration record -------------------------------------------- */

/* One row per published name; the table ends with a row of two nulls. */
typedef struct cblxml_entry {
  const char *name;
  void *address;
} cblxml_entry;

CBLXML_API extern const cblxml_entry _qzdllinfo[];

/* ---- XML files ---------------------------------------------------------- */

/*
 * Runs the operation block->operation (CBLXML_OPERATION_*) of one XML file.
 * argument is used by operations 9 and 10 only: a pointer to the text to
 * insert (block->insert_text_length bytes).  No result: the outcome is in
 * block->status (CBLXML_STATUS_*), the flags and the block's other fields.
 * The block may lie at any address.
 */
CBLXML_API int32_t CBL_XMLIO_INTERFACE(XmlFileControlBlock *block, void *argument);
/* Takes no arguments and does nothing but return 0: the host resolves the
 * name. */
CBLXML_API int32_t CBL_XMLIO(void);

/* Loads the next document of an open XML file into its tree and fills the
 * record area from the document element; the outcome (0 or a negative
 * status) is left in block->status, the matched record in
 * block->document_record. */
CBLXML_API void xe_xmlio_parse_stream(XmlFileControlBlock *block);

/* ---- Parse driver ------------------------------------------------------ */

/* Mode bits of xe_xml_dom_parse. */
#define XE_PARSE_NATIONAL      0x01u /* event mode: UTF-16 document and texts */
#define XE_PARSE_EBCDIC        0x02u /* event mode: the program's data is EBCDIC */
#define XE_PARSE_BUILD_TREE    0x04u /* tree-building mode */
#define XE_PARSE_VALIDATE      0x08u /* schema validation, schema list loaded */
#define XE_PARSE_VALIDATE_ONLY 0x10u /* validation, only errors reported */
#define XE_PARSE_SYSTEM_ID     0x20u /* document is a NUL-terminated system id */

/* Status of xe_xml_dom_parse. */
#define XE_PARSE_OK              0 /* no error reported (or set-up rejected) */
#define XE_PARSE_NO_ROOT         1 /* tree mode: last fatal error 198 or 199 after
                                      the document element ended: a further
                                      document may follow */
#define XE_PARSE_EMPTY_DOCUMENT  2 /* tree mode: last fatal error 271 */
#define XE_PARSE_FAILED          3 /* any other failure, and always in event mode */

/* Elements open at once past which a parse ends as a fatal error does.  The
 * parser's namespace scan costs time in proportion to the depth for every
 * element; at this depth an XML PARSE of a document costs 1.15 to 1.4 times
 * a flat one per byte (at 10000 levels: 16 times), and record files (at most
 * 49 COBOL levels) stay far below it. */
#define CBLXML_MAX_NESTING_DEPTH 256

/*
 * Parses one whole document.  schemas: space-separated schema locations or
 * null.  result: tree mode, receives the document node (owned by the caller,
 * free with xe_xml_dom_free_node: the nodes and strings of the tree share
 * large blocks that the document node owns, so a node freed on its own is
 * gone from the tree at once and its bytes return with the document node;
 * nodes added to the tree later are blocks of their own); event mode, the
 * queue head after which
 * events are appended.  error_report: tree mode, the caller's report.
 * When memory runs out the status is 3: a tree mode result is still the
 * caller's to free, and an event queue holds the document's first events
 * (the last perhaps without its text).
 */
CBLXML_API int32_t xe_xml_dom_parse(const char *schemas, const void *document,
                                    uint32_t length, void **result,
                                    struct xd_parse_error **error_report,
                                    uint32_t mode);
/* Event-mode parse into the queue after head (a zero-filled record). */
CBLXML_API int32_t xe_xmlparse(struct xd_parse_info *head, const void *document,
                               uint32_t length, uint32_t flags);

/* ---- XML PARSE --------------------------------------------------------- */

/*
 * One event per call.  handle: the caller's handle word, null before the
 * first call, which copies the document; later calls parse the copy as far
 * as their event needs.  text: receives the event text (owned by the
 * interface until the next call).  code: 4-byte big-endian XML-CODE.  event_name: 30 bytes.
 * With code and event_name both null the call releases the parse.
 */
CBLXML_API int32_t CBL_XMLPARSE_INTERFACE(void **handle, const void **document,
                                          void **text, const uint32_t *document_length,
                                          uint32_t *text_length, void *code,
                                          void *event_name, const uint32_t *flags);

/*
 * The by-value form, published in the registration record as
 * "_CBL_XMLPARSE_INTERFACE_WRAP@40"; on ELF, where "@" marks a symbol
 * version, its exported symbol is CBL_XMLPARSE_INTERFACE_WRAP_40.
 */
CBLXML_API int32_t CBL_XMLPARSE_INTERFACE_WRAP_40(void **handle, const char *document_base,
                                                  uintptr_t document_offset,
                                                  uint32_t document_length,
                                                  void *text_buffer, uint32_t *text_length,
                                                  void *code, char *event_name_base,
                                                  uintptr_t event_name_offset, uint32_t flags);

/* Returns the host's answer, which on this host is always 0 (no exception
 * pending). */
CBLXML_API int32_t CBL_XMLPARSE_EXCEPTION(void *argument);

/*
 * Converts an XML PARSE text between national text (UTF-16, low byte first)
 * and the program's character set (CBLXML_PROGRAM_CHARSET), for FUNCTION
 * DISPLAY-OF (XML-NTEXT) and FUNCTION NATIONAL-OF (XML-TEXT) in programs
 * that cblxml-cobc compiles.  direction: one of the two values below; any
 * other only frees.  source: address of a pointer to the text;
 * source_length: its length in bytes.  result: in, the previous result of
 * this word (freed first) or null; out, the converted text, a block owned
 * by the library until the next call with this word, or null when the text
 * is empty or no memory is left.  result_length: out, its length in bytes.
 * A character the destination lacks becomes its substitute, "?" in the
 * program's set and U+FFFD in national text.  Call with direction 0 to free
 * the last result.
 */
#define CBLXML_CONVERT_NATIONAL_TO_PROGRAM 1
#define CBLXML_CONVERT_PROGRAM_TO_NATIONAL 2
/* direction 3 converts nothing: *result_length receives the XML PARSE mode
 * flag of the program's character set, 2 when it is an EBCDIC page, else 0;
 * the other arguments are not read (they may be null). */
#define CBLXML_CONVERT_PROGRAM_MODE 3
CBLXML_API int32_t CBL_XMLPARSE_CONVERT(const int32_t *direction, const void *const *source,
                                        const uint32_t *source_length, void **result,
                                        uint32_t *result_length);
CBLXML_API int32_t _CBL_XMLPARSE_EXCEPTION2(void *argument);
/* Stores value at destination, most significant byte first. */
CBLXML_API void put4ws(void *destination, int32_t value);
/* Frees one queued record with its text, and its name when the name is a
 * block of the allocator: records the engine queues name their event with
 * one of its constant padded names, which are never freed.  Does not follow
 * next. */
CBLXML_API void xe_xmlparse_delete_info(struct xd_parse_info *record);

#ifdef __cplusplus
}
#endif

#endif
