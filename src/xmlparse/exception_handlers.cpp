// The exception handlers of XML PARSE and the text predicates they use.
//
// A fatal parser error selects one handler through xml_perr_index; the
// handler looks at the decoded document around the error offset and sets the
// exception code and the text of the "EXCEPTION" record.  Every walk over the
// text is bounded by its two ends: an offset outside 0 .. length - 1 is never
// read (ExceptionText::at answers 0 for it, which matches no tested
// character).
#include "xmlparse/exception_handlers.hpp"

#include <cstdlib>
#include <cstring>

#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/util/XMLExceptMsgs.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "parser/xml_dom_handlers.hpp"

using xercesc::XMLErrs;
using xercesc::XMLExcepts;
using xercesc::XMLString;
using xercesc::XMLUni;

// ---------------------------------------------------------------------------
// Character class and map

bool isXmlChar(XMLCh c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD);
}

int32_t xml_perr_index(unsigned int code, const XMLCh *domain) {
  if (domain == nullptr) return 0;
  if (XMLString::compareString(domain, XMLUni::fgXMLErrDomain) == 0) {
    switch (code) {
#define XML_ERROR(name, slot) \
  case XMLErrs::name:         \
    return slot;
#define EXCEPT_ERROR(name, slot)
#include "xmlparse/parser_error_map.def"
#undef XML_ERROR
#undef EXCEPT_ERROR
      default:
        return 0;
    }
  }
  if (XMLString::compareString(domain, XMLUni::fgExceptDomain) == 0) {
    switch (code) {
#define XML_ERROR(name, slot)
#define EXCEPT_ERROR(name, slot) \
  case XMLExcepts::name:         \
    return slot;
#include "xmlparse/parser_error_map.def"
#undef XML_ERROR
#undef EXCEPT_ERROR
      default:
        return 0;
    }
  }
  return 0;
}

xd_parse_info *newExceptionRecord() {
  auto *record = static_cast<xd_parse_info *>(calloc(1, sizeof(xd_parse_info)));
  if (record == nullptr) return nullptr;
  record->event_name = static_cast<char *>(malloc(XD_EVENT_NAME_SIZE));
  if (record->event_name == nullptr) {
    free(record);
    return nullptr;
  }
  memset(record->event_name, ' ', XD_EVENT_NAME_SIZE);
  memcpy(record->event_name, "EXCEPTION", 9);
  return record;
}

// ---------------------------------------------------------------------------
// Predicates

XMLCh ExceptionText::at(int64_t offset) const {
  if (offset < 0 || offset >= int64_t(length)) return 0;
  return text[offset];
}

bool ExceptionText::startsWith(int64_t offset, const char *word) const {
  if (offset < 0) return false;
  for (int64_t i = 0; word[i] != '\0'; ++i)
    if (at(offset + i) != XMLCh(static_cast<unsigned char>(word[i]))) return false;
  return true;
}

int64_t ExceptionText::find(const char *word) const {
  for (int64_t i = 0; i < int64_t(length); ++i)
    if (startsWith(i, word)) return i;
  return -1;
}

bool ExceptionText::occursBefore(const char *word, int64_t offset) const {
  int64_t first = find(word);
  return first >= 0 && first < offset;
}

namespace {

// The first offset examined by a walk back from p: p itself, or the last
// unit of the text when p lies past it.
int64_t walkBackStart(int64_t p, uint32_t length) {
  return p >= int64_t(length) ? int64_t(length) - 1 : p;
}

bool isTagOpening(const ExceptionText &t, int64_t offset) {
  XMLCh next = t.at(offset + 1);
  return t.at(offset) == '<' && next != '?' && next != '!';
}

bool isQuote(XMLCh c) { return c == '"' || c == '\''; }

}  // namespace

int64_t ExceptionText::nearestAmpersand(int64_t offset) const {
  for (int64_t i = walkBackStart(offset, length); i >= 0; --i)
    if (text[i] == '&') return i;
  return -1;
}

bool ExceptionText::onlySpaceFollows(int64_t f) const {
  for (int64_t i = f < 0 ? 0 : f; i < int64_t(length); ++i) {
    XMLCh c = text[i];
    if (c != ' ' && c != '\n' && c != '\t') return false;
  }
  return true;
}

