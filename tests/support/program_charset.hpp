// ProgramCharset: CBLXML_PROGRAM_CHARSET set (or unset) for one scope of a
// test, and put back as it was at the end of the scope.
#ifndef CBLXML_TESTS_SUPPORT_PROGRAM_CHARSET_HPP
#define CBLXML_TESTS_SUPPORT_PROGRAM_CHARSET_HPP

#include <stdlib.h>

#include <string>

// Sets CBLXML_PROGRAM_CHARSET (null: unsets it) for one scope.
class ProgramCharset {
 public:
  explicit ProgramCharset(const char *value) {
    const char *old = getenv("CBLXML_PROGRAM_CHARSET");
    had_ = old != nullptr;
    if (had_) saved_ = old;
    if (value != nullptr) setenv("CBLXML_PROGRAM_CHARSET", value, 1);
    else unsetenv("CBLXML_PROGRAM_CHARSET");
  }
  ~ProgramCharset() {
    if (had_) setenv("CBLXML_PROGRAM_CHARSET", saved_.c_str(), 1);
    else unsetenv("CBLXML_PROGRAM_CHARSET");
  }
  ProgramCharset(const ProgramCharset &) = delete;
  ProgramCharset &operator=(const ProgramCharset &) = delete;

 private:
  bool had_ = false;
  std::string saved_;
};

#endif
