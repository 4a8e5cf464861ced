// Reading a copybook: source lines to tokens, data description entries to
// items, the XML annotations, and the layout (sizes, offsets, the codes
// the data conversion library expects) that GnuCOBOL 3.1 gives the record
// with its default configuration (binary-size 1-2-4-8, no SYNCHRONIZED
// slack).  Anything the tool cannot map is refused with its line; nothing
// is ever dropped silently.
#include <ctype.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <set>

#include "cblxml_describe.hpp"

namespace cblxml_describe {

std::string Diagnostic::text() const { return file + ":" + std::to_string(line) + ": " + reason; }

namespace {

// The largest record or item the tool lays out (the descriptor words are
// 32-bit; GnuCOBOL's own limit is far below).
constexpr uint64_t kMostBytes = 0x7FFFFFFF;

// Scanner appends these in source order and CopybookReader::read cuts them into entries where
// period is set. A point inside a picture such as ZZ9.99 belongs to the word's text and does not
// set it.
struct Token {
  std::string text;  // as written; literals keep their quotes
  int line = 0;
  bool literal = false;
  bool period = false;  // the separator period that ends an entry
};

struct Annotation {
  int line = 0;
  std::string text;  // after "XML"
};

// The cast matters: toupper is undefined for the negative values a plain char can have for bytes
// from 0x80.
std::string upper(std::string text) {
  for (char &c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return text;
}

// Turns a data name into its default XML name: ORDER-ID becomes order-id.
std::string lower(std::string text) {
  for (char &c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

// False for an empty string, so a string that passes can be given to std::stoul; callers also
// limit its length to keep the number in range.
bool isDigits(const std::string &text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return c >= '0' && c <= '9'; });
}

// Source text to tokens and annotations.
class Scanner {
 public:
  // free_format is only the format of the first line: a >>SOURCE directive may change it during
  // the scan. The errors list is borrowed and must outlive the scanner.
  Scanner(const std::string &file, bool free_format, std::vector<Diagnostic> *errors)
      : file_(file), free_format_(free_format), errors_(errors) {}

  // Cuts the text at line feeds, drops a carriage return before them and numbers the lines from 1.
  // Literals may stay open from one scanLine call to the next, so one still open after the last
  // line is refused at the line where it began.
  void scan(const std::string &text) {
    size_t start = 0;
    int line_number = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ++line_number;
      // Tabs must be expanded before scanLine, which finds the indicator and the end of the text
      // area by column.
      scanLine(expandTabs(line), line_number);
      if (end == text.size()) break;
      start = end + 1;
    }
    if (open_literal_) refuse(open_literal_line_, "a literal is not closed");
  }

  std::vector<Token> tokens;
  std::vector<Annotation> annotations;

 private:
  // Tab stops are 8 columns apart: after 6 characters a tab adds 2 spaces, after 8 it adds a full
  // 8. A tab at the start of a line thus puts the next character in column 9.
  static std::string expandTabs(const std::string &line) {
    std::string out;
    for (char c : line) {
      if (c == '\t') {
        out.append(8 - out.size() % 8, ' ');
      } else {
        out += c;
      }
    }
    return out;
  }

  void refuse(int line, const std::string &reason) {
    errors_->push_back(Diagnostic{file_, line, reason});
  }

  // A compiler directive line (">>" first, after the sequence area in
  // fixed format): >>SOURCE [FORMAT] [IS] FREE|FIXED switches the format of
  // the lines after it; any other directive is refused.  True when the line
  // was one.
  bool readDirective(const std::string &line, int number) {
    // In fixed format the first six columns are the sequence area, so the search for ">>" begins
    // at column 7.
    size_t start = free_format_ ? 0 : 6;
    if (line.size() <= start) return false;
    start = line.find_first_not_of(' ', start);
    if (start == std::string::npos || line.compare(start, 2, ">>") != 0) return false;
    std::vector<std::string> words;
    size_t at = start + 2;
    while (at < line.size()) {
      size_t begin = line.find_first_not_of(' ', at);
      if (begin == std::string::npos) break;
      size_t end = line.find(' ', begin);
      if (end == std::string::npos) end = line.size();
      words.push_back(upper(line.substr(begin, end - begin)));
      at = end;
    }
    size_t w = 0;
    if (w < words.size() && words[w] == "SOURCE") {
      ++w;
      if (w < words.size() && words[w] == "FORMAT") ++w;
      if (w < words.size() && words[w] == "IS") ++w;
      // FREE or FIXED must be the last word, so a directive with more words after it is refused.
      // FORMAT and IS may be left out: ">>SOURCE FREE" is accepted.
      if (w + 1 == words.size() && (words[w] == "FREE" || words[w] == "FIXED")) {
        // Takes effect from the next line on, because scanLine returns as soon as a directive was
        // read.
        free_format_ = words[w] == "FREE";
        return true;
      }
      refuse(number, ">>SOURCE needs FORMAT FREE or FORMAT FIXED");
      return true;
    }
    // A refused directive still counts as read, so its words do not become tokens and bring
    // further refusals.
    refuse(number, "the directive >>" + (words.empty() ? std::string() : words[0]) +
                       " is not supported (only >>SOURCE FORMAT FREE or FIXED)");
    return true;
  }

  // Handles one line in a fixed order: directive, then column 7 and the text area in fixed format,
  // then an open literal, then tokens. While a literal is open the directive test is skipped, so
  // the line is judged as a continuation first.
  void scanLine(const std::string &line, int number) {
    if (!open_literal_ && readDirective(line, number)) return;
    std::string area;
    bool continuation = false;
    if (free_format_) {
      area = line;
    } else {
      // A line that ends before column 7 has nothing but a sequence area and yields no tokens. It
      // also leaves an open literal open.
      if (line.size() < 7) return;
      char indicator = line[6];
      // "*>" from column 7 is a comment line too, which may carry the
      // rest of an item's annotation.
      if (indicator == '*' && line.size() > 7 && line[7] == '>') {
        // Only an annotation is refused for running on: index 71 is column 72, so a character
        // there with more text behind it means that a word may be cut. Other comments may be as
        // long as they like.
        if (line.size() > 72 && line[71] != ' ' && isAnnotation(line.substr(8))) {
          refuse(number, "the XML annotation runs past column 72");
          return;
        }
        // Index 8 with length 64 covers columns 9 to 72, the text after "*>".
        readComment(line.substr(8, 64), number);
        return;
      }
      if (indicator == '*' || indicator == '/') return;
      if (indicator == 'D' || indicator == 'd') {
        refuse(number, "debugging lines (D in column 7) are not supported");
        return;
      }
      if (indicator == '-') continuation = true;
      else if (indicator != ' ') {
        refuse(number, std::string("column 7 holds '") + indicator + "', not a space, '*', '/' or '-'");
        return;
      }
      // Index 7 with length 65 covers columns 8 to 72. From here on, positions count from the
      // start of this area, not from column 1.
      area = line.size() > 7 ? line.substr(7, 65) : std::string();
      // Columns 73 to 80 are ignored (sequence numbers), so an annotation
      // must end before column 72: one cut there would read as a
      // different annotation.
      size_t annotation = findComment(area);
      if (annotation != std::string::npos && line.size() > 72 && line[71] != ' ' &&
          isAnnotation(area.substr(annotation + 2))) {
        refuse(number, "the XML annotation runs past column 72");
        return;
      }
    }
    size_t position = 0;
    if (continuation) {
      if (!open_literal_) {
        refuse(number, "a continuation line continues no literal");
        return;
      }
      size_t quote = area.find_first_not_of(' ');
      // The first character must be the same quote that opened the literal. It only marks where
      // the text resumes and is not added to the token: a literal "ABC continued by "DEF" gets DEF
      // and its closing quote appended after the padding.
      if (quote == std::string::npos || area[quote] != open_quote_) {
        refuse(number, "a continued literal must resume with its quote");
        return;
      }
      position = quote + 1;
      // When this line does not close the literal either, the state stays open and a further '-'
      // line can go on with it.
      if (!readLiteralRest(area, &position)) return;
    } else if (open_literal_) {
      // Reported at the line where the literal began. Clearing the state lets this line be read
      // normally and keeps scan from reporting the same literal again. In free format there is no
      // continuation, so a literal must close on its own line.
      refuse(open_literal_line_, "a literal is not closed on its line and not continued");
      open_literal_ = false;
    }
    while (position < area.size()) {
      char c = area[position];
      // A comma or semicolon separates words only before a space or the end of the area; in the
      // picture 9,999 it stays part of the word.
      if (c == ' ' || ((c == ',' || c == ';') && (position + 1 == area.size() || area[position + 1] == ' '))) {
        ++position;
        continue;
      }
      if (c == '*' && position + 1 < area.size() && area[position + 1] == '>') {
        readComment(area.substr(position + 2), number);
        return;
      }
      // A period ends an entry only before a space or the end of the area. "PIC ZZ9.99." gives the
      // words PIC and ZZ9.99 and then the separator period.
      if (c == '.' && (position + 1 == area.size() || area[position + 1] == ' ')) {
        Token token;
        token.text = ".";
        token.line = number;
        token.period = true;
        tokens.push_back(token);
        ++position;
        continue;
      }
      bool quoted = c == '"' || c == '\'';
      // A letter directly before a quote belongs to the literal, so X"41" becomes one literal
      // token and not a word followed by a literal.
      bool prefixed = !quoted && position + 1 < area.size() &&
                      (area[position + 1] == '"' || area[position + 1] == '\'') &&
                      strchr("XxNnZzBbHh", c) != nullptr;
      if (quoted || prefixed) {
        Token token;
        token.line = number;
        token.literal = true;
        token.text = prefixed ? std::string(1, c) : std::string();
        open_quote_ = area[prefixed ? position + 1 : position];
        token.text += open_quote_;
        // Pushed before its text is complete because readLiteralRest appends to the last token,
        // possibly over several lines. No other token may be pushed while the literal is open.
        tokens.push_back(token);
        open_literal_ = true;
        open_literal_line_ = number;
        position += prefixed ? 2 : 1;
        if (!readLiteralRest(area, &position)) return;
        continue;
      }
      size_t end = position;
      // The tests above have already taken a blank, a separator or a comment at this position, so
      // the word has at least one character and the outer loop moves on.
      while (end < area.size() && area[end] != ' ') {
        if ((area[end] == '.' || area[end] == ',' || area[end] == ';') &&
            (end + 1 == area.size() || area[end + 1] == ' '))
          break;
        if (area[end] == '*' && end + 1 < area.size() && area[end + 1] == '>') break;
        ++end;
      }
      Token token;
      token.text = area.substr(position, end - position);
      token.line = number;
      tokens.push_back(token);
      position = end;
    }
  }

  // Appends to the open literal (the last token) up to its closing quote;
  // false when the line ends first (the literal continues on a '-' line).
  bool readLiteralRest(const std::string &area, size_t *position) {
    Token &token = tokens.back();
    while (*position < area.size()) {
      char c = area[*position];
      if (c == open_quote_) {
        // A doubled quote stands for one quote inside the literal. Both are kept, since a token's
        // text stays as written: "A""B" remains one literal.
        if (*position + 1 < area.size() && area[*position + 1] == open_quote_) {
          token.text += c;
          token.text += c;
          *position += 2;
          continue;
        }
        token.text += c;
        ++*position;
        open_literal_ = false;
        return true;
      }
      token.text += c;
      ++*position;
    }
    // Fixed format: the literal runs to column 72, spaces included.
    if (!free_format_) token.text.append(65 - std::min<size_t>(area.size(), 65), ' ');
    return false;
  }

  // Where "*>" begins outside a literal, or npos.
  static size_t findComment(const std::string &area) {
    // A doubled quote closes the literal and opens it again at once, so the state is right after
    // the pair without a special case.
    char quote = 0;
    for (size_t i = 0; i + 1 < area.size(); ++i) {
      if (quote) {
        if (area[i] == quote) quote = 0;
      } else if (area[i] == '"' || area[i] == '\'') {
        quote = area[i];
      } else if (area[i] == '*' && area[i + 1] == '>') {
        return i;
      }
    }
    return std::string::npos;
  }

  static bool isAnnotation(const std::string &comment) {
    size_t start = comment.find_first_not_of(' ');
    if (start == std::string::npos) return false;
    // Takes one character more than "XML" to see what follows it: "XML id" and a bare "XML" are
    // annotations, "XMLNS" is an ordinary comment.
    std::string word = comment.substr(start, 4);
    return upper(word.substr(0, 3)) == "XML" && (word.size() == 3 || word[3] == ' ');
  }

  // Stores what follows "XML" with its spaces and its line. Which item it belongs to is settled
  // later in CopybookReader::read, by line number.
  void readComment(const std::string &comment, int number) {
    if (!isAnnotation(comment)) return;
    size_t start = comment.find_first_not_of(' ');
    annotations.push_back(Annotation{number, comment.substr(start + 3)});
  }

  std::string file_;
  bool free_format_;
  std::vector<Diagnostic> *errors_;
  bool open_literal_ = false;
  int open_literal_line_ = 0;
  char open_quote_ = '"';
};

// USAGE words and their usage codes.
const std::map<std::string, int> &usageWords() {
  // Synonyms share a code, so COMP, COMP-4 and BINARY are laid out alike. The keys also serve
  // isClauseWord: a word added here can no longer be a data name.
  static const std::map<std::string, int> words = {
      {"DISPLAY", CBLXML_USAGE_DISPLAY},         {"NATIONAL", CBLXML_USAGE_NATIONAL},
      {"BINARY", CBLXML_USAGE_BINARY},           {"COMP", CBLXML_USAGE_BINARY},
      {"COMPUTATIONAL", CBLXML_USAGE_BINARY},    {"COMP-4", CBLXML_USAGE_BINARY},
      {"COMPUTATIONAL-4", CBLXML_USAGE_BINARY},  {"COMP-3", CBLXML_USAGE_PACKED},
      {"COMPUTATIONAL-3", CBLXML_USAGE_PACKED},  {"PACKED-DECIMAL", CBLXML_USAGE_PACKED},
      {"COMP-5", CBLXML_USAGE_NATIVE_BINARY},     {"COMPUTATIONAL-5", CBLXML_USAGE_NATIVE_BINARY},
      {"COMP-X", CBLXML_USAGE_COMP_X},       {"COMPUTATIONAL-X", CBLXML_USAGE_COMP_X},
      {"COMP-1", CBLXML_USAGE_FLOAT_SHORT},       {"COMPUTATIONAL-1", CBLXML_USAGE_FLOAT_SHORT},
      {"COMP-2", CBLXML_USAGE_FLOAT_LONG},        {"COMPUTATIONAL-2", CBLXML_USAGE_FLOAT_LONG},
  };
  return words;
}

// Usages GnuCOBOL knows that have no XML form here: refused by name.
const std::set<std::string> &refusedUsageWords() {
  // readEntry looks in usageWords first, so a word entered in both tables would be accepted.
  static const std::set<std::string> words = {
      "POINTER", "PROGRAM-POINTER", "FUNCTION-POINTER", "INDEX", "PROCEDURE-POINTER",
      "BINARY-CHAR", "BINARY-SHORT", "BINARY-LONG", "BINARY-DOUBLE", "BINARY-C-LONG",
      "FLOAT-SHORT", "FLOAT-LONG", "FLOAT-EXTENDED", "COMP-6", "COMPUTATIONAL-6",
      "COMP-N", "COMPUTATIONAL-N", "OBJECT", "UNSIGNED-INT", "SIGNED-INT",
      "UNSIGNED-SHORT", "SIGNED-SHORT", "UNSIGNED-LONG", "SIGNED-LONG"};
  return words;
}

// Serves two decisions: whether the word after a level number is a name or already a clause ("05
// PIC X(3)" has no name), and where the list of names after INDEXED BY or KEY IS ends. The word
// must be in upper case.
bool isClauseWord(const std::string &word) {
  static const std::set<std::string> words = {
      "PIC", "PICTURE", "USAGE", "SIGN", "LEADING", "TRAILING", "JUSTIFIED", "JUST",
      "BLANK", "OCCURS", "VALUE", "VALUES", "REDEFINES", "RENAMES", "SYNC",
      "SYNCHRONIZED", "EXTERNAL", "GLOBAL", "IS", "INDEXED", "ASCENDING", "DESCENDING",
      "KEY", "BY", "TIMES", "DEPENDING"};
  return words.count(word) || usageWords().count(word) || refusedUsageWords().count(word);
}

// Accepts 1 to 63 letters, digits, hyphens and underscores with at least one letter and no hyphen
// at either end: 100-A passes, 100 and -A do not.
bool isDataName(const std::string &word) {
  if (word.empty() || word.size() > 63 || word.front() == '-' || word.back() == '-') return false;
  bool letter = false;
  for (char c : word) {
    if (isalpha(static_cast<unsigned char>(c))) letter = true;
    else if (!isdigit(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  }
  return letter;
}

// One entry's tokens, read clause by clause.
class EntryReader {
 public:
  // Covers the tokens from begin up to but not including end, which is the entry's period. The
  // token vector is held by reference and must outlive the reader.
  EntryReader(const std::vector<Token> &tokens, size_t begin, size_t end)
      : tokens_(tokens), position_(begin), end_(end) {}
  bool done() const { return position_ >= end_; }
  // Neither peek nor next checks for the end, so callers test done() first; peekWord and skip are
  // safe to call there and give an empty word or false.
  const Token &peek() const { return tokens_[position_]; }
  std::string peekWord() const { return done() ? std::string() : upper(peek().text); }
  const Token &next() { return tokens_[position_++]; }
  // Used for optional words: consumes the word and returns true only on a match. A quoted literal
  // with the same letters does not match.
  bool skip(const char *word) {
    if (!done() && !peek().literal && upper(peek().text) == word) {
      ++position_;
      return true;
    }
    return false;
  }

 private:
  const std::vector<Token> &tokens_;
  size_t position_;
  size_t end_;
};

// Turns the scanner's tokens into records: readEntry and readAnnotation fill the items, then
// structure, layoutRecord and describeCodes run in that order on each record, as each uses what
// the one before it set. Refusals are collected so that one run can report several. read tests
// whether the errors list is empty, so it must be given an empty one.
class CopybookReader {
 public:
  CopybookReader(const std::string &file, std::vector<Diagnostic> *errors)
      : file_(file), errors_(errors) {}

  bool read(const Scanner &scanner, Copybook *out);

 private:
  void refuse(int line, const std::string &reason) {
    errors_->push_back(Diagnostic{file_, line, reason});
  }
  void warn(int line, const std::string &reason) {
    warnings_.push_back(Diagnostic{file_, line, reason});
  }
  bool readEntry(EntryReader &reader, int line, Item *item);
  bool readOccurs(EntryReader &reader, int line, Item *item);
  bool readAnnotation(const Annotation &annotation, Item *item);
  bool structure(Record &record);
  bool layoutRecord(Record &record);
  void describeCodes(Record &record);

  std::string file_;
  std::vector<Diagnostic> *errors_;
  std::vector<Diagnostic> warnings_;
};

bool CopybookReader::readOccurs(EntryReader &reader, int line, Item *item) {
  if (reader.done() || !isDigits(reader.peek().text)) {
    refuse(line, "OCCURS needs a number of occurrences");
    return false;
  }
  std::string count = reader.next().text;
  // Nine digits keep the number within std::stoul and uint32_t. Zero is refused because occurs ==
  // 0 marks an item that does not repeat.
  if (count.size() > 9 || std::stoul(count) == 0) {
    refuse(line, "OCCURS " + count + ": the number of occurrences must be 1 to 999999999");
    return false;
  }
  item->occurs = static_cast<uint32_t>(std::stoul(count));
  if (reader.skip("TO")) {
    refuse(line, "OCCURS ... TO (a variable number of occurrences) is not supported");
    return false;
  }
  reader.skip("TIMES");
  // Key and index phrases may follow in any number and order. The first word that belongs to none
  // of them is left unread for readEntry.
  for (;;) {
    if (reader.skip("DEPENDING")) {
      refuse(line, "OCCURS DEPENDING ON is not supported: the record must have a fixed layout");
      return false;
    }
    if (reader.skip("ASCENDING") || reader.skip("DESCENDING")) {
      reader.skip("KEY");
      reader.skip("IS");
    } else if (reader.skip("INDEXED")) {
      reader.skip("BY");
    } else {
      return true;
    }
    // The key or index names: layout does not depend on them.
    while (!reader.done() && !reader.peek().literal && !isClauseWord(reader.peekWord()))
      reader.next();
  }
}

// Reads the level, an optional name and then the clauses into *item. On false the item is
// incomplete and one refusal has been recorded; read drops it and goes on with the next entry.
bool CopybookReader::readEntry(EntryReader &reader, int line, Item *item) {
  std::string level = reader.next().text;
  if (upper(level) == "COPY" || upper(level) == "REPLACE") {
    refuse(line, upper(level) + " inside the record copybook is not supported: give the tool "
                                "the copybook with the text included");
    return false;
  }
  // Two digits at most, so std::stoul cannot go out of range; "1" and "01" give the same level.
  if (!isDigits(level) || level.size() > 2) {
    refuse(line, "expected a level number, found '" + level + "'");
    return false;
  }
  unsigned number = static_cast<unsigned>(std::stoul(level));
  if (number == 66) {
    refuse(line, "level 66 (RENAMES) is not supported: describe the record without it");
    return false;
  }
  if (number == 77) {
    refuse(line, "level 77 is not supported: an XML record is a level-01 item");
    return false;
  }
  if (number == 88) {
    refuse(line, "level 88 condition names are not supported in an XML record copybook: "
                 "declare them outside it");
    return false;
  }
  if (number < 1 || number > 49) {
    refuse(line, "level " + level + " is not a data level (01 to 49)");
    return false;
  }
  item->level = number;
  item->line = line;
  if (!reader.done() && !reader.peek().literal) {
    std::string word = reader.peekWord();
    // FILLER and a missing name both leave data_name empty and are treated alike from here on.
    if (word == "FILLER") {
      reader.next();
    } else if (!isClauseWord(word)) {
      if (!isDataName(word)) {
        refuse(line, "'" + reader.peek().text + "' is not a data name");
        return false;
      }
      item->data_name = word;
      reader.next();
    }
  }
  // Takes one clause per turn in whatever order they were written. Clauses that need a literal
  // consume it themselves, so a literal met at the top of the loop has no clause.
  while (!reader.done()) {
    const Token &token = reader.next();
    std::string word = upper(token.text);
    if (token.literal) {
      refuse(line, "unexpected literal " + token.text);
      return false;
    }
    if (word == "REDEFINES") {
      refuse(line, "REDEFINES is not supported: an XML record maps every byte once");
      return false;
    }
    if (word == "RENAMES") {
      refuse(line, "RENAMES is not supported");
      return false;
    }
    if (word == "SYNC" || word == "SYNCHRONIZED") {
      refuse(line, "SYNCHRONIZED is not supported: its slack bytes change the layout");
      return false;
    }
    if (word == "PIC" || word == "PICTURE") {
      reader.skip("IS");
      if (reader.done() || reader.peek().literal) {
        refuse(line, "PICTURE needs a picture string");
        return false;
      }
      // The scanner delivers a picture as a single token, since it breaks at a point or comma only
      // before a space: 9(5)V99 arrives whole.
      item->picture = upper(reader.next().text);
      continue;
    }
    if (word == "USAGE") {
      reader.skip("IS");
      if (reader.done()) {
        refuse(line, "USAGE needs a usage");
        return false;
      }
      // The word after USAGE goes through the same tests as a bare one, so "USAGE IS COMP-3" and
      // "COMP-3" give the same result.
      word = upper(reader.next().text);
    }
    if (usageWords().count(word)) {
      item->usage_clause = usageWords().at(word);
      continue;
    }
    if (word == "POINTER") {
      refuse(line, "USAGE POINTER is not supported: an address has no XML form");
      return false;
    }
    if (refusedUsageWords().count(word)) {
      refuse(line, "USAGE " + word + " is not supported");
      return false;
    }
    if (word == "SIGN" || word == "LEADING" || word == "TRAILING") {
      if (word == "SIGN") {
        reader.skip("IS");
        // At the end of the entry peekWord gives an empty word, which leads to the refusal below
        // and not to a read past the end.
        word = reader.peekWord();
        if (word != "LEADING" && word != "TRAILING") {
          refuse(line, "SIGN needs LEADING or TRAILING");
          return false;
        }
        reader.next();
      }
      item->sign_clause = word == "LEADING" ? 1 : 2;
      if (reader.skip("SEPARATE")) {
        item->sign_separate = true;
        reader.skip("CHARACTER");
      }
      continue;
    }
    if (word == "JUSTIFIED" || word == "JUST") {
      reader.skip("RIGHT");
      item->justified = true;
      continue;
    }
    if (word == "BLANK") {
      reader.skip("WHEN");
      if (!reader.skip("ZERO") && !reader.skip("ZEROS") && !reader.skip("ZEROES")) {
        refuse(line, "BLANK needs WHEN ZERO");
        return false;
      }
      item->blank_when_zero = true;
      continue;
    }
    if (word == "OCCURS") {
      if (!readOccurs(reader, line, item)) return false;
      continue;
    }
    if (word == "VALUE" || word == "VALUES") {
      // The initial value does not change the layout.
      if (!reader.skip("IS")) reader.skip("ARE");
      reader.skip("ALL");
      if (reader.done()) {
        refuse(line, "VALUE needs a literal");
        return false;
      }
      // Skips exactly one token, so a second literal after it is refused by the next turn of the
      // loop.
      reader.next();
      continue;
    }
    if (word == "COPY" || word == "REPLACE") {
      refuse(line, word + " inside the record copybook is not supported: give the tool the "
                          "copybook with the text included");
      return false;
    }
    // A level number on a later line: the entry lacks its period.
    if (isDigits(word) && word.size() <= 2 && token.line > line) {
      refuse(line, "the entry does not end with a period (level " + word + " follows on line " +
                       std::to_string(token.line) + ")");
      return false;
    }
    refuse(line, "clause '" + token.text + "' is not supported");
    return false;
  }
  return true;
}

// A name begins with a letter, '_' or ':'; digits, '-' and '.' may come after that, so "2nd" is
// refused. Bytes from 0x80 pass anywhere, which lets UTF-8 names through without decoding them.
bool validXmlName(const std::string &name) {
  if (name.empty()) return false;
  unsigned char first = static_cast<unsigned char>(name[0]);
  if (!(isalpha(first) || first == '_' || first == ':' || first >= 0x80)) return false;
  for (unsigned char c : name)
    if (!(isalnum(c) || c == '_' || c == ':' || c == '-' || c == '.' || c >= 0x80)) return false;
  return true;
}

// Splits an annotation into words and quoted strings (quotes removed,
// doubled quotes kept once); quoted words are marked.
struct AnnotationWord {
  std::string text;
  bool quoted = false;
};

// Returns false only for a quoted string without its closing quote. The text ATTRIBUTE "a""b"
// gives the word ATTRIBUTE and the quoted word a"b. A quote counts only at the start of a word,
// and the other kind of quote inside a string is plain text.
bool splitAnnotation(const std::string &text, std::vector<AnnotationWord> *words) {
  size_t position = 0;
  while (position < text.size()) {
    char c = text[position];
    if (c == ' ') {
      ++position;
      continue;
    }
    AnnotationWord word;
    if (c == '"' || c == '\'') {
      word.quoted = true;
      ++position;
      for (;;) {
        if (position >= text.size()) return false;
        if (text[position] == c) {
          if (position + 1 < text.size() && text[position + 1] == c) {
            word.text += c;
            position += 2;
            continue;
          }
          ++position;
          break;
        }
        word.text += text[position++];
      }
    } else {
      size_t end = text.find(' ', position);
      if (end == std::string::npos) end = text.size();
      word.text = text.substr(position, end - position);
      position = end;
    }
    words->push_back(word);
  }
  return true;
}

// The edit distance of two words (insertions, deletions, substitutions
// and swaps of neighbours, each 1), up to most + 1.
size_t editDistance(const std::string &a, const std::string &b) {
  // d[i][j] is the distance between the first i characters of a and the first j of b. Row and
  // column 0 are the cost of building a word from nothing, and the answer stands in the last cell.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Counts two swapped neighbours as one slip: TXET is 1 away from TEXT, where two
      // substitutions would make it 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// Used for the warning about similar names only; readAnnotation compares the keywords itself, so a
// new keyword must be entered in both places.
const char *const kAnnotationKeywords[] = {
    "ELEMENT",   "ATTRIBUTE",       "TEXT",           "PROCESSING-INSTRUCTION",
    "HOLDS-NAME", "HOLDS-NAMESPACE", "ALWAYS-MAXIMUM", "NAMESPACE"};

// The keyword that an unquoted name written in capitals resembles (one
// slip, two in keywords of eight letters or more), or null.  Names in
// lower or mixed case, as XML names mostly are, are taken as written.
const char *resembledKeyword(const std::string &word) {
  if (word.size() < 3) return nullptr;
  for (char c : word)
    if (islower(static_cast<unsigned char>(c))) return nullptr;
  const char *best = nullptr;
  // Starts one above the largest distance allowed, so the first match is taken. Later ones must be
  // strictly closer, and on a tie the earlier keyword stays.
  size_t best_distance = 3;
  for (const char *keyword : kAnnotationKeywords) {
    size_t length = strlen(keyword);
    size_t distance = editDistance(word, keyword);
    // ATRIBUT is 2 away from ATTRIBUTE, which has nine letters, and is reported; for the short
    // TEXT only a distance of 1 counts, as with TEST. A distance of 0 does not occur for words
    // from readAnnotation, which has taken the exact keywords already.
    if (distance > 0 && distance <= (length >= 8 ? 2u : 1u) && distance < best_distance) {
      best = keyword;
      best_distance = distance;
    }
  }
  return best;
}

// Applies the words to the item in whatever order they were written. A refusal returns false with
// the item partly changed, and read then leaves it out.
bool CopybookReader::readAnnotation(const Annotation &annotation, Item *item) {
  std::vector<AnnotationWord> words;
  if (!splitAnnotation(annotation.text, &words)) {
    refuse(annotation.line, "the XML annotation has a quote that is not closed");
    return false;
  }
  bool kind_given = false;
  // A separate flag is needed because Element is also the default kind: item->kind alone cannot
  // tell whether the annotation named one. Giving the same kind twice is refused too.
  auto setKind = [&](XmlKind kind, const std::string &word) {
    if (kind_given) {
      refuse(annotation.line, "the XML annotation names two kinds of item (" + word + ")");
      return false;
    }
    kind_given = true;
    item->kind = kind;
    return true;
  };
  for (size_t i = 0; i < words.size(); ++i) {
    const AnnotationWord &word = words[i];
    // A quoted word gets an empty keyword and so falls through to the name branch: "TEXT" in
    // quotes is an element named TEXT, while the bare word makes the item text content.
    std::string keyword = word.quoted ? std::string() : upper(word.text);
    if (keyword == "ELEMENT") {
      if (!setKind(XmlKind::Element, keyword)) return false;
    } else if (keyword == "ATTRIBUTE") {
      if (!setKind(XmlKind::Attribute, keyword)) return false;
    } else if (keyword == "TEXT") {
      if (!setKind(XmlKind::Text, keyword)) return false;
    } else if (keyword == "PROCESSING-INSTRUCTION") {
      if (!setKind(XmlKind::ProcessingInstruction, keyword)) return false;
    } else if (keyword == "HOLDS-NAME") {
      if (!setKind(XmlKind::HoldsName, keyword)) return false;
    } else if (keyword == "HOLDS-NAMESPACE") {
      if (!setKind(XmlKind::HoldsNamespace, keyword)) return false;
    } else if (keyword == "ALWAYS-MAXIMUM") {
      item->always_maximum = true;
    } else if (keyword == "NAMESPACE") {
      // NAMESPACE "" (quoted) puts the item in no namespace, whatever its
      // parent's.
      if (i + 1 >= words.size() || (words[i + 1].text.empty() && !words[i + 1].quoted)) {
        refuse(annotation.line, "NAMESPACE needs the namespace URI, in quotes");
        return false;
      }
      // Advancing i here consumes the URI, which would otherwise be read as the item's name in the
      // next turn.
      item->namespace_uri = words[++i].text;
      item->namespace_written = true;
    } else {
      if (!word.quoted) {
        if (const char *resembled = resembledKeyword(word.text))
          warn(annotation.line, "'" + word.text + "' is taken as the XML name, but looks like "
                                "the keyword " + resembled + " (write \"" + word.text +
                                "\" in quotes for the name)");
      }
      if (item->name_written) {
        refuse(annotation.line, "the XML annotation gives two names ('" + item->xml_name +
                                    "' and '" + word.text + "')");
        return false;
      }
      if (!validXmlName(word.text)) {
        refuse(annotation.line, "'" + word.text + "' is not an XML name" +
                                    (word.quoted ? "" : " nor an annotation keyword"));
        return false;
      }
      item->xml_name = word.text;
      item->name_written = true;
    }
  }
  // Checked after all the words, because the kind may come after the name, as in "id ATTRIBUTE".
  bool named_kind = item->kind == XmlKind::Element || item->kind == XmlKind::Attribute;
  if (!named_kind && (item->name_written || item->namespace_written)) {
    refuse(annotation.line, "only an element or an attribute has a name or a namespace");
    return false;
  }
  return true;
}

// Parents, groups, defaults and the checks of how items nest.
bool CopybookReader::structure(Record &record) {
  std::vector<Item> &items = record.items;
  bool ok = true;
  // The parent is the nearest open item with a lower level, found by climbing from the item just
  // before. After 01, 05 A and 10 B, a 05 C passes B and A and ends at the 01. The climb stops at
  // index 0 because read begins a new record at level 1, so later items are deeper.
  for (size_t i = 1; i < items.size(); ++i) {
    int candidate = static_cast<int>(i) - 1;
    while (candidate > 0 && items[candidate].level >= items[i].level)
      candidate = items[candidate].parent;
    items[i].parent = candidate;
    // The level must be that of an item still open, or deeper than the parent's.
    int previous = static_cast<int>(i) - 1;
    // Going back to a shallower level must land on one that is still open: after 01, 05, 10 a
    // level 07 is refused, since only 10 and 05 are open below the root.
    if (items[previous].level > items[i].level) {
      bool matches = false;
      for (int open = previous; open > 0; open = items[open].parent)
        if (items[open].level == items[i].level) matches = true;
      if (!matches) {
        refuse(items[i].line, "level " + std::to_string(items[i].level) +
                                  " matches no level of the items it follows");
        ok = false;
      }
    }
    items[candidate].group = true;
  }
  // The checks below rely on a sound tree of parents and groups, so they are not run on a broken
  // one.
  if (!ok) return false;
  // Parents come before their items in the vector, so a parent's kind has been settled by the time
  // its items are checked.
  for (size_t i = 0; i < items.size(); ++i) {
    Item &item = items[i];
    const Item *parent = item.parent >= 0 ? &items[item.parent] : nullptr;
    if (item.group && !item.picture.empty()) {
      refuse(item.line, "a group item has no PICTURE");
      ok = false;
    }
    // The test of i comes before parent is read, because the root has none. An unnamed item under
    // an attribute is not padding: it goes on and becomes a Text piece of the value.
    if (item.data_name.empty() && !item.name_written && item.kind == XmlKind::Element &&
        !item.group && i > 0 && parent->kind != XmlKind::Attribute) {
      item.kind = XmlKind::NotMapped;  // padding: its bytes are not mapped
      continue;
    }
    if (parent != nullptr && parent->kind == XmlKind::Attribute && item.kind == XmlKind::Element &&
        !item.name_written)
      item.kind = XmlKind::Text;  // a piece of the attribute's value
    // Runs after the change to Text above, so pieces of an attribute's value get no default name.
    if ((item.kind == XmlKind::Element || item.kind == XmlKind::Attribute) && !item.name_written)
      item.xml_name = lower(item.data_name);
    if (item.data_name.empty() && (item.kind == XmlKind::Element || item.kind == XmlKind::Attribute) &&
        !item.name_written) {
      refuse(item.line, "a FILLER group needs an XML name in its annotation");
      ok = false;
    }
    if (i == 0) {
      if (item.data_name.empty()) {
        refuse(item.line, "a level-01 record needs a data name: the program's record area");
        ok = false;
      }
      if (item.kind != XmlKind::Element) {
        refuse(item.line, "a level-01 record stands for the document element: it must be an element");
        ok = false;
      }
      if (item.occurs) {
        refuse(item.line, "a level-01 item cannot repeat (OCCURS)");
        ok = false;
      }
      // The checks that follow all use the parent, which the root does not have.
      continue;
    }
    bool content = item.kind == XmlKind::Text || item.kind == XmlKind::ProcessingInstruction ||
                   item.kind == XmlKind::HoldsName || item.kind == XmlKind::HoldsNamespace;
    if (content && item.group) {
      refuse(item.line, "a TEXT, PROCESSING-INSTRUCTION, HOLDS-NAME or HOLDS-NAMESPACE item "
                        "must be elementary");
      ok = false;
    }
    if (parent->kind != XmlKind::Element && parent->kind != XmlKind::Attribute) {
      refuse(item.line, "only an element or an attribute has subordinate items");
      ok = false;
      continue;
    }
    if (parent->kind == XmlKind::Attribute && item.kind != XmlKind::Text &&
        item.kind != XmlKind::HoldsName && item.kind != XmlKind::HoldsNamespace) {
      refuse(item.line, "the items of an attribute are pieces of its value: TEXT, HOLDS-NAME "
                        "or HOLDS-NAMESPACE only");
      ok = false;
    }
    if (item.kind == XmlKind::HoldsName || item.kind == XmlKind::HoldsNamespace) {
      Item &owner = items[item.parent];
      bool name = item.kind == XmlKind::HoldsName;
      uint32_t flag = name ? CBLXML_ITEM_NAME_FROM_CHILD : CBLXML_ITEM_NAMESPACE_FROM_CHILD;
      // The flag set on the owner at the end of this block doubles as the mark that a holder was
      // already seen. The sibling warning, the namespace inheritance and describeCodes read it
      // too.
      if (owner.flags & flag) {
        refuse(item.line, std::string("the parent already has an item that holds its ") +
                              (name ? "name" : "namespace"));
        ok = false;
      }
      // Only a name given in the annotation conflicts; the default name from the data name does
      // not.
      if (name && owner.name_written) {
        refuse(item.line, "HOLDS-NAME under an item whose annotation gives its name");
        ok = false;
      }
      // At this point namespace_uri can hold only what the owner's own annotation gave, because
      // inheritance is applied further down.
      if (!name && !owner.namespace_uri.empty()) {
        refuse(item.line, "HOLDS-NAMESPACE under an item whose annotation gives its namespace");
        ok = false;
      }
      if (item.occurs) {
        refuse(item.line, "an item that holds a name or namespace cannot repeat");
        ok = false;
      }
      owner.flags |= flag;
    }
  }
  if (!ok) return false;
  // An element whose name is held in data is matched with the first child
  // element of any name of its parent: an element with a fixed name before
  // it would be read (and rewritten) in its place.  Writing such a record
  // is right, so this is a warning.
  for (size_t i = 1; i < items.size(); ++i) {
    const Item &owner = items[i];
    if (owner.kind != XmlKind::Element || !(owner.flags & CBLXML_ITEM_NAME_FROM_CHILD)) continue;
    // Items from the parent's first child up to this one also include the children of its
    // siblings, which the test of the parent passes over.
    for (size_t j = owner.parent + 1; j < i; ++j) {
      const Item &sibling = items[j];
      if (sibling.parent != owner.parent || sibling.kind != XmlKind::Element ||
          (sibling.flags & CBLXML_ITEM_NAME_FROM_CHILD))
        continue;
      warn(owner.line, "an element whose name is held in data (HOLDS-NAME) after named sibling "
                       "elements is read wrong: reading takes the first element of any name, "
                       "<" + sibling.xml_name + "> of line " + std::to_string(sibling.line) +
                       ", and a rewrite writes that one in its place; put it before them");
      // One warning is enough for an element, however many named siblings stand before it.
      break;
    }
  }
  // An element without NAMESPACE is in its parent element's namespace, as
  // an element without a prefix is in the default namespace of the element
  // around it; NAMESPACE "" puts it in none.  Attributes, like unprefixed
  // XML attributes, are in no namespace unless they name one.
  for (size_t i = 1; i < items.size(); ++i) {
    Item &item = items[i];
    const Item &parent = items[item.parent];
    if (item.kind != XmlKind::Element || item.namespace_written ||
        (item.flags & CBLXML_ITEM_NAMESPACE_FROM_CHILD) || parent.kind != XmlKind::Element ||
        (parent.flags & CBLXML_ITEM_NAMESPACE_FROM_CHILD))
      continue;
    item.namespace_uri = parent.namespace_uri;
  }
  return ok;
}

// Sizes (elementary from their pictures, groups from their items), then
// offsets front to back; every sum is checked against the largest size.
bool CopybookReader::layoutRecord(Record &record) {
  // Works in three passes: clauses and elementary sizes front to back, group sizes back to front,
  // offsets front to back. The directions matter, as a group needs the sizes of its items first,
  // and an item needs the offset of its group first.
  std::vector<Item> &items = record.items;
  bool ok = true;
  // Usage and SIGN clauses of groups pass down to items without their own.
  std::vector<int> usage(items.size(), CBLXML_USAGE_NONE), sign(items.size(), 0);
  std::vector<bool> separate(items.size(), false);
  for (size_t i = 0; i < items.size(); ++i) {
    Item &item = items[i];
    int parent = item.parent;
    usage[i] = item.usage_clause >= 0 ? item.usage_clause : parent >= 0 ? usage[parent] : CBLXML_USAGE_NONE;
    sign[i] = item.sign_clause ? item.sign_clause : parent >= 0 ? sign[parent] : 0;
    // SEPARATE is inherited only together with the SIGN clause it belongs to: an item with its own
    // SIGN LEADING does not take SEPARATE from its group.
    separate[i] = item.sign_clause ? item.sign_separate : parent >= 0 && separate[parent];
    if (item.group) {
      if (item.justified || item.blank_when_zero) {
        refuse(item.line, "JUSTIFIED and BLANK WHEN ZERO apply to elementary items only");
        ok = false;
      }
      if (usage[i] == CBLXML_USAGE_FLOAT_SHORT || usage[i] == CBLXML_USAGE_FLOAT_LONG ||
          usage[i] == CBLXML_USAGE_NATIONAL) {
        refuse(item.line, "a group's USAGE may be DISPLAY, BINARY, COMP, COMP-3, COMP-5 or COMP-X");
        ok = false;
      }
      item.category_code = CBLXML_CATEGORY_GROUP;
      continue;
    }
    ElementaryClauses clauses;
    clauses.usage = static_cast<uint32_t>(usage[i]);
    clauses.sign_clause = sign[i];
    clauses.sign_separate = separate[i];
    std::string refusal;
    if (!layoutElementaryItem(clauses, &item, &refusal)) {
      refuse(item.line, refusal);
      ok = false;
    }
  }
  // Group sizes would be wrong without the size of a refused item, so the sums are not started.
  if (!ok) return false;
  std::vector<uint64_t> group_size(items.size(), 0);
  // Items follow their group in the vector, so going backwards a group is reached when all its
  // items have been added. A group of PIC X(4) and PIC 9(2) gets size 6, and with OCCURS 3 it adds
  // 18 to its parent. The decrement inside the test lets the unsigned index reach 0 and stop.
  for (size_t i = items.size(); i-- > 0;) {
    Item &item = items[i];
    if (item.group) {
      if (group_size[i] > kMostBytes) {
        refuse(item.line, "the group is larger than 2147483647 bytes");
        return false;
      }
      item.size = static_cast<uint32_t>(group_size[i]);
    }
    if (item.parent >= 0) {
      // Multiplied in 64 bits: a 32-bit size times at most 999999999 occurrences fits there but
      // could wrap in 32 bits before the check.
      uint64_t taken = static_cast<uint64_t>(item.size) * (item.occurs ? item.occurs : 1);
      group_size[item.parent] += taken;
      if (taken > kMostBytes || group_size[item.parent] > kMostBytes) {
        refuse(item.line, "the record is larger than 2147483647 bytes");
        return false;
      }
    }
  }
  // Holds, for each group, the bytes already taken by its items. With PIC 9(6) first and then a
  // group of 6 bytes OCCURS 3, the group starts at 6, its second item after a PIC X(4) at 10, and
  // the item after the group at 24.
  std::vector<uint32_t> next_offset(items.size(), 0);
  for (size_t i = 1; i < items.size(); ++i) {
    Item &item = items[i];
    Item &parent = items[item.parent];
    item.offset = parent.offset + next_offset[item.parent];
    // Cannot overflow 32 bits, since the pass before has limited each group's total to kMostBytes.
    next_offset[item.parent] += item.size * (item.occurs ? item.occurs : 1);
  }
  return true;
}

// Flags, stored lengths, the table order and the number of counters.
void CopybookReader::describeCodes(Record &record) {
  std::vector<Item> &items = record.items;
  for (size_t i = 0; i < items.size(); ++i) {
    Item &item = items[i];
    // Padding gets no descriptor, but its bytes were counted by layoutRecord, so the offsets of
    // the items after it are right.
    if (item.kind == XmlKind::NotMapped) continue;
    record.table.push_back(i);
    switch (item.kind) {
      case XmlKind::Attribute: item.flags |= CBLXML_ITEM_ATTRIBUTE; break;
      case XmlKind::ProcessingInstruction: item.flags |= CBLXML_ITEM_PROCESSING_INSTRUCTION; break;
      case XmlKind::HoldsName: item.flags |= CBLXML_ITEM_HOLDS_NAME; break;
      case XmlKind::HoldsNamespace: item.flags |= CBLXML_ITEM_HOLDS_NAMESPACE; break;
      default: break;
    }
    if (item.always_maximum) item.flags |= CBLXML_ITEM_ALWAYS_MAXIMUM;
    bool named = item.kind == XmlKind::Element || item.kind == XmlKind::Attribute;
    if (!named) item.xml_name.clear();
    item.name_length = static_cast<uint32_t>(item.xml_name.size());
    item.namespace_length = static_cast<uint32_t>(item.namespace_uri.size());
    // The parent stands earlier in items, so its length was already set from its own name; the
    // holder's size must replace it now, not before.
    if (item.kind == XmlKind::HoldsName) items[item.parent].name_length = item.size;
    if (item.kind == XmlKind::HoldsNamespace) items[item.parent].namespace_length = item.size;
  }
  // taken(i) = 1 + span(i) x occurrences(i); span(i) = sum of taken(child).
  std::vector<uint64_t> span(items.size(), 0);
  // Backwards, so an item's span is complete before it is passed to the parent; k stops before 0,
  // as the root has no parent. A group with OCCURS 3 and two elementary items has span 2 and adds
  // 1 + 2 x 3 = 7; if it is alone under the root, counter_count is 8.
  for (size_t k = record.table.size(); k-- > 1;) {
    const Item &item = items[record.table[k]];
    span[item.parent] += 1 + span[record.table[k]] * (item.occurs ? item.occurs : 1);
  }
  // A count that does not fit in 32 bits is held at UINT32_MAX and does not wrap to a small
  // number.
  record.counter_count = static_cast<uint32_t>(std::min<uint64_t>(span[0] + 1, UINT32_MAX));
}

// Whether text ends inside a quoted string (doubled quotes stay inside).
bool quoteIsOpen(const std::string &text) {
  // Tells read whether the next annotation line goes on inside a string. An apostrophe within a
  // string in double quotes does not end it.
  char quote = 0;
  for (char c : text) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    }
  }
  return quote != 0;
}

bool CopybookReader::read(const Scanner &scanner, Copybook *out) {
  const std::vector<Token> &tokens = scanner.tokens;
  // Entries: from a level number up to its period.
  struct Entry {
    size_t begin, end;
    int first_line, last_line;
  };
  std::vector<Entry> entries;
  size_t begin = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!tokens[i].period) continue;
    // Two periods in a row, or one at the very start, leave no tokens between them. Stopping this
    // here guarantees that readEntry finds at least the level number.
    if (i == begin) {
      refuse(tokens[i].line, "a period without an entry before it");
    } else {
      entries.push_back(Entry{begin, i, tokens[begin].line, tokens[i].line});
    }
    begin = i + 1;
  }
  if (begin < tokens.size())
    refuse(tokens[begin].line, "the last entry does not end with a period");
  // With a missing or stray period the borders of the entries are not reliable, so nothing is read
  // from them.
  if (!errors_->empty()) return false;

