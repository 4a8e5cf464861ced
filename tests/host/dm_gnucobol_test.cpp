// The data conversion library checked against a real compiler: GnuCOBOL
// compiles tests/host/cobol/dm_crosscheck.cob (and its decimal-comma copy
// dm_crosscheck_comma.cob, checked with the decimal-comma handle), which
// stores a set of values into fields of every usage and sign form and
// writes each field's bytes (fields.dat) and DISPLAY form (standard
// output).  Each field's bytes are read with DMGetCblData and each text
// stored with DMSetCblData, and the results must equal GnuCOBOL's own text
// and bytes.
//
// Where GnuCOBOL's DISPLAY form is not a faithful text of the value, only
// the literal and the edited form are stored: DISPLAY of a COMP-5 item
// with decimals shows the unscaled integer, DISPLAY of a COMP-X item shows
// only as many digits as its picture would have, and DISPLAY of a floating
// point item writes a decimal point even under DECIMAL-POINT IS COMMA.
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/data_conversion.h"
#include "host/data_conversion_handle.h"

namespace {

// Holds every conversion up against bytes that a GnuCOBOL program really wrote. The first test
// that needs a program has SetUp compile and run it; compileAndRun joins the program's text lines
// and binary records into rows, and outputs() keeps them for the later tests of the suite. Each
// test walks the rows, finds the field by the first three characters of the row name, turns both
// into a ConversionDescription with describe, and then goes through get or set. A description
// borrows the fixture's picture_, so it has to be used before describe is called again.
struct Field {
  uint32_t category;
  uint32_t usage;
  uint32_t sign;
  int digits;
  // Digits to the right of the decimal point. It may exceed the usual range: F09 has one digit
  // with scale -2, so a stored 3 means 300, and F10 has all its three digits after the point.
  int scale;
  // Null for fields that are not numeric-edited. Pictures are written in decimal-point form here;
  // describe swaps the two characters for the comma program.
  const char *picture;
  // False leaves the field's rows out of the DISPLAY test only. Floating fields stay true here
  // because their exception depends on the program, which displayIsFaithful checks.
  bool display_is_faithful;
};

constexpr uint32_t kNumeric = DM_CATEGORY_NUMERIC;
constexpr uint32_t kEdited = DM_CATEGORY_NUMERIC_EDITED;

// The fields of dm_crosscheck.cob, by name.
const std::map<std::string, Field> &fields() {
  // The coverage test demands at least one row for each entry from both programs, and an entry for
  // each row, so this table and the two COBOL sources have to change together.
  static const std::map<std::string, Field> table = {
      {"F01", {kNumeric, DM_USAGE_DISPLAY, DM_SIGN_NONE, 5, 0, nullptr, true}},
      {"F02", {kNumeric, DM_USAGE_DISPLAY, DM_SIGN_TRAILING, 5, 2, nullptr, true}},
      {"F03", {kNumeric, DM_USAGE_DISPLAY, DM_SIGN_LEADING, 5, 2, nullptr, true}},
      {"F04", {kNumeric, DM_USAGE_DISPLAY, DM_SIGN_TRAILING_SEPARATE, 5, 2, nullptr, true}},
      {"F05", {kNumeric, DM_USAGE_DISPLAY, DM_SIGN_LEADING_SEPARATE, 5, 2, nullptr, true}},
      {"F06", {kNumeric, DM_USAGE_DISPLAY, DM_SIGN_NONE, 5, 2, nullptr, true}},
      {"F07", {kNumeric, DM_USAGE_DISPLAY, DM_SIGN_TRAILING, 3, 0, nullptr, true}},
      {"F08", {kNumeric, DM_USAGE_DISPLAY, DM_SIGN_TRAILING, 5, 3, nullptr, true}},
      {"F09", {kNumeric, DM_USAGE_DISPLAY, DM_SIGN_NONE, 1, -2, nullptr, true}},
      {"F10", {kNumeric, DM_USAGE_DISPLAY, DM_SIGN_TRAILING, 3, 3, nullptr, true}},
      {"F11", {kNumeric, DM_USAGE_PACKED, DM_SIGN_TRAILING, 9, 2, nullptr, true}},
      {"F12", {kNumeric, DM_USAGE_PACKED, DM_SIGN_NONE, 5, 0, nullptr, true}},
      {"F13", {kNumeric, DM_USAGE_PACKED, DM_SIGN_TRAILING, 4, 0, nullptr, true}},
      {"F14", {kNumeric, DM_USAGE_PACKED, DM_SIGN_TRAILING, 4, 1, nullptr, true}},
      {"F15", {kNumeric, DM_USAGE_BINARY, DM_SIGN_TRAILING, 4, 0, nullptr, true}},
      {"F16", {kNumeric, DM_USAGE_BINARY, DM_SIGN_TRAILING, 11, 2, nullptr, true}},
      {"F17", {kNumeric, DM_USAGE_BINARY, DM_SIGN_NONE, 4, 0, nullptr, true}},
      {"F18", {kNumeric, DM_USAGE_NATIVE_BINARY, DM_SIGN_TRAILING, 4, 0, nullptr, true}},
      {"F19", {kNumeric, DM_USAGE_NATIVE_BINARY, DM_SIGN_TRAILING, 9, 0, nullptr, true}},
      {"F20", {kNumeric, DM_USAGE_NATIVE_BINARY, DM_SIGN_NONE, 6, 2, nullptr, false}},
      {"F21", {kNumeric, DM_USAGE_BINARY, DM_SIGN_TRAILING, 18, 0, nullptr, true}},
      {"F22", {kNumeric, DM_USAGE_BYTE_BINARY, DM_SIGN_NONE, 0, 0, nullptr, false}},
      {"F23", {kNumeric, DM_USAGE_FLOAT_SHORT, DM_SIGN_TRAILING, 0, 0, nullptr, true}},
      {"F24", {kNumeric, DM_USAGE_FLOAT_LONG, DM_SIGN_TRAILING, 0, 0, nullptr, true}},
      {"F25", {kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "ZZ,ZZ9.99-", true}},
      {"F26", {kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "$$$,$$9.99", true}},
      {"F27", {kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "+++9.99", true}},
      {"F28", {kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "***,**9.99", true}},
      {"F29", {kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "999.99CR", true}},
      {"F30", {kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "ZZZ.ZZ", true}},
      {"F31", {kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "-9B999", true}},
      {"F32", {DM_CATEGORY_ALPHANUMERIC, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, nullptr, true}},
      {"F33", {kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "----9.99", true}},
      {"F34", {kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "$ZZ,ZZ9.99", true}},
      {"F35", {kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "+ZZZ9", true}},
      {"F36", {kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "ZZ9.99DB", true}},
      {"F37", {kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "$**,**9.99", true}},
      {"F38", {kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "99/99/9999", true}},
      {"F39", {kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "Z(5)", true}},
      {"F40", {kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "-$$$,$$9.99", true}},
      {"F41", {kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "ZZZ,ZZZ.ZZ", true}},
      {"F42", {kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "++,+++.99", true}},
      {"F43", {kNumeric, DM_USAGE_DISPLAY, DM_SIGN_NONE, 5, 2, nullptr, true}},
  };
  return table;
}

// One value of one field as GnuCOBOL left it.
struct Row {
  // The part before the dash is the key into fields(); the number after it tells the values of one
  // field apart.
  std::string name;     // F02-3
  std::string literal;  // the value as the program's MOVE wrote it
  std::string display;  // DISPLAY of the field
  std::string minimal;  // the value edited by -(19)9.99 and trimmed
  // Empty until fields.dat has been read. Its length also becomes the size of the item in
  // describe.
  std::string bytes;    // the field's storage
};

// Takes the directory from the compiler's own name for this source: "a/b/test.cpp" gives "a/b",
// and a name without a slash gives the current directory.
std::string sourceDirectory() {
  std::string file = __FILE__;
  size_t slash = file.rfind('/');
  return slash == std::string::npos ? "." : file.substr(0, slash);
}

// One compiled program and what it wrote.
struct Variant {
  const char *program;  // in tests/host/cobol
  bool decimal_comma;
};

// GoogleTest finds this by argument-dependent lookup and prints the program name for the parameter
// instead of the raw bytes of the struct.
void PrintTo(const Variant &variant, std::ostream *stream) { *stream << variant.program; }

// What is kept of one run. The rows can be relied on only while failure is empty, since an error
// may stop the reading with part of the bytes filled in.
struct ProgramOutput {
  std::string directory;
  std::vector<Row> rows;
  std::string failure;
};

// The shell's own lookup decides, and its exit status is 0 only when the command is found; the
// output is thrown away.
bool haveCobc() { return system("command -v cobc > /dev/null 2>&1") == 0; }

// Wraps text in single quotes so the shell takes it literally. A quote inside has to close the
// string, add an escaped quote and open it again: a'b becomes 'a'\''b'.
std::string shellQuote(const std::string &text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Compiles and runs the program, then reads its two outputs.
void compileAndRun(const Variant &variant, ProgramOutput *output) {
  // mkdtemp overwrites the six X characters in place, so this has to be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/cblxml-dmcheck-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    output->failure = "mkdtemp failed";
    return;
  }
  output->directory = pattern;
  std::string source = sourceDirectory() + "/cobol/" + variant.program;
  // The cd comes first so that the executable, the log, display.txt and the fields.dat written by
  // the program all land in the temporary directory. The steps are joined with &&, so a failed
  // compilation never runs the program and its status reaches the check below.
  std::string command = "cd " + shellQuote(output->directory) + " && cobc -x -o dmcheck " +
                        shellQuote(source) + " > cobc.log 2>&1 && ./dmcheck > display.txt";
  if (system(command.c_str()) != 0) {
    output->failure = "compiling or running " + source + " failed: see " + output->directory;
    return;
  }

  std::vector<Row> &rows = output->rows;
  std::ifstream display(output->directory + "/display.txt");
  std::string line;
  while (std::getline(display, line)) {
    // A line ending in an empty column, such as "a|b|c|", splits into three parts because getline
    // yields nothing after the last bar. The padding to four keeps the indexing below in range and
    // leaves minimal empty.
    std::vector<std::string> columns;
    std::stringstream split(line);
    std::string column;
    while (std::getline(split, column, '|')) columns.push_back(column);
    while (columns.size() < 4) columns.push_back("");
    rows.push_back(Row{columns[0], columns[1], columns[2], columns[3], ""});
  }

  // fields.dat: fixed records of name (8), length (2 digits), bytes (16).
  std::ifstream data(output->directory + "/fields.dat", std::ios::binary);
  // Read whole and in binary mode: a packed or binary field may hold any byte, a newline or a zero
  // included, so the records can't be split by lines.
  std::string contents((std::istreambuf_iterator<char>(data)), std::istreambuf_iterator<char>());
  // 8 + 2 + 16, with no separator between records.
  const size_t record = 26;
  // With the sizes equal, each substr below starts inside the contents, and the rows and records
  // can be paired by position.
  if (contents.size() != rows.size() * record) {
    output->failure = "fields.dat does not match display.txt";
    return;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string name = contents.substr(i * record, 8);
    // For a name of spaces alone find_last_not_of returns npos, and npos + 1 wraps to 0, so the
    // whole name is erased.
    name.erase(name.find_last_not_of(' ') + 1);
    // Pairing by position holds only if the program writes both outputs in the same order; the
    // name proves it for each record.
    if (name != rows[i].name) {
      output->failure = "record " + std::to_string(i) + " is " + name + ", not " + rows[i].name;
      return;
    }
    // The two digits say how many of the 16 bytes belong to the field: "05" gives 5, and the other
    // 11 are filler that must not reach the item's size.
    size_t length = static_cast<size_t>(atoi(contents.substr(i * record + 8, 2).c_str()));
    rows[i].bytes = contents.substr(i * record + 10, length);
  }
}

// Shared by all tests of the suite. Adding to a std::map does not move its other entries, so the
// rows_ pointers stay good until the map is cleared.
std::map<std::string, ProgramOutput> &outputs() {
  static std::map<std::string, ProgramOutput> compiled;
  return compiled;
}

// Both characters are exchanged in one pass, "1.234,5" to "1,234.5". Two replacements in a row
// would turn both into the same character.
std::string swapPointAndComma(std::string text) {
  for (char &c : text) c = c == '.' ? ',' : c == ',' ? '.' : c;
  return text;
}

// The compiled output is shared between tests, while each test gets a conversion handle of its
// own.
class GnuCobolCrossCheck : public ::testing::TestWithParam<Variant> {
 protected:
  static void TearDownTestSuite() {
    // The directory of a failed run is left in place, because the failure message sends the reader
    // there for cobc.log.
    for (auto &entry : outputs())
      if (!entry.second.directory.empty() && entry.second.failure.empty())
        system(("rm -rf " + shellQuote(entry.second.directory)).c_str());
    outputs().clear();
  }
  void SetUp() override {
    if (!haveCobc()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    const Variant &variant = GetParam();
    auto found = outputs().find(variant.program);
    if (found == outputs().end()) {
      // The entry goes in before the program runs, so a failure is remembered too and later tests
      // report it without compiling again.
      found = outputs().emplace(variant.program, ProgramOutput()).first;
      compileAndRun(variant, &found->second);
    }
    // A fatal failure in SetUp makes GoogleTest pass over the test body, so no test works on
    // incomplete rows.
    ASSERT_EQ("", found->second.failure);
    ASSERT_FALSE(found->second.rows.empty());
    rows_ = &found->second.rows;
    // The last two arguments are the decimal point and the digit separator; zeros ask for the
    // default pair, point and comma.
    handle_ = variant.decimal_comma ? createConversionHandle(0, "ISO-8859-1", ',', '.')
                                    : createConversionHandle(0, "ISO-8859-1", 0, 0);
    ASSERT_NE(nullptr, handle_);
  }
  // GoogleTest calls this even when SetUp skipped or stopped early, and handle_ is then still
  // null.
  void TearDown() override { DMTerm(handle_); }

  const std::vector<Row> &rows() const { return *rows_; }

  // Joins the fixed flag of the field with the one exception that depends on the program: floating
  // point under the decimal comma.
  bool displayIsFaithful(const Field &field) const {
    if (!field.display_is_faithful) return false;
    bool floating = field.usage == DM_USAGE_FLOAT_SHORT || field.usage == DM_USAGE_FLOAT_LONG;
    return !(floating && GetParam().decimal_comma);
  }

  // The size comes from the row, everything else from the table. The format pointer leads into
  // picture_, which the next call overwrites, so only the latest description is usable for an
  // edited field.
  ConversionDescription describe(const Row &row, const Field &field) {
    ConversionDescription d{};
    d.size = static_cast<uint32_t>(row.bytes.size());
    d.category = field.category;
    d.usage = field.usage;
    d.sign = field.sign;
    d.format_byte_1 = static_cast<uint32_t>(field.digits) & 0xFF;
    // The mask keeps one byte of the two's complement form, so a scale of -2 travels as 0xFE.
    d.format_byte_2 = static_cast<uint32_t>(field.scale) & 0xFF;
    picture_ = field.picture == nullptr ? "" : field.picture;
    if (GetParam().decimal_comma) picture_ = swapPointAndComma(picture_);
    d.format = field.picture == nullptr ? nullptr : picture_.c_str();
    return d;
  }

  std::string get(const ConversionDescription &d, const std::string &bytes) {
    // Room for 16 characters per stored byte and the terminator.
    std::vector<char> buffer(16 * d.size + 1);
    uint32_t size = 0;
    EXPECT_EQ(DM_OK, DMGetCblData(handle_, &d, bytes.data(), DM_TEXT_PLAIN, buffer.data(), &size));
    // A size of 0 means no text was given. Otherwise the size counts the terminator, so it is at
    // least 1 and is reduced by one below.
    if (size == 0) return "<failed>";
    return std::string(buffer.data(), size - 1);
  }

  std::string set(const ConversionDescription &d, const std::string &text) {
    // The filler makes any byte that the conversion leaves unwritten show up as 5A in the
    // comparison.
    std::string area(d.size, '\x5A');
    EXPECT_EQ(DM_OK, DMSetCblData(handle_, &d, &area[0], DM_TEXT_PLAIN, text.data(),
                                  static_cast<uint32_t>(text.size())));
    return area;
  }

  DMHandle *handle_ = nullptr;
  const std::vector<Row> *rows_ = nullptr;
  std::string picture_;
};

std::string hex(const std::string &bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  // Taken as unsigned so that a byte from 0x80 up can't give a negative index: 0x9C prints as "9C
  // ".
  for (unsigned char c : bytes) {
    text += digits[c >> 4];
    text += digits[c & 15];
    text += ' ';
  }
  return text;
}

// Copies the bytes as they are, so the field has to be in the host's own floating format and byte
// order. Widening a float to double is exact, which lets callers cast it back without loss.
double storedFloat(const Field &field, const std::string &bytes) {
  if (field.usage == DM_USAGE_FLOAT_SHORT) {
    float value;
    memcpy(&value, bytes.data(), sizeof value);
    return value;
  }
  double value;
  memcpy(&value, bytes.data(), sizeof value);
  return value;
}

TEST_P(GnuCobolCrossCheck, EveryFieldCoveredAndEveryFormRepresented) {
  std::map<std::string, int> seen;
  for (const Row &row : rows()) {
    // This one is fatal because the other tests look names up with at(), which throws for an
    // unknown field.
    ASSERT_EQ(1u, fields().count(row.name.substr(0, 3))) << row.name;
    ++seen[row.name.substr(0, 3)];
  }
  EXPECT_EQ(fields().size(), seen.size());
}

TEST_P(GnuCobolCrossCheck, BytesReadAsGnuCobolText) {
  for (const Row &row : rows()) {
    SCOPED_TRACE(row.name + " bytes " + hex(row.bytes));
    const Field &field = fields().at(row.name.substr(0, 3));
    ConversionDescription d = describe(row, field);
    std::string text = get(d, row.bytes);
    if (field.usage == DM_USAGE_FLOAT_SHORT || field.usage == DM_USAGE_FLOAT_LONG) {
      // The shortest text that reads back to the very same value.
      std::string c_text = GetParam().decimal_comma ? swapPointAndComma(text) : text;
      EXPECT_EQ(storedFloat(field, row.bytes), strtod(c_text.c_str(), nullptr)) << text;
      EXPECT_EQ(row.bytes, set(d, text));
    } else if (field.category == kEdited) {
      // The library gives edited text without outer spaces, so they come off GnuCOBOL's bytes as
      // well. A field of spaces alone becomes empty at the first erase, and the second then
      // removes nothing.
      std::string trimmed = row.bytes;
      trimmed.erase(trimmed.find_last_not_of(' ') + 1);
      trimmed.erase(0, trimmed.find_first_not_of(' ') == std::string::npos
                           ? trimmed.size()
                           : trimmed.find_first_not_of(' '));
      EXPECT_EQ(trimmed, text);
    } else if (field.category == DM_CATEGORY_ALPHANUMERIC) {
      // Text items keep their trailing spaces, so nothing is trimmed.
      EXPECT_EQ(row.bytes, text);
    } else {
      EXPECT_EQ(row.minimal, text);
    }
  }
}

// GnuCOBOL's conversion of a decimal literal to floating point may land one
// unit in the last place away from the nearest value, which we store.
bool floatsWithinOneUnit(const Field &field, const std::string &a, const std::string &b) {
  if (field.usage == DM_USAGE_FLOAT_SHORT) {
    float x = static_cast<float>(storedFloat(field, a));
    float y = static_cast<float>(storedFloat(field, b));
    // nextafterf moves one representable value from x towards y, so it reaches y only when the two
    // are neighbours.
    return x == y || nextafterf(x, y) == y;
  }
  double x = storedFloat(field, a);
  double y = storedFloat(field, b);
  return x == y || nextafter(x, y) == y;
}

TEST_P(GnuCobolCrossCheck, LiteralsStoredAsGnuCobolBytes) {
  for (const Row &row : rows()) {
    SCOPED_TRACE(row.name + " literal " + row.literal);
    const Field &field = fields().at(row.name.substr(0, 3));
    std::string stored = set(describe(row, field), row.literal);
    if (field.usage == DM_USAGE_FLOAT_SHORT || field.usage == DM_USAGE_FLOAT_LONG) {
      EXPECT_TRUE(floatsWithinOneUnit(field, row.bytes, stored))
          << hex(row.bytes) << " / " << hex(stored);
      // Ours is the nearest value: it reads back from the literal exactly.
      std::string c_literal =
          GetParam().decimal_comma ? swapPointAndComma(row.literal) : row.literal;
      double nearest = strtod(c_literal.c_str(), nullptr);
      // strtof rounds the literal once, straight to float. Narrowing the result of strtod would
      // round twice and could land on the neighbouring value.
      if (field.usage == DM_USAGE_FLOAT_SHORT) nearest = strtof(c_literal.c_str(), nullptr);
      EXPECT_EQ(nearest, storedFloat(field, stored));
    } else {
      // Compared as hex so that a mismatch prints readable bytes.
      EXPECT_EQ(hex(row.bytes), hex(stored));
    }
  }
}

TEST_P(GnuCobolCrossCheck, DisplayFormsStoredAsGnuCobolBytes) {
  for (const Row &row : rows()) {
    SCOPED_TRACE(row.name + " display '" + row.display + "'");
    const Field &field = fields().at(row.name.substr(0, 3));
    if (!displayIsFaithful(field)) continue;
    ConversionDescription d = describe(row, field);
    std::string stored = set(d, row.display);
    if (field.usage == DM_USAGE_FLOAT_SHORT || field.usage == DM_USAGE_FLOAT_LONG) {
      // GnuCOBOL shows doubles with 16 significant digits, which may
      // stand one unit in the last place away from the value.
      EXPECT_TRUE(floatsWithinOneUnit(field, row.bytes, stored))
          << hex(row.bytes) << " / " << hex(stored);
    } else {
      EXPECT_EQ(hex(row.bytes), hex(stored));
    }
  }
}

// Also the minimal text (what DMGetCblData gives) stores GnuCOBOL's bytes.
TEST_P(GnuCobolCrossCheck, MinimalFormsStoredAsGnuCobolBytes) {
  for (const Row &row : rows()) {
    // A row without a fourth column has no minimal text to store.
    if (row.minimal.empty()) continue;
    SCOPED_TRACE(row.name + " minimal " + row.minimal);
    const Field &field = fields().at(row.name.substr(0, 3));
    EXPECT_EQ(hex(row.bytes), hex(set(describe(row, field), row.minimal)));
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, GnuCobolCrossCheck,
                         ::testing::Values(Variant{"dm_crosscheck.cob", false},
                                           Variant{"dm_crosscheck_comma.cob", true}),
                         [](const ::testing::TestParamInfo<Variant> &info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, and they must differ, so the file names with their dots can't
                           // be used.
                           return std::string(info.param.decimal_comma ? "DecimalComma"
                                                                       : "DecimalPoint");
                         });

}  // namespace
