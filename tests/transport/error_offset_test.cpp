// The offset at which the rest of a source begins after the parser stopped
// at a second document: from the parser's own line and column, in bytes of
// the document's encoding.  The positions are the parser's, taken from real
// parses of each text.
#include <iconv.h>

#include <gtest/gtest.h>

#include <string>

#include "cblxml.h"
#include "base/memory.h"
#include "parser/parse_types.h"
#include "transport/document_load.h"
#include "tree/dom_node.h"
#include "support/tree_parse.hpp"

namespace {

// Parses text in tree mode; status 1 expected, the report's position out.
void parserPosition(const std::string &text, int32_t *column, int32_t *line) {
  // With its zero byte, as a load hands its text over.
  const cblxml_test::ParsedTree parsed(text.data(), uint32_t(text.size()) + 1);
  EXPECT_EQ(parsed.status(), XE_PARSE_NO_ROOT) << text;
  *column = parsed.report().column;
  *line = parsed.report().line;
}

// text as UTF-16 bytes, low byte first when little is set.
std::string utf16Bytes(const std::u16string &text, bool little) {
  // Shifting and masking make the result independent of the machine's own byte order: U+20AC
  // becomes AC 20 with little set and 20 AC without.
  std::string bytes;
  for (char16_t unit : text) {
    const char high = char(unit >> 8), low = char(unit & 0xFF);
    bytes += little ? low : high;
    bytes += little ? high : low;
  }
  return bytes;
}

// Each row states the expected remainder instead of a number, so a mismatch shows the text at
// which the offset landed.
struct OffsetCase {
  const char *what;
  std::string text;
  std::string rest;  // the text from the offset on
};

TEST(DocumentErrorOffset, RestStartsAtTheSecondDocumentInEveryEncoding) {
  const OffsetCase cases[] = {
      {"same line", "<a/><b/>", "<b/>"},
      {"next line", "<a/>\n<b/>", "<b/>"},
      {"line 3 column 5", "<a>\n1</a>\n    <b>x</b>", "<b>x</b>"},
      {"carriage return and line feed", "<a/>\r\n\r\n  <b/>", "<b/>"},
      {"carriage returns alone", "<a/>\r\r<b/>", "<b/>"},
      {"two-byte characters before", "<a>\xC3\xA9\xC3\xA9\xC3\xA9</a><b/>", "<b/>"},
      {"non-ASCII line before",
       "<a>\n\xE2\x82\xAC\xE2\x82\xAC \xC3\xBC</a>\n  <b>\xC3\xA9</b>", "<b>\xC3\xA9</b>"},
      {"four-byte character (two columns)", "<a>\xF0\x9F\x98\x80</a><b/>", "<b/>"},
      {"byte-order mark", "\xEF\xBB\xBF<a>\xC3\xA9</a><b/>", "<b/>"},
      {"declared Latin-1",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9\xE9</a><b/>", "<b/>"},
      {"declared UTF-8 in single quotes",
       "<?xml version='1.0' encoding='utf-8'?>\n<a>\xC3\xA9</a>\n<b/>", "<b/>"},
  };
  for (const OffsetCase &row : cases) {
    SCOPED_TRACE(row.what);
    int32_t column = 0, line = 0;
    parserPosition(row.text, &column, &line);
    const uint32_t offset = errorOffset(row.text.data(), uint32_t(row.text.size()), column, line);
    // An offset equal to the size gives an empty string here, while a larger one makes substr
    // throw std::out_of_range.
    EXPECT_EQ(row.text.substr(offset), row.rest) << "line " << line << " column " << column;
  }
}

TEST(DocumentErrorOffset, Utf16DocumentsCountTwoBytesAUnit) {
  for (bool little : {true, false}) {
    SCOPED_TRACE(little ? "low byte first" : "high byte first");
    // The mark is one unit, the first line with its line feed ten and the space one, so the second
    // document starts after 12 units, at byte 24.
    const std::string text = (little ? std::string("\xFF\xFE") : std::string("\xFE\xFF")) +
                             utf16Bytes(u"<a>\u00E9\u20AC</a>\n <b/>", little);
    int32_t column = 0, line = 0;
    parserPosition(text, &column, &line);
    const uint32_t offset = errorOffset(text.data(), uint32_t(text.size()), column, line);
    EXPECT_EQ(text.substr(offset), utf16Bytes(u"<b/>", little)) << line << ":" << column;
  }
}

// UTF-8 text in another code page, through iconv.
std::string inCodePage(const std::string &text, const char *code_page) {
  iconv_t converter = iconv_open(code_page, "UTF-8");
  // iconv_open reports an unsupported code page as -1 cast to its handle type. Both failures in
  // this helper come back as an empty string, which the caller has to check.
  if (converter == reinterpret_cast<iconv_t>(-1)) return "";
  std::string out(text.size() * 4, '\0');
  char *in_bytes = const_cast<char *>(text.data());
  size_t in_left = text.size();
  char *out_bytes = &out[0];
  size_t out_left = out.size();
  // iconv returns a count of irreversible conversions, not a length. It lowers out_left as it
  // writes, so the bytes produced are the buffer size less what is left.
  const size_t converted = iconv(converter, &in_bytes, &in_left, &out_bytes, &out_left);
  iconv_close(converter);
  if (converted == static_cast<size_t>(-1)) return "";
  out.resize(out.size() - out_left);
  return out;
}

TEST(DocumentErrorOffset, EbcdicDocumentsCountTheirOwnLineEnds) {
  // The text is written in UTF-8 and then converted, so each two-byte \xC3\xA9 becomes a single
  // byte and the line feeds take their EBCDIC code instead of 0x0A.
  const std::string text = inCodePage(
      "<?xml version=\"1.0\" encoding=\"IBM037\"?>\n<a>\xC3\xA9t\xC3\xA9</a>\n  <b/>", "IBM037");
  // Without this stop, a system whose iconv lacks IBM037 would go on to parse an empty text.
  ASSERT_FALSE(text.empty());
  int32_t column = 0, line = 0;
  parserPosition(text, &column, &line);
  const uint32_t offset = errorOffset(text.data(), uint32_t(text.size()), column, line);
  EXPECT_EQ(text.substr(offset), inCodePage("<b/>", "IBM037")) << line << ":" << column;
}

TEST(DocumentErrorOffset, PositionsPastTheTextAreClipped) {
  const std::string text = "<a/>\n<b/>";
  EXPECT_EQ(errorOffset(text.data(), uint32_t(text.size()), 1, 1), 0u);
  EXPECT_EQ(errorOffset(text.data(), uint32_t(text.size()), 3, 2), 7u);
  // A column beyond the last line and a line beyond the last one both give the text's size, here
  // 9, while position 0, 0 gives the start.
  EXPECT_EQ(errorOffset(text.data(), uint32_t(text.size()), 50, 2), text.size());
  EXPECT_EQ(errorOffset(text.data(), uint32_t(text.size()), 1, 9), text.size());
  EXPECT_EQ(errorOffset(text.data(), uint32_t(text.size()), 0, 0), 0u);
  EXPECT_EQ(errorOffset(nullptr, 0, 4, 4), 0u);
}

// A document that declares UTF-16 in ASCII bytes: the decoder's last
// character may count more bytes than are left, and no position, however
// far, may take the offset past the text (it read past the buffer once).
TEST(DocumentErrorOffset, DeclaredUtf16InSingleBytesStaysInTheText) {
  std::string text =
      "<?xml version=\"1.y></ment ander>\n  >!-- a comme2enco</orencoding=\"UTF.16\"der>\n"
      "#PCDATAote>caf\xc3\xaf</not</orders>\n";
  text.append(4423 - text.size(), ' ');  // as the program's data item pads it
  // The text alone in a block of its own, so that a read past it is seen.
  char *copy = cblxml_copy_text(text.data(), text.size());
  ASSERT_NE(copy, nullptr);
  for (int32_t line = 1; line <= 6; ++line) {
    for (int32_t column = 1; column <= 300; ++column)
      ASSERT_LE(errorOffset(copy, uint32_t(text.size()), column, line), text.size());
  }
  cblxml_free(copy);
}

TEST(DocumentErrorOffset, BytesTheEncodingRefusesCountAsOneColumnEach) {
  // A stray continuation byte: decoding stops there and the rest counts bytes.
  const std::string text = "<a>\x80\x80</a><b/>";
  // Column 10 has nine columns before it: three for the start tag, one for each stray byte and
  // four for the end tag, hence offset 9.
  EXPECT_EQ(errorOffset(text.data(), uint32_t(text.size()), 10, 1), 9u);
}

}  // namespace
