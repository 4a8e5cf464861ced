// Construction and destruction of XmlDomHandlers, and the work that event
// mode does at construction: finding the document's encoding, rejecting a
// document whose encoding conflicts with the program, and decoding the
// document into the UTF-16 text that positions and exception texts refer to.
//
// Encoding detection, first match wins (national documents are not probed):
//   FE FF, or "<?xml " in UTF-16BE                       UTF-16BE
//   FF FE not followed by 00 00, or "<?xml " in UTF-16LE UTF-16LE
//   EF BB BF, or "<?xml " in ASCII                       UTF-8
//   00 00 FE FF, or "<?xml " in UCS-4BE                  UCS-4BE
//   FF FE 00 00, or "<?xml " in UCS-4LE                  UCS-4LE
//   EBCDIC program:  4C (EBCDIC "<")      data conversion library
//                    00 3C or 3C 00       reject kUtf16DocumentInEbcdicProgram
//                    3C                   reject kSingleByteDocumentInEbcdicProgram
//                    anything else        reject kGeneric
//   native program:  3C                   UTF-8
//                    "<?xml " in EBCDIC   IBM1140
//                    4C                   reject kEbcdicDocumentInNativeProgram
//                    anything else        data conversion library
// (the exception codes of parser/exception_codes.def).
// A found name is then checked against the document's XML declaration: a
// declared encoding wins, except that a generic "UTF-16" or "UCS-4" keeps
// the detected byte order; a declaration without an encoding is rejected
// where the program could not read the document (EBCDIC program and a
// Unicode document, native program and an EBCDIC document).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <typeinfo>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XML88591Transcoder.hpp>
#include <xercesc/util/XMLASCIITranscoder.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUTF8Transcoder.hpp>
#include <xercesc/util/XMLWin1252Transcoder.hpp>
#include <xercesc/util/XMLString.hpp>

#include "cblxml.h"
#include "host/data_conversion.h"
#include "base/memory.h"
#include "base/text_scan.hpp"
#include "base/utf16.h"
#include "parser/exception_codes.hpp"
#include "parser/parse_driver.hpp"
#include "parser/xml_dom_handlers.hpp"
#include "parser/xml_chars.hpp"
#include "parser/content_events.hpp"
#include "parser/event_queue.hpp"
#include "parser/handlers_setup.hpp"
#include "parser/line_starts.hpp"

