/*
 * Record mapping: the context that the record mapping works in, in
 * both directions (tree to record when a document is loaded or read,
 * record to tree when records are written).
 *
 * A load hands the address of the context to xe_xml_dom_parse as its
 * result pointer, so the parse writes the new document node into the first
 * field: document_node must stay first.  Pointers are pointer-sized and
 * counts 32-bit, in this order:
 *
 *   field            32-bit  64-bit  value at the start of a load
 *   document_node    0x00    0x00    null; receives the document node
 *   current_node     0x04    0x08    null; the last element the filling mapped
 *   records          0x08    0x10    the control block's records
 *   matched_record   0x0c    0x18    null; the description that matched
 *   dm_handle        0x10    0x20    the control block's dm_handle
 *   record_count     0x14    0x28    the control block's record_count
 *   matched_number   0x18    0x2c    0; the matched description's 1-based number
 *   (size)           0x1c    0x30
 */
#ifndef CBLXML_MAPPING_MAPPING_CONTEXT_H
#define CBLXML_MAPPING_MAPPING_CONTEXT_H

#include <stddef.h>
#include <stdint.h>

#include "cblxml_layouts.h"
#include "tree/dom_node.h"

#ifdef __cplusplus
extern "C" {
#endif

struct DMHandle;

typedef struct MappingContext {
  DomNode *document_node;
  DomNode *current_node;
  RecordDescription *records;
  RecordDescription *matched_record;
  struct DMHandle *dm_handle;
  uint32_t record_count;
  uint32_t matched_number;
} MappingContext;

CBLXML_CHECK_FIELD(MappingContext, document_node, 0x00, 0x00);
CBLXML_CHECK_FIELD(MappingContext, current_node, 0x04, 0x08);
CBLXML_CHECK_FIELD(MappingContext, records, 0x08, 0x10);
CBLXML_CHECK_FIELD(MappingContext, matched_record, 0x0c, 0x18);
CBLXML_CHECK_FIELD(MappingContext, dm_handle, 0x10, 0x20);
CBLXML_CHECK_FIELD(MappingContext, record_count, 0x14, 0x28);
CBLXML_CHECK_FIELD(MappingContext, matched_number, 0x18, 0x2c);
CBLXML_CHECK_SIZE(MappingContext, 0x1c, 0x30);

#ifdef __cplusplus
}
#endif

#endif
