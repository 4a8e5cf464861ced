// Document loading, the remainder of a source that holds several documents:
// the byte offset at which the parser stopped, from the line and column it
// reports.  The parser counts columns in characters (UTF-16 units) of the
// decoded text, so the offset is found by decoding the text again in the
// document's own encoding, with the byte size of every character, and
// counting lines and columns as the parser does.
#include <cstring>
#include <initializer_list>

#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>

#include "parser/parse_driver.hpp"
#include "parser/xml_dom_handlers.hpp"
#include "transport/document_load.h"
#include "parser/xml_chars.hpp"
#include "parser/handlers_setup.hpp"

namespace {

// Characters decoded per round.
constexpr XMLSize_t kDecodeBlock = 1024;
// Longest encoding name read from a declaration.
constexpr size_t kLongestEncodingName = 40;

// The family of the document's encoding, from its first bytes (byte-order
// marks and the start of "<?xml"), as the parser finds it first.
enum class Family { kUtf8, kEbcdic, kUtf16Big, kUtf16Little, kUcs4Big, kUcs4Little };

struct FamilyProbe {
  Family family;
  const XMLCh *name;  // the transcoder's encoding before any declaration
  size_t mark;        // bytes of the byte-order mark, which is no character
};

FamilyProbe probeFamily(const unsigned char *bytes, size_t length) {
  auto starts = [&](std::initializer_list<unsigned char> prefix) {
    return length >= prefix.size() && std::memcmp(bytes, prefix.begin(), prefix.size()) == 0;
  };
  if (starts({0x00, 0x00, 0xFE, 0xFF})) return {Family::kUcs4Big, u"UCS-4BE", 4};
  if (starts({0xFF, 0xFE, 0x00, 0x00})) return {Family::kUcs4Little, u"UCS-4LE", 4};
  if (starts({0x00, 0x00, 0x00, 0x3C})) return {Family::kUcs4Big, u"UCS-4BE", 0};
  if (starts({0x3C, 0x00, 0x00, 0x00})) return {Family::kUcs4Little, u"UCS-4LE", 0};
  if (starts({0xFE, 0xFF})) return {Family::kUtf16Big, u"UTF-16BE", 2};
  if (starts({0xFF, 0xFE})) return {Family::kUtf16Little, u"UTF-16LE", 2};
  if (starts({0x00, 0x3C, 0x00, 0x3F})) return {Family::kUtf16Big, u"UTF-16BE", 0};
  if (starts({0x3C, 0x00, 0x3F, 0x00})) return {Family::kUtf16Little, u"UTF-16LE", 0};
  if (starts({0xEF, 0xBB, 0xBF})) return {Family::kUtf8, u"UTF-8", 3};
  if (starts({0x4C, 0x6F, 0xA7, 0x94})) return {Family::kEbcdic, u"IBM037", 0};
  return {Family::kUtf8, u"UTF-8", 0};
}

// The value of encoding="..." in the XML declaration at the start of the
// decoded probe, in upper case, or empty.
void declaredEncoding(const XMLCh *probe, XMLSize_t count, XMLCh *name) {
  name[0] = 0;
  static const XMLCh kDeclarationStart[] = u"<?xml";
  static const XMLCh kEncoding[] = u"encoding";
  if (count < 5 || !xercesc::XMLString::startsWith(probe, kDeclarationStart)) return;
  XMLSize_t end = 5;
  while (end + 1 < count && !(probe[end] == u'?' && probe[end + 1] == u'>')) ++end;
  for (XMLSize_t at = 5; at + 8 < end; ++at) {
    if (std::memcmp(probe + at, kEncoding, 8 * sizeof(XMLCh)) != 0) continue;
    XMLSize_t cursor = at + 8;
    while (cursor < end && isXmlSpace(probe[cursor])) ++cursor;
    if (cursor >= end || probe[cursor] != u'=') return;
    ++cursor;
    while (cursor < end && isXmlSpace(probe[cursor])) ++cursor;
    if (cursor >= end || (probe[cursor] != u'"' && probe[cursor] != u'\'')) return;
    const XMLCh quote = probe[cursor++];
    size_t length = 0;
    while (cursor < end && probe[cursor] != quote && length < kLongestEncodingName)
      name[length++] = probe[cursor++];
    name[length] = 0;
    xercesc::XMLString::upperCase(name);
    return;
  }
}

// The transcoder the parser decodes text with: the family's, or the
// declared encoding where the family allows one (UTF-16 and UCS-4 keep the
// byte order found).
xercesc::XMLTranscoder *documentTranscoder(const unsigned char *bytes, size_t length,
                                           const FamilyProbe &probe_result) {
  xercesc::XMLTranscoder *probe = makeEncodingTranscoder(probe_result.name);
  if (probe == nullptr) return nullptr;
  if (probe_result.family != Family::kUtf8 && probe_result.family != Family::kEbcdic)
    return probe;
  // The declaration lies in the first line: decode a little of it.
  XMLCh decoded[200];
  unsigned char sizes[200];
  XMLSize_t eaten = 0, produced = 0;
  const size_t skip = probe_result.mark;
  try {
    const XMLSize_t available = length - skip < 199 ? length - skip : 199;
    produced = probe->transcodeFrom(bytes + skip, available, decoded, 199, eaten, sizes);
  } catch (...) {
    produced = 0;
  }
  decoded[produced] = 0;
  XMLCh name[kLongestEncodingName + 1];
  declaredEncoding(decoded, produced, name);
  if (name[0] == 0) return probe;
  xercesc::XMLTranscoder *declared =
      makeEncodingTranscoder(XmlDomHandlers::normalizeEncodingName(name));
  if (declared == nullptr) return probe;
  delete probe;
  return declared;
}

// The line and column the parser reached, advanced over one character.
struct Position {
  int64_t line = 1;
  int64_t column = 1;
  bool after_carriage_return = false;

