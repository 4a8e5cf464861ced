// The law of the writer: a record that the library writes reads back as
// the same record bytes.  Records of every item kind and usage are
// generated from a fixed seed (elements, attributes, the text of elements
// that also have element children, repeated items and groups, processing
// instructions, national items, namespaces on any level under several
// prefixes), with values that hold tab, line feed, carriage return, "<",
// "&", "]]>", quotes, leading spaces and characters outside ASCII.  Each
// is written with operation 3 (built from the record) or operation 8 and
// then 3 (the tree of the record written), in the indented layout and in
// the compact one, with the internal DTD or the schema attributes; the
// text must parse with namespaces on, and loading it must give back every
// byte of the record area.
#include <gtest/gtest.h>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/sax/SAXParseException.hpp>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/memory.h"
#include "mapping/mapping_test_support.hpp"
#include "tree/record_layout_builder.hpp"
#include "xmlfile/xmlfile_fixture.hpp"

namespace {

using cblxml_test::FileBlock;
using cblxml_test::RecordTable;
using cblxml_test::ScratchFolder;

// ---- Values -----------------------------------------------------------------

// What a leaf item holds, and so how its bytes are made.
enum class Value {
  kText,          // PIC X(n): any character of kCharacters
  kNational,      // PIC N(n): UTF-16, low byte first
  kDigits,        // PIC 9(n)
  kSignedScaled,  // PIC S9(n)V99 SIGN LEADING SEPARATE
  kPacked,        // PIC S9(5) COMP-3
  kBinary,        // PIC S9(4) COMP-5
  kInstruction    // PIC X(n), a processing instruction: target, space, data
};

// Characters of alphanumeric values, in the program's character set
// (ISO-8859-1): markup characters, the white space a reload would
// normalise, and letters outside ASCII.
const char kCharacters[] =
    "abcxyzABC019 -.,;:/\t\n\r<>&\"'][\xE9\xFC\xDF\xA3\xC7\xFF\xA0";
// Characters of national values: the same kinds, and characters that
// take two UTF-16 units.
const uint32_t kNationalCharacters[] = {'a', 'Z', '5', ' ', '\t', '\n', '\r', '<', '&', '>',
                                        '"', '\'', ']', 0xE9, 0x20AC, 0x4E2D, 0x1F600};

struct Generator {
  std::mt19937 random;
  explicit Generator(uint32_t seed) : random(seed) {}

  uint32_t below(uint32_t bound) { return static_cast<uint32_t>(random() % bound); }
  bool chance(uint32_t percent) { return below(100) < percent; }

  // An alphanumeric value of size bytes.  Element content that is white
  // space only is no content (the record writes no text for it), so such
  // a value is all spaces; with leading_blanks false (processing
  // instructions) the data neither starts nor ends blank.
  std::string text(uint32_t size, bool content) {
    uint32_t used = below(size + 1);
    std::string value;
    for (uint32_t at = 0; at < used; ++at) {
      if (chance(8) && at + 3 <= used) {
        value += "]]>";
        at += 2;
        continue;
      }
      value += kCharacters[below(sizeof kCharacters - 1)];
    }
    if (content && value.find_first_not_of(" \t\n\r") == std::string::npos) value.clear();
    value.resize(size, ' ');
    return value;
  }

  std::string instruction(uint32_t size) {
    static const char safe[] = "abcXYZ09=\"'<&>-\xE9\xDF";
    std::string value = "t" + std::to_string(below(9));
    if (chance(75)) {
      value += ' ';
      uint32_t room = size - static_cast<uint32_t>(value.size());
      uint32_t used = 1 + below(room);
      for (uint32_t at = 0; at < used; ++at) {
        // Inner white space is kept as it is; at either end the parser
        // does not keep it.
        if (at > 0 && at + 1 < used && chance(15))
          value += chance(50) ? ' ' : (chance(50) ? '\t' : '\n');
        else
          value += safe[below(sizeof safe - 1)];
      }
    }
    value.resize(size, ' ');
    return value;
  }

