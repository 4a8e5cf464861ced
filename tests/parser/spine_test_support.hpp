// Test support for the parse driver, set-up and queue tests: event-mode and
// tree-mode parses through the C entries, with everything they hand back
// collected and freed, and small helpers for UTF-16 and temporary files.
#ifndef CBLXML_TESTS_PARSER_SPINE_TEST_SUPPORT_HPP
#define CBLXML_TESTS_PARSER_SPINE_TEST_SUPPORT_HPP

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cblxml.h"
#include "base/memory.h"
#include "parser/parse_types.h"
#include "support/event_queue.hpp"
#include "tree/dom_node.h"
#include "support/tree_parse.hpp"

namespace spine_test {

using cblxml_test::Event;

// Takes and frees the queue after head.
inline std::vector<Event> takeEvents(xd_parse_info &head, bool national) {
  return cblxml_test::takeQueue(&head, national);
}

struct EventParse {
  int32_t status = -1;
  std::vector<Event> events;
  // For a set-up "EXCEPTION": the raw bytes of the text, as long as the
  // document plus its terminator (at most the text's own size).
  std::string first_raw_text;
};

inline EventParse parseEvents(const std::string &document, uint32_t flags) {
  xd_parse_info head{};
  EventParse parse;
  parse.status = xe_xmlparse(&head, document.data(), uint32_t(document.size()), flags);
  if (head.next != nullptr && head.next->text != nullptr) {
    const size_t size = document.size() + 1;
    parse.first_raw_text.assign(head.next->text,
                                head.next->text_size < size ? head.next->text_size : size);
  }
  parse.events = takeEvents(head, (flags & XE_PARSE_NATIONAL) != 0);
  return parse;
}

struct TreeParse {
  int32_t status = -1;
  DomNode *document = nullptr;
  xd_parse_error report{};
  std::string message;

  TreeParse() = default;
  TreeParse(const TreeParse &) = delete;
  TreeParse &operator=(const TreeParse &) = delete;
  ~TreeParse() { xe_xml_dom_free_node(document, 0); }
};

// A tree-mode parse; with build false no result pointer is passed.
inline void parseTree(TreeParse &parse, const std::string &document, uint32_t mode,
                      const char *schemas = nullptr, bool build = true) {
  cblxml_test::ParsedTree parsed(document, mode, schemas, build);
  parse.status = parsed.status();
  parse.report = parsed.report();
  parse.message = parsed.message();
  parse.document = parsed.release();
}

// The first element child of node with the given name, or null.
inline DomNode *childElement(DomNode *node, const char *name) {
  for (DomNode *child = node != nullptr ? nodeFirstChild(node) : nullptr; child != nullptr;
       child = nodeNextSibling(child)) {
    if (child->kind == DOM_ELEMENT && nodeName(child) != nullptr &&
        strcmp(nodeName(child), name) == 0)
      return child;
  }
  return nullptr;
}

// UTF-16 code units of an ASCII text.
inline std::u16string units(const char *ascii) {
  std::u16string out;
  for (const char *c = ascii; *c != 0; ++c) out += static_cast<char16_t>(*c);
  return out;
}

// The document in UTF-16 (LE or BE) or UCS-4 (LE or BE) from ASCII text.
inline std::string wide(const std::string &ascii, int width, bool big_endian) {
  std::string out;
  for (unsigned char c : ascii) {
    std::string unit(size_t(width), '\0');
    unit[big_endian ? size_t(width - 1) : 0] = static_cast<char>(c);
    out += unit;
  }
  return out;
}

// A file under the temporary directory, removed at the end of the test.
class TemporaryFile {
 public:
  TemporaryFile(const std::string &suffix, const std::string &content) {
    char pattern[] = "/tmp/cblxml-spine-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    base_ = pattern;
    path_ = base_ + suffix;
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~TemporaryFile() {
    unlink(path_.c_str());
    unlink(base_.c_str());
  }
  TemporaryFile(const TemporaryFile &) = delete;
  TemporaryFile &operator=(const TemporaryFile &) = delete;
  const std::string &path() const { return path_; }

 private:
  std::string base_;
  std::string path_;
};

}  // namespace spine_test

#endif
