// XML file interface, open and close.  Open decides where the document of a
// file comes from or goes to and prepares that source or target; close
// releases everything the file holds.  Nothing is read or written here.
//
// What a successful open leaves, by kind of name:
//   input path of a regular   stream null, buffer = the path (NUL-terminated,
//   file that can be read     trailing spaces stripped), flag FOUND_BY_PATH
//   other path, CGI name      a host stream in stream (CGI: flag CGI); so a
//                             FIFO or device is opened once, here
//   http:// or https://       flag ADDRESS, nothing opened yet
//   data item (flag 0x20)     nothing at all: the load copies the item
// and in every case a conversion handle in dm_handle.
//
// The name field of a COBOL program is padded with spaces: the address and
// CGI tests look at the field as given, the file system gets the name
// without its trailing spaces (a Linux path could otherwise hold them).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "host/data_conversion.h"
#include "host/host_runtime.h"
#include "host/http_client.h"
#include "base/memory.h"
#include "transport/document_load.h"
#include "transport/file_kind.hpp"
#include "tree/dom_node.h"
#include "tree/record_description.h"
#include "xmlfile/xmlfile.h"

namespace {

// Access of the host stream for each open mode (index: the mode).
constexpr int32_t kAccessOfMode[] = {0, HOST_ACCESS_READ, HOST_ACCESS_WRITE,
                                     HOST_ACCESS_READ_WRITE, HOST_ACCESS_READ_WRITE};

// The name field (null or empty: no name).
const char *nameField(const XmlFileControlBlock *block, uint32_t *length) {
  *length = block->file_name != nullptr ? block->file_name_length : 0;
  return block->file_name;
}

// The file-open test of an input path: a regular file that this process
// can open for reading.  Anything else (a FIFO, a device) is not opened
// here, since opening and closing it would lose what a writer sends: it is
// opened once, as a host stream.  O_NONBLOCK keeps a FIFO put in the
// file's place after the look from holding the open.  A name with a zero
// byte inside would name another path and fails the test.
bool readablePath(const char *path, uint32_t length) {
  if (length == 0 || std::memchr(path, '\0', length) != nullptr) return false;
  struct stat status;
  if (stat(path, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return false;
  const bool usable = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  ::close(descriptor);
  return usable;
}

// An input file that exists and can be read is read from its path at the
// first load: the path (trailing spaces cut) becomes the block's buffer, no
// stream is opened yet, and FOUND_BY_PATH marks the buffer as a path (see
// the buffer's states in document_load.cpp).  True when the path became
// the file's source; false leaves the block as it was.
bool takeInputPath(XmlFileControlBlock *block, const char *name, uint32_t length) {
  uint32_t path_length = length;
  cblxml_field_text(name, &path_length, 0);
  char *path = cblxml_copy_text(name, path_length);
  if (path == nullptr) return false;
  if (!readablePath(path, path_length)) {
    cblxml_free(path);
    return false;
  }
  block->stream = nullptr;
  block->buffer = path;
  block->buffer_length = path_length;
  block->flags |= CBLXML_FILE_FOUND_BY_PATH;
  return true;
}

// Every other file name: a host stream opened on the name in the open mode's
// access (a CGI name becomes the process's standard input or output, an
// EXTEND stream is positioned at its end).  The block gets the stream, or
// OPEN_FAILED; a stream whose seek failed stays on the block for close.
void openHostStream(XmlFileControlBlock *block, const char *name, uint32_t length,
                    int32_t access) {
  if (isCgiName(name, length)) {
    block->flags |= CBLXML_FILE_CGI;
    if (block->open_mode == CBLXML_OPEN_INPUT) name = HOST_STANDARD_INPUT_NAME;
    else if (block->open_mode == CBLXML_OPEN_OUTPUT) name = HOST_STANDARD_OUTPUT_NAME;
    length = 4;
  }
  uint32_t work_word = 0;
  HostNameHandle *handle = host_open_name(name, length, &work_word, HOST_NAME_IS_FILE);
  if (handle == nullptr) {
    block->status = CBLXML_STATUS_OPEN_FAILED;
    return;
  }
  HostStream *stream = host_create_stream(0, handle, access, &work_word);
  if (stream == nullptr) {
    block->status = CBLXML_STATUS_OPEN_FAILED;
  } else {
    block->stream = stream;
    if (block->open_mode == CBLXML_OPEN_EXTEND &&
        stream->operations->seek(stream, 0, 0, 0, 2) == -1)
      block->status = CBLXML_STATUS_OPEN_FAILED;  // the stream stays for close
  }
  host_release_name(handle);
}

}  // namespace

uint32_t releaseFileResources(XmlFileControlBlock *block) {
  uint32_t stream_error = 0;
  if (block->stream != nullptr &&
      (block->flags & (CBLXML_FILE_IN_DATA_ITEM | CBLXML_FILE_ADDRESS)) !=
          (CBLXML_FILE_IN_DATA_ITEM | CBLXML_FILE_ADDRESS)) {
    stream_error = block->stream->error;
    block->stream->operations->release(block->stream);
    block->stream = nullptr;
  }
  if (block->document != nullptr) {
    xe_xml_dom_delete(block, block->document->document_node);
    cblxml_free(block->document);
    block->document = nullptr;
  }
  releasePendingText(block);
  // Always: a data item or address is fetched again only while this is 0,
  // so a file opened again loads its source again.
  block->buffer_length = 0;
  if (block->dm_handle != nullptr) {
    DMTerm(block->dm_handle);
    block->dm_handle = nullptr;
  }
  return stream_error;
}

void openXmlFile(XmlFileControlBlock *block) {
  const unsigned mode = block->open_mode;
  if (mode < CBLXML_OPEN_INPUT || mode > CBLXML_OPEN_EXTEND) {
    block->status = CBLXML_STATUS_BAD_OPEN_MODE;
    return;
  }
  // A block opened again without a close: what it still holds is released
  // first, so that nothing leaks.
  releaseFileResources(block);
  // The kind of the name is decided afresh: what an earlier open of the
  // block found says nothing about this name.
  block->flags &= ~(CBLXML_FILE_CGI | CBLXML_FILE_FOUND_BY_PATH | CBLXML_FILE_ADDRESS);
  const int32_t access = kAccessOfMode[mode];
  // The conversion handle comes first: a program character set that cannot
  // be converted fails the open before any file is created or truncated.
  block->dm_handle = (block->flags & CBLXML_FILE_DECIMAL_COMMA) != 0
                         ? DMInit(0, 0, 0, ',', '.')
                         : DMInit(0, 0, 0, 0, 0);
  if (block->dm_handle == nullptr) {
    block->status = host_charset_is_known(host_program_charset()) ? CBLXML_STATUS_OPEN_FAILED
                                                                  : CBLXML_STATUS_UNKNOWN_CHARSET;
    return;
  }

  if ((block->flags & CBLXML_FILE_IN_DATA_ITEM) != 0) {
    if (mode == CBLXML_OPEN_EXTEND) block->status = CBLXML_STATUS_BAD_OPEN_MODE;
  } else {
    uint32_t length;
    const char *name = nameField(block, &length);
    if (isAddressName(name, length)) block->flags |= CBLXML_FILE_ADDRESS;
    if ((block->flags & CBLXML_FILE_ADDRESS) != 0) {
      if (mode == CBLXML_OPEN_EXTEND) block->status = CBLXML_STATUS_BAD_OPEN_MODE;
      else if (http_client_startup() != 0) block->status = CBLXML_STATUS_OPEN_FAILED;
    } else {
      if (name == nullptr) name = "";
      if (access != HOST_ACCESS_READ || !takeInputPath(block, name, length))
        openHostStream(block, name, length, access);
    }
  }

  if (block->status != CBLXML_STATUS_OK) {
    // A failed open leaves the block closed: no stream, path, handle or
    // tree, so that every later operation finds the file not open.
    releaseFileResources(block);
    return;
  }
  block->flags &= ~CBLXML_FILE_CHANGED;
  xe_xml_rec_reset_maximum(block->records, block->record_count);
}

bool fileIsOpen(const XmlFileControlBlock *block) { return block->dm_handle != nullptr; }

void closeXmlFile(XmlFileControlBlock *block) {
  const uint32_t stream_error = releaseFileResources(block);
  if (stream_error == HOST_STREAM_FAILED || stream_error == HOST_STREAM_DEVICE_FULL)
    block->status = CBLXML_STATUS_STREAM_CLOSE;
  if (block->status == CBLXML_STATUS_OK && (block->flags & CBLXML_FILE_CHANGED) != 0)
    block->status = CBLXML_STATUS_UNSAVED_CHANGES;
}
