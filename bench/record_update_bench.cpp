// record-update-bench: the cost of writing records into a loaded tree one
// after another, at 10,000 to 1,000,000 records, so that a step that grows
// with the tree (walking a child list to its end, climbing to the root)
// shows as a time per record that grows with the count.
//
//   record-update-bench [COUNT...]      (default 10000 100000 1000000)
//
// Two jobs, each in a tree of its own, timed with the steady clock:
//   siblings  each record (an order with an attribute and a text element)
//             written right after the one before, as a program writes a
//             batch: the new element becomes the cursor;
//   appended  each record (a line of one order) written with the cursor on
//             the order, so that every one goes to the end of the order's
//             growing child list.
// Each count of each job runs in five fresh processes (first_run.hpp), so
// that its figure is what a program that starts, loads and writes pays,
// not a heap that an earlier count warmed; the median counts.
// Output: one row per count with the nanoseconds per record of each job,
// and each one's time per record over that at the smallest count (1.00
// everywhere means time linear in the count).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <string>
#include <vector>

#include "cblxml.h"
#include "first_run.hpp"
#include "host/data_conversion.h"
#include "parser/parse_types.h"
#include "mapping/tree_update.hpp"
#include "tree/dom_node.h"
#include "tree/record_description.h"
#include "tree/record_layout_builder.hpp"

namespace {

DomNode *parseDocument(const std::string &text) {
  void *root = nullptr;
  xd_parse_error report{};
  xd_parse_error *report_pointer = &report;
  int status = xe_xml_dom_parse(nullptr, text.data(), static_cast<uint32_t>(text.size()), &root,
                                &report_pointer, XE_PARSE_BUILD_TREE);
  free(report.message);
  if (status != 0 || root == nullptr) {
    fprintf(stderr, "record-update-bench: the start document does not parse\n");
    exit(1);
  }
  return static_cast<DomNode *>(root);
}

DomNode *firstElement(DomNode *document, const char *name) {
  for (DomNode *node = document; node != nullptr; node = nextInDocumentOrder(node, document))
    if (node->kind == DOM_ELEMENT && strcmp(nodeName(node), name) == 0) return node;
  return nullptr;
}

// Nanoseconds per record of count writes of item into document, the
// cursor starting on the first element named at; with follow the cursor
// stays where each write leaves it, otherwise it goes back to that element.
double timeWrites(const std::vector<std::string> &items, const char *item_name,
                  const std::string &document_text, const char *at, bool follow, long count) {
  cblxml_test::RecordLayout layout(items);
  memset(layout.area(), '7', layout.areaSize());
  RecordDescription record = layout.description();
  xe_xml_rec_link(&record, 1);
  xe_xml_rec_count_reset_maximum(&record);
  DMHandle *handle = DMInit(0, 0, 0, 0, 0);
  DomNode *document = parseDocument(document_text);
  DocumentState state{document, firstElement(document, at), 0};
  XmlFileControlBlock block{};
  block.document = &state;
  block.records = &record;
  block.record_count = 1;
  block.document_record = 1;
  block.item = layout.item(item_name);
  block.dm_handle = handle;
  DomNode *start = state.cursor;
  auto begin = std::chrono::steady_clock::now();
  for (long i = 0; i < count; ++i) {
    if (!follow) state.cursor = start;
    xe_xml_dom_insert(&block, 1);
    if (block.status != 0) {
      fprintf(stderr, "record-update-bench: write %ld failed with %d\n", i, block.status);
      exit(1);
    }
  }
  auto end = std::chrono::steady_clock::now();
  xe_xml_dom_free_node(document, 0);
  DMTerm(handle);
  return std::chrono::duration<double, std::nano>(end - begin).count() / static_cast<double>(count);
}

// timeWrites in each of kFirstRunProcesses fresh processes: the median
// nanoseconds per record, as a program that starts, loads its document and
// writes its records pays them; 0 when a process failed.
double timeWritesFirst(const std::vector<std::string> &items, const char *item_name,
                       const std::string &document_text, const char *at, bool follow,
                       long count) {
  const FirstRuns runs = measureFirstRuns(kFirstRunProcesses, [&](FirstRunResult &result) {
    result.seconds = timeWrites(items, item_name, document_text, at, follow, count) / 1e9;
    result.peak_kilobytes = ownPeakKilobytes();
    result.ok = 1;
  });
  return runs.ok ? runs.seconds * 1e9 : 0;
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<long> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(strtol(argv[i], nullptr, 10));
  if (counts.empty()) counts = {10000, 100000, 1000000};
  const std::vector<std::string> orders = {"01 orders", "05 order OCCURS 2",
                                           "10 id PIC 9(6) ATTRIBUTE", "10 item PIC X(10)"};
  const std::vector<std::string> lines = {"01 orders", "05 order", "10 line OCCURS 2",
                                          "15 qty PIC 9(3)"};
  const std::string start = "<orders><order id=\"1\"><item>x</item></order></orders>";
  printf("%10s %14s %14s %10s %10s\n", "records", "siblings ns", "appended ns", "siblings x",
         "appended x");
  double first_siblings = 0, first_appended = 0;
  for (long count : counts) {
    double siblings = timeWritesFirst(orders, "order", start, "order", true, count);
    double appended = timeWritesFirst(lines, "line", start, "order", false, count);
    if (siblings == 0 || appended == 0) return 1;
    if (first_siblings == 0) {
      first_siblings = siblings;
      first_appended = appended;
    }
    printf("%10ld %14.0f %14.0f %10.2f %10.2f\n", count, siblings, appended,
           siblings / first_siblings, appended / first_appended);
    fflush(stdout);
  }
  return 0;
}
