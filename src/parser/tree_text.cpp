// Tree mode's node strings (see tree_text.hpp).  A document read as UTF-8,
// the usual case, has its strings written straight from UTF-16 into a work
// area; any other encoding goes through convertedCopy, so that every node
// string is the same as the event texts of that encoding would be.
#include "parser/tree_text.hpp"

#include <cstdint>
#include <cstring>

#include "base/memory.h"
#include "base/text_scan.hpp"
#include "parser/xml_dom_handlers.hpp"
#include "parser/xml_chars.hpp"

namespace {

// Units at the end of count units of source that are XML white space.
XMLSize_t trailingWhiteSpace(const XMLCh *source, XMLSize_t count) {
  XMLSize_t units = 0;
  while (units < count && isXmlSpace(source[count - 1 - units])) ++units;
  return units;
}

}  // namespace

bool treeTextIsUtf8(XmlDomHandlers &handlers) {
  return handlers.utf8_text_transcoder == nullptr && handlers.textsAreUtf8();
}

TreeTextAreas::~TreeTextAreas() {
  for (char *area : areas_) cblxml_free(area);
}

char *TreeTextAreas::grow(int area, size_t size) {
  // Grown to twice the need, so that a run of growing texts reallocates a
  // logarithmic number of times.
  size_t grown = size <= SIZE_MAX / 2 ? 2 * size : size;
  if (grown < 256) grown = 256;
  char *bigger = static_cast<char *>(cblxml_allocate(grown));
  if (bigger == nullptr) return nullptr;
  cblxml_free(areas_[area]);
  areas_[area] = bigger;
  capacities_[area] = grown;
  return bigger;
}

size_t writeTreeUtf8(const XMLCh *source, XMLSize_t count, char *destination,
                     bool trailing_spaces) {
  // Markup and most texts are ASCII: narrowed sixteen units at a time.
  size_t written = count > 0 ? cblxml_narrow_ascii(source, count, destination) : 0;
  if (written < count)
    written += cblxml_write_utf8(source + written, count - written, destination + written,
                                 treeUtf8Room(count - written));
  if (trailing_spaces) {
    // White space is one byte each in UTF-8, the trailing ones the last.
    const XMLSize_t white = trailingWhiteSpace(source, count);
    for (XMLSize_t i = 0; i < white; ++i) destination[written - 1 - i] = ' ';
  }
  destination[written] = 0;
  return written;
}

const char *treeText(XmlDomHandlers &handlers, int area, const XMLCh *source, XMLSize_t count,
                     size_t *length, bool trailing_spaces) {
  size_t unused_length = 0;
  if (length == nullptr) length = &unused_length;
  *length = 0;
  // No units (the namespace of most names) are no bytes in any encoding.
  if (source == nullptr || count == 0) return "";
  if (treeTextIsUtf8(handlers)) {
    if (count > (SIZE_MAX - 1) / 3) return nullptr;  // treeUtf8Room(count) would not fit
    char *destination = handlers.tree_text.reserve(area, treeUtf8Room(count));
    if (destination == nullptr) return nullptr;
    *length = writeTreeUtf8(source, count, destination, trailing_spaces);
    return destination;
  }
  const XMLSize_t white = trailing_spaces ? trailingWhiteSpace(source, count) : 0;
  char *converted = nullptr;
  if (white > 0) {
    // Spaces in the document's own encoding: the text is converted with
    // its white-space end made spaces.
    if (count >= SIZE_MAX / sizeof(XMLCh)) return nullptr;
    auto *piece = static_cast<XMLCh *>(cblxml_allocate((size_t(count) + 1) * sizeof(XMLCh)));
    if (piece == nullptr) return nullptr;
    memcpy(piece, source, count * sizeof(XMLCh));
    piece[count] = 0;
    for (XMLSize_t i = count - white; i < count; ++i) piece[i] = ' ';
    converted = handlers.convertedCopy(piece, count, 0);
    cblxml_free(piece);
  } else {
    converted = handlers.convertedCopy(source, count, 0);
  }
  if (converted == nullptr) return nullptr;
  size_t bytes = strlen(converted);
  char *destination = handlers.tree_text.reserve(area, bytes + 1);
  if (destination != nullptr) {
    memcpy(destination, converted, bytes + 1);
    *length = bytes;
  }
  cblxml_free(converted);
  return destination;
}
