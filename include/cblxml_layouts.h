/*
 * Layouts of the structures that a compiled COBOL program shares with the
 * runtime: the XML file control block, the loaded document's state, the
 * record description table, the item descriptors with their variable part,
 * and the conversion description handed to the data conversion library.
 *
 * These offsets are fixed by compiled programs: never reorder, resize or
 * insert a field.  Each structure carries two offset tables:
 *   - 32-bit programs (-m32): every field at the offset the compiler uses,
 *     byte for byte; pointers and counts are 32-bit little-endian words.
 *   - the native 64-bit build: the same fields in the same order, every
 *     pointer pointer-sized, every count still 32-bit, natural alignment
 *     (the padding this leaves is shown in the table).
 * The static_asserts below each structure check the table of the build's
 * own width.  Unused ranges are named reserved_<offset> arrays.
 */
#ifndef CBLXML_LAYOUTS_H
#define CBLXML_LAYOUTS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if UINTPTR_MAX == 0xFFFFFFFFu
#define CBLXML_LAYOUT_32 1
#define CBLXML_OFFSET(offset_32, offset_64) (offset_32)
#elif UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
#define CBLXML_LAYOUT_32 0
#define CBLXML_OFFSET(offset_32, offset_64) (offset_64)
#else
#error "only 32-bit and 64-bit layouts are defined"
#endif

#ifdef __cplusplus
#define CBLXML_LAYOUT_CHECK(condition, message) static_assert(condition, message)
#else
#define CBLXML_LAYOUT_CHECK(condition, message) _Static_assert(condition, message)
#endif

