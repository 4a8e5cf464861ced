// The command line that the benchmarks share:
//
//   NAME [--quick] [--budget SECONDS] [options of its own] DOCUMENT...
#ifndef CBLXML_BENCH_COMMAND_LINE_HPP
#define CBLXML_BENCH_COMMAND_LINE_HPP

#include <stdlib.h>

#include <string>
#include <vector>

// Reads argv: --quick sets quick, --budget SECONDS sets budget_seconds (a
// number, not negative), and every other argument names a document.  Any
// other argument that begins with '-' is offered to
// own_option(argument, index), which returns true when it took the option
// (moving index past a value it read).  False for a wrong command line: an
// unknown option, a bad budget, an empty argument or no document at all.
template <typename OwnOption>
bool readCommandLine(int argc, char **argv, bool &quick, double &budget_seconds,
                     std::vector<std::string> &paths, OwnOption own_option) {
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    if (argument == "--quick") {
      quick = true;
    } else if (argument == "--budget" && index + 1 < argc) {
      char *end = nullptr;
      budget_seconds = strtod(argv[++index], &end);
      if (*end != '\0' || budget_seconds < 0) return false;
    } else if (argument.empty()) {
      return false;
    } else if (argument[0] == '-') {
      if (!own_option(argument, index)) return false;
    } else {
      paths.push_back(argument);
    }
  }
  return !paths.empty();
}

// The same for a benchmark without options of its own.
inline bool readCommandLine(int argc, char **argv, bool &quick, double &budget_seconds,
                            std::vector<std::string> &paths) {
  return readCommandLine(argc, argv, quick, budget_seconds, paths,
                         [](const std::string &, int &) { return false; });
}

#endif
