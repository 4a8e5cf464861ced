// xmlparse-bench: the throughput and peak memory of the XML PARSE event
// path beside a plain Xerces-C SAX2 parse of the same bytes.
//
//   xmlparse-bench [--quick] [--budget SECONDS] [--only events|sax2] DOCUMENT...
//
// For each document, three child processes run one after the other (fork),
// so that each peak resident size (wait4's ru_maxrss) belongs to one job:
//   load        reads the document into memory and stops: the floor under
//               the other two peaks;
//   event path  takes every event through CBL_XMLPARSE_INTERFACE, from the
//               first call (which parses the whole document and queues every
//               event) to the last event, as a COBOL program would;
//   plain SAX2  parses the same bytes from a MemBufInputSource read in
//               place, with the reader features of an event-mode parse
//               (namespaces and namespace prefixes on, no validation, no
//               external DTD) and handlers that do nothing.
// The two timed jobs take turns in three rounds, each round repeating its
// job for a third of the time budget (default 2 s in all; --quick: one run
// in one round); the fastest run counts.  Both paths first parse a tiny
// document so that one-time initialisation is not timed.  --only runs just
// one of the two paths (for a profiler: perf and valgrind follow the fork).
//
// Output: one row per document with both throughputs (10^6 bytes per
// second), their ratio, nanoseconds per byte and the three peaks.  Then, for
// every kind measured at several sizes (documents named KIND-SIZE.xml), the
// time per byte at each size over the time per byte at the smallest (1.00
// everywhere means time linear in size); and for each pair nested-SIZE.xml
// and flat-SIZE.xml, the cost per byte of the nested one over the flat one;
// for each longtext-SIZE.xml (one text node), the event path's cost per byte
// over plain SAX2's.
//
// Exit status: 0 when every document was measured and the event path ended
// with END-OF-DOCUMENT; 1 otherwise (the row says why); 2 on a wrong
// command line.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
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