  // UTF-16 low byte first, size bytes: whole characters, then U+0020.
  std::string national(uint32_t size, bool content) {
    std::string value;
    uint32_t units = size / 2, used = below(units + 1);
    std::vector<uint32_t> characters;
    uint32_t taken = 0;
    bool blank = true;
    while (taken < used) {
      uint32_t character = kNationalCharacters[below(
          sizeof kNationalCharacters / sizeof kNationalCharacters[0])];
      uint32_t needs = character >= 0x10000 ? 2 : 1;
      if (taken + needs > used) break;
      characters.push_back(character);
      taken += needs;
      if (character != ' ' && character != '\t' && character != '\n' && character != '\r')
        blank = false;
    }
    if (content && blank) characters.clear();
    auto put = [&](uint32_t unit) {
      value += static_cast<char>(unit & 0xFF);
      value += static_cast<char>(unit >> 8);
    };
    for (uint32_t character : characters) {
      if (character >= 0x10000) {
        put(0xD800 + ((character - 0x10000) >> 10));
        put(0xDC00 + ((character - 0x10000) & 0x3FF));
      } else {
        put(character);
      }
    }
    while (value.size() + 2 <= size) put(' ');
    return value;
  }

  std::string digits(uint32_t count) {
    std::string value;
    for (uint32_t at = 0; at < count; ++at) value += static_cast<char>('0' + below(10));
    return value;
  }

  std::string packed() {  // five digits and the sign nibble
    std::string nibbles = digits(5);
    std::string value;
    uint8_t sign = chance(50) ? 0x0C : 0x0D;
    value += static_cast<char>(((nibbles[0] - '0') << 4) | (nibbles[1] - '0'));
    value += static_cast<char>(((nibbles[2] - '0') << 4) | (nibbles[3] - '0'));
    value += static_cast<char>(((nibbles[4] - '0') << 4) | sign);
    return value;
  }

  std::string binary() {
    int32_t number = static_cast<int32_t>(below(19999)) - 9999;
    uint16_t bits = static_cast<uint16_t>(number);
    return std::string{static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
  }

  std::string valueOf(Value kind, uint32_t size, bool content) {
    switch (kind) {
      case Value::kText: return text(size, content);
      case Value::kNational: return national(size, content);
      case Value::kDigits: return digits(size);
      case Value::kSignedScaled: return (chance(50) ? "+" : "-") + digits(size - 1);
      case Value::kPacked: return packed();
      case Value::kBinary: return binary();
      case Value::kInstruction: return instruction(size);
    }
    return std::string();
  }
};

// ---- Records ----------------------------------------------------------------

const char *const kUris[] = {"urn:one", "urn:two", "http://example.com/3"};
const char *const kPrefixes[] = {"p", "q"};

// A generated record: its layout lines and, per line, the kind of value
// of a leaf (kText for groups, which hold none of their own).
struct Record {
  std::vector<std::string> lines;
  std::vector<Value> kinds;
  std::vector<bool> content;  // leaf values that are element content
};

class RecordMaker {
 public:
  explicit RecordMaker(Generator &generator) : g_(generator) {}

  Record make() {
    Record record;
    record_ = &record;
    names_ = 0;
    std::string root = "1 " + elementName(1, true);
    add(root, Value::kText, false);
    group(2, 1 + g_.below(3));
    return record;
  }

 private:
  // An element name, with a namespace in some: prefixed ones always have
  // one (a prefix needs its declaration).
  std::string elementName(int level, bool root) {
    std::string name = (root ? "r" : "e") + std::to_string(++names_);
    (void)level;
    if (!g_.chance(35)) return name;
    std::string uri = kUris[g_.below(3)];
    if (g_.chance(50)) name = std::string(kPrefixes[g_.below(2)]) + ":" + name;
    return name + " NAMESPACE " + uri;
  }
  std::string attributeName() {
    std::string name = "a" + std::to_string(++names_);
    if (!g_.chance(30)) return name;
    std::string uri = kUris[g_.below(3)];
    if (g_.chance(50)) name = std::string(kPrefixes[g_.below(2)]) + ":" + name;
    return name + " NAMESPACE " + uri;
  }

  void add(const std::string &line, Value kind, bool content) {
    record_->lines.push_back(line);
    record_->kinds.push_back(kind);
    record_->content.push_back(content);
  }

  static std::string picture(Value kind, uint32_t size) {
    switch (kind) {
      case Value::kText:
      case Value::kInstruction: return " PIC X(" + std::to_string(size) + ")";
      case Value::kNational: return " PIC N(" + std::to_string(size) + ")";
      case Value::kDigits: return " PIC 9(" + std::to_string(size) + ")";
      case Value::kSignedScaled:
        return " PIC S9(" + std::to_string(size - 3) + ")V99 SIGN LEADING SEPARATE";
      case Value::kPacked: return " PIC S9(5) COMP-3";
      case Value::kBinary: return " PIC S9(4) COMP-5";
    }
    return "";
  }

  Value leafKind() {
    static const Value kinds[] = {Value::kText,         Value::kText,   Value::kText,
                                  Value::kNational,     Value::kDigits, Value::kSignedScaled,
                                  Value::kPacked,       Value::kBinary};
    return kinds[g_.below(sizeof kinds / sizeof kinds[0])];
  }

