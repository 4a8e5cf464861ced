// Record items: DMGetCblData and DMSetCblData with a ConversionDescription.
// Every value passes through display text in the program's character set;
// numbers go through a DecimalNumber in ASCII, mapped to and from the
// program's set by the handle's byte tables.
#include <stdint.h>
#include <string.h>

#include <stdexcept>
#include <string>

#include "host/data_conversion.h"
#include "host/data_conversion_handle.hpp"
#include "host/data_conversion_number.hpp"
#include "host/host_runtime.h"

namespace {

// The destination of a get holds 16 x size + 1 bytes (see the header).
uint64_t getCapacity(const ItemView &item) { return uint64_t{16} * item.size(); }

// A UTF-16 unit gives at most three bytes of text, a pair of units four.
// Saturated where size_t is 32 bits wide: the allocation then fails and
// the entry reports DM_NO_MEMORY.
size_t nationalTextCapacity(const ItemView &item) {
  uint64_t capacity = uint64_t{2} * item.size() + 4;
  return capacity > SIZE_MAX / 2 ? SIZE_MAX / 2 : static_cast<size_t>(capacity);
}

NumberPunctuation punctuationOf(const DMHandle &handle) {
  return NumberPunctuation{handle.decimal_point, handle.digit_separator};
}

std::string asciiToProgram(const DMHandle &handle, const std::string &ascii) {
  std::string program(ascii.size(), '\0');
  for (size_t i = 0; i < ascii.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(ascii[i]);
    program[i] = static_cast<char>(c < 128 ? handle.ascii_byte_to_program[c] : 0);
  }
  return program;
}

// Program bytes that are no ASCII character become 0x7F, which no number
// contains, so they make the text "not a number".
std::string programToAscii(const DMHandle &handle, const unsigned char *text, size_t length) {
  std::string ascii(length, '\0');
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = handle.program_byte_to_ascii[text[i]];
    ascii[i] = static_cast<char>(c == 0xFF ? 0x7F : c);
  }
  return ascii;
}

CharsetConverter &nationalReader(DMHandle &handle, const ItemView &item) {
  return item.usage() == DM_USAGE_NATIONAL ? handle.national_to_program
                                           : handle.national_high_first_to_program;
}

CharsetConverter &nationalWriter(DMHandle &handle, const ItemView &item) {
  return item.usage() == DM_USAGE_NATIONAL ? handle.program_to_national
                                           : handle.program_to_national_high_first;
}

// The item's value as display text in the program's character set.
int itemText(DMHandle &handle, const ItemView &item, const unsigned char *data, std::string *text) {
  if (item.is_national()) {
    std::string converted(nationalTextCapacity(item), '\0');
    if (!nationalReader(handle, item).ready()) return DM_BAD_CALL;
    converted.resize(nationalReader(handle, item).convert(data, item.size(), &converted[0],
                                                          converted.size()));
    *text = converted;
    return DM_OK;
  }
  if (item.is_text()) {
    text->assign(reinterpret_cast<const char *>(data), item.size());
    return DM_OK;
  }
  if (item.is_edited()) {
    char space = static_cast<char>(handle.ascii_byte_to_program[static_cast<unsigned char>(' ')]);
    std::string stored(reinterpret_cast<const char *>(data), item.size());
    size_t first = stored.find_first_not_of(space);
    *text = first == std::string::npos
                ? std::string()
                : stored.substr(first, stored.find_last_not_of(space) - first + 1);
    return DM_OK;
  }
  if (!item.is_numeric() || !numericItemIsValid(item)) return DM_BAD_CALL;

  NumberPunctuation punctuation = punctuationOf(handle);
  DecimalNumber number;
  std::string ascii;
  bool valid;
  switch (item.usage()) {
    case DM_USAGE_DISPLAY:
      valid = readZoned(handle, item, data, &number);
      break;
    case DM_USAGE_PACKED:
      valid = readPacked(item, data, &number);
      break;
    case DM_USAGE_FLOAT_SHORT:
    case DM_USAGE_FLOAT_LONG:
      if (!renderFloat(item, data, punctuation, &ascii)) return DM_NOT_A_NUMBER;
      *text = asciiToProgram(handle, ascii);
      return DM_OK;
    default:
      valid = readBinary(item, data, &number);
      break;
  }
  if (!valid) return DM_NOT_A_NUMBER;
  *text = asciiToProgram(handle, renderNumberText(number, punctuation));
  return DM_OK;
}

