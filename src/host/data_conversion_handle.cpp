// Life of a data conversion handle: DMInit and DMTerm.
#include <ctype.h>
#include <string.h>

#include <new>
#include <string>

#include "host/data_conversion.h"
#include "host/data_conversion_handle.hpp"
#include "base/charset_fast_paths.h"
#include "host/host_runtime.h"

namespace {

// A decimal point or digit separator: 0 (the default) or an ASCII
// punctuation mark that no number uses otherwise.
bool isPunctuation(int character) {
  if (character == 0) return true;
  // The range test comes first because ispunct is defined only for unsigned char values and EOF; a
  // negative or oversized argument is refused before it gets there.
  if (character < 0 || character > 0x7F || !ispunct(character)) return false;
  return strchr("+-$*", character) == nullptr;
}

const char *documentCharset(DocumentKind kind, const char *program_charset) {
  return kind == DOCUMENT_NATIONAL ? NATIONAL_CHARSET : program_charset;
}

}  // namespace

// charset must not be null, since it initializes a std::string; createConversionHandle checks that
// beforehand. The national converters read the program_charset member, so it has to stay declared
// ahead of them in the struct. Both byte tables remain zero until buildByteTables runs.
DMHandle::DMHandle(DocumentKind document_kind, const char *charset, char point, char separator)
    : kind(document_kind),
      decimal_point(point),
      digit_separator(separator),
      program_charset(charset),
      document_to_utf8(documentCharset(document_kind, charset), "UTF-8"),
      utf8_to_document("UTF-8", documentCharset(document_kind, charset)),
      ascii_byte_to_program(),
      program_byte_to_ascii(),
      ebcdic(false),
      national_to_program(NATIONAL_CHARSET, program_charset.c_str()),
      program_to_national(program_charset.c_str(), NATIONAL_CHARSET),
      national_high_first_to_program(NATIONAL_HIGH_FIRST_CHARSET, program_charset.c_str()),
      program_to_national_high_first(program_charset.c_str(), NATIONAL_HIGH_FIRST_CHARSET),
      program_utf8(host_set_kind_of_name(charset) == HOST_SET_UTF8) {}

bool DMHandle::buildByteTables() {
  memset(ascii_byte_to_program, 0, sizeof ascii_byte_to_program);
  // 0xFF can mark "no ASCII character" because ASCII ends at 0x7F, while 0 has to stay free for
  // the NUL entry set below.
  memset(program_byte_to_ascii, 0xFF, sizeof program_byte_to_ascii);
  CharsetConverter to_program("ASCII", program_charset.c_str());
  if (!to_program.ready()) return false;
  // The converter writes '?' for a character the set lacks: such a result
  // is no mapping (except for '?' itself).
  unsigned char question_mark = 0;
  char question = '?';
  if (to_program.convert(&question, 1, &question_mark, 1) != 1) return false;
  // Starts at 1 because a 0 in ascii_byte_to_program means "no mapping".
  for (int character = 1; character < 128; ++character) {
    char ascii = static_cast<char>(character);
    unsigned char converted[8];
    // Only a one-byte result can go in the tables; a character that converts to several bytes, or
    // to none, stays unmapped.
    if (to_program.convert(&ascii, 1, converted, sizeof converted) != 1) continue;
    if (converted[0] == question_mark && character != '?') continue;
    ascii_byte_to_program[character] = converted[0];
    program_byte_to_ascii[converted[0]] = static_cast<unsigned char>(character);
  }
  // A NUL byte must read as NUL, which isNumberTextBlank skips. Left at 0xFF, programToAscii would
  // turn it into 0x7F and a NUL-padded number would be rejected.
  program_byte_to_ascii[0] = 0;
  for (char needed : std::string("0123456789+-., ")) {
    if (ascii_byte_to_program[static_cast<unsigned char>(needed)] == 0) return false;
  }
  // Tells the digit encodings apart: '0' is 0xF0 in EBCDIC but 0x30 in ASCII-based sets.
  ebcdic = ascii_byte_to_program[static_cast<unsigned char>('0')] == 0xF0;
  return true;
}

DMHandle *createConversionHandle(int kind, const char *program_charset, int decimal_point,
                                 int digit_separator) {
  if (program_charset == nullptr) return nullptr;
  if (kind != DOCUMENT_NATIONAL && kind != DOCUMENT_ALPHANUMERIC) return nullptr;
  char point = decimal_point == 0 ? '.' : static_cast<char>(decimal_point);
  char separator = digit_separator == 0 ? ',' : static_cast<char>(digit_separator);
  // Point and separator are compared after the defaults are filled in: a decimal point of ',' with
  // separator 0 gives ',' twice and is refused, so a decimal-comma caller must pass both ',' and
  // '.'.
  if (!isPunctuation(decimal_point) || !isPunctuation(digit_separator) || point == separator)
    return nullptr;

  DMHandle *handle = nullptr;
  try {
    handle = new DMHandle(static_cast<DocumentKind>(kind), program_charset, point, separator);
    // Refuse a character set that iconv cannot convert now, rather than
    // fail each conversion later: the document directions, and the
    // program's set that record display text is in.
    if (handle->document_to_utf8.ready() && handle->utf8_to_document.ready() &&
        handle->buildByteTables())
      return handle;
  } catch (const std::bad_alloc &) {
  }
  // Reached when a check fails or memory runs out. If new itself threw, handle is still null and
  // the delete does nothing.
  delete handle;
  return nullptr;
}

DMHandle *DMInit(int kind, int options, int, int decimal_point, int digit_separator) {
  const char *charset = (options & DM_INIT_EBCDIC_PROGRAM) != 0 ? host_ebcdic_program_charset()
                                                                : host_program_charset();
  return createConversionHandle(kind, charset, decimal_point, digit_separator);
}

// Ends the caller's ownership of a handle from DMInit; null is accepted, as delete ignores it.
void DMTerm(DMHandle *handle) { delete handle; }
