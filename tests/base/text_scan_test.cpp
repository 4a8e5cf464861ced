// The UTF-16 to UTF-8 writer of host/text_scan.hpp against a plain
// character-by-character encoder: every run of ASCII goes through the
// vector narrowing, so the cases put characters beyond ASCII before, inside
// and after runs of every length around the vector widths, and cut the
// room inside runs and inside characters.
#include <string>

#include <gtest/gtest.h>

#include "base/text_scan.hpp"

namespace {

// What the writer must give: whole characters while they fit, a lone
// surrogate as U+FFFD.
std::string expectedUtf8(const std::u16string &units, size_t capacity) {
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t c = units[i];
    size_t step = 1;
    if (cblxml_is_high_surrogate(c) && i + 1 < units.size() &&
        cblxml_is_low_surrogate(units[i + 1])) {
      c = cblxml_code_point_of_pair(c, units[i + 1]);
      step = 2;
    } else if (cblxml_is_surrogate(c)) {
      c = 0xFFFD;
    }
    char bytes[4];
    unsigned length = cblxml_put_utf8(bytes, c);
    if (out.size() + length > capacity) break;
    out.append(bytes, length);
    i += step - 1;
  }
  return out;
}

std::string written(const std::u16string &units, size_t capacity) {
  std::string out(capacity + 16, '#');
  size_t length = cblxml_write_utf8(units.data(), units.size(), &out[0], capacity);
  EXPECT_EQ(out.substr(capacity), std::string(16, '#')) << "wrote past its room";
  return out.substr(0, length);
}

TEST(TextScan, Utf8WriterMatchesACharacterByCharacterEncoder) {
  const std::u16string others[] = {u"", u"\u00e9", u"\u20ac", u"\U0001F600", u"\xD800", u"\xDC00",
                                   u"\u00e9\u20ac\U0001F600"};
  for (const std::u16string &other : others) {
    for (size_t run : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33}) {
      const std::u16string ascii(run, u'a');
      const std::u16string texts[] = {other + ascii, ascii + other, ascii + other + ascii,
                                      other + ascii + other + ascii + other};
      for (const std::u16string &text : texts) {
        const size_t whole = expectedUtf8(text, SIZE_MAX).size();
        for (size_t capacity : {whole, whole - 1, whole / 2, size_t(1), size_t(0)}) {
          if (capacity > whole) continue;
          EXPECT_EQ(written(text, capacity), expectedUtf8(text, capacity))
              << "run " << run << ", room " << capacity;
        }
        EXPECT_EQ(cblxml_utf8_length_of(text.data(), text.size()), whole) << "run " << run;
      }
    }
  }
}

TEST(TextScan, ZeroByteSearchIsStrnlenOverItsBytes) {
  // Every length around the word and vector widths, with its first zero
  // byte at every place and with none, and a second zero after the first;
  // the other bytes include 0x01 and bytes above 0x7F, which a word test
  // could take for zeros.
  const char kOthers[] = {'x', '\x01', '\x80', '\xff', '\xc3'};
  for (size_t count = 0; count <= 40; ++count) {
    for (size_t zero_at = 0; zero_at <= count; ++zero_at) {
      std::string text(count, 'x');
      for (size_t i = 0; i < count; ++i) text[i] = kOthers[(i + zero_at) % sizeof kOthers];
      if (zero_at < count) text[zero_at] = 0;
      if (zero_at + 2 < count) text[zero_at + 2] = 0;
      EXPECT_EQ(cblxml_bytes_before_zero(text.data(), count), strnlen(text.data(), count))
          << count << " bytes, zero at " << zero_at;
    }
  }
}

}  // namespace
