// xmlparse-bench: the throughput and peak memory of the XML PARSE event
// path and of a tree-mode parse beside a plain Xerces-C SAX2 parse of the
// same bytes.
//
//   xmlparse-bench [--quick] [--budget SECONDS] [--only events|tree|sax2]
//                  [--threads N] [--first N] DOCUMENT...
//
// The headline is the first run in a fresh process, what a batch job pays:
// for the event path and for tree mode, each of --first N fresh processes
// (default 5) times the path's first parse, takes its own peak (getrusage),
// then times a plain SAX2 parse of the same bytes; the medians count
// (first_run.hpp).  Then the warm figures: for each document, child
// processes run one after the other (fork), so that each peak resident size
// (wait4's ru_maxrss) belongs to one job:
//   load        reads the document into memory and stops: the floor under
//               the other peaks;
//   event path  takes every event through CBL_XMLPARSE_INTERFACE, from the
//               first call to the last event, as a COBOL program would;
//   tree mode   builds the document's tree (xe_xml_dom_parse with
//               XE_PARSE_BUILD_TREE) and frees it again, from the call to
//               the end of the free;
//   plain SAX2  parses the same bytes from a MemBufInputSource read in
//               place, with the reader features of an event-mode parse
//               (namespaces and namespace prefixes on, no validation, no
//               external DTD) and handlers that do nothing.
// The three timed jobs take turns in three rounds, each round repeating its
// job for a third of the time budget (default 2 s in all; --quick: one run
// in one round); the fastest run counts, with the CPU time (user + system)
// of that run.  Every path first parses a tiny document so that one-time
// initialisation is not timed.  --only runs just one of the paths (for a
// profiler: perf and valgrind follow the fork).
//
// --threads N: after the single runs of a document, one child starts N
// threads at once, each taking every event of the document through its own
// CBL_XMLPARSE_INTERFACE parse (its own handle word; the document's bytes
// are shared, read only), and another child does the same with N plain
// SAX2 parses.  Timed is the span from releasing all N threads to the end
// of the last; the CPU time is the child's own (getrusage) over that span.
// Each repeats for a third of the budget (--quick: once); the fastest run
// counts.
//
// Output: one row per document with the throughputs (10^6 bytes per
// second), nanoseconds per byte, the peaks in MiB and in bytes per document
// byte.  Then, for every kind measured at several sizes (documents named
// KIND-SIZE.xml), the time per byte at each size over the time per byte at
// the smallest (1.00 everywhere means time linear in size); for each pair
// nested-SIZE.xml and flat-SIZE.xml, the cost per byte of the nested one
// over the flat one; for each longtext-SIZE.xml (one text node), the event
// path's cost per byte over plain SAX2's; with --threads, the scaling of
// each path and its CPU time per parse over a parse alone.
//
// Exit status: 0 when every document was measured, the event path ended
// with END-OF-DOCUMENT and the tree-mode parse with status 0; 1 otherwise
// (the row says why); 2 on a wrong command line.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "cblxml.h"
#include "child_job.hpp"
#include "command_line.hpp"
#include "first_run.hpp"
#include "base/memory.h"
#include "parser/parse_types.h"
#include "tree/dom_node.h"