namespace {

// Block size of every transcoder the handlers make.
constexpr XMLSize_t kTranscoderBlockSize = 4096;
// Longest encoding name handed to the transcoding service.
constexpr XMLSize_t kLongestEncodingName = 40;

constexpr XMLCh kUtf16BigEndian[] = u"UTF-16BE";
constexpr XMLCh kUtf16LittleEndian[] = u"UTF-16LE";
constexpr XMLCh kUtf8[] = u"UTF-8";
constexpr XMLCh kUcs4BigEndian[] = u"UCS-4BE";
constexpr XMLCh kUcs4LittleEndian[] = u"UCS-4LE";
constexpr XMLCh kIbm1140[] = u"IBM1140";
constexpr XMLCh kGenericUtf16[] = u"UTF-16";
constexpr XMLCh kGenericUcs4[] = u"UCS-4";

// "<?xml " in each form the table looks for.
constexpr unsigned char kDeclarationUtf16BigEndian[] = {0x00, 0x3C, 0x00, 0x3F, 0x00, 0x78,
                                                         0x00, 0x6D, 0x00, 0x6C, 0x00, 0x20};
constexpr unsigned char kDeclarationUtf16LittleEndian[] = {
    0x3C, 0x00, 0x3F, 0x00, 0x78, 0x00, 0x6D, 0x00, 0x6C, 0x00, 0x20, 0x00};
constexpr unsigned char kDeclarationAscii[] = {0x3C, 0x3F, 0x78, 0x6D, 0x6C, 0x20};
constexpr unsigned char kDeclarationUcs4BigEndian[] = {
    0x00, 0x00, 0x00, 0x3C, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x78,
    0x00, 0x00, 0x00, 0x6D, 0x00, 0x00, 0x00, 0x6C, 0x00, 0x00, 0x00, 0x20};
constexpr unsigned char kDeclarationUcs4LittleEndian[] = {
    0x3C, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x78, 0x00, 0x00, 0x00,
    0x6D, 0x00, 0x00, 0x00, 0x6C, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00};
constexpr unsigned char kDeclarationEbcdic[] = {0x4C, 0x6F, 0xA7, 0x94, 0x93, 0x40};

constexpr unsigned char kEbcdicLessThan = 0x4C;
constexpr unsigned char kAsciiLessThan = 0x3C;

// Whether the document begins with the given bytes.
template <size_t N>
bool beginsWith(const XMLByte *bytes, uint32_t length, const unsigned char (&prefix)[N]) {
  return length >= N && memcmp(bytes, prefix, N) == 0;
}
bool beginsWith(const XMLByte *bytes, uint32_t length,
                std::initializer_list<unsigned char> prefix) {
  if (length < prefix.size()) return false;
  size_t i = 0;
  for (unsigned char byte : prefix) {
    if (bytes[i++] != byte) return false;
  }
  return true;
}

// Outcome of the detection table: a name, the data conversion library
// (name null, code 0), or a rejection code.
struct Detection {
  const XMLCh *name;
  int32_t reject_code;
};

Detection detectEncoding(const XMLByte *bytes, uint32_t length, bool ebcdic_program) {
  if (beginsWith(bytes, length, {0xFE, 0xFF}) ||
      beginsWith(bytes, length, kDeclarationUtf16BigEndian))
    return {kUtf16BigEndian, 0};
  if ((beginsWith(bytes, length, {0xFF, 0xFE}) &&
       !beginsWith(bytes, length, {0xFF, 0xFE, 0x00, 0x00})) ||
      beginsWith(bytes, length, kDeclarationUtf16LittleEndian))
    return {kUtf16LittleEndian, 0};
  if (beginsWith(bytes, length, {0xEF, 0xBB, 0xBF}) ||
      beginsWith(bytes, length, kDeclarationAscii))
    return {kUtf8, 0};
  if (beginsWith(bytes, length, {0x00, 0x00, 0xFE, 0xFF}) ||
      beginsWith(bytes, length, kDeclarationUcs4BigEndian))
    return {kUcs4BigEndian, 0};
  if (beginsWith(bytes, length, {0xFF, 0xFE, 0x00, 0x00}) ||
      beginsWith(bytes, length, kDeclarationUcs4LittleEndian))
    return {kUcs4LittleEndian, 0};
  if (ebcdic_program) {
    if (length >= 1 && bytes[0] == kEbcdicLessThan) return {nullptr, 0};
    if (beginsWith(bytes, length, {0x00, 0x3C}) || beginsWith(bytes, length, {0x3C, 0x00}))
      return {nullptr, xml_code::kUtf16DocumentInEbcdicProgram};
    if (length >= 1 && bytes[0] == kAsciiLessThan)
      return {nullptr, xml_code::kSingleByteDocumentInEbcdicProgram};
    return {nullptr, xml_code::kGeneric};
  }
  if (length >= 1 && bytes[0] == kAsciiLessThan) return {kUtf8, 0};
  if (beginsWith(bytes, length, kDeclarationEbcdic)) return {kIbm1140, 0};
  if (length >= 1 && bytes[0] == kEbcdicLessThan)
    return {nullptr, xml_code::kEbcdicDocumentInNativeProgram};
  return {nullptr, 0};
}


// The number of units of text up to its first zero unit, at most limit.
uint32_t unitsBeforeZero(const XMLCh *text, size_t limit) {
  size_t n = 0;
  while (n < limit && text[n] != 0) ++n;
  return static_cast<uint32_t>(n);
}

// Transcodes all count bytes into out (count + 1 units, of which the last
// is kept for the terminator); false when the transcoder throws or stops
// before the end.  No call asks for more characters than the transcoder's
// block size: a transcoder of the platform's service keeps a work array of
// that many entries, one per character, and writes past it otherwise.
bool transcodeWhole(xercesc::XMLTranscoder *transcoder, const XMLByte *bytes, size_t count,
                    XMLCh *out, unsigned char *sizes, size_t *produced) {
  const XMLSize_t block = transcoder->getBlockSize() > 0 ? transcoder->getBlockSize() : 1;
  size_t done = 0;
  size_t written = 0;
  try {
    while (done < count) {
      XMLSize_t eaten = 0;
      XMLSize_t room = count - written < block ? count - written : block;
      XMLSize_t made = transcoder->transcodeFrom(bytes + done, count - done, out + written,
                                                 room, eaten, sizes);
      // A transcoder may work in blocks; one that makes no progress has met
      // bytes it cannot take (an incomplete last character).
      if (eaten == 0) return false;
      done += eaten;
      written += made;
    }
  } catch (...) {  // a transcoding error, or the parser's out-of-memory report
    return false;
  }
  *produced = written;
  return true;
}

// The bytes up to and including the first "?>", where an XML declaration
// that opens the document ends; all count bytes when there is none.
size_t declarationExtent(const XMLByte *bytes, size_t count) {
  const void *found = count >= 2 ? memmem(bytes, count, "?>", 2) : nullptr;
  if (found == nullptr) return count;
  return size_t(static_cast<const XMLByte *>(found) - bytes) + 2;
}

// Whether the transcoder is one of the parser's own that decode each ASCII
// byte to the character of the same value and keep no state from one call
// to the next (UTF-8, US-ASCII, ISO-8859-1, Windows-1252).  A transcoder of
// the platform's service may carry a partial character over between calls,
// so it only ever decodes a document whole.
bool decodesAsciiToItself(xercesc::XMLTranscoder *transcoder) {
  if (transcoder == nullptr) return false;
  const std::type_info &kind = typeid(*transcoder);
  return kind == typeid(xercesc::XMLUTF8Transcoder) ||
         kind == typeid(xercesc::XMLASCIITranscoder) ||
         kind == typeid(xercesc::XML88591Transcoder) ||
         kind == typeid(xercesc::XMLWin1252Transcoder);
}

// The locale's conversion of the bytes as a whole, else byte by byte with
// "?" for a byte that does not convert.  Characters beyond U+FFFF become
// surrogate pairs; out holds count + 1 units (a character takes at least one
// byte, and one beyond U+FFFF at least two in every multibyte encoding that
// has such characters).
size_t decodeWithLocale(const XMLByte *bytes, size_t count, XMLCh *out) {
  mbstate_t state;
  memset(&state, 0, sizeof state);
  size_t written = 0;
  size_t at = 0;
  bool whole = true;
  while (at < count) {
    wchar_t wide = 0;
    size_t used = mbrtowc(&wide, reinterpret_cast<const char *>(bytes + at), count - at, &state);
    if (used == size_t(-1) || used == size_t(-2)) {
      whole = false;
      break;
    }
    if (used == 0) used = 1;  // a zero byte: the text ends there anyway
    uint32_t code_point = static_cast<uint32_t>(wide);
    if (code_point > 0xFFFF && code_point <= 0x10FFFF && used >= 2 && written + 2 <= count) {
      out[written++] = cblxml_high_surrogate_of(code_point);
      out[written++] = cblxml_low_surrogate_of(code_point);
    } else {
      out[written++] = code_point > 0xFFFF ? XMLCh(u'?') : static_cast<XMLCh>(code_point);
    }
    at += used;
  }
  if (whole) return written;
  written = 0;
  for (at = 0; at < count; ++at) {
    memset(&state, 0, sizeof state);
    wchar_t wide = 0;
    size_t used = mbrtowc(&wide, reinterpret_cast<const char *>(bytes + at), 1, &state);
    bool converted = used != size_t(-1) && used != size_t(-2) && uint32_t(wide) <= 0xFFFF;
    out[written++] = converted ? static_cast<XMLCh>(wide) : XMLCh(u'?');
  }
  return written;
}

// The value of the first "encoding" pseudo-attribute in declaration (a
// NUL-terminated UTF-16 text), upper-cased, in a new string of cblxml_allocate; null
// when there is none or memory runs out.  found tells which.
XMLCh *declaredEncoding(const XMLCh *declaration, uint32_t length, bool *found) {
  *found = false;
  static constexpr XMLCh kEncoding[] = u"encoding";
  const size_t word = 8;
  const XMLCh *at = nullptr;
  for (uint32_t i = 0; i + word <= length; ++i) {
    if (memcmp(declaration + i, kEncoding, word * sizeof(XMLCh)) == 0) {
      at = declaration + i + word;
      break;
    }
  }
  if (at == nullptr) return nullptr;
  *found = true;
  while (isXmlSpace(*at)) ++at;
  if (*at == u'=') ++at;
  auto *value = static_cast<XMLCh *>(cblxml_allocate_zeroed((size_t(length) + 1) * sizeof(XMLCh)));
  if (value == nullptr) return nullptr;
  // A value that cannot be read completely is taken as far as it was copied.
  readQuotedValue(value, &at);
  for (XMLCh *c = value; *c != 0; ++c) {
    if (*c >= u'a' && *c <= u'z') *c = static_cast<XMLCh>(*c - u'a' + u'A');
  }
  return value;
}

}  // namespace

