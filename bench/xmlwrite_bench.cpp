// xmlwrite-bench: the time that writing a whole document tree to a file
// takes, for cblxml's document writer beside libxml2's serializer.
//
//   xmlwrite-bench [--quick] [--budget SECONDS] [--first N] DOCUMENT...
//
// The headline is the first write in a fresh process: in each of --first N
// fresh processes (default 5) cblxml's tree, parsed untimed, is written
// once, then libxml2's tree of the same file, read untimed, is saved once;
// the medians count (first_run.hpp).  Then the warm figures: for each
// document two jobs run, each in a child process of its own (fork), so
// that neither tree is in memory while the other is written:
//   cblxml   parses the document into a tree (xe_xml_dom_parse, tree mode,
//            untimed), then times: a new output buffer, the whole document
//            text (internal DTD, CR LF line ends and indentation: a write
//            operation's default layout), one write of the text to a file,
//            closing it and freeing the buffer;
//   libxml2  reads the document into a tree (xmlReadFile, untimed), then
//            times xmlSaveFile of that tree.
// The two jobs take turns in three rounds, each round repeating its job for
// a third of the time budget (default 3 s in all; --quick: one run in one
// round); the fastest run counts.  Written files go beside the document and
// are removed.
//
// Output: one row per document: input size, bytes each writer wrote, each
// writing time in milliseconds (for cblxml also the document text alone,
// into the buffer, without the file), throughput over the input size (10^6 bytes
// per second), nanoseconds per written byte, and the ratio of the two times
// (libxml2 / cblxml: above 1 means cblxml is faster).  Then, for each kind
// measured at several sizes (documents named KIND-SIZE.xml), cblxml's time
// per input byte at each size over that at the smallest (1.00: time linear
// in size).
//
// Exit status: 0 when every document was measured; 1 otherwise; 2 on a
// wrong command line.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "cblxml.h"
#include "cblxml_layouts.h"
#include "child_job.hpp"
#include "command_line.hpp"
#include "first_run.hpp"
#include "parser/parse_types.h"
#include "serialize/document_writer.hpp"
#include "base/output_buffer.hpp"
#include "tree/dom_node.h"

