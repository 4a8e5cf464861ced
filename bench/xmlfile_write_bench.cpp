// xmlfile-write-bench: the time of the whole-document write (operation 3 of
// CBL_XMLIO_INTERFACE) of a loaded records document into a file: the
// document text with its internal DTD, CR LF line ends and indentation, in
// one buffer, handed to the file's stream in one write and a flush.
//
//   xmlfile-write-bench [--runs N] [--first N] DOCUMENT...
//
// For each document and run: the document is loaded into an input-output
// XML file and changed by one inserted processing instruction (untimed:
// operation 4 and operation 9, so that operation 3 writes the loaded tree);
// then operation 3 writes it over a scratch file beside the document
// (timed, until its status, which is the byte count), and the file is
// closed.  The headline is the first write in a fresh process: the median
// of one run in each of --first N fresh processes (default 5); beside it
// the fastest of --runs N runs (default 3) in this process, warm.  Output:
// one row per document: input size, bytes written, first-run and warm
// milliseconds, throughput over the written bytes (10^6 bytes per second)
// and nanoseconds per written byte of the first run;
// then each document's time per byte over that of the first (1.00: time
// linear in size).
//
// Exit status: 0 when every document was written, 1 otherwise, 2 on a wrong
// command line.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "cblxml.h"
#include "first_run.hpp"
#include "tree/record_layout_builder.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Row {
  std::string path;
  uint64_t input_bytes = 0;
  int32_t written = 0;
  double best_seconds = 0;
  FirstRuns first;
};

// One run: load, mark changed, time the write.  The seconds of the write,
// or a negative number with a message on standard error.
double writeOnce(const std::string &document, const std::string &scratch, int32_t *written) {
  {
    // The scratch file starts as a copy of the document: it is opened for
    // input-output, loaded, and written over.
    std::string command = "cp '" + document + "' '" + scratch + "'";
    if (system(command.c_str()) != 0) return -1;
  }
  cblxml_test::RecordLayout layout({"1 records", "2 record", "3 id PIC X(8) ATTRIBUTE"});
  RecordDescription record = layout.description();
  XmlFileControlBlock block;
  memset(&block, 0, sizeof block);
  std::string name = scratch;
  std::string type_name = "records";
  block.file_name = &name[0];
  block.file_name_length = static_cast<uint32_t>(name.size());
  block.document_type_name = &type_name[0];
  block.document_type_name_length = static_cast<uint32_t>(type_name.size());
  block.records = &record;
  block.record_count = 1;
  block.record_number = 1;
  block.item = layout.item("records");
  auto call = [&](uint8_t operation, void *argument = nullptr) {
    block.operation = operation;
    CBL_XMLIO_INTERFACE(&block, argument);
    return block.status;
  };
  char instruction[] = "bench written";
  block.open_mode = CBLXML_OPEN_INPUT_OUTPUT;
  if (call(CBLXML_OPERATION_OPEN) != 0 || call(CBLXML_OPERATION_LOAD) != 1) {
    fprintf(stderr, "%s: open or load failed, status %d\n", document.c_str(), block.status);
    call(CBLXML_OPERATION_CLOSE);
    return -1;
  }
  block.insert_text_length = sizeof instruction - 1;
  if (call(CBLXML_OPERATION_INSERT_INSTRUCTION, instruction) != 0) {
    fprintf(stderr, "%s: insertion failed, status %d\n", document.c_str(), block.status);
    call(CBLXML_OPERATION_CLOSE);
    return -1;
  }
  const Clock::time_point start = Clock::now();
  const int32_t status = call(CBLXML_OPERATION_WRITE_DOCUMENT);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  call(CBLXML_OPERATION_CLOSE);
  if (status <= 0) {
    fprintf(stderr, "%s: write failed, status %d\n", document.c_str(), status);
    return -1;
  }
  *written = status;
  return seconds;
}

}  // namespace

int main(int argc, char **argv) {
  int runs = 3;
  int first_runs = kFirstRunProcesses;
  std::vector<std::string> documents;
  for (int i = 1; i < argc; ++i) {
    if ((strcmp(argv[i], "--runs") == 0 || strcmp(argv[i], "--first") == 0) && i + 1 < argc) {
      int &count = strcmp(argv[i], "--runs") == 0 ? runs : first_runs;
      count = atoi(argv[++i]);
      if (count < 1) {
        fputs("usage: xmlfile-write-bench [--runs N] [--first N] DOCUMENT...\n", stderr);
        return 2;
      }
    } else {
      documents.push_back(argv[i]);
    }
  }
  if (documents.empty()) {
    fputs("usage: xmlfile-write-bench [--runs N] [--first N] DOCUMENT...\n", stderr);
    return 2;
  }
  std::vector<Row> rows;
  for (const std::string &document : documents) {
    Row row;
    row.path = document;
    struct stat info;
    if (stat(document.c_str(), &info) != 0) {
      perror(document.c_str());
      return 1;
    }
    row.input_bytes = static_cast<uint64_t>(info.st_size);
    const std::string scratch = document + ".written";
    row.first = measureFirstRuns(first_runs, [&](FirstRunResult &result) {
      int32_t written = 0;
      result.seconds = writeOnce(document, scratch, &written);
      result.peak_kilobytes = ownPeakKilobytes();
      result.count = static_cast<uint64_t>(written > 0 ? written : 0);
      result.ok = result.seconds >= 0;
      if (!result.ok) snprintf(result.detail, sizeof result.detail, "write failed");
    });
    if (!row.first.ok) {
      unlink(scratch.c_str());
      return 1;
    }
    for (int run = 0; run < runs; ++run) {
      const double seconds = writeOnce(document, scratch, &row.written);
      if (seconds < 0) {
        unlink(scratch.c_str());
        return 1;
      }
      if (run == 0 || seconds < row.best_seconds) row.best_seconds = seconds;
    }
    unlink(scratch.c_str());
    rows.push_back(row);
  }
  printf("%-40s %12s %12s %10s %10s %10s %8s\n", "document", "input", "written", "first ms",
         "warm ms", "MB/s", "ns/byte");
  for (const Row &row : rows) {
    printf("%-40s %12llu %12d %10.1f %10.1f %10.1f %8.2f\n", row.path.c_str(),
           static_cast<unsigned long long>(row.input_bytes), row.written,
           row.first.seconds * 1000, row.best_seconds * 1000,
           row.written / row.first.seconds / 1e6, row.first.seconds * 1e9 / row.written);
  }
  printf("(first ms: the median first write of %d fresh processes; warm ms: the fastest of %d"
         " runs in one process;\n MB/s and ns/byte of the first write)\n", first_runs, runs);
  const double first = rows[0].first.seconds / rows[0].written;
  printf("\nfirst write's time per written byte over the first document's:");
  for (const Row &row : rows) printf(" %.2f", row.first.seconds / row.written / first);
  printf("\n");
  return 0;
}
