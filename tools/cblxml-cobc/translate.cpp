// The XML PARSE translator (see cobol_source.hpp).
//
// It reads the source in three steps:
//   1. the programs: where each begins and ends (nested ones inside their
//      parent, END PROGRAM closing them), where its WORKING-STORAGE SECTION
//      is, its data names that are national, its paragraphs and sections;
//   2. every XML PARSE statement with its phrases and its end: END-XML, the
//      period, or a word that ends the statement holding it (ELSE, WHEN, an
//      END- of an enclosing statement);
//   3. the edits: each statement's head becomes the CALL loop, NOT ON
//      EXCEPTION becomes ELSE and the end becomes END-IF, each register
//      name becomes the tool's data name, and the registers are declared
//      after each using program's WORKING-STORAGE SECTION header.
// Edits never overlap: the statements inside an EXCEPTION phrase stay where
// they are and get edits of their own.
#include <stdio.h>

#include <algorithm>
#include <map>
#include <set>

#include "cobol_source.hpp"

namespace cblxml_cobc {
namespace {

// Marks a token index that was not found. It is the largest size_t, so a bound test such as `at >=
// t_.size()` also catches it, but it must be ruled out before any arithmetic on the index.
const size_t kNone = static_cast<size_t>(-1);

// A paragraph or section as the half-open token range from nameToken to endToken. readPrograms
// records the name; endToken stays kNone until finishProcedures knows where the following
// procedures begin.
struct Procedure {
  std::string name;
  std::string section;  // the section holding a paragraph, or empty
  bool isSection;
  size_t nameToken;
  size_t endToken = kNone;  // first token after its last statement
};

// What readPrograms learns about one program, kept as token indices into the source. `parent` is
// an index into programs_ rather than a pointer, because that vector moves its elements as it
// grows.
struct Program {
  std::string name;
  int parent = -1;
  // declareRegisters tests this just for being set: it tells whether a DATA DIVISION header has to
  // be generated along with the declarations.
  size_t dataDivisionEnd = kNone;      // token after "DATA DIVISION ."
  size_t workingStorageEnd = kNone;    // token after "WORKING-STORAGE SECTION ."
  // When the program has a DATA DIVISION but no WORKING-STORAGE SECTION, the generated section
  // goes in front of this word, since COBOL wants WORKING-STORAGE before these sections.
  size_t laterSection = kNone;         // first LOCAL-STORAGE/LINKAGE/REPORT/SCREEN word
  size_t procedureDivision = kNone;    // the PROCEDURE word
  // With DECLARATIVES this is the period of END DECLARATIVES, otherwise the period of the
  // PROCEDURE DIVISION header. The statements that declareRegisters generates go right after it.
  size_t procedureStart = kNone;       // the period before its first statement
  // The start of the first nested program or the END PROGRAM, whichever comes first.
  // finishProcedures sets it to the end of the token list when neither was seen.
  size_t procedureEnd = kNone;         // first token past its procedures
  bool inProcedure = false;
  std::vector<Procedure> procedures;
  std::set<std::string> nationalNames;
  // Set by each XML PARSE read and by each register name replaced. declareRegisters reads it, so
  // both passes must be over by then.
  bool usesRegisters = false;
  bool usesDisplayOf = false;   // FUNCTION DISPLAY-OF (XML-NTEXT)
  bool usesNationalOf = false;  // FUNCTION NATIONAL-OF (XML-TEXT)
  bool open = true;
};

// Replaces the source bytes from begin up to, but not including, end. Equal begin and end make a
// pure insertion at that place.
struct Edit {
  size_t begin;
  size_t end;
  std::string replacement;
  size_t lastToken;  // token whose line ends the span (for the #line after it)
};

// The registers of the compatibility parser and the names the tool gives
// them in the translated source.
struct RegisterName {
  const char *name;
  const char *translated;
};
// Names are compared with a token's upper-case form and as whole words, so `xml-code` is replaced
// and a longer name such as MY-XML-CODE is left alone.
const RegisterName kRegisters[] = {
    {"XML-EVENT", "CBLXML-XML-EVENT"},
    {"XML-CODE", "CBLXML-XML-CODE"},
    {"XML-TEXT", "CBLXML-XML-TEXT"},
    {"XML-NTEXT", "CBLXML-XML-NTEXT"},
};
// Registers that only the newer parser sets.
const char *const kRefusedRegisters[] = {
    "XML-NAMESPACE", "XML-NNAMESPACE", "XML-NAMESPACE-PREFIX", "XML-NNAMESPACE-PREFIX",
    "XML-INFORMATION",
};

// Statements with a scope terminator END-<verb>: they nest inside an
// EXCEPTION phrase and hide the words that would end it.
const char *const kScopedVerbs[] = {
    "ACCEPT", "ADD",     "CALL",    "COMPUTE", "DELETE",   "DISPLAY", "DIVIDE", "EVALUATE",
    "IF",     "INVOKE",  "MULTIPLY", "PERFORM", "READ",    "RECEIVE", "RETURN", "REWRITE",
    "SEARCH", "START",   "STRING",  "SUBTRACT", "UNSTRING", "WRITE",  "JSON",
};

// Words that stand alone as a sentence and so are not paragraph names.
const char *const kSentenceWords[] = {"EXIT", "GOBACK", "CONTINUE", "STOP", "DECLARATIVES"};

bool inList(const std::string &word, const char *const *list, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (word == list[i]) return true;
  return false;
}
// Deduces the array's length, so a word can be added to one of the lists above without touching a
// count.
template <size_t N>
bool inList(const std::string &word, const char *const (&list)[N]) {
  return inList(word, list, N);
}

// Translates one source in one call of run(). The passes hand results on through the members:
// readPrograms fills programs_, owner_ and statementStarts_; the statement and register passes add
// to edits_ and errors_; apply() writes the text out. Since t_ refers to the object's own lexed_,
// a copy of a Translator would still read the tokens of the first one.
class Translator {
 public:
  // Members are initialised in the order of their declaration, so lexed_ has to stay declared
  // before t_, which is bound to its tokens.
  Translator(const std::string &text) : text_(text), lexed_(lexSource(text)), t_(lexed_.tokens) {}

  Translation run();

 private:
  // False for an index past the end, which lets callers look ahead freely. An index of 0 - 1 wraps
  // to a huge value and is false too, so looking back needs no test either. `w` must be given in
  // upper case; a quoted literal with the same letters does not match.
  bool word(size_t i, const char *w) const {
    return i < t_.size() && t_[i].kind == Token::Word && t_[i].upper == w;
  }
  bool isPeriod(size_t i) const { return i < t_.size() && t_[i].kind == Token::Period; }
  bool isWord(size_t i) const { return i < t_.size() && t_[i].kind == Token::Word; }
  // An index past the end is taken as the last token, so that an error at the end of the source
  // still gets a place. Unlike lineOf, this needs at least one token.
  const std::string &fileOf(size_t i) const { return lexed_.files[t_[std::min(i, t_.size() - 1)].file]; }
  int lineOf(size_t i) const { return t_.empty() ? 1 : t_[std::min(i, t_.size() - 1)].line; }

  // Records the reason and lets the translation go on, so that one run can report several. A
  // non-empty errors_ keeps the caller from building anything.
  void error(size_t at, const std::string &message) {
    errors_.push_back({fileOf(at), lineOf(at), message});
  }

