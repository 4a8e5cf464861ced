// xmlfile-bench: the time and peak memory of reading a records document as
// an XML file (open, load, every record read) beside a plain Xerces-C SAX2
// parse and a Xerces-C DOM parse of the same file.
//
//   xmlfile-bench [--quick] [--budget SECONDS] [--first N] DOCUMENT...
//
// DOCUMENT is a records document of generate-documents.  The headline is
// the first read in a fresh process: in each of --first N fresh processes
// (default 5) the XML file job below runs once, then a plain SAX2 parse of
// the same file; the medians count (first_run.hpp).  Then, for each, four
// child processes run one after the other (fork), so that each peak
// resident size (wait4's ru_maxrss) belongs to one job:
//   floor       starts and stops: the process's own peak, under the others;
//   XML file    CBL_XMLIO_INTERFACE as a COBOL program calls it: open the
//               file for input by its path, load it (operation 4: the tree
//               and the first record), position on the first record
//               (operation 5) and read every record (operation 6) until
//               status -7, then close; the record description is that of
//               a <record> with its two attributes and three texts;
//   plain SAX2  a SAX2 reader with handlers that do nothing parses the
//               file by its path;
//   DOM         a XercesDOMParser parses the file by its path into its DOM.
// Each timed job repeats for its share of the budget (default 3 s in all),
// at least three times (--quick: one run), and the fastest run counts; the
// first run's time is shown below each document's row, and the XML file's
// fastest run split into open and load, reads, and close.  Output: per
// document the nanoseconds per byte of each job, the XML file's time over
// SAX2's and DOM's over the XML file's, the peak of each in MiB and the XML
// file's peak above the floor in bytes per document byte; then the time per byte
// of each job at each size over the smallest size.
//
// Exit status: 0 when every job ran to its end (the XML file read every
// record), 1 otherwise, 2 on a wrong command line.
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
#include <string>
#include <vector>

#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "cblxml.h"
#include "child_job.hpp"
#include "command_line.hpp"
#include "first_run.hpp"
#include "tree/record_layout_builder.hpp"

