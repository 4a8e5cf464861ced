// Host runtime services other than streams: the process lock, the
// environment, the program's character set and its conversion to and from
// UTF-8 (cobstringconvert, over iconv), and the exception service.
#include "host/host_runtime.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <unistd.h>

#include "base/charset_fast_paths.h"
#include "base/program_memory.h"

namespace {

std::recursive_mutex process_lock;

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(static_cast<intptr_t>(-1));

// One iconv descriptor for one direction, opened on first use and reopened
// when the program's character set changes.  Each thread keeps its own,
// since a descriptor carries conversion state.  The pair of names it was
// opened for is kept in fixed buffers, so that looking a converter up
// allocates nothing and cannot throw through cobstringconvert; a name too
// long for them is not kept, and its converter is opened again on each call.
// On opening, the converter also learns which fast path its program set
// allows (see charset_fast_paths.h).
class Converter {
 public:
  Converter() = default;
  Converter(const Converter &) = delete;
  Converter &operator=(const Converter &) = delete;
  ~Converter() { close(); }

  // The descriptor from `from` to `to` (reset it before converting), or
  // kNoConverter when iconv does not know the pair.
  iconv_t get(const char *from, const char *to) {
    if (descriptor_ == kNoConverter || !opened_for(from, to)) {
      close();
      descriptor_ = iconv_open(to, from);
      if (descriptor_ != kNoConverter) {
        remember(from, to);
        set_kind_ = learnSetKind(from, to);
      }
    }
    return descriptor_;
  }

 // The fast path of the set the descriptor was opened for; valid after get.
  int setKind() const { return set_kind_; }

 private:
  static constexpr size_t kNameCapacity = 128;

  // The kind of the program's set (the side of the pair that is not
  // "UTF-8"): by its name, or else by a probe of the open descriptor, which
  // must give back all 128 ASCII bytes as they are, one by one and all in
  // one text (a stateful set such as UTF-7 fails it).
  int learnSetKind(const char *from, const char *to) {
    const int kind = host_set_kind_of_name(std::strcmp(from, "UTF-8") == 0 ? to : from);
    if (kind != HOST_SET_GENERAL) return kind;
    char ascii[128];
    for (int byte = 0; byte < 128; ++byte) ascii[byte] = static_cast<char>(byte);
    bool same = keepsAsItIs(ascii, sizeof ascii);
    for (size_t byte = 0; same && byte < sizeof ascii; ++byte) same = keepsAsItIs(ascii + byte, 1);
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    return same ? HOST_SET_ASCII_BASED : HOST_SET_GENERAL;
  }

  // Whether the descriptor converts length bytes of text into the same
  // bytes and ends in its initial state.
  bool keepsAsItIs(const char *text, size_t length) {
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    char copy[128];
    std::memcpy(copy, text, length);
    char result[256];
    char *input = copy;
    size_t input_left = length;
    char *output = result;
    size_t output_room = sizeof result;
    if (iconv(descriptor_, &input, &input_left, &output, &output_room) == static_cast<size_t>(-1) ||
        iconv(descriptor_, nullptr, nullptr, &output, &output_room) == static_cast<size_t>(-1))
      return false;
    return input_left == 0 && sizeof result - output_room == length &&
           std::memcmp(result, text, length) == 0;
  }

  bool opened_for(const char *from, const char *to) const {
    return names_kept_ && std::strcmp(from_, from) == 0 && std::strcmp(to_, to) == 0;
  }

  void remember(const char *from, const char *to) {
    const size_t from_length = std::strlen(from);
    const size_t to_length = std::strlen(to);
    names_kept_ = from_length < kNameCapacity && to_length < kNameCapacity;
    if (!names_kept_) return;
    std::memcpy(from_, from, from_length + 1);
    std::memcpy(to_, to, to_length + 1);
  }

  void close() {
    if (descriptor_ != kNoConverter) iconv_close(descriptor_);
    descriptor_ = kNoConverter;
    names_kept_ = false;
    set_kind_ = HOST_SET_GENERAL;
  }

