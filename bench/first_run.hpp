// The first run in a fresh process: what a batch job pays, which parses,
// loads or writes its one document in a process that has just started, on
// a heap that no earlier run has warmed.  Each of several child processes
// (fork, see child_job.hpp) times one run of the path measured and then one
// run of its reference (plain SAX2, or libxml2's writer) in the same
// process, and reports its own peak resident size as it stood after the
// measured run; the figures kept are the medians over the processes.
#ifndef CBLXML_BENCH_FIRST_RUN_HPP
#define CBLXML_BENCH_FIRST_RUN_HPP

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "child_job.hpp"

// Fresh processes whose medians count, unless the command line says more
// (at least five: a single first run on a shared machine says little).
constexpr int kFirstRunProcesses = 5;

// What one child reports: ok 1 when both runs ended properly.
struct FirstRunResult {
  int ok;
  double seconds;            // the measured path's first run
  double reference_seconds;  // the reference's run after it, same process
  long peak_kilobytes;       // the process's peak after the measured run
  uint64_t count;            // events, records or bytes written: the path's own
  char detail[160];
};

// Medians over the processes (ok false, with the first failure's detail,
// when any process failed).
struct FirstRuns {
  bool attempted = false;
  bool ok = false;
  int processes = 0;
  double seconds = 0;
  double reference_seconds = 0;
  double time_ratio = 0;  // median of (seconds / reference_seconds) per process
  long peak_kilobytes = 0;
  uint64_t count = 0;
  char detail[160] = "";
};

// Reads the count of --first N into processes (0 to 1000); false when value
// is not such a count.
inline bool readFirstRunCount(const char *value, int &processes) {
  char *end = nullptr;
  const long count = strtol(value, &end, 10);
  if (end == value || *end != '\0' || count < 0 || count > 1000) return false;
  processes = static_cast<int>(count);
  return true;
}

// The peak resident size of this process so far (the document's own bytes
// and everything the runs so far touched).
inline long ownPeakKilobytes() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

inline double medianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Times one call of run (which returns true when it ended properly, or
// fills the detail) in seconds.
template <typename Run>
double timeOnce(Run run, bool &ended) {
  const auto start = std::chrono::steady_clock::now();
  ended = run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs work(result) in processes fresh children, one after the other; work
// prepares what it needs untimed, then fills seconds, peak_kilobytes and
// reference_seconds (with ownPeakKilobytes between its two runs).
template <typename Work>
FirstRuns measureFirstRuns(int processes, Work work) {
  FirstRuns runs;
  runs.attempted = true;
  runs.ok = true;
  std::vector<double> seconds, reference_seconds, ratios, peaks;
  for (int process = 0; process < processes; ++process) {
    FirstRunResult result{};
    const ChildRun child = runInChild(result, work);
    if (!child.ran || !result.ok) {
      if (runs.ok) memcpy(runs.detail, result.detail, sizeof runs.detail);
      runs.ok = false;
      continue;
    }
    seconds.push_back(result.seconds);
    reference_seconds.push_back(result.reference_seconds);
    if (result.reference_seconds > 0) ratios.push_back(result.seconds / result.reference_seconds);
    peaks.push_back(static_cast<double>(result.peak_kilobytes));
    runs.count = result.count;
    ++runs.processes;
  }
  runs.seconds = medianOf(seconds);
  runs.reference_seconds = medianOf(reference_seconds);
  runs.time_ratio = medianOf(ratios);
  runs.peak_kilobytes = static_cast<long>(medianOf(peaks));
  return runs;
}

#endif
