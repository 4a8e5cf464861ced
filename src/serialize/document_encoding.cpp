// Serialization, the encoding of a written document (see
// document_encoding.hpp).  The text is converted with iconv in runs; where
// iconv meets a character the encoding lacks, a scan of the markup from
// where it last stopped tells what the character stands in, so the whole
// text is read once.
#include "serialize/document_encoding.hpp"

#include <errno.h>
#include <iconv.h>

#include <cstdint>
#include <cstring>

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

bool equalIgnoringCase(const std::string &a, const char *b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c != b[i]) return false;
  }
  return true;
}

// Where a byte of the written text stands, as far as references go.
class MarkupScan {
 public:
  enum Place { kText, kTag, kAttribute, kComment, kInstruction, kCdata, kDeclaration };

  explicit MarkupScan(const char *text, size_t length) : text_(text), length_(length) {}

  // The place of the byte at offset (at or after the last one asked).
  Place placeOf(size_t offset) {
    while (at_ < offset) step();
    return place_;
  }

 private:
  bool startsAt(const char *prefix) const {
    const size_t n = std::strlen(prefix);
    return length_ - at_ >= n && std::memcmp(text_ + at_, prefix, n) == 0;
  }
  void step() {
    const char c = text_[at_];
    switch (place_) {
      case kText:
        if (c == '<') {
          if (startsAt("<!--")) return enter(kComment, 4);
          if (startsAt("<![CDATA[")) return enter(kCdata, 9);
          if (startsAt("<?")) return enter(kInstruction, 2);
          if (startsAt("<!")) {
            subset_depth_ = 0;
            return enter(kDeclaration, 2);
          }
          return enter(kTag, 1);
        }
        break;
      case kTag:
        if (c == '"' || c == '\'') {
          quote_ = c;
          return enter(kAttribute, 1);
        }
        if (c == '>') return enter(kText, 1);
        break;
      case kAttribute:
        if (c == quote_) return enter(kTag, 1);
        break;
      case kComment:
        if (startsAt("-->")) return enter(kText, 3);
        break;
      case kInstruction:
        if (startsAt("?>")) return enter(kText, 2);
        break;
      case kCdata:
        if (startsAt("]]>")) return enter(kText, 3);
        break;
      case kDeclaration:
        if (c == '[') ++subset_depth_;
        if (c == ']' && subset_depth_ > 0) --subset_depth_;
        if (c == '>' && subset_depth_ == 0) return enter(kText, 1);
        break;
    }
    ++at_;
  }
  void enter(Place place, size_t skip) {
    place_ = place;
    at_ += skip;
  }

  const char *text_;
  size_t length_;
  size_t at_ = 0;
  Place place_ = kText;
  char quote_ = '"';
  int subset_depth_ = 0;
};

// The code point of the UTF-8 sequence at text (length bytes left) and its
// byte count; 0 bytes when the sequence is not one.
uint32_t decodeUtf8(const unsigned char *text, size_t length, size_t *bytes) {
  *bytes = 0;
  if (length == 0) return 0;
  const unsigned char lead = text[0];
  size_t count = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (count == 0 || count > length) return 0;
  uint32_t code = count == 1 ? lead : lead & (0x3F >> (count - 1));
  for (size_t i = 1; i < count; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (text[i] & 0x3F);
  }
  *bytes = count;
  return code;
}

// Converts the ASCII text through descriptor and appends it; false when it
// cannot be converted.
bool appendConverted(iconv_t descriptor, const char *ascii, std::string *out) {
  char buffer[64];
  char *input = const_cast<char *>(ascii);
  size_t input_left = std::strlen(ascii);
  char *output = buffer;
  size_t output_left = sizeof buffer;
  if (iconv(descriptor, &input, &input_left, &output, &output_left) == static_cast<size_t>(-1))
    return false;
  out->append(buffer, sizeof buffer - output_left);
  return true;
}