// Only a well-formed encoding name (ASCII letters, digits, ".",
// "_" and "-", a letter first) of a sane length reaches the service: its
// converter lookup copies a name into a fixed buffer after converting it to
// UTF-8, and a long name of other characters overran that buffer.
xercesc::XMLTranscoder *makeEncodingTranscoder(const XMLCh *name) {
  if (name == nullptr || xercesc::XMLPlatformUtils::fgTransService == nullptr) return nullptr;
  if (xercesc::XMLString::stringLen(name) > kLongestEncodingName ||
      !xercesc::XMLString::isValidEncName(name))
    return nullptr;
  try {
    xercesc::XMLTransService::Codes result;
    return xercesc::XMLPlatformUtils::fgTransService->makeNewTranscoderFor(
        name, result, kTranscoderBlockSize, xercesc::XMLPlatformUtils::fgMemoryManager);
  } catch (...) {  // a transcoding error, or the parser's out-of-memory report
    return nullptr;
  }
}

XMLCh *XmlDomHandlers::decodeDocument(xercesc::XMLTranscoder *with, const XMLByte *bytes,
                                      size_t count, uint32_t *characters) {
  *characters = 0;
  if (bytes == nullptr) count = 0;
  if (count > SIZE_MAX / sizeof(XMLCh) - 1) return nullptr;
  auto *out = static_cast<XMLCh *>(cblxml_allocate((count + 1) * sizeof(XMLCh)));
  if (out == nullptr) return nullptr;
  size_t produced = 0;
  bool transcoded = false;
  if (with != nullptr && count > 0) {
    auto *sizes = static_cast<unsigned char *>(cblxml_allocate(count + 1));
    if (sizes != nullptr) {
      transcoded = transcodeWhole(with, bytes, count, out, sizes, &produced);
      cblxml_free(sizes);
    }
  }
  if (!transcoded) produced = decodeWithLocale(bytes, count, out);
  out[produced] = 0;
  size_t skip = produced > 0 && out[0] == 0xFEFF ? 1 : 0;
  if (skip) memmove(out, out + 1, produced * sizeof(XMLCh));
  *characters = unitsBeforeZero(out, produced - skip);
  return out;
}