  iconv_t descriptor_ = kNoConverter;
  int set_kind_ = HOST_SET_GENERAL;
  bool names_kept_ = false;
  char from_[kNameCapacity] = {};
  char to_[kNameCapacity] = {};
};

thread_local Converter program_to_utf8;
thread_local Converter utf8_to_program;

// Off only in tests that compare the fast paths with iconv.
std::atomic<bool> fast_paths_on{true};

// The program's character set while the thread has it pinned
// (host_pin_program_charset): the setting as read at the outermost pin, and
// the kind of its conversion from UTF-8 once asked.
struct PinnedCharset {
  static constexpr size_t kCapacity = 128;
  int depth = 0;
  bool held = false;  // name holds the setting (it fitted)
  int kind = -1;      // host_program_set_kind's answer; -1 until asked
  // The answer of the last pin, for the name it held (name keeps it after
  // the unpin): the kind follows from the name alone (by the name, or by
  // how iconv converts ASCII into that set), so a pin of the same name
  // starts with it.  -1 when there is none.
  int kept_kind = -1;
  char name[kCapacity] = {};
};
thread_local PinnedCharset pinned_charset;

// Whether a locale name is the C locale, which names no character set.
bool isCLocale(const char *name) {
  return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

// The character set of the process's locale, or null when the locale names
// none.  LC_CTYPE decides; where it is the C locale, the locale of the
// other categories does: GnuCOBOL's runtime sets the locale from the
// environment at start-up and then puts LC_CTYPE (and LC_NUMERIC) back to
// "C", leaving the user's locale in LC_COLLATE and the rest.  The answer is
// kept per thread for the locale names it was found for, so that asking
// again costs two queries of the locale and two comparisons.
struct LocaleCharset {
  static constexpr size_t kCapacity = 128;
  bool known = false;
  char ctype[kCapacity] = {};
  char collate[kCapacity] = {};
  char charset[kCapacity] = {};  // empty: the locale names none
};
thread_local LocaleCharset locale_charset;

bool sameName(const char *name, const char *kept) {
  return name != nullptr && std::strcmp(name, kept) == 0;
}

void keepName(char *kept, const char *name) {
  size_t length = name != nullptr ? std::strlen(name) : 0;
  if (length >= LocaleCharset::kCapacity) length = 0;  // too long to keep: found again
  std::memcpy(kept, name != nullptr ? name : "", length);
  kept[length] = '\0';
}

// The codeset of the locale name (glibc gives "ANSI_X3.4-1968" for the C
// locale, which counts as none), into charset; empty when there is none or
// iconv knows no conversion from UTF-8 to it.
void codesetOf(const char *name, char *charset) {
  charset[0] = '\0';
  if (isCLocale(name)) return;
  locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return;
  const char *codeset = nl_langinfo_l(CODESET, locale);
  const size_t length = codeset != nullptr ? std::strlen(codeset) : 0;
  if (length > 0 && length < LocaleCharset::kCapacity &&
      std::strcmp(codeset, "ANSI_X3.4-1968") != 0) {
    iconv_t probe = iconv_open(codeset, "UTF-8");
    if (probe != kNoConverter) {
      iconv_close(probe);
      std::memcpy(charset, codeset, length + 1);
    }
  }
  freelocale(locale);
}

const char *localeCharset() {
  LocaleCharset &found = locale_charset;
  const char *ctype = setlocale(LC_CTYPE, nullptr);
  const char *collate = setlocale(LC_COLLATE, nullptr);
  if (!found.known || !sameName(ctype, found.ctype) || !sameName(collate, found.collate)) {
    keepName(found.ctype, ctype);
    keepName(found.collate, collate);
    codesetOf(ctype, found.charset);
    if (found.charset[0] == '\0') codesetOf(collate, found.charset);
    found.known = found.ctype[0] != '\0' && found.collate[0] != '\0';
  }
  return found.charset[0] != '\0' ? found.charset : nullptr;
}

const char *settingOrDefault(const char *setting) {
  if (setting != nullptr && setting[0] != '\0') return setting;
  const char *locale = localeCharset();
  return locale != nullptr ? locale : HOST_DEFAULT_PROGRAM_CHARSET;
}

const char *readProgramCharset() {
  return settingOrDefault(std::getenv(HOST_PROGRAM_CHARSET_VARIABLE));
}

// The setting as the last outermost pin of the thread found it, with the
// environment it was found in: the environ array, a copy of its entry
// pointers and of the bytes of the entry that held the setting.  Every
// setenv, putenv, unsetenv or clearenv changes the array or one of its
// pointers, and a program that writes into the string it gave putenv for
// the setting changes the entry's bytes, so an environment whose array,
// pointers and entry are as they were holds the same setting: one
// operation after another finds it by comparing them (some 50
// instructions) instead of looking through every variable's name.  The
// one change this does not see is a string that putenv made some other
// variable, written in place into this one: it counts from the next
// change of the entries.  Environments of more than kEntries variables,
// and an entry longer than kEntryCapacity, are looked up each time.
struct SettingLookup {
  static constexpr size_t kEntries = 256;
  static constexpr size_t kEntryCapacity = 192;
  bool valid = false;
  char **array = nullptr;
  size_t count = 0;
  char *entries[kEntries] = {};
  const char *entry = nullptr;  // the entry that holds the setting, or null
  char entry_bytes[kEntryCapacity] = {};
};
thread_local SettingLookup setting_lookup;

const size_t kVariableNameLength = sizeof HOST_PROGRAM_CHARSET_VARIABLE - 1;

// The setting's value (null when it is not set), as getenv gives it.
const char *lookUpSetting() {
  SettingLookup &lookup = setting_lookup;
  char **array = environ;
  if (lookup.valid && array == lookup.array && array != nullptr &&
      array[lookup.count] == nullptr &&
      std::memcmp(array, lookup.entries, lookup.count * sizeof(char *)) == 0 &&
      (lookup.entry == nullptr || std::strcmp(lookup.entry, lookup.entry_bytes) == 0))
    return lookup.entry != nullptr ? lookup.entry + kVariableNameLength + 1 : nullptr;
  const char *value = std::getenv(HOST_PROGRAM_CHARSET_VARIABLE);
  lookup.valid = false;
  if (array == nullptr) return value;
  // The entry that getenv found the value in: one of the array's.
  const char *entry = value != nullptr ? value - kVariableNameLength - 1 : nullptr;
  bool entry_seen = false;
  size_t count = 0;
  for (; count < SettingLookup::kEntries && array[count] != nullptr; ++count)
    entry_seen = entry_seen || array[count] == entry;
  if (array[count] != nullptr) return value;  // too many to keep
  if (entry != nullptr) {
    if (!entry_seen) return value;
    const size_t length = std::strlen(entry);
    if (length >= SettingLookup::kEntryCapacity) return value;
    std::memcpy(lookup.entry_bytes, entry, length + 1);
  }
  std::memcpy(lookup.entries, array, count * sizeof(char *));
  lookup.array = array;
  lookup.count = count;
  lookup.entry = entry;
  lookup.valid = true;
  return value;
}

const char *charsetOfCode(int32_t code) {
  if (code == HOST_CODE_PROGRAM) return host_program_charset();
  if (code == HOST_CODE_UTF8) return "UTF-8";
  return nullptr;
}

// Runs the whole source through descriptor.  With destination null only
// counts; otherwise writes at most capacity bytes.  *produced receives the
// full length of the result (counted past a full destination, so that the
// caller learns the length it needs).  Returns a HOST_CONVERT_ code.
int32_t runConversion(iconv_t descriptor, const char *source, uint32_t source_length,
                      char *destination, uint32_t capacity, uint64_t *produced,
                      uint32_t *work_word) {
  char scratch[1024];
  char *input = const_cast<char *>(source);  // iconv's interface is not const
  size_t input_left = source_length;
  uint64_t total = 0;
  bool destination_full = false;
  // The final call with a null input flushes any shift state.
  for (bool flushing = false;;) {
    char *output;
    size_t output_room;
    const bool into_destination = destination != nullptr && !destination_full;
    if (into_destination) {
      output = destination + total;
      output_room = capacity - total;
    } else {
      output = scratch;
      output_room = sizeof scratch;
    }
    const size_t room_before = output_room;
    const size_t result = flushing ? iconv(descriptor, nullptr, nullptr, &output, &output_room)
                                   : iconv(descriptor, &input, &input_left, &output, &output_room);
    total += room_before - output_room;
    if (total > UINT32_MAX) return HOST_CONVERT_TOO_LONG;
    if (result != static_cast<size_t>(-1)) {
      if (flushing) break;
      flushing = true;
      continue;
    }
    if (errno == E2BIG) {
      if (into_destination) destination_full = true;
      continue;
    }
    cblxml_store_optional_le32(work_word, static_cast<uint32_t>(errno));
    return HOST_CONVERT_INVALID_INPUT;  // EILSEQ or a truncated sequence (EINVAL)
  }
  *produced = total;
  return destination_full ? HOST_CONVERT_DESTINATION_FULL : HOST_CONVERT_OK;
}

}  // namespace

extern "C" void CBL_THREAD_LOCK(void) { process_lock.lock(); }
extern "C" void CBL_THREAD_UNLOCK(void) { process_lock.unlock(); }

extern "C" const char *host_environment_value(const char *name) {
  if (name == nullptr) return nullptr;
  return std::getenv(name);
}

extern "C" uint32_t host_document_limit(void) {
  const char *text = host_environment_value(HOST_DOCUMENT_LIMIT_VARIABLE);
  if (text == nullptr || *text < '0' || *text > '9') return HOST_LONGEST_DOCUMENT;
  uint64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + static_cast<uint64_t>(*text - '0');
    if (value > HOST_LONGEST_DOCUMENT) return HOST_LONGEST_DOCUMENT;
  }
  unsigned shift = 0;
  switch (*text) {
    case 'k': case 'K': shift = 10; ++text; break;
    case 'm': case 'M': shift = 20; ++text; break;
    case 'g': case 'G': shift = 30; ++text; break;
    default: break;
  }
  if (*text != '\0' || value == 0 || (value << shift) > HOST_LONGEST_DOCUMENT)
    return HOST_LONGEST_DOCUMENT;
  return static_cast<uint32_t>(value << shift);
}

