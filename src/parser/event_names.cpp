// The event names of XML PARSE as constants: every name the engine queues,
// space padded to XD_EVENT_NAME_SIZE, held once in one static table.  Queued
// records point at these instead of carrying a copy of their own, so that a
// record costs no allocation for its name; the table being one array lets
// xe_xmlparse_delete_info tell a constant name from one a caller allocated.
#include <cstdint>
#include <cstring>

#include "base/memory.h"
#include "parser/parse_types.h"

namespace {

// The names, in no particular order; the padded table is built from them.
constexpr const char *kEventNames[] = {
    "START-OF-DOCUMENT",
    "VERSION-INFORMATION",
    "ENCODING-DECLARATION",
    "STANDALONE-DECLARATION",
    "DOCUMENT-TYPE-DECLARATION",
    "COMMENT",
    "PROCESSING-INSTRUCTION-TARGET",
    "PROCESSING-INSTRUCTION-DATA",
    "START-OF-CDATA-SECTION",
    "END-OF-CDATA-SECTION",
    "START-OF-ELEMENT",
    "ATTRIBUTE-NAME",
    "ATTRIBUTE-CHARACTERS",
    "ATTRIBUTE-CHARACTER",
    "ATTRIBUTE-NATIONAL-CHARACTER",
    "END-OF-ELEMENT",
    "CONTENT-CHARACTERS",
    "CONTENT-CHARACTER",
    "CONTENT-NATIONAL-CHARACTER",
    "UNKNOWN-REFERENCE-IN-CONTENT",
    "UNKNOWN-REFERENCE-IN-ATTRIBUTE",
    "EXCEPTION",
    "END-OF-DOCUMENT",
};
constexpr size_t kEventNameCount = sizeof kEventNames / sizeof kEventNames[0];

static_assert(kEventNameCount == XD_CONSTANT_EVENT_NAMES,
              "the table's size in parse_types.h is the number of names");
using PaddedNames = xd_constant_event_names;

constexpr PaddedNames padNames() {
  PaddedNames table{};
  for (size_t name = 0; name < kEventNameCount; ++name) {
    size_t at = 0;
    for (; kEventNames[name][at] != 0 && at < XD_EVENT_NAME_SIZE; ++at)
      table.bytes[name][at] = kEventNames[name][at];
    for (; at < XD_EVENT_NAME_SIZE; ++at) table.bytes[name][at] = ' ';
  }
  return table;
}

constexpr size_t nameLength(const char *name) {
  size_t length = 0;
  while (name[length] != 0) ++length;
  return length;
}

// The length of each name, so that a lookup compares the bytes of names of
// the right length only.
struct NameLengths {
  unsigned char of[kEventNameCount];
};

constexpr NameLengths measureNames() {
  NameLengths lengths{};
  for (size_t name = 0; name < kEventNameCount; ++name)
    lengths.of[name] = static_cast<unsigned char>(nameLength(kEventNames[name]));
  return lengths;
}

constexpr NameLengths kNameLengths = measureNames();

constexpr bool everyNameFits() {
  for (size_t name = 0; name < kEventNameCount; ++name)
    if (kNameLengths.of[name] == 0 || kNameLengths.of[name] > XD_EVENT_NAME_SIZE) return false;
  return true;
}
static_assert(everyNameFits(), "an event name is empty or longer than XML-EVENT");

}  // namespace

// The table itself, made when the library is compiled.
extern "C" constexpr xd_constant_event_names xd_constant_names = padNames();

extern "C" const char *xd_constant_event_name(const char *name) {
  if (name == nullptr) return nullptr;
  size_t length = strlen(name);
  if (length > XD_EVENT_NAME_SIZE) return nullptr;
  for (size_t index = 0; index < kEventNameCount; ++index) {
    if (kNameLengths.of[index] != length) continue;
    const char *padded = xd_constant_names.bytes[index];
    if (padded[0] == name[0] && memcmp(padded, name, length) == 0) return padded;
  }
  return nullptr;
}

extern "C" int xd_set_record_event_name(struct xd_parse_info *record, const char *name) {
  const char *constant = xd_constant_event_name(name);
  if (constant != nullptr) {
    if (record->event_name != nullptr && !xd_is_constant_event_name(record->event_name))
      cblxml_free(record->event_name);
    // The engine never writes through a record's name: it only points it at
    // another constant, or at a block of its own.
    record->event_name = const_cast<char *>(constant);
    return 1;
  }
  if (record->event_name == nullptr || xd_is_constant_event_name(record->event_name)) {
    char *allocated = static_cast<char *>(cblxml_allocate(XD_EVENT_NAME_SIZE));
    if (allocated == nullptr) return 0;
    record->event_name = allocated;
  }
  xd_set_event_name(record->event_name, name);
  return 1;
}