XmlDomHandlers::XmlDomHandlers(const void *document, uint32_t length, void **result,
                               xd_parse_error **report, uint32_t mode_word,
                               EventBlocks *blocks, DocumentSurvey *survey)
    : mode(mode_word) {
  if ((mode_word & XE_PARSE_BUILD_TREE) == 0) event_blocks = blocks;
  // The transcoding service exists only once the parser is initialised; a
  // handler made outside the driver initialises it too.
  initialiseParserOnce();
  const auto *bytes = static_cast<const XMLByte *>(document);
  if (bytes == nullptr) length = 0;
  if (mode & XE_PARSE_BUILD_TREE) {
    setUpTreeMode(result, report);
  } else {
    setUpEventMode(bytes, length, result, survey);
  }
}

void XmlDomHandlers::setUpTreeMode(void **result, xd_parse_error **report) {
  build_tree = true;
  national = false;
  // Node texts of a document that declares no encoding are UTF-8, the
  // encoding such a document has; the locale's conversion would turn every
  // character outside a C locale's ASCII into "?".  A declared encoding
  // replaces this transcoder when the declaration is read.
  transcoder = makeEncodingTranscoder(xercesc::XMLUni::fgUTF8EncodingString);
  if (result != nullptr) {
    DomNode *node = nullptr;
    if (xe_xml_dom_doc_node(&node) == 0 && node != nullptr) {
      document_node = node;
      current_node = node;
      // The tree is built in the document node's blocks; without them
      // (memory ran out) node by node.
      openNodeBlocks(node);
    } else {
      // A tree was asked for and none can be built: the parse fails rather
      // than report a document without its tree.
      xe_xml_dom_free_node(node, 0);
      memory_ran_out = true;
    }
    *result = document_node;
  }
  if (report != nullptr && *report != nullptr) {
    error_report = *report;
    error_report->column = 0;
    error_report->line = 0;
    error_report->code = 0;
    error_report->xml_domain = 0;
    error_report->message = nullptr;
  }
}