// A text item's bytes: the text cut or padded with the program's spaces,
// on the right, or on the left when justified.  In a UTF-8 program set the
// cut falls between characters (the bytes of a cut character become
// padding).  Returns whether the cut dropped a byte other than a space (a
// value altered).  Inline: DMSetCblText, the record filling's store of
// nearly every value, is little else.
inline bool storeText(const DMHandle &handle, size_t size, bool justified,
                      unsigned char *destination, const unsigned char *text, size_t length) {
  unsigned char space = handle.ascii_byte_to_program[static_cast<unsigned char>(' ')];
  size_t kept = length < size ? length : size;
  bool altered = false;
  if (length > size) {
    if (justified) {
      size_t from = length - kept;
      if (handle.program_utf8)
        while (kept > 0 && (text[from] & 0xC0) == 0x80) ++from, --kept;
      for (size_t at = 0; at < from && !altered; ++at) altered = text[at] != space;
    } else {
      if (handle.program_utf8)
        while (kept > 0 && (text[kept] & 0xC0) == 0x80) --kept;
      for (size_t at = kept; at < length && !altered; ++at) altered = text[at] != space;
    }
  }
  if (justified) {
    memset(destination, space, size - kept);
    memcpy(destination + size - kept, text + length - kept, kept);
  } else {
    memcpy(destination, text, kept);
    memset(destination + kept, space, size - kept);
  }
  return altered;
}

inline void noteAlteration(DMHandle &handle) {
  if (handle.watching_alterations) ++handle.alterations;
}

void storeNational(DMHandle &handle, const ItemView &item, unsigned char *destination,
                   const unsigned char *text, size_t length) {
  size_t size = item.size();
  size_t written = nationalWriter(handle, item).convert(text, length, destination, size);
  if (handle.watching_alterations && length > 0) {
    // Whether characters other than spaces were left out: the whole text
    // converted, and what lies past the part that fitted.
    std::string whole(2 * length + 4, '\0');
    size_t all = nationalWriter(handle, item).convert(text, length, &whole[0], whole.size());
    bool low_first = item.usage() == DM_USAGE_NATIONAL;
    for (size_t at = written; at + 1 < all; at += 2) {
      const unsigned char first = static_cast<unsigned char>(whole[at]);
      const unsigned char second = static_cast<unsigned char>(whole[at + 1]);
      const unsigned unit = low_first ? first | (second << 8) : (first << 8) | second;
      if (unit != 0x20) {
        noteAlteration(handle);
        break;
      }
    }
  }
  // Pad with U+0020 in the item's byte order; an odd last byte gets 0x20.
  bool low_first = item.usage() == DM_USAGE_NATIONAL;
  for (size_t i = written; i < size; i += 2) {
    if (i + 1 == size) {
      destination[i] = 0x20;
      break;
    }
    destination[i] = low_first ? 0x20 : 0x00;
    destination[i + 1] = low_first ? 0x00 : 0x20;
  }
}

// An edited item's own form ("31/12/2026" from 99/99/9999): the picture's
// '/' insertions dropped, the rest read as any number.
bool parseEditedForm(const ItemView &item, const std::string &ascii,
                     NumberPunctuation punctuation, DecimalNumber *number) {
  if (item.picture() == nullptr || strchr(item.picture(), '/') == nullptr) return false;
  std::string digits;
  for (char c : ascii)
    if (c != '/') digits.push_back(c);
  return parseNumberText(digits.data(), digits.size(), punctuation, number);
}

// A number in one form for comparing values: no leading zeros, no
// trailing zeros after the point, no sign on zero.
DecimalNumber canonical(const DecimalNumber &number) {
  DecimalNumber result;
  size_t first = number.digits.find_first_not_of('0');
  if (first == std::string::npos) return result;
  result.digits = number.digits.substr(first);
  result.scale = number.scale;
  while (result.digits.back() == '0') {
    result.digits.pop_back();
    --result.scale;
  }
  result.negative = number.negative;
  return result;
}