namespace {

constexpr double kBytesPerMegabyte = 1e6;

enum class Job { kLoad, kEventPath, kPlainSax2 };

// What a child reports to the parent through its pipe.
struct JobResult {
  int ok;                     // 1 when the job ran to its proper end
  double best_seconds;        // fastest run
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
  bool run_sax2 = true;
};

using Clock = std::chrono::steady_clock;

// Reads a file whole; false (with errno set) when it cannot.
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
  const size_t count = bytes.empty() ? 0 : fread(bytes.data(), 1, bytes.size(), stream);
  const bool complete = count == bytes.size();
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

// Runs one job in this (child) process and fills its result.
void runJob(Job job, const char *path, const Settings &settings, JobResult &result) {
  std::vector<char> document;
  if (!readDocument(path, document)) {
    snprintf(result.detail, sizeof result.detail, "cannot read: %s", strerror(errno));
    return;
  }
  if (job == Job::kLoad) {
    result.ok = 1;
    return;
  }

  // Untimed warm-up: the first parse initialises the parser library.
  const std::vector<char> tiny = {'<', 'a', '/', '>'};
  if (job == Job::kEventPath) {
    JobResult ignored{};
    deliverAllEvents(tiny, ignored);
  } else {
    xercesc::XMLPlatformUtils::Initialize();
    parseWithEmptyHandlers(tiny);
  }

  double spent = 0;
  result.ok = 1;
  do {
    const auto start = Clock::now();
    if (job == Job::kEventPath) {
      result.events = deliverAllEvents(document, result);
    } else {
      const XMLSize_t errors = parseWithEmptyHandlers(document);
      if (errors != 0) {
        result.ok = 0;
        snprintf(result.detail, sizeof result.detail, "%llu parse errors",
                 static_cast<unsigned long long>(errors));
      }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (result.runs == 0 || seconds < result.best_seconds) result.best_seconds = seconds;
    ++result.runs;
    spent += seconds;
  } while (result.ok && !settings.quick && spent < settings.budget_seconds);
}

// Runs a job in a child process; its peak resident size is the child's own.
Measurement measure(Job job, const char *path, const Settings &settings) {
  Measurement measurement{};
  measurement.attempted = true;
  const ChildRun run = runInChild(
      measurement.result, [&](JobResult &result) { runJob(job, path, settings, result); });
  measurement.peak_kilobytes = run.peak_kilobytes;
  measurement.ran = run.ran;
  return measurement;
}

// Rounds in which the two paths take turns; each gets a share of the budget.
constexpr int kRounds = 3;

// Merges one round into the job's figures: the fastest run, the highest
// peak, and the first failure.
void keepBetter(Measurement &kept, const Measurement &round) {
  if (!kept.attempted) {
    kept = round;
    return;
  }
  if (!round.result.ok) {
    if (kept.result.ok) kept.result = round.result;
  } else if (kept.result.ok && round.result.best_seconds < kept.result.best_seconds) {
    kept.result.best_seconds = round.result.best_seconds;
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

struct Row {
  std::string path;
  uint64_t bytes;
  Measurement load, events, sax2;
};

void printRow(const Row &row) {
  std::string name = row.path.substr(row.path.find_last_of('/') + 1);
  const double event_rate = megabytesPerSecond(row.bytes, row.events.result.best_seconds);
  const double sax2_rate = megabytesPerSecond(row.bytes, row.sax2.result.best_seconds);
  printf("%-22s %9.2f %10llu %9.1f %9.1f %6.2f %8.1f %8.1f %8.1f %9.1f %9.1f\n", name.c_str(),
         row.bytes / kBytesPerMegabyte, static_cast<unsigned long long>(row.events.result.events),
         event_rate, sax2_rate, sax2_rate > 0 ? event_rate / sax2_rate : 0.0,
         nanosecondsPerByte(row.bytes, row.events.result.best_seconds),
         nanosecondsPerByte(row.bytes, row.sax2.result.best_seconds),
         row.load.peak_kilobytes / 1024.0, row.events.peak_kilobytes / 1024.0,
         row.sax2.peak_kilobytes / 1024.0);
  const Measurement *const jobs[] = {&row.load, &row.events, &row.sax2};
  const char *const job_names[] = {"load", "event path", "plain SAX2"};
  for (int index = 0; index < 3; ++index) {
    if (!jobs[index]->result.ok && jobs[index]->attempted) {
      printf("  ! %s: %s\n", job_names[index], jobs[index]->result.detail);
    }
  }
}

void printScaling(const std::vector<Row> &rows) {
  // kind -> (bytes, event ns/byte, SAX2 ns/byte), in the order measured
  struct Point {
    uint64_t bytes;
    double event_cost, sax2_cost;
  };
  std::map<std::string, std::vector<Point>> by_kind;
  for (const Row &row : rows) {
    std::string kind, size;
    if (!splitName(row.path, kind, size)) continue;
    by_kind[kind].push_back({row.bytes, nanosecondsPerByte(row.bytes, row.events.result.best_seconds),
                             nanosecondsPerByte(row.bytes, row.sax2.result.best_seconds)});
  }
  bool header = false;
  for (auto &[kind, points] : by_kind) {
    if (points.size() < 2) continue;
    if (!header) {
      printf("\nTime per byte against the smallest size of the kind (1.00: linear):\n");
      header = true;
    }
    const Point *smallest = &points.front();
    for (const Point &point : points) {
      if (point.bytes < smallest->bytes) smallest = &point;
    }
    for (const Point &point : points) {
      if (&point == smallest) continue;
      printf("  %-12s %7.1f MB / %5.1f MB   event path %5.2f   plain SAX2 %5.2f\n",
             kind.c_str(), point.bytes / kBytesPerMegabyte, smallest->bytes / kBytesPerMegabyte,
             smallest->event_cost > 0 ? point.event_cost / smallest->event_cost : 0.0,
             smallest->sax2_cost > 0 ? point.sax2_cost / smallest->sax2_cost : 0.0);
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
           size.c_str(), nested_events, flat_events,
           flat_events > 0 ? nested_events / flat_events : 0.0, nested_sax2, flat_sax2,
           flat_sax2 > 0 ? nested_sax2 / flat_sax2 : 0.0);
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
           row.bytes / kBytesPerMegabyte, events, sax2, sax2 > 0 ? events / sax2 : 0.0);
  }
}

const char kUsage[] =
    "usage: xmlparse-bench [--quick] [--budget SECONDS] [--only events|sax2] DOCUMENT...\n"
    "  --quick           time one run of each job\n"
    "  --budget SECONDS  repeat each timed job for this long (default 2)\n"
    "  --only PATH       run only the event path (events) or plain SAX2 (sax2)\n";

}  // namespace

int main(int argc, char **argv) {
  Settings settings;
  std::vector<std::string> paths;
  auto only = [&](const std::string &argument, int &index) {
    if (argument != "--only" || index + 1 >= argc) return false;
    const std::string path = argv[++index];
    if (path != "events" && path != "sax2") return false;
    settings.run_events = path == "events";
    settings.run_sax2 = path == "sax2";
    return true;
  };
  if (!readCommandLine(argc, argv, settings.quick, settings.budget_seconds, paths, only)) {
    fputs(kUsage, stderr);
    return 2;
  }

  printf("%-22s %9s %10s %9s %9s %6s %8s %8s %8s %9s %9s\n", "document", "MB", "events",
         "ev MB/s", "SAX MB/s", "ratio", "ev ns/B", "SAX ns/B", "load MiB", "ev MiB",
         "SAX MiB");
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
    row.load = measure(Job::kLoad, path.c_str(), settings);
    // The two paths take turns, so that a busy spell of the machine falls
    // on both rather than on one.
    Settings round_settings = settings;
    round_settings.budget_seconds = settings.budget_seconds / kRounds;
    const int rounds = settings.quick ? 1 : kRounds;
    for (int round = 0; round < rounds; ++round) {
      if (settings.run_events) {
        keepBetter(row.events, measure(Job::kEventPath, path.c_str(), round_settings));
      }
      if (settings.run_sax2) {
        keepBetter(row.sax2, measure(Job::kPlainSax2, path.c_str(), round_settings));
      }
    }
    printRow(row);
    all_ok = all_ok && row.load.result.ok && (row.events.result.ok || !settings.run_events) &&
             (row.sax2.result.ok || !settings.run_sax2);
    rows.push_back(row);
  }
  printScaling(rows);
  printNestedBesideFlat(rows);
  printLongTextBesideSax2(rows);
  printf("\nMB = 10^6 bytes; rates and ns/B from the fastest run; peaks are the\n"
         "resident high-water mark of each job's own process (load: the document\n"
         "read into memory and nothing else).\n");
  return all_ok ? 0 : 1;
}