// Whether a parser can tell the encoding family of text from its first
// bytes, as it must before it can read the declaration that names the
// encoding: an optional byte-order mark, then "<?xml" in an ASCII-based
// set, UTF-16 of either order, UCS-4 of either order or EBCDIC.  Encodings
// such as UTF-7 write "<" as other bytes, and a document written in them
// would not load again.
bool startsDetectably(const std::string &text) {
  static const struct {
    const char *bytes;
    size_t length;
  } kStarts[] = {
      {"<?xml", 5},                                   // ASCII-based sets
      {"<\0?\0x\0m\0l\0", 10},                   // UTF-16, low byte first
      {"\0<\0?\0x\0m\0l", 10},                   // UTF-16, high byte first
      {"<\0\0\0?\0\0\0", 8},                    // UCS-4, low byte first
      {"\0\0\0<\0\0\0?", 8},                    // UCS-4, high byte first
      {"\x4C\x6F\xA7\x94\x93", 5},               // EBCDIC
  };
  static const struct {
    const char *bytes;
    size_t length;
  } kMarks[] = {{"\0\0\xFE\xFF", 4}, {"\xFF\xFE\0\0", 4}, {"\xFE\xFF", 2},
                {"\xFF\xFE", 2}, {"\xEF\xBB\xBF", 3}};
  size_t at = 0;
  for (const auto &mark : kMarks)
    if (text.compare(0, mark.length, mark.bytes, mark.length) == 0) {
      at = mark.length;
      break;
    }
  for (const auto &start : kStarts)
    if (text.compare(at, start.length, start.bytes, start.length) == 0) return true;
  return false;
}

}  // namespace

bool namesUtf8(const std::string &name) {
  return equalIgnoringCase(name, "UTF-8") || equalIgnoringCase(name, "UTF8");
}

std::string declaredEncoding(const char *declaration_data) {
  if (declaration_data == nullptr) return "";
  const char *at = std::strstr(declaration_data, "encoding");
  if (at == nullptr) return "";
  at += 8;
  while (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n') ++at;
  if (*at != '=') return "";
  ++at;
  while (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n') ++at;
  if (*at != '"' && *at != '\'') return "";
  const char quote = *at++;
  const char *end = std::strchr(at, quote);
  if (end == nullptr) return "";
  return std::string(at, size_t(end - at));
}

bool encodeDocumentText(const char *text, size_t length, const std::string &encoding,
                        std::string *encoded) {
  if (encoding.empty() || namesUtf8(encoding)) return false;
  iconv_t descriptor = iconv_open(encoding.c_str(), "UTF-8");
  if (descriptor == kNoConverter) return false;
  bool done = true;
  std::string out;
  out.reserve(length + length / 8 + 16);
  MarkupScan scan(text, length);
  size_t at = 0;
  char chunk[4096];
  while (done && at < length) {
    char *input = const_cast<char *>(text + at);
    size_t input_left = length - at;
    char *output = chunk;
    size_t output_left = sizeof chunk;
    const size_t result = iconv(descriptor, &input, &input_left, &output, &output_left);
    out.append(chunk, sizeof chunk - output_left);
    at = length - input_left;
    if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // A character the encoding lacks (or a sequence that is not UTF-8).
    size_t bytes = 0;
    const uint32_t code =
        decodeUtf8(reinterpret_cast<const unsigned char *>(text + at), length - at, &bytes);
    const MarkupScan::Place place = scan.placeOf(at);
    if (bytes == 0 || (place != MarkupScan::kText && place != MarkupScan::kAttribute &&
                       place != MarkupScan::kCdata)) {
      done = false;
      break;
    }
    char reference[32];
    std::snprintf(reference, sizeof reference,
                  place == MarkupScan::kCdata ? "]]>&#%u;<![CDATA[" : "&#%u;", unsigned(code));
    done = appendConverted(descriptor, reference, &out);
    at += bytes;
  }
  iconv_close(descriptor);
  if (!done || !startsDetectably(out)) return false;
  encoded->swap(out);
  return true;
}

std::string declaringUtf8(const std::string &text) {
  const size_t end = text.find("?>");
  const size_t name = text.find("encoding", 0);
  if (text.compare(0, 5, "<?xml") != 0 || end == std::string::npos || name == std::string::npos ||
      name > end)
    return text;
  const size_t open = text.find_first_of("\"'", name);
  if (open == std::string::npos || open > end) return text;
  const size_t close = text.find(text[open], open + 1);
  if (close == std::string::npos || close > end) return text;
  return text.substr(0, open + 1) + "UTF-8" + text.substr(close);
}
