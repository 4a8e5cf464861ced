// The table of exception codes, checked when it is compiled: no value
// appears twice, and every row says what its code means.
#include "parser/exception_codes.hpp"

namespace {

struct CodeRow {
  int32_t value;
  const char *meaning;
};

constexpr CodeRow kCodes[] = {
#define EXCEPTION_CODE(name, value, meaning) {value, meaning},
#include "parser/exception_codes.def"
#undef EXCEPTION_CODE
};

constexpr bool valuesAreDistinct() {
  for (const CodeRow &row : kCodes)
    for (const CodeRow &other : kCodes)
      if (&row != &other && row.value == other.value) return false;
  return true;
}

constexpr bool everyRowHasAMeaning() {
  for (const CodeRow &row : kCodes)
    if (row.meaning == nullptr || row.meaning[0] == '\0') return false;
  return true;
}

static_assert(valuesAreDistinct(), "an exception code value appears twice");
static_assert(everyRowHasAMeaning(), "an exception code has no meaning");

}  // namespace
