// Document loading, the remainder of a source that holds several documents:
// the byte offset at which the parser stopped, from the line and column it
// reports.  The parser counts columns in characters (UTF-16 units) of the
// decoded text, so the offset is found by decoding the text again in the
// document's own encoding, with the byte size of every character, and
// counting lines and columns as the parser does.
#include <cstring>
#include <initializer_list>

#include <xercesc/framework/XMLRecognizer.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>

#include "parser/parse_driver.hpp"
#include "parser/xml_dom_handlers.hpp"
#include "transport/document_load.h"

namespace {

using xercesc::XMLRecognizer;

// Characters decoded per round.
constexpr XMLSize_t kDecodeBlock = 1024;
// Longest encoding name read from a declaration.
constexpr size_t kLongestEncodingName = 40;

// Byte-order marks the parser skips before column 1 of line 1.
size_t byteOrderMarkSize(const unsigned char *bytes, size_t length,
                         XMLRecognizer::Encodings family) {
  auto starts = [&](std::initializer_list<unsigned char> mark) {
    if (length < mark.size()) return false;
    return std::memcmp(bytes, mark.begin(), mark.size()) == 0;
  };
  switch (family) {
    case XMLRecognizer::UTF_8: return starts({0xEF, 0xBB, 0xBF}) ? 3 : 0;
    case XMLRecognizer::UTF_16B: return starts({0xFE, 0xFF}) ? 2 : 0;
    case XMLRecognizer::UTF_16L: return starts({0xFF, 0xFE}) ? 2 : 0;
    case XMLRecognizer::UCS_4B: return starts({0x00, 0x00, 0xFE, 0xFF}) ? 4 : 0;
    case XMLRecognizer::UCS_4L: return starts({0xFF, 0xFE, 0x00, 0x00}) ? 4 : 0;
    default: return 0;
  }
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

// The transcoder the parser decodes text with: the family from the first
// bytes, refined by the declared encoding where the family allows one.
xercesc::XMLTranscoder *documentTranscoder(const unsigned char *bytes, size_t length) {
  const XMLRecognizer::Encodings family =
      XMLRecognizer::basicEncodingProbe(bytes, length < 64 ? length : 64);
  // The recogniser's names ("UTF-16 (LE)") go through the alias table.
  const XMLCh *family_name =
      XmlDomHandlers::normalizeEncodingName(XMLRecognizer::nameForEncoding(family));
  xercesc::XMLTranscoder *probe = makeEncodingTranscoder(family_name);
  if (probe == nullptr) return nullptr;
  if (family != XMLRecognizer::UTF_8 && family != XMLRecognizer::US_ASCII &&
      family != XMLRecognizer::EBCDIC)
    return probe;  // UTF-16 and UCS-4 keep the byte order found
  // The declaration lies in the first line: decode a little of it.
  XMLCh decoded[200];
  unsigned char sizes[200];
  XMLSize_t eaten = 0, produced = 0;
  const size_t skip = byteOrderMarkSize(bytes, length, family);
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
  xercesc::XMLTranscoder *declared = makeEncodingTranscoder(XmlDomHandlers::normalizeEncodingName(name));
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
  xercesc::XMLTranscoder *transcoder = documentTranscoder(bytes, length);
  if (transcoder == nullptr) return byteColumnOffset(text, length, target_column, target_line);

  const XMLRecognizer::Encodings family =
      XMLRecognizer::basicEncodingProbe(bytes, length < 64 ? length : 64);
  uint32_t offset = static_cast<uint32_t>(byteOrderMarkSize(bytes, length, family));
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
