// The document writer: the document type block, processing instructions,
// elements with their namespace, schema-location and attribute pieces,
// escaped texts, and the layout of new lines and indentation.
//
// Layout rules (default layout; CBLXML_FILE_NO_LINE_ENDS drops all of it):
//   - a processing instruction ends with a new line;
//   - an element whose children are all text nodes is written on one line:
//     start tag, text, end tag;
//   - any other element with children puts each child on a line of its own,
//     indented one level (four spaces) deeper than the element, and its end
//     tag on a line of its own at the element's indentation;
//   - "a line of its own" writes a new line only when the text does not
//     already end with one, so a processing instruction is never followed by
//     a blank line.
#include "serialize/document_writer.hpp"

#include <cstdio>
#include <cstring>

#include "base/memory.h"
#include "serialize/name_table.hpp"

namespace {

// ---- Escaping -------------------------------------------------------------

// Byte classes of texts and attribute values: 0 is copied as it is, any
// other class is the index + 1 of its replacement below.
struct EscapeClasses {
  uint8_t of[256];
  constexpr EscapeClasses() : of() {
    of[static_cast<unsigned char>('<')] = 1;
    of[static_cast<unsigned char>('>')] = 2;
    of[static_cast<unsigned char>('\'')] = 3;
    of[static_cast<unsigned char>('"')] = 4;
    of[static_cast<unsigned char>('&')] = 5;
  }
};
constexpr EscapeClasses kEscapeClasses;

struct Replacement {
  const char *text;
  uint8_t length;
};
constexpr Replacement kReplacements[] = {
    {"&lt;", 4}, {"&gt;", 4}, {"&apos;", 6}, {"&quot;", 6}, {"&amp;", 5},
};

// Writes length bytes with the five special characters replaced; the runs
// of plain bytes between them go out in one piece each.
void putEscaped(CountedOutput &out, const char *text, size_t length) {
  size_t run_start = 0;
  for (size_t at = 0; at < length; ++at) {
    uint8_t byte_class = kEscapeClasses.of[static_cast<unsigned char>(text[at])];
    if (byte_class == 0) continue;
    out.put(text + run_start, at - run_start);
    const Replacement &replacement = kReplacements[byte_class - 1];
    out.put(replacement.text, replacement.length);
    run_start = at + 1;
  }
  out.put(text + run_start, length - run_start);
}

// ---- Small tests ----------------------------------------------------------

bool isTrailingBlank(char byte) { return byte == ' ' || byte == '\t' || byte == '\0'; }

// Length of text without its trailing spaces and tabs (and, for
// processing-instruction data, line feeds).
size_t trimmedLength(const char *text, bool line_feeds_too) {
  size_t length = strlen(text);
  while (length > 0 &&
         (isTrailingBlank(text[length - 1]) || (line_feeds_too && text[length - 1] == '\n')))
    --length;
  return length;
}

// 1 when text is empty or only spaces, tabs and line feeds.
bool isBlank(const char *text) {
  for (; *text != 0; ++text)
    if (*text != ' ' && *text != '\t' && *text != '\n') return false;
  return true;
}

bool sameText(const char *one, const char *other) {
  return one != nullptr && other != nullptr && strcmp(one, other) == 0;
}

// Whether name begins with prefix (of length bytes) in any letter case.
bool beginsWithIgnoringCase(const char *name, const char *prefix, size_t length) {
  if (name == nullptr) return false;
  for (size_t at = 0; at < length; ++at) {
    unsigned char one = static_cast<unsigned char>(name[at]);
    unsigned char other = static_cast<unsigned char>(prefix[at]);
    if (one >= 'A' && one <= 'Z') one = static_cast<unsigned char>(one - 'A' + 'a');
    if (other >= 'A' && other <= 'Z') other = static_cast<unsigned char>(other - 'A' + 'a');
    if (one != other || one == 0) return false;
  }
  return true;
}

// The sibling written after node: after a text node, the first sibling that
// is not text (adjacent texts are written together).
const DomNode *followingWrittenSibling(const DomNode *node) {
  const DomNode *next = nodeNextSibling(node);
  if (node->kind == DOM_TEXT)
    while (next != nullptr && next->kind == DOM_TEXT) next = nodeNextSibling(next);
  return next;
}

bool hasTextOnlyContent(const DomNode *element) {
  for (const DomNode *child = nodeFirstChild(element); child != nullptr;
       child = nodeNextSibling(child))
    if (child->kind != DOM_TEXT) return false;
  return true;
}

// ---- Pieces of the text ---------------------------------------------------

// A new line followed by the indentation of the shallower levels: the start
// of most lines goes out as one piece of this run.
struct LineStart {
  char bytes[2 + 256];
  constexpr LineStart() : bytes() {
    bytes[0] = '\r';
    bytes[1] = '\n';
    for (size_t at = 2; at < sizeof bytes; ++at) bytes[at] = ' ';
  }
};
constexpr LineStart kLineStart;
constexpr size_t kLineStartSpaces = sizeof kLineStart.bytes - 2;

// Before a child of an element with element content: a new line unless the
// text ends with one, and the child's indentation.
void startLine(CountedOutput &out, int64_t depth) {
  if (out.compact()) return;
  uint64_t spaces = static_cast<uint64_t>(depth) * 4;
  bool new_line = !out.endsWithNewLine();
  if (spaces <= kLineStartSpaces && out.new_line == _nlch && _nlchsize == 2) {
    if (new_line)
      out.put(kLineStart.bytes, 2 + static_cast<size_t>(spaces));
    else
      out.put(kLineStart.bytes + 2, static_cast<size_t>(spaces));
    return;
  }
  if (new_line) out.putNewLine();
  out.putSpaces(spaces);
}

void writeInstruction(CountedOutput &out, const DomNode *instruction) {
  out.put("<?", 2);
  out.put(nodeName(instruction));
  if (nodeValue(instruction) != nullptr) {
    out.put(" ", 1);
    out.put(nodeValue(instruction), trimmedLength(nodeValue(instruction), true));
  }
  out.put("?>", 2);
  out.putNewLine();
}

// The text of node and of the text siblings that directly follow it, as one
// text without the trailing spaces and tabs of the whole: every piece up to
// the last byte that is not blank.  The raw mark of the first node decides.
void writeTextRun(CountedOutput &out, const DomNode *first) {
  const DomNode *last_node = nullptr;
  size_t last_length = 0;
  for (const DomNode *node = first; node != nullptr && node->kind == DOM_TEXT;
       node = nodeNextSibling(node)) {
    if (nodeValue(node) == nullptr) continue;
    size_t length = trimmedLength(nodeValue(node), false);
    if (length != 0) {
      last_node = node;
      last_length = length;
    }
  }
  if (last_node == nullptr) return;
  for (const DomNode *node = first;; node = nodeNextSibling(node)) {
    if (nodeValue(node) != nullptr) {
      size_t length = node == last_node ? last_length : strlen(nodeValue(node));
      if (first->raw == 1)
        out.put(nodeValue(node), length);
      else
        putEscaped(out, nodeValue(node), length);
    }
    if (node == last_node) break;
  }
}

// The xsi declaration and location of the root element in schema mode.
void writeSchemaLocation(CountedOutput &out, const XmlFileControlBlock *block,
                         const DomNode *element) {
  for (const DomNode *attribute = nodeFirstAttribute(element); attribute != nullptr;
       attribute = nodeNextSibling(attribute)) {
    if (beginsWithIgnoringCase(nodeName(attribute), "schemaLocation", 14) ||
        beginsWithIgnoringCase(nodeName(attribute), "noNamespaceSchemaLocation", 25))
      return;
  }
  out.put(" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"");
  if (nodeNamespaceUri(element) != nullptr) {
    out.put(" xsi:schemaLocation=\"");
    putEscaped(out, nodeNamespaceUri(element), strlen(nodeNamespaceUri(element)));
    out.put(" ", 1);
  } else {
    out.put(" xsi:noNamespaceSchemaLocation=\"");
  }
  if (block->document_type_name != nullptr) {
    uint32_t length = block->document_type_name_length;
    const char *list = cblxml_field_text(block->document_type_name, &length, 0);
    putEscaped(out, list, length);
  }
  out.put("\"", 1);
}

// Attributes keep their namespace numbers in a table of this many before
// the table becomes a hash table.
constexpr size_t kSmallAttributeList = 16;

// Namespace numbers of the attributes of one element: the attributes with
// a URI are numbered in list order, one number per distinct URI, starting
// at 1; the declaration of each number is written when it is given.  A few
// URIs are compared pair by pair, many through a table.
class AttributeNamespaces {
 public:
  ~AttributeNamespaces() {
    if (large_) {
      releaseNameTable(&table_);
      cblxml_free(numbers_);
    }
  }

  // Numbers the attributes of element and writes their declarations; false
  // when an allocation failed (the declarations may then be incomplete).
  bool declare(CountedOutput &out, const DomNode *element) {
    size_t with_uri = 0;
    for (const DomNode *attribute = nodeFirstAttribute(element); attribute != nullptr;
         attribute = nodeNextSibling(attribute))
      if (nodeNamespaceUri(attribute) != nullptr && nodeName(attribute) != nullptr) ++with_uri;
    if (with_uri == 0) return true;
    if (with_uri > kSmallAttributeList) {
      if (with_uri > SIZE_MAX / sizeof(uint32_t)) return false;
      numbers_ = static_cast<uint32_t *>(cblxml_allocate(with_uri * sizeof(uint32_t)));
      if (numbers_ == nullptr) return false;
      large_ = true;
      if (!createNameTable(&table_)) return false;
    } else {
      numbers_ = small_numbers_;
    }
    uint32_t given = 0;
    size_t index = 0;
    for (const DomNode *attribute = nodeFirstAttribute(element); attribute != nullptr;
         attribute = nodeNextSibling(attribute)) {
      const char *uri = nodeNamespaceUri(attribute);
      if (uri == nullptr || nodeName(attribute) == nullptr) continue;
      uint32_t number = 0;
      if (large_) {
        bool inserted = false;
        NameTableEntry *entry = findOrInsertName(&table_, uri, &inserted);
        if (entry == nullptr) return false;
        if (inserted) {
          entry->number = ++given;
          writeDeclaration(out, entry->number, uri);
        }
        number = entry->number;
      } else {
        for (size_t at = 0; at < index && number == 0; ++at)
          if (strcmp(small_uris_[at], uri) == 0) number = small_numbers_[at];
        if (number == 0) {
          number = ++given;
          writeDeclaration(out, number, uri);
        }
        small_uris_[index] = uri;
      }
      numbers_[index++] = number;
    }
    return true;
  }

  // The number of the next attribute with a URI, in the order declare met
  // them (call once per such attribute, in list order).
  uint32_t next() { return numbers_[read_++]; }

 private:
  static void writeDeclaration(CountedOutput &out, uint32_t number, const char *uri) {
    char piece[32];
    int length = snprintf(piece, sizeof piece, " xmlns:ns%u=\"", number);
    out.put(piece, static_cast<size_t>(length));
    if (!isBlank(uri)) putEscaped(out, uri, strlen(uri));
    out.put("\"", 1);
  }

  // Filled up to the attributes met; left uninitialised past them (an
  // element is written per object, and most have no namespaced attribute).
  const char *small_uris_[kSmallAttributeList];
  uint32_t small_numbers_[kSmallAttributeList];
  uint32_t *numbers_ = nullptr;
  size_t read_ = 0;
  NameTable table_ = {nullptr, 0, 0};
  bool large_ = false;
};

// "<", the name, the namespace, schema-location and attribute pieces, and
// "/>" or ">".  True when the element has children to write.
bool writeStartTag(CountedOutput &out, const XmlFileControlBlock *block, const DomNode *element,
                   int64_t depth) {
  out.put("<", 1);
  out.put(nodeName(element));
  const DomNode *parent = nodeParent(element);
  if (nodeNamespaceUri(element) != nullptr &&
      (parent == nullptr || !sameText(nodeNamespaceUri(parent), nodeNamespaceUri(element)))) {
    const char *colon = nodeName(element) != nullptr ? strchr(nodeName(element), ':') : nullptr;
    if (colon != nullptr) {
      out.put(" xmlns:", 7);
      out.put(nodeName(element), static_cast<size_t>(colon - nodeName(element)));
      out.put("=\"", 2);
    } else {
      out.put(" xmlns=\"", 8);
    }
    if (!isBlank(nodeNamespaceUri(element)))
      putEscaped(out, nodeNamespaceUri(element), strlen(nodeNamespaceUri(element)));
    out.put("\"", 1);
  } else if (nodeNamespaceUri(element) == nullptr && parent != nullptr &&
             parent->kind == DOM_ELEMENT && nodeNamespaceUri(parent) != nullptr &&
             !isBlank(nodeNamespaceUri(parent)) &&
             (nodeName(parent) == nullptr || strchr(nodeName(parent), ':') == nullptr)) {
    // The parent made its namespace the default one: an element in no
    // namespace undeclares it, or it would read back in the parent's.
    out.put(" xmlns=\"\"", 9);
  }
  uint32_t flags = block != nullptr ? block->flags : 0;
  if (depth == 0 && (flags & CBLXML_FILE_SCHEMA_MODE) != 0 &&
      (flags & CBLXML_FILE_NO_SCHEMA_ATTRIBUTES) == 0)
    writeSchemaLocation(out, block, element);
  AttributeNamespaces namespaces;
  if (nodeFirstAttribute(element) != nullptr && !namespaces.declare(out, element)) {
    out.buffer->failed = 1;
    return false;
  }
  for (const DomNode *attribute = nodeFirstAttribute(element); attribute != nullptr;
       attribute = nodeNextSibling(attribute)) {
    // An attribute without a name has no written form: it is left out.
    if (nodeName(attribute) == nullptr) continue;
    out.put(" ", 1);
    if (nodeNamespaceUri(attribute) != nullptr) {
      char piece[32];
      int length = snprintf(piece, sizeof piece, "ns%u:", namespaces.next());
      out.put(piece, static_cast<size_t>(length));
    }
    out.put(nodeName(attribute));
    out.put("=\"", 2);
    if (nodeValue(attribute) != nullptr)
      putEscaped(out, nodeValue(attribute), trimmedLength(nodeValue(attribute), false));
    out.put("\"", 1);
  }
  if (nodeFirstChild(element) == nullptr) {
    out.put("/>", 2);
    return false;
  }
  out.put(">", 1);
  return true;
}

void writeEndTag(CountedOutput &out, const DomNode *element, int64_t depth) {
  if (!hasTextOnlyContent(element)) startLine(out, depth);
  out.put("</", 2);
  out.put(nodeName(element));
  out.put(">", 1);
}

}  // namespace

void writeNode(const XmlFileControlBlock *block, const DomNode *node, OutputBuffer *buffer,
               int32_t depth, int32_t *count) {
  if (node == nullptr || buffer == nullptr || count == nullptr) return;
  CountedOutput out(block, buffer, count);
  const DomNode *const root = node;
  int64_t level = depth;
  // One pass in document order: entering a node writes what precedes its
  // children and goes down to the first of them; a node without children to
  // write is left at once, and leaving goes on to the next written sibling
  // or up to the parent, whose end tag is written then.
  for (;;) {
    const DomNode *first_child = nullptr;
    switch (node->kind) {
      case DOM_DOCUMENT:
        first_child = nodeFirstChild(node);
        break;
      case DOM_ELEMENT:
#if defined(__GNUC__)
        // The next sibling (the next record of a batch) is written after
        // this element's subtree: its memory is asked for now.
        if (nodeNextSibling(node) != nullptr) {
          __builtin_prefetch(nodeNextSibling(node));
          __builtin_prefetch(reinterpret_cast<const char *>(nodeNextSibling(node)) + 64);
        }
#endif
        if (writeStartTag(out, block, node, level)) first_child = nodeFirstChild(node);
        break;
      case DOM_TEXT: writeTextRun(out, node); break;
      case DOM_PROCESSING_INSTRUCTION: writeInstruction(out, node); break;
      default: break;
    }
    if (first_child != nullptr) {
      if (node->kind == DOM_ELEMENT) {
        ++level;
        if (!hasTextOnlyContent(node)) startLine(out, level);
      }
      node = first_child;
      continue;
    }
    for (;;) {
      if (node == root) return;
      const DomNode *parent = nodeParent(node);
      const DomNode *next = followingWrittenSibling(node);
      if (next != nullptr) {
        // A written sibling after this child means a child that is not text:
        // the parent's content is not text only.
        if (parent != nullptr && parent->kind == DOM_ELEMENT) startLine(out, level);
        node = next;
        break;
      }
      if (parent == nullptr) return;
      if (parent->kind == DOM_ELEMENT) {
        --level;
        writeEndTag(out, parent, level);
      }
      node = parent;
    }
  }
}

// Whether the block names the document type: a name with a byte that is
// not a space.
static bool hasTypeName(const XmlFileControlBlock *block) {
  if (block == nullptr || block->document_type_name == nullptr) return false;
  for (uint32_t i = 0; i < block->document_type_name_length; ++i) {
    if (block->document_type_name[i] != ' ') return true;
  }
  return false;
}

void writeDocumentText(const XmlFileControlBlock *block, const DomNode *document,
                       OutputBuffer *buffer, int32_t *count) {
  if (buffer == nullptr || count == nullptr) return;
  *count = 0;
  CountedOutput out(block, buffer, count);
  uint32_t flags = block != nullptr ? block->flags : 0;
  const DomNode *first_child = document != nullptr ? nodeFirstChild(document) : nullptr;
  const DomNode *rest = first_child;
  if ((flags & CBLXML_FILE_SCHEMA_MODE) == 0) {
    // The XML declaration must open the text: it goes before the document
    // type block (after it the document would not parse).
    if (first_child != nullptr && first_child->kind == DOM_PROCESSING_INSTRUCTION &&
        sameText(nodeName(first_child), "xml")) {
      writeNode(block, first_child, buffer, 0, count);
      rest = nodeNextSibling(first_child);
    }
    const DomNode *root_element = first_child;
    while (root_element != nullptr && root_element->kind != DOM_ELEMENT)
      root_element = nodeNextSibling(root_element);
    out.put("<!DOCTYPE ", 10);
    if (hasTypeName(block))
      out.put(block->document_type_name, block->document_type_name_length);
    else if (root_element != nullptr)
      out.put(nodeName(root_element));  // without a name the text would not parse
    out.put(" [", 2);
    out.putNewLine();
    writeDeclarations(block, root_element, buffer, count);
    out.put("]>", 2);
    out.putNewLine();
  }
  for (const DomNode *child = rest; child != nullptr; child = followingWrittenSibling(child))
    writeNode(block, child, buffer, 0, count);
  if (!out.compact() && !out.endsWithNewLine()) out.putNewLine();
}
