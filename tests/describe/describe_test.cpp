// cblxml-describe without a compiler: the item tree linked from the
// table it lays out for every supported clause, each refused clause with
// its line and reason, the tool's exit status and files, and the
// conversion codes checked against those the data conversion tests pin
// for GnuCOBOL's pictures and usages.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cblxml_describe.hpp"
#include "host/data_conversion.h"
#include "tree/record_description.h"

namespace {

using cblxml_describe::Copybook;
using cblxml_describe::Diagnostic;

// Reads the whole file in binary mode, so that line ends reach the comparisons unchanged. A file
// that cannot be opened gives an empty string instead of an error, which is why the tests ask
// exists() when presence itself matters.
std::string readText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The slash is added here, so names are passed without a leading one.
std::string fixture(const std::string &name) { return std::string(CBLXML_DESCRIBE_FIXTURES) + "/" + name; }

// The tree --check prints for a copybook.
std::string linkedTree(const std::string &path) {
  // Declared before the table built from it, so it outlives that table until the tree has been
  // printed.
  Copybook copybook;
  std::vector<Diagnostic> errors;
  // EXPECT and not ASSERT, because ASSERT can return only from a function of type void. The
  // message takes errors[0] only when there is one, so a failed read that reports nothing does not
  // index an empty vector.
  EXPECT_TRUE(cblxml_describe::readCopybook(path, readText(path), false, &copybook, &errors))
      << (errors.empty() ? "" : errors[0].text());
  cblxml_describe::NativeTable table(copybook);
  // Linking works in place on the table's records, and the description afterwards is made from the
  // same array. Describing before linking would print records without their tree.
  xe_xml_rec_link(table.records(), table.count());
  return cblxml_describe::describeLinkedRecords(table.records(), table.count());
}

// The comparison is of the full text, so a change of spacing or of a line end in the printed tree
// also needs a new .check file.
TEST(DescribeCheck, EveryClauseLinksToTheExpectedTree) {
  EXPECT_EQ(readText(fixture("every-clause.check")), linkedTree(fixture("every-clause.cpy")));
}

TEST(DescribeCheck, ExamplesLinkToTheExpectedTrees) {
  // The copybooks come from the examples directory and their expected trees from the fixtures, so
  // an edited example needs its .check file changed with it.
  for (const char *name : {"orders-record", "catalog-record"}) {
    // Names the example in a failure, since both go through the same assertion.
    SCOPED_TRACE(name);
    EXPECT_EQ(readText(fixture(std::string(name) + ".check")),
              linkedTree(std::string(CBLXML_EXAMPLES) + "/" + name + ".cpy"));
  }
}

// The tool's own counter count is the one the library's linking reaches.
TEST(DescribeCheck, CounterCountsAgreeWithLinking) {
  // The list holds strings built on the spot. It lives until the loop ends, so the reference to
  // each path stays valid in the body.
  for (const std::string &path : {fixture("every-clause.cpy"),
                                 std::string(CBLXML_EXAMPLES) + "/orders-record.cpy",
                                 std::string(CBLXML_EXAMPLES) + "/catalog-record.cpy"}) {
    SCOPED_TRACE(path);
    Copybook copybook;
    std::vector<Diagnostic> errors;
    // A failed read ends the test here, before the table is built from a copybook that was not
    // read completely.
    ASSERT_TRUE(cblxml_describe::readCopybook(path, readText(path), false, &copybook, &errors));
    cblxml_describe::NativeTable table(copybook);
    xe_xml_rec_link(table.records(), table.count());
    // Record r of the linked table is compared with record r of the copybook, so the table has to
    // keep the copybook's record order.
    for (uint32_t r = 0; r < table.count(); ++r) {
      const RecordDescription &record = table.records()[r];
      // The root's span leaves one counter out of the count: a counter_span of 4 has to go with a
      // counter_count of 5. A change to either side alone breaks this equality.
      EXPECT_EQ(copybook.records[r].counter_count, record.root_item->counter_span + 1);
      // The copybook's table has one entry for each item that the linked record counts, the record
      // itself included if linking counts it.
      EXPECT_EQ(copybook.records[r].table.size(), record.item_count);
    }
  }
}

// One copybook that must be refused, with everything the reader says about it.
struct Refusal {
  const char *name;
  // Lines are counted from 1 and each ends with a newline, so the number in a message can be found
  // by counting the \n before the clause.
  const char *copybook;  // free format lines
  const char *messages;  // "line: reason" lines
};

const Refusal kRefusals[] = {
    {"redefines", "01 R.\n 05 A PIC X.\n 05 B REDEFINES A PIC X.\n",
     "3: REDEFINES is not supported: an XML record maps every byte once\n"},
    {"renames", "01 R.\n 05 A PIC X.\n66 C RENAMES A.\n",
     "3: level 66 (RENAMES) is not supported: describe the record without it\n"},
    {"level_77", "77 X PIC X.\n",
     "1: level 77 is not supported: an XML record is a level-01 item\n"},
    {"level_88", "01 R.\n 05 A PIC X.\n 88 A-YES VALUE 'Y'.\n",
     "3: level 88 condition names are not supported in an XML record copybook: declare them "
     "outside it\n"},
    {"occurs_depending", "01 R.\n 05 N PIC 99.\n 05 T PIC X OCCURS 5 DEPENDING ON N.\n",
     "3: OCCURS DEPENDING ON is not supported: the record must have a fixed layout\n"},
    {"occurs_to", "01 R.\n 05 N PIC 99.\n 05 T PIC X OCCURS 1 TO 5 DEPENDING ON N.\n",
     "3: OCCURS ... TO (a variable number of occurrences) is not supported\n"},
    {"usage_pointer", "01 R.\n 05 P USAGE POINTER.\n",
     "2: USAGE POINTER is not supported: an address has no XML form\n"},
    {"pointer_word", "01 R.\n 05 P POINTER.\n",
     "2: USAGE POINTER is not supported: an address has no XML form\n"},
    {"usage_index", "01 R.\n 05 I USAGE IS INDEX.\n", "2: USAGE INDEX is not supported\n"},
    {"synchronized", "01 R.\n 05 H PIC S9(4) COMP SYNC.\n",
     "2: SYNCHRONIZED is not supported: its slack bytes change the layout\n"},
    {"no_picture", "01 R.\n 05 A.\n", "2: an elementary item needs a PICTURE\n"},
    {"group_picture", "01 R.\n 05 G PIC X(2).\n  10 A PIC X.\n", "2: a group item has no PICTURE\n"},
    {"level_mismatch", "01 R.\n 05 A.\n  10 B PIC X.\n 07 C PIC X.\n",
     "4: level 7 matches no level of the items it follows\n"},
    {"unknown_clause", "01 R.\n 05 A PIC X GARBAGE.\n", "2: clause 'GARBAGE' is not supported\n"},
    {"nested_copy", "01 R.\n COPY OTHER.\n",
     "2: COPY inside the record copybook is not supported: give the tool the copybook with the "
     "text included\n"},
    {"no_period", "01 R.\n 05 A PIC X\n", "2: the last entry does not end with a period\n"},
    {"first_not_01", "05 A PIC X.\n", "1: the first item must be a level-01 record\n"},
    {"filler_record", "01 FILLER.\n 05 A PIC X.\n",
     "1: a FILLER group needs an XML name in its annotation\n"
     "1: a level-01 record needs a data name: the program's record area\n"},
    {"binary_text", "01 R.\n 05 A PIC X(4) COMP.\n",
     "2: a binary or packed item needs a numeric picture (9, S, V, P)\n"},
    {"sign_unsigned", "01 R.\n 05 A PIC 9(3) SIGN LEADING.\n",
     "2: a SIGN clause needs a signed picture (PIC S...)\n"},
    {"too_many_digits", "01 R.\n 05 A PIC 9(39).\n", "2: PICTURE 9(39) has more than 38 digits\n"},
    {"leading_p", "01 R.\n 05 A PIC PP99.\n",
     "2: PICTURE PP99: only P positions after the digits are supported\n"},
    {"too_large", "01 R.\n 05 A PIC X(100000) OCCURS 99999 TIMES.\n",
     "2: the record is larger than 2147483647 bytes\n"},
    {"bad_xml_name", "01 R.\n 05 A PIC X. *> XML ATTRIBUTE 9bad\n",
     "2: '9bad' is not an XML name nor an annotation keyword\n"},
    {"two_names", "01 R.\n 05 A PIC X. *> XML a b\n",
     "2: the XML annotation gives two names ('a' and 'b')\n"},
    {"two_kinds", "01 R.\n 05 A PIC X. *> XML TEXT ATTRIBUTE\n",
     "2: the XML annotation names two kinds of item (ATTRIBUTE)\n"},
    {"text_group", "01 R.\n 05 G. *> XML TEXT\n  10 A PIC X.\n",
     "2: a TEXT, PROCESSING-INSTRUCTION, HOLDS-NAME or HOLDS-NAMESPACE item must be elementary\n"
     "3: only an element or an attribute has subordinate items\n"},
    {"root_attribute", "01 R. *> XML ATTRIBUTE\n 05 A PIC X.\n",
     "1: a level-01 record stands for the document element: it must be an element\n"},
    {"filler_group", "01 R.\n 05 FILLER.\n  10 A PIC X.\n",
     "2: a FILLER group needs an XML name in its annotation\n"},
    {"two_name_holders", "01 R.\n 05 G.\n  10 A PIC X(8). *> XML HOLDS-NAME\n"
                         "  10 B PIC X(8). *> XML HOLDS-NAME\n",
     "4: the parent already has an item that holds its name\n"},
    {"element_in_attribute", "01 R.\n 05 G. *> XML ATTRIBUTE\n  10 A PIC X. *> XML ELEMENT e\n",
     "3: the items of an attribute are pieces of its value: TEXT, HOLDS-NAME or HOLDS-NAMESPACE "
     "only\n"},
    {"text_named", "01 R.\n 05 A PIC X. *> XML TEXT t\n",
     "2: only an element or an attribute has a name or a namespace\n"},
    {"namespace_without_uri", "01 R.\n 05 A PIC X. *> XML NAMESPACE\n",
     "2: NAMESPACE needs the namespace URI, in quotes\n"},
    {"period_missing", "01 R.\n 05 A PIC X\n 05 B PIC X.\n",
     "2: the entry does not end with a period (level 05 follows on line 3)\n"},
    {"directive_unknown", "01 R.\n>>D DISPLAY X\n 05 A PIC X.\n",
     "2: the directive >>D is not supported (only >>SOURCE FORMAT FREE or FIXED)\n"},
    {"source_without_format", "01 R.\n>>SOURCE FORMAT IS\n 05 A PIC X.\n",
     "2: >>SOURCE needs FORMAT FREE or FORMAT FIXED\n"},
};

// Each row is read as free format into a fresh copybook and error list, so nothing carries over
// from the row before.
TEST(DescribeReader, RefusesWithLineAndReason) {
  for (const Refusal &refusal : kRefusals) {
    SCOPED_TRACE(refusal.name);
    Copybook copybook;
    std::vector<Diagnostic> errors;
    // The text is passed in directly. The name serves to check that it comes back in each
    // diagnostic.
    EXPECT_FALSE(cblxml_describe::readCopybook("r.cpy", refusal.copybook, true, &copybook, &errors));
    std::string messages;
    // Joins the diagnostics into the form of the messages column, so that one comparison covers
    // their number, order, lines and wording.
    for (const Diagnostic &error : errors) {
      EXPECT_EQ("r.cpy", error.file);
      messages += std::to_string(error.line) + ": " + error.reason + "\n";
    }
    // An additional or repeated message fails as well, not just a missing one.
    EXPECT_EQ(refusal.messages, messages);
  }
}

// The elementary layout table: a picture and its clauses give the size
// and the codes of include/cblxml_layouts.h, or the first refusal that
// applies.
struct Elementary {
  // Empty for an item without a PICTURE, as in the FLOAT_LONG row.
  const char *picture;
  uint32_t usage;
  int sign_clause;  // 0 none, 1 LEADING, 2 TRAILING
  // In the rows these three stand in this order: separate sign, JUSTIFIED, BLANK WHEN ZERO.
  bool separate, justified, blank_when_zero;
  // Expected results. Rows with a refusal fill them with zeros, which are not compared.
  uint32_t size, category, usage_code, sign;
  const char *refusal;  // nullptr: laid out
};

// Sizes worked out: S9(7)V99 packed has 9 digits and a sign, 10 half bytes, so 5 bytes. 9(5) as
// COMP-X must hold 99999, which is over 65535 and so takes 3 bytes. S9(3) takes 3 bytes, or 4 with
// a separate sign. N(3) takes 2 bytes a character, so 6. A V takes no byte. A signed picture
// without a SIGN clause gives SIGN_TRAILING, while a written TRAILING clause gives
// SIGN_TRAILING_CLAUSE, so the two stay distinct.
const Elementary kElementary[] = {
    {"9(5)", CBLXML_USAGE_NONE, 0, false, false, false, 5, CBLXML_CATEGORY_NUMERIC,
     CBLXML_USAGE_NONE, CBLXML_SIGN_NONE, nullptr},
    {"S9(3)V99", CBLXML_USAGE_DISPLAY, 0, false, false, false, 5, CBLXML_CATEGORY_NUMERIC,
     CBLXML_USAGE_DISPLAY, CBLXML_SIGN_TRAILING, nullptr},
    {"S9(3)", CBLXML_USAGE_NONE, 1, false, false, false, 3, CBLXML_CATEGORY_NUMERIC,
     CBLXML_USAGE_NONE, CBLXML_SIGN_LEADING, nullptr},
    {"S9(3)", CBLXML_USAGE_NONE, 1, true, false, false, 4, CBLXML_CATEGORY_NUMERIC,
     CBLXML_USAGE_NONE, CBLXML_SIGN_LEADING_SEPARATE, nullptr},
    {"S9(3)", CBLXML_USAGE_NONE, 2, false, false, false, 3, CBLXML_CATEGORY_NUMERIC,
     CBLXML_USAGE_NONE, CBLXML_SIGN_TRAILING_CLAUSE, nullptr},
    {"S9(3)", CBLXML_USAGE_NONE, 2, true, false, false, 4, CBLXML_CATEGORY_NUMERIC,
     CBLXML_USAGE_NONE, CBLXML_SIGN_TRAILING_SEPARATE, nullptr},
    {"S9(7)V99", CBLXML_USAGE_PACKED, 0, false, false, false, 5, CBLXML_CATEGORY_NUMERIC,
     CBLXML_USAGE_PACKED, CBLXML_SIGN_TRAILING, nullptr},
    {"9(10)", CBLXML_USAGE_BINARY, 0, false, false, false, 8, CBLXML_CATEGORY_NUMERIC,
     CBLXML_USAGE_BINARY, CBLXML_SIGN_NONE, nullptr},
    {"S9(4)", CBLXML_USAGE_NATIVE_BINARY, 0, false, false, false, 2, CBLXML_CATEGORY_NUMERIC,
     CBLXML_USAGE_NATIVE_BINARY, CBLXML_SIGN_TRAILING, nullptr},
    {"9(5)", CBLXML_USAGE_COMP_X, 0, false, false, false, 3, CBLXML_CATEGORY_NUMERIC,
     CBLXML_USAGE_COMP_X, CBLXML_SIGN_NONE, nullptr},
    {"X(3)", CBLXML_USAGE_COMP_X, 0, false, false, false, 3, CBLXML_CATEGORY_NUMERIC,
     CBLXML_USAGE_COMP_X, CBLXML_SIGN_NONE, nullptr},
    {"", CBLXML_USAGE_FLOAT_LONG, 0, false, false, false, 8, CBLXML_CATEGORY_NUMERIC,
     CBLXML_USAGE_FLOAT_LONG, CBLXML_SIGN_TRAILING, nullptr},
    {"X(4)", CBLXML_USAGE_NONE, 0, false, true, false, 4, CBLXML_CATEGORY_JUSTIFIED,
     CBLXML_USAGE_NONE, CBLXML_SIGN_NONE, nullptr},
    {"A(4)", CBLXML_USAGE_NONE, 0, false, false, false, 4, CBLXML_CATEGORY_ALPHABETIC,
     CBLXML_USAGE_NONE, CBLXML_SIGN_NONE, nullptr},
    {"XXBXX", CBLXML_USAGE_NONE, 0, false, false, false, 5, CBLXML_CATEGORY_ALPHANUMERIC_EDITED,
     CBLXML_USAGE_NONE, CBLXML_SIGN_NONE, nullptr},
    {"ZZ9.99-", CBLXML_USAGE_NONE, 0, false, false, false, 7, CBLXML_CATEGORY_NUMERIC_EDITED,
     CBLXML_USAGE_NONE, CBLXML_SIGN_NONE, nullptr},
    {"9(4)", CBLXML_USAGE_NONE, 0, false, false, true, 4, CBLXML_CATEGORY_BLANK_WHEN_ZERO,
     CBLXML_USAGE_NONE, CBLXML_SIGN_NONE, nullptr},
    {"N(3)", CBLXML_USAGE_NATIONAL, 0, false, false, false, 6, CBLXML_CATEGORY_ALPHANUMERIC,
     CBLXML_USAGE_NONE, CBLXML_SIGN_NONE, nullptr},
    {"9(2)", CBLXML_USAGE_FLOAT_SHORT, 0, false, false, false, 0, 0, 0, 0,
     "COMP-1 and COMP-2 items have no PICTURE"},
    {"9(0)", CBLXML_USAGE_NONE, 0, false, false, false, 0, 0, 0, 0,
     "PICTURE 9(0): a repetition count is not 1 to 999999"},
    {"9Q", CBLXML_USAGE_NONE, 0, false, false, false, 0, 0, 0, 0,
     "PICTURE 9Q: symbol 'Q' is not supported"},
    {"9VV9", CBLXML_USAGE_NONE, 0, false, false, false, 0, 0, 0, 0,
     "PICTURE 9VV9 is not a valid picture"},
    {"X9V9", CBLXML_USAGE_NONE, 0, false, false, false, 0, 0, 0, 0,
     "PICTURE X9V9 mixes character and numeric symbols"},
    {"NX", CBLXML_USAGE_NONE, 0, false, false, false, 0, 0, 0, 0,
     "PICTURE NX: only N(n) national items are supported"},
    {"N(2)", CBLXML_USAGE_BINARY, 0, false, false, false, 0, 0, 0, 0, "a PIC N item is NATIONAL"},
    {"X(2)", CBLXML_USAGE_NATIONAL, 0, false, false, false, 0, 0, 0, 0,
     "USAGE NATIONAL needs a PIC N picture"},
    {"9(2)", CBLXML_USAGE_NONE, 0, false, true, false, 0, 0, 0, 0,
     "JUSTIFIED applies to alphanumeric and alphabetic items only"},
    {"9(2)", CBLXML_USAGE_PACKED, 0, false, false, true, 0, 0, 0, 0,
     "BLANK WHEN ZERO applies to numeric display items only"},
    {"**9", CBLXML_USAGE_NONE, 0, false, false, true, 0, 0, 0, 0,
     "BLANK WHEN ZERO cannot go with '*' in the picture"},
    {"S99", CBLXML_USAGE_NONE, 0, false, false, true, 0, 0, 0, 0,
     "BLANK WHEN ZERO on a signed (PIC S) item is not supported"},
    {"S99", CBLXML_USAGE_BINARY, 1, false, false, false, 0, 0, 0, 0,
     "a SIGN clause applies to display items only"},
    {"S99", CBLXML_USAGE_COMP_X, 0, false, false, false, 0, 0, 0, 0, "COMP-X items are unsigned"},
    {"9(19)", CBLXML_USAGE_NATIVE_BINARY, 0, false, false, false, 0, 0, 0, 0,
     "a binary item holds at most 18 digits"},
};

// Calls the layout step directly, without copybook text, so a failure here lies in the layout
// rules and not in the reading of clauses.
TEST(DescribeLayout, PictureAndClausesGiveSizeAndCodes) {
  for (const Elementary &row : kElementary) {
    SCOPED_TRACE(std::string(row.picture) + " usage " + std::to_string(row.usage));
    // A new item for each row, so that codes set by an earlier row cannot make a later one pass.
    cblxml_describe::Item item;
    item.picture = row.picture;
    item.sign_clause = row.sign_clause;
    item.sign_separate = row.separate;
    item.justified = row.justified;
    item.blank_when_zero = row.blank_when_zero;
    // The sign clause goes in twice, on the item and in the clauses, and both are filled from the
    // same row so that they agree. The usage goes in through the clauses only.
    cblxml_describe::ElementaryClauses clauses;
    clauses.usage = row.usage;
    clauses.sign_clause = row.sign_clause;
    clauses.sign_separate = row.separate;
    // Starts empty and must still be empty after a row that is laid out, as the comparison below
    // checks.
    std::string refusal;
    bool laid_out = cblxml_describe::layoutElementaryItem(clauses, &item, &refusal);
    // A row without a refusal text must be laid out and a row with one must not, so the result and
    // the text are checked against each other.
    EXPECT_EQ(row.refusal == nullptr, laid_out);
    EXPECT_EQ(row.refusal == nullptr ? "" : row.refusal, refusal);
    // After a refusal the item's size and codes have no expected value, so the row ends here.
    if (!laid_out) continue;
    EXPECT_EQ(row.size, item.size);
    EXPECT_EQ(row.category, item.category_code);
    EXPECT_EQ(row.usage_code, item.usage_code);
    EXPECT_EQ(row.sign, item.sign_code);
  }
}

// Reads text that has to be accepted and hands back the copybook, warnings included. A failed read
// is recorded but does not stop the caller, so callers that index into the records assert their
// number first.
Copybook readGood(const std::string &text, bool free_format) {
  Copybook copybook;
  std::vector<Diagnostic> errors;
  EXPECT_TRUE(cblxml_describe::readCopybook("g.cpy", text, free_format, &copybook, &errors))
      << (errors.empty() ? "" : errors[0].text());
  return copybook;
}

// A namespace on an element reaches the elements below it, as the default
// namespace of an XML element does, unless one names another or none
// (NAMESPACE ""); attributes stay in none.
TEST(DescribeReader, ElementsInheritTheirParentsNamespace) {
  // CURRENCY is an attribute under a parent with a namespace, PARTY names none and has an item
  // below it, NOTE names another, and PLAIN clears it for BELOW-PLAIN. Each rule has its own item.
  Copybook copybook = readGood(
      "01 INVOICE. *> XML Invoice NAMESPACE \"urn:inv\"\n"
      " 05 INVOICE-ID PIC X(8). *> XML ID\n"
      " 05 CURRENCY PIC X(3). *> XML ATTRIBUTE currency\n"
      " 05 PARTY.\n"
      "  10 PARTY-NAME PIC X(20).\n"
      " 05 NOTE PIC X(10). *> XML NAMESPACE \"urn:other\"\n"
      " 05 PLAIN. *> XML NAMESPACE \"\"\n"
      "  10 BELOW-PLAIN PIC X(4).\n",
      true);
  ASSERT_EQ(1u, copybook.records.size());
  // Keyed by data name, which works because the names in this copybook are all different. A
  // repeated name would overwrite the earlier entry.
  std::map<std::string, std::string> namespaces;
  for (const cblxml_describe::Item &item : copybook.records[0].items)
    namespaces[item.data_name] = item.namespace_uri;
  // PARTY-NAME gets urn:inv through PARTY, two levels below the item that names it. BELOW-PLAIN is
  // empty because its nearest parent is PLAIN, although INVOICE further up has a namespace.
  const std::map<std::string, std::string> expected = {
      {"INVOICE", "urn:inv"}, {"INVOICE-ID", "urn:inv"},  {"CURRENCY", ""},
      {"PARTY", "urn:inv"},   {"PARTY-NAME", "urn:inv"},  {"NOTE", "urn:other"},
      {"PLAIN", ""},          {"BELOW-PLAIN", ""}};
  // Comparing whole maps also finds an item too many or one that was dropped.
  EXPECT_EQ(expected, namespaces);
}

// A quoted string of an annotation that goes on over the next comment line
// (a namespace URI longer than the columns before 72) is joined without
// spaces; >>SOURCE switches the format of the lines after it.
TEST(DescribeReader, ContinuedUrisAndSourceFormatDirectives) {
  // The joined form: the first comment line ends in xsd: and the next goes on with Invoice-2, so
  // the blanks between XML and Invoice-2 must not get into the URI.
  const std::string ubl = "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2";
  // The annotation starts beside the record and goes on over two comment lines, so all three lines
  // belong to INVOICE and not to the item that follows them.
  Copybook fixed = readGood(
      "       01 INVOICE.                          *> XML Invoice\n"
      "      *> XML NAMESPACE \"urn:oasis:names:specification:ubl:schema:xsd:\n"
      "      *> XML     Invoice-2\"\n"
      "           05 INVOICE-ID PIC X(8).          *> XML ID\n",
      false);
  ASSERT_EQ(1u, fixed.records.size());
  EXPECT_EQ(ubl, fixed.records[0].items[0].namespace_uri);
  // The child names no namespace, so the joined URI must also be the one that is inherited.
  EXPECT_EQ(ubl, fixed.records[0].items[1].namespace_uri);

  // Reading starts in fixed format. The two lines after the first directive begin in column 1,
  // which only free format accepts as code. After the second directive the digits 000100 fill
  // columns 1 to 6 and must be skipped as a sequence number.
  Copybook switched = readGood(
      "       >>SOURCE FORMAT IS FREE\n"
      "01 R. *> XML r\n"
      "05 A PIC X(2). *> XML a\n"
      ">>SOURCE FIXED\n"
      "000100     05 B PIC X(3).\n",
      false);
  ASSERT_EQ(1u, switched.records.size());
  // The record counts as item 0, so A is item 1 and B is item 2.
  ASSERT_EQ(3u, switched.records[0].items.size());
  EXPECT_EQ("a", switched.records[0].items[1].xml_name);
  // B stands after the switch back, so its size shows that the line was read in fixed format.
  EXPECT_EQ(3u, switched.records[0].items[2].size);
}

// Warnings: an unquoted annotation word in capitals that is one slip from
// a keyword names the keyword; a held-name element after named siblings
// says why reading it goes wrong.  The copybook is still read.
TEST(DescribeReader, WarnsOfLookalikeKeywordsAndHeldNamesAfterNamedSiblings) {
  struct Case {
    const char *copybook;
    const char *warnings;
  };
  // ATRIBUTE drops a letter, TXET swaps two and HOLD-NAMES moves one, and all three count as
  // slips. The word next is one letter from TEXT but is in lower case, and the quoted ATRIBUTE is
  // a deliberate name, so neither warns. The last two rows hold the same items in the two orders:
  // only a held name that comes after a named sibling is warned about.
  const Case cases[] = {
      {"01 R.\n 05 A PIC X. *> XML ATRIBUTE\n",
       "2: 'ATRIBUTE' is taken as the XML name, but looks like the keyword ATTRIBUTE (write "
       "\"ATRIBUTE\" in quotes for the name)\n"},
      {"01 R.\n 05 A PIC X. *> XML TXET\n",
       "2: 'TXET' is taken as the XML name, but looks like the keyword TEXT (write \"TXET\" in "
       "quotes for the name)\n"},
      {"01 R.\n 05 A PIC X. *> XML HOLD-NAMES\n",
       "2: 'HOLD-NAMES' is taken as the XML name, but looks like the keyword HOLDS-NAME (write "
       "\"HOLD-NAMES\" in quotes for the name)\n"},
      {"01 R.\n 05 A PIC X. *> XML next\n", ""},
      {"01 R.\n 05 A PIC X. *> XML \"ATRIBUTE\"\n", ""},
      {"01 R.\n 05 A PIC X. *> XML ID\n", ""},
      {"01 ITEM.\n 05 ITEM-ID PIC X(4). *> XML ID\n 05 PROPERTY.\n"
       "  10 PROPERTY-NAME PIC X(10). *> XML HOLDS-NAME\n  10 PROPERTY-VALUE PIC X(10). *> XML TEXT\n",
       "3: an element whose name is held in data (HOLDS-NAME) after named sibling elements is "
       "read wrong: reading takes the first element of any name, <ID> of line 2, and a rewrite "
       "writes that one in its place; put it before them\n"},
      {"01 ITEM.\n 05 PROPERTY.\n  10 PROPERTY-NAME PIC X(10). *> XML HOLDS-NAME\n"
       " 05 ITEM-ID PIC X(4). *> XML ID\n",
       ""},
  };
  for (const Case &row : cases) {
    SCOPED_TRACE(row.copybook);
    // readGood expects success, so a warning that turned into an error would fail here.
    Copybook copybook = readGood(row.copybook, true);
    std::string warnings;
    for (const Diagnostic &warning : copybook.warnings)
      warnings += std::to_string(warning.line) + ": " + warning.reason + "\n";
    // Rows with an empty text check that there is no warning at all.
    EXPECT_EQ(row.warnings, warnings);
  }
}

// Fixed format: columns 1 to 6 and 73 to 80 are not read, a '*' in column
// 7 makes a comment line ("*>" there may go on with an annotation), and an
// annotation cut by column 72 is refused.
TEST(DescribeReader, FixedFormatColumns) {
  // Pads the line to 72 columns, so that an eight-character sequence such as SEQ00001 lands
  // exactly in columns 73 to 80. A line longer than 72 would be cut by resize. The line is taken
  // by value because it is changed.
  auto sequenced = [](std::string line, const char *sequence) {
    line.resize(72, ' ');
    return line + sequence + "\n";
  };
  // The annotation of A is spread over two lines: ATTRIBUTE beside the item, then the name and
  // namespace on the comment line below. Columns 73 to 80 lie between the two and must not end up
  // in the annotation.
  const std::string good = sequenced("000100 01 R.", "SEQ00001") +
                           "000200*    05 COMMENTED PIC X.\n" +
                           sequenced("000300     05 A PIC X(3).    *> XML ATTRIBUTE", "SEQ00003") +
                           "000400*> XML a NAMESPACE \"urn:a\"\n";
  Copybook copybook;
  std::vector<Diagnostic> errors;
  ASSERT_TRUE(cblxml_describe::readCopybook("f.cpy", good, false, &copybook, &errors));
  // The record and A. A third item would mean that the line with '*' in column 7 had been read as
  // code.
  ASSERT_EQ(2u, copybook.records[0].items.size());
  // Comparing the whole flags word also shows that no other flag is set.
  EXPECT_EQ(CBLXML_ITEM_ATTRIBUTE, copybook.records[0].items[1].flags);
  EXPECT_EQ("a", copybook.records[0].items[1].xml_name);
  EXPECT_EQ("urn:a", copybook.records[0].items[1].namespace_uri);

  // Dropping what lies beyond column 72 would leave a shortened annotation that could still look
  // valid, so the line has to be refused instead.
  const std::string cut =
      "       01 R.\n"
      "           05 A PIC X(3).                           *> XML ATTRIBUTE abcdef\n";
  // Cleared so that the count of one below covers this read alone.
  errors.clear();
  EXPECT_FALSE(cblxml_describe::readCopybook("f.cpy", cut, false, &copybook, &errors));
  ASSERT_EQ(1u, errors.size());
  // Also pins the form of text(): file, line and reason with colons between them.
  EXPECT_EQ("f.cpy:2: the XML annotation runs past column 72", errors[0].text());
}

// mkdtemp replaces the six X characters in place, so the pattern has to be a writable array that
// ends in them. Failure gives an empty string, which callers must check before they build paths
// from it.
std::string temporaryDirectory() {
  char pattern[] = "/tmp/cblxml-describe-XXXXXX";
  return mkdtemp(pattern) == nullptr ? std::string() : std::string(pattern);
}

// Runs the tool through the shell from inside the directory, so relative names and both output
// files land there. The arguments are not quoted, which lets one string carry several options; a
// path with blanks needs its own quotes. Each run overwrites out.txt and err.txt, so they must be
// read before the next run.
int runTool(const std::string &arguments, const std::string &directory) {
  std::string command = "cd '" + directory + "' && '" + CBLXML_DESCRIBE_TOOL + "' " + arguments +
                        " > out.txt 2> err.txt";
  int status = system(command.c_str());
  // system() returns a wait status and not the exit code: on the usual encoding an exit code of 1
  // arrives as 256. Anything but a normal exit becomes -1, which no expected code equals.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// True for a directory as well as a file, and false when stat fails for whatever reason.
bool exists(const std::string &path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

TEST(DescribeTool, RefusalWritesNothingAndExitsOne) {
  std::string directory = temporaryDirectory();
  ASSERT_FALSE(directory.empty());
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the tool opens the file.
  std::ofstream(directory + "/bad.cpy") << "       01 R.\n           05 A PIC X.\n"
                                           "           05 B REDEFINES A PIC X.\n";
  // Exit codes in this test: 0 when the copybooks are written, 1 for a refused copybook, 2 for an
  // input that is not there and 3 for arguments the tool does not accept.
  EXPECT_EQ(1, runTool("-o gen bad.cpy", directory));
  EXPECT_EQ("bad.cpy:3: REDEFINES is not supported: an XML record maps every byte once\n",
            readText(directory + "/err.txt"));
  // One run makes two files from the -o name, and neither may be left behind by a refusal.
  EXPECT_FALSE(exists(directory + "/gen.cpy"));
  EXPECT_FALSE(exists(directory + "/gen-addresses.cpy"));

  std::ofstream(directory + "/good.cpy") << "       01 R.\n           05 A PIC X.\n";
  // The same -o name with a good copybook shows that the two files looked for above are the ones
  // the tool writes, so their absence there means something.
  EXPECT_EQ(0, runTool("-o gen good.cpy", directory));
  EXPECT_TRUE(exists(directory + "/gen.cpy"));
  EXPECT_TRUE(exists(directory + "/gen-addresses.cpy"));
  // A run without warnings must leave standard error empty.
  EXPECT_EQ("", readText(directory + "/err.txt"));
  // Default names: the copybook's, with -xml added, and its prefix.
  EXPECT_EQ(0, runTool("good.cpy", directory));
  // Without -o and --prefix, good.cpy gives the file good-xml.cpy and the prefix GOOD-XML-, in
  // capitals inside the generated code.
  EXPECT_NE(std::string::npos, readText(directory + "/good-xml.cpy").find("01 GOOD-XML-FILE."));
  EXPECT_NE(std::string::npos,
            readText(directory + "/good-xml-addresses.cpy").find("GOOD-XML-SET-ADDRESSES."));

  // A warning goes to standard error; the copybooks are written.
  std::ofstream(directory + "/warned.cpy") << "       01 R.\n           05 A PIC X. *> XML TXET\n";
  EXPECT_EQ(0, runTool("-o warned warned.cpy", directory));
  // A warning has the same file and line in front as a refusal, with the word warning added, and
  // the exit code stays 0.
  EXPECT_EQ("warned.cpy:2: warning: 'TXET' is taken as the XML name, but looks like the keyword "
            "TEXT (write \"TXET\" in quotes for the name)\n",
            readText(directory + "/err.txt"));
  EXPECT_TRUE(exists(directory + "/warned.cpy"));

  EXPECT_EQ(2, runTool("missing.cpy", directory));
  EXPECT_EQ(3, runTool("--no-such-option good.cpy", directory));
  EXPECT_EQ(3, runTool("--prefix 9-BAD- good.cpy", directory));
  // The checks since the directory was made are EXPECTs, so this cleanup is reached even when some
  // of them fail.
  system(("rm -rf '" + directory + "'").c_str());
}

// Fixed format reads nothing beyond column 72, so a longer generated line would lose its end when
// the copybook is compiled.
TEST(DescribeTool, GeneratedLinesFitColumn72) {
  std::string directory = temporaryDirectory();
  ASSERT_FALSE(directory.empty());
  // The long prefix lengthens the generated names and so puts more strain on the limit. The
  // fixture path has to be absolute, because runTool changes the directory first.
  ASSERT_EQ(0, runTool("--prefix EVERY-CLAUSE-FILE -o gen '" + fixture("every-clause.cpy") + "'",
                       directory));
  for (const char *name : {"/gen.cpy", "/gen-addresses.cpy"}) {
    std::istringstream lines(readText(directory + name));
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
      ++number;
      // getline removes the newline, so a line of exactly 72 characters passes and one of 73
      // fails. The check goes on after a failure and so lists every line that is too long.
      EXPECT_LE(line.size(), 72u) << name << ":" << number << ": " << line;
    }
  }
  system(("rm -rf '" + directory + "'").c_str());
}

// The fields of the data conversion cross-check program with the conversion
// words that tests/host/dm_gnucobol_test.cpp pins against GnuCOBOL's
// storage (category, usage, sign, digits, scale, picture; digits and scale
// are not read for edited items).
struct PinnedField {
  const char *name;
  uint32_t category, usage, sign;
  // The scale counts decimal places and can be negative: F02 with 5 and 2 reads the digits 12345
  // as 123.45, while F09 with 1 and -2 reads the digit 5 as 500.
  int digits, scale;
  // Set for edited items only; nullptr means that the conversion must carry no picture text.
  const char *picture;
};

// The pins use the DM_ codes of the conversion side, whereas the layout rows above use CBLXML_
// codes. The test below therefore also checks that the tool's codes come through as these.
constexpr uint32_t kNumeric = DM_CATEGORY_NUMERIC;
constexpr uint32_t kEdited = DM_CATEGORY_NUMERIC_EDITED;

// The order must be that of the generator's rows, because the test walks both side by side; a
// field added there needs a row at the same place here. F10 has 3 digits and scale 3, so 123
// stands for .123. The picture of F39 is expected as written, Z(5), without the repetition being
// spelled out.
const PinnedField kPinned[] = {
    {"F01", kNumeric, DM_USAGE_DISPLAY, DM_SIGN_NONE, 5, 0, nullptr},
    {"F02", kNumeric, DM_USAGE_DISPLAY, DM_SIGN_TRAILING, 5, 2, nullptr},
    {"F03", kNumeric, DM_USAGE_DISPLAY, DM_SIGN_LEADING, 5, 2, nullptr},
    {"F04", kNumeric, DM_USAGE_DISPLAY, DM_SIGN_TRAILING_SEPARATE, 5, 2, nullptr},
    {"F05", kNumeric, DM_USAGE_DISPLAY, DM_SIGN_LEADING_SEPARATE, 5, 2, nullptr},
    {"F06", kNumeric, DM_USAGE_DISPLAY, DM_SIGN_NONE, 5, 2, nullptr},
    {"F07", kNumeric, DM_USAGE_DISPLAY, DM_SIGN_TRAILING, 3, 0, nullptr},
    {"F08", kNumeric, DM_USAGE_DISPLAY, DM_SIGN_TRAILING, 5, 3, nullptr},
    {"F09", kNumeric, DM_USAGE_DISPLAY, DM_SIGN_NONE, 1, -2, nullptr},
    {"F10", kNumeric, DM_USAGE_DISPLAY, DM_SIGN_TRAILING, 3, 3, nullptr},
    {"F11", kNumeric, DM_USAGE_PACKED, DM_SIGN_TRAILING, 9, 2, nullptr},
    {"F12", kNumeric, DM_USAGE_PACKED, DM_SIGN_NONE, 5, 0, nullptr},
    {"F13", kNumeric, DM_USAGE_PACKED, DM_SIGN_TRAILING, 4, 0, nullptr},
    {"F14", kNumeric, DM_USAGE_PACKED, DM_SIGN_TRAILING, 4, 1, nullptr},
    {"F15", kNumeric, DM_USAGE_BINARY, DM_SIGN_TRAILING, 4, 0, nullptr},
    {"F16", kNumeric, DM_USAGE_BINARY, DM_SIGN_TRAILING, 11, 2, nullptr},
    {"F17", kNumeric, DM_USAGE_BINARY, DM_SIGN_NONE, 4, 0, nullptr},
    {"F18", kNumeric, DM_USAGE_NATIVE_BINARY, DM_SIGN_TRAILING, 4, 0, nullptr},
    {"F19", kNumeric, DM_USAGE_NATIVE_BINARY, DM_SIGN_TRAILING, 9, 0, nullptr},
    {"F20", kNumeric, DM_USAGE_NATIVE_BINARY, DM_SIGN_NONE, 6, 2, nullptr},
    {"F21", kNumeric, DM_USAGE_BINARY, DM_SIGN_TRAILING, 18, 0, nullptr},
    {"F22", kNumeric, DM_USAGE_BYTE_BINARY, DM_SIGN_NONE, 0, 0, nullptr},
    {"F23", kNumeric, DM_USAGE_FLOAT_SHORT, DM_SIGN_TRAILING, 0, 0, nullptr},
    {"F24", kNumeric, DM_USAGE_FLOAT_LONG, DM_SIGN_TRAILING, 0, 0, nullptr},
    {"F25", kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "ZZ,ZZ9.99-"},
    {"F26", kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "$$$,$$9.99"},
    {"F27", kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "+++9.99"},
    {"F28", kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "***,**9.99"},
    {"F29", kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "999.99CR"},
    {"F30", kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "ZZZ.ZZ"},
    {"F31", kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "-9B999"},
    {"F32", DM_CATEGORY_ALPHANUMERIC, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, nullptr},
    {"F33", kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "----9.99"},
    {"F34", kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "$ZZ,ZZ9.99"},
    {"F35", kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "+ZZZ9"},
    {"F36", kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "ZZ9.99DB"},
    {"F37", kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "$**,**9.99"},
    {"F38", kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "99/99/9999"},
    {"F39", kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "Z(5)"},
    {"F40", kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "-$$$,$$9.99"},
    {"F41", kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "ZZZ,ZZZ.ZZ"},
    {"F42", kEdited, DM_USAGE_DISPLAY, DM_SIGN_NONE, 0, 0, "++,+++.99"},
    {"F43", kNumeric, DM_USAGE_DISPLAY, DM_SIGN_NONE, 5, 2, nullptr},
};

// The stored name of an item, upper-cased: the data name it came from.
std::string storedNameUpper(const ItemDescriptor *item) {
  // Built from pointer and length, so the stored text does not need a closing zero byte.
  std::string name(item->name_text, item->name_length);
  // The cast to unsigned char is needed because toupper is undefined for a negative value other
  // than EOF, which a plain char above 127 can be.
  for (char &c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return name;
}

// The fields of the cross-check program, from the table of its generator
// (tests/host/cobol/generate_crosscheck.py: rows ("F01", "PIC 9(5)", ...)),
// as one record, so that the tool reads the very pictures and usages
// GnuCOBOL compiles there.
std::string crossCheckRecord() {
  // The generator is read as plain text and not run, so its rows have to keep their one-line form.
  std::istringstream lines(readText(CBLXML_DM_CROSSCHECK_GENERATOR));
  // Seven blanks put the level number in column 8, and the eleven used for the fields put theirs
  // in column 12, as the fixed format read expects.
  std::string record = "       01 FIELDS.\n";
  std::string line;
  while (std::getline(lines, line)) {
    // Takes lines that start with a blank, a parenthesis, a quote and F. A shorter line just
    // compares unequal.
    if (line.compare(0, 4, " (\"F") != 0) continue;
    // For the row (\"F01\", \"PIC 9(5)\", ...) with its leading blank, the name starts at index 3
    // and its closing quote is at 6. The clause's quotes are at 9 and 18, so the pieces are 3
    // characters from 3 and 8 characters from 10.
    size_t name_end = line.find('"', 3);
    size_t clause_begin = line.find('"', name_end + 1);
    size_t clause_end = line.find('"', clause_begin + 1);
    if (name_end == std::string::npos || clause_end == std::string::npos) continue;
    // The row above becomes the entry 05 F01 PIC 9(5). with the period that the generator's clause
    // does not have.
    record += "           05 " + line.substr(3, name_end - 3) + " " +
              line.substr(clause_begin + 1, clause_end - clause_begin - 1) + ".\n";
  }
  return record;
}

TEST(DescribeConversion, CodesMatchThePinnedGnuCobolConversions) {
  Copybook copybook;
  std::vector<Diagnostic> errors;
  ASSERT_TRUE(cblxml_describe::readCopybook("generate_crosscheck.py", crossCheckRecord(), false,
                                            &copybook, &errors))
      << (errors.empty() ? "" : errors[0].text());
  cblxml_describe::NativeTable table(copybook);
  // The first_child_item and next_item walk below follows what linking sets up, so this has to
  // come first.
  xe_xml_rec_link(table.records(), table.count());
  // The single record is FIELDS, and the fields are its direct children in the order they were
  // declared.
  const ItemDescriptor *field = table.records()[0].root_item->first_child_item;
  for (const PinnedField &pinned : kPinned) {
    SCOPED_TRACE(pinned.name);
    // Fewer fields than pins end the test here, before the null pointer is used.
    ASSERT_NE(nullptr, field);
    // Keeps the two lists in step: a row missing on one side shows as a wrong name and not just as
    // puzzling codes.
    EXPECT_EQ(std::string(pinned.name), storedNameUpper(field));
    ConversionDescription conversion;
    // Nothing in the conversion may be read or released unless it was filled, so a nonzero result
    // ends the test.
    ASSERT_EQ(0, fillConversionDescription(field, &conversion));
    EXPECT_EQ(pinned.category, conversion.category);
    EXPECT_EQ(pinned.usage, conversion.usage);
    EXPECT_EQ(pinned.sign, conversion.sign);
    if (pinned.category != kEdited) {
      EXPECT_EQ(pinned.digits, static_cast<int>(conversion.format_byte_1));
      // The scale is kept in one byte, so -2 is stored as 254. Going through int8_t brings the
      // sign back; a direct cast to int would compare 254 with -2.
      EXPECT_EQ(pinned.scale, static_cast<int>(static_cast<int8_t>(conversion.format_byte_2)));
    }
    // A missing picture and an empty one count as equal here, since both sides turn null into an
    // empty string.
    EXPECT_STREQ(pinned.picture == nullptr ? "" : pinned.picture,
                 conversion.format == nullptr ? "" : conversion.format);
    // Comes after the last use of conversion.format and before the next field fills a conversion
    // of its own.
    releaseConversionDescription(&conversion);
    field = field->next_item;
  }
  // A field left over means that the generator has more rows than kPinned, which the loop alone
  // would not notice.
  EXPECT_EQ(nullptr, field);
}

}  // namespace
