// Tree mode's node strings: the parser's UTF-16 names, values and texts
// converted for the tree into work areas that the handler keeps from one
// node to the next, so that a node's strings cost no allocation of their own
// before the node's constructor copies them.
#ifndef CBLXML_PARSER_TREE_TEXT_HPP
#define CBLXML_PARSER_TREE_TEXT_HPP

#include <cstddef>

#include <xercesc/util/XercesDefs.hpp>

class XmlDomHandlers;

// The work areas: one per string that a node takes at once (an attribute's
// name, namespace and value).  Owned; freed with the handler.
class TreeTextAreas {
 public:
  static constexpr int kAreas = 3;
  TreeTextAreas() = default;
  TreeTextAreas(const TreeTextAreas &) = delete;
  TreeTextAreas &operator=(const TreeTextAreas &) = delete;
  ~TreeTextAreas();

  // Area `area` (0 to kAreas - 1) with room for at least size bytes; its
  // old content is not kept.  Null when memory runs out.
  char *reserve(int area, size_t size) {
    return size <= capacities_[area] ? areas_[area] : grow(area, size);
  }

 private:
  char *grow(int area, size_t size);

  char *areas_[kAreas] = {};
  size_t capacities_[kAreas] = {};
};

// count units of source as the tree stores them (UTF-8 where the document
// is read as UTF-8, else the document's encoding, exactly as convertedCopy
// gives them), NUL-terminated, in area `area` of handlers.tree_text; valid
// until that area is used again.  *length (when not null) receives the
// bytes before the terminator.  With trailing_spaces, the white-space
// characters that end the text are converted as spaces.  No units give a
// constant empty string.  Null when memory runs out.
const char *treeText(XmlDomHandlers &handlers, int area, const XMLCh *source, XMLSize_t count,
                     size_t *length = nullptr, bool trailing_spaces = false);

// Whether the tree's strings are the UTF-8 of the parser's units, written
// by writeTreeUtf8 (a document read as UTF-8), rather than convertedCopy's.
bool treeTextIsUtf8(XmlDomHandlers &handlers);

// The most bytes writeTreeUtf8 writes for count units, its NUL included.
constexpr size_t treeUtf8Room(XMLSize_t count) { return 3 * size_t(count) + 1; }

// count units of source as treeText gives them in a document read as UTF-8,
// written at destination (room for treeUtf8Room(count) bytes) and
// NUL-terminated; returns the bytes before the NUL.
size_t writeTreeUtf8(const XMLCh *source, XMLSize_t count, char *destination,
                     bool trailing_spaces = false);

#endif
