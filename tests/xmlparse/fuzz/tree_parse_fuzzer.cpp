// Fuzz target: a tree-building parse of arbitrary bytes through
// xe_xml_dom_parse.  The tree and the error report's message are freed, so
// leaks are findings as well as crashes and sanitizer reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "cblxml.h"
#include "host/memory.h"
#include "parser/parse_types.h"
#include "tree/dom_node.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  void *tree = nullptr;
  xd_parse_error report = {};
  xd_parse_error *report_pointer = &report;
  xe_xml_dom_parse(nullptr, data, static_cast<uint32_t>(size), &tree, &report_pointer,
                   XE_PARSE_BUILD_TREE);
  if (tree != nullptr) xe_xml_dom_free_node(static_cast<DomNode *>(tree), 0);
  cblxml_free(report.message);
  return 0;
}
