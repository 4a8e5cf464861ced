// Document transport, the kind of an XML file's name: where its documents
// come from and where they go.  Open decides the kind once and records it
// in the block's flags, where programs see it; the loader and the writer
// read it back here and take the one source and the one sink of that kind,
// so no other code tests the flags that make it.
//
//   kind       flags open sets          source (load)        sink (whole write)
//   path       FOUND_BY_PATH, no stream the file, read whole  none (input only)
//   stream     (CGI for a CGI name)     the host stream       the host stream
//   address    ADDRESS                  an HTTP GET           an HTTP POST
//   data item  IN_DATA_ITEM (program's) the item's bytes      the item's bytes
#ifndef CBLXML_TRANSPORT_FILE_KIND_HPP
#define CBLXML_TRANSPORT_FILE_KIND_HPP

#include <cstdint>

#include "cblxml_layouts.h"

enum class FileNameKind { path, stream, address, data_item };

// The kind of an open block, from the flags open left.  A path stops being
// one once its file is opened as the block's stream (at its first load).
FileNameKind fileNameKind(const XmlFileControlBlock *block);

// Whether an open block has something to load from, and something a whole
// write can go to.
bool fileHasSource(const XmlFileControlBlock *block);
bool fileHasTarget(const XmlFileControlBlock *block);

// Open's tests of a name field as the program gives it (length bytes, not
// NUL-terminated, padded with spaces).  An address: after its leading
// spaces (a name of spaces only keeps them), more than 8 bytes beginning
// with "http://" or "https://" in any case.  A CGI name: ":CGI:" in any
// case as its first five bytes.
bool isAddressName(const char *name, uint32_t length);
bool isCgiName(const char *name, uint32_t length);

// The block's name field without its leading and trailing spaces, as a new
// NUL-terminated string from cblxml_allocate (the address of an address
// file); null when memory runs out.
char *fileAddress(const XmlFileControlBlock *block);

// The schema list of a validation: document_type_name without its trailing
// spaces (spaces only: an empty list), NUL-terminated, from cblxml_allocate;
// null without a name, and null with *failed set when memory runs out.
char *fileSchemaList(const XmlFileControlBlock *block, bool *failed);

// One HTTP exchange with the block's address: a GET, or with post a POST
// of request_length bytes of request (null only when the length is 0).  True when the
// exchange took place and the server answered 200: *reply (OUT, from
// cblxml_allocate, NUL-terminated, owned by the caller) holds the body and
// *reply_length its length.  False on any other outcome, *reply null and
// *reply_length 0.
bool exchangeWithAddress(const XmlFileControlBlock *block, bool post, const char *request,
                         uint32_t request_length, char **reply, uint32_t *reply_length);

#endif