void XmlDomHandlers::rejectDocument(const XMLByte *bytes, uint32_t length, int32_t code) {
  abandon = true;
  char *raw = nullptr;
  // length + 1 overflows only where size_t is 32 bits wide.
  if (sizeof(size_t) > sizeof(uint32_t) || length < UINT32_MAX) {
    raw = static_cast<char *>(cblxml_allocate(size_t(length) + 1));
    if (raw != nullptr) {
      if (length > 0) memcpy(raw, bytes, length);
      raw[length] = 0;
    }
  }
  queueEventOwned("EXCEPTION", raw, raw != nullptr ? size_t(length) + 1 : 0, code);
  if (raw == nullptr) memory_ran_out = true;  // the program gets the exception without text
}

void XmlDomHandlers::decodeThroughDataConversion(const XMLByte *bytes, uint32_t length) {
  // An EBCDIC program's data is converted as EBCDIC even where the
  // character-set setting is missing or names an ASCII-based set.
  int options = (mode & XE_PARSE_EBCDIC) != 0 ? DM_INIT_EBCDIC_PROGRAM : 0;
  dm_handle = DMInit(national ? DM_KIND_NATIONAL : DM_KIND_ALPHANUMERIC, options, 0, 0, 0);
  if (dm_handle == nullptr) {
    // No conversion for the program's character set: the locale decodes.
    text = decodeDocument(nullptr, bytes, length, &text_length);
    return;
  }
  // The UTF-8 transcoder serves convertText even when the document came out
  // empty, so no conversion ever lacks it.
  transcoder = makeEncodingTranscoder(kUtf8);
  uint32_t capacity = length > UINT32_MAX / 2 ? 0 : 2 * length;
  char *work = capacity == 0 ? nullptr : static_cast<char *>(cblxml_allocate_zeroed(capacity));
  uint32_t size = 0;
  if (work != nullptr) {
    dm_length = length;
    if (DMGetCblData(dm_handle, &dm_length, bytes, DM_TEXT_PLAIN, work, &size) != 0) size = 0;
  }
  if (size != 0) {
    text = decodeDocument(transcoder, reinterpret_cast<const XMLByte *>(work), size,
                          &text_length);
    converted_document = work;
    converted_size = size;
  } else {
    cblxml_free(work);
    text = static_cast<XMLCh *>(cblxml_allocate_zeroed(sizeof(XMLCh)));
    text_length = 0;
    converted_document = static_cast<char *>(cblxml_allocate_zeroed(1));
    converted_size = 0;
  }
}