extern "C" const char *host_program_charset(void) {
  const PinnedCharset &pinned = pinned_charset;
  if (pinned.depth > 0 && pinned.held) return pinned.name;
  return readProgramCharset();
}

extern "C" void host_pin_program_charset(void) {
  PinnedCharset &pinned = pinned_charset;
  if (pinned.depth++ > 0) return;
  const char *setting = settingOrDefault(lookUpSetting());
  const size_t length = std::strlen(setting);
  pinned.held = length < PinnedCharset::kCapacity;
  pinned.kind = -1;
  if (!pinned.held) return;
  if (pinned.kept_kind >= 0 && std::memcmp(pinned.name, setting, length + 1) == 0) {
    pinned.kind = pinned.kept_kind;
    return;
  }
  std::memcpy(pinned.name, setting, length + 1);
}

extern "C" void host_unpin_program_charset(void) {
  PinnedCharset &pinned = pinned_charset;
  if (pinned.depth == 0 || --pinned.depth > 0) return;
  pinned.kept_kind = pinned.held ? pinned.kind : -1;
  pinned.held = false;
  pinned.kind = -1;
}

extern "C" int host_charset_is_ebcdic(const char *charset) {
  if (charset == nullptr) return 0;
  iconv_t descriptor = iconv_open(charset, "UTF-8");
  if (descriptor == kNoConverter) return 0;
  char probe[] = "A0 ";
  char *input = probe;
  size_t input_left = 3;
  unsigned char written[8] = {};
  char *output = reinterpret_cast<char *>(written);
  size_t output_room = sizeof written;
  const size_t result = iconv(descriptor, &input, &input_left, &output, &output_room);
  iconv_close(descriptor);
  return result != static_cast<size_t>(-1) && sizeof written - output_room == 3 &&
         written[0] == 0xC1 && written[1] == 0xF0 && written[2] == 0x40;
}