namespace {

constexpr double kBytesPerMegabyte = 1e6;
constexpr double kBytesPerMebibyte = 1024.0 * 1024.0;

// Threads at once that --threads accepts.
constexpr unsigned kMaxThreads = 256;

enum class Job { kLoad, kEventPath, kTreeMode, kPlainSax2 };

// What a child reports to the parent through its pipe.
struct JobResult {
  int ok;                     // 1 when the job ran to its proper end
  double best_seconds;        // fastest run
  double best_cpu_seconds;    // user + system time of the process in that run
  uint32_t runs;              // timed runs
  uint64_t events;            // events delivered (event path) in one run
  int32_t last_code;          // event path: XML-CODE of the last EXCEPTION
  char detail[96];            // why the job did not end properly
};

struct Measurement {
  JobResult result;
  long peak_kilobytes;        // ru_maxrss of the child
  bool attempted;             // the job was asked for (see --only)
  bool ran;                   // the child exited normally and reported
};

struct Settings {
  bool quick = false;
  double budget_seconds = 2.0;
  bool run_events = true;
  bool run_tree = true;
  bool run_sax2 = true;
  unsigned threads = 0;       // --threads N; 0: no run of several at once
  int first_runs = kFirstRunProcesses;  // --first N: fresh processes per path
};

using Clock = std::chrono::steady_clock;

// User + system time of this process so far (every thread of it).
double processCpuSeconds() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Reads a file whole; false (with errno set) when it cannot.  The parse
// entries take the length as 32 bits: a longer file is refused.
bool readDocument(const char *path, std::vector<char> &bytes) {
  FILE *stream = fopen(path, "rb");
  if (stream == nullptr) return false;
  struct stat status;
  if (fstat(fileno(stream), &status) != 0 || status.st_size < 0 ||
      static_cast<uint64_t>(status.st_size) > UINT32_MAX) {
    fclose(stream);
    errno = EFBIG;
    return false;
  }
  bytes.resize(static_cast<size_t>(status.st_size));
  size_t count = 0;
  errno = 0;
  while (count < bytes.size()) {
    const size_t read = fread(bytes.data() + count, 1, bytes.size() - count, stream);
    if (read == 0) break;
    count += read;
  }
  const bool complete = count == bytes.size();
  if (!complete && errno == 0) errno = EIO;  // the file ended early
  fclose(stream);
  return complete;
}

// Takes every event of the document through the interface once.  Returns
// the number of events; sets the result's ok when the last one was
// END-OF-DOCUMENT and none was an EXCEPTION.
uint64_t deliverAllEvents(const std::vector<char> &document, JobResult &result) {
  void *handle = nullptr;
  void *text = nullptr;
  const void *document_address = document.data();
  const uint32_t document_length = static_cast<uint32_t>(document.size());
  const uint32_t flags = 0;
  uint64_t events = 0;
  bool exception_seen = false;
  bool ended = false;
  uint32_t text_length = 0;
  unsigned char code[4];
  char event_name[30];
  do {
    CBL_XMLPARSE_INTERFACE(&handle, &document_address, &text, &document_length, &text_length,
                           code, event_name, &flags);
    ++events;
    if (memcmp(event_name, "EXCEPTION ", 10) == 0 && !exception_seen) {
      exception_seen = true;
      result.last_code = (code[0] << 24) | (code[1] << 16) | (code[2] << 8) | code[3];
    }
    ended = memcmp(event_name, "END-OF-DOCUMENT ", 16) == 0;
  } while (handle != nullptr);
  CBL_XMLPARSE_INTERFACE(&handle, &document_address, &text, &document_length, nullptr, nullptr,
                         nullptr, &flags);
  result.ok = ended && !exception_seen;
  if (!result.ok) {
    snprintf(result.detail, sizeof result.detail, "%s (first EXCEPTION code %d)",
             ended ? "an EXCEPTION was delivered" : "did not end with END-OF-DOCUMENT",
             result.last_code);
  }
  return events;
}

// Builds the document's tree and frees it (the document node, then the
// error report's message).  Sets the result's ok when the parse status was
// 0 and there was a tree.
void buildAndFreeTree(const std::vector<char> &document, JobResult &result) {
  void *root = nullptr;
  xd_parse_error report{};
  xd_parse_error *report_pointer = &report;
  const int32_t status =
      xe_xml_dom_parse(nullptr, document.data(), static_cast<uint32_t>(document.size()), &root,
                       &report_pointer, XE_PARSE_BUILD_TREE);
  const bool built = root != nullptr;
  xe_xml_dom_free_node(static_cast<DomNode *>(root), 1);
  cblxml_free(report.message);
  result.ok = status == XE_PARSE_OK && built;
  if (!result.ok) {
    snprintf(result.detail, sizeof result.detail, "tree-mode status %d%s (line %d, code %u)",
             status, built ? "" : ", no tree", report.line, report.code);
  }
}

// One parse of the bytes by a reader set up as an event-mode parse is, with
// handlers that do nothing.  Returns the reader's error count.
XMLSize_t parseWithEmptyHandlers(const std::vector<char> &document) {
  using namespace xercesc;
  SAX2XMLReader *reader = XMLReaderFactory::createXMLReader();
  reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
  reader->setFeature(XMLUni::fgXercesSchema, false);
  reader->setFeature(XMLUni::fgXercesSchemaFullChecking, false);
  reader->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, true);
  reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
  reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
  DefaultHandler handler;
  reader->setContentHandler(&handler);
  reader->setLexicalHandler(&handler);
  reader->setDTDHandler(&handler);
  reader->setErrorHandler(&handler);
  XMLSize_t errors = 0;
  {
    MemBufInputSource source(reinterpret_cast<const XMLByte *>(document.data()), document.size(),
                             "bench", false);
    // The parse driver reads its buffer in place too.
    source.setCopyBufToStream(false);
    reader->parse(source);
    errors = reader->getErrorCount();
  }
  delete reader;
  return errors;
}

