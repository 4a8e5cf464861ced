// Life of a data conversion handle: DMInit and DMTerm.
#include <new>

#include "host/data_conversion.h"
#include "host/data_conversion_handle.h"
#include "host/host_runtime.h"

namespace {

const char *documentCharset(DocumentKind kind, const char *program_charset) {
  return kind == DOCUMENT_NATIONAL ? NATIONAL_CHARSET : program_charset;
}

}  // namespace

DMHandle::DMHandle(DocumentKind document_kind, const char *charset, char point, char separator)
    : kind(document_kind),
      decimal_point(point),
      digit_separator(separator),
      program_charset(charset),
      document_to_utf8(documentCharset(document_kind, charset), "UTF-8"),
      utf8_to_document("UTF-8", documentCharset(document_kind, charset)),
      national_to_program(NATIONAL_CHARSET, program_charset.c_str()),
      program_to_national(program_charset.c_str(), NATIONAL_CHARSET),
      program_to_ascii(program_charset.c_str(), "ISO-8859-1"),
      ascii_to_program("ISO-8859-1", program_charset.c_str()) {}

DMHandle *createConversionHandle(int kind, const char *program_charset, int decimal_point,
                                 int digit_separator) {
  if (program_charset == nullptr) return nullptr;
  if (kind != DOCUMENT_NATIONAL && kind != DOCUMENT_ALPHANUMERIC) return nullptr;
  char point = decimal_point == 0 ? '.' : static_cast<char>(decimal_point);
  char separator = digit_separator == 0 ? ',' : static_cast<char>(digit_separator);
  if (decimal_point < 0 || decimal_point > 0x7F || digit_separator < 0 || digit_separator > 0x7F ||
      point == separator)
    return nullptr;

  DMHandle *handle = new (std::nothrow)
      DMHandle(static_cast<DocumentKind>(kind), program_charset, point, separator);
  if (handle == nullptr) return nullptr;
  // Refuse a character set that iconv cannot convert now, rather than fail
  // each conversion later: the document directions, and the program's set
  // that record display text is in.
  if (!handle->document_to_utf8.ready() || !handle->utf8_to_document.ready() ||
      !handle->program_to_ascii.ready()) {
    delete handle;
    return nullptr;
  }
  return handle;
}

DMHandle *DMInit(int kind, int, int, int decimal_point, int digit_separator) {
  return createConversionHandle(kind, host_program_charset(), decimal_point, digit_separator);
}

void DMTerm(DMHandle *handle) { delete handle; }
