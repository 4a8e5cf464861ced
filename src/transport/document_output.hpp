// Document transport, writing: xe_xmlio_write_stream, the write side of an
// open XML file, and the sinks that receive the written text.
//
// For the whole-document write (operation 3) the file's tree, built from the
// record when it holds no element of the record, becomes XML text in one
// OutputBuffer, is validated when the file asks for it, and goes to exactly
// one sink:
//   CBLXML_FILE_ADDRESS       an HTTP POST to file_name; a 200 reply waits in
//                             buffer as the next document to load
//   CBLXML_FILE_IN_DATA_ITEM  the data item file_name: the text cut at its
//                             length, or padded with spaces up to it
//   otherwise                 the host stream (a file, or standard output
//                             for the CGI name), in one whole write: a file
//                             open input-output is replaced whole (the new
//                             text written beside it and renamed over it),
//                             any other stream takes the text at its
//                             position, cut back off again should it fail
// The tree is released afterwards; it stays when nothing was output, the
// sink's failure included, so that a retry writes the same document.
//
// For the other record operations the tree (built from the record when
// needed) is cut down to the path from the document element to the element
// of the current item, which becomes the cursor; nothing is output then.
#ifndef CBLXML_TRANSPORT_DOCUMENT_OUTPUT_HPP
#define CBLXML_TRANSPORT_DOCUMENT_OUTPUT_HPP

#include <cstdint>

#include "cblxml_layouts.h"
#include "base/output_buffer.hpp"

extern "C" {

// Writes the document of block (operation 3) or prepares its tree for the
// other record operations; keep_children 1 keeps the child elements of the
// current item's element when the tree is cut.  The outcome is in status:
//   >= 0 (operation 3)  the byte length of the whole text, also when a data
//                       item took only its start
//   -6   the record to write is not one of the block's descriptions
//   -9   validation after writing failed: nothing output, the tree kept
//   -12  the POST failed, or its reply was not 200 (buffer then empty);
//        or, writing to an address, the text could not be made whole as
//        for -14: nothing sent
//   -14  the stream failed (a write, a short write, the flush, the error
//        word), or the text could not be made whole (memory ran out while
//        the record's nodes or the text were made, or the text would pass
//        2 GiB - 1): the file as it was before the write wherever the
//        stream allows it, and the tree as it was
// The record written is records[document_record - 1], or while no
// document record is set records[record_number - 1], which then becomes
// the document record.  Never throws.
void xe_xmlio_write_stream(XmlFileControlBlock *block, int32_t keep_children);
}

// Hands the text of buffer to its stream (unless status is -9): one write of
// the used bytes when there are any, then the stream's flush; frees the
// buffer (null is ignored).  Returns 0, or -1 when the write or the flush
// failed.  A buffer without a stream is only freed.
int32_t finishOutput(OutputBuffer *buffer, int32_t status);

#endif