// One parse of the document by the job's path into result.
void runOnce(Job job, const std::vector<char> &document, JobResult &result) {
  if (job == Job::kEventPath) {
    result.events = deliverAllEvents(document, result);
  } else if (job == Job::kTreeMode) {
    buildAndFreeTree(document, result);
  } else {
    const XMLSize_t errors = parseWithEmptyHandlers(document);
    result.ok = errors == 0;
    if (errors != 0) {
      snprintf(result.detail, sizeof result.detail, "%llu parse errors",
               static_cast<unsigned long long>(errors));
    }
  }
}

// Untimed warm-up: the first parse initialises the parser library.
void warmUp(Job job) {
  const std::vector<char> tiny = {'<', 'a', '/', '>'};
  if (job == Job::kPlainSax2) xercesc::XMLPlatformUtils::Initialize();
  JobResult ignored{};
  runOnce(job, tiny, ignored);
}

// N parses of the document by the job's path in N threads at once into
// result (the first failure's detail); returns the seconds from releasing
// the threads to the end of the last and sets cpu_seconds to the process's
// CPU time over that span.
double runTogether(Job job, const std::vector<char> &document, unsigned count,
                   JobResult &result, double &cpu_seconds) {
  std::vector<JobResult> results(count);
  std::mutex gate_lock;
  std::condition_variable gate;
  bool open = false;
  std::vector<std::thread> threads;
  threads.reserve(count);
  for (unsigned index = 0; index < count; ++index) {
    threads.emplace_back([&, index] {
      {
        std::unique_lock<std::mutex> lock(gate_lock);
        gate.wait(lock, [&] { return open; });
      }
      runOnce(job, document, results[index]);
    });
  }
  const double cpu_before = processCpuSeconds();
  const auto start = Clock::now();
  {
    std::lock_guard<std::mutex> lock(gate_lock);
    open = true;
  }
  gate.notify_all();
  for (std::thread &thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  cpu_seconds = processCpuSeconds() - cpu_before;
  result.ok = 1;
  for (const JobResult &own : results) {
    if (own.events != results.front().events) {
      result.ok = 0;
      snprintf(result.detail, sizeof result.detail, "threads delivered %llu and %llu events",
               static_cast<unsigned long long>(results.front().events),
               static_cast<unsigned long long>(own.events));
      break;
    }
    if (!own.ok) {
      result.ok = 0;
      memcpy(result.detail, own.detail, sizeof result.detail);
      result.last_code = own.last_code;
      break;
    }
  }
  result.events = results.front().events;
  return seconds;
}

// Runs one job in this (child) process and fills its result: one parse at
// a time, or threads parses at once when threads is not 0.
void runJob(Job job, const char *path, const Settings &settings, unsigned threads,
            JobResult &result) {
  std::vector<char> document;
  if (!readDocument(path, document)) {
    snprintf(result.detail, sizeof result.detail, "cannot read: %s", strerror(errno));
    return;
  }
  if (job == Job::kLoad) {
    result.ok = 1;
    return;
  }
  warmUp(job);

  double spent = 0;
  result.ok = 1;
  do {
    double seconds = 0;
    double cpu_seconds = 0;
    if (threads == 0) {
      const double cpu_before = processCpuSeconds();
      const auto start = Clock::now();
      runOnce(job, document, result);
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
      cpu_seconds = processCpuSeconds() - cpu_before;
    } else {
      seconds = runTogether(job, document, threads, result, cpu_seconds);
    }
    if (result.runs == 0 || seconds < result.best_seconds) {
      result.best_seconds = seconds;
      result.best_cpu_seconds = cpu_seconds;
    }
    ++result.runs;
    spent += seconds;
  } while (result.ok && !settings.quick && spent < settings.budget_seconds);
}

// The first parse by the job's path in each of settings.first_runs fresh
// processes, each followed by a plain SAX2 parse of the same bytes in the
// same process; the peak is the process's own after the first parse.
FirstRuns measureFirstRun(Job job, const char *path, const Settings &settings) {
  return measureFirstRuns(settings.first_runs, [&](FirstRunResult &result) {
    std::vector<char> document;
    if (!readDocument(path, document)) {
      snprintf(result.detail, sizeof result.detail, "cannot read: %s", strerror(errno));
      return;
    }
    warmUp(job);
    warmUp(Job::kPlainSax2);
    JobResult parsed{};
    bool ended = false;
    result.seconds = timeOnce([&] { runOnce(job, document, parsed); return parsed.ok != 0; },
                              ended);
    result.peak_kilobytes = ownPeakKilobytes();
    result.count = parsed.events;
    if (!ended) {
      snprintf(result.detail, sizeof result.detail, "%s", parsed.detail);
      return;
    }
    JobResult plain{};
    result.reference_seconds = timeOnce(
        [&] { runOnce(Job::kPlainSax2, document, plain); return plain.ok != 0; }, ended);
    if (!ended) {
      snprintf(result.detail, sizeof result.detail, "%s", plain.detail);
      return;
    }
    result.ok = 1;
  });
}

// Runs a job in a child process; its peak resident size is the child's own.
Measurement measure(Job job, const char *path, const Settings &settings, unsigned threads = 0) {
  Measurement measurement{};
  measurement.attempted = true;
  const ChildRun run = runInChild(measurement.result, [&](JobResult &result) {
    runJob(job, path, settings, threads, result);
  });
  measurement.peak_kilobytes = run.peak_kilobytes;
  measurement.ran = run.ran;
  return measurement;
}

// Rounds in which the paths take turns; each gets a share of the budget.
constexpr int kRounds = 3;

// Merges one round into the job's figures: the fastest run (with its CPU
// time), the highest peak, and the first failure.
void keepBetter(Measurement &kept, const Measurement &round) {
  if (!kept.attempted) {
    kept = round;
    return;
  }
  if (!round.result.ok) {
    if (kept.result.ok) kept.result = round.result;
  } else if (kept.result.ok && round.result.best_seconds < kept.result.best_seconds) {
    kept.result.best_seconds = round.result.best_seconds;
    kept.result.best_cpu_seconds = round.result.best_cpu_seconds;
  }
  if (kept.result.ok) kept.result.runs += round.result.runs;
  if (round.peak_kilobytes > kept.peak_kilobytes) kept.peak_kilobytes = round.peak_kilobytes;
  kept.ran = kept.ran && round.ran;
}

// The document's kind and size from a name of the form KIND-SIZE.xml.
bool splitName(const std::string &path, std::string &kind, std::string &size) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  const size_t dot = name.rfind(".xml");
  if (dot != std::string::npos) name.erase(dot);
  const size_t dash = name.rfind('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == name.size()) return false;
  kind = name.substr(0, dash);
  size = name.substr(dash + 1);
  return true;
}

double megabytesPerSecond(uint64_t bytes, double seconds) {
  return seconds > 0 ? static_cast<double>(bytes) / kBytesPerMegabyte / seconds : 0;
}

double nanosecondsPerByte(uint64_t bytes, double seconds) {
  return bytes > 0 ? seconds * 1e9 / static_cast<double>(bytes) : 0;
}

double ratio(double numerator, double denominator) {
  return denominator > 0 ? numerator / denominator : 0;
}

struct Row {
  std::string path;
  uint64_t bytes;
  Measurement load, events, tree, sax2;
  Measurement events_together, sax2_together;  // --threads N
  FirstRuns events_first, tree_first;          // first runs, fresh processes
};

double mebibytes(const Measurement &job) { return job.peak_kilobytes * 1024.0 / kBytesPerMebibyte; }

// The job's peak in bytes per byte of the document.
double bytesPerByte(const Measurement &job, uint64_t document_bytes) {
  return document_bytes > 0 ? job.peak_kilobytes * 1024.0 / static_cast<double>(document_bytes)
                            : 0;
}

// The first-run table, the headline: per path the median first-run time,
// the median plain SAX2 time after it in the same processes, the median of
// their ratio per process and the median peak in bytes per document byte.
void printFirstRuns(const std::vector<Row> &rows, int processes) {
  printf("First run in a fresh process (median of %d processes), beside plain SAX2 in the same"
         " process:\n", processes);
  const char format[] = "%-20s %8s %9s %9s %7s %6s %9s %9s %8s %6s\n";
  printf(format, "", "", "ev", "SAX", "ev/SAX", "ev", "tree", "SAX", "tree/SAX", "tree");
  printf(format, "document", "MB", "ms", "ms", "rate", "B/B", "ms", "ms", "time", "B/B");
  for (const Row &row : rows) {
    const std::string name = row.path.substr(row.path.find_last_of('/') + 1);
    const FirstRuns &events = row.events_first;
    const FirstRuns &tree = row.tree_first;
    const double document_bytes = static_cast<double>(row.bytes);
    printf("%-20s %8.2f %9.1f %9.1f %7.2f %6.2f %9.1f %9.1f %8.2f %6.2f\n", name.c_str(),
           row.bytes / kBytesPerMegabyte, events.seconds * 1e3, events.reference_seconds * 1e3,
           ratio(1, events.time_ratio), ratio(events.peak_kilobytes * 1024.0, document_bytes),
           tree.seconds * 1e3, tree.reference_seconds * 1e3, tree.time_ratio,
           ratio(tree.peak_kilobytes * 1024.0, document_bytes));
    if (events.attempted && !events.ok) printf("  ! event path, first run: %s\n", events.detail);
    if (tree.attempted && !tree.ok) printf("  ! tree mode, first run: %s\n", tree.detail);
  }
  printf("(ev/SAX rate = SAX2 time / event-path time and tree/SAX = tree-mode time / SAX2 time,\n"
         " each the median of the per-process ratios; B/B = the process's peak after the first\n"
         " parse, the document's own bytes included, / document size)\n\n");
}

// Two header lines: the path over the unit of each column.
void printHeader() {
  const char format[] =
      "%-20s %8s %10s %7s %7s %6s %7s %7s %7s %8s %7s %7s %7s %7s %6s %6s %6s %6s\n";
  printf(format, "", "", "", "ev", "SAX", "ev/SAX", "ev", "tree", "SAX", "tree/SAX", "load", "ev",
         "tree", "SAX", "load", "ev", "tree", "SAX");
  printf(format, "document", "MB", "events", "MB/s", "MB/s", "rate", "ns/B", "ns/B", "ns/B",
         "time", "MiB", "MiB", "MiB", "MiB", "B/B", "B/B", "B/B", "B/B");
}

void printRow(const Row &row) {
  std::string name = row.path.substr(row.path.find_last_of('/') + 1);
  const double event_rate = megabytesPerSecond(row.bytes, row.events.result.best_seconds);
  const double sax2_rate = megabytesPerSecond(row.bytes, row.sax2.result.best_seconds);
  printf("%-20s %8.2f %10llu %7.1f %7.1f %6.2f %7.1f %7.1f %7.1f %8.2f %7.1f %7.1f %7.1f %7.1f "
         "%6.2f %6.2f %6.2f %6.2f\n",
         name.c_str(), row.bytes / kBytesPerMegabyte,
         static_cast<unsigned long long>(row.events.result.events), event_rate, sax2_rate,
         ratio(event_rate, sax2_rate),
         nanosecondsPerByte(row.bytes, row.events.result.best_seconds),
         nanosecondsPerByte(row.bytes, row.tree.result.best_seconds),
         nanosecondsPerByte(row.bytes, row.sax2.result.best_seconds),
         ratio(row.tree.result.best_seconds, row.sax2.result.best_seconds), mebibytes(row.load),
         mebibytes(row.events), mebibytes(row.tree), mebibytes(row.sax2),
         bytesPerByte(row.load, row.bytes), bytesPerByte(row.events, row.bytes),
         bytesPerByte(row.tree, row.bytes), bytesPerByte(row.sax2, row.bytes));
  const Measurement *const jobs[] = {&row.load,           &row.events,       &row.tree,
                                     &row.sax2,           &row.events_together,
                                     &row.sax2_together};
  const char *const job_names[] = {"load",       "event path", "tree mode",
                                   "plain SAX2", "event path, threads at once",
                                   "plain SAX2, threads at once"};
  for (int index = 0; index < 6; ++index) {
    if (!jobs[index]->result.ok && jobs[index]->attempted) {
      printf("  ! %s: %s\n", job_names[index], jobs[index]->result.detail);
    }
  }
}

void printScaling(const std::vector<Row> &rows) {
  // kind -> (bytes, event, tree and SAX2 ns/byte), in the order measured
  struct Point {
    uint64_t bytes;
    double event_cost, tree_cost, sax2_cost;
    double first_event_cost, first_tree_cost, first_sax2_cost;
  };
  std::map<std::string, std::vector<Point>> by_kind;
  for (const Row &row : rows) {
    std::string kind, size;
    if (!splitName(row.path, kind, size)) continue;
    by_kind[kind].push_back({row.bytes, nanosecondsPerByte(row.bytes, row.events.result.best_seconds),
                             nanosecondsPerByte(row.bytes, row.tree.result.best_seconds),
                             nanosecondsPerByte(row.bytes, row.sax2.result.best_seconds),
                             nanosecondsPerByte(row.bytes, row.events_first.seconds),
                             nanosecondsPerByte(row.bytes, row.tree_first.seconds),
                             nanosecondsPerByte(row.bytes, row.events_first.reference_seconds)});
  }
  bool header = false;
  for (auto &[kind, points] : by_kind) {
    if (points.size() < 2) continue;
    if (!header) {
      printf("\nTime per byte against the smallest size of the kind (1.00: linear), fastest runs"
             " and first runs:\n");
      header = true;
    }
    const Point *smallest = &points.front();
    for (const Point &point : points) {
      if (point.bytes < smallest->bytes) smallest = &point;
    }
    for (const Point &point : points) {
      if (&point == smallest) continue;
      printf("  %-12s %7.1f MB / %5.1f MB   event path %5.2f   tree mode %5.2f   "
             "plain SAX2 %5.2f   first run: event path %5.2f   tree mode %5.2f   SAX2 %5.2f\n",
             kind.c_str(), point.bytes / kBytesPerMegabyte, smallest->bytes / kBytesPerMegabyte,
             ratio(point.event_cost, smallest->event_cost),
             ratio(point.tree_cost, smallest->tree_cost),
             ratio(point.sax2_cost, smallest->sax2_cost),
             ratio(point.first_event_cost, smallest->first_event_cost),
             ratio(point.first_tree_cost, smallest->first_tree_cost),
             ratio(point.first_sax2_cost, smallest->first_sax2_cost));
    }
  }
}

void printNestedBesideFlat(const std::vector<Row> &rows) {
  std::map<std::string, const Row *> nested, flat;
  for (const Row &row : rows) {
    std::string kind, size;
    if (!splitName(row.path, kind, size)) continue;
    if (kind == "nested") nested[size] = &row;
    if (kind == "flat") flat[size] = &row;
  }
  bool header = false;
  for (const auto &[size, nested_row] : nested) {
    const auto match = flat.find(size);
    if (match == flat.end()) continue;
    const Row *flat_row = match->second;
    if (!header) {
      printf("\nNested %d levels deep beside flat, cost per byte (ns/B):\n",
             CBLXML_MAX_NESTING_DEPTH);
      header = true;
    }
    const double nested_events = nanosecondsPerByte(nested_row->bytes,
                                                    nested_row->events.result.best_seconds);
    const double flat_events = nanosecondsPerByte(flat_row->bytes,
                                                  flat_row->events.result.best_seconds);
    const double nested_sax2 = nanosecondsPerByte(nested_row->bytes,
                                                  nested_row->sax2.result.best_seconds);
    const double flat_sax2 = nanosecondsPerByte(flat_row->bytes,
                                                flat_row->sax2.result.best_seconds);
    printf("  %-6s event path %8.1f / %6.1f = %6.2f   plain SAX2 %8.1f / %6.1f = %6.2f\n",
           size.c_str(), nested_events, flat_events, ratio(nested_events, flat_events),
           nested_sax2, flat_sax2, ratio(nested_sax2, flat_sax2));
  }
}

// One text node of each size (longtext-SIZE.xml): the event path's time per
// byte beside plain SAX2's.  A run of text that the parser hands over in
// pieces must cost the same per byte at every size.
void printLongTextBesideSax2(const std::vector<Row> &rows) {
  bool header = false;
  for (const Row &row : rows) {
    std::string kind, size;
    if (!splitName(row.path, kind, size) || kind != "longtext") continue;
    if (!header) {
      printf("\nOne text node, cost per byte (ns/B), event path / plain SAX2:\n");
      header = true;
    }
    const double events = nanosecondsPerByte(row.bytes, row.events.result.best_seconds);
    const double sax2 = nanosecondsPerByte(row.bytes, row.sax2.result.best_seconds);
    printf("  %7.1f MB   event path %6.2f   plain SAX2 %6.2f   = %5.2f\n",
           row.bytes / kBytesPerMegabyte, events, sax2, ratio(events, sax2));
  }
}

// N parses at once beside one alone, for each path: the scaling
// N x (one alone) / (N at once), N when perfect; the CPU time per parse at
// once over the CPU time of one alone, 1.00 when threads cost nothing more.
void printThreads(const std::vector<Row> &rows, unsigned threads) {
  if (threads == 0) return;
  printf("\n%u parses at once in %u threads beside one alone: scaling = %u x (one alone) /"
         " (%u at once),\n%u when perfect; CPU = CPU time per parse at once / CPU time of one"
         " alone; ms = wall time:\n",
         threads, threads, threads, threads, threads);
  printf("  %-20s %9s %9s %7s %6s %8s   %9s %9s %7s %6s %8s\n", "document", "ev 1 ms", "ev N ms",
         "scaling", "CPU", "N MiB", "SAX 1 ms", "SAX N ms", "scaling", "CPU", "N MiB");
  for (const Row &row : rows) {
    std::string name = row.path.substr(row.path.find_last_of('/') + 1);
    const JobResult &event_alone = row.events.result;
    const JobResult &event_together = row.events_together.result;
    const JobResult &sax2_alone = row.sax2.result;
    const JobResult &sax2_together = row.sax2_together.result;
    printf("  %-20s %9.1f %9.1f %7.2f %6.2f %8.1f   %9.1f %9.1f %7.2f %6.2f %8.1f\n",
           name.c_str(), event_alone.best_seconds * 1e3, event_together.best_seconds * 1e3,
           ratio(threads * event_alone.best_seconds, event_together.best_seconds),
           ratio(event_together.best_cpu_seconds / threads, event_alone.best_cpu_seconds),
           mebibytes(row.events_together), sax2_alone.best_seconds * 1e3,
           sax2_together.best_seconds * 1e3,
           ratio(threads * sax2_alone.best_seconds, sax2_together.best_seconds),
           ratio(sax2_together.best_cpu_seconds / threads, sax2_alone.best_cpu_seconds),
           mebibytes(row.sax2_together));
  }
}

const char kUsage[] =
    "usage: xmlparse-bench [--quick] [--budget SECONDS] [--only events|tree|sax2]\n"
    "                      [--threads N] DOCUMENT...\n"
    "  --quick           time one run of each job\n"
    "  --budget SECONDS  repeat each timed job for this long (default 2)\n"
    "  --only PATH       run only the event path (events), tree mode (tree) or\n"
    "                    plain SAX2 (sax2)\n"
    "  --threads N       also run N event-path parses, and N plain SAX2 parses,\n"
    "                    at once in N threads (1 to 256)\n"
    "  --first N         time the first parse of each path in N fresh processes\n"
    "                    (default 5, --quick 1; 0: none)\n";

}  // namespace