bool sameValue(const DecimalNumber &one, const DecimalNumber &other) {
  DecimalNumber a = canonical(one), b = canonical(other);
  return a.negative == b.negative && a.digits == b.digits && (a.digits.empty() || a.scale == b.scale);
}

// Whether the item now holds number: its stored value read back.  An
// edited item with insertion zeros or spaces cannot be read back as a
// number, and is taken to hold it.
bool holdsValue(DMHandle &handle, const ItemView &item, const unsigned char *stored,
                const DecimalNumber &number) {
  if (item.is_edited() && item.picture() != nullptr &&
      strpbrk(item.picture(), "0Bb") != nullptr)
    return true;
  std::string text;
  if (itemText(handle, item, stored, &text) != DM_OK) return false;
  NumberPunctuation punctuation = punctuationOf(handle);
  std::string ascii = programToAscii(handle, reinterpret_cast<const unsigned char *>(text.data()),
                                     text.size());
  DecimalNumber back;
  if (!parseNumberText(ascii.data(), ascii.size(), punctuation, &back) &&
      !(item.is_edited() && parseEditedForm(item, ascii, punctuation, &back)))
    return true;
  return sameValue(back, number);
}

int storeNumber(DMHandle &handle, const ItemView &item, unsigned char *destination,
                const unsigned char *text, size_t length);

// storeNumber, and with alterations watched, whether the item holds the
// value the text gives: text that is no number, a number cut at either
// end or a sign the item cannot hold is a value altered.
int storeWatchedNumber(DMHandle &handle, const ItemView &item, unsigned char *destination,
                       const unsigned char *text, size_t length) {
  int result = storeNumber(handle, item, destination, text, length);
  if (!handle.watching_alterations || result == DM_BAD_CALL || result == DM_NO_MEMORY)
    return result;
  if (result == DM_NOT_A_NUMBER) {
    noteAlteration(handle);
    return result;
  }
  NumberPunctuation punctuation = punctuationOf(handle);
  std::string ascii = programToAscii(handle, text, length);
  DecimalNumber number;
  if (parseNumberText(ascii.data(), ascii.size(), punctuation, &number) ||
      (item.is_edited() && parseEditedForm(item, ascii, punctuation, &number))) {
    if (!holdsValue(handle, item, destination, number)) noteAlteration(handle);
  }
  return result;
}

int storeNumber(DMHandle &handle, const ItemView &item, unsigned char *destination,
                const unsigned char *text, size_t length) {
  if (!item.is_edited() && (!item.is_numeric() || !numericItemIsValid(item)))
    return DM_BAD_CALL;
  if (host_conversion_fast_paths() && !handle.watching_alterations &&
      writePlainDecimalZoned(handle, item, text, length, destination))
    return DM_OK;

  NumberPunctuation punctuation = punctuationOf(handle);
  std::string ascii = programToAscii(handle, text, length);
  DecimalNumber number;
  int result = DM_OK;
  if (!parseNumberText(ascii.data(), ascii.size(), punctuation, &number) &&
      !(item.is_edited() && parseEditedForm(item, ascii, punctuation, &number))) {
    number = DecimalNumber();
    result = DM_NOT_A_NUMBER;
  }

  if (item.is_edited()) {
    std::string edited;
    if (!editNumber(item, number, punctuation, &edited)) return DM_BAD_CALL;
    std::string program = asciiToProgram(handle, edited);
    memcpy(destination, program.data(), item.size());
    return result;
  }
  switch (item.usage()) {
    case DM_USAGE_DISPLAY:
      writeZoned(handle, item, number, destination);
      break;
    case DM_USAGE_PACKED:
      writePacked(item, number, destination);
      break;
    case DM_USAGE_FLOAT_SHORT:
    case DM_USAGE_FLOAT_LONG:
      writeFloat(item, number, destination);
      break;
    default:
      writeBinary(item, number, destination);
      break;
  }
  return result;
}