bool ExceptionText::insideTag(int64_t p) const {
  for (int64_t i = walkBackStart(p, length); i >= 0; --i) {
    if (text[i] == '>') return false;
    if (isTagOpening(*this, i)) return true;
  }
  return false;
}

bool ExceptionText::insideComment(int64_t p) const {
  for (int64_t i = walkBackStart(p, length); i >= 0; --i) {
    if (startsWith(i, "<!--")) return true;
    if (startsWith(i, "-->")) return false;
  }
  return false;
}

bool ExceptionText::insidePI(int64_t p) const {
  for (int64_t i = walkBackStart(p, length); i >= 0; --i) {
    if (startsWith(i, "<?")) return true;
    if (startsWith(i, "?>")) return false;
  }
  return false;
}

bool ExceptionText::inContent(int64_t p) const {
  if (insideComment(p)) return false;
  for (int64_t i = walkBackStart(p, length); i >= 0; --i) {
    if (text[i] == '>') return true;
    if (text[i] == '<') return false;
  }
  return false;
}

bool ExceptionText::referenceUnclosed(int64_t f) const {
  // No reference at all counts as an unclosed one.
  if (f < 0) return true;
  for (int64_t i = f; i < int64_t(length); ++i) {
    if (text[i] == ';') return false;
    if (text[i] == '"' || text[i] == '<') return true;
  }
  return true;
}

bool ExceptionText::insideAttributeValue(int64_t p) const {
  int64_t equals = 0;
  int64_t quotes = 0;
  for (int64_t i = walkBackStart(p, length); i >= 0; --i) {
    XMLCh c = text[i];
    if (c == '<') return 2 * equals - quotes == 1;
    if (c == '=') ++equals;
    if (isQuote(c)) ++quotes;
  }
  return false;
}

bool ExceptionText::singleTagBefore(int64_t p) const {
  int64_t tags = 0;
  for (int64_t i = walkBackStart(p, length); i >= 0; --i)
    if (isTagOpening(*this, i) && ++tags > 1) return false;
  return tags == 1;
}

bool ExceptionText::slashInTag(int64_t p) const {
  for (int64_t i = walkBackStart(p, length); i >= 0; --i) {
    if (text[i] == '/') return true;
    if (text[i] == '<') return false;
  }
  return false;
}

bool ExceptionText::noEqualsInTag(int64_t p) const {
  for (int64_t i = walkBackStart(p, length); i >= 0; --i) {
    if (text[i] == '=') return false;
    if (text[i] == '<') return true;
  }
  return true;
}

// ---------------------------------------------------------------------------
// What a handler sees, and how it fills the record

namespace {

// One handler call: the record being filled and the text around the error.
struct ExceptionCase {
  xd_parse_info *record;
  ExceptionText t;
  int64_t pos;
  int national;
  XmlDomHandlers *handlers;

