/*
 * Records that the parsing engine hands to its callers: the XML PARSE event
 * queue (xd_parse_info) and the error report of a tree-building parse
 * (xd_parse_error).  Both are plain C records whose blocks come from the
 * library's allocator (host/memory.h): release them with
 * xe_xmlparse_delete_info and cblxml_free, never with free.
 */
#ifndef CBLXML_PARSER_PARSE_TYPES_H
#define CBLXML_PARSER_PARSE_TYPES_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "cblxml_layouts.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Length of the XML-EVENT register: event names are space padded to it and
 * never NUL-terminated. */
#define XD_EVENT_NAME_SIZE 30

/*
 * One queued XML PARSE event.
 *   event_name  exactly XD_EVENT_NAME_SIZE bytes, space padded: one of the
 *               constant names of xd_constant_event_name for every record
 *               the engine queues (never written through, never freed), or a
 *               block a caller allocated, which xe_xmlparse_delete_info frees.
 *   text        allocated event text, or null when the event has none.
 *               Converted texts sit in a zero-filled buffer and are followed
 *               by at least two zero bytes; set-up exceptions carry the raw
 *               document followed by one zero byte.
 *   code        XML-CODE: 0, or the exception code of an "EXCEPTION".
 *   prev, next  queue links; the head is a zero-filled record of the caller
 *               whose prev is null; next is null at the tail.
 *   text_size   bytes of the block that text points at (0 when text is
 *               null): the scan for a text's terminator ends there.  The
 *               engine sets it with every text; it never reads or writes it
 *               in the head, so a head laid out without it still serves.
 *
 * Callers walk the queue through these fields, so the record keeps this
 * layout (checks below, as in cblxml_layouts.h).  text_size was appended
 * after the fields of the record's first layout, whose offsets it keeps.
 *
 *   32-bit  64-bit  width     field
 *   0x00    0x00    4 / 8     event_name
 *   0x04    0x08    4 / 8     text
 *   0x08    0x10    4         code        (64-bit: 4 bytes padding)
 *   0x0c    0x18    4 / 8     prev
 *   0x10    0x20    4 / 8     next
 *   0x14    0x28    4 / 8     text_size
 *   (size)  0x18    0x30
 */
typedef struct xd_parse_info {
  char *event_name;
  char *text;
  int32_t code;
  struct xd_parse_info *prev;
  struct xd_parse_info *next;
  size_t text_size;
} xd_parse_info;

CBLXML_CHECK_FIELD(xd_parse_info, event_name, 0x00, 0x00);
CBLXML_CHECK_FIELD(xd_parse_info, text, 0x04, 0x08);
CBLXML_CHECK_FIELD(xd_parse_info, code, 0x08, 0x10);
CBLXML_CHECK_FIELD(xd_parse_info, prev, 0x0c, 0x18);
CBLXML_CHECK_FIELD(xd_parse_info, next, 0x10, 0x20);
CBLXML_CHECK_FIELD(xd_parse_info, text_size, 0x14, 0x28);
CBLXML_CHECK_SIZE(xd_parse_info, 0x18, 0x30);

/* Whether record's event name is name (at most XD_EVENT_NAME_SIZE
 * characters, NUL-terminated): its characters, then space padding or the
 * end of the register.  False for a record without a name. */
static inline int xd_event_is(const struct xd_parse_info *record, const char *name) {
  size_t length = strlen(name);
  if (record == NULL || record->event_name == NULL || length > XD_EVENT_NAME_SIZE) return 0;
  return memcmp(record->event_name, name, length) == 0 &&
         (length == XD_EVENT_NAME_SIZE || record->event_name[length] == ' ');
}

/* Writes name (NUL-terminated; cut at XD_EVENT_NAME_SIZE characters) into
 * the XD_EVENT_NAME_SIZE bytes at event_name, space padded. */
static inline void xd_set_event_name(char *event_name, const char *name) {
  size_t length = strlen(name);
  if (length > XD_EVENT_NAME_SIZE) length = XD_EVENT_NAME_SIZE;
  memcpy(event_name, name, length);
  memset(event_name + length, ' ', XD_EVENT_NAME_SIZE - length);
}

/* The constant padded name for name (NUL-terminated, compared as
 * xd_event_is compares), or null when name is not an event of XML PARSE. */
const char *xd_constant_event_name(const char *name);
/* The constant names, each space padded to XD_EVENT_NAME_SIZE, in one
 * table: a name is constant exactly when it lies in it. */
#define XD_CONSTANT_EVENT_NAMES 23
struct xd_constant_event_names {
  char bytes[XD_CONSTANT_EVENT_NAMES][XD_EVENT_NAME_SIZE];
};
extern const struct xd_constant_event_names xd_constant_names;

/* Whether event_name is one of the constant names (as opposed to a block of
 * the allocator), told by its address alone: every delivery asks. */
static inline int xd_is_constant_event_name(const char *event_name) {
  uintptr_t offset = (uintptr_t)event_name - (uintptr_t)&xd_constant_names;
  return offset < sizeof xd_constant_names.bytes;
}
/* Gives record the event name name: the constant one where there is one
 * (freeing an allocated name the record had), otherwise written into an
 * allocated block.  0 when that block cannot be allocated (the record keeps
 * its name), 1 otherwise. */
int xd_set_record_event_name(struct xd_parse_info *record, const char *name);

/*
 * Error report of a tree-building parse; describes the last error reported.
 * Zeroed by the handler set-up, filled by warning/error/fatalError.
 *   message  allocated, converted copy of the parser's message; the caller
 *            frees the last one with cblxml_free.
 */
typedef struct xd_parse_error {
  int32_t column;
  int32_t line;
  uint32_t code;
  uint32_t xml_domain;
  char *message;
} xd_parse_error;

#ifdef __cplusplus
}
#endif

#endif
