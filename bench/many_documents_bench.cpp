// many-documents-bench: the cost of loading a source that holds many small
// documents one after another, at 1,000 to 100,000 documents, so that a load
// whose work grows with what is left of the source (copying the rest, reading
// it again) shows as a time per document that grows with the count.
//
//   many-documents-bench [COUNT...]      (default 1000 10000 100000)
//
// For each count one file of that many documents is written (each an
// <order> with an attribute and two text elements, about 80 bytes, the
// documents separated by a line feed) and loaded document by document
// (operation 4 until status -7) through CBL_XMLIO_INTERFACE from three
// sources: the file found by its path (input), the file as a host stream
// (input-output) and the file's bytes as the program's data item.  Each
// job runs in five fresh processes (first_run.hpp) and the median counts.
// Output: one row per count with the microseconds per document of each
// source, and each one's time per document over that at the smallest count
// (1.00 everywhere means time linear in the count).
//
// Exit status: 0 when every load of every job loaded its document, 1
// otherwise.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "cblxml.h"
#include "first_run.hpp"
#include "tree/record_layout_builder.hpp"

namespace {

enum class Source { path, stream, data_item };
const char *const kSourceNames[] = {"path", "stream", "data item"};

std::string documents(long count) {
  std::string text;
  text.reserve(size_t(count) * 90);
  for (long i = 0; i < count; ++i) {
    text += "<order id=\"" + std::to_string(i % 1000000) + "\"><item>Apple</item><qty>" +
            std::to_string(i % 10000) + "</qty></order>\n";
  }
  return text;
}

// Seconds to load every document of the file at path (content: its bytes)
// from source; negative when a load did not give its document.
double timeLoads(Source source, const std::string &path, const std::string &content,
                 long count) {
  cblxml_test::RecordTable records(
      {{"1 order", "2 id PIC 9(6) ATTRIBUTE", "2 item PIC X(8)", "2 qty PIC 9(4)"}});
  XmlFileControlBlock block{};
  block.records = records.records();
  block.record_count = 1;
  block.record_number = 1;
  std::string name = source == Source::data_item ? content : path;
  block.file_name = &name[0];
  block.file_name_length = static_cast<uint32_t>(name.size());
  if (source == Source::data_item) block.flags = CBLXML_FILE_IN_DATA_ITEM;
  block.open_mode = source == Source::stream ? CBLXML_OPEN_INPUT_OUTPUT : CBLXML_OPEN_INPUT;
  block.operation = CBLXML_OPERATION_OPEN;
  CBL_XMLIO_INTERFACE(&block, nullptr);
  if (block.status != 0) return -1;
  const auto begin = std::chrono::steady_clock::now();
  long loaded = 0;
  for (;;) {
    block.operation = CBLXML_OPERATION_LOAD;
    CBL_XMLIO_INTERFACE(&block, nullptr);
    if (block.status != 1) break;
    ++loaded;
  }
  const auto end = std::chrono::steady_clock::now();
  const int32_t last = block.status;
  block.operation = CBLXML_OPERATION_CLOSE;
  CBL_XMLIO_INTERFACE(&block, nullptr);
  if (loaded != count || last != CBLXML_STATUS_NO_CURSOR) {
    fprintf(stderr, "many-documents-bench: %s: %ld of %ld documents loaded, then status %d\n",
            kSourceNames[int(source)], loaded, count, last);
    return -1;
  }
  return std::chrono::duration<double>(end - begin).count();
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<long> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(strtol(argv[i], nullptr, 10));
  if (counts.empty()) counts = {1000, 10000, 100000};
  char folder_pattern[] = "/tmp/many-documents-bench.XXXXXX";
  const char *folder = mkdtemp(folder_pattern);
  if (folder == nullptr) {
    perror("many-documents-bench: mkdtemp");
    return 1;
  }
  const Source sources[] = {Source::path, Source::stream, Source::data_item};
  std::vector<std::vector<double>> micros(counts.size());
  bool ok = true;
  for (size_t c = 0; c < counts.size(); ++c) {
    const std::string content = documents(counts[c]);
    const std::string path = std::string(folder) + "/documents.xml";
    std::ofstream(path, std::ios::binary) << content;
    for (Source source : sources) {
      const FirstRuns runs = measureFirstRuns(kFirstRunProcesses, [&](FirstRunResult &result) {
        const double seconds = timeLoads(source, path, content, counts[c]);
        result.ok = seconds >= 0 ? 1 : 0;
        result.seconds = seconds;
        result.peak_kilobytes = ownPeakKilobytes();
      });
      ok = ok && runs.ok;
      micros[c].push_back(runs.ok ? runs.seconds * 1e6 / double(counts[c]) : 0);
    }
    unlink(path.c_str());
  }
  rmdir(folder);
  printf("%10s %12s %12s %12s   %s\n", "documents", "path us/doc", "stream us/doc",
         "item us/doc", "per document over the smallest count (path, stream, item)");
  for (size_t c = 0; c < counts.size(); ++c) {
    printf("%10ld %12.2f %12.2f %12.2f  ", counts[c], micros[c][0], micros[c][1], micros[c][2]);
    for (size_t s = 0; s < 3; ++s)
      printf(" %6.2f", micros[0][s] > 0 ? micros[c][s] / micros[0][s] : 0.0);
    printf("\n");
  }
  return ok ? 0 : 1;
}
