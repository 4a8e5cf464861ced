// How cblxml-cobc's translator reads XML PARSE statements: source
// fragments in fixed and free format, put through the real `cobc -E` as the
// tool does, then read; each row names the statements found (or the
// refusal) exactly.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cobol_source.hpp"

namespace {

using cblxml_cobc::ParsedStatement;
using cblxml_cobc::Translation;

// Looks cobc up through the shell's PATH, the same way preprocess() later runs it; without it the
// tests are skipped and not failed.
bool haveCobc() { return system("command -v cobc >/dev/null 2>&1") == 0; }

// Runs `cobc -E` on text written to a file of its own; the preprocessed
// source, or "" when cobc fails.
std::string preprocess(const std::string &text, bool free) {
  // mkdtemp writes the folder's final name over the X's, so this has to be a writable array and
  // not a pointer to a literal.
  char folder[] = "/tmp/cblxml-cobc-reading.XXXXXX";
  if (!mkdtemp(folder)) return "";
  const std::string source = std::string(folder) + "/fragment.cob";
  const std::string output = std::string(folder) + "/fragment.i";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // cobc opens the file.
  std::ofstream(source) << text;
  // Written for every fragment, although just the row with COPY "phrases.cpy" uses it. The leading
  // spaces keep the phrase in the right columns for fixed format.
  std::ofstream(std::string(folder) + "/phrases.cpy")
      << "               ON EXCEPTION DISPLAY \"copied\"\n";
  // Changing into the folder lets cobc find phrases.cpy and makes it see the source under the bare
  // name fragment.cob, which the refusal rows then expect as the file of the error. The messages
  // of cobc are dropped; a failure shows only as an empty result.
  const std::string command = std::string("cd ") + folder + " && cobc -E " + (free ? "-free " : "") +
                              "-o fragment.i fragment.cob 2>/dev/null";
  std::string result;
  if (system(command.c_str()) == 0) {
    std::ifstream in(output);
    std::ostringstream content;
    content << in.rdbuf();
    result = content.str();
  }
  // The output has to be in result by now, since this removes the whole folder, whether cobc
  // succeeded or not.
  system((std::string("rm -rf ") + folder).c_str());
  return result;
}

// A whole program around the fragment's data and procedure lines.
std::string program(bool free, const std::string &data, const std::string &procedure) {
  // Seven blanks put the division headers and paragraph names in column 8, where fixed format
  // wants them. The margin is not applied to data and procedure: those are inserted as they stand,
  // so each fixed-format row carries its own leading columns.
  const std::string margin = free ? "" : "       ";
  return margin + "IDENTIFICATION DIVISION.\n" + margin + "PROGRAM-ID. reading.\n" + margin +
         "DATA DIVISION.\n" + margin + "WORKING-STORAGE SECTION.\n" + margin +
         "01 DOC PIC X(20).\n" + margin + "01 FLAG-A PIC 9.\n" + margin + "01 I PIC 9.\n" + data +
         margin + "PROCEDURE DIVISION.\n" + margin + "MAIN-LINE.\n" + procedure + margin +
         "    STOP RUN.\n" + margin + "H.\n" + margin + "    DISPLAY XML-EVENT.\n" + margin +
         "H2.\n" + margin + "    DISPLAY XML-TEXT.\n" + margin + "S SECTION.\n" + margin + "SP.\n" +
         margin + "    DISPLAY XML-CODE.\n";
}

// What a row expects of one statement, in short: identifier, procedure,
// "THRU x" or "", phrases ("on", "not", "on+not", "-"), ended by, national.
struct Expected {
  // Holds the whole operand with subscripts and reference modification, as in "E (I) (2:FLAG-A +
  // 1)", in upper case even when the source is lower case.
  std::string identifier;
  // A qualified name keeps its qualifier and the word used for it: "SP OF S" here and "SP IN S" in
  // through are both expected as written.
  std::string procedure;
  std::string through;
  std::string phrases;
  // Either the statement's own END-XML, the period, or the first word that belongs to something
  // else, such as ELSE, WHEN, END-PERFORM, or the XML of a following statement.
  std::string endedBy;
  // True for RETURNING NATIONAL and also when the parsed item itself is national, by PIC N or
  // USAGE NATIONAL.
  bool national;
};

// One fragment with its outcome. A row is either a reading, with error null and statements listing
// all that must be found, or a refusal, with error set and statements left empty because the test
// does not compare them.
struct Row {
  const char *name;
  bool free;
  const char *data;
  const char *procedure;
  // An empty list with a null error means that nothing may be found, as for the data name
  // XML-PARSE-COUNT. Where one statement sits in a phrase of another, the inner one is listed
  // first.
  std::vector<Expected> statements;
  const char *error;  // part of the only refusal expected, or null
};

// Folds the two phrase flags into the short form used by the rows. The test for both has to come
// first, or a statement with both phrases would be reported as "on".
std::string phrasesOf(const ParsedStatement &s) {
  if (s.onException && s.notOnException) return "on+not";
  if (s.onException) return "on";
  if (s.notOnException) return "not";
  return "-";
}

// Columns matter in the fixed-format rows: statements start at column 12, while the asterisk of a
// comment line and the hyphen of a continued literal stand in column 7. Several rows put words
// that could end a statement or open a phrase where they must not count: in literals, in comments,
// or inside a nested IF, EVALUATE, CALL or XML PARSE. In nested_parse_in_a_phrase, the first
// END-XML closes the inner statement, so the later NOT ON EXCEPTION belongs to the outer one,
// which is expected as "on+not". The row names become test names, so they keep to letters, digits
// and underscores.
const Row kRows[] = {
    {"fixed_end_xml", false, "",
     "           XML PARSE DOC PROCESSING PROCEDURE H END-XML\n",
     {{"DOC", "H", "", "-", "END-XML", false}}, nullptr},
    {"split_over_lines_procedure_is", false, "",
     "           XML\n"
     "             PARSE DOC\n"
     "               PROCESSING\n"
     "               PROCEDURE IS H\n"
     "           END-XML\n",
     {{"DOC", "H", "", "-", "END-XML", false}}, nullptr},
    {"comment_line_is_left_alone", false, "",
     "      *    XML PARSE DOC PROCESSING PROCEDURE NOWHERE END-XML\n"
     "           XML PARSE DOC PROCESSING PROCEDURE H.\n",
     {{"DOC", "H", "", "-", ".", false}}, nullptr},
    {"floating_comment_is_left_alone", false, "",
     "           XML PARSE DOC PROCESSING PROCEDURE H *> END-XML\n"
     "               ON EXCEPTION DISPLAY 1 *> NOT ON EXCEPTION\n"
     "           END-XML\n",
     {{"DOC", "H", "", "on", "END-XML", false}}, nullptr},
    {"literals_hold_the_words", false,
     "       01 WORDS-A PIC X(30) VALUE \"XML PARSE DOC END-XML\".\n",
     "           DISPLAY 'say ''XML PARSE'' now'\n"
     "           XML PARSE DOC PROCESSING PROCEDURE H\n"
     "               ON EXCEPTION DISPLAY \"END-XML\"\n"
     "               NOT ON EXCEPTION DISPLAY \"NOT ON EXCEPTION\"\n"
     "           END-XML\n",
     {{"DOC", "H", "", "on+not", "END-XML", false}}, nullptr},
    {"continued_literal_holds_the_words", false, "",
     "           DISPLAY \"a literal that goes on past the margin XML PARSE\n"
     "      -    \"DOC PROCESSING PROCEDURE H END-XML\"\n"
     "           XML PARSE DOC PROCESSING PROCEDURE H\n",
     {{"DOC", "H", "", "-", "STOP", false}}, nullptr},
    {"free_format_lower_case", true, "",
     "xml parse doc processing procedure h *> XML PARSE\n"
     "  not exception display \"ok\"\n"
     "end-xml\n",
     {{"DOC", "H", "", "not", "END-XML", false}}, nullptr},
    {"ended_by_else_and_end_if", false, "",
     "           IF FLAG-A = 1\n"
     "               XML PARSE DOC PROCESSING PROCEDURE H\n"
     "                   ON EXCEPTION DISPLAY 1\n"
     "           ELSE\n"
     "               XML PARSE DOC PROCESSING PROCEDURE H\n"
     "           END-IF\n",
     {{"DOC", "H", "", "on", "ELSE", false}, {"DOC", "H", "", "-", "END-IF", false}}, nullptr},
    {"ended_by_when_and_end_evaluate", false, "",
     "           EVALUATE FLAG-A\n"
     "               WHEN 1\n"
     "                   XML PARSE DOC PROCESSING PROCEDURE H\n"
     "                       NOT ON EXCEPTION DISPLAY 1\n"
     "               WHEN OTHER\n"
     "                   XML PARSE DOC PROCESSING PROCEDURE H\n"
     "                       EXCEPTION DISPLAY 2\n"
     "           END-EVALUATE\n",
     {{"DOC", "H", "", "not", "WHEN", false}, {"DOC", "H", "", "on", "END-EVALUATE", false}},
     nullptr},
    {"nested_if_in_a_phrase_keeps_its_else", false, "",
     "           XML PARSE DOC PROCESSING PROCEDURE H\n"
     "               ON EXCEPTION\n"
     "                   IF FLAG-A = 1 DISPLAY 1 ELSE DISPLAY 2 END-IF\n"
     "               NOT ON EXCEPTION\n"
     "                   EVALUATE FLAG-A WHEN 1 DISPLAY 3 END-EVALUATE\n"
     "           END-XML\n",
     {{"DOC", "H", "", "on+not", "END-XML", false}}, nullptr},
    {"call_in_a_phrase_keeps_its_exception_phrases", false, "",
     "           XML PARSE DOC PROCESSING PROCEDURE H\n"
     "               ON EXCEPTION\n"
     "                   CALL \"X\" ON EXCEPTION DISPLAY 1\n"
     "                       NOT ON EXCEPTION DISPLAY 2 END-CALL\n"
     "               NOT ON EXCEPTION DISPLAY 3.\n",
     {{"DOC", "H", "", "on+not", ".", false}}, nullptr},
    {"inline_perform_in_a_phrase_and_around_it", false, "",
     "           PERFORM VARYING I FROM 1 BY 1 UNTIL I > 2\n"
     "               XML PARSE DOC PROCESSING PROCEDURE H\n"
     "                   ON EXCEPTION\n"
     "                       PERFORM 2 TIMES DISPLAY 1 END-PERFORM\n"
     "                       PERFORM H2\n"
     "           END-PERFORM\n",
     {{"DOC", "H", "", "on", "END-PERFORM", false}}, nullptr},
    {"thru_through_and_qualified_names", false, "",
     "           XML PARSE DOC PROCESSING PROCEDURE H THRU H2 END-XML\n"
     "           XML PARSE DOC PROCESSING PROCEDURE SP OF S\n"
     "               THROUGH SP IN S END-XML\n"
     "           XML PARSE DOC PROCESSING PROCEDURE S END-XML\n",
     {{"DOC", "H", "H2", "-", "END-XML", false},
      {"DOC", "SP OF S", "SP IN S", "-", "END-XML", false},
      {"DOC", "S", "", "-", "END-XML", false}},
     nullptr},
    {"subscripts_and_reference_modification", false,
     "       01 T. 05 E PIC X(9) OCCURS 3.\n",
     "           XML PARSE E (I) (2:FLAG-A + 1) PROCESSING PROCEDURE H\n"
     "           XML PARSE DOC (3:) PROCESSING PROCEDURE H\n",
     {{"E (I) (2:FLAG-A + 1)", "H", "", "-", "XML", false},
      {"DOC (3:)", "H", "", "-", "STOP", false}},
     nullptr},
    {"national_by_phrase_and_by_item", false,
     "       01 N-DOC PIC N(10).\n"
     "       01 U-DOC USAGE NATIONAL PIC N(4).\n",
     "           XML PARSE DOC RETURNING NATIONAL PROCESSING PROCEDURE H\n"
     "           END-XML\n"
     "           XML PARSE N-DOC PROCESSING PROCEDURE H END-XML\n"
     "           XML PARSE U-DOC PROCESSING PROCEDURE H END-XML\n",
     {{"DOC", "H", "", "-", "END-XML", true},
      {"N-DOC", "H", "", "-", "END-XML", true},
      {"U-DOC", "H", "", "-", "END-XML", true}},
     nullptr},
    {"copied_phrase_and_replaced_words", false, "",
     "           REPLACE ==PARSE-IT== BY ==XML PARSE==.\n"
     "           PARSE-IT DOC PROCESSING PROCEDURE H\n"
     "               COPY \"phrases.cpy\".\n"
     "           END-XML\n",
     {{"DOC", "H", "", "on", "END-XML", false}}, nullptr},
    {"other_words_of_xml_are_left_alone", false,
     "       01 XML-PARSE-COUNT PIC 9.\n",
     "           MOVE 1 TO XML-PARSE-COUNT\n", {}, nullptr},
    {"nested_parse_in_a_phrase", false, "",
     "           XML PARSE DOC PROCESSING PROCEDURE H\n"
     "               ON EXCEPTION\n"
     "                   XML PARSE DOC PROCESSING PROCEDURE H2\n"
     "                       NOT ON EXCEPTION DISPLAY 1\n"
     "                   END-XML\n"
     "               NOT ON EXCEPTION DISPLAY 2\n"
     "           END-XML\n",
     {{"DOC", "H2", "", "not", "END-XML", false}, {"DOC", "H", "", "on+not", "END-XML", false}},
     nullptr},
    {"refused_encoding", false, "",
     "           XML PARSE DOC ENCODING 1208 PROCESSING PROCEDURE H END-XML\n", {},
     "WITH ENCODING is not supported"},
    {"refused_unknown_procedure", false, "",
     "           XML PARSE DOC PROCESSING PROCEDURE NOWHERE END-XML\n", {},
     "'NOWHERE' is not defined"},
    {"refused_unreadable", false, "",
     "           XML PARSE DOC PROCESSING PROCEDURE END-XML\n", {},
     "XML PARSE statement not understood"},
};

// A row prints as its name (not as its bytes, padding included).
void PrintTo(const Row &row, std::ostream *out) { *out << row.name; }

// Needs no state of its own: each test builds its program text from its row and preprocess() uses
// a fresh folder, so rows can run in any order.
class StatementReading : public ::testing::TestWithParam<Row> {};

// Each row is wrapped by program(), expanded by preprocess() and handed to translateSource(), so
// the translator sees COPY and REPLACE already carried out, as in the row that writes PARSE-IT for
// XML PARSE. The result is then checked either as one refusal or as an exact list of statements.
TEST_P(StatementReading, FindsExactlyTheStatements) {
  if (!haveCobc()) GTEST_SKIP() << "cobc not installed";
  const Row &row = GetParam();
  const std::string source = program(row.free, row.data, row.procedure);
  const std::string preprocessed = preprocess(source, row.free);
  // Stops here because an empty text would otherwise look like a translator that found no
  // statements; the full source is printed to help correct the row.
  ASSERT_FALSE(preprocessed.empty()) << "cobc -E failed on\n" << source;
  const Translation translation = cblxml_cobc::translateSource(preprocessed);
  if (row.error) {
    // Exactly one error is required, so a refusal that sets off follow-up errors fails too. It
    // also has to be an ASSERT, since errors[0] is read next.
    ASSERT_EQ(translation.errors.size(), 1u) << source;
    EXPECT_NE(translation.errors[0].message.find(row.error), std::string::npos)
        << translation.errors[0].message;
    // The translator is given only the preprocessed text, so it has to learn the original file
    // name from there, not from the name of the cobc output.
    EXPECT_EQ(translation.errors[0].file, "fragment.cob");
    return;
  }
  // Reports every unexpected error with its line before the count check below can end the test, so
  // the cause shows up next to the wrong count.
  for (const auto &e : translation.errors) ADD_FAILURE() << e.line << ": " << e.message;
  // Equal sizes are what make indexing both lists with i valid in the loop.
  ASSERT_EQ(translation.statements.size(), row.statements.size()) << preprocessed;
  for (size_t i = 0; i < row.statements.size(); ++i) {
    const ParsedStatement &s = translation.statements[i];
    const Expected &e = row.statements[i];
    // Failures name the statement counting from 1, in the order of the row's list.
    SCOPED_TRACE("statement " + std::to_string(i + 1));
    EXPECT_EQ(s.identifier, e.identifier);
    EXPECT_EQ(s.procedure, e.procedure);
    EXPECT_EQ(s.through, e.through);
    EXPECT_EQ(phrasesOf(s), e.phrases);
    EXPECT_EQ(s.endedBy, e.endedBy);
    EXPECT_EQ(s.national, e.national);
  }
  // The literals come through unchanged.
  if (translation.changed) {
    // These are literals from the rows whose contents look like statement words; rewriting inside
    // one would change what the COBOL program displays.
    for (const char *literal : {"\"END-XML\"", "\"NOT ON EXCEPTION\"", "'say ''XML PARSE'' now'"}) {
      // One list serves every row: a literal is looked for in the translated text only if the
      // row's preprocessed source held it.
      if (preprocessed.find(literal) != std::string::npos) {
        EXPECT_NE(translation.text.find(literal), std::string::npos) << literal;
      }
    }
  }
}

// Uses the row's name in place of the default index, so a failing fragment can be picked out by
// name with a test filter. Names have to stay unique within the table.
INSTANTIATE_TEST_SUITE_P(Fragments, StatementReading, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row> &info) { return info.param.name; });

}  // namespace
