// CBL_XMLPARSE_CONVERT: the conversions of the XML PARSE registers between
// national text (UTF-16, low byte first) and the program's character set,
// which programs compiled by cblxml-cobc call for FUNCTION DISPLAY-OF
// (XML-NTEXT) and FUNCTION NATIONAL-OF (XML-TEXT).
//
// Both directions go through UTF-8 and the host's cobstringconvert, so the
// program's character set is the one every other text of the library uses
// (CBLXML_PROGRAM_CHARSET).  Nothing is lost silently and nothing fails: a
// character the destination lacks, or a byte the source set does not
// define, becomes the substitute ("?" in the program's set, U+FFFD in
// national text), one for one.  A third request tells a compiled XML PARSE
// whether the program's data is EBCDIC (the mode flag 2 of
// CBL_XMLPARSE_INTERFACE).
#include <cstdint>
#include <cstring>
#include <string>

#include "cblxml.h"
#include "base/memory.h"
#include "base/utf16.h"
#include "base/utf8.h"
#include "host/host_runtime.h"

namespace {

// The UTF-8 form of a national text; lone surrogates become U+FFFD.
std::string utf8OfNational(const unsigned char *text, size_t units) {
  std::string out;
  out.reserve(units * 2);
  char encoded[4];
  for (size_t i = 0; i < units; ++i) {
    uint32_t unit = text[2 * i] | (static_cast<uint32_t>(text[2 * i + 1]) << 8);
    uint32_t code_point = unit;
    if (cblxml_is_high_surrogate(unit) && i + 1 < units) {
      uint32_t next = text[2 * i + 2] | (static_cast<uint32_t>(text[2 * i + 3]) << 8);
      if (cblxml_is_low_surrogate(next)) {
        code_point = cblxml_code_point_of_pair(unit, next);
        ++i;
      } else {
        code_point = 0xFFFD;
      }
    } else if (cblxml_is_surrogate(unit)) {
      code_point = 0xFFFD;
    }
    out.append(encoded, cblxml_put_utf8(encoded, code_point));
  }
  return out;
}

// Converts with cobstringconvert into out; false when the host refuses.
bool convert(const void *source, size_t length, int32_t from, int32_t to, std::string *out) {
  if (length > INT32_MAX) return false;
  uint32_t needed = 0;
  if (cobstringconvert(source, static_cast<uint32_t>(length), from, nullptr, &needed, to, 0,
                       nullptr) != HOST_CONVERT_OK)
    return false;
  out->assign(needed, '\0');
  uint32_t written = needed;
  if (needed > 0 && cobstringconvert(source, static_cast<uint32_t>(length), from, &(*out)[0],
                                     &written, to, 0, nullptr) != HOST_CONVERT_OK)
    return false;
  out->resize(written);
  return true;
}

// UTF-8 into the program's set; what the set lacks becomes its "?".
std::string programOfUtf8(const std::string &utf8) {
  std::string out;
  if (convert(utf8.data(), utf8.size(), HOST_CODE_UTF8, HOST_CODE_PROGRAM, &out)) return out;
  std::string substitute;
  if (!convert("?", 1, HOST_CODE_UTF8, HOST_CODE_PROGRAM, &substitute)) substitute = "?";
  out.clear();
  const unsigned char *text = reinterpret_cast<const unsigned char *>(utf8.data());
  size_t at = 0;
  std::string one;
  while (at < utf8.size()) {
    size_t used = 0;
    cblxml_get_utf8_or_replacement(text + at, utf8.size() - at, &used);
    if (used == 0) used = 1;
    if (convert(text + at, used, HOST_CODE_UTF8, HOST_CODE_PROGRAM, &one))
      out += one;
    else
      out += substitute;
    at += used;
  }
  return out;
}

// The program's text as UTF-8; a byte the set does not define becomes
// U+FFFD.
std::string utf8OfProgram(const unsigned char *text, size_t length) {
  std::string out;
  if (convert(text, length, HOST_CODE_PROGRAM, HOST_CODE_UTF8, &out)) return out;
  out.clear();
  std::string one;
  for (size_t i = 0; i < length; ++i) {
    if (convert(text + i, 1, HOST_CODE_PROGRAM, HOST_CODE_UTF8, &one))
      out += one;
    else
      out += "\xEF\xBF\xBD";
  }
  return out;
}

// The national (UTF-16, low byte first) form of a UTF-8 text.
std::string nationalOfUtf8(const std::string &utf8) {
  std::string out;
  out.reserve(utf8.size() * 2);
  const unsigned char *text = reinterpret_cast<const unsigned char *>(utf8.data());
  size_t at = 0;
  unsigned char unit[2];
  while (at < utf8.size()) {
    size_t used = 0;
    uint32_t code_point = cblxml_get_utf8_or_replacement(text + at, utf8.size() - at, &used);
    if (used == 0) used = 1;
    at += used;
    if (code_point >= 0x10000) {
      cblxml_store_national_unit(unit, cblxml_high_surrogate_of(code_point));
      out.append(reinterpret_cast<char *>(unit), 2);
      cblxml_store_national_unit(unit, cblxml_low_surrogate_of(code_point));
    } else {
      cblxml_store_national_unit(unit, code_point);
    }
    out.append(reinterpret_cast<char *>(unit), 2);
  }
  return out;
}

}  // namespace

extern "C" int32_t CBL_XMLPARSE_CONVERT(const int32_t *direction, const void *const *source,
                                        const uint32_t *source_length, void **result,
                                        uint32_t *result_length) {
  if (result_length) *result_length = 0;
  if (direction && *direction == CBLXML_CONVERT_PROGRAM_MODE) {
    // The mode flag of the program's character set, no text.
    if (result_length) *result_length = host_program_charset_is_ebcdic() ? 2 : 0;
    return 0;
  }
  if (!result) return 0;
  cblxml_free(*result);
  *result = nullptr;
  if (!direction || !source || !*source || !source_length || !result_length) return 0;
  const unsigned char *text = static_cast<const unsigned char *>(*source);
  std::string converted;
  try {
    switch (*direction) {
      case CBLXML_CONVERT_NATIONAL_TO_PROGRAM:
        converted = programOfUtf8(utf8OfNational(text, *source_length / 2));
        break;
      case CBLXML_CONVERT_PROGRAM_TO_NATIONAL:
        converted = nationalOfUtf8(utf8OfProgram(text, *source_length));
        break;
      default:
        return 0;
    }
  } catch (...) {
    return 0;  // no memory: no result
  }
  if (converted.empty() || converted.size() > INT32_MAX) return 0;
  void *block = cblxml_copy_text(converted.data(), converted.size());
  if (!block) return 0;
  *result = block;
  *result_length = static_cast<uint32_t>(converted.size());
  return 0;
}
