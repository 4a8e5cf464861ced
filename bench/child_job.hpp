// One benchmark job in a child process of its own (fork), so that the
// child's peak resident size (wait4's ru_maxrss) belongs to that job alone
// and no job's memory is still held while the next one runs.  The child
// sends its result back through a pipe as raw bytes, so a result is a
// trivially copyable struct with an int `ok` and a char array `detail`.
#ifndef CBLXML_BENCH_CHILD_JOB_HPP
#define CBLXML_BENCH_CHILD_JOB_HPP

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <type_traits>

// How the child ended: ran is true when it exited with 0 after sending its
// whole result; peak_kilobytes is its peak resident size (0 when it never
// started).
struct ChildRun {
  bool ran;
  long peak_kilobytes;
};

// Runs work(result) in a child and copies the child's result into result,
// which the caller has zero-filled.  When the pipe or the fork fails, or the
// child does not report, result.ok is 0 and result.detail says why (a detail
// the child sent is kept).
template <typename Result, typename Work>
ChildRun runInChild(Result &result, Work work) {
  static_assert(std::is_trivially_copyable<Result>::value, "sent through a pipe as bytes");
  ChildRun run{false, 0};
  int channel[2];
  if (pipe(channel) != 0) {
    snprintf(result.detail, sizeof result.detail, "pipe: %s", strerror(errno));
    return run;
  }
  fflush(stdout);
  const pid_t child = fork();
  if (child < 0) {
    snprintf(result.detail, sizeof result.detail, "fork: %s", strerror(errno));
    close(channel[0]);
    close(channel[1]);
    return run;
  }
  if (child == 0) {
    close(channel[0]);
    Result own{};
    work(own);
    const ssize_t written = write(channel[1], &own, sizeof own);
    _exit(written == static_cast<ssize_t>(sizeof own) ? 0 : 1);
  }
  close(channel[1]);
  size_t received = 0;
  char *into = reinterpret_cast<char *>(&result);
  while (received < sizeof result) {
    const ssize_t count = read(channel[0], into + received, sizeof result - received);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    received += static_cast<size_t>(count);
  }
  close(channel[0]);
  int status = 0;
  struct rusage usage {};
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.peak_kilobytes = usage.ru_maxrss;
  run.ran = received == sizeof result && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!run.ran) {
    result.ok = 0;
    if (WIFSIGNALED(status)) {
      snprintf(result.detail, sizeof result.detail, "child ended by signal %d", WTERMSIG(status));
    } else if (result.detail[0] == '\0') {
      snprintf(result.detail, sizeof result.detail, "child reported nothing");
    }
  }
  return run;
}

#endif