  // S: only spaces, line feeds and tabs after the error offset.
  bool spaceFollows() const { return t.onlySpaceFollows(pos); }
  // Whether the event queued before the error is named name (its first
  // strlen(name) characters).
  bool previousEventIs(const char *name) const {
    const xd_parse_info *previous = record->prev;
    if (previous == nullptr || previous->event_name == nullptr) return false;
    return memcmp(previous->event_name, name, strlen(name)) == 0;
  }
};

// A new converted copy of count units from offset 0, or null.  The units
// come from the text and its terminating zero (count <= length + 1).
char *convertedPrefix(const ExceptionCase &c, int64_t count) {
  if (count < 0) count = 0;
  if (count > int64_t(c.t.length) + 1) count = int64_t(c.t.length) + 1;
  return c.handlers->convertedCopy(c.t.text, XMLSize_t(count), c.national);
}

// Sets the record's code and its text to the first count units.
void finish(const ExceptionCase &c, int32_t code, int64_t count) {
  c.record->code = code;
  c.record->next = nullptr;
  free(c.record->text);
  c.record->text = convertedPrefix(c, count);
}

// The usual texts: offsets 0 through pos, and 0 through pos - 1.
void finishWithPrefix(const ExceptionCase &c, int32_t code) {
  finish(c, code, c.pos + 1);
}
void finishWithShortPrefix(const ExceptionCase &c, int32_t code) {
  finish(c, code, c.pos);
}

// The cut prefix: the text through the nearest ">" at or before pos; empty
// when there is none; the whole prefix when that ">" is the first unit.
void finishWithCutPrefix(const ExceptionCase &c, int32_t code) {
  int64_t close = -1;
  for (int64_t i = walkBackStart(c.pos, c.t.length); i >= 0; --i) {
    if (c.t.text[i] == '>') {
      close = i;
      break;
    }
  }
  if (close < 0)
    finish(c, code, 0);
  else if (close == 0)
    finishWithPrefix(c, code);
  else
    finish(c, code, close + 1);
}

// Renames a record to name, space padded.
void renameEvent(xd_parse_info *record, const char *name) {
  size_t length = strlen(name);
  if (length > XD_EVENT_NAME_SIZE) length = XD_EVENT_NAME_SIZE;
  memset(record->event_name, ' ', XD_EVENT_NAME_SIZE);
  memcpy(record->event_name, name, length);
}

constexpr int32_t kGeneric = 201;

// ---------------------------------------------------------------------------
// The handlers, named after the parser error that selects them.

// Codes chosen by slots that look only at S or at nothing.
int32_t spaceChoice(const ExceptionCase &c, int32_t when_space) {
  return c.spaceFollows() ? when_space : kGeneric;
}

// Character references, closed or not: "&#x" gives 13, "&#" 14.
int32_t characterReferenceCode(const ExceptionCase &c, int64_t ampersand) {
  if (c.t.startsWith(ampersand, "&#x")) return 13;
  if (c.t.startsWith(ampersand, "&#")) return 14;
  return kGeneric;
}

void emptyMainEntity(const ExceptionCase &c) { finishWithPrefix(c, spaceChoice(c, 102)); }

void invalidDocumentStructure(const ExceptionCase &c) {
  // A document of nothing but a prolog (a declaration, comments, processing
  // instructions, white space) is reported at the end of its text: the
  // terminating zero is not a character, so its code is 1, as for any other
  // non-character where the root should start.  An empty text (no parse
  // reaches here with one) stays the empty main entity.
  if (c.t.length == 0) {
    emptyMainEntity(c);
    return;
  }
  finishWithPrefix(c, isXmlChar(c.t.at(c.pos)) ? 102 : 1);
}

// Whether the markup around pos is a document type declaration: walking
// back from pos, the nearest "<" before any ">" starts "<!DOCTYPE".
bool insideDoctypeDeclaration(const ExceptionCase &c) {
  for (int64_t i = walkBackStart(c.pos, c.t.length); i >= 0; --i) {
    if (c.t.text[i] == '>') return false;
    if (c.t.text[i] == '<') return c.t.startsWith(i, "<!DOCTYPE");
  }
  return false;
}

void expectedCommentOrPI(const ExceptionCase &c) {
  int32_t code = 2;
  if (!isXmlChar(c.t.at(c.pos)))
    code = 1;
  else if (c.t.at(c.pos) == '<' && c.t.onlySpaceFollows(c.pos + 1))
    code = 2;
  else if (insideDoctypeDeclaration(c))
    code = 159;
  else if (c.t.insideTag(c.pos + 1))
    code = 160;
  finishWithPrefix(c, code);
}

void attributeAlreadyUsed(const ExceptionCase &c) { finishWithCutPrefix(c, 3); }
void bracketInAttributeValue(const ExceptionCase &c) { finishWithCutPrefix(c, 4); }
void expectedEndOfTag(const ExceptionCase &c) { finishWithPrefix(c, 5); }

void invalidCharacter(const ExceptionCase &c) {
  int64_t p = c.pos - 1;
  int32_t code = kGeneric;
  if (c.t.insideComment(p))
    code = 9;
  else if (c.t.insidePI(p))
    code = 11;
  else if (c.t.inContent(p))
    code = 6;
  else if (c.t.insideTag(p))
    code = 126;
  finishWithShortPrefix(c, code);
}

void badSequenceInCharData(const ExceptionCase &c) { finishWithPrefix(c, 8); }
void illegalSequenceInComment(const ExceptionCase &c) { finishWithPrefix(c, 10); }
void piStartsWithXml(const ExceptionCase &c) { finishWithPrefix(c, 12); }

void unterminatedCharacterReference(const ExceptionCase &c) {
  int64_t ampersand = c.t.nearestAmpersand(c.pos);
  if (!c.t.referenceUnclosed(ampersand)) {
    finishWithPrefix(c, characterReferenceCode(c, ampersand));
    return;
  }
  XMLCh here = c.t.at(c.pos);
  int64_t p = here == '<' || isQuote(here) ? c.pos - 1 : c.pos;
  if (c.t.insideAttributeValue(p))
    finishWithPrefix(c, 111);
  else if (c.t.inContent(p))
    finishWithPrefix(c, 120);
  else
    finish(c, kGeneric, p + 1);
}

void expectedNumericalCharRef(const ExceptionCase &c) {
  finishWithPrefix(c, characterReferenceCode(c, c.t.nearestAmpersand(c.pos)));
}

void badEncodingDeclaration(const ExceptionCase &c) {
  // A name that starts with a letter is well formed but unknown: generic.
  // Without "encoding" or without a quote after it the name is malformed.
  int32_t code = 15;
  int64_t keyword = c.t.find("encoding");
  if (keyword >= 0) {
    for (int64_t i = keyword; i < int64_t(c.t.length); ++i) {
      if (isQuote(c.t.text[i])) {
        XMLCh first = c.t.at(i + 1);
        if ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))
          code = kGeneric;
        break;
      }
    }
  }
  finishWithPrefix(c, code);
}