int main(int argc, char **argv) {
  Settings settings;
  std::vector<std::string> paths;
  bool first_given = false;
  auto own_option = [&](const std::string &argument, int &index) {
    if (index + 1 >= argc) return false;
    const std::string value = argv[++index];
    if (argument == "--only") {
      if (value != "events" && value != "tree" && value != "sax2") return false;
      settings.run_events = value == "events";
      settings.run_tree = value == "tree";
      settings.run_sax2 = value == "sax2";
      return true;
    }
    if (argument == "--first") {
      first_given = true;
      return readFirstRunCount(value.c_str(), settings.first_runs);
    }
    if (argument == "--threads") {
      char *end = nullptr;
      const unsigned long threads = strtoul(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || value[0] == '-' || threads < 1 ||
          threads > kMaxThreads) {
        return false;
      }
      settings.threads = static_cast<unsigned>(threads);
      return true;
    }
    return false;
  };
  if (!readCommandLine(argc, argv, settings.quick, settings.budget_seconds, paths, own_option)) {
    fputs(kUsage, stderr);
    return 2;
  }
  if (settings.quick && !first_given) settings.first_runs = 1;

  std::vector<Row> rows;
  bool all_ok = true;
  for (const std::string &path : paths) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
      fprintf(stderr, "xmlparse-bench: %s: %s\n", path.c_str(), strerror(errno));
      all_ok = false;
      continue;
    }
    Row row{};
    row.path = path;
    row.bytes = static_cast<uint64_t>(status.st_size);
    fprintf(stderr, "xmlparse-bench: %s\n", path.c_str());
    row.load = measure(Job::kLoad, path.c_str(), settings);
    if (settings.first_runs > 0 && settings.run_events)
      row.events_first = measureFirstRun(Job::kEventPath, path.c_str(), settings);
    if (settings.first_runs > 0 && settings.run_tree)
      row.tree_first = measureFirstRun(Job::kTreeMode, path.c_str(), settings);
    // The paths take turns, so that a busy spell of the machine falls on
    // all of them rather than on one.
    Settings round_settings = settings;
    round_settings.budget_seconds = settings.budget_seconds / kRounds;
    const int rounds = settings.quick ? 1 : kRounds;
    for (int round = 0; round < rounds; ++round) {
      if (settings.run_events) {
        keepBetter(row.events, measure(Job::kEventPath, path.c_str(), round_settings));
      }
      if (settings.run_tree) {
        keepBetter(row.tree, measure(Job::kTreeMode, path.c_str(), round_settings));
      }
      if (settings.run_sax2) {
        keepBetter(row.sax2, measure(Job::kPlainSax2, path.c_str(), round_settings));
      }
    }
    if (settings.threads > 0 && settings.run_events) {
      row.events_together =
          measure(Job::kEventPath, path.c_str(), round_settings, settings.threads);
    }
    if (settings.threads > 0 && settings.run_sax2) {
      row.sax2_together = measure(Job::kPlainSax2, path.c_str(), round_settings, settings.threads);
    }
    const Measurement *const jobs[] = {&row.load, &row.events,          &row.tree,
                                       &row.sax2, &row.events_together, &row.sax2_together};
    for (const Measurement *job : jobs) all_ok = all_ok && (job->result.ok || !job->attempted);
    for (const FirstRuns *first : {&row.events_first, &row.tree_first})
      all_ok = all_ok && (first->ok || !first->attempted);
    rows.push_back(row);
  }
  if (settings.first_runs > 0) printFirstRuns(rows, settings.first_runs);
  printf("Warm: the fastest of repeated runs in one process:\n");
  printHeader();
  for (const Row &row : rows) printRow(row);
  printScaling(rows);
  printNestedBesideFlat(rows);
  printLongTextBesideSax2(rows);
  printThreads(rows, settings.threads);
  printf("\nMB = 10^6 bytes, MiB = 2^20 bytes; rates and ns/B from the fastest run;\n"
         "ev/SAX rate = event path MB/s / SAX2 MB/s; tree/SAX = tree-mode time / SAX2 time;\n"
         "peaks are the resident high-water mark of each job's own process (load: the\n"
         "document read into memory and nothing else), B/B = peak / document size.\n");
  return all_ok ? 0 : 1;
}
