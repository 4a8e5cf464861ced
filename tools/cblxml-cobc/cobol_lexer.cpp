// Tokens of preprocessed COBOL source (see cobol_source.hpp).  The text is
// what `cobc -E` writes: free format, one source line per line, `#line`
// lines before each run of lines from one file.
#include <ctype.h>
#include <stdlib.h>

#include "cobol_source.hpp"

namespace cblxml_cobc {
namespace {

bool isWordChar(unsigned char c) {
  return isalnum(c) || c == '-' || c == '_' || c >= 0x80;
}

std::string upperOf(const std::string &s) {
  std::string out(s);
  for (char &c : out) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return out;
}

// Literal prefixes: X"..", N"..", NX"..", Z"..", B"..", BX"..", H"..", L"..", U"..".
bool isLiteralPrefix(const std::string &upper) {
  static const char *const prefixes[] = {"X", "N", "NX", "Z", "B", "BX", "H", "L", "U", "G"};
  for (const char *p : prefixes)
    if (upper == p) return true;
  return false;
}

int fileIndex(Lexed *lexed, const std::string &name) {
  for (size_t i = 0; i < lexed->files.size(); ++i)
    if (lexed->files[i] == name) return static_cast<int>(i);
  lexed->files.push_back(name);
  return static_cast<int>(lexed->files.size() - 1);
}

}  // namespace

Lexed lexSource(const std::string &text) {
  Lexed lexed;
  int line = 1;
  int file = fileIndex(&lexed, "");
  bool pictureNext = false;  // the next word is a picture string
  size_t i = 0;
  const size_t n = text.size();
  bool lineStart = true;
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (lineStart) {
      lineStart = false;
      size_t j = i;
      while (j < n && (text[j] == ' ' || text[j] == '\t')) ++j;
      // `#line N "file"`: the next line is line N of file.
      if (text.compare(j, 6, "#line ") == 0) {
        size_t eol = text.find('\n', j);
        if (eol == std::string::npos) eol = n;
        std::string directive = text.substr(j + 6, eol - j - 6);
        line = atoi(directive.c_str());
        size_t q1 = directive.find('"');
        size_t q2 = directive.rfind('"');
        if (q1 != std::string::npos && q2 > q1)
          file = fileIndex(&lexed, directive.substr(q1 + 1, q2 - q1 - 1));
        i = eol < n ? eol + 1 : n;
        lineStart = true;
        continue;
      }
      // Compiler directives (>>SOURCE, >>D...) are cobc's own business.
      if (text.compare(j, 2, ">>") == 0) {
        size_t eol = text.find('\n', j);
        i = eol == std::string::npos ? n : eol + 1;
        ++line;
        lineStart = true;
        continue;
      }
    }
    if (c == '\n') {
      ++line;
      ++i;
      lineStart = true;
      continue;
    }
    if (isspace(c) || c == ',' || c == ';') {
      ++i;
      continue;
    }
    if (c == '*' && i + 1 < n && text[i + 1] == '>') {
      while (i < n && text[i] != '\n') ++i;
      continue;
    }
    Token token;
    token.begin = i;
    token.line = line;
    token.file = file;
    if (pictureNext && !isspace(c) &&
        !((c == 'I' || c == 'i') && i + 2 < n && (text[i + 1] == 'S' || text[i + 1] == 's') &&
          isspace(static_cast<unsigned char>(text[i + 2])))) {
      // A picture string runs to the next space; a period or comma right
      // before the space ends the entry, not the picture.
      size_t j = i;
      while (j < n && !isspace(static_cast<unsigned char>(text[j]))) ++j;
      size_t end = j;
      while (end > i + 1 && (text[end - 1] == '.' || text[end - 1] == ',' || text[end - 1] == ';')) --end;
      token.kind = Token::Word;
      token.end = end;
      token.text = text.substr(i, end - i);
      token.upper = upperOf(token.text);
      lexed.tokens.push_back(token);
      i = end;
      pictureNext = false;
      continue;
    }
    if (c == '"' || c == '\'') {
      size_t j = i + 1;
      while (j < n) {
        if (text[j] == static_cast<char>(c)) {
          if (j + 1 < n && text[j + 1] == static_cast<char>(c)) {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        if (text[j] == '\n') break;
        ++j;
      }
      token.kind = Token::Literal;
      token.end = j;
      token.text = text.substr(i, j - i);
      // A prefix written right before the quote belongs to the literal.
      if (!lexed.tokens.empty()) {
        Token &previous = lexed.tokens.back();
        if (previous.kind == Token::Word && previous.end == i && isLiteralPrefix(previous.upper)) {
          token.begin = previous.begin;
          token.text = text.substr(previous.begin, j - previous.begin);
          lexed.tokens.pop_back();
        }
      }
      token.upper = token.text;
      lexed.tokens.push_back(token);
      i = j;
      continue;
    }
    if (isWordChar(c)) {
      size_t j = i;
      while (j < n && isWordChar(static_cast<unsigned char>(text[j]))) ++j;
      // A decimal point inside a number belongs to it.
      bool digits = true;
      for (size_t k = i; k < j; ++k)
        if (!isdigit(static_cast<unsigned char>(text[k]))) digits = false;
      if (digits && j + 1 < n && text[j] == '.' && isdigit(static_cast<unsigned char>(text[j + 1]))) {
        ++j;
        while (j < n && isdigit(static_cast<unsigned char>(text[j]))) ++j;
      }
      token.kind = Token::Word;
      token.end = j;
      token.text = text.substr(i, j - i);
      token.upper = upperOf(token.text);
      if (token.upper == "PIC" || token.upper == "PICTURE") {
        pictureNext = true;
      } else if (pictureNext && token.upper == "IS") {
        // PIC IS X(10): the picture is the word after IS.
      } else {
        pictureNext = false;
      }
      lexed.tokens.push_back(token);
      i = j;
      continue;
    }
    token.end = i + 1;
    token.text = std::string(1, static_cast<char>(c));
    switch (c) {
      case '.': token.kind = Token::Period; break;
      case '(': token.kind = Token::OpenParen; break;
      case ')': token.kind = Token::CloseParen; break;
      case ':': token.kind = Token::Colon; break;
      default: token.kind = Token::Other; break;
    }
    token.upper = token.text;
    lexed.tokens.push_back(token);
    ++i;
  }
  return lexed;
}

}  // namespace cblxml_cobc
