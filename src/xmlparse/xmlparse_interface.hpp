// XML PARSE statement, event interface: the internal pieces of
// CBL_XMLPARSE_INTERFACE that tests reach directly.  Not exported.
#ifndef CBLXML_XMLPARSE_XMLPARSE_INTERFACE_HPP
#define CBLXML_XMLPARSE_XMLPARSE_INTERFACE_HPP

#include <cstddef>
#include <cstdint>

#include "parser/event_blocks.hpp"
#include "parser/parse_driver.hpp"
#include "parser/parse_types.h"

// The first event of a parse whose queue head is head: head->next, or, when
// the parse queued nothing at all (the parser library could not be
// initialised), a new "EXCEPTION" record with code xml_code::kGeneric whose
// text is a copy of the length document bytes followed by two zero bytes, as
// for a document that set-up rejects.  Returns null only when memory runs out.
// The caller owns the record; head is left untouched.
xd_parse_info *xmlparseFirstRecord(const xd_parse_info *head, const void *document,
                                   uint32_t length);

// Length in bytes of record's text as XML PARSE delivers it: for a national
// event or with national set, 2 x the UTF-16 units before the first zero
// unit; otherwise the bytes before the first zero byte.  The scan never
// passes record->text_size bytes.  0 for a null text.
size_t xmlparseTextLength(const xd_parse_info *record, bool national);

// The progressive parse of CBL_XMLPARSE_INTERFACE (parse_entries.cpp):
// startProgressiveParse with XML PARSE's exception handlers, the queue's
// records and texts carved from blocks, which own them; survey as there.
ProgressiveParse *xmlparseStart(const void *document, uint32_t length, xd_parse_info *head,
                                uint32_t flags, EventBlocks *blocks, DocumentSurvey *survey);

#endif
