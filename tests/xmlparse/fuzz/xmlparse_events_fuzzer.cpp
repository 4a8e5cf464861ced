// Fuzz target: one XML PARSE of arbitrary bytes, driven event by event
// through CBL_XMLPARSE_INTERFACE to its last event.  The first input byte
// chooses the flags (bit 0 national, bit 1 EBCDIC); the rest is the
// document.  Any crash, sanitizer report, leak or endless parse is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cblxml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  uint32_t flags = 0;
  if (data[0] & 1) flags |= XE_PARSE_NATIONAL;
  if (data[0] & 2) flags |= XE_PARSE_EBCDIC;
  const void *document = data + 1;
  uint32_t document_length = static_cast<uint32_t>(size - 1);

  void *handle = nullptr;
  void *text = nullptr;
  uint32_t text_length = 0;
  unsigned char code[4];
  char event_name[30];
  volatile unsigned char sink = 0;
  do {
    CBL_XMLPARSE_INTERFACE(&handle, &document, &text, &document_length, &text_length, code,
                           event_name, &flags);
    // Read every delivered byte so a text that is too short shows up.
    const unsigned char *bytes = static_cast<const unsigned char *>(text);
    for (uint32_t i = 0; bytes != nullptr && i < text_length; ++i) sink ^= bytes[i];
    for (char c : event_name) sink ^= static_cast<unsigned char>(c);
  } while (handle != nullptr);
  // The release call frees what the last call still holds.
  CBL_XMLPARSE_INTERFACE(&handle, &document, &text, &document_length, &text_length, nullptr,
                         nullptr, &flags);
  (void)sink;
  return 0;
}