bool XmlDomHandlers::checkEncodingDeclaration(const XMLByte *bytes, uint32_t length,
                                              const XMLCh *probe, uint32_t probe_length,
                                              const XMLCh *detected) {
  // The declaration ends at the first "?>".
  uint32_t end = probe_length;
  for (uint32_t i = 0; i + 1 < probe_length; ++i) {
    if (probe[i] == u'?' && probe[i + 1] == u'>') {
      end = i + 2;
      break;
    }
  }
  auto *declaration = static_cast<XMLCh *>(cblxml_allocate((size_t(end) + 1) * sizeof(XMLCh)));
  if (declaration == nullptr) return false;
  memcpy(declaration, probe, size_t(end) * sizeof(XMLCh));
  declaration[end] = 0;
  bool found = false;
  XMLCh *value = declaredEncoding(declaration, end, &found);
  cblxml_free(declaration);
  bool ebcdic_program = (mode & XE_PARSE_EBCDIC) != 0;
  if (!found) {
    using xercesc::XMLString;
    if (ebcdic_program) {
      if (XMLString::equals(detected, kUtf8)) {
        rejectDocument(bytes, length, xml_code::kSingleByteDocumentInEbcdicProgram);
      } else if (XMLString::equals(detected, kUtf16BigEndian) ||
                 XMLString::equals(detected, kUtf16LittleEndian)) {
        rejectDocument(bytes, length, xml_code::kUtf16DocumentInEbcdicProgram);
      } else {
        rejectDocument(bytes, length, xml_code::kGeneric);
      }
    } else if (XMLString::equals(detected, kIbm1140)) {
      rejectDocument(bytes, length, xml_code::kEbcdicDocumentInNativeProgram);
    }
    return false;
  }
  if (value == nullptr) return false;
  bool replaced = false;
  const XMLCh *declared = normalizeEncodingName(value);
  if (!xercesc::XMLString::equals(declared, detected) &&
      !xercesc::XMLString::equals(declared, kGenericUtf16) &&
      !xercesc::XMLString::equals(declared, kGenericUcs4)) {
    delete transcoder;
    transcoder = makeEncodingTranscoder(declared);
    text_transcoder_seen = nullptr;  // the new one may have the old one's address
    replaced = true;
  }
  cblxml_free(value);
  return replaced;
}

