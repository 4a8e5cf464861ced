// The checks of what a program inserts as it stands (operations 9 and 10):
// a processing instruction or a text that the writer would put into the
// document byte for byte must leave the document well-formed, or the file
// written from it would not load again.  Each is parsed in a small
// document of its own that puts it where the tree would: a processing
// instruction after a root element (or, for the XML declaration, at the
// start), a text as the content of an element that declares the prefixes
// the text's place has in scope.
#include <cstring>
#include <new>
#include <string>

#include "base/memory.h"
#include "parser/parse_driver.hpp"
#include "tree/dom_node.h"
#include "xmlfile/xmlfile.h"

namespace {

// Whether the bytes of text are well-formed UTF-8 (ASCII included).
bool isUtf8(const std::string &text) {
  const unsigned char *in = reinterpret_cast<const unsigned char *>(text.data());
  const size_t length = text.size();
  for (size_t at = 0; at < length;) {
    const unsigned char lead = in[at];
    size_t more;
    if (lead < 0x80) more = 0;
    else if (lead >= 0xC2 && lead < 0xE0) more = 1;
    else if (lead >= 0xE0 && lead < 0xF0) more = 2;
    else if (lead >= 0xF0 && lead < 0xF5) more = 3;
    else return false;
    if (length - at - 1 < more) return false;
    for (size_t i = 1; i <= more; ++i)
      if ((in[at + i] & 0xC0) != 0x80) return false;
    at += more + 1;
  }
  return true;
}

// Whether the probe document parses without an error.  The program's
// bytes are UTF-8 where they read as UTF-8, else taken as ISO-8859-1,
// where every byte is a character: only the markup is judged.
bool parsesWell(const std::string &body, bool latin1) {
  std::string document;
  if (latin1) document = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
  document += body;
  void *result = nullptr;
  xd_parse_error *report = nullptr;
  const int32_t parsed = parseDocument(nullptr, document.data(),
                                       static_cast<uint32_t>(document.size()), &result, &report,
                                       XE_PARSE_BUILD_TREE, nullptr);
  const bool made = result != nullptr;
  if (made) xe_xml_dom_free_node(static_cast<DomNode *>(result), 0);
  if (report != nullptr) {
    cblxml_free(report->message);
    cblxml_free(report);
  }
  return parsed == XE_PARSE_OK && made;
}

bool isInstructionNamed(const DomNode *node, const char *target) {
  return node != nullptr && node->kind == DOM_PROCESSING_INSTRUCTION && nodeName(node) != nullptr &&
         strcmp(nodeName(node), target) == 0;
}

// Whether the instruction inserted now becomes the first node of the
// document: the file has no document yet, or it goes before the document
// node's first child, which is no XML declaration itself.
bool becomesFirstNode(const XmlFileControlBlock *block) {
  const DocumentState *state = block->document;
  if (state == nullptr) return true;
  const DomNode *reference = state->cursor;
  if (reference != nullptr && reference->kind == DOM_ATTRIBUTE) reference = nodeParent(reference);
  return reference != nullptr && nodeParent(reference) == state->document_node &&
         state->document_node != nullptr && nodeFirstChild(state->document_node) == reference &&
         state->cursor_mark > 0 && !isInstructionNamed(reference, "xml");
}

// " xmlns:p=..." for each prefix that the element names of the text's
// place (node and its ancestors) bind, the nearest first, and " xmlns=..."
// for the default namespace there: what the written document has in scope
// at the place.
std::string scopeDeclarations(const DomNode *node) {
  std::string declarations, seen = " ";
  for (; node != nullptr && node->kind == DOM_ELEMENT; node = nodeParent(node)) {
    if (nodeName(node) == nullptr || nodeNamespaceUri(node) == nullptr) continue;
    const char *colon = strchr(nodeName(node), ':');
    std::string prefix =
        colon != nullptr ? std::string(nodeName(node), static_cast<size_t>(colon - nodeName(node))) : std::string();
    if (seen.find(" " + prefix + " ") != std::string::npos) continue;
    seen += prefix + " ";
    std::string uri;
    for (const char *at = nodeNamespaceUri(node); *at != 0; ++at) {
      if (*at == '"') uri += "&quot;";
      else if (*at == '&') uri += "&amp;";
      else if (*at == '<') uri += "&lt;";
      else uri += *at;
    }
    declarations += prefix.empty() ? " xmlns=\"" : " xmlns:" + prefix + "=\"";
    declarations += uri + "\"";
  }
  return declarations;
}

}  // namespace

bool insertedMarkupIsWellFormed(const XmlFileControlBlock *block) {
  const uint32_t length = block->insert_text_length;
  if (block->insert_text == nullptr && length != 0) return false;
  const std::string text(static_cast<const char *>(block->insert_text != nullptr ? block->insert_text : ""),
                         length);
  try {
    if (block->operation == CBLXML_OPERATION_INSERT_INSTRUCTION) {
      // The target ends at the first space; what the tree keeps of the data
      // (nothing when the rest is blank) is what the writer writes.
      const size_t space = text.find(' ');
      const std::string target = text.substr(0, space);
      std::string data;
      if (space != std::string::npos) {
        data = text.substr(space + 1);
        if (data.find_first_not_of(std::string(" \t\n\0", 4)) == std::string::npos) data.clear();
      }
      std::string instruction = "<?" + target + (data.empty() ? "" : " " + data) + "?>";
      // The XML declaration only where it opens the document.
      if (target == "xml") return becomesFirstNode(block) && parsesWell(instruction + "<a/>", false);
      return !target.empty() && parsesWell("<a/>" + instruction, !isUtf8(text));
    }
    // A text: content of the element it goes into.  Beside the document
    // element the tree's shape decides (see the text insertion itself).
    const DocumentState *state = block->document;
    const DomNode *reference = state != nullptr ? state->cursor : nullptr;
    if (reference != nullptr && reference->kind == DOM_ATTRIBUTE) reference = nodeParent(reference);
    const DomNode *parent = reference != nullptr ? nodeParent(reference) : nullptr;
    if (parent == nullptr || parent->kind != DOM_ELEMENT) return true;
    return parsesWell("<a" + scopeDeclarations(parent) + ">" + text + "</a>", !isUtf8(text));
  } catch (const std::bad_alloc &) {
    return false;
  }
}