  void leaf(int level, const std::string &name, Value kind, bool content, const std::string &more) {
    uint32_t size = kind == Value::kSignedScaled ? 4 + g_.below(5) : 1 + g_.below(12);
    add(std::to_string(level) + " " + name + picture(kind, size) + more, kind, content);
  }

  // The items of one group element at level: attributes, then element
  // items, with a block of text items and a processing instruction item
  // among them in some groups.
  void group(int level, uint32_t elements) {
    uint32_t attributes = g_.below(3);
    for (uint32_t at = 0; at < attributes; ++at)
      leaf(level, attributeName(), g_.chance(75) ? Value::kText : Value::kDigits, false,
           " ATTRIBUTE");
    uint32_t text_at = g_.chance(40) ? g_.below(elements + 1) : elements + 1;
    uint32_t instruction_at = g_.chance(25) ? g_.below(elements + 1) : elements + 1;
    for (uint32_t at = 0; at <= elements; ++at) {
      if (at == text_at) {
        uint32_t texts = 1 + g_.below(2);
        for (uint32_t t = 0; t < texts; ++t)
          leaf(level, "-", g_.chance(70) ? Value::kText : Value::kNational, true, "");
      }
      if (at == instruction_at) {
        uint32_t size = 4 + g_.below(12);
        add(std::to_string(level) + " - PIC X(" + std::to_string(size) +
                ") PROCESSING-INSTRUCTION",
            Value::kInstruction, false);
      }
      if (at == elements) break;
      std::string occurs = g_.chance(25) ? " OCCURS " + std::to_string(2 + g_.below(2)) : "";
      if (level < 5 && g_.chance(35)) {
        add(std::to_string(level) + " " + elementName(level, false) + occurs, Value::kText,
            false);
        group(level + 1, 1 + g_.below(3));
      } else {
        Value kind = leafKind();
        leaf(level, elementName(level, false), kind, kind == Value::kText || kind == Value::kNational,
             occurs);
      }
    }
  }

  Generator &g_;
  Record *record_ = nullptr;
  int names_ = 0;
};

// Fills every occurrence of every leaf of the layout with a value of its
// kind.
void fillArea(cblxml_test::RecordLayout &layout, const Record &record, Generator &g) {
  memset(layout.area(), ' ', layout.areaSize());
  const size_t count = layout.itemCount();
  for (size_t index = 0; index < count; ++index) {
    bool leaf = index + 1 == count || layout.describedItem(index + 1).level <=
                                          layout.describedItem(index).level;
    if (!leaf || index == 0) continue;
    const cblxml_test::ItemSpec &item = layout.describedItem(index);
    // Every combination of occurrences of the item and its ancestors.
    std::vector<const cblxml_test::ItemSpec *> chain;
    for (int at = static_cast<int>(index); at >= 0; at = layout.describedItem(at).parent)
      chain.push_back(&layout.describedItem(at));
    std::vector<uint32_t> occurrence(chain.size(), 0);
    for (;;) {
      size_t offset = item.offset;
      for (size_t c = 0; c < chain.size(); ++c) offset += occurrence[c] * chain[c]->size;
      std::string value = g.valueOf(record.kinds[index], item.size, record.content[index]);
      ASSERT_EQ(value.size(), item.size) << record.lines[index];
      memcpy(layout.area() + offset, value.data(), value.size());
      size_t c = 0;
      for (; c < chain.size(); ++c) {
        uint32_t limit = chain[c]->occurs == 0 ? 1 : chain[c]->occurs;
        if (++occurrence[c] < limit) break;
        occurrence[c] = 0;
      }
      if (c == chain.size()) break;
    }
  }
}

// ---- Checks -----------------------------------------------------------------

class FirstError : public xercesc::DefaultHandler {
 public:
  void error(const xercesc::SAXParseException &e) override { note(e); }
  void fatalError(const xercesc::SAXParseException &e) override { note(e); }
  std::string message;

 private:
  void note(const xercesc::SAXParseException &e) {
    if (!message.empty()) return;
    char *text = xercesc::XMLString::transcode(e.getMessage());
    message = "line " + std::to_string(e.getLineNumber()) + " column " +
              std::to_string(e.getColumnNumber()) + ": " + text;
    xercesc::XMLString::release(&text);
  }
};

// The first error of a namespace-aware parse of text, or "".
std::string namespaceErrors(const std::string &text) {
  static bool initialised = (xercesc::XMLPlatformUtils::Initialize(), true);
  (void)initialised;
  std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
  reader->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, true);
  reader->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
  reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
  FirstError handler;
  reader->setContentHandler(&handler);
  reader->setErrorHandler(&handler);
  xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte *>(text.data()), text.size(),
                                    "written");
  try {
    reader->parse(source);
  } catch (...) {
    if (handler.message.empty()) handler.message = "parse stopped";
  }
  return handler.message;
}