  void pass(XMLCh c) {
    if (c == u'\n' && after_carriage_return) {
      after_carriage_return = false;  // the pair is one line end
      return;
    }
    after_carriage_return = c == u'\r';
    if (c == u'\n' || c == u'\r') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  bool reached(int64_t target_line, int64_t target_column) const {
    return line > target_line || (line == target_line && column >= target_column);
  }
};

// The byte count of the plain rule: line feeds end lines and columns are
// bytes.  For text that cannot be decoded.
uint32_t byteColumnOffset(const char *text, uint32_t length, int64_t column, int64_t line) {
  uint32_t passed = 0;
  while (passed < length && line > 1) {
    if (text[passed] == '\n') --line;
    ++passed;
  }
  const uint64_t offset = uint64_t(passed) + uint64_t(column - 1);
  return offset > length ? length : static_cast<uint32_t>(offset);
}

}  // namespace

extern "C" uint32_t errorOffset(const char *text, uint32_t length, int32_t column,
                                int32_t line) {
  if (text == nullptr || length == 0) return 0;
  const int64_t target_line = line < 1 ? 1 : line;
  const int64_t target_column = column < 1 ? 1 : column;
  const auto *bytes = reinterpret_cast<const unsigned char *>(text);
  if (!initialiseParserOnce()) return byteColumnOffset(text, length, target_column, target_line);
  const FamilyProbe family = probeFamily(bytes, length);
  xercesc::XMLTranscoder *transcoder = documentTranscoder(bytes, length, family);
  if (transcoder == nullptr) return byteColumnOffset(text, length, target_column, target_line);

  uint32_t offset = static_cast<uint32_t>(family.mark);
  Position position;
  XMLCh decoded[kDecodeBlock];
  unsigned char sizes[kDecodeBlock];
  bool found = false;
  try {
    while (offset < length && !position.reached(target_line, target_column)) {
      XMLSize_t eaten = 0;
      const XMLSize_t produced = transcoder->transcodeFrom(bytes + offset, length - offset,
                                                           decoded, kDecodeBlock, eaten, sizes);
      if (produced == 0) break;  // a partial character at the end
      for (XMLSize_t i = 0; i < produced; ++i) {
        if (position.reached(target_line, target_column)) {
          found = true;
          break;
        }
        position.pass(decoded[i]);
        offset += sizes[i];
      }
      if (found) break;
    }
  } catch (...) {
    // Bytes the encoding does not allow: the rest counts a byte a column.
  }
  delete transcoder;
  // A transcoder may count the last character as more bytes than are left.
  if (offset > length) offset = length;
  if (!position.reached(target_line, target_column)) {
    // Past the decoded text: the remaining lines and columns in bytes.
    const uint32_t rest = byteColumnOffset(text + offset, length - offset,
                                           position.line == target_line
                                               ? target_column - position.column + 1
                                               : target_column,
                                           target_line - position.line + 1);
    offset += rest;
  }
  return offset > length ? length : offset;
}