  // Each annotation belongs to the entry begun last at its line: the
  // item's own line, or a comment line after it.
  std::vector<Annotation> annotation_of(entries.size());
  // Annotations and entries are both in line order, so this index only moves forward. When two
  // entries begin on the annotation's line, the later one gets it.
  size_t entry = 0;
  for (const Annotation &annotation : scanner.annotations) {
    while (entry + 1 < entries.size() && entries[entry + 1].first_line <= annotation.line) ++entry;
    if (entries.empty() || entries[entry].first_line > annotation.line) {
      refuse(annotation.line, "the XML annotation stands before any item");
      continue;
    }
    // Further annotation lines of one item go on with its words; a quoted
    // string still open at the end of a line (a long namespace URI) goes on
    // with the first word of the next, joined without spaces.
    std::string &text = annotation_of[entry].text;
    // NAMESPACE "urn:ex on one line and ample" on the next give "urn:example": the spaces at the
    // end of the first and at the start of the second are dropped.
    if (quoteIsOpen(text)) {
      while (!text.empty() && text.back() == ' ') text.pop_back();
      size_t first = annotation.text.find_first_not_of(' ');
      if (first != std::string::npos) text += annotation.text.substr(first);
    } else {
      text += " " + annotation.text;
    }
    // Keeps the number of the first line, which is where refusals about the whole annotation are
    // reported.
    if (annotation_of[entry].line == 0) annotation_of[entry].line = annotation.line;
  }