namespace {

enum class Job { kFloor, kXmlFile, kSax2, kDom };
constexpr int kJobs = 4;
const char *const kJobNames[kJobs] = {"floor", "XML file", "plain SAX2", "DOM"};

struct JobResult {
  int ok;
  double best_seconds;
  double first_seconds;  // the first run, on the process's fresh heap
  uint32_t runs;
  uint64_t records;  // XML file: records read in one run
  // XML file: open and load, the position and every read, and the close of
  // the fastest run.
  double phase_seconds[3];
  char detail[96];
};

struct Measurement {
  JobResult result;
  long peak_kilobytes;
};

using Clock = std::chrono::steady_clock;

// Runs of each timed job at least, whatever the budget (but --quick): the
// first run of a process pays for first touching every page of its heap,
// which later runs reuse, so a document timed by one run only (a large one
// whose run outlasts the budget) would be compared with smaller documents'
// later runs.  The first run's time is shown apart.
constexpr uint32_t kMinimumRuns = 3;

// One whole read of the file as an XML file; the records read, or -1 with
// the failing status in detail.  phases receives the seconds of open and
// load, of the position and the reads, and of the close.
int64_t readAsXmlFile(const char *path, JobResult &result, double (&phases)[3]) {
  cblxml_test::RecordLayout layout({"1 records", "2 record", "3 id PIC X(8) ATTRIBUTE",
                                    "3 type PIC X ATTRIBUTE", "3 name PIC X(24)",
                                    "3 amount PIC 9(5)V99", "3 city PIC X(16)"});
  RecordDescription record = layout.description();
  XmlFileControlBlock block;
  memset(&block, 0, sizeof block);
  std::string name = path;
  block.file_name = &name[0];
  block.file_name_length = static_cast<uint32_t>(name.size());
  block.records = &record;
  block.record_count = 1;
  block.record_number = 1;
  block.item = layout.item("record");
  auto call = [&](uint8_t operation) {
    block.operation = operation;
    CBL_XMLIO_INTERFACE(&block, nullptr);
    return block.status;
  };
  auto fail = [&](const char *what) {
    snprintf(result.detail, sizeof result.detail, "%s: status %d", what, block.status);
    call(CBLXML_OPERATION_CLOSE);
    return int64_t(-1);
  };
  auto since = [](Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  block.open_mode = CBLXML_OPEN_INPUT;
  Clock::time_point start = Clock::now();
  if (call(CBLXML_OPERATION_OPEN) != 0) return fail("open");
  if (call(CBLXML_OPERATION_LOAD) != 1) return fail("load");
  phases[0] = since(start);
  start = Clock::now();
  block.occurrence = 1;
  if (call(CBLXML_OPERATION_POSITION) != 0) return fail("position");
  int64_t records = 0;
  while (call(CBLXML_OPERATION_READ) == 0) ++records;
  if (block.status != CBLXML_STATUS_NO_CURSOR) return fail("read");
  phases[1] = since(start);
  start = Clock::now();
  if (call(CBLXML_OPERATION_CLOSE) != 0) return fail("close");
  phases[2] = since(start);
  return records;
}

bool parseWithSax2(const char *path) {
  using namespace xercesc;
  SAX2XMLReader *reader = XMLReaderFactory::createXMLReader();
  reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
  reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
  reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
  DefaultHandler handler;
  reader->setContentHandler(&handler);
  reader->setErrorHandler(&handler);
  reader->parse(path);
  const bool ok = reader->getErrorCount() == 0;
  delete reader;
  return ok;
}

bool parseWithDom(const char *path) {
  using namespace xercesc;
  XercesDOMParser parser;
  parser.setDoNamespaces(true);
  parser.setValidationScheme(XercesDOMParser::Val_Never);
  parser.setLoadExternalDTD(false);
  parser.parse(path);
  return parser.getErrorCount() == 0 && parser.getDocument() != nullptr;
}

void runJob(Job job, const char *path, bool quick, double budget, JobResult &result) {
  result.ok = 1;
  if (job == Job::kFloor) return;
  xercesc::XMLPlatformUtils::Initialize();
  double spent = 0;
  do {
    const auto start = Clock::now();
    bool ok;
    double phases[3] = {};
    if (job == Job::kXmlFile) {
      const int64_t records = readAsXmlFile(path, result, phases);
      ok = records >= 0;
      if (ok) result.records = static_cast<uint64_t>(records);
    } else if (job == Job::kSax2) {
      ok = parseWithSax2(path);
    } else {
      ok = parseWithDom(path);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!ok) {
      result.ok = 0;
      if (result.detail[0] == '\0') snprintf(result.detail, sizeof result.detail, "parse failed");
      return;
    }
    if (result.runs == 0) result.first_seconds = seconds;
    if (result.runs == 0 || seconds < result.best_seconds) {
      result.best_seconds = seconds;
      memcpy(result.phase_seconds, phases, sizeof phases);
    }
    ++result.runs;
    spent += seconds;
  } while (!quick && (spent < budget || result.runs < kMinimumRuns));
}

// The first read of the file as an XML file in each of processes fresh
// processes, then a plain SAX2 parse of the same file in the same process.
FirstRuns measureFirstRead(const char *path, int processes) {
  return measureFirstRuns(processes, [&](FirstRunResult &result) {
    xercesc::XMLPlatformUtils::Initialize();
    JobResult own{};
    double phases[3] = {};
    int64_t records = -1;
    bool ended = false;
    result.seconds = timeOnce(
        [&] {
          records = readAsXmlFile(path, own, phases);
          return records >= 0;
        },
        ended);
    result.peak_kilobytes = ownPeakKilobytes();
    if (!ended) {
      snprintf(result.detail, sizeof result.detail, "%s", own.detail);
      return;
    }
    result.count = static_cast<uint64_t>(records);
    result.reference_seconds = timeOnce([&] { return parseWithSax2(path); }, ended);
    if (!ended) {
      snprintf(result.detail, sizeof result.detail, "plain SAX2 parse failed");
      return;
    }
    result.ok = 1;
  });
}

Measurement measure(Job job, const char *path, bool quick, double budget) {
  Measurement measurement{};
  measurement.peak_kilobytes =
      runInChild(measurement.result, [&](JobResult &result) {
        runJob(job, path, quick, budget, result);
      }).peak_kilobytes;
  return measurement;
}

double nanosecondsPerByte(uint64_t bytes, double seconds) {
  return bytes > 0 ? seconds * 1e9 / static_cast<double>(bytes) : 0;
}

const char kUsage[] =
    "usage: xmlfile-bench [--quick] [--budget SECONDS] [--first N] DOCUMENT...\n"
    "  --first N  time the first read in N fresh processes (default 5, --quick 1; 0: none)\n";

}  // namespace

int main(int argc, char **argv) {
  bool quick = false;
  double budget = 3.0;
  std::vector<std::string> paths;
  int first_runs = kFirstRunProcesses;
  bool first_given = false;
  auto own_option = [&](const std::string &argument, int &index) {
    if (argument != "--first" || index + 1 >= argc) return false;
    first_given = true;
    return readFirstRunCount(argv[++index], first_runs);
  };
  if (!readCommandLine(argc, argv, quick, budget, paths, own_option)) {
    fputs(kUsage, stderr);
    return 2;
  }
  if (quick && !first_given) first_runs = 1;
  bool all_ok = true;
  if (first_runs > 0) {
    printf("First read in a fresh process (median of %d processes): open, load, every read and"
           " close,\nbeside plain SAX2 in the same process:\n", first_runs);
    printf("%-18s %7s %9s %9s %9s %8s %7s\n", "document", "MB", "records", "file ms", "SAX ms",
           "file/SAX", "B/B");
    for (const std::string &path : paths) {
      struct stat status;
      if (stat(path.c_str(), &status) != 0) continue;  // reported below
      const uint64_t bytes = static_cast<uint64_t>(status.st_size);
      const FirstRuns first = measureFirstRead(path.c_str(), first_runs);
      const std::string name = path.substr(path.find_last_of('/') + 1);
      printf("%-18s %7.1f %9llu %9.1f %9.1f %8.2f %7.2f\n", name.c_str(), bytes / 1e6,
             static_cast<unsigned long long>(first.count), first.seconds * 1e3,
             first.reference_seconds * 1e3, first.time_ratio,
             bytes > 0 ? first.peak_kilobytes * 1024.0 / static_cast<double>(bytes) : 0.0);
      if (!first.ok) {
        printf("  ! XML file, first run: %s\n", first.detail);
        all_ok = false;
      }
    }
    printf("(file/SAX = the median of the per-process ratios; B/B = the process's peak after the"
           " read, / document size)\n\nWarm: the fastest of repeated runs in one process:\n");
  }
  printf("%-18s %7s %9s %9s %9s %9s %7s %7s %8s %8s %8s %8s %7s\n", "document", "MB", "records",
         "file ns/B", "SAX ns/B", "DOM ns/B", "file/SAX", "DOM/file", "floor MiB", "file MiB",
         "SAX MiB", "DOM MiB", "file B/B");
  struct Point {
    uint64_t bytes;
    double cost[kJobs];
  };
  std::vector<Point> points;
  for (const std::string &path : paths) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
      fprintf(stderr, "xmlfile-bench: %s: %s\n", path.c_str(), strerror(errno));
      all_ok = false;
      continue;
    }
    const uint64_t bytes = static_cast<uint64_t>(status.st_size);
    // The timed jobs run for a share of the budget each.
    Measurement jobs[kJobs];
    for (int job = 0; job < kJobs; ++job)
      jobs[job] = measure(static_cast<Job>(job), path.c_str(), quick, budget / 3);
    Point point{bytes, {}};
    for (int job = 0; job < kJobs; ++job)
      point.cost[job] = nanosecondsPerByte(bytes, jobs[job].result.best_seconds);
    points.push_back(point);
    const std::string name = path.substr(path.find_last_of('/') + 1);
    const double file_cost = point.cost[1], sax_cost = point.cost[2], dom_cost = point.cost[3];
    const double above_floor =
        static_cast<double>(jobs[1].peak_kilobytes - jobs[0].peak_kilobytes) * 1024.0;
    printf("%-18s %7.1f %9llu %9.2f %9.2f %9.2f %7.2f %7.2f %8.1f %8.1f %8.1f %8.1f %7.2f\n",
           name.c_str(), bytes / 1e6, static_cast<unsigned long long>(jobs[1].result.records),
           file_cost, sax_cost, dom_cost, sax_cost > 0 ? file_cost / sax_cost : 0.0,
           file_cost > 0 ? dom_cost / file_cost : 0.0, jobs[0].peak_kilobytes / 1024.0,
           jobs[1].peak_kilobytes / 1024.0, jobs[2].peak_kilobytes / 1024.0,
           jobs[3].peak_kilobytes / 1024.0, bytes > 0 ? above_floor / double(bytes) : 0.0);
    printf("  first run: XML file %.2f ns/B, plain SAX2 %.2f, DOM %.2f (of %u, %u, %u runs)\n",
           nanosecondsPerByte(bytes, jobs[1].result.first_seconds),
           nanosecondsPerByte(bytes, jobs[2].result.first_seconds),
           nanosecondsPerByte(bytes, jobs[3].result.first_seconds), jobs[1].result.runs,
           jobs[2].result.runs, jobs[3].result.runs);
    const double *phases = jobs[1].result.phase_seconds;
    printf("  XML file's fastest run: open+load %.2f ns/B, reads %.2f, close %.2f\n",
           nanosecondsPerByte(bytes, phases[0]), nanosecondsPerByte(bytes, phases[1]),
           nanosecondsPerByte(bytes, phases[2]));
    for (int job = 0; job < kJobs; ++job) {
      if (!jobs[job].result.ok) {
        printf("  ! %s: %s\n", kJobNames[job], jobs[job].result.detail);
        all_ok = false;
      }
    }
  }
  if (points.size() > 1) {
    const Point &smallest = points.front();
    printf("\nTime per byte against %.1f MB (1.00: linear):\n", smallest.bytes / 1e6);
    for (size_t index = 1; index < points.size(); ++index) {
      printf("  %7.1f MB  XML file %5.2f   plain SAX2 %5.2f   DOM %5.2f\n",
             points[index].bytes / 1e6,
             smallest.cost[1] > 0 ? points[index].cost[1] / smallest.cost[1] : 0.0,
             smallest.cost[2] > 0 ? points[index].cost[2] / smallest.cost[2] : 0.0,
             smallest.cost[3] > 0 ? points[index].cost[3] / smallest.cost[3] : 0.0);
    }
  }
  return all_ok ? 0 : 1;
}