#define CBLXML_CHECK_FIELD(type, field, offset_32, offset_64)                    \
  CBLXML_LAYOUT_CHECK(offsetof(type, field) == CBLXML_OFFSET(offset_32, offset_64), \
                      #type "." #field " is at a fixed offset")
#define CBLXML_CHECK_SIZE(type, size_32, size_64)                      \
  CBLXML_LAYOUT_CHECK(sizeof(type) == CBLXML_OFFSET(size_32, size_64), \
                      "sizeof(" #type ") is fixed")

struct DomNode;
struct DMHandle;
struct HostStream;
struct RecordDescription;
struct ItemDescriptor;

/* ---- DocumentState ------------------------------------------------------
 * The loaded document of an open file: allocated zero-filled by the runtime
 * when a document is loaded or first built, freed with its tree.  Its three
 * words keep this layout: the control block's first word points at it.
 *
 *   32-bit  64-bit  width     field
 *   0x00    0x00    4 / 8     document_node
 *   0x04    0x08    4 / 8     cursor
 *   0x08    0x10    4         cursor_mark
 *   (size)  0x0c    0x18
 */
typedef struct DocumentState {
  struct DomNode *document_node; /* freeing it frees the tree */
  struct DomNode *cursor;        /* current node of the record operations, or null */
  /* 0: the cursor node has been read (the next read moves past it, an
   * insertion goes after it); nonzero: not read yet; positive also makes
   * insertions go before it. */
  int32_t cursor_mark;
} DocumentState;

CBLXML_CHECK_FIELD(DocumentState, document_node, 0x00, 0x00);
CBLXML_CHECK_FIELD(DocumentState, cursor, 0x04, 0x08);
CBLXML_CHECK_FIELD(DocumentState, cursor_mark, 0x08, 0x10);
CBLXML_CHECK_SIZE(DocumentState, 0x0c, 0x18);

/* ---- XmlFileControlBlock ------------------------------------------------
 * One per XML file of a program, laid out by the compiler and read and
 * written in place; its offsets are fixed by compiled programs.
 * P = the program fills it, R = the runtime does.
 *
 *   32-bit  64-bit  width  by  field
 *   0x00    0x00    4/8    R   document                (DocumentState or null)
 *   0x04    0x08    4/8    P   records                 (record_count entries)
 *   0x08    0x10    4/8    P   item                    (item operated on)
 *   0x0c    0x18    4      -   reserved_0c             (64-bit: 4 padding after)
 *   0x10    0x20    4/8    P   file_name               (not NUL-terminated)
 *   0x14    0x28    4/8    P   document_type_name      (not NUL-terminated)
 *   0x18    0x30    4/8    R   buffer                  (text of the next load)
 *   0x1c    0x38    4/8    P   builder_word            (handed to tree building)
 *   0x20    0x40    4/8    R   dm_handle
 *   0x24    0x48    4/8    R   insert_text             (operations 9 and 10)
 *   0x28    0x50    4/8    R   stream
 *   0x2c    0x58    4      P   insert_text_length
 *   0x30    0x5c    4      P   occurrence
 *   0x34    0x60    4      P   record_number           (1-based)
 *   0x38    0x64    4      R   document_record         (1-based)
 *   0x3c    0x68    4      P   file_name_length
 *   0x40    0x6c    4      P   document_type_name_length
 *   0x44    0x70    4      R   buffer_length
 *   0x48    0x74    4      P   record_count
 *   0x4c    0x78    4      -   reserved_4c
 *   0x50    0x7c    4      R   status                  (signed, CBLXML_STATUS_*)
 *   0x54    0x80    4      PR  flags                   (CBLXML_FILE_*)
 *   0x58    0x84    1      -   reserved_58
 *   0x59    0x85    1      P   open_mode               (CBLXML_OPEN_*)
 *   0x5a    0x86    1      P   operation               (CBLXML_OPERATION_*)
 *   0x5b    0x87    1      -   reserved_5b
 *   (size)  0x5c    0x88
 *
 * Lifecycle of a block:
 *   UNINITIALISED -> INITIALISED [first call, operation 1: records linked,
 *                                 flag CBLXML_FILE_INITIALISED set for good]
 *   CLOSED -> OPEN [operation 1 with status 0: stream or address or data
 *                   item set up, dm_handle created]
 *   OPEN -> CLOSED [operation 2: stream, tree, buffer and handle released]
 *   no document -> document [load, first record written or insertion]
 *   document -> no document [whole document written, reload, close]
 */
typedef struct XmlFileControlBlock {
  DocumentState *document;
  struct RecordDescription *records;
  struct ItemDescriptor *item;
  uint8_t reserved_0c[4];
  char *file_name;
  char *document_type_name;
  char *buffer;
  void *builder_word;
  struct DMHandle *dm_handle;
  void *insert_text;
  struct HostStream *stream;
  uint32_t insert_text_length;
  uint32_t occurrence;
  uint32_t record_number;
  uint32_t document_record;
  uint32_t file_name_length;
  uint32_t document_type_name_length;
  uint32_t buffer_length;
  uint32_t record_count;
  uint8_t reserved_4c[4];
  int32_t status;
  uint32_t flags;
  uint8_t reserved_58[1];
  uint8_t open_mode;
  uint8_t operation;
  uint8_t reserved_5b[1];
} XmlFileControlBlock;

CBLXML_CHECK_FIELD(XmlFileControlBlock, document, 0x00, 0x00);
CBLXML_CHECK_FIELD(XmlFileControlBlock, records, 0x04, 0x08);
CBLXML_CHECK_FIELD(XmlFileControlBlock, item, 0x08, 0x10);
CBLXML_CHECK_FIELD(XmlFileControlBlock, reserved_0c, 0x0c, 0x18);
CBLXML_CHECK_FIELD(XmlFileControlBlock, file_name, 0x10, 0x20);
CBLXML_CHECK_FIELD(XmlFileControlBlock, document_type_name, 0x14, 0x28);
CBLXML_CHECK_FIELD(XmlFileControlBlock, buffer, 0x18, 0x30);
CBLXML_CHECK_FIELD(XmlFileControlBlock, builder_word, 0x1c, 0x38);
CBLXML_CHECK_FIELD(XmlFileControlBlock, dm_handle, 0x20, 0x40);
CBLXML_CHECK_FIELD(XmlFileControlBlock, insert_text, 0x24, 0x48);
CBLXML_CHECK_FIELD(XmlFileControlBlock, stream, 0x28, 0x50);
CBLXML_CHECK_FIELD(XmlFileControlBlock, insert_text_length, 0x2c, 0x58);
CBLXML_CHECK_FIELD(XmlFileControlBlock, occurrence, 0x30, 0x5c);
CBLXML_CHECK_FIELD(XmlFileControlBlock, record_number, 0x34, 0x60);
CBLXML_CHECK_FIELD(XmlFileControlBlock, document_record, 0x38, 0x64);
CBLXML_CHECK_FIELD(XmlFileControlBlock, file_name_length, 0x3c, 0x68);
CBLXML_CHECK_FIELD(XmlFileControlBlock, document_type_name_length, 0x40, 0x6c);
CBLXML_CHECK_FIELD(XmlFileControlBlock, buffer_length, 0x44, 0x70);
CBLXML_CHECK_FIELD(XmlFileControlBlock, record_count, 0x48, 0x74);
CBLXML_CHECK_FIELD(XmlFileControlBlock, reserved_4c, 0x4c, 0x78);
CBLXML_CHECK_FIELD(XmlFileControlBlock, status, 0x50, 0x7c);
CBLXML_CHECK_FIELD(XmlFileControlBlock, flags, 0x54, 0x80);
CBLXML_CHECK_FIELD(XmlFileControlBlock, reserved_58, 0x58, 0x84);
CBLXML_CHECK_FIELD(XmlFileControlBlock, open_mode, 0x59, 0x85);
CBLXML_CHECK_FIELD(XmlFileControlBlock, operation, 0x5a, 0x86);
CBLXML_CHECK_FIELD(XmlFileControlBlock, reserved_5b, 0x5b, 0x87);
CBLXML_CHECK_SIZE(XmlFileControlBlock, 0x5c, 0x88);

/* Bits of XmlFileControlBlock.flags. */
#define CBLXML_FILE_INITIALISED      0x0001u /* runtime: record descriptions linked */
#define CBLXML_FILE_SCHEMA_MODE      0x0008u /* schema-instance attributes, no DTD */
#define CBLXML_FILE_IN_DATA_ITEM     0x0020u /* document lives in the data item file_name */
#define CBLXML_FILE_CHANGED          0x0040u /* runtime: tree changed since load or write */
#define CBLXML_FILE_ADDRESS          0x0080u /* runtime: file_name is an http(s) address */
#define CBLXML_FILE_CGI              0x0100u /* runtime: file_name is a CGI name */
#define CBLXML_FILE_DECIMAL_COMMA    0x0200u /* the program uses a decimal comma */
#define CBLXML_FILE_NO_SCHEMA_ATTRIBUTES 0x0400u /* no schema-instance attributes */
#define CBLXML_FILE_NO_LINE_ENDS     0x0800u /* no CR LF in output and inserted text */
#define CBLXML_FILE_VALIDATE_LOAD    0x1000u /* validate against document_type_name */
#define CBLXML_FILE_VALIDATE_WRITE   0x2000u /* validate the document after writing */
#define CBLXML_FILE_FOUND_BY_PATH    0x4000u /* runtime: the file is read by its path at the first load */
#define CBLXML_FILE_REST_OF_TEXT     0x8000u /* runtime: buffer is the rest of a source of
                                                several documents, inside the block
                                                that holds its whole text */

/* XmlFileControlBlock.open_mode. */
#define CBLXML_OPEN_INPUT        1
#define CBLXML_OPEN_OUTPUT       2
#define CBLXML_OPEN_INPUT_OUTPUT 3
#define CBLXML_OPEN_EXTEND       4

/* XmlFileControlBlock.operation. */
#define CBLXML_OPERATION_OPEN               1
#define CBLXML_OPERATION_CLOSE              2
#define CBLXML_OPERATION_WRITE_DOCUMENT     3
#define CBLXML_OPERATION_LOAD               4
#define CBLXML_OPERATION_POSITION           5
#define CBLXML_OPERATION_READ               6
#define CBLXML_OPERATION_WRITE_TEXT_CONTENT 7
#define CBLXML_OPERATION_WRITE_RECORD       8
#define CBLXML_OPERATION_INSERT_INSTRUCTION 9
#define CBLXML_OPERATION_INSERT_TEXT        10
#define CBLXML_OPERATION_DELETE             11
#define CBLXML_OPERATION_REWRITE            12

/* XmlFileControlBlock.status: 0 success, a positive count after a load
 * (the matched record's number) or a whole-document write (bytes). */
#define CBLXML_STATUS_OK                 0
#define CBLXML_STATUS_NOT_INITIALISED   (-1)  /* or not open, or nothing to read from or write to */
#define CBLXML_STATUS_BAD_OPERATION     (-2)  /* or writing a document opened for input */
#define CBLXML_STATUS_BAD_OPEN_MODE     (-3)  /* or extend on an address or data item */
#define CBLXML_STATUS_OPEN_FAILED       (-4)
#define CBLXML_STATUS_NO_DOCUMENT       (-5)
#define CBLXML_STATUS_RECORD_MISMATCH   (-6)  /* or no matching element */
#define CBLXML_STATUS_NO_CURSOR         (-7)  /* or nothing follows; or no text to load */
#define CBLXML_STATUS_NO_PLACE          (-8)
#define CBLXML_STATUS_PARSE_FAILED      (-9)  /* or validation after writing failed */
#define CBLXML_STATUS_UNSAVED_CHANGES   (-10)
#define CBLXML_STATUS_ADDRESS_READ      (-11)
#define CBLXML_STATUS_ADDRESS_SEND      (-12)
#define CBLXML_STATUS_STREAM_READ       (-13)
#define CBLXML_STATUS_STREAM_WRITE      (-14)
#define CBLXML_STATUS_STREAM_CLOSE      (-15)
/* Open: the program's character set (CBLXML_PROGRAM_CHARSET) names no
 * character set the library can convert; the file stays closed. */
#define CBLXML_STATUS_UNKNOWN_CHARSET   (-16)
/* Only with the setting CBLXML_REPORT_ALTERED_VALUES: a load or read that
 * filled the record but had to alter a value to do so (a number cut or
 * without its sign, text that is no number, a text cut, an occurrence past
 * OCCURS left out), or a whole-document write of an unchanged loaded tree
 * whose record could not hold all of it (the written document lacks it). */
#define CBLXML_STATUS_VALUE_ALTERED     (-17)

/* ---- RecordDescription --------------------------------------------------
 * One entry of the table that XmlFileControlBlock.records points to; its
 * offsets are fixed by compiled programs.
 *
 *   32-bit  64-bit  width  field
 *   0x00    0x00    4/8    root_item     (first descriptor of the record)
 *   0x04    0x08    4/8    last_item     (linking: last descriptor reached)
 *   0x08    0x10    4/8    counters      (root counter_span + 1 words)
 *   0x0c    0x18    4/8    record_area
 *   0x10    0x20    4      reserved_10
 *   0x14    0x24    4      item_count    (descriptors, root included)
 *   0x18    0x28    4      record_flags  (first entry: CBLXML_RECORDS_LINKED)
 *   0x1c    0x2c    20     reserved_1c
 *   (size)  0x30    0x40
 */
typedef struct RecordDescription {
  struct ItemDescriptor *root_item;
  struct ItemDescriptor *last_item;
  uint32_t *counters;
  uint8_t *record_area;
  uint8_t reserved_10[4];
  uint32_t item_count;
  uint32_t record_flags;
  uint8_t reserved_1c[20];
} RecordDescription;

CBLXML_CHECK_FIELD(RecordDescription, root_item, 0x00, 0x00);
CBLXML_CHECK_FIELD(RecordDescription, last_item, 0x04, 0x08);
CBLXML_CHECK_FIELD(RecordDescription, counters, 0x08, 0x10);
CBLXML_CHECK_FIELD(RecordDescription, record_area, 0x0c, 0x18);
CBLXML_CHECK_FIELD(RecordDescription, reserved_10, 0x10, 0x20);
CBLXML_CHECK_FIELD(RecordDescription, item_count, 0x14, 0x24);
CBLXML_CHECK_FIELD(RecordDescription, record_flags, 0x18, 0x28);
CBLXML_CHECK_FIELD(RecordDescription, reserved_1c, 0x1c, 0x2c);
CBLXML_CHECK_SIZE(RecordDescription, 0x30, 0x40);

/* Bit of record_flags, kept in the first entry of a table only. */
#define CBLXML_RECORDS_LINKED 0x1u

/* ---- ItemDescriptor -----------------------------------------------------
 * One data item of a record; its offsets are fixed by compiled programs.
 * The descriptors of a record lie back to back
 * in data-description order (the root first, every item followed by its
 * subordinates).  Each is this fixed part, one more unused word when any of
 * bits 8 to 15 of item_flags is set, then the variable part: up to three
 * strings, each without terminator and padded to a multiple of 16 bytes,
 * in this order:
 *   name            unless CBLXML_ITEM_NAME_FROM_CHILD; when name_length > 0
 *   namespace URI   unless CBLXML_ITEM_NAMESPACE_FROM_CHILD; when namespace_length > 0
 *   format string   when format_length > 0
 * The next descriptor begins after the last string.  In the 64-bit layout
 * the fixed part is the whole padded struct and the extra word pointer-sized,
 * so every descriptor stays 8-byte aligned (CBLXML_ITEM_FIXED_SIZE below).
 *
 *   32-bit  64-bit  width  field
 *   0x00    0x00    4/8    parent_item       (linking)
 *   0x04    0x08    4/8    prev_item         (linking: previous sibling)
 *   0x08    0x10    4/8    next_item         (linking: next sibling)
 *   0x0c    0x18    4/8    first_child_item  (linking)
 *   0x10    0x20    4/8    last_child_item   (linking)
 *   0x14    0x28    4/8    table_prev        (walk: descriptor before)
 *   0x18    0x30    4/8    table_next        (walk: descriptor after, 0 until then)
 *   0x1c    0x38    4/8    name_text         (walk: the stored name)
 *   0x20    0x40    4/8    namespace_text    (walk: the stored namespace URI)
 *   0x24    0x48    4/8    format_text       (walk: the stored format string)
 *   0x28    0x50    4      top_item          (1: the writer climbs no higher)
 *   0x2c    0x54    4      offset            (first occurrence in record_area)
 *   0x30    0x58    4      size              (bytes of one occurrence)
 *   0x34    0x5c    4      occurs            (0: does not repeat)
 *   0x38    0x60    4      counter_index     (linking; the root's is 0)
 *   0x3c    0x64    4      counter_span      (linking: counters of one occurrence
 *                                             of the subordinates)
 *   0x40    0x68    4      item_flags        (CBLXML_ITEM_*)
 *   0x44    0x6c    4      subscript         (current 1-based occurrence)
 *   0x48    0x70    4      namespace_length
 *   0x4c    0x74    4      name_length
 *   0x50    0x78    4      format_length     (0: none)
 *   0x54    0x7c    1      level
 *   0x55    0x7d    1      format_byte_1
 *   0x56    0x7e    1      format_byte_2
 *   0x57    0x7f    1      sign_code
 *   0x58    0x80    1      category_code
 *   0x59    0x81    1      usage_code
 *   0x5a    0x82    2      reserved_5a       (64-bit: 4 padding after)
 *   (size)  0x5c    0x88
 */
typedef struct ItemDescriptor {
  struct ItemDescriptor *parent_item;
  struct ItemDescriptor *prev_item;
  struct ItemDescriptor *next_item;
  struct ItemDescriptor *first_child_item;
  struct ItemDescriptor *last_child_item;
  struct ItemDescriptor *table_prev;
  struct ItemDescriptor *table_next;
  const char *name_text;
  const char *namespace_text;
  const char *format_text;
  uint32_t top_item;
  uint32_t offset;
  uint32_t size;
  uint32_t occurs;
  uint32_t counter_index;
  uint32_t counter_span;
  uint32_t item_flags;
  uint32_t subscript;
  uint32_t namespace_length;
  uint32_t name_length;
  uint32_t format_length;
  uint8_t level;
  uint8_t format_byte_1;
  uint8_t format_byte_2;
  uint8_t sign_code;
  uint8_t category_code;
  uint8_t usage_code;
  uint8_t reserved_5a[2];
} ItemDescriptor;

CBLXML_CHECK_FIELD(ItemDescriptor, parent_item, 0x00, 0x00);
CBLXML_CHECK_FIELD(ItemDescriptor, prev_item, 0x04, 0x08);
CBLXML_CHECK_FIELD(ItemDescriptor, next_item, 0x08, 0x10);
CBLXML_CHECK_FIELD(ItemDescriptor, first_child_item, 0x0c, 0x18);
CBLXML_CHECK_FIELD(ItemDescriptor, last_child_item, 0x10, 0x20);
CBLXML_CHECK_FIELD(ItemDescriptor, table_prev, 0x14, 0x28);
CBLXML_CHECK_FIELD(ItemDescriptor, table_next, 0x18, 0x30);
CBLXML_CHECK_FIELD(ItemDescriptor, name_text, 0x1c, 0x38);
CBLXML_CHECK_FIELD(ItemDescriptor, namespace_text, 0x20, 0x40);
CBLXML_CHECK_FIELD(ItemDescriptor, format_text, 0x24, 0x48);
CBLXML_CHECK_FIELD(ItemDescriptor, top_item, 0x28, 0x50);
CBLXML_CHECK_FIELD(ItemDescriptor, offset, 0x2c, 0x54);
CBLXML_CHECK_FIELD(ItemDescriptor, size, 0x30, 0x58);
CBLXML_CHECK_FIELD(ItemDescriptor, occurs, 0x34, 0x5c);
CBLXML_CHECK_FIELD(ItemDescriptor, counter_index, 0x38, 0x60);
CBLXML_CHECK_FIELD(ItemDescriptor, counter_span, 0x3c, 0x64);
CBLXML_CHECK_FIELD(ItemDescriptor, item_flags, 0x40, 0x68);
CBLXML_CHECK_FIELD(ItemDescriptor, subscript, 0x44, 0x6c);
CBLXML_CHECK_FIELD(ItemDescriptor, namespace_length, 0x48, 0x70);
CBLXML_CHECK_FIELD(ItemDescriptor, name_length, 0x4c, 0x74);
CBLXML_CHECK_FIELD(ItemDescriptor, format_length, 0x50, 0x78);
CBLXML_CHECK_FIELD(ItemDescriptor, level, 0x54, 0x7c);
CBLXML_CHECK_FIELD(ItemDescriptor, format_byte_1, 0x55, 0x7d);
CBLXML_CHECK_FIELD(ItemDescriptor, format_byte_2, 0x56, 0x7e);
CBLXML_CHECK_FIELD(ItemDescriptor, sign_code, 0x57, 0x7f);
CBLXML_CHECK_FIELD(ItemDescriptor, category_code, 0x58, 0x80);
CBLXML_CHECK_FIELD(ItemDescriptor, usage_code, 0x59, 0x81);
CBLXML_CHECK_FIELD(ItemDescriptor, reserved_5a, 0x5a, 0x82);
CBLXML_CHECK_SIZE(ItemDescriptor, 0x5c, 0x88);

/* Bytes from a descriptor to its variable part: 92 (96 with any of bits 8
 * to 15 of item_flags) in 32-bit programs; 136 (144) in the 64-bit layout. */
#define CBLXML_ITEM_FIXED_SIZE    sizeof(ItemDescriptor)
#define CBLXML_ITEM_EXTENDED_SIZE (sizeof(ItemDescriptor) + sizeof(void *))
/* Each stored string is padded to a multiple of this many bytes. */
#define CBLXML_ITEM_STRING_ALIGNMENT 16u

CBLXML_LAYOUT_CHECK(CBLXML_ITEM_EXTENDED_SIZE == CBLXML_OFFSET(96, 144),
                    "the extended fixed part is one word longer");

/* Bits of ItemDescriptor.item_flags. */
#define CBLXML_ITEM_ATTRIBUTE             0x00000001u /* an attribute of the parent's element */
#define CBLXML_ITEM_CONVERSION_FLAG       0x00000002u /* ConversionDescription.flag = 1 */
#define CBLXML_ITEM_NAME_FROM_CHILD       0x00000008u /* name: value of the child with 0x20 */
#define CBLXML_ITEM_NAMESPACE_FROM_CHILD  0x00000010u /* namespace: child with 0x40 */
#define CBLXML_ITEM_HOLDS_NAME            0x00000020u /* holds the parent's element name */
#define CBLXML_ITEM_HOLDS_NAMESPACE       0x00000040u /* holds the parent's namespace URI */
#define CBLXML_ITEM_PROCESSING_INSTRUCTION 0x00000080u /* value: target, space, data */
#define CBLXML_ITEM_EXTENDED_MASK         0x0000FF00u /* any set: fixed part one word longer */
#define CBLXML_ITEM_ALWAYS_MAXIMUM        0x00010000u /* always its maximum occurrences */

/* ItemDescriptor.category_code: what the item's PICTURE and clauses make
 * it.  The data conversion library reads it as its category word
 * (fillConversionDescription maps one to the other). */
#define CBLXML_CATEGORY_NUMERIC             1u /* PIC 9, S, V, P; COMP-1, COMP-2, COMP-X */
#define CBLXML_CATEGORY_ALPHANUMERIC        2u /* PIC X (also X with 9 or A) */
#define CBLXML_CATEGORY_GROUP               3u /* a group item: a level with subordinates */
#define CBLXML_CATEGORY_NUMERIC_EDITED      4u /* PIC with Z * . , + - CR DB $ B 0 / */
#define CBLXML_CATEGORY_ALPHABETIC          5u /* PIC A */
#define CBLXML_CATEGORY_ALPHANUMERIC_EDITED 6u /* PIC X or A with B 0 / */
#define CBLXML_CATEGORY_JUSTIFIED           7u /* PIC X JUSTIFIED RIGHT */
#define CBLXML_CATEGORY_BLANK_WHEN_ZERO     8u /* PIC 9 or numeric-edited BLANK WHEN ZERO */

/* ItemDescriptor.usage_code: the item's USAGE clause (its own or its
 * group's). */
#define CBLXML_USAGE_NONE                0u  /* no USAGE clause: display */
#define CBLXML_USAGE_DISPLAY             1u  /* USAGE DISPLAY */
#define CBLXML_USAGE_NATIONAL            2u  /* USAGE NATIONAL, UTF-16 low byte first */
#define CBLXML_USAGE_NATIONAL_HIGH_FIRST 3u  /* USAGE NATIONAL, UTF-16 high byte first */
#define CBLXML_USAGE_PACKED              4u  /* COMP-3, PACKED-DECIMAL */
#define CBLXML_USAGE_BINARY              5u  /* BINARY, COMP, COMP-4: big-endian */
#define CBLXML_USAGE_NATIVE_BINARY       6u  /* COMP-5: the machine's byte order */
#define CBLXML_USAGE_FLOAT_SHORT         7u  /* COMP-1 */
#define CBLXML_USAGE_FLOAT_LONG          8u  /* COMP-2 */
#define CBLXML_USAGE_DISPLAY_OTHER       11u /* another display usage: converted as DISPLAY */
#define CBLXML_USAGE_COMP_X              12u /* COMP-X: unsigned, sized by its bytes */

/* ItemDescriptor.sign_code: where a signed item keeps its sign. */
#define CBLXML_SIGN_NONE              0u /* no S in the PICTURE */
#define CBLXML_SIGN_LEADING           1u /* PIC S... SIGN LEADING */
#define CBLXML_SIGN_TRAILING          2u /* PIC S... without a SIGN clause; every signed
                                            binary, packed or floating item */
#define CBLXML_SIGN_LEADING_SEPARATE  3u /* PIC S... SIGN LEADING SEPARATE */
#define CBLXML_SIGN_TRAILING_SEPARATE 4u /* PIC S... SIGN TRAILING SEPARATE */
#define CBLXML_SIGN_TRAILING_CLAUSE   5u /* PIC S... SIGN TRAILING (stored as 2) */

/* An occurrence counter at this value means as many as the item allows. */
#define CBLXML_COUNTER_MAXIMUM 0xFFFFFFFFu

/* ---- ConversionDescription ----------------------------------------------
 * Built from an item for each value given to the data conversion library
 * (codes: src/host/data_conversion.h); its offsets are fixed by the
 * converter's interface, which compiled programs' runtimes share.
 *
 *   32-bit  64-bit  width  word  field
 *   0x00    0x00    4      0     size
 *   0x04    0x04    4      1     category
 *   0x08    0x08    4      2     usage
 *   0x0c    0x0c    4      3     flag            (CBLXML_ITEM_CONVERSION_FLAG)
 *   0x10    0x10    4      4     sign
 *   0x14    0x14    4      5     format_byte_1
 *   0x18    0x18    4      6     format_byte_2
 *   0x1c    0x20    4/8    7     format          (64-bit: 4 padding before)
 *   (size)  0x20    0x28
 */
typedef struct ConversionDescription {
  uint32_t size;
  uint32_t category;
  uint32_t usage;
  uint32_t flag;
  uint32_t sign;
  uint32_t format_byte_1;
  uint32_t format_byte_2;
  const char *format; /* NUL-terminated format string, or null */
} ConversionDescription;

CBLXML_CHECK_FIELD(ConversionDescription, size, 0x00, 0x00);
CBLXML_CHECK_FIELD(ConversionDescription, category, 0x04, 0x04);
CBLXML_CHECK_FIELD(ConversionDescription, usage, 0x08, 0x08);
CBLXML_CHECK_FIELD(ConversionDescription, flag, 0x0c, 0x0c);
CBLXML_CHECK_FIELD(ConversionDescription, sign, 0x10, 0x10);
CBLXML_CHECK_FIELD(ConversionDescription, format_byte_1, 0x14, 0x14);
CBLXML_CHECK_FIELD(ConversionDescription, format_byte_2, 0x18, 0x18);
CBLXML_CHECK_FIELD(ConversionDescription, format, 0x1c, 0x20);
CBLXML_CHECK_SIZE(ConversionDescription, 0x20, 0x28);

#ifdef __cplusplus
}
#endif

#endif