std::string describe(const Record &record) {
  std::string lines;
  for (const std::string &line : record.lines) lines += "  " + line + "\n";
  return lines;
}

std::string printable(const std::string &bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// One record written one way and loaded again; false on the first
// difference (with a test failure that shows it).
bool roundTrip(const Record &record, RecordTable &records, const std::string &path,
               bool by_record, uint32_t flags) {
  cblxml_test::RecordLayout &layout = records.layout(0);
  const std::string before(reinterpret_cast<const char *>(layout.area()), layout.areaSize());
  std::string type_name = record.lines[0].substr(2, record.lines[0].find(' ', 2) - 2);
  std::string how = std::string(by_record ? "operations 8 and 3" : "operation 3") + ", flags " +
                    std::to_string(flags);

  FileBlock out;
  out.block.records = records.records();
  out.block.record_count = records.count();
  out.block.record_number = 1;
  out.block.item = layout.item(0);
  out.block.flags = flags;
  out.block.document_type_name = &type_name[0];
  out.block.document_type_name_length = static_cast<uint32_t>(type_name.size());
  out.setName(path, 200);
  EXPECT_EQ(out.open(CBLXML_OPEN_OUTPUT), 0);
  if (by_record) {
    EXPECT_EQ(out.call(CBLXML_OPERATION_WRITE_RECORD), 0) << how;
  }
  int32_t written = out.call(CBLXML_OPERATION_WRITE_DOCUMENT);
  EXPECT_EQ(out.close(), 0);
  const std::string text = cblxml_test::readFile(path);
  EXPECT_EQ(written, static_cast<int32_t>(text.size())) << how;
  std::string errors = namespaceErrors(text);
  if (!errors.empty()) {
    ADD_FAILURE() << how << ": the written text does not parse with namespaces: " << errors
                  << "\nrecord:\n" << describe(record) << "text:\n" << printable(text);
    return false;
  }

  memset(layout.area(), 0, layout.areaSize());
  FileBlock in;
  in.block.records = records.records();
  in.block.record_count = records.count();
  in.block.record_number = 1;
  in.block.item = layout.item(0);
  in.block.flags = flags & CBLXML_FILE_SCHEMA_MODE;
  in.setName(path, 200);
  EXPECT_EQ(in.open(CBLXML_OPEN_INPUT), 0);
  int32_t loaded = in.call(CBLXML_OPERATION_LOAD);
  EXPECT_EQ(in.close(), 0);
  const std::string after(reinterpret_cast<const char *>(layout.area()), layout.areaSize());
  if (loaded != 1 || after != before) {
    size_t at = 0;
    while (at < before.size() && before[at] == after[at]) ++at;
    ADD_FAILURE() << how << ": load status " << loaded << ", first difference at byte " << at
                  << "\nwritten: " << printable(before.substr(at, 40))
                  << "\nread:    " << printable(after.substr(at, 40)) << "\nrecord:\n"
                  << describe(record) << "text:\n" << printable(text);
    memcpy(layout.area(), before.data(), before.size());
    return false;
  }
  return true;
}

TEST(RoundTripProperty, GeneratedRecordsReadBackAsWritten) {
  // The values are ISO-8859-1 bytes, whatever the machine's locale.
  mapping_test::ProgramCharset charset("ISO-8859-1");
  const long live_before = cblxml_live_blocks();
  ScratchFolder folder;
  const std::string path = folder.file("record.xml");
  Generator g(20270104);
  const int kRecords = 1000;
  int failures = 0;
  for (int number = 0; number < kRecords && failures < 3; ++number) {
    SCOPED_TRACE("record " + std::to_string(number));
    RecordMaker maker(g);
    Record record = maker.make();
    RecordTable records({record.lines});
    fillArea(records.layout(0), record, g);
    const bool by_record = number % 2 == 1;
    const uint32_t structure = number % 4 < 2 ? 0 : CBLXML_FILE_SCHEMA_MODE;
    for (uint32_t layout_flag : {0u, uint32_t{CBLXML_FILE_NO_LINE_ENDS}}) {
      if (!roundTrip(record, records, path, by_record, structure | layout_flag)) {
        ++failures;
        break;
      }
    }
  }
  EXPECT_EQ(cblxml_live_blocks(), live_before);
}

}  // namespace
