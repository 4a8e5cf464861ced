// UTF-8 decoding: the well-formed sequences and the span of bad ones, the
// one decoder that record filling, the charset fast paths, the data
// conversion and the tools read UTF-8 with.
#include <string>

#include <gtest/gtest.h>

#include "base/utf8.h"

namespace {

struct DecodeCase {
  std::string bytes;
  size_t length;  // cblxml_get_utf8: 0 for no well-formed sequence
  uint32_t code_point;
  size_t span;  // cblxml_utf8_span
};

const DecodeCase kDecodeCases[] = {
    {"A", 1, 0x41, 1},
    {std::string("\0", 1), 1, 0, 1},
    {"\xC3\xA9", 2, 0xE9, 2},
    {"\xE2\x82\xAC", 3, 0x20AC, 3},
    {"\xF0\x9F\x98\x80", 4, 0x1F600, 4},
    {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF, 4},
    {"\xEF\xBF\xBF", 3, 0xFFFF, 3},
    // A byte that leads nothing is one bad byte.
    {"\x80", 0, 0, 1},
    {"\xBF\x80", 0, 0, 1},
    {"\xC0\x80", 0, 0, 1},
    {"\xC1\xBF", 0, 0, 1},
    {"\xF5\x80\x80\x80", 0, 0, 1},
    {"\xFF", 0, 0, 1},
    // Cut sequences: the lead and the continuation bytes present.
    {"\xC3", 0, 0, 1},
    {"\xC3" "A", 0, 0, 1},
    {"\xE2\x82", 0, 0, 2},
    {"\xE2\x82" "A", 0, 0, 2},
    {"\xF0\x9F\x98", 0, 0, 3},
    // Overlong forms, surrogates, values past U+10FFFF: whole announced length.
    {"\xE0\x80\x80", 0, 0, 3},
    {"\xF0\x80\x80\x80", 0, 0, 4},
    {"\xED\xA0\x80", 0, 0, 3},
    {"\xED\xBF\xBF", 0, 0, 3},
    {"\xF4\x90\x80\x80", 0, 0, 4},
};

TEST(Utf8, DecodesWellFormedSequencesAndSpansBadOnes) {
  for (const DecodeCase &row : kDecodeCases) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(row.bytes.data());
    uint32_t code_point = 0x12345;
    EXPECT_EQ(cblxml_get_utf8(bytes, row.bytes.size(), &code_point), row.length) << row.bytes;
    EXPECT_EQ(code_point, row.length != 0 ? row.code_point : 0x12345u) << row.bytes;
    EXPECT_EQ(cblxml_utf8_span(bytes, row.bytes.size()), row.length != 0 ? row.length : row.span)
        << row.bytes;
    size_t used = 0;
    EXPECT_EQ(cblxml_get_utf8_or_replacement(bytes, row.bytes.size(), &used),
              row.length != 0 ? row.code_point : 0xFFFDu)
        << row.bytes;
    EXPECT_EQ(used, row.length != 0 ? row.length : row.span) << row.bytes;
  }
}

// Every code point written and read back: the encoder and the decoder agree.
TEST(Utf8, EveryCodePointRoundTrips) {
  for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    char bytes[4];
    const unsigned length = cblxml_put_utf8(bytes, c);
    ASSERT_EQ(length, cblxml_utf8_length(c));
    uint32_t decoded = 0;
    ASSERT_EQ(cblxml_get_utf8(reinterpret_cast<unsigned char *>(bytes), length, &decoded), length);
    ASSERT_EQ(decoded, c);
    if (length > 1)
      ASSERT_EQ(cblxml_get_utf8(reinterpret_cast<unsigned char *>(bytes), length - 1, &decoded), 0u);
  }
}

}  // namespace