  void readPrograms();
  void readDataEntry(Program &program, size_t level);
  void finishProcedures(Program &program);
  bool isProcedureName(int program, const std::string &name) const;
  const Procedure *findProcedure(int program, const std::string &name, const std::string &qualifier) const;
  bool isNationalName(int program, const std::string &name) const;

  size_t parseStatement(size_t at, bool inPhrase);
  size_t scanPhrase(size_t from, int program);
  size_t matchingParen(size_t open) const;
  std::string joinTokens(size_t from, size_t to) const;

  bool isConversion(size_t i, const char *function, const char *register_name) const;
  void findConversions();
  std::vector<std::string> conversionCalls(int program) const;
  void renameRegisters();
  void declareRegisters();
  std::string generatedLines(const std::vector<std::string> &lines, size_t at) const;
  std::string lineDirective(size_t token) const;
  std::string apply() const;

  // A reference, not a copy: the caller's string must live as long as the translator, because
  // apply() copies the unedited stretches from it.
  const std::string &text_;
  Lexed lexed_;
  const std::vector<Token> &t_;
  std::vector<Program> programs_;
  // scanPhrase stops where the owner changes, and the nesting check in run() compares owners, so
  // header and END PROGRAM tokens must be assigned as carefully as statements.
  std::vector<int> owner_;  // program of each token, or -1
  // Indices of the XML words, in source order. Thus an XML PARSE that holds others in its phrases
  // comes before them.
  std::vector<size_t> statementStarts_;
  // Statements already read. A nested XML PARSE is read by scanPhrase while its holder is parsed,
  // and a second reading would add its edits twice.
  std::set<size_t> parsed_;
  std::vector<ParsedStatement> statements_;
  // Token ranges of each statement's processing procedure, for the check
  // that no XML PARSE runs inside another's.
  struct ProcedureRange {
    // The index of the XML word; begin and end are a half-open token range that covers the THRU
    // procedure as well.
    size_t statement;
    size_t begin;
    size_t end;
  };
  std::vector<ProcedureRange> procedureRanges_;
  // Not in source order: a nested statement's edits are added before those of the statement
  // holding it, and register edits come last. apply() sorts them.
  std::vector<Edit> edits_;
  std::vector<Diagnostic> errors_;
};

// ---- Step 1: programs -----------------------------------------------------

void Translator::readPrograms() {
  // A single END PROGRAM anywhere in the source decides how a second PROGRAM-ID is read: as a
  // possible nested program when there is one, as the next separate program when there is none.
  bool hasEndProgram = false;
  for (size_t i = 0; i + 1 < t_.size(); ++i)
    if (word(i, "END") && word(i + 1, "PROGRAM")) hasEndProgram = true;

  // Indices of the programs still open, the innermost last.
  std::vector<int> stack;
  owner_.assign(t_.size(), -1);
  for (size_t i = 0; i < t_.size(); ++i) {
    // The END test leaves out a PROGRAM-ID word that belongs to an end marker.
    if (word(i, "PROGRAM-ID") && (i == 0 || !word(i - 1, "END"))) {
      // A program begins at its IDENTIFICATION DIVISION when it has one.
      size_t begin = i;
      // For `IDENTIFICATION DIVISION. PROGRAM-ID` the four tokens are i-3 to i, so the program is
      // taken back to i-3.
      if (i >= 3 && isPeriod(i - 1) && word(i - 2, "DIVISION") &&
          (word(i - 3, "IDENTIFICATION") || word(i - 3, "ID")))
        begin = i - 3;
      // A program that has reached its PROCEDURE DIVISION can hold the new one, provided the
      // source uses END PROGRAM. Otherwise the open program is finished here and the new one
      // becomes its successor, not its child.
      if (!stack.empty()) {
        Program &top = programs_[stack.back()];
        if (!top.inProcedure || !hasEndProgram) {
          // Without END PROGRAM the programs of a source follow each other.
          finishProcedures(top);
          stack.pop_back();
        } else if (top.procedureEnd == kNone) {
          // The first nested program ends the parent's procedures. Later ones find the value set
          // and leave it, or the parent's last paragraph would stretch over the earlier nested
          // programs.
          top.procedureEnd = begin;
        }
      }
      Program program;
      // Accepts both `PROGRAM-ID. NAME` and `PROGRAM-ID NAME`. A name written as a literal keeps
      // its quotes and its case.
      size_t nameAt = i + 1;
      if (isPeriod(nameAt)) ++nameAt;
      if (nameAt < t_.size()) {
        program.name = t_[nameAt].kind == Token::Literal ? t_[nameAt].text : t_[nameAt].upper;
      }
      program.parent = stack.empty() ? -1 : stack.back();
      programs_.push_back(program);
      stack.push_back(static_cast<int>(programs_.size() - 1));
      // The header tokens before PROGRAM-ID were given to the enclosing program on earlier turns
      // of the loop; this takes them over for the new one.
      for (size_t k = begin; k <= i; ++k) owner_[k] = stack.back();
      continue;
    }
    if (stack.empty()) continue;
    int current = stack.back();
    owner_[i] = current;
    Program &program = programs_[current];
    // The marker closes the innermost open program. Its procedureEnd is kept if a nested program
    // has already set it.
    if (word(i, "END") && word(i + 1, "PROGRAM")) {
      if (program.procedureEnd == kNone) program.procedureEnd = i;
      finishProcedures(program);
      size_t k = i + 2;
      while (k < t_.size() && !isPeriod(k)) owner_[k++] = current;
      if (k < t_.size()) owner_[k] = current;
      // Jumps to the period, which the loop then steps over, so that the name after END PROGRAM is
      // not looked at as source. Without a period k is the token count and the loop ends.
      i = k;
      stack.pop_back();
      continue;
    }
    // Level numbers, paragraph names and section names are looked for just at the start of a
    // sentence, which keeps the same words inside a statement from being taken for them.
    bool sentenceStart = i == 0 || isPeriod(i - 1);
    if (!program.inProcedure) {
      if (word(i, "DATA") && word(i + 1, "DIVISION") && isPeriod(i + 2)) {
        program.dataDivisionEnd = i + 3;
      } else if (word(i, "WORKING-STORAGE") && word(i + 1, "SECTION") && isPeriod(i + 2)) {
        // Three tokens on, past WORKING-STORAGE, SECTION and the period. declareRegisters goes
        // back one to insert right after that period.
        program.workingStorageEnd = i + 3;
      } else if ((word(i, "LOCAL-STORAGE") || word(i, "LINKAGE") || word(i, "REPORT") ||
                  word(i, "SCREEN")) &&
                 word(i + 1, "SECTION") && program.laterSection == kNone) {
        program.laterSection = i;
      } else if (word(i, "PROCEDURE") && word(i + 1, "DIVISION")) {
        // From here on data entries are no longer looked for. The header is consumed up to its
        // period, so the names after USING or RETURNING are not examined as statements.
        program.inProcedure = true;
        program.procedureDivision = i;
        while (i + 1 < t_.size() && !isPeriod(i)) owner_[++i] = current;
        program.procedureStart = i;
        if (word(i + 1, "DECLARATIVES")) {
          // The first statement after the declaratives.
          for (size_t k = i + 1; k + 2 < t_.size(); ++k)
            if (word(k, "END") && word(k + 1, "DECLARATIVES") && isPeriod(k + 2)) {
              // Just the insertion place moves past the declaratives. The index i stays where it
              // is, so their sections and paragraphs are still read as procedures.
              program.procedureStart = k + 2;
              break;
            }
        }
      } else if (sentenceStart && isWord(i) && isWord(i + 1) && !t_[i].upper.empty() &&
                 isdigit(static_cast<unsigned char>(t_[i].upper[0]))) {
        // A sentence starting with a word that begins with a digit and is followed by another word
        // is taken as a data entry, for example `05 TITLE PIC N(20).`
        readDataEntry(program, i);
      }
      continue;
    }
    // The procedure division: paragraphs, sections, statements.
    if (sentenceStart && isWord(i)) {
      if (word(i, "END") && word(i + 1, "DECLARATIVES")) continue;
      if (word(i + 1, "SECTION")) {
        // The section name is empty, as a section lies in no other. endToken keeps its default
        // until finishProcedures runs.
        program.procedures.push_back({t_[i].upper, "", true, i});
        continue;
      }
      // A lone word followed by a period is a paragraph name, as in `MAIN-PARA.`, except for words
      // such as GOBACK that form a whole sentence and for scope terminators.
      if (isPeriod(i + 1) && !inList(t_[i].upper, kSentenceWords) &&
          t_[i].upper.compare(0, 4, "END-") != 0) {
        std::string section;
        // Searches backwards for the nearest section, which holds this paragraph. The name stays
        // empty for paragraphs written before the first section.
        for (auto it = program.procedures.rbegin(); it != program.procedures.rend(); ++it)
          if (it->isSection) {
            section = it->name;
            break;
          }
        program.procedures.push_back({t_[i].upper, section, false, i});
        continue;
      }
    }
    // The statement is just noted here. Its procedure may be defined further down, so parsing
    // waits until every program's procedures are known.
    if (word(i, "XML") && word(i + 1, "PARSE")) statementStarts_.push_back(i);
  }
  // Programs without an END PROGRAM are still open here, and their procedures need their end
  // tokens too.
  while (!stack.empty()) {
    finishProcedures(programs_[stack.back()]);
    stack.pop_back();
  }
}

// One data description entry: level, name, clauses to the period.  Only
// whether the item is national matters here.
void Translator::readDataEntry(Program &program, size_t level) {
  // The caller has checked that a word follows the level number, so this index is valid.
  const std::string &name = t_[level + 1].upper;
  bool national = false;
  size_t i = level + 2;
  for (; i < t_.size() && !isPeriod(i); ++i) {
    if (word(i, "NATIONAL")) national = true;
    // Looks back one or two tokens, so both `PIC N(10)` and `PIC IS N(10)` count. The lexer
    // delivers a picture string as one word, which makes the search for the letter N enough.
    if ((word(i - 1, "PIC") || word(i - 1, "PICTURE") || (word(i - 1, "IS") && (word(i - 2, "PIC") || word(i - 2, "PICTURE")))) &&
        isWord(i) && t_[i].upper.find('N') != std::string::npos && t_[i].upper != "IS")
      national = true;
  }
  // Names are kept without their qualifiers, so a name declared in two groups counts as national
  // if either entry is. FILLER is left out because no statement can name it.
  if (national && name != "FILLER") program.nationalNames.insert(name);
}

// Closes a program's list of procedures. It must run after the last of them was added, and
// parseStatement relies on the end tokens it sets.
void Translator::finishProcedures(Program &program) {
  program.open = false;
  size_t end = program.procedureEnd == kNone ? t_.size() : program.procedureEnd;
  program.procedureEnd = end;
  for (size_t p = 0; p < program.procedures.size(); ++p) {
    Procedure &procedure = program.procedures[p];
    procedure.endToken = end;
    for (size_t q = p + 1; q < program.procedures.size(); ++q) {
      // A paragraph ends at the next procedure of either kind, a section only at the next section.
      // With S1, P1, P2, S2 in this order, P1 ends at P2, while P2 and S1 both end at S2. The last
      // one keeps the program's end set above.
      if (!procedure.isSection || program.procedures[q].isSection) {
        procedure.endToken = program.procedures[q].nameToken;
        break;
      }
    }
  }
}

// Looks in the given program alone, since a COBOL PERFORM cannot reach a procedure of a containing
// program. scanPhrase uses it to tell `PERFORM PARA-1` from an inline PERFORM.
bool Translator::isProcedureName(int program, const std::string &name) const {
  if (program < 0) return false;
  for (const Procedure &p : programs_[program].procedures)
    if (p.name == name) return true;
  return false;
}

// The first match in source order wins when the name has no qualifier; a qualifier matches a
// paragraph within that section and rules out sections. The pointer leads into programs_, so it
// holds as long as no program or procedure is added, which is the case once readPrograms is done.
const Procedure *Translator::findProcedure(int program, const std::string &name,
                                           const std::string &qualifier) const {
  if (program < 0) return nullptr;
  for (const Procedure &p : programs_[program].procedures)
    if (p.name == name && (qualifier.empty() || (!p.isSection && p.section == qualifier))) return &p;
  return nullptr;
}

// Climbs from the program through those containing it, so an item declared by an outer program is
// found from a nested one. The outermost parent is -1, which ends the loop.
bool Translator::isNationalName(int program, const std::string &name) const {
  for (int p = program; p >= 0; p = programs_[p].parent)
    if (programs_[p].nationalNames.count(name)) return true;
  return false;
}

// ---- Step 2: statements ---------------------------------------------------

size_t Translator::matchingParen(size_t open) const {
  int depth = 0;
  for (size_t i = open; i < t_.size(); ++i) {
    if (t_[i].kind == Token::OpenParen) ++depth;
    if (t_[i].kind == Token::CloseParen && --depth == 0) return i;
    // A period followed by a gap inside open parentheses is the end of a sentence: the closing one
    // is missing, and going on would pair it with a parenthesis of a later statement. A period
    // directly followed by the next token is passed over.
    if (t_[i].kind == Token::Period && i + 1 < t_.size() && depth > 0 &&
        t_[i].end < t_[i + 1].begin)
      return kNone;
  }
  return kNone;
}

// Rebuilds COBOL text from the tokens in [from, to). Parentheses and colons take no space on their
// inner side, so `doc ( i )` comes out as `DOC (I)`. Literals keep their case, because the lexer
// copies them unchanged into `upper`.
std::string Translator::joinTokens(size_t from, size_t to) const {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    if (!out.empty() && t_[i].kind != Token::CloseParen && t_[i].kind != Token::Colon &&
        t_[i - 1].kind != Token::OpenParen && t_[i - 1].kind != Token::Colon)
      out += ' ';
    out += t_[i].upper;
  }
  return out;
}

// The statements of an EXCEPTION phrase run to the first word, at their own
// level, that cannot belong to them: the period, END-XML, NOT [ON]
// EXCEPTION, or an ELSE, WHEN or END- word of a statement that holds the
// XML PARSE.  Statements inside the phrase that have their own scope push
// their verb; their ELSE, WHEN and END- words are theirs.
size_t Translator::scanPhrase(size_t from, int program) {
  // Verbs with a scope still open inside the phrase, the innermost last. For example IF then ADD
  // gives {IF, ADD}; an ELSE cuts this back to {IF}, END-IF empties it, and another ELSE then
  // belongs to a statement outside and ends the phrase.
  std::vector<std::string> open;
  // Position of the innermost open verb among those given, or -1 when the word must belong to a
  // statement outside the phrase.
  auto findOpen = [&open](std::initializer_list<const char *> verbs) -> int {
    for (int k = static_cast<int>(open.size()) - 1; k >= 0; --k)
      for (const char *v : verbs)
        if (open[k] == v) return k;
    return -1;
  };
  size_t i = from;
  // The end of the program ends the phrase as well, even if no period was found.
  while (i < t_.size() && owner_[i] == program) {
    const Token &token = t_[i];
    if (token.kind == Token::Period) return i;
    if (token.kind != Token::Word) {
      ++i;
      continue;
    }
    const std::string &w = token.upper;
    if (w == "XML" && word(i + 1, "PARSE")) {
      // The nested statement takes its own phrases and END-XML, so these words do not end the
      // outer phrase. The scan goes on at the token it returns, which may be one that ends this
      // phrase too.
      i = parseStatement(i, true);
      continue;
    }
    if (w == "END-XML") return i;
    if (w == "NOT" && (word(i + 1, "EXCEPTION") || (word(i + 1, "ON") && word(i + 2, "EXCEPTION")))) {
      // An open CALL or INVOKE has a NOT ON EXCEPTION phrase of its own and is the nearer holder.
      // Verbs opened after it are dropped, as its next phrase ends them, but the verb itself stays
      // open.
      int k = findOpen({"CALL", "INVOKE"});
      if (k < 0) return i;
      open.resize(k + 1);
      ++i;
      continue;
    }
    if (w == "ELSE") {
      int k = findOpen({"IF"});
      if (k < 0) return i;
      // Keeps the IF itself, whose END-IF may still come, and closes whatever was opened in its
      // first branch.
      open.resize(k + 1);
    } else if (w == "WHEN") {
      int k = findOpen({"EVALUATE", "SEARCH"});
      if (k < 0) return i;
      open.resize(k + 1);
    } else if (w.compare(0, 4, "END-") == 0) {
      // The text after END- is the verb, so END-READ closes READ.
      std::string verb = w.substr(4);
      int k = -1;
      for (int m = static_cast<int>(open.size()) - 1; m >= 0; --m)
        if (open[m] == verb) {
          k = m;
          break;
        }
      if (k < 0) return i;
      // Unlike ELSE and WHEN, the terminator removes its own verb too, together with any
      // unterminated statements inside it.
      open.resize(k);
    } else if (inList(w, kScopedVerbs)) {
      // PERFORM of a procedure has no scope; an inline PERFORM has.
      if (w != "PERFORM" || !(isWord(i + 1) && isProcedureName(program, t_[i + 1].upper)))
        open.push_back(w);
    }
    ++i;
  }
  return i;
}

// Reads the XML PARSE statement at `at` and makes its edits; returns the
// token after it.
size_t Translator::parseStatement(size_t at, bool inPhrase) {
  (void)inPhrase;
  // Marked before anything can fail, so run() does not read a statement again that was given up
  // halfway.
  parsed_.insert(at);
  const int program = owner_[at];
  ParsedStatement statement;
  statement.line = lineOf(at);
  statement.program = program >= 0 ? programs_[program].name : "";
  // Gives the statement up: no edits, no entry in statements_, just the error. The returned index
  // lies past the offending token, so scanPhrase moves forward.
  auto cannotParse = [&](size_t where, const std::string &what) {
    error(where, "XML PARSE statement not understood: " + what);
    return where + 1;
  };

  // identifier-1: name, qualifiers, subscripts, reference modification.
  size_t i = at + 2;
  // One of these words here means that the name was left out and the next phrase has begun.
  if (!isWord(i) || word(i, "PROCESSING") || word(i, "RETURNING") || word(i, "WITH") ||
      word(i, "ENCODING") || word(i, "VALIDATING"))
    return cannotParse(i, "expected the name of the document item after XML PARSE");
  const size_t nameToken = i;
  ++i;
  while ((word(i, "OF") || word(i, "IN")) && isWord(i + 1)) i += 2;
  // End of the item without reference modification. The generated code takes the address and
  // length of this base and works out the part from the two expressions.
  size_t baseEnd = i;
  size_t refOpen = kNone, refColon = kNone, refClose = kNone;
  while (i < t_.size() && t_[i].kind == Token::OpenParen) {
    size_t close = matchingParen(i);
    if (close == kNone) return cannotParse(i, "unbalanced parentheses in the document item");
    // A colon counts when it is not inside inner parentheses; there it belongs to a reference
    // modification within a subscript. In `DOC (2) (5:10)` the first pair has none and extends the
    // base, the second is the reference modification and ends the item.
    size_t colon = kNone;
    int depth = 0;
    for (size_t k = i + 1; k < close; ++k) {
      if (t_[k].kind == Token::OpenParen) ++depth;
      if (t_[k].kind == Token::CloseParen) --depth;
      if (t_[k].kind == Token::Colon && depth == 0) colon = k;
    }
    if (colon != kNone) {
      refOpen = i;
      refColon = colon;
      refClose = close;
      i = close + 1;
      break;
    }
    i = close + 1;
    baseEnd = i;
  }
  statement.identifier = joinTokens(nameToken, i);
  // Decided by the item's own name; its qualifiers are not consulted. It also sets the unit of
  // reference modification, so it is kept apart from statement.national, which RETURNING NATIONAL
  // can set for an alphanumeric item.
  const bool nationalItem = isNationalName(program, t_[nameToken].upper);
  statement.national = nationalItem;

  // RETURNING NATIONAL; the phrases the runtime does not offer.
  for (;;) {
    // The loop takes these phrases in whatever order they come. An unsupported one is reported and
    // then skipped with its operands, so that the rest of the statement is still checked.
    if (word(i, "RETURNING") && word(i + 1, "NATIONAL")) {
      statement.national = true;
      i += 2;
    } else if (word(i, "ENCODING") || (word(i, "WITH") && word(i + 1, "ENCODING"))) {
      error(i, "WITH ENCODING is not supported: the runtime reads the document's own encoding");
      // Skips the encoding's name too: three tokens with WITH, two without.
      i += word(i, "WITH") ? 3 : 2;
    } else if (word(i, "VALIDATING")) {
      error(i, "VALIDATING WITH is not supported: the runtime does not validate");
      i += 1;
      if (word(i, "WITH")) ++i;
      if (word(i, "FILE")) ++i;
      if (isWord(i)) ++i;
    } else {
      break;
    }
  }
  if (!word(i, "PROCESSING")) return cannotParse(i, "expected PROCESSING PROCEDURE");
  ++i;
  if (word(i, "PROCEDURE")) ++i;
  if (word(i, "IS")) ++i;
  // These words belong to what follows the procedure name, so meeting one here means the name is
  // missing.
  if (!isWord(i) || t_[i].upper.compare(0, 4, "END-") == 0 || word(i, "ON") || word(i, "NOT") ||
      word(i, "EXCEPTION") || word(i, "THRU") || word(i, "THROUGH"))
    return cannotParse(i, "expected the name of the processing procedure");
  const size_t procedureToken = i;
  std::string qualifier;
  ++i;
  if ((word(i, "OF") || word(i, "IN")) && isWord(i + 1)) {
    qualifier = t_[i + 1].upper;
    i += 2;
  }
  statement.procedure = joinTokens(procedureToken, i);
  size_t throughToken = kNone;
  std::string throughQualifier;
  size_t throughEnd = i;
  if (word(i, "THRU") || word(i, "THROUGH")) {
    ++i;
    if (!isWord(i)) return cannotParse(i, "expected a procedure name after THRU");
    throughToken = i;
    ++i;
    if ((word(i, "OF") || word(i, "IN")) && isWord(i + 1)) {
      throughQualifier = t_[i + 1].upper;
      i += 2;
    }
    statement.through = joinTokens(throughToken, i);
    throughEnd = i;
  }
  // First token after the head. Without phrases it is where the statement ends.
  const size_t headEnd = i;
  (void)throughEnd;

  const Procedure *first = findProcedure(program, t_[procedureToken].upper, qualifier);
  if (!first) error(procedureToken, "'" + statement.procedure + "' is not defined");
  // Without THRU the range is the single procedure.
  const Procedure *last = first;
  if (throughToken != kNone) {
    last = findProcedure(program, t_[throughToken].upper, throughQualifier);
    if (!last) error(throughToken, "'" + statement.through + "' is not defined");
  }
  // The larger of both ends keeps the first procedure covered even when the THRU procedure is
  // written before it. Nothing is recorded if either name is unknown, which has been reported by
  // now.
  if (first && last)
    procedureRanges_.push_back({at, first->nameToken, std::max(first->endToken, last->endToken)});

  // The phrases.
  size_t onStatements = kNone, notBegin = kNone, notStatements = kNone;
  if (word(i, "ON") && word(i + 1, "EXCEPTION")) {
    onStatements = i + 2;
  } else if (word(i, "EXCEPTION")) {
    onStatements = i + 1;
  }
  if (onStatements != kNone) {
    statement.onException = true;
    i = scanPhrase(onStatements, program);
  }
  // scanPhrase stops in front of NOT, so this finds the second phrase after the first as well as
  // one standing alone.
  if (word(i, "NOT") && word(i + 1, "ON") && word(i + 2, "EXCEPTION")) {
    notBegin = i;
    notStatements = i + 3;
  } else if (word(i, "NOT") && word(i + 1, "EXCEPTION")) {
    notBegin = i;
    notStatements = i + 2;
  }
  if (notStatements != kNone) {
    statement.notOnException = true;
    i = scanPhrase(notStatements, program);
  }
  size_t endToken = i;  // END-XML, or the token the statement stops before
  bool hasPhrases = statement.onException || statement.notOnException;
  if (word(i, "END-XML")) {
    statement.endXml = true;
    statement.endedBy = "END-XML";
  } else {
    if (!hasPhrases) endToken = headEnd;
    statement.endedBy = endToken < t_.size() ? t_[endToken].upper : "end of source";
  }

  // The CALL loop in place of the head.
  const std::string unit = nationalItem ? "2" : "1";
  const std::string base = joinTokens(nameToken, baseEnd);
  std::vector<std::string> code;
  // The mode: national for RETURNING NATIONAL or a national item, EBCDIC
  // when the program's character set is an EBCDIC page, as the library
  // tells.
  code.push_back("MOVE 3 TO CBLXML-XP-DIRECTION");
  // A CALL sets RETURN-CODE in GnuCOBOL. The program's own value is saved before each generated
  // call and put back after it, so that the runtime's calls leave no trace in it.
  code.push_back("MOVE RETURN-CODE TO CBLXML-XP-RETURN-CODE");
  code.push_back(
      "CALL STATIC \"CBL_XMLPARSE_CONVERT\" USING CBLXML-XP-DIRECTION OMITTED OMITTED "
      "OMITTED CBLXML-XP-FLAGS END-CALL");
  code.push_back("MOVE CBLXML-XP-RETURN-CODE TO RETURN-CODE");
  // Relies on the call above having set the flags afresh, since no other generated statement does
  // before this ADD. The odd values 1 and 3, which the loop tests for, are thus the national ones.
  if (statement.national) code.push_back("ADD 1 TO CBLXML-XP-FLAGS");
  code.push_back("SET CBLXML-XP-DOCUMENT TO ADDRESS OF " + base);
  code.push_back("MOVE FUNCTION BYTE-LENGTH (" + base + ") TO CBLXML-XP-DOCUMENT-LENGTH");
  if (refOpen != kNone) {
    // The position counts from 1 and in characters, the pointer moves in bytes. For a national
    // item `DOC (5:10)` gives offset (5 - 1) * 2 = 8 and length 10 * 2 = 20. The inner parentheses
    // keep an expression such as N + 1 together under the multiplication.
    code.push_back("COMPUTE CBLXML-XP-OFFSET = ((" + joinTokens(refOpen + 1, refColon) + ") - 1) * " + unit);
    code.push_back("SET CBLXML-XP-DOCUMENT UP BY CBLXML-XP-OFFSET");
    // A length left out means the rest of the item: with 40 bytes and offset 8 the SUBTRACT leaves
    // 32. It needs the length of the whole base set above.
    if (refColon + 1 < refClose)
      code.push_back("COMPUTE CBLXML-XP-DOCUMENT-LENGTH = (" + joinTokens(refColon + 1, refClose) + ") * " + unit);
    else
      code.push_back("SUBTRACT CBLXML-XP-OFFSET FROM CBLXML-XP-DOCUMENT-LENGTH");
  }
  const std::string callArguments =
      "CBLXML-XP-HANDLE CBLXML-XP-DOCUMENT CBLXML-XP-TEXT-POINTER CBLXML-XP-DOCUMENT-LENGTH "
      "CBLXML-XP-TEXT-LENGTH ";
  // Empties both text registers. They are BASED items, so they are pointed at a small real item
  // rather than left without storage or on the text of an earlier event.
  const std::string noText[] = {
      "MOVE 0 TO CBLXML-XP-TEXT-SIZE CBLXML-XP-NTEXT-SIZE",
      "SET ADDRESS OF CBLXML-XML-TEXT TO ADDRESS OF CBLXML-XP-EMPTY",
      "SET ADDRESS OF CBLXML-XML-NTEXT TO ADDRESS OF CBLXML-XP-EMPTY",
  };
  const std::string perform = "PERFORM " + statement.procedure +
                              (statement.through.empty() ? "" : " THRU " + statement.through);
  // One turn per event. The text registers are emptied first and one of them is then pointed at
  // the event's text, so the other stays empty. CBLXML-XP-CODE keeps the code as it arrived, apart
  // from XML-CODE, which the processing procedure may change. The code's bytes 0, 0, 1, 44 give 1
  // * 256 + 44 = 300.
  std::vector<std::string> loop = {
      "SET CBLXML-XP-HANDLE TO NULL",
      "SET CBLXML-XP-TEXT-POINTER TO NULL",
      "MOVE 0 TO CBLXML-XP-END",
      "PERFORM UNTIL CBLXML-XP-END NOT = 0",
      "MOVE RETURN-CODE TO CBLXML-XP-RETURN-CODE",
      "CALL STATIC \"CBL_XMLPARSE_INTERFACE\" USING " + callArguments +
          "CBLXML-XP-CODE-BYTES CBLXML-XML-EVENT CBLXML-XP-FLAGS END-CALL",
      "MOVE CBLXML-XP-RETURN-CODE TO RETURN-CODE",
      // XML-CODE arrives most significant byte first; read byte by byte it
      // is right whatever byte order BINARY has (-fbinary-byteorder).
      "COMPUTE CBLXML-XP-CODE = CBLXML-XP-CODE-BYTE (1) * 16777216",
      "+ CBLXML-XP-CODE-BYTE (2) * 65536 + CBLXML-XP-CODE-BYTE (3) * 256",
      "+ CBLXML-XP-CODE-BYTE (4)",
      "MOVE CBLXML-XP-CODE TO CBLXML-XML-CODE",
      noText[0], noText[1], noText[2],
      "IF CBLXML-XP-TEXT-POINTER NOT = NULL",
      "IF CBLXML-XP-FLAGS = 1 OR CBLXML-XP-FLAGS = 3 OR CBLXML-XML-EVENT = \"CONTENT-NATIONAL-CHARACTER\"",
      "OR CBLXML-XML-EVENT = \"ATTRIBUTE-NATIONAL-CHARACTER\"",
      "SET ADDRESS OF CBLXML-XML-NTEXT TO CBLXML-XP-TEXT-POINTER",
      "MOVE CBLXML-XP-TEXT-LENGTH TO CBLXML-XP-NTEXT-SIZE",
      "ELSE",
      "SET ADDRESS OF CBLXML-XML-TEXT TO CBLXML-XP-TEXT-POINTER",
      "MOVE CBLXML-XP-TEXT-LENGTH TO CBLXML-XP-TEXT-SIZE",
      "END-IF",
      "END-IF",
      "DIVIDE CBLXML-XP-NTEXT-SIZE BY 2 GIVING CBLXML-XP-NTEXT-CHARACTERS",
  };
  // Empty unless findConversions marked the program. The calls go after the text registers and
  // sizes are set, which they read, and before the PERFORM, whose procedure uses the converted
  // items.
  const std::vector<std::string> conversions = conversionCalls(program);
  loop.insert(loop.end(), conversions.begin(), conversions.end());
  // After the procedure has run, EVALUATE takes the first case that fits. An EXCEPTION event gets
  // its original code back in XML-CODE and ends the loop with 1, as does a procedure that set
  // XML-CODE to -1; a null handle ends it with 2. Only 1 leads to the ON EXCEPTION statements. The
  // call after the loop is made in each of these cases, and then the registers are emptied.
  const std::vector<std::string> loopEnd = {
      perform,
      "EVALUATE TRUE",
      "WHEN CBLXML-XML-EVENT = \"EXCEPTION\"",
      "MOVE CBLXML-XP-CODE TO CBLXML-XML-CODE",
      "MOVE 1 TO CBLXML-XP-END",
      "WHEN CBLXML-XML-CODE = -1",
      "MOVE 1 TO CBLXML-XP-END",
      "WHEN CBLXML-XP-HANDLE = NULL",
      "MOVE 2 TO CBLXML-XP-END",
      "END-EVALUATE",
      "END-PERFORM",
      "MOVE RETURN-CODE TO CBLXML-XP-RETURN-CODE",
      "CALL STATIC \"CBL_XMLPARSE_INTERFACE\" USING " + callArguments +
          "OMITTED OMITTED CBLXML-XP-FLAGS END-CALL",
      "MOVE CBLXML-XP-RETURN-CODE TO RETURN-CODE",
      noText[0], noText[1], noText[2],
      "MOVE 0 TO CBLXML-XP-NTEXT-CHARACTERS",
  };
  loop.insert(loop.end(), loopEnd.begin(), loopEnd.end());
  if (!conversions.empty()) {
    // The last conversions are freed (direction 0).
    loop.push_back("MOVE 0 TO CBLXML-XP-DIRECTION");
    loop.push_back("MOVE RETURN-CODE TO CBLXML-XP-RETURN-CODE");
    // Both items are handled even if the program uses one of them; declareRegisters declares the
    // two together.
    for (const char *item : {"CBLXML-XP-DISPLAY-OF", "CBLXML-XP-NATIONAL-OF"}) {
      loop.push_back(std::string("CALL STATIC \"CBL_XMLPARSE_CONVERT\" USING CBLXML-XP-DIRECTION ") +
                     "CBLXML-XP-CONVERT-SOURCE CBLXML-XP-TEXT-SIZE " + item + "-POINTER " + item +
                     "-SIZE END-CALL");
      // The converted text is gone after the call, so the item must not keep its address.
      loop.push_back(std::string("SET ADDRESS OF ") + item + " TO ADDRESS OF CBLXML-XP-EMPTY");
    }
    loop.push_back("MOVE CBLXML-XP-RETURN-CODE TO RETURN-CODE");
  }
  code.insert(code.end(), loop.begin(), loop.end());
  // The phrases become an IF statement whose branches are the statements left in the source. COBOL
  // needs a statement before ELSE, so a lone NOT ON EXCEPTION gets CONTINUE as its first branch.
  if (hasPhrases) {
    code.push_back("IF CBLXML-XP-END = 1");
    if (!statement.onException) code.push_back("CONTINUE");
  }
  // The head runs to the first statement of the first phrase.
  size_t headStop = onStatements != kNone ? onStatements : (notBegin != kNone ? notBegin : headEnd);
  if (!statement.onException && notBegin != kNone) {
    // No ON EXCEPTION: the head's IF is followed by CONTINUE, then ELSE.
    headStop = notBegin;
  }
  // Covers everything from XML to the words ON EXCEPTION, and the phrase's statements stay
  // untouched behind it. `... ON EXCEPTION DISPLAY "E" NOT ON EXCEPTION DISPLAY "K" END-XML`
  // becomes the loop, then IF, DISPLAY "E", ELSE, DISPLAY "K", END-IF.
  edits_.push_back({t_[at].begin, t_[headStop - 1].end, generatedLines(code, at), headStop - 1});
  if (notBegin != kNone)
    edits_.push_back({t_[notBegin].begin, t_[notStatements - 1].end, "ELSE", notStatements - 1});
  if (statement.endXml) {
    // Without phrases no IF was opened, so END-XML is simply removed.
    edits_.push_back({t_[endToken].begin, t_[endToken].end, hasPhrases ? "END-IF" : "", endToken});
  } else if (hasPhrases) {
    // There is no END-XML to replace, so END-IF is inserted before the token that ended the
    // statement, or at the end of the text. The period or the outer ELSE itself stays in place.
    size_t where = endToken < t_.size() ? t_[endToken].begin : text_.size();
    edits_.push_back({where, where, " END-IF ", endToken > 0 ? endToken - 1 : 0});
  }
  statements_.push_back(statement);
  // The generated loop uses the tool's data items, so they must be declared even if the program
  // names no register.
  if (program >= 0) programs_[program].usesRegisters = true;
  // A token that merely stopped the statement is returned itself, because the phrase around it has
  // to examine it as well.
  return statement.endXml ? endToken + 1 : endToken;
}

// ---- Step 3: registers and edits ------------------------------------------

// FUNCTION function ( register ) at token i.
bool Translator::isConversion(size_t i, const char *function, const char *register_name) const {
  // Matches exactly five tokens. A call with a further argument does not match and keeps its
  // FUNCTION, with just the register name replaced.
  return word(i, "FUNCTION") && word(i + 1, function) && i + 4 < t_.size() &&
         t_[i + 2].kind == Token::OpenParen && word(i + 3, register_name) &&
         t_[i + 4].kind == Token::CloseParen;
}

// Which programs convert a register with DISPLAY-OF or NATIONAL-OF: their
// statements convert each event's text for them.
void Translator::findConversions() {
  for (size_t i = 0; i < t_.size(); ++i) {
    if (owner_[i] < 0) continue;
    if (isConversion(i, "DISPLAY-OF", "XML-NTEXT")) programs_[owner_[i]].usesDisplayOf = true;
    if (isConversion(i, "NATIONAL-OF", "XML-TEXT")) programs_[owner_[i]].usesNationalOf = true;
  }
}

// The calls that convert the current event's text for DISPLAY-OF and
// NATIONAL-OF (direction 1 and 2 of CBL_XMLPARSE_CONVERT), or free the last
// conversion (direction 0, after the parse).
std::vector<std::string> Translator::conversionCalls(int program) const {
  // Stays empty for a program without conversions, which parseStatement also takes as the sign
  // that nothing has to be freed after the loop.
  std::vector<std::string> lines;
  if (program < 0) return lines;
  struct Conversion {
    bool used;
    const char *direction;
    const char *source;
    const char *size;
    const char *item;
  };
  const Conversion conversions[] = {
      {programs_[program].usesDisplayOf, "1", "CBLXML-XML-NTEXT", "CBLXML-XP-NTEXT-SIZE",
       "CBLXML-XP-DISPLAY-OF"},
      {programs_[program].usesNationalOf, "2", "CBLXML-XML-TEXT", "CBLXML-XP-TEXT-SIZE",
       "CBLXML-XP-NATIONAL-OF"},
  };
  for (const Conversion &c : conversions) {
    if (!c.used) continue;
    const std::string item = c.item;
    lines.push_back(std::string("MOVE ") + c.direction + " TO CBLXML-XP-DIRECTION");
    lines.push_back(std::string("SET CBLXML-XP-CONVERT-SOURCE TO ADDRESS OF ") + c.source);
    lines.push_back("MOVE RETURN-CODE TO CBLXML-XP-RETURN-CODE");
    lines.push_back(std::string("CALL STATIC \"CBL_XMLPARSE_CONVERT\" USING CBLXML-XP-DIRECTION ") +
                    "CBLXML-XP-CONVERT-SOURCE " + c.size + " " + item + "-POINTER " + item +
                    "-SIZE END-CALL");
    lines.push_back("MOVE CBLXML-XP-RETURN-CODE TO RETURN-CODE");
    // Without a converted text the item is pointed at CBLXML-XP-EMPTY, so that it has storage
    // whenever the procedure names it.
    lines.push_back("IF " + item + "-POINTER = NULL");
    lines.push_back("SET ADDRESS OF " + item + " TO ADDRESS OF CBLXML-XP-EMPTY");
    lines.push_back("ELSE");
    lines.push_back("SET ADDRESS OF " + item + " TO " + item + "-POINTER");
    lines.push_back("END-IF");
  }
  return lines;
}

void Translator::renameRegisters() {
  for (size_t i = 0; i < t_.size(); ++i) {
    if (t_[i].kind != Token::Word) continue;
    const std::string &w = t_[i].upper;
    // Applies to the whole source, not just to processing procedures: any use of these names as a
    // word is refused.
    if (inList(w, kRefusedRegisters)) {
      error(i, "'" + w + "' is not supported: only the registers XML-EVENT, XML-CODE, "
               "XML-TEXT and XML-NTEXT are");
      continue;
    }
    // DISPLAY-OF (XML-NTEXT) and NATIONAL-OF (XML-TEXT): the converted
    // texts.
    if (isConversion(i, "DISPLAY-OF", "XML-NTEXT") || isConversion(i, "NATIONAL-OF", "XML-TEXT")) {
      // One edit replaces the whole function call. Stepping over its tokens keeps the register
      // inside from getting an edit of its own that would overlap this one.
      edits_.push_back({t_[i].begin, t_[i + 4].end,
                        word(i + 1, "DISPLAY-OF") ? "CBLXML-XP-DISPLAY-OF" : "CBLXML-XP-NATIONAL-OF",
                        i + 4});
      if (owner_[i] >= 0) programs_[owner_[i]].usesRegisters = true;
      i += 4;
      continue;
    }
    // FUNCTION LENGTH (XML-NTEXT) counts characters, not bytes.
    if (w == "FUNCTION" && word(i + 1, "LENGTH") && i + 4 < t_.size() &&
        t_[i + 2].kind == Token::OpenParen && word(i + 3, "XML-NTEXT") &&
        t_[i + 4].kind == Token::CloseParen) {
      // The data item holds the byte size divided by 2, so a text of 10 bytes counts as 5
      // characters.
      edits_.push_back({t_[i].begin, t_[i + 4].end, "CBLXML-XP-NTEXT-CHARACTERS", i + 4});
      if (owner_[i] >= 0) programs_[owner_[i]].usesRegisters = true;
      i += 4;
      continue;
    }
    for (const RegisterName &r : kRegisters) {
      if (w == r.name) {
        edits_.push_back({t_[i].begin, t_[i].end, r.translated, i});
        // A program that names a register without an XML PARSE of its own needs the declarations
        // too.
        if (owner_[i] >= 0) programs_[owner_[i]].usesRegisters = true;
      }
    }
  }
}

// The line ends in a newline and must be placed at the start of a line, where the directive is
// recognised.
std::string Translator::lineDirective(size_t token) const {
  char buffer[32];
  snprintf(buffer, sizeof buffer, "#line %d \"", lineOf(token));
  return buffer + fileOf(token) + "\"\n";
}

// Generated lines all carry the line of the token at `at`.
std::string Translator::generatedLines(const std::vector<std::string> &lines, size_t at) const {
  // The leading newline ends whatever source text stands before the edit, so that the first
  // `#line` begins a line of its own.
  std::string out = "\n";
  const std::string directive = lineDirective(at);
  for (const std::string &line : lines) out += directive + "       " + line + "\n";
  return out;
}

void Translator::declareRegisters() {
  // Declared as a whole in each using program, whichever registers it names. The BASED items take
  // no storage of their own; the size item each depends on gives the length of the text they are
  // pointed at.
  const std::vector<std::string> items = {
      "01 CBLXML-XML-EVENT PIC X(30) VALUE SPACES.",
      "01 CBLXML-XML-CODE PIC S9(9) BINARY VALUE 0.",
      "01 CBLXML-XP-TEXT-SIZE PIC S9(9) COMP-5 VALUE 0.",
      "01 CBLXML-XP-NTEXT-SIZE PIC S9(9) COMP-5 VALUE 0.",
      "01 CBLXML-XML-TEXT BASED.",
      "   05 FILLER PIC X OCCURS 0 TO 268435456 TIMES",
      "      DEPENDING ON CBLXML-XP-TEXT-SIZE.",
      "01 CBLXML-XML-NTEXT BASED.",
      "   05 FILLER PIC X OCCURS 0 TO 268435456 TIMES",
      "      DEPENDING ON CBLXML-XP-NTEXT-SIZE.",
      "01 CBLXML-XP-HANDLE USAGE POINTER VALUE NULL.",
      "01 CBLXML-XP-DOCUMENT USAGE POINTER VALUE NULL.",
      "01 CBLXML-XP-TEXT-POINTER USAGE POINTER VALUE NULL.",
      "01 CBLXML-XP-DOCUMENT-LENGTH PIC S9(9) COMP-5 VALUE 0.",
      "01 CBLXML-XP-TEXT-LENGTH PIC S9(9) COMP-5 VALUE 0.",
      "01 CBLXML-XP-FLAGS PIC S9(9) COMP-5 VALUE 0.",
      "01 CBLXML-XP-OFFSET PIC S9(9) COMP-5 VALUE 0.",
      "01 CBLXML-XP-CODE PIC S9(9) COMP-5 VALUE 0.",
      "01 CBLXML-XP-CODE-BYTES.",
      "   05 CBLXML-XP-CODE-BYTE USAGE BINARY-CHAR UNSIGNED OCCURS 4.",
      "01 CBLXML-XP-RETURN-CODE PIC S9(9) COMP-5 VALUE 0.",
      "01 CBLXML-XP-END PIC 9 VALUE 0.",
      "01 CBLXML-XP-EMPTY PIC X(2) VALUE LOW-VALUES.",
      // FUNCTION DISPLAY-OF (XML-NTEXT) and NATIONAL-OF (XML-TEXT).
      "01 CBLXML-XP-DIRECTION PIC S9(9) COMP-5 VALUE 0.",
      "01 CBLXML-XP-CONVERT-SOURCE USAGE POINTER VALUE NULL.",
      "01 CBLXML-XP-DISPLAY-OF-POINTER USAGE POINTER VALUE NULL.",
      "01 CBLXML-XP-DISPLAY-OF-SIZE PIC S9(9) COMP-5 VALUE 0.",
      "01 CBLXML-XP-DISPLAY-OF BASED.",
      "   05 FILLER PIC X OCCURS 0 TO 268435456 TIMES",
      "      DEPENDING ON CBLXML-XP-DISPLAY-OF-SIZE.",
      "01 CBLXML-XP-NATIONAL-OF-POINTER USAGE POINTER VALUE NULL.",
      "01 CBLXML-XP-NATIONAL-OF-SIZE PIC S9(9) COMP-5 VALUE 0.",
      "01 CBLXML-XP-NATIONAL-OF BASED.",
      "   05 FILLER PIC X OCCURS 0 TO 268435456 TIMES",
      "      DEPENDING ON CBLXML-XP-NATIONAL-OF-SIZE.",
  };
  for (Program &program : programs_) {
    if (!program.usesRegisters) continue;
    std::vector<std::string> lines;
    size_t at;
    bool after = false;
    // Three cases: an existing WORKING-STORAGE SECTION gets the items right after its header; a
    // DATA DIVISION without one gets the section before its later sections or the PROCEDURE
    // DIVISION; a program with neither gets both headers.
    if (program.workingStorageEnd != kNone) {
      at = program.workingStorageEnd - 1;
      after = true;
    } else if (program.dataDivisionEnd != kNone) {
      at = program.laterSection != kNone ? program.laterSection : program.procedureDivision;
      lines.push_back("WORKING-STORAGE SECTION.");
    } else {
      at = program.procedureDivision;
      lines.push_back("DATA DIVISION.");
      lines.push_back("WORKING-STORAGE SECTION.");
    }
    if (at == kNone || at >= t_.size()) continue;
    lines.insert(lines.end(), items.begin(), items.end());
    // FUNCTION LENGTH (XML-NTEXT): characters, two bytes each.
    lines.push_back("01 CBLXML-XP-NTEXT-CHARACTERS PIC S9(9) COMP-5 VALUE 0.");
    // An insertion after the header starts at the end of its period; one before a section or
    // division starts at that word.
    size_t where = after ? t_[at].end : t_[at].begin;
    edits_.push_back({where, where, generatedLines(lines, at), after ? at : (at > 0 ? at - 1 : 0)});
    // The registers' texts are addressed from the program's first
    // statement on, empty until an XML PARSE sets them.
    const size_t start = program.procedureStart;
    if (start != kNone && start < t_.size()) {
      std::vector<std::string> addresses;
      for (const char *item : {"CBLXML-XML-TEXT", "CBLXML-XML-NTEXT", "CBLXML-XP-DISPLAY-OF",
                               "CBLXML-XP-NATIONAL-OF"})
        addresses.push_back(std::string("SET ADDRESS OF ") + item + " TO ADDRESS OF CBLXML-XP-EMPTY");
      // One period closes the four SETs as a sentence, since a paragraph or section name may
      // follow and has to begin a new one.
      addresses.back() += ".";
      edits_.push_back({t_[start].end, t_[start].end, generatedLines(addresses, start), start});
    }
  }
}

std::string Translator::apply() const {
  std::vector<Edit> edits = edits_;
  // The sort must be stable, as two edits can begin at the same byte. When a nested statement
  // without END-XML is ended by the outer NOT ON EXCEPTION, its END-IF was added first and has to
  // come out before the outer ELSE.
  std::stable_sort(edits.begin(), edits.end(),
                   [](const Edit &a, const Edit &b) { return a.begin < b.begin; });
  // The preprocessed text is free format whatever the user's options say. The directive is
  // indented so that it is also accepted while cobc still reads fixed format.
  std::string out = "       >>SOURCE FORMAT IS FREE\n";
  size_t position = 0;
  for (const Edit &edit : edits) {
    if (edit.begin < position) continue;  // never happens: edits do not overlap
    out.append(text_, position, edit.begin - position);
    // Without a newline further on, find returns npos, which is not below edit.end, so the first
    // test is false then.
    bool spansLines = text_.find('\n', edit.begin) < edit.end ||
                      edit.replacement.find('\n') != std::string::npos;
    out += edit.replacement;
    if (spansLines) {
      // The rest of the edited line keeps the line of the span's end.
      size_t next = edit.lastToken + 1;
      // The last replaced token gives the line, unless another token follows on the same line of
      // text; then that token's line is used, as it is what cobc will read next.
      int line = lineOf(edit.lastToken);
      const std::string &file = fileOf(edit.lastToken);
      if (next < t_.size() && t_[next].begin >= edit.end &&
          text_.find('\n', edit.end) > t_[next].begin)
        line = t_[next].line;
      char buffer[32];
      snprintf(buffer, sizeof buffer, "\n#line %d \"", line);
      out += buffer + file + "\"\n";
    } else {
      // Keeps the replacement from running into the word behind it.
      out += ' ';
    }
    position = edit.end;
  }
  out.append(text_, position, std::string::npos);
  return out;
}

Translation Translator::run() {
  Translation translation;
  readPrograms();
  // Must come before the statements are parsed, because each generated loop includes the
  // conversions its program needs.
  findConversions();
  // Holders come before the statements nested in them, so a nested one is already in parsed_ when
  // its turn comes.
  for (size_t start : statementStarts_)
    if (!parsed_.count(start)) parseStatement(start, false);
  // No XML PARSE runs inside the processing procedure of another.
  for (const ProcedureRange &range : procedureRanges_)
    for (size_t start : statementStarts_)
      if (start >= range.begin && start < range.end && owner_[start] == owner_[range.statement]) {
        char buffer[64];
        snprintf(buffer, sizeof buffer, "%d", lineOf(range.statement));
        // The owner test above matters because a procedure's range can reach past its program:
        // without END PROGRAM the last paragraph's range runs to the end of the source, over the
        // programs that follow.
        error(start, std::string("XML PARSE inside the processing procedure of the XML PARSE at line ") +
                         buffer + " is not allowed");
      }
  renameRegisters();
  bool any = !statements_.empty();
  for (const Program &program : programs_) any = any || program.usesRegisters;
  translation.statements = statements_;
  translation.errors = errors_;
  // Leaves `changed` false and the text empty, which tells the caller to use the source as it is.
  // With errors the run goes on, and the caller has to look at them before using the text.
  if (!any && errors_.empty()) return translation;
  // Comes after parsing and renaming, which together decide the programs that use registers, and
  // before apply(), which needs all edits.
  declareRegisters();
  translation.changed = true;
  translation.text = apply();
  return translation;
}

}  // namespace

// The translator refers to `preprocessed` only during this call; the result holds its own strings.
Translation translateSource(const std::string &preprocessed) {
  Translator translator(preprocessed);
  return translator.run();
}

}  // namespace cblxml_cobc