extern "C" int host_charset_is_known(const char *charset) {
  if (charset == nullptr) return 0;
  iconv_t to_charset = iconv_open(charset, "UTF-8");
  if (to_charset == kNoConverter) return 0;
  iconv_close(to_charset);
  iconv_t from_charset = iconv_open("UTF-8", charset);
  if (from_charset == kNoConverter) return 0;
  iconv_close(from_charset);
  return 1;
}

extern "C" int host_program_charset_is_ebcdic(void) {
  return host_charset_is_ebcdic(host_program_charset());
}

extern "C" const char *host_ebcdic_program_charset(void) {
  const char *charset = host_program_charset();
  return host_charset_is_ebcdic(charset) ? charset : HOST_DEFAULT_EBCDIC_PROGRAM_CHARSET;
}

extern "C" int32_t cobstringconvert(const void *source, uint32_t source_length,
                                    int32_t source_code, void *destination,
                                    uint32_t *destination_length, int32_t destination_code,
                                    int32_t reserved, uint32_t *work_word) {
  cblxml_store_optional_le32(work_word, 0);
  if (destination_length == nullptr) return HOST_CONVERT_BAD_ARGUMENTS;
  const uint32_t capacity = destination != nullptr ? cblxml_load_le32(destination_length) : 0;
  cblxml_store_le32(destination_length, 0);
  const char *from = charsetOfCode(source_code);
  const char *to = charsetOfCode(destination_code);
  if (from == nullptr || to == nullptr || reserved != 0 ||
      (source == nullptr && source_length != 0)) {
    return HOST_CONVERT_BAD_ARGUMENTS;
  }

  if (source_code == destination_code) {  // one set: a plain copy
    if (destination != nullptr) {
      if (capacity < source_length) {
        cblxml_store_le32(destination_length, source_length);
        return HOST_CONVERT_DESTINATION_FULL;
      }
      if (source_length != 0) std::memcpy(destination, source, source_length);
    }
    cblxml_store_le32(destination_length, source_length);
    return HOST_CONVERT_OK;
  }

  Converter &converter = source_code == HOST_CODE_PROGRAM ? program_to_utf8 : utf8_to_program;
  iconv_t descriptor = converter.get(from, to);
  if (descriptor == kNoConverter) {
    cblxml_store_optional_le32(work_word, static_cast<uint32_t>(errno));
    return HOST_CONVERT_NO_CONVERTER;
  }
  if (fast_paths_on.load(std::memory_order_relaxed)) {
    uint32_t needed = 0, written = 0;
    if (host_fast_convert(converter.setKind(), source_code == HOST_CODE_UTF8, source,
                          source_length, destination, capacity, &needed,
                          &written) == HOST_FAST_TAKEN) {
      if (destination == nullptr || needed <= capacity) {
        cblxml_store_le32(destination_length, needed);
        return HOST_CONVERT_OK;
      }
      cblxml_store_le32(destination_length, needed);
      return HOST_CONVERT_DESTINATION_FULL;
    }
  }
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);  // to its initial state
  uint64_t produced = 0;
  const int32_t result =
      runConversion(descriptor, static_cast<const char *>(source), source_length,
                    static_cast<char *>(destination), capacity, &produced, work_word);
  if (result == HOST_CONVERT_OK || result == HOST_CONVERT_DESTINATION_FULL) {
    // The length fits: runConversion checked it.
    cblxml_store_le32(destination_length, static_cast<uint32_t>(produced));
  }
  return result;
}

