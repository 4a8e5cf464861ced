// cblxml-cobc: GnuCOBOL's cobc for programs that use the XML PARSE
// statement.  It takes cobc's options and sources, has cobc's preprocessor
// (`cobc -E`, with the user's options) resolve COPY and REPLACE in each
// COBOL source, turns each XML PARSE statement into calls of
// CBL_XMLPARSE_INTERFACE (translate.cpp) and hands the translated sources to
// cobc with the same options, linking the program with libcblxml.  A command
// whose sources have no XML PARSE runs cobc exactly as given.
//
//   cblxml-cobc [cobc options] SOURCE...     compile as cobc does
//   cblxml-cobc [cobc options] --translate SOURCE...
//                                            print the translated sources
//
// Exit status: cobc's; 1 when a source holds a statement the tool refuses
// (each reason on standard error as file:line: error: reason, nothing
// built); 2 when cobc cannot be run.
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cobol_source.hpp"

namespace {

const char kUsage[] =
    "usage: cblxml-cobc [cobc options] SOURCE...\n"
    "       cblxml-cobc [cobc options] --translate SOURCE...\n"
    "Compiles COBOL programs as cobc does, with every XML PARSE statement\n"
    "turned into calls of the cblxml runtime, and links them with it.\n"
    "--translate prints the translated sources instead of compiling them\n"
    "(cobc's #line lines only where the file changes).\n"
    "cobc's own options follow.\n\n";

// cobc options whose value is the next argument.
const char *const kOptionsWithValue[] = {"-o", "-T", "-t", "-I", "-L", "-l", "-A", "-Q", "-D", "-K", "-ext"};
// Options the preprocessing run leaves out: what to build, where, and how
// to link.
const char *const kBuildOptions[] = {"-x", "-m", "-c", "-b", "-C", "-S", "-g", "-v", "--verbose"};
const char *const kBuildOptionsWithValue[] = {"-o", "-T", "-t", "-L", "-l", "-A", "-Q", "-K"};
// Options after which nothing is linked.
const char *const kNoLinkOptions[] = {"-c", "-C", "-S", "-E", "-P"};
// Inputs cobc does not compile as COBOL.
const char *const kOtherInputs[] = {".o", ".a", ".so", ".c", ".i", ".s", ".obj", ".lib", ".dll"};

template <size_t N>
bool inList(const std::string &s, const char *const (&list)[N]) {
  for (const char *item : list)
    if (s == item) return true;
  return false;
}

bool endsWith(const std::string &s, const std::string &tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct Argument {
  enum Kind { Option, OptionValue, CobolSource, OtherInput };
  Kind kind;
  std::string text;
};

// Runs a program with its arguments and waits for it; its exit status, or
// 2 when it cannot be run, 128 + signal when it is killed.
int run(const std::vector<std::string> &command) {
  std::vector<char *> argv;
  for (const std::string &a : command) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  fflush(stdout);
  fflush(stderr);
  pid_t child = fork();
  if (child < 0) {
    fprintf(stderr, "cblxml-cobc: cannot start %s: %s\n", command[0].c_str(), strerror(errno));
    return 2;
  }
  if (child == 0) {
    execvp(argv[0], argv.data());
    fprintf(stderr, "cblxml-cobc: cannot run %s: %s\n", command[0].c_str(), strerror(errno));
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return 2;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 127 ? 2 : WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 2;
}

bool readFile(const std::string &path, std::string *text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  *text = content.str();
  return true;
}

bool writeFile(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

std::string baseName(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder of the library that translated programs link: the build's for
// the tool of the build tree, the installed one for the installed tool
// (found from the tool's own place, so that a relocated prefix works).
std::string libraryDirectory() {
#ifdef CBLXML_COBC_LIBRARY_DIR
  return CBLXML_COBC_LIBRARY_DIR;
#else
  char self[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return CBLXML_COBC_LIBRARY_FALLBACK;
  self[length] = '\0';
  std::string bin(self);
  bin = bin.substr(0, bin.rfind('/'));
  char resolved[PATH_MAX];
  std::string candidate = bin + "/" + CBLXML_COBC_LIBRARY_FROM_BIN;
  if (realpath(candidate.c_str(), resolved)) return resolved;
  return CBLXML_COBC_LIBRARY_FALLBACK;
#endif
}

// The translated source for a reader: the `#line` lines that name the file
// already named are left out, those that change the file stay.  cobc still
// compiles it; only its line numbers differ.
std::string forReading(const std::string &text) {
  std::string out, lastFile;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(at, end - at);
    at = end;
    if (line.compare(0, 6, "#line ") == 0) {
      const size_t quote = line.find('"');
      const std::string file = quote == std::string::npos ? "" : line.substr(quote);
      if (file == lastFile) continue;
      lastFile = file;
    }
    out += line;
  }
  return out;
}

// A temporary folder, removed when the command ends.
struct WorkFolder {
  std::string path;
  WorkFolder() {
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/cblxml-cobc.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) path = buffer.data();
  }
  ~WorkFolder() {
    if (!path.empty()) run({"rm", "-rf", path});
  }
};

}  // namespace

int main(int argc, char **argv) {
  std::vector<Argument> arguments;
  bool translateOnly = false;
  bool link = true;
  bool passThrough = false;  // -E, --help, --version...: cobc's business alone
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--translate") {
      translateOnly = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      fputs(kUsage, stdout);
      passThrough = true;
    }
    if (a == "--version" || a == "-V" || a == "--info" || a == "-i" || a == "-E" ||
        a.compare(0, 6, "--list") == 0)
      passThrough = true;
    if (inList(a, kNoLinkOptions)) link = false;
    if (!a.empty() && a[0] == '-' && a.size() > 1) {
      arguments.push_back({Argument::Option, a});
      if (inList(a, kOptionsWithValue) && i + 1 < argc) arguments.push_back({Argument::OptionValue, argv[++i]});
      continue;
    }
    bool other = false;
    for (const char *ext : kOtherInputs)
      if (endsWith(a, ext)) other = true;
    arguments.push_back({other ? Argument::OtherInput : Argument::CobolSource, a});
  }

  std::vector<std::string> original = {"cobc"};
  for (const Argument &a : arguments) original.push_back(a.text);
  if (passThrough && !translateOnly) return run(original);

  WorkFolder work;
  if (work.path.empty()) {
    fprintf(stderr, "cblxml-cobc: cannot make a temporary folder: %s\n", strerror(errno));
    return 2;
  }

  // The preprocessing run: the user's options but those of building.
  std::vector<std::string> preprocess = {"cobc", "-E"};
  for (size_t i = 0; i < arguments.size(); ++i) {
    const Argument &a = arguments[i];
    if (a.kind != Argument::Option) continue;
    if (inList(a.text, kBuildOptionsWithValue)) {
      if (i + 1 < arguments.size() && arguments[i + 1].kind == Argument::OptionValue) ++i;
      continue;
    }
    if (inList(a.text, kBuildOptions) || a.text.compare(0, 2, "-j") == 0 ||
        a.text.compare(0, 2, "-o") == 0)
      continue;
    preprocess.push_back(a.text);
    if (i + 1 < arguments.size() && arguments[i + 1].kind == Argument::OptionValue)
      preprocess.push_back(arguments[++i].text);
  }

  bool anyTranslated = false;
  bool anyObject = false;
  bool refused = false;
  std::vector<std::string> compile = {"cobc"};
  int sourceNumber = 0;
  for (const Argument &a : arguments) {
    if (a.kind == Argument::OtherInput) anyObject = true;
    if (a.kind != Argument::CobolSource) {
      compile.push_back(a.text);
      continue;
    }
    std::string folder = work.path + "/" + std::to_string(++sourceNumber);
    if (mkdir(folder.c_str(), 0700) != 0) {
      fprintf(stderr, "cblxml-cobc: cannot make %s: %s\n", folder.c_str(), strerror(errno));
      return 2;
    }
    std::string preprocessed = folder + "/preprocessed";
    std::vector<std::string> command = preprocess;
    command.push_back("-o");
    command.push_back(preprocessed);
    command.push_back(a.text);
    int status = run(command);
    if (status != 0) return status;
    std::string text;
    if (!readFile(preprocessed, &text)) {
      fprintf(stderr, "cblxml-cobc: cannot read cobc's preprocessed %s\n", a.text.c_str());
      return 2;
    }
    cblxml_cobc::Translation translation = cblxml_cobc::translateSource(text);
    for (const cblxml_cobc::Diagnostic &d : translation.errors)
      fprintf(stderr, "%s:%d: error: %s\n", d.file.c_str(), d.line, d.message.c_str());
    if (!translation.errors.empty()) {
      refused = true;
      continue;
    }
    if (translateOnly) {
      fputs(translation.changed ? forReading(translation.text).c_str() : text.c_str(), stdout);
      continue;
    }
    if (!translation.changed) {
      compile.push_back(a.text);
      continue;
    }
    // The translated source keeps the source's name, so that cobc names
    // what it builds as it would have.
    std::string translated = folder + "/" + baseName(a.text);
    if (!writeFile(translated, translation.text)) {
      fprintf(stderr, "cblxml-cobc: cannot write %s\n", translated.c_str());
      return 2;
    }
    anyTranslated = true;
    compile.push_back(translated);
  }
  if (refused) return 1;
  if (translateOnly) return 0;
  if (!anyTranslated && !(anyObject && link)) return run(original);
  if (link) {
    std::string library = libraryDirectory();
    compile.insert(compile.end(), {"-L", library, "-lcblxml", "-Q", "-Wl,-rpath," + library});
  }
  return run(compile);
}