void invalidCharacterReference(const ExceptionCase &c) { finishWithPrefix(c, 16); }

void unterminatedEntityReference(const ExceptionCase &c) {
  int64_t ampersand = c.t.nearestAmpersand(c.pos);
  int32_t code = kGeneric;
  if (!c.t.referenceUnclosed(ampersand)) {
    for (int64_t i = ampersand; i < int64_t(c.t.length) && c.t.text[i] != ';'; ++i) {
      if (!isXmlChar(c.t.text[i])) {
        code = 17;
        break;
      }
    }
  } else if (c.spaceFollows()) {
    if (c.t.insideAttributeValue(c.pos))
      code = 111;
    else if (c.t.inContent(c.pos))
      code = 120;
  } else if (!isXmlChar(c.t.at(c.pos))) {
    code = 17;
  }
  finishWithPrefix(c, code);
}

void invalidCharacterInAttributeValue(const ExceptionCase &c) { finishWithPrefix(c, 18); }

void expectedDeclarationString(const ExceptionCase &c) {
  bool space = c.spaceFollows();
  bool after_version = c.previousEventIs("VERSION-INFORMATION");
  int32_t code = 158;
  if (space && !after_version)
    code = 103;
  else if (space)
    code = 101;
  else if (after_version)
    code = 147;
  else if (c.previousEventIs("ENCODING-DECLARATION"))
    code = 152;
  finishWithPrefix(c, code);
}

void expectedQuotedString(const ExceptionCase &c) {
  bool has_version = c.t.contains("version");
  bool has_encoding = c.t.contains("encoding");
  bool has_standalone = c.t.contains("standalone");
  int32_t code = kGeneric;
  if (c.spaceFollows()) {
    if (has_version && !has_encoding && !has_standalone)
      code = 104;
    else if (has_encoding && !has_standalone)
      code = 106;
    else if (has_standalone)
      code = 108;
  } else if (c.t.occursBefore("standalone", c.pos)) {
    code = 154;
  } else if (c.t.occursBefore("encoding", c.pos)) {
    code = 149;
  } else if (c.t.occursBefore("version", c.pos)) {
    code = 144;
  }
  finishWithPrefix(c, code);
}

// Whether the error lies in the XML declaration: walking back from pos,
// "<?xml" comes before any other "<", or no "<" is met at all.
bool insideXmlDeclaration(const ExceptionCase &c) {
  for (int64_t i = walkBackStart(c.pos, c.t.length); i >= 0; --i) {
    if (c.t.startsWith(i, "<?xml")) return true;
    if (c.t.text[i] == '<') return false;
  }
  return true;
}