namespace {

// host_program_set_kind when the pin holds no answer yet: the converter's.
__attribute__((noinline)) int learnProgramSetKind(PinnedCharset &pinned) {
  const bool remembered = pinned.depth > 0 && pinned.held;
  const int kind = utf8_to_program.get("UTF-8", host_program_charset()) != kNoConverter
                       ? utf8_to_program.setKind()
                       : HOST_SET_GENERAL;
  if (remembered) pinned.kind = kind;
  return kind;
}

}  // namespace

extern "C" int host_program_set_kind(void) {
  if (!fast_paths_on.load(std::memory_order_relaxed)) return HOST_SET_GENERAL;
  // Asked for every value an operation stores: the pinned answer first.
  PinnedCharset &pinned = pinned_charset;
  if (pinned.depth > 0 && pinned.held && pinned.kind >= 0) return pinned.kind;
  return learnProgramSetKind(pinned);
}

extern "C" void host_use_conversion_fast_paths(int enabled) {
  fast_paths_on.store(enabled != 0, std::memory_order_relaxed);
}

extern "C" int host_conversion_fast_paths(void) {
  return fast_paths_on.load(std::memory_order_relaxed) ? 1 : 0;
}

extern "C" int32_t host_pending_exception(void) { return 0; }

extern "C" int32_t host_exception_service(HostServiceEntry service, int32_t first,
                                          int32_t second) {
  (void)first;
  (void)second;
  return service != nullptr ? service() : 0;
}