void XmlDomHandlers::setUpEventMode(const XMLByte *bytes, uint32_t length, void **result,
                                    DocumentSurvey *survey) {
  // A survey of these very bytes answers what set-up would otherwise read
  // the whole document for.
  if (survey != nullptr && (survey->bytes == nullptr || survey->bytes != bytes)) survey = nullptr;
  build_tree = false;
  national = (mode & XE_PARSE_NATIONAL) != 0;
  tail = result != nullptr ? static_cast<xd_parse_info *>(*result) : nullptr;
  Detection detection{nullptr, 0};
  if (!national) detection = detectEncoding(bytes, length, (mode & XE_PARSE_EBCDIC) != 0);
  if (detection.reject_code != 0) {
    rejectDocument(bytes, length, detection.reject_code);
  } else if (detection.name == nullptr) {
    decodeThroughDataConversion(bytes, length);
  } else {
    transcoder = makeEncodingTranscoder(detection.name);
    // An ASCII document in an encoding that decodes ASCII to itself needs
    // only its declaration decoded, to learn its encoding (the declaration
    // ends at the first "?>"); any other is decoded whole.
    bool ascii = (survey != nullptr || cblxml_is_ascii(bytes, length)) &&
                 decodesAsciiToItself(transcoder);
    size_t probed = ascii ? declarationExtent(bytes, length) : length;
    uint32_t probe_length = 0;
    XMLCh *probe = decodeDocument(transcoder, bytes, probed, &probe_length);
    static constexpr XMLCh kDeclarationStart[] = u"<?xml";
    if (probe != nullptr && probe_length >= 5 &&
        memcmp(probe, kDeclarationStart, 5 * sizeof(XMLCh)) == 0) {
      bool replaced =
          checkEncodingDeclaration(bytes, length, probe, probe_length, detection.name);
      if (!abandon && replaced) {
        // The declaration chose another encoding: decode again with it, the
        // whole document unless its bytes still stand for the text.
        cblxml_free(probe);
        ascii = ascii && decodesAsciiToItself(transcoder);
        probed = ascii ? probed : length;
        probe = decodeDocument(transcoder, bytes, probed, &probe_length);
      }
    }
    if (ascii && probe != nullptr) {
      // The bytes are the text: nothing more to decode.
      cblxml_free(probe);
      probe = nullptr;
      ascii_text = bytes;
      ascii_size = length;
      if (survey != nullptr) {
        probe_length = survey->first_zero;
      } else {
        const void *zero = memchr(bytes, 0, length);
        probe_length = zero != nullptr ? uint32_t(static_cast<const XMLByte *>(zero) - bytes)
                                       : length;
      }
    }
    text = probe;
    text_length = probe != nullptr || ascii_text != nullptr ? probe_length : 0;
    // Alphanumeric event texts are measured up to their first zero byte: in
    // an encoding whose characters hold zero bytes (UTF-16, UCS-4) every text
    // would end after its first character.  Such a document's texts are
    // delivered in UTF-8 instead.
    if (!abandon && transcoder != nullptr && !transcoderWritesSingleBytes(transcoder))
      utf8_text_transcoder = makeEncodingTranscoder(xercesc::XMLUni::fgUTF8EncodingString);
  }
  if (abandon) {
    cblxml_free(text);
    text = nullptr;
    text_length = 0;
    ascii_text = nullptr;
    ascii_size = 0;
  }
  if (survey != nullptr && !abandon && text == nullptr && ascii_text == bytes) {
    // The survey's table covers the bytes after a zero byte too: those
    // lines start beyond the text, and charOffset cuts every offset in
    // them to its end, as it cuts a line the table does not hold.
    line_starts = survey->line_starts;
    line_count = survey->line_count;
    survey->line_starts = nullptr;
    return;
  }
  line_starts = buildLineStarts(chars(), text_length, &line_count);
  // Without the table every position reads as the end of the text, and the
  // texts that positions cut (a declaration, an exception) would be wrong:
  // the parse goes on as one that lost part of its document.
  if (line_starts == nullptr && (text != nullptr || ascii_text != nullptr)) memory_ran_out = true;
}

const XMLCh *XmlDomHandlers::decodedText() {
  if (text == nullptr && ascii_text != nullptr) {
    uint32_t decoded_length = 0;
    text = decodeDocument(transcoder, ascii_text, ascii_size, &decoded_length);
    // An exception or declaration loses its text.
    if (text == nullptr) memory_ran_out = true;
  }
  return text;
}

XmlDomHandlers::~XmlDomHandlers() {
  // The tree is the caller's now; what a program adds to it later is made
  // node by node.
  if (build_tree) {
    endTreeText(*this);
    closeNodeBlocks(document_node);
  }
  cblxml_free(held_white);
  cblxml_free(text);
  cblxml_free(line_starts);
  cblxml_free(converted_document);
  cblxml_free(conversion_scratch);
  cblxml_free(tag_scratch);
  delete transcoder;
  delete utf8_text_transcoder;
  if (dm_handle != nullptr) DMTerm(dm_handle);
}

void XmlDomHandlers::resetErrors() { abandon = false; }
