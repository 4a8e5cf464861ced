// xmlparse-events: prints the events that an XML PARSE statement receives
// for one document, exactly as CBL_XMLPARSE_INTERFACE hands them to a COBOL
// program, so that a developer can see what their program will be given.
//
// One line per event:
//
//   NAME CODE "TEXT"            (NAME is XML-EVENT without its padding,
//   NAME CODE LENGTH "TEXT"      CODE is XML-CODE decoded from its four
//   NAME CODE                    big-endian bytes, LENGTH is the text length
//                                in bytes, shown with --lengths; an event
//                                without text, END-OF-DOCUMENT, shows none)
//
// How texts are shown:
//   - national texts (every text with --national, and the texts of
//     CONTENT-NATIONAL-CHARACTER and ATTRIBUTE-NATIONAL-CHARACTER) are UTF-16
//     low byte first; they are shown converted to UTF-8, with control
//     characters and unpaired surrogates as \uHHHH and an odd last byte as
//     \xHH;
//   - other texts are bytes: with --display-charset NAME they are decoded
//     from that character set (iconv) to UTF-8; with --ebcdic and a document
//     that begins with an EBCDIC "<" (its texts come back in the program's
//     character set) they are decoded from the program character set;
//     otherwise they are shown as UTF-8.  Bytes that do not decode are \xHH;
//   - everywhere \\, \", \n, \r and \t stand for those characters, and other
//     control characters are \xHH (\uHHHH for C1 controls);
//   - --hex shows every text as the hexadecimal of its bytes instead.
//
// Exit status: 0 every event was delivered and none was an EXCEPTION;
// 1 at least one EXCEPTION event was delivered; 2 the file could not be
// read (missing, unreadable, not a regular file, 4 GiB or more) or the
// events could not be written; 3 the command line was wrong.
#include <errno.h>
#include <iconv.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "cblxml.h"
#include "base/utf16.h"
#include "base/utf8.h"
#include "host/host_runtime.h"

namespace {

constexpr int kExitClean = 0;
constexpr int kExitException = 1;
constexpr int kExitInputOutput = 2;
constexpr int kExitUsage = 3;

constexpr size_t kEventNameSize = 30;

struct Options {
  bool national = false;
  bool ebcdic = false;
  bool show_lengths = false;
  bool hex = false;
  bool help = false;
  size_t max_text = SIZE_MAX;      // bytes of each text shown before "..."
  std::string display_charset;     // empty: decide from the run
  std::string file;                // "-" reads standard input
};

const char kUsage[] =
    "usage: xmlparse-events [OPTIONS] FILE\n"
    "\n"
    "Prints the events that an XML PARSE statement receives for FILE, one\n"
    "line per event, as CBL_XMLPARSE_INTERFACE delivers them:\n"
    "  NAME CODE \"TEXT\"\n"
    "NAME is XML-EVENT without its padding, CODE is XML-CODE, TEXT the event\n"
    "text with \\\\, \\\", \\n, \\r, \\t, \\xHH (a byte) and \\uHHHH (a\n"
    "UTF-16 unit) escapes.  END-OF-DOCUMENT has no text.  FILE - reads\n"
    "standard input.\n"
    "\n"
    "Options:\n"
    "  --national              the document is national (UTF-16) data and the\n"
    "                          texts are national (flags bit 0x01); texts are\n"
    "                          shown converted from UTF-16 to UTF-8\n"
    "  --ebcdic                the program's alphanumeric data is EBCDIC (flags\n"
    "                          bit 0x02), in the EBCDIC page that\n"
    "                          CBLXML_PROGRAM_CHARSET names, or IBM1140 when it\n"
    "                          is not set or names an ASCII-based set\n"
    "  --display-charset NAME  decode alphanumeric texts from NAME (an iconv\n"
    "                          name) for display\n"
    "  --hex                   show each text as the hexadecimal of its bytes\n"
    "  --lengths               show the text length in bytes after the code\n"
    "  --max-text N            show at most N bytes of each text, then ...\n"
    "  --help                  show this help\n"
    "\n"
    "Alphanumeric texts are shown as UTF-8, except with --ebcdic for a document\n"
    "that begins with an EBCDIC \"<\" (0x4C): its texts are in the program\n"
    "character set and are decoded from it.\n"
    "\n"
    "Exit status: 0 no EXCEPTION event, 1 at least one EXCEPTION event,\n"
    "2 FILE cannot be read (or the events cannot be written), 3 wrong\n"
    "command line.\n";

// Parses argv into options; returns false (after a message) when it is wrong.
bool parseArguments(int argc, char **argv, Options &options) {
  bool file_seen = false;
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    if (argument == "--national") {
      options.national = true;
    } else if (argument == "--ebcdic") {
      options.ebcdic = true;
    } else if (argument == "--hex") {
      options.hex = true;
    } else if (argument == "--lengths") {
      options.show_lengths = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
      return true;
    } else if (argument == "--display-charset" || argument == "--max-text") {
      if (index + 1 >= argc) {
        fprintf(stderr, "xmlparse-events: %s needs a value\n", argument.c_str());
        return false;
      }
      const char *value = argv[++index];
      if (argument == "--display-charset") {
        options.display_charset = value;
      } else {
        char *end = nullptr;
        errno = 0;
        const unsigned long long limit = strtoull(value, &end, 10);
        if (errno != 0 || end == value || *end != '\0' || value[0] == '-') {
          fprintf(stderr, "xmlparse-events: --max-text needs a byte count, not \"%s\"\n",
                  value);
          return false;
        }
        options.max_text = limit > SIZE_MAX ? SIZE_MAX : static_cast<size_t>(limit);
      }
    } else if (argument.size() > 1 && argument[0] == '-') {
      fprintf(stderr, "xmlparse-events: unknown option %s (see --help)\n", argument.c_str());
      return false;
    } else if (file_seen) {
      fprintf(stderr, "xmlparse-events: only one FILE may be given\n");
      return false;
    } else {
      options.file = argument;
      file_seen = true;
    }
  }
  if (!file_seen) {
    fprintf(stderr, "xmlparse-events: no FILE given (see --help)\n");
    return false;
  }
  return true;
}

