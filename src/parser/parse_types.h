/*
 * Records that the parsing engine hands to its callers: the XML PARSE event
 * queue (xd_parse_info) and the error report of a tree-building parse
 * (xd_parse_error).  Both are plain C records whose blocks come from the
 * library's allocator (host/memory.h): release them with
 * xe_xmlparse_delete_info and cblxml_free, never with free.
 */
#ifndef CBLXML_PARSER_PARSE_TYPES_H
#define CBLXML_PARSER_PARSE_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Length of the XML-EVENT register: event names are space padded to it and
 * never NUL-terminated. */
#define XD_EVENT_NAME_SIZE 30

/*
 * One queued XML PARSE event.
 *   event_name  allocated, exactly XD_EVENT_NAME_SIZE bytes, space padded.
 *   text        allocated event text, or null when the event has none.
 *               Converted texts sit in a zero-filled buffer and are followed
 *               by at least two zero bytes; set-up exceptions carry the raw
 *               document followed by one zero byte.
 *   code        XML-CODE: 0, or the exception code of an "EXCEPTION".
 *   prev, next  queue links; the head is a zero-filled record of the caller
 *               whose prev is null; next is null at the tail.
 */
typedef struct xd_parse_info {
  char *event_name;
  char *text;
  int32_t code;
  struct xd_parse_info *prev;
  struct xd_parse_info *next;
} xd_parse_info;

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
