// Documents in every encoding the parser reads, loaded into records of every
// program character set and written back: each value reaches the record as
// the characters it is (one the program's set lacks is its "?"), character
// references to characters the encoding lacks included, and a changed tree
// is written in the document's own encoding, reading back as the same
// record.
#include <iconv.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/host_runtime.h"
#include "support/program_charset.hpp"
#include "tree/record_layout_builder.hpp"
#include "xmlfile/xmlfile_fixture.hpp"

namespace {

using cblxml_test::FileBlock;
using cblxml_test::RecordTable;
using cblxml_test::ScratchFolder;

// The values, in UTF-8: an attribute and a text with a character in every
// 8-bit set (é), one in some (€) and one in none of them (Ǩ, U+01E8).
const std::string kAttribute = "Caf\xC3\xA9";
const std::string kText = "\xE2\x82\xAC" "uro caf\xC3\xA9 \xC7\xA8";

// One character of UTF-8 text at offset, as its bytes.
std::string characterAt(const std::string &text, size_t offset) {
  const unsigned char lead = static_cast<unsigned char>(text[offset]);
  const size_t bytes = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  return text.substr(offset, bytes);
}

uint32_t codePoint(const std::string &character) {
  const unsigned char lead = static_cast<unsigned char>(character[0]);
  if (character.size() == 1) return lead;
  uint32_t code = lead & (0x3F >> (character.size() - 1));
  for (size_t i = 1; i < character.size(); ++i) code = (code << 6) | (character[i] & 0x3F);
  return code;
}

// text (UTF-8) in charset, character by character: one the set lacks
// becomes missing(code point), itself converted (empty when that fails).
template <typename Missing>
std::string convert(const std::string &text, const char *charset, Missing missing) {
  iconv_t descriptor = iconv_open(charset, "UTF-8");
  if (descriptor == reinterpret_cast<iconv_t>(-1)) return "";
  std::string out;
  auto put = [&](const std::string &piece) {
    char buffer[64];
    char *input = const_cast<char *>(piece.data());
    size_t input_left = piece.size();
    char *output = buffer;
    size_t output_left = sizeof buffer;
    const bool ok = iconv(descriptor, &input, &input_left, &output, &output_left) !=
                    static_cast<size_t>(-1);
    if (ok) out.append(buffer, sizeof buffer - output_left);
    return ok;
  };
  for (size_t at = 0; at < text.size();) {
    const std::string character = characterAt(text, at);
    if (!put(character)) put(missing(codePoint(character)));
    at += character.size();
  }
  iconv_close(descriptor);
  return out;
}

std::string asDocument(const std::string &utf8, const char *encoding) {
  return convert(utf8, encoding,
                 [](uint32_t code) { return "&#" + std::to_string(code) + ";"; });
}

std::string inProgramSet(const std::string &utf8, const char *charset, size_t width) {
  std::string value = convert(utf8, charset, [](uint32_t) { return std::string("?"); });
  const std::string space = convert(" ", charset, [](uint32_t) { return std::string(); });
  while (value.size() < width) value += space;
  return value.substr(0, width);
}

// An input-output file of path whose record description is records'
// first, written compact and without a document type.
void openDocumentFile(FileBlock &file, RecordTable &records, const std::string &path) {
  file.block.records = records.records();
  file.block.record_count = 1;
  file.block.record_number = 1;
  file.block.item = records.layout(0).item("doc");
  file.block.flags = CBLXML_FILE_SCHEMA_MODE | CBLXML_FILE_NO_SCHEMA_ATTRIBUTES |
                     CBLXML_FILE_NO_LINE_ENDS;
  file.setName(path);
  ASSERT_EQ(file.open(CBLXML_OPEN_INPUT_OUTPUT), 0);
}

// The record loaded again from path, the area first filled with "*".
std::string reloaded(RecordTable &records, const std::string &path) {
  FileBlock again;
  again.block.records = records.records();
  again.block.record_count = 1;
  again.setName(path);
  EXPECT_EQ(again.open(CBLXML_OPEN_INPUT), 0);
  memset(records.layout(0).area(), '*', records.layout(0).areaSize());
  EXPECT_EQ(again.call(CBLXML_OPERATION_LOAD), 1) << cblxml_test::readFile(path);
  EXPECT_EQ(again.close(), 0);
  return std::string(reinterpret_cast<const char *>(records.layout(0).area()),
                     records.layout(0).areaSize());
}

struct Encoding {
  const char *declared;  // in the document's declaration
  const char *iconv;     // what the test converts with
  bool written_back;     // written in it (false: as UTF-8)
};
const Encoding kEncodings[] = {
    {"ISO-8859-1", "ISO-8859-1", true},  {"ISO-8859-15", "ISO-8859-15", true},
    {"windows-1252", "WINDOWS-1252", true}, {"IBM037", "IBM037", true},
    {"IBM1140", "IBM1140", true},         {"UTF-16LE", "UTF-16LE", true},
    {"UTF-16BE", "UTF-16BE", true},      {"UTF-8", "UTF-8", true},
};
const char *const kProgramSets[] = {"ISO-8859-1", "UTF-8", "CP1252", "IBM1140"};

TEST(DocumentEncodings, EveryEncodingLoadsExactlyAndIsWrittenBackInItself) {
  RecordTable records({{"1 doc", "2 a PIC X(8) ATTRIBUTE", "2 n PIC X(24)"}});
  ScratchFolder folder;
  for (const Encoding &encoding : kEncodings) {
    const std::string utf8_document = std::string("<?xml version=\"1.0\" encoding=\"") +
                                      encoding.declared + "\"?><doc a=\"" + kAttribute +
                                      "\"><n>" + kText + "</n></doc>";
    const std::string document = asDocument(utf8_document, encoding.iconv);
    ASSERT_FALSE(document.empty()) << encoding.iconv;
    for (const char *program_set : kProgramSets) {
      SCOPED_TRACE(std::string(encoding.declared) + " document, " + program_set + " program");
      ProgramCharset charset(program_set);
      const std::string expected =
          inProgramSet(kAttribute, program_set, 8) + inProgramSet(kText, program_set, 24);
      const std::string path = folder.write("document.xml", document);
      FileBlock file;
      openDocumentFile(file, records, path);
      memset(records.layout(0).area(), '*', records.layout(0).areaSize());
      ASSERT_EQ(file.call(CBLXML_OPERATION_LOAD), 1);
      const std::string area(reinterpret_cast<const char *>(records.layout(0).area()),
                             records.layout(0).areaSize());
      EXPECT_EQ(area, expected);
      // The record rewritten into the tree, the document written back.
      EXPECT_EQ(file.call(CBLXML_OPERATION_REWRITE), 0);
      EXPECT_GT(file.call(CBLXML_OPERATION_WRITE_DOCUMENT), 0);
      EXPECT_EQ(file.close(), 0);
      const std::string written = cblxml_test::readFile(path);
      // What the record held, in the document's encoding (a character
      // the program's set lacks came back as its "?").
      std::string back_utf8;
      {
        iconv_t to_utf8 = iconv_open("UTF-8", program_set);
        char *input = const_cast<char *>(expected.data());
        size_t input_left = expected.size();
        std::string out(4 * expected.size() + 8, '\0');
        char *output = &out[0];
        size_t output_left = out.size();
        iconv(to_utf8, &input, &input_left, &output, &output_left);
        iconv_close(to_utf8);
        back_utf8 = out.substr(0, out.size() - output_left);
      }
      const std::string attribute_back = back_utf8.substr(0, back_utf8.find("   "));
      const char *written_in = encoding.written_back ? encoding.iconv : "UTF-8";
      const std::string declaration =
          asDocument(std::string("<?xml version=\"1.0\" encoding=\"") +
                         (encoding.written_back ? encoding.declared : "UTF-8") + "\"?>",
                     written_in);
      EXPECT_EQ(written.compare(0, declaration.size(), declaration), 0) << written;
      EXPECT_NE(written.find(asDocument(attribute_back, written_in)), std::string::npos)
          << written;
      // And it reads back as the same record.
      EXPECT_EQ(reloaded(records, path), expected);
    }
  }
}

// A changed tree of an 8-bit document keeps the characters its encoding
// lacks as character references, which read back as themselves: the record
// of a UTF-8 program that holds one is written into an ISO-8859-1 document.
TEST(DocumentEncodings, ACharacterTheEncodingLacksIsWrittenAsAReference) {
  RecordTable records({{"1 doc", "2 a PIC X(8) ATTRIBUTE", "2 n PIC X(24)"}});
  ScratchFolder folder;
  ProgramCharset charset("UTF-8");
  const std::string path = folder.write(
      "latin.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><doc a=\"x\"><n>y</n></doc>");
  FileBlock file;
  openDocumentFile(file, records, path);
  ASSERT_EQ(file.call(CBLXML_OPERATION_LOAD), 1);
  // a X(8): "Ǩ€é " (8 bytes); n X(24): "é Ǩ ok" and spaces.
  const std::string values = "\xC7\xA8\xE2\x82\xAC\xC3\xA9 " "\xC3\xA9 \xC7\xA8 ok";
  std::string area = values + std::string(32 - values.size(), ' ');
  memcpy(records.layout(0).area(), area.data(), 32);
  EXPECT_EQ(file.call(CBLXML_OPERATION_REWRITE), 0);
  EXPECT_GT(file.call(CBLXML_OPERATION_WRITE_DOCUMENT), 0);
  EXPECT_EQ(file.close(), 0);
  const std::string written = cblxml_test::readFile(path);
  EXPECT_EQ(written,
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
            "<doc a=\"&#488;&#8364;\xE9\"><n>\xE9 &#488; ok</n></doc>");
  EXPECT_EQ(reloaded(records, path), values + std::string(32 - values.size(), ' '));
}

// Where no reference can stand (here an instruction's data) a character
// the encoding lacks makes the whole document UTF-8, declared as such.
TEST(DocumentEncodings, ACharacterWhereNoReferenceCanStandMakesTheDocumentUtf8) {
  RecordTable records({{"1 doc", "2 a PIC X(8) ATTRIBUTE", "2 n PIC X(24)"}});
  ScratchFolder folder;
  ProgramCharset charset("UTF-8");
  const std::string path = folder.write(
      "latin.xml",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><doc a=\"x\"><n>caf\xE9</n></doc>");
  FileBlock file;
  openDocumentFile(file, records, path);
  ASSERT_EQ(file.call(CBLXML_OPERATION_LOAD), 1);
  std::string instruction = "note \xC7\xA8";
  file.block.insert_text_length = static_cast<uint32_t>(instruction.size());
  ASSERT_EQ(file.call(CBLXML_OPERATION_INSERT_INSTRUCTION, &instruction[0]), 0);
  EXPECT_GT(file.call(CBLXML_OPERATION_WRITE_DOCUMENT), 0);
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(cblxml_test::readFile(path),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<doc a=\"x\"><n>caf\xC3\xA9</n></doc><?note \xC7\xA8?>");
}

// A document declared in an encoding whose text a parser cannot recognise
// by its first bytes (UTF-7 writes "<" as "+ADw-") is written in UTF-8,
// declared as such, so that it loads again.
TEST(DocumentEncodings, AnEncodingAParserCannotRecogniseMakesTheDocumentUtf8) {
  RecordTable records({{"1 doc", "2 a PIC X(8) ATTRIBUTE", "2 n PIC X(24)"}});
  ScratchFolder folder;
  ProgramCharset charset("UTF-8");
  const std::string path = folder.write(
      "utf7.xml", "<?xml version=\"1.0\" encoding=\"UTF-7\"?><doc a=\"x\"><n>plain</n></doc>");
  FileBlock file;
  openDocumentFile(file, records, path);
  ASSERT_EQ(file.call(CBLXML_OPERATION_LOAD), 1);
  std::string instruction = "note";
  file.block.insert_text_length = static_cast<uint32_t>(instruction.size());
  ASSERT_EQ(file.call(CBLXML_OPERATION_INSERT_INSTRUCTION, &instruction[0]), 0);
  EXPECT_GT(file.call(CBLXML_OPERATION_WRITE_DOCUMENT), 0);
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(cblxml_test::readFile(path),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<doc a=\"x\"><n>plain</n></doc><?note?>");
  EXPECT_EQ(reloaded(records, path), "x       plain                   ");
}

}  // namespace