// Reads the whole stream into bytes; false on a read error.
bool readStream(FILE *stream, std::vector<unsigned char> &bytes) {
  unsigned char block[65536];
  size_t count;
  while ((count = fread(block, 1, sizeof block, stream)) > 0) {
    bytes.insert(bytes.end(), block, block + count);
  }
  return ferror(stream) == 0;
}

// The XML PARSE call counts the document in a 32-bit word.
bool exceedsDocumentLength(uint64_t size) { return size > UINT32_MAX; }

// Reads the named file (or standard input for "-") whole.  On failure prints
// the reason and returns false.  The XML PARSE call takes a 32-bit length, so
// a document of 4 GiB or more is refused rather than cut short.
bool readDocument(const std::string &name, std::vector<unsigned char> &bytes) {
  if (name == "-") {
    if (!readStream(stdin, bytes)) {
      fprintf(stderr, "xmlparse-events: cannot read standard input: %s\n", strerror(errno));
      return false;
    }
  } else {
    FILE *stream = fopen(name.c_str(), "rb");
    if (stream == nullptr) {
      fprintf(stderr, "xmlparse-events: cannot open %s: %s\n", name.c_str(), strerror(errno));
      return false;
    }
    struct stat status;
    if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode)) {
      fprintf(stderr, "xmlparse-events: %s is not a regular file\n", name.c_str());
      fclose(stream);
      return false;
    }
    const bool complete = readStream(stream, bytes);
    const int read_error = errno;
    fclose(stream);
    if (!complete) {
      fprintf(stderr, "xmlparse-events: cannot read %s: %s\n", name.c_str(),
              strerror(read_error));
      return false;
    }
  }
  if (exceedsDocumentLength(bytes.size())) {
    fprintf(stderr, "xmlparse-events: %s is 4 GiB or more, larger than XML PARSE takes\n",
            name.c_str());
    return false;
  }
  return true;
}

void appendHexByte(std::string &out, unsigned char byte) {
  static const char digits[] = "0123456789ABCDEF";
  out += "\\x";
  out += digits[byte >> 4];
  out += digits[byte & 0x0F];
}

void appendUnitEscape(std::string &out, uint32_t unit) {
  char escape[8];
  snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit & 0xFFFF));
  out += escape;
}

void appendUtf8(std::string &out, uint32_t code_point) {
  char bytes[4];
  out.append(bytes, cblxml_put_utf8(bytes, code_point));
}

