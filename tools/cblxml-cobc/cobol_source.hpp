// The XML PARSE translator of cblxml-cobc: reads a COBOL source as cobc's
// preprocessor (`cobc -E`) writes it (COPY and REPLACE done, comments and
// sequence areas gone, continuation lines joined, `#line N "file"` lines
// naming where each line came from) and writes it back with every XML PARSE
// statement turned into calls of CBL_XMLPARSE_INTERFACE and the XML PARSE
// special registers defined in each program that uses them.
//
// The translated text is free-format source that keeps the preprocessor's
// `#line` lines and adds one before every generated line, so that cobc names
// the user's file and line in every message, generated lines included.
#ifndef CBLXML_COBC_COBOL_SOURCE_HPP
#define CBLXML_COBC_COBOL_SOURCE_HPP

#include <stddef.h>

#include <string>
#include <vector>

namespace cblxml_cobc {

// One token of preprocessed source.  Words are kept in upper case in
// `upper`; `text` is the token as written.  begin/end are byte offsets into
// the source text; line and file say where cobc would place it.
struct Token {
  enum Kind { Word, Literal, Period, OpenParen, CloseParen, Colon, Other };
  Kind kind;
  std::string text;
  std::string upper;
  size_t begin;
  size_t end;
  int line;
  int file;  // index into Lexed::files
};

struct Lexed {
  std::vector<Token> tokens;
  std::vector<std::string> files;  // names given by `#line` lines
};

// Splits preprocessed source into tokens.  Alphanumeric, national and hex
// literals are single tokens (a prefix such as X or N belongs to its
// literal); picture strings after PIC/PICTURE are single words; `*>`
// comments and `>>` directive lines are skipped.
Lexed lexSource(const std::string &text);

// One XML PARSE statement as the translator read it, for tests and for
// --translate readers.
struct ParsedStatement {
  int line = 0;                 // line of XML
  std::string program;          // PROGRAM-ID of the program holding it
  std::string identifier;       // identifier-1 as written, upper case
  bool national = false;        // RETURNING NATIONAL or a national item
  std::string procedure;        // procedure-1, with its qualifier if any
  std::string through;          // procedure-2, or empty
  bool onException = false;
  bool notOnException = false;
  bool endXml = false;          // ended by END-XML (else by what follows)
  std::string endedBy;          // the token that ended it: END-XML, ".", ELSE...
};

struct Diagnostic {
  std::string file;
  int line;
  std::string message;
};

struct Translation {
  bool changed = false;  // the source has XML PARSE or uses a register
  std::string text;      // the translated source (empty when !changed)
  std::vector<ParsedStatement> statements;
  std::vector<Diagnostic> errors;  // non-empty: nothing may be compiled
};

// Translates preprocessed source.  When `changed` is false the source needs
// nothing from the tool and is compiled as it is.
Translation translateSource(const std::string &preprocessed);

}  // namespace cblxml_cobc

#endif