void expectedEqualSign(const ExceptionCase &c) {
  bool space = c.spaceFollows();
  int32_t code = kGeneric;
  if (!insideXmlDeclaration(c)) {
    if (isXmlChar(c.t.at(c.pos)))
      code = space ? 109 : 127;
    else
      code = 131;
  } else if (!c.previousEventIs("VERSION-INFORMATION") && c.t.contains("version") &&
             !c.t.contains("encoding") && !c.t.contains("standalone")) {
    code = space ? 104 : 143;
  } else if (!c.previousEventIs("ENCODING-DECLARATION") && c.t.contains("encoding")) {
    code = space ? 106 : 148;
  } else if (!c.previousEventIs("STANDALONE-DECLARATION") &&
             c.t.contains("standalone")) {
    code = space ? 108 : 153;
  }
  finishWithPrefix(c, code);
}

void expectedAttributeValue(const ExceptionCase &c) {
  finishWithPrefix(c, c.spaceFollows() ? 110 : 128);
}

void unterminatedStartTag(const ExceptionCase &c) {
  int32_t code = kGeneric;
  if (c.t.at(c.pos - 1) == '/') code = c.spaceFollows() ? 112 : 132;
  finishWithPrefix(c, code);
}

void endedWithTagsOnStack(const ExceptionCase &c) { finishWithPrefix(c, spaceChoice(c, 115)); }

void unterminatedPI(const ExceptionCase &c) {
  int32_t code;
  if (!c.spaceFollows()) {
    code = isXmlChar(c.t.at(c.pos)) ? 140 : 139;
  } else {
    int64_t opening = -1;
    for (int64_t i = walkBackStart(c.pos, c.t.length); i >= 0; --i) {
      if (c.t.startsWith(i, "<?")) {
        opening = i;
        break;
      }
    }
    code = 116;
    bool quoted = false;
    for (int64_t i = opening + 1; i < int64_t(c.t.length); ++i) {
      XMLCh unit = c.t.text[i];
      if (isQuote(unit)) quoted = !quoted;
      if (unit == '<' && !quoted) {
        code = 140;
        break;
      }
    }
  }
  finishWithPrefix(c, code);
}

void unterminatedComment(const ExceptionCase &c) { finishWithPrefix(c, spaceChoice(c, 118)); }
void unterminatedCDATASection(const ExceptionCase &c) { finishWithPrefix(c, spaceChoice(c, 119)); }
void expectedOpenSquareBracket(const ExceptionCase &c) { finishWithPrefix(c, spaceChoice(c, 119)); }

void expectedElementName(const ExceptionCase &c) {
  int32_t code = 135;
  if (c.t.singleTagBefore(c.pos))
    code = 124;
  else if (c.t.slashInTag(c.pos))
    code = 133;
  finishWithPrefix(c, code);
}

void expectedAttributeName(const ExceptionCase &c) {
  finishWithPrefix(c, c.t.noEqualsInTag(c.pos) ? 125 : 130);
}

void unterminatedEndTag(const ExceptionCase &c) { finishWithPrefix(c, 134); }
void piNameExpected(const ExceptionCase &c) { finishWithPrefix(c, 138); }

void expectedEntityReferenceName(const ExceptionCase &c) {
  finishWithPrefix(c, isXmlChar(c.t.at(c.pos)) ? kGeneric : 141);
}

void xmlVersionRequired(const ExceptionCase &c) { finishWithPrefix(c, 142); }
void unsupportedXmlVersion(const ExceptionCase &c) { finishWithPrefix(c, 145); }

void expectedWhitespace(const ExceptionCase &c) {
  int32_t code = kGeneric;
  if (c.t.occursBefore("standalone", c.pos))
    code = 157;
  else if (c.t.occursBefore("encoding", c.pos))
    code = 151;
  else if (c.t.occursBefore("version", c.pos))
    code = 146;
  finishWithPrefix(c, code);
}

void badStandalone(const ExceptionCase &c) { finishWithPrefix(c, 155); }
void unterminatedXmlDeclaration(const ExceptionCase &c) { finishWithPrefix(c, 158); }