namespace {

constexpr double kBytesPerMegabyte = 1e6;
constexpr int kRounds = 3;

using Clock = std::chrono::steady_clock;

struct Settings {
  bool quick = false;
  double budget_seconds = 3.0;
  int first_runs = kFirstRunProcesses;  // --first N
};

enum class Job { kCblxml, kLibxml2 };

// What a child reports through its pipe.
struct JobResult {
  int ok;
  int runs;
  double best_seconds;
  double best_text_seconds;  // cblxml: the document text alone, into the buffer
  uint64_t written_bytes;
  char detail[160];
};

std::vector<char> readWhole(const char *path, JobResult &result) {
  std::vector<char> bytes;
  FILE *file = fopen(path, "rb");
  if (file == nullptr) {
    snprintf(result.detail, sizeof result.detail, "%s: %s", path, strerror(errno));
    return bytes;
  }
  char chunk[1 << 16];
  size_t count;
  while ((count = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + count);
  fclose(file);
  return bytes;
}

uint64_t fileSize(const char *path) {
  struct stat status {};
  return stat(path, &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
}

// One timed write of the tree by cblxml's writer; false on any failure.
bool writeWithCblxml(const XmlFileControlBlock &block, const DomNode *document,
                     const char *output, JobResult &result) {
  OutputBuffer *buffer = createOutputBuffer(&block);
  if (buffer == nullptr) {
    snprintf(result.detail, sizeof result.detail, "no output buffer");
    return false;
  }
  int32_t count = 0;
  const auto start = Clock::now();
  writeDocumentText(&block, document, buffer, &count);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (result.runs == 0 || seconds < result.best_text_seconds) result.best_text_seconds = seconds;
  bool ok = buffer->failed == 0;
  FILE *file = fopen(output, "wb");
  if (file == nullptr || fwrite(buffer->data, 1, buffer->used, file) != buffer->used) ok = false;
  if (file != nullptr && fclose(file) != 0) ok = false;
  result.written_bytes = buffer->used;
  releaseOutputBuffer(buffer);
  if (!ok) snprintf(result.detail, sizeof result.detail, "writing %s failed", output);
  return ok;
}

// The document's tree, parsed in tree mode, or null with result's detail
// saying why.
DomNode *parseTree(const char *path, JobResult &result) {
  std::vector<char> document = readWhole(path, result);
  if (document.empty()) return nullptr;
  void *root = nullptr;
  xd_parse_error report{};
  xd_parse_error *report_pointer = &report;
  const int32_t status =
      xe_xml_dom_parse(nullptr, document.data(), static_cast<uint32_t>(document.size()), &root,
                       &report_pointer, XE_PARSE_BUILD_TREE);
  if (status != XE_PARSE_OK || root == nullptr) {
    snprintf(result.detail, sizeof result.detail, "tree-mode parse status %d", status);
    return nullptr;
  }
  return static_cast<DomNode *>(root);
}

// A control block for writing a records document.
void setUpBlock(XmlFileControlBlock &block) {
  memset(&block, 0, sizeof block);
  static char document_type_name[] = "records";
  block.document_type_name = document_type_name;
  block.document_type_name_length = sizeof document_type_name - 1;
}

void runJob(Job job, const char *path, const Settings &settings, JobResult &result) {
  const std::string output = std::string(path) + (job == Job::kCblxml ? ".cblxml-written"
                                                                       : ".libxml2-written");
  DomNode *tree = nullptr;
  xmlDocPtr libxml2_tree = nullptr;
  XmlFileControlBlock block;
  setUpBlock(block);
  if (job == Job::kCblxml) {
    tree = parseTree(path, result);
    if (tree == nullptr) return;
  } else {
    libxml2_tree = xmlReadFile(path, nullptr, XML_PARSE_HUGE);
    if (libxml2_tree == nullptr) {
      snprintf(result.detail, sizeof result.detail, "xmlReadFile failed");
      return;
    }
  }
  double spent = 0;
  result.ok = 1;
  do {
    const auto start = Clock::now();
    if (job == Job::kCblxml) {
      if (!writeWithCblxml(block, tree, output.c_str(), result)) result.ok = 0;
    } else {
      int written = xmlSaveFile(output.c_str(), libxml2_tree);
      if (written < 0) {
        result.ok = 0;
        snprintf(result.detail, sizeof result.detail, "xmlSaveFile failed");
      } else {
        result.written_bytes = static_cast<uint64_t>(written);
      }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (result.runs == 0 || seconds < result.best_seconds) result.best_seconds = seconds;
    ++result.runs;
    spent += seconds;
  } while (result.ok && !settings.quick && spent < settings.budget_seconds);
  unlink(output.c_str());
  // The trees are left to the end of the child: freeing them is not timed
  // and the process ends at once.
}

// The first write of the document in each of settings.first_runs fresh
// processes: cblxml's tree (parsed untimed) written once, then libxml2's
// tree of the same file (read untimed) saved once in the same process.
FirstRuns measureFirstWrite(const char *path, const Settings &settings) {
  return measureFirstRuns(settings.first_runs, [&](FirstRunResult &result) {
    JobResult own{};
    DomNode *root = parseTree(path, own);
    if (root == nullptr) {
      snprintf(result.detail, sizeof result.detail, "%s", own.detail);
      return;
    }
    XmlFileControlBlock block;
    setUpBlock(block);
    const std::string ours = std::string(path) + ".cblxml-written";
    const std::string theirs = std::string(path) + ".libxml2-written";
    bool ended = false;
    result.seconds = timeOnce(
        [&] { return writeWithCblxml(block, root, ours.c_str(), own); },
        ended);
    result.peak_kilobytes = ownPeakKilobytes();
    result.count = own.written_bytes;
    unlink(ours.c_str());
    if (!ended) {
      snprintf(result.detail, sizeof result.detail, "%s", own.detail);
      return;
    }
    xmlDocPtr libxml2_tree = xmlReadFile(path, nullptr, XML_PARSE_HUGE);
    if (libxml2_tree == nullptr) {
      snprintf(result.detail, sizeof result.detail, "xmlReadFile failed");
      return;
    }
    result.reference_seconds =
        timeOnce([&] { return xmlSaveFile(theirs.c_str(), libxml2_tree) >= 0; }, ended);
    unlink(theirs.c_str());
    if (!ended) {
      snprintf(result.detail, sizeof result.detail, "xmlSaveFile failed");
      return;
    }
    result.ok = 1;
  });
}

// Runs a job in a child process.
JobResult measure(Job job, const char *path, const Settings &settings) {
  JobResult result{};
  runInChild(result, [&](JobResult &own) { runJob(job, path, settings, own); });
  return result;
}

void keepBetter(JobResult &kept, const JobResult &round, bool first) {
  if (first || !round.ok) {
    if (first || kept.ok) kept = round;
    return;
  }
  if (kept.ok && round.best_seconds < kept.best_seconds) kept.best_seconds = round.best_seconds;
  if (kept.ok && round.best_text_seconds < kept.best_text_seconds)
    kept.best_text_seconds = round.best_text_seconds;
  if (kept.ok) kept.runs += round.runs;
}

// "records-10.xml" -> kind "records", size 10; false for other names.
bool kindAndSize(const std::string &path, std::string &kind, double &size) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  size_t dash = name.rfind('-');
  size_t dot = name.rfind(".xml");
  if (dash == std::string::npos || dot == std::string::npos || dot < dash) return false;
  kind = name.substr(0, dash);
  char *end = nullptr;
  size = strtod(name.substr(dash + 1, dot - dash - 1).c_str(), &end);
  return end != nullptr && *end == '\0' && size > 0;
}

int usage() {
  fprintf(stderr,
          "usage: xmlwrite-bench [--quick] [--budget SECONDS] DOCUMENT...\n"
          "  --quick           one run of each job\n"
          "  --budget SECONDS  repeat each timed job for this long (default 3)\n"
          "  --first N         time the first write in N fresh processes (default 5,\n"
          "                    --quick 1; 0: none)\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  Settings settings;
  std::vector<std::string> paths;
  bool first_given = false;
  auto own_option = [&](const std::string &argument, int &index) {
    if (argument != "--first" || index + 1 >= argc) return false;
    first_given = true;
    return readFirstRunCount(argv[++index], settings.first_runs);
  };
  if (!readCommandLine(argc, argv, settings.quick, settings.budget_seconds, paths, own_option))
    return usage();
  if (settings.quick && !first_given) settings.first_runs = 1;

  bool all_ok = true;
  if (settings.first_runs > 0) {
    printf("First write in a fresh process (median of %d processes), beside libxml2's xmlSaveFile"
           " in the same process:\n", settings.first_runs);
    printf("%-18s %6s %10s %9s %9s %7s %6s\n", "document", "MB", "cblxml B", "cblxml ms",
           "libxml2ms", "x/c", "B/B");
    for (const std::string &path : paths) {
      const uint64_t bytes = fileSize(path.c_str());
      const FirstRuns first = measureFirstWrite(path.c_str(), settings);
      const std::string name = path.substr(path.find_last_of('/') + 1);
      if (!first.ok) {
        all_ok = false;
        printf("%-18s %6.1f  failed: %s\n", name.c_str(), bytes / kBytesPerMegabyte, first.detail);
        continue;
      }
      printf("%-18s %6.1f %10llu %9.1f %9.1f %7.2f %6.2f\n", name.c_str(),
             bytes / kBytesPerMegabyte, static_cast<unsigned long long>(first.count),
             first.seconds * 1e3, first.reference_seconds * 1e3,
             first.time_ratio > 0 ? 1 / first.time_ratio : 0,
             bytes > 0 ? first.peak_kilobytes * 1024.0 / static_cast<double>(bytes) : 0);
    }
    printf("(x/c = libxml2 time / cblxml time, the median of the per-process ratios: above 1,"
           " cblxml is faster;\n B/B = the process's peak after the write, tree and document"
           " included, / document size)\n\nWarm: the fastest of repeated runs in one process:\n");
  }

  printf("%-18s %6s %10s %10s %9s %9s %9s %8s %8s %6s %6s %5s\n", "document", "MB", "cblxml B",
         "libxml2 B", "cblxml ms", "(text ms)", "libxml2ms", "cblxMB/s", "libxMB/s", "c ns/B",
         "x ns/B", "x/c");
  std::map<std::string, std::vector<std::pair<double, double>>> per_kind;  // size, s per byte
  for (const std::string &path : paths) {
    const double megabytes = static_cast<double>(fileSize(path.c_str())) / kBytesPerMegabyte;
    Settings round_settings = settings;
    round_settings.budget_seconds = settings.budget_seconds / kRounds;
    const int rounds = settings.quick ? 1 : kRounds;
    JobResult ours{}, theirs{};
    for (int round = 0; round < rounds; ++round) {
      keepBetter(ours, measure(Job::kCblxml, path.c_str(), round_settings), round == 0);
      keepBetter(theirs, measure(Job::kLibxml2, path.c_str(), round_settings), round == 0);
    }
    const std::string name = path.substr(path.find_last_of('/') + 1);
    if (!ours.ok || !theirs.ok) {
      all_ok = false;
      printf("%-18s %6.1f  failed: %s\n", name.c_str(), megabytes,
             !ours.ok ? ours.detail : theirs.detail);
      continue;
    }
    printf("%-18s %6.1f %10llu %10llu %9.1f %9.1f %9.1f %8.1f %8.1f %6.2f %6.2f %5.2f\n",
           name.c_str(), megabytes, static_cast<unsigned long long>(ours.written_bytes),
           static_cast<unsigned long long>(theirs.written_bytes), ours.best_seconds * 1e3,
           ours.best_text_seconds * 1e3, theirs.best_seconds * 1e3, megabytes / ours.best_seconds,
           megabytes / theirs.best_seconds,
           ours.best_seconds * 1e9 / static_cast<double>(ours.written_bytes),
           theirs.best_seconds * 1e9 / static_cast<double>(theirs.written_bytes),
           theirs.best_seconds / ours.best_seconds);
    std::string kind;
    double size = 0;
    if (kindAndSize(path, kind, size) && megabytes > 0)
      per_kind[kind].push_back({size, ours.best_seconds / megabytes});
  }
  for (auto &entry : per_kind) {
    if (entry.second.size() < 2) continue;
    std::sort(entry.second.begin(), entry.second.end());
    printf("cblxml time per byte over the smallest, %s:", entry.first.c_str());
    for (const auto &point : entry.second)
      printf("  %g MB %.2f", point.first, point.second / entry.second.front().second);
    printf("\n");
  }
  return all_ok ? 0 : 1;
}