  Copybook copybook;
  for (size_t e = 0; e < entries.size(); ++e) {
    EntryReader reader(tokens, entries[e].begin, entries[e].end);
    Item item;
    // A refused entry is left out and reading goes on, so one run reports the faults of several
    // entries. The records are then incomplete, which is why the errors are tested before
    // structure is called.
    if (!readEntry(reader, entries[e].first_line, &item)) continue;
    if (annotation_of[e].line != 0 && !readAnnotation(annotation_of[e], &item)) continue;
    // Level 1 opens a new record and becomes its items[0]; the items that follow join the record
    // opened last.
    if (item.level == 1) {
      copybook.records.emplace_back();
    } else if (copybook.records.empty()) {
      refuse(item.line, "the first item must be a level-01 record");
      return false;
    }
    copybook.records.back().items.push_back(item);
  }
  if (!errors_->empty()) return false;
  if (copybook.records.empty()) {
    refuse(1, "no level-01 record in the copybook");
    return false;
  }
  for (Record &record : copybook.records) {
    // A record that fails skips its later steps, which depend on this one, while the other records
    // are still checked.
    if (!structure(record)) continue;
    if (!layoutRecord(record)) continue;
    describeCodes(record);
  }
  // *out is assigned only after this test, so a refused copybook leaves the caller's object
  // untouched.
  if (!errors_->empty()) return false;
  copybook.warnings = warnings_;
  *out = std::move(copybook);
  return true;
}

}  // namespace

bool readCopybook(const std::string &file, const std::string &text, bool free_format,
                  Copybook *out, std::vector<Diagnostic> *errors) {
  // The caller's list may already hold entries, for example from another copybook, so success is
  // judged by whether it has grown.
  size_t before = errors->size();
  Scanner scanner(file, free_format, errors);
  scanner.scan(text);
  if (errors->size() != before) return false;
  std::vector<Diagnostic> found;
  // The reader gets a list of its own because read takes an empty list to mean no refusals; what
  // it found is appended to the caller's list afterwards.
  CopybookReader reader(file, &found);
  bool ok = reader.read(scanner, out);
  errors->insert(errors->end(), found.begin(), found.end());
  return ok && found.empty();
}

}  // namespace cblxml_describe
