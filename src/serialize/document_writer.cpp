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
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/memory.h"
#include "serialize/document_encoding.hpp"
#include "serialize/name_table.hpp"

namespace {

// ---- Escaping -------------------------------------------------------------

// Byte classes of texts and attribute values: 0 is copied as it is, any
// other class is the index + 1 of its replacement below.  Both escape the
// five special characters and the carriage return, which a reader would
// otherwise turn into a line feed; attribute values also escape the tab
// and the line feed, which a reader would otherwise turn into spaces.
struct EscapeClasses {
  uint8_t of[256];
  constexpr explicit EscapeClasses(bool attribute) : of() {
    of[static_cast<unsigned char>('<')] = 1;
    of[static_cast<unsigned char>('>')] = 2;
    of[static_cast<unsigned char>('\'')] = 3;
    of[static_cast<unsigned char>('"')] = 4;
    of[static_cast<unsigned char>('&')] = 5;
    of[static_cast<unsigned char>('\r')] = 6;
    if (attribute) {
      of[static_cast<unsigned char>('\t')] = 7;
      of[static_cast<unsigned char>('\n')] = 8;
    }
  }
};
constexpr EscapeClasses kTextEscapes(false);
constexpr EscapeClasses kAttributeEscapes(true);

struct Replacement {
  const char *text;
  uint8_t length;
};
constexpr Replacement kReplacements[] = {
    {"&lt;", 4}, {"&gt;", 4}, {"&apos;", 6}, {"&quot;", 6}, {"&amp;", 5},
    {"&#13;", 5}, {"&#9;", 4}, {"&#10;", 5},
};

// Writes length bytes with the special characters of classes replaced;
// the runs of plain bytes between them go out in one piece each.
void putEscaped(CountedOutput &out, const char *text, size_t length,
                const EscapeClasses &classes = kTextEscapes) {
  size_t run_start = 0;
  for (size_t at = 0; at < length; ++at) {
    uint8_t byte_class = classes.of[static_cast<unsigned char>(text[at])];
    if (byte_class == 0) continue;
    out.put(text + run_start, at - run_start);
    const Replacement &replacement = kReplacements[byte_class - 1];
    out.put(replacement.text, replacement.length);
    run_start = at + 1;
  }
  out.put(text + run_start, length - run_start);
}

void putAttributeValue(CountedOutput &out, const char *text, size_t length) {
  putEscaped(out, text, length, kAttributeEscapes);
}

// ---- Small tests ----------------------------------------------------------

// Values lose their trailing spaces (the padding of fixed-width record
// fields).  A tab is data: it is kept, escaped in attribute values.
bool isTrailingBlank(char byte) { return byte == ' ' || byte == '\0'; }

// Length of text without its trailing spaces (and, for processing-
// instruction data, tabs and line feeds, which the data cannot escape).
size_t trimmedLength(const char *text, bool line_feeds_too) {
  size_t length = strlen(text);
  while (length > 0 && (isTrailingBlank(text[length - 1]) ||
                        (line_feeds_too && (text[length - 1] == '\n' || text[length - 1] == '\t'))))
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

// Whether text is content: a byte other than space, tab, line feed and
// carriage return.
bool holdsContent(const char *text) {
  if (text == nullptr) return false;
  for (; *text != 0; ++text)
    if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return true;
  return false;
}

// How the children of an element are laid out.
enum class Content {
  kLaidOut,   // each child on a line of its own, indented
  kTextOnly,  // every child is text: start tag, text, end tag on one line
  kMixed      // text with content beside elements: inline, as it is
};

// Mixed when any child is text with content: its reader would take the
// indentation as part of the text, so the children go one after another.
// Inserted raw text does not count: it is the program's own markup, laid
// out on a line of its own.
Content contentOf(const DomNode *element) {
  bool text_only = true, text_with_content = false;
  for (const DomNode *child = nodeFirstChild(element); child != nullptr; child = nodeNextSibling(child)) {
    if (child->kind != DOM_TEXT)
      text_only = false;
    else if (child->raw != 1 && holdsContent(nodeValue(child)))
      text_with_content = true;
  }
  if (text_only) return Content::kTextOnly;
  return text_with_content ? Content::kMixed : Content::kLaidOut;
}

// Whether the run of text nodes that starts at first is white space only
// (and not raw): layout, which a laid-out element does not write.
bool isBlankRun(const DomNode *first) {
  for (const DomNode *node = first; node != nullptr && node->kind == DOM_TEXT;
       node = nodeNextSibling(node))
    if (node->raw == 1 || holdsContent(nodeValue(node))) return false;
  return true;
}

// Whether a text sibling follows the run of text nodes that starts at
// first: the run is not the element's last text then.
bool textFollows(const DomNode *first) {
  const DomNode *node = first;
  while (node != nullptr && node->kind == DOM_TEXT) node = nodeNextSibling(node);
  for (; node != nullptr; node = nodeNextSibling(node))
    if (node->kind == DOM_TEXT && nodeValue(node) != nullptr && nodeValue(node)[0] != 0) return true;
  return false;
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
// text without the trailing spaces of the whole: every piece up to the
// last byte that is not a space.  Only the last text of an element loses
// them: between two texts they are part of the content.  The raw mark of
// the first node decides.  Outside mixed content a text of white space
// only is layout: nothing is written for it.
void writeTextRun(CountedOutput &out, const DomNode *first, Content content) {
  if (content != Content::kMixed && first->raw != 1 && isBlankRun(first)) return;
  const bool keep_trailing = content == Content::kMixed && textFollows(first);
  const DomNode *last_node = nullptr;
  size_t last_length = 0;
  for (const DomNode *node = first; node != nullptr && node->kind == DOM_TEXT;
       node = nodeNextSibling(node)) {
    if (nodeValue(node) == nullptr) continue;
    size_t length = keep_trailing ? strlen(nodeValue(node)) : trimmedLength(nodeValue(node), false);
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
    putAttributeValue(out, nodeNamespaceUri(element), strlen(nodeNamespaceUri(element)));
    out.put(" ", 1);
  } else {
    out.put(" xsi:noNamespaceSchemaLocation=\"");
  }
  if (block->document_type_name != nullptr) {
    uint32_t length = block->document_type_name_length;
    const char *list = cblxml_field_text(block->document_type_name, &length, 0);
    putAttributeValue(out, list, length);
  }
  out.put("\"", 1);
}

// The namespace of the reserved prefix xml, bound without a declaration
// (and never to be declared under another prefix).
constexpr char kXmlNamespace[] = "http://www.w3.org/XML/1998/namespace";
constexpr char kSchemaInstanceNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

bool isXmlNamespace(const char *uri) { return uri != nullptr && strcmp(uri, kXmlNamespace) == 0; }

// The prefix of a qualified name: the bytes before its first colon (none
// for a name without one).
struct Prefix {
  const char *text = "";
  size_t length = 0;
  bool given = false;
};

Prefix prefixOf(const char *name) {
  Prefix prefix;
  const char *colon = name != nullptr ? strchr(name, ':') : nullptr;
  if (colon != nullptr) {
    prefix.text = name;
    prefix.length = static_cast<size_t>(colon - name);
    prefix.given = true;
  }
  return prefix;
}

bool prefixIsXml(const Prefix &prefix) {
  return prefix.given && prefix.length == 3 && memcmp(prefix.text, "xml", 3) == 0;
}

// A URI as a declaration states it: a blank URI declares none.
const char *declaredUri(const char *uri) { return uri == nullptr || isBlank(uri) ? nullptr : uri; }

bool sameUri(const char *one, const char *other) {
  if (one == nullptr || other == nullptr) return one == other;
  return strcmp(one, other) == 0;
}

// The namespace declarations in scope while the elements are written: one
// binding per declaration written, with the level of the element that
// carries it.  An element at level L drops the bindings of level L and
// deeper (its earlier siblings' and theirs) before it looks anything up,
// so the list always holds the declarations of the element's ancestors.
// A prefix that no binding names is unbound; the default namespace (the
// empty prefix) is then none.
class NamespaceScope {
 public:
  void enter(int64_t level) {
    while (!bindings_.empty() && bindings_.back().level >= level) bindings_.pop_back();
  }

  // What prefix is bound to: *bound false for an unbound prefix; *uri
  // null for none (the default namespace undeclared).
  void lookup(const Prefix &prefix, bool *bound, const char **uri) const {
    *bound = false;
    *uri = nullptr;
    if (prefixIsXml(prefix)) {
      *bound = true;
      *uri = kXmlNamespace;
      return;
    }
    for (size_t at = bindings_.size(); at > 0; --at) {
      const Binding &binding = bindings_[at - 1];
      if (binding.names(prefix)) {
        *bound = true;
        *uri = binding.uri;
        return;
      }
    }
  }

  // Whether prefix is bound to uri (the default namespace of none: to no
  // namespace) in scope.
  bool binds(const Prefix &prefix, const char *uri) const {
    bool bound;
    const char *in_scope;
    lookup(prefix, &bound, &in_scope);
    if (!bound) return !prefix.given && uri == nullptr;
    return sameUri(in_scope, uri);
  }

  // Whether the element at level has declared prefix itself.
  bool declaredAt(int64_t level, const Prefix &prefix) const {
    for (size_t at = bindings_.size(); at > 0 && bindings_[at - 1].level == level; --at)
      if (bindings_[at - 1].names(prefix)) return true;
    return false;
  }

  // False when memory ran out.
  bool add(int64_t level, const Prefix &prefix, const char *uri, uint32_t number = 0) {
    try {
      bindings_.push_back(Binding{level, prefix.text, prefix.length, number, uri});
    } catch (const std::bad_alloc &) {
      return false;
    }
    return true;
  }

 private:
  struct Binding {
    int64_t level;
    const char *prefix;  // not terminated; the attribute numbers' are "ns<number>"
    size_t length;
    uint32_t number;
    const char *uri;

    bool names(const Prefix &wanted) const {
      if (number == 0) {
        if (length == 0) return !wanted.given;
        return wanted.given && wanted.length == length && memcmp(wanted.text, prefix, length) == 0;
      }
      char made[16];
      int made_length = snprintf(made, sizeof made, "ns%u", number);
      return wanted.given && wanted.length == static_cast<size_t>(made_length) &&
             memcmp(wanted.text, made, wanted.length) == 0;
    }
  };
  std::vector<Binding> bindings_;
};

// How an attribute's name is written.
enum class AttributeForm {
  kAsItIs,     // its name as the node holds it (no namespace, or its own prefix)
  kXmlPrefix,  // "xml:" and its name: the reserved namespace, undeclared
  kNumbered    // "ns<number>:" and its name
};

bool samePrefix(const Prefix &one, const Prefix &other) {
  return one.given == other.given && one.length == other.length &&
         memcmp(one.text, other.text, one.length) == 0;
}

AttributeForm attributeForm(const DomNode *attribute, const Prefix &element_prefix,
                            const NamespaceScope &scope, int64_t level) {
  const char *uri = nodeNamespaceUri(attribute);
  Prefix prefix = prefixOf(nodeName(attribute));
  if (prefixIsXml(prefix)) return AttributeForm::kAsItIs;
  if (uri == nullptr) return AttributeForm::kAsItIs;
  if (isXmlNamespace(uri)) return prefix.given ? AttributeForm::kNumbered : AttributeForm::kXmlPrefix;
  if (!prefix.given) return AttributeForm::kNumbered;
  // Its own prefix, where that is bound to its URI, or can be bound here:
  // neither the element's name nor an earlier attribute uses it.
  if (scope.binds(prefix, declaredUri(uri))) return AttributeForm::kAsItIs;
  if (!samePrefix(prefix, element_prefix) && !scope.declaredAt(level, prefix))
    return AttributeForm::kAsItIs;
  return AttributeForm::kNumbered;
}

// The local part of a qualified name.
const char *localPart(const char *name) {
  const char *colon = strchr(name, ':');
  return colon != nullptr ? colon + 1 : name;
}

// Attributes keep their namespace numbers in a table of this many before
// the table becomes a hash table.
constexpr size_t kSmallAttributeList = 16;

// Namespace numbers of the attributes of one element that are written with
// a made prefix: numbered in list order, one number per distinct URI,
// starting at 1; the declaration of each number is written when it is
// given.  A few URIs are compared pair by pair, many through a table.
class AttributeNamespaces {
 public:
  ~AttributeNamespaces() {
    if (large_) {
      releaseNameTable(&table_);
      cblxml_free(numbers_);
    }
  }

  // Numbers the attributes of element whose form is kNumbered (forms holds
  // one entry per attribute with a name) and writes their declarations;
  // false when an allocation failed (the declarations may then be
  // incomplete).
  bool declare(CountedOutput &out, const DomNode *element, const AttributeForm *forms,
               size_t with_name, NamespaceScope &scope, int64_t level) {
    size_t with_uri = 0;
    for (size_t at = 0; at < with_name; ++at)
      if (forms[at] == AttributeForm::kNumbered) ++with_uri;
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
    size_t index = 0, form = 0;
    for (const DomNode *attribute = nodeFirstAttribute(element); attribute != nullptr;
         attribute = nodeNextSibling(attribute)) {
      if (nodeName(attribute) == nullptr) continue;
      if (forms[form++] != AttributeForm::kNumbered) continue;
      const char *uri = nodeNamespaceUri(attribute);
      uint32_t number = 0;
      if (large_) {
        bool inserted = false;
        NameTableEntry *entry = findOrInsertName(&table_, uri, &inserted);
        if (entry == nullptr) return false;
        if (inserted) {
          entry->number = ++given;
          writeDeclaration(out, entry->number, uri);
          if (!scope.add(level, Prefix(), declaredUri(uri), entry->number)) return false;
        }
        number = entry->number;
      } else {
        for (size_t at = 0; at < index && number == 0; ++at)
          if (strcmp(small_uris_[at], uri) == 0) number = small_numbers_[at];
        if (number == 0) {
          number = ++given;
          writeDeclaration(out, number, uri);
          if (!scope.add(level, Prefix(), declaredUri(uri), number)) return false;
        }
        small_uris_[index] = uri;
      }
      numbers_[index++] = number;
    }
    return true;
  }

  // The number of the next numbered attribute, in the order declare met
  // them (call once per such attribute, in list order).
  uint32_t next() { return numbers_[read_++]; }

 private:
  static void writeDeclaration(CountedOutput &out, uint32_t number, const char *uri) {
    char piece[32];
    int length = snprintf(piece, sizeof piece, " xmlns:ns%u=\"", number);
    out.put(piece, static_cast<size_t>(length));
    if (!isBlank(uri)) putAttributeValue(out, uri, strlen(uri));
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

// " xmlns" or " xmlns:prefix", then the URI in quotes (empty for none).
void writeNamespaceDeclaration(CountedOutput &out, const Prefix &prefix, const char *uri) {
  if (prefix.given) {
    out.put(" xmlns:", 7);
    out.put(prefix.text, prefix.length);
    out.put("=\"", 2);
  } else {
    out.put(" xmlns=\"", 8);
  }
  if (uri != nullptr) putAttributeValue(out, uri, strlen(uri));
  out.put("\"", 1);
}

// The forms of an element's attributes: a few on the stack, more on the
// allocator.
class AttributeForms {
 public:
  ~AttributeForms() {
    if (forms_ != small_) cblxml_free(forms_);
  }
  bool make(size_t count) {
    if (count <= kSmallAttributeList) return true;
    if (count > SIZE_MAX / sizeof(AttributeForm)) return false;
    forms_ = static_cast<AttributeForm *>(cblxml_allocate(count * sizeof(AttributeForm)));
    return forms_ != nullptr;
  }
  AttributeForm *data() { return forms_; }

 private:
  AttributeForm small_[kSmallAttributeList];
  AttributeForm *forms_ = small_;
};

// "<", the name, the namespace, schema-location and attribute pieces, and
// "/>" or ">".  True when the element has children to write.  Every prefix
// the tag uses is bound by the time it is used: the element's own, when it
// is not bound to the element's URI in scope; each attribute's own, or a
// made one ("ns1", "ns2", ...) where an attribute has a URI but no prefix
// of its own, or one the element already binds to another URI.  The
// reserved prefix xml is never declared.
bool writeStartTag(CountedOutput &out, const XmlFileControlBlock *block, const DomNode *element,
                   int64_t depth, NamespaceScope &scope) {
  scope.enter(depth);
  out.put("<", 1);
  out.put(nodeName(element));
  const Prefix prefix = prefixOf(nodeName(element));
  const char *uri = declaredUri(nodeNamespaceUri(element));
  if (!prefixIsXml(prefix) && (uri != nullptr || !prefix.given) && !scope.binds(prefix, uri)) {
    writeNamespaceDeclaration(out, prefix, uri);
    if (!scope.add(depth, prefix, uri)) {
      out.buffer->failed = 1;
      return false;
    }
  }
  uint32_t flags = block != nullptr ? block->flags : 0;
  if (depth == 0 && (flags & CBLXML_FILE_SCHEMA_MODE) != 0 &&
      (flags & CBLXML_FILE_NO_SCHEMA_ATTRIBUTES) == 0) {
    writeSchemaLocation(out, block, element);
    Prefix xsi;
    xsi.text = "xsi";
    xsi.length = 3;
    xsi.given = true;
    if (!scope.add(depth, xsi, kSchemaInstanceNamespace)) {
      out.buffer->failed = 1;
      return false;
    }
  }
  if (nodeFirstAttribute(element) != nullptr) {
    size_t with_name = 0;
    for (const DomNode *attribute = nodeFirstAttribute(element); attribute != nullptr;
         attribute = nodeNextSibling(attribute))
      if (nodeName(attribute) != nullptr) ++with_name;
    AttributeForms forms;
    AttributeNamespaces namespaces;
    bool whole = forms.make(with_name);
    // The attributes' own prefixes first, then the numbered ones.
    size_t form = 0;
    for (const DomNode *attribute = nodeFirstAttribute(element); whole && attribute != nullptr;
         attribute = nodeNextSibling(attribute)) {
      if (nodeName(attribute) == nullptr) continue;
      AttributeForm chosen = attributeForm(attribute, prefix, scope, depth);
      forms.data()[form++] = chosen;
      Prefix own = prefixOf(nodeName(attribute));
      const char *own_uri = declaredUri(nodeNamespaceUri(attribute));
      if (chosen == AttributeForm::kAsItIs && own.given && own_uri != nullptr &&
          !prefixIsXml(own) && !scope.binds(own, own_uri)) {
        writeNamespaceDeclaration(out, own, own_uri);
        whole = scope.add(depth, own, own_uri);
      }
    }
    if (!whole || !namespaces.declare(out, element, forms.data(), with_name, scope, depth)) {
      out.buffer->failed = 1;
      return false;
    }
    form = 0;
    for (const DomNode *attribute = nodeFirstAttribute(element); attribute != nullptr;
         attribute = nodeNextSibling(attribute)) {
      // An attribute without a name has no written form: it is left out.
      if (nodeName(attribute) == nullptr) continue;
      out.put(" ", 1);
      switch (forms.data()[form++]) {
        case AttributeForm::kAsItIs: out.put(nodeName(attribute)); break;
        case AttributeForm::kXmlPrefix:
          out.put("xml:", 4);
          out.put(nodeName(attribute));
          break;
        case AttributeForm::kNumbered: {
          char piece[32];
          int length = snprintf(piece, sizeof piece, "ns%u:", namespaces.next());
          out.put(piece, static_cast<size_t>(length));
          out.put(localPart(nodeName(attribute)));
          break;
        }
      }
      out.put("=\"", 2);
      if (nodeValue(attribute) != nullptr)
        putAttributeValue(out, nodeValue(attribute), trimmedLength(nodeValue(attribute), false));
      out.put("\"", 1);
    }
  }
  if (nodeFirstChild(element) == nullptr) {
    out.put("/>", 2);
    return false;
  }
  out.put(">", 1);
  return true;
}

void writeEndTag(CountedOutput &out, const DomNode *element, int64_t depth, bool inline_content) {
  if (!inline_content) startLine(out, depth);
  out.put("</", 2);
  out.put(nodeName(element));
  out.put(">", 1);
}

// The layout of each open element's children, one entry per level below
// the node the writer started at.
class ContentLevels {
 public:
  bool push(Content content) {
    try {
      levels_.push_back(content);
    } catch (const std::bad_alloc &) {
      return false;
    }
    return true;
  }
  Content top() const { return levels_.empty() ? Content::kLaidOut : levels_.back(); }
  void pop() {
    if (!levels_.empty()) levels_.pop_back();
  }

 private:
  std::vector<Content> levels_;
};

// node, or the first written sibling from node on that is not a blank
// text run: what a laid-out element writes next.
const DomNode *skipBlankRuns(const DomNode *node) {
  while (node != nullptr && node->kind == DOM_TEXT && isBlankRun(node))
    node = followingWrittenSibling(node);
  return node;
}

// The whole UTF-8 text of buffer written over in the encoding its XML
// declaration names (a document read in ISO-8859-1 is written back in it);
// where that cannot be done, the text stays UTF-8 and its declaration says
// so.  A fixed buffer that could not keep the whole text is left as it is.
void writeInDeclaredEncoding(const XmlFileControlBlock *block, const std::string &encoding,
                             OutputBuffer *buffer, int32_t *count) {
  if (encoding.empty() || namesUtf8(encoding) || buffer->failed != 0 || *count < 0) return;
  if (buffer->capacity >= 0 && uint32_t(*count) > uint32_t(buffer->capacity)) return;
  try {
    const std::string utf8(buffer->data, buffer->used);
    std::string encoded;
    if (!encodeDocumentText(utf8.data(), utf8.size(), encoding, &encoded))
      encoded = declaringUtf8(utf8);
    OutputBuffer *fresh = createOutputBuffer(block);
    if (fresh == nullptr) {
      buffer->failed = 1;
      return;
    }
    appendOutput(fresh, encoded.data(), encoded.size());
    std::swap(*fresh, *buffer);
    releaseOutputBuffer(fresh);
    *count = static_cast<int32_t>(encoded.size());
  } catch (const std::bad_alloc &) {
    buffer->failed = 1;
  }
}

}  // namespace

void writeNode(const XmlFileControlBlock *block, const DomNode *node, OutputBuffer *buffer,
               int32_t depth, int32_t *count) {
  if (node == nullptr || buffer == nullptr || count == nullptr) return;
  CountedOutput out(block, buffer, count);
  const DomNode *const root = node;
  int64_t level = depth;
  NamespaceScope scope;
  ContentLevels contents;
  // One pass in document order: entering a node writes what precedes its
  // children and goes down to the first of them; a node without children to
  // write is left at once, and leaving goes on to the next written sibling
  // or up to the parent, whose end tag is written then.
  for (;;) {
    const DomNode *first_child = nullptr;
    switch (node->kind) {
      case DOM_DOCUMENT: first_child = nodeFirstChild(node); break;
      case DOM_ELEMENT:
#if defined(__GNUC__)
        // The next sibling (the next record of a batch) is written after
        // this element's subtree: its memory is asked for now.
        if (nodeNextSibling(node) != nullptr) {
          __builtin_prefetch(nodeNextSibling(node));
          __builtin_prefetch(reinterpret_cast<const char *>(nodeNextSibling(node)) + 64);
        }
#endif
        if (writeStartTag(out, block, node, level, scope)) first_child = nodeFirstChild(node);
        break;
      case DOM_TEXT:
        writeTextRun(out, node, node == root ? Content::kTextOnly : contents.top());
        break;
      case DOM_PROCESSING_INSTRUCTION: writeInstruction(out, node); break;
      default: break;
    }
    if (first_child != nullptr) {
      if (node->kind == DOM_ELEMENT) {
        Content content = contentOf(node);
        if (content == Content::kLaidOut) {
          first_child = skipBlankRuns(first_child);
          // Nothing but layout: the end tag follows the start tag.
          if (first_child == nullptr) {
            writeEndTag(out, node, level, true);
            if (node == root) return;
          }
        }
        if (first_child != nullptr) {
          ++level;
          if (!contents.push(content)) {
            buffer->failed = 1;
            return;
          }
          if (content == Content::kLaidOut) startLine(out, level);
          node = first_child;
          continue;
        }
      } else {
        node = first_child;
        continue;
      }
    }
    for (;;) {
      if (node == root) return;
      const DomNode *parent = nodeParent(node);
      const DomNode *next = followingWrittenSibling(node);
      const bool laid_out = parent != nullptr && parent->kind == DOM_ELEMENT &&
                            contents.top() == Content::kLaidOut;
      if (laid_out) next = skipBlankRuns(next);
      if (next != nullptr) {
        if (laid_out) startLine(out, level);
        node = next;
        break;
      }
      if (parent == nullptr) return;
      if (parent->kind == DOM_ELEMENT) {
        --level;
        Content content = contents.top();
        contents.pop();
        writeEndTag(out, parent, level, content != Content::kLaidOut);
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
  if (first_child != nullptr && first_child->kind == DOM_PROCESSING_INSTRUCTION &&
      sameText(nodeName(first_child), "xml"))
    writeInDeclaredEncoding(block, declaredEncoding(nodeValue(first_child)), buffer, count);
}