// A reference to an undeclared entity: in content or in an attribute value,
// an event naming the entity (code 0) followed by an "EXCEPTION" (161 or
// 162); anywhere else, or without a name, the generic exception.
void entityNotFound(const ExceptionCase &c) {
  int64_t p = c.pos - 1;
  const char *event_name = nullptr;
  int32_t code = kGeneric;
  if (c.t.inContent(p)) {
    event_name = "UNKNOWN-REFERENCE-IN-CONTENT";
    code = 161;
  } else if (c.t.insideAttributeValue(p)) {
    event_name = "UNKNOWN-REFERENCE-IN-ATTRIBUTE";
    code = 162;
  }
  int64_t ampersand = c.t.nearestAmpersand(p);
  int64_t name_length = p - 1 - ampersand;
  if (event_name == nullptr || ampersand < 0 || name_length <= 0) {
    finishWithShortPrefix(c, kGeneric);
    return;
  }
  xd_parse_info *exception = newExceptionRecord();
  if (exception == nullptr) {
    // Without memory for the pair, the exception alone still tells the code.
    finishWithShortPrefix(c, code);
    return;
  }
  ExceptionCase second = c;
  second.record = exception;
  finishWithShortPrefix(second, code);
  exception->prev = c.record;

  renameEvent(c.record, event_name);
  c.record->code = 0;
  free(c.record->text);
  c.record->text = c.handlers->convertedCopy(c.t.text + ampersand + 1,
                                             XMLSize_t(name_length), c.national);
  c.record->next = exception;
}

void unexpectedEndOfInput(const ExceptionCase &c) {
  int32_t code = kGeneric;
  if (c.t.insideAttributeValue(c.pos))
    code = 110;
  else if (c.t.singleTagBefore(c.pos))
    code = 113;
  else if (c.t.insideTag(c.pos))
    code = 114;
  finishWithPrefix(c, code);
}

void cannotCreateConverter(const ExceptionCase &c) { finishWithPrefix(c, 150); }

// The table's entries: each adapts the common signature to one handler.
template <void (*Handler)(const ExceptionCase &)>
void entry(xd_parse_info *record, const XMLCh *text, uint32_t text_length,
           int32_t position, int32_t national, XmlDomHandlers *handlers) {
  if (position < 0) position = 0;
  if (uint32_t(position) > text_length) position = int32_t(text_length);
  ExceptionCase c{record, ExceptionText{text, text_length}, position, national,
                  handlers};
  Handler(c);
}

}  // namespace

extern "C" {
const ExceptionHandler xml_perr_op_table[kExceptionSlotCount] = {
    nullptr,
    /*  1 */ entry<invalidDocumentStructure>,
    /*  2 */ entry<expectedCommentOrPI>,
    /*  3 */ entry<attributeAlreadyUsed>,
    /*  4 */ entry<bracketInAttributeValue>,
    /*  5 */ entry<expectedEndOfTag>,
    /*  6 */ entry<invalidCharacter>,
    /*  7 */ entry<badSequenceInCharData>,
    /*  8 */ entry<illegalSequenceInComment>,
    /*  9 */ entry<piStartsWithXml>,
    /* 10 */ entry<unterminatedCharacterReference>,
    /* 11 */ entry<expectedNumericalCharRef>,
    /* 12 */ entry<badEncodingDeclaration>,
    /* 13 */ entry<invalidCharacterReference>,
    /* 14 */ entry<unterminatedEntityReference>,
    /* 15 */ entry<invalidCharacterInAttributeValue>,
    /* 16 */ entry<expectedDeclarationString>,
    /* 17 */ entry<emptyMainEntity>,
    /* 18 */ entry<expectedQuotedString>,
    /* 19 */ entry<expectedEqualSign>,
    /* 20 */ entry<expectedAttributeValue>,
    /* 21 */ entry<unterminatedStartTag>,
    /* 22 */ entry<endedWithTagsOnStack>,
    /* 23 */ entry<unterminatedPI>,
    /* 24 */ entry<unterminatedComment>,
    /* 25 */ entry<unterminatedCDATASection>,
    /* 26 */ entry<expectedOpenSquareBracket>,
    /* 27 */ entry<expectedElementName>,
    /* 28 */ entry<expectedAttributeName>,
    /* 29 */ entry<unterminatedEndTag>,
    /* 30 */ entry<piNameExpected>,
    /* 31 */ entry<expectedEntityReferenceName>,
    /* 32 */ entry<xmlVersionRequired>,
    /* 33 */ entry<unsupportedXmlVersion>,
    /* 34 */ entry<expectedWhitespace>,
    /* 35 */ entry<badStandalone>,
    /* 36 */ entry<unterminatedXmlDeclaration>,
    /* 37 */ entry<entityNotFound>,
    /* 38 */ entry<unexpectedEndOfInput>,
    /* 39 */ entry<cannotCreateConverter>,
};
}