// Appends one decoded character, escaping what a terminal would not show.
// Returns false for a control character that the caller escapes itself
// (as \xHH for a byte text, \uHHHH for a UTF-16 text).
bool appendVisibleCharacter(std::string &out, uint32_t code_point) {
  switch (code_point) {
    case '\\': out += "\\\\"; return true;
    case '"': out += "\\\""; return true;
    case '\n': out += "\\n"; return true;
    case '\r': out += "\\r"; return true;
    case '\t': out += "\\t"; return true;
    default: break;
  }
  if (code_point < 0x20 || code_point == 0x7F) return false;
  if (code_point >= 0x80 && code_point <= 0x9F) return false;
  appendUtf8(out, code_point);
  return true;
}

// Shows bytes that are meant as UTF-8; any other byte becomes \xHH.
void appendUtf8Text(std::string &out, const unsigned char *bytes, size_t length) {
  size_t position = 0;
  while (position < length) {
    uint32_t code_point = 0;
    const size_t sequence = cblxml_get_utf8(bytes + position, length - position, &code_point);
    if (sequence == 0) {
      appendHexByte(out, bytes[position]);
      ++position;
      continue;
    }
    if (!appendVisibleCharacter(out, code_point)) {
      if (sequence == 1) {
        appendHexByte(out, bytes[position]);
      } else {
        appendUnitEscape(out, code_point);
      }
    }
    position += sequence;
  }
}

// Shows UTF-16 text, low byte first; pairs of surrogates join into one
// character, a lone surrogate or a control character becomes \uHHHH and an
// odd last byte \xHH.
void appendNationalText(std::string &out, const unsigned char *bytes, size_t length) {
  const size_t units = length / 2;
  size_t index = 0;
  while (index < units) {
    const uint32_t unit = bytes[2 * index] | (bytes[2 * index + 1] << 8);
    ++index;
    if (cblxml_is_high_surrogate(unit) && index < units) {
      const uint32_t low = bytes[2 * index] | (bytes[2 * index + 1] << 8);
      if (cblxml_is_low_surrogate(low)) {
        ++index;
        appendUtf8(out, cblxml_code_point_of_pair(unit, low));
        continue;
      }
    }
    if (cblxml_is_surrogate(unit) || !appendVisibleCharacter(out, unit)) {
      appendUnitEscape(out, unit);
    }
  }
  if (length % 2 != 0) appendHexByte(out, bytes[length - 1]);
}

void appendHexText(std::string &out, const unsigned char *bytes, size_t length) {
  static const char digits[] = "0123456789ABCDEF";
  for (size_t index = 0; index < length; ++index) {
    out += digits[bytes[index] >> 4];
    out += digits[bytes[index] & 0x0F];
  }
}

// Decodes bytes of a single-byte or multibyte character set to UTF-8 with
// iconv and shows the result; a byte that does not decode becomes \xHH.
class CharsetDecoder {
 public:
  // Opens the conversion from charset; ok() tells whether iconv knows it.
  explicit CharsetDecoder(const std::string &charset)
      : conversion_(iconv_open("UTF-8", charset.c_str())) {}
  ~CharsetDecoder() {
    if (ok()) iconv_close(conversion_);
  }
  CharsetDecoder(const CharsetDecoder &) = delete;
  CharsetDecoder &operator=(const CharsetDecoder &) = delete;

  bool ok() const { return conversion_ != reinterpret_cast<iconv_t>(-1); }

  void append(std::string &out, const unsigned char *bytes, size_t length) {
    iconv(conversion_, nullptr, nullptr, nullptr, nullptr);
    std::string decoded;
    char *input = reinterpret_cast<char *>(const_cast<unsigned char *>(bytes));
    size_t input_left = length;
    char buffer[4096];
    while (input_left > 0) {
      char *output = buffer;
      size_t output_left = sizeof buffer;
      const size_t result = iconv(conversion_, &input, &input_left, &output, &output_left);
      const int failure = errno;
      appendUtf8Text(out, reinterpret_cast<unsigned char *>(buffer), output - buffer);
      if (result == static_cast<size_t>(-1) && failure != E2BIG) {
        // An invalid or incomplete sequence: show its first byte, go on.
        appendHexByte(out, static_cast<unsigned char>(*input));
        ++input;
        --input_left;
        iconv(conversion_, nullptr, nullptr, nullptr, nullptr);
      }
    }
  }

 private:
  iconv_t conversion_;
};

bool isNationalEvent(const std::string &name) {
  return name == "CONTENT-NATIONAL-CHARACTER" || name == "ATTRIBUTE-NATIONAL-CHARACTER";
}

// The XML-EVENT field without its space padding.
std::string trimmedEventName(const char (&field)[kEventNameSize]) {
  size_t length = kEventNameSize;
  while (length > 0 && (field[length - 1] == ' ' || field[length - 1] == '\0')) --length;
  return std::string(field, length);
}