bool isTextCode(uint32_t text_code) {
  return text_code == DM_TEXT_PLAIN || text_code == DM_TEXT_NATIONAL_81 ||
         text_code == DM_TEXT_NATIONAL_82;
}

// Work buffers are std::strings: an allocation failure (bad_alloc, or
// length_error for an absurd size) must not leave through the C entries,
// so each entry catches it.
int getItemText(DMHandle *handle, const ConversionDescription *description, const void *data,
                uint32_t text_code, void *destination, uint32_t *size) {
  if (size == nullptr) return DM_BAD_CALL;
  *size = 0;
  if (handle == nullptr || description == nullptr || data == nullptr || destination == nullptr ||
      !isTextCode(text_code))
    return DM_BAD_CALL;
  ItemView item(*description);
  if (item.size() == 0) return DM_BAD_CALL;

  std::string text;
  int result = itemText(*handle, item, static_cast<const unsigned char *>(data), &text);
  if (result != DM_OK) return result;
  if (text.size() > getCapacity(item)) return DM_NO_ROOM;

  unsigned char *out = static_cast<unsigned char *>(destination);
  memcpy(out, text.data(), text.size());
  out[text.size()] = 0;
  *size = static_cast<uint32_t>(text.size() + (text_code == DM_TEXT_PLAIN ? 1 : 0));
  return DM_OK;
}

int setItemText(DMHandle *handle, const ConversionDescription *description, void *destination,
                uint32_t text_code, const void *text, uint32_t text_length) {
  if (handle == nullptr || description == nullptr || destination == nullptr ||
      (text == nullptr && text_length != 0) || text_code != DM_TEXT_PLAIN)
    return DM_BAD_CALL;
  ItemView item(*description);
  if (item.size() == 0) return DM_OK;

  unsigned char *out = static_cast<unsigned char *>(destination);
  const unsigned char *in = text_length != 0 ? static_cast<const unsigned char *>(text)
                                             : reinterpret_cast<const unsigned char *>("");
  if (item.is_national()) {
    if (!nationalWriter(*handle, item).ready()) return DM_BAD_CALL;
    storeNational(*handle, item, out, in, text_length);
    return DM_OK;
  }
  if (item.is_text()) {
    if (storeText(*handle, item.size(), item.is_justified(), out, in, text_length))
      noteAlteration(*handle);
    return DM_OK;
  }
  return storeWatchedNumber(*handle, item, out, in, text_length);
}

}  // namespace

int DMSetCblText(DMHandle *handle, void *destination, uint32_t size, int justified,
                 const void *text, uint32_t text_length) {
  if (handle == nullptr || destination == nullptr || (text == nullptr && text_length != 0))
    return DM_BAD_CALL;
  const unsigned char *in = text_length != 0 ? static_cast<const unsigned char *>(text)
                                             : reinterpret_cast<const unsigned char *>("");
  if (storeText(*handle, size, justified != 0, static_cast<unsigned char *>(destination), in,
                text_length))
    noteAlteration(*handle);
  return DM_OK;
}

void DMWatchAlterations(DMHandle *handle, int watch) {
  if (handle == nullptr) return;
  handle->watching_alterations = watch != 0;
  handle->alterations = 0;
}

uint32_t DMAlterations(const DMHandle *handle) { return handle != nullptr ? handle->alterations : 0; }

int DMWatchingAlterations(const DMHandle *handle) {
  return handle != nullptr && handle->watching_alterations ? 1 : 0;
}

void DMNoteAlteration(DMHandle *handle) {
  if (handle != nullptr) noteAlteration(*handle);
}

int DMGetCblData(DMHandle *handle, const ConversionDescription *description, const void *data,
                 uint32_t text_code, void *destination, uint32_t *size) {
  try {
    return getItemText(handle, description, data, text_code, destination, size);
  } catch (const std::exception &) {
    if (size != nullptr) *size = 0;
    return DM_NO_MEMORY;
  }
}

int DMSetCblData(DMHandle *handle, const ConversionDescription *description, void *destination,
                 uint32_t text_code, const void *text, uint32_t text_length) {
  try {
    return setItemText(handle, description, destination, text_code, text, text_length);
  } catch (const std::exception &) {
    return DM_NO_MEMORY;
  }
}