int32_t readBigEndian32(const unsigned char (&bytes)[4]) {
  const uint32_t value = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) |
                         (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
  int32_t signed_value;
  memcpy(&signed_value, &value, sizeof signed_value);
  return signed_value;
}

// Everything that decides how one event line looks.
struct EventPrinter {
  const Options &options;
  CharsetDecoder *decoder;  // null: alphanumeric texts are shown as UTF-8

  void print(const std::string &name, int32_t code, const unsigned char *text,
             uint32_t text_length) const {
    std::string line = name;
    line += ' ';
    line += std::to_string(code);
    if (options.show_lengths) {
      line += ' ';
      line += std::to_string(text_length);
    }
    if (text != nullptr) {
      const bool national = options.national || isNationalEvent(name);
      size_t shown = text_length < options.max_text ? text_length : options.max_text;
      // A national text is cut on a whole UTF-16 unit.
      if (national && !options.hex && shown < text_length) shown &= ~static_cast<size_t>(1);
      line += " \"";
      if (options.hex) {
        appendHexText(line, text, shown);
      } else if (national) {
        appendNationalText(line, text, shown);
      } else if (decoder != nullptr) {
        decoder->append(line, text, shown);
      } else {
        appendUtf8Text(line, text, shown);
      }
      line += '"';
      if (shown < text_length) line += "...";
    }
    line += '\n';
    fwrite(line.data(), 1, line.size(), stdout);
  }
};

// Takes every event of the document through CBL_XMLPARSE_INTERFACE, prints
// it, and releases the parse.  Returns whether an EXCEPTION was delivered.
bool printEvents(const std::vector<unsigned char> &document, uint32_t flags,
                 const EventPrinter &printer) {
  void *handle = nullptr;
  void *text = nullptr;
  const void *document_address = document.data();
  const uint32_t document_length = static_cast<uint32_t>(document.size());
  bool exception_seen = false;
  do {
    uint32_t text_length = 0;
    unsigned char code[4] = {0, 0, 0, 0};
    char event_name[kEventNameSize];
    memset(event_name, ' ', sizeof event_name);
    CBL_XMLPARSE_INTERFACE(&handle, &document_address, &text, &document_length, &text_length,
                           code, event_name, &flags);
    const std::string name = trimmedEventName(event_name);
    if (name.empty()) break;  // the parse queued nothing at all
    if (name == "EXCEPTION") exception_seen = true;
    printer.print(name, readBigEndian32(code), static_cast<const unsigned char *>(text),
                  text_length);
  } while (handle != nullptr);
  // The release call frees the last text (a parse that ended on an
  // exception leaves one) and anything still queued.
  CBL_XMLPARSE_INTERFACE(&handle, &document_address, &text, &document_length, nullptr,
                         nullptr, nullptr, &flags);
  return exception_seen;
}

}  // namespace

int main(int argc, char **argv) {
  Options options;
  if (!parseArguments(argc, argv, options)) return kExitUsage;
  if (options.help) {
    fputs(kUsage, stdout);
    return kExitClean;
  }

  std::vector<unsigned char> document;
  if (!readDocument(options.file, document)) return kExitInputOutput;

  uint32_t flags = 0;
  if (options.national) flags |= XE_PARSE_NATIONAL;
  if (options.ebcdic) flags |= XE_PARSE_EBCDIC;

  // An EBCDIC program's document that begins with an EBCDIC "<" is decoded
  // through the data conversion library, and its texts come back in the
  // program's character set.
  std::string display_charset = options.display_charset;
  if (display_charset.empty() && options.ebcdic && !document.empty() && document[0] == 0x4C) {
    display_charset = host_ebcdic_program_charset();
  }
  CharsetDecoder *decoder = nullptr;
  CharsetDecoder charset_decoder(display_charset.empty() ? "UTF-8" : display_charset);
  if (!display_charset.empty()) {
    if (!charset_decoder.ok()) {
      fprintf(stderr, "xmlparse-events: unknown character set %s\n", display_charset.c_str());
      return kExitUsage;
    }
    decoder = &charset_decoder;
  }

  const EventPrinter printer{options, decoder};
  const bool exception_seen = printEvents(document, flags, printer);
  if (fflush(stdout) != 0) {
    fprintf(stderr, "xmlparse-events: cannot write the events: %s\n", strerror(errno));
    return kExitInputOutput;
  }
  return exception_seen ? kExitException : kExitClean;
}
