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

#include "base/memory.h"
#include "parser/exception_codes.hpp"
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
#define XML_ERROR(name, slot, handler) \
  case XMLErrs::name:                  \
    return slot;
#define SHARED_XML_ERROR(name, slot) \
  case XMLErrs::name:                \
    return slot;
#define IGNORED_XML_ERROR(name) \
  case XMLErrs::name:           \
    return -1;
#include "xmlparse/parser_error_map.def"
      default:
        return 0;
    }
  }
  if (XMLString::compareString(domain, XMLUni::fgExceptDomain) == 0) {
    switch (code) {
#define EXCEPT_ERROR(name, slot, handler) \
  case XMLExcepts::name:                  \
    return slot;
#include "xmlparse/parser_error_map.def"
      default:
        return 0;
    }
  }
  return 0;
}

xd_parse_info *newExceptionRecord(XmlDomHandlers *handlers) {
  auto *record = handlers != nullptr
                     ? handlers->newRecord()
                     : static_cast<xd_parse_info *>(cblxml_allocate_zeroed(sizeof(xd_parse_info)));
  if (record == nullptr) return nullptr;
  xd_set_record_event_name(record, "EXCEPTION");  // a constant name: cannot fail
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
  // Whether the event queued before the error is named name.
  bool previousEventIs(const char *name) const { return xd_event_is(record->prev, name); }
};

// A new converted copy of count units from offset 0, or null; *size
// receives its bytes.  The units come from the text and its terminating
// zero (count <= length + 1).
char *convertedPrefix(const ExceptionCase &c, int64_t count, size_t *size) {
  if (count < 0) count = 0;
  if (count > int64_t(c.t.length) + 1) count = int64_t(c.t.length) + 1;
  return c.handlers->convertedCopy(c.t.text, XMLSize_t(count), c.national, size);
}

// Sets the record's code and its text to the first count units.
void finish(const ExceptionCase &c, int32_t code, int64_t count) {
  c.record->code = code;
  c.record->next = nullptr;
  size_t size = 0;
  char *text = convertedPrefix(c, count, &size);
  c.handlers->setRecordText(c.record, text, size);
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
  // The names handlers give are constant ones: the record is only pointed
  // at another name, and an allocated name of a caller's record is freed.
  xd_set_record_event_name(record, name);
}

// ---------------------------------------------------------------------------
// The handlers, named after the parser error that selects them.

// Codes chosen by slots that look only at S or at nothing.
int32_t spaceChoice(const ExceptionCase &c, int32_t when_space) {
  return c.spaceFollows() ? when_space : xml_code::kGeneric;
}

// Character references, closed or not, by their opening "&#x" or "&#".
int32_t characterReferenceCode(const ExceptionCase &c, int64_t ampersand) {
  if (c.t.startsWith(ampersand, "&#x")) return xml_code::kBadHexadecimalCharacterReference;
  if (c.t.startsWith(ampersand, "&#")) return xml_code::kBadDecimalCharacterReference;
  return xml_code::kGeneric;
}

void emptyMainEntity(const ExceptionCase &c) {
  finishWithPrefix(c, spaceChoice(c, xml_code::kNoRootElement));
}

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
  finishWithPrefix(c, isXmlChar(c.t.at(c.pos)) ? xml_code::kNoRootElement
                                               : xml_code::kInvalidCharacterOutsideMarkup);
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
  int32_t code = xml_code::kContentAfterRootElement;
  if (!isXmlChar(c.t.at(c.pos)))
    code = xml_code::kInvalidCharacterOutsideMarkup;
  else if (c.t.at(c.pos) == '<' && c.t.onlySpaceFollows(c.pos + 1))
    code = xml_code::kContentAfterRootElement;
  else if (insideDoctypeDeclaration(c))
    code = xml_code::kMisplacedDocumentTypeDeclaration;
  else if (c.t.insideTag(c.pos + 1))
    code = xml_code::kElementAfterRootElement;
  finishWithPrefix(c, code);
}

void attributeAlreadyUsed(const ExceptionCase &c) {
  finishWithCutPrefix(c, xml_code::kDuplicateAttribute);
}
void bracketInAttributeValue(const ExceptionCase &c) {
  finishWithCutPrefix(c, xml_code::kLessThanInAttributeValue);
}
void expectedEndOfTag(const ExceptionCase &c) { finishWithPrefix(c, xml_code::kMismatchedEndTag); }

void invalidCharacter(const ExceptionCase &c) {
  int64_t p = c.pos - 1;
  int32_t code = xml_code::kGeneric;
  if (c.t.insideComment(p))
    code = xml_code::kInvalidCharacterInComment;
  else if (c.t.insidePI(p))
    code = xml_code::kInvalidCharacterInProcessingInstruction;
  else if (c.t.inContent(p))
    code = xml_code::kInvalidCharacterInContent;
  else if (c.t.insideTag(p))
    code = xml_code::kInvalidCharacterInTag;
  finishWithShortPrefix(c, code);
}

void badSequenceInCharData(const ExceptionCase &c) {
  finishWithPrefix(c, xml_code::kCdataEndInContent);
}
void illegalSequenceInComment(const ExceptionCase &c) {
  finishWithPrefix(c, xml_code::kDoubleHyphenInComment);
}
void piStartsWithXml(const ExceptionCase &c) {
  finishWithPrefix(c, xml_code::kMisplacedXmlDeclaration);
}

void unterminatedCharacterReference(const ExceptionCase &c) {
  int64_t ampersand = c.t.nearestAmpersand(c.pos);
  if (!c.t.referenceUnclosed(ampersand)) {
    finishWithPrefix(c, characterReferenceCode(c, ampersand));
    return;
  }
  XMLCh here = c.t.at(c.pos);
  int64_t p = here == '<' || isQuote(here) ? c.pos - 1 : c.pos;
  if (c.t.insideAttributeValue(p))
    finishWithPrefix(c, xml_code::kEndInReferenceInAttributeValue);
  else if (c.t.inContent(p))
    finishWithPrefix(c, xml_code::kEndInReferenceInContent);
  else
    finish(c, xml_code::kGeneric, p + 1);
}

void expectedNumericalCharRef(const ExceptionCase &c) {
  finishWithPrefix(c, characterReferenceCode(c, c.t.nearestAmpersand(c.pos)));
}

void badEncodingDeclaration(const ExceptionCase &c) {
  // A name that starts with a letter is well formed but unknown: generic.
  // Without "encoding" or without a quote after it the name is malformed.
  int32_t code = xml_code::kBadEncodingName;
  int64_t keyword = c.t.find("encoding");
  if (keyword >= 0) {
    for (int64_t i = keyword; i < int64_t(c.t.length); ++i) {
      if (isQuote(c.t.text[i])) {
        XMLCh first = c.t.at(i + 1);
        if ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))
          code = xml_code::kGeneric;
        break;
      }
    }
  }
  finishWithPrefix(c, code);
}

void invalidCharacterReference(const ExceptionCase &c) {
  finishWithPrefix(c, xml_code::kReferenceToInvalidCharacter);
}

void unterminatedEntityReference(const ExceptionCase &c) {
  int64_t ampersand = c.t.nearestAmpersand(c.pos);
  int32_t code = xml_code::kGeneric;
  if (!c.t.referenceUnclosed(ampersand)) {
    for (int64_t i = ampersand; i < int64_t(c.t.length) && c.t.text[i] != ';'; ++i) {
      if (!isXmlChar(c.t.text[i])) {
        code = xml_code::kInvalidCharacterInEntityReference;
        break;
      }
    }
  } else if (c.spaceFollows()) {
    if (c.t.insideAttributeValue(c.pos))
      code = xml_code::kEndInReferenceInAttributeValue;
    else if (c.t.inContent(c.pos))
      code = xml_code::kEndInReferenceInContent;
  } else if (!isXmlChar(c.t.at(c.pos))) {
    code = xml_code::kInvalidCharacterInEntityReference;
  }
  finishWithPrefix(c, code);
}

void invalidCharacterInAttributeValue(const ExceptionCase &c) {
  finishWithPrefix(c, xml_code::kInvalidCharacterInAttributeValue);
}

void expectedDeclarationString(const ExceptionCase &c) {
  bool space = c.spaceFollows();
  bool after_version = c.previousEventIs("VERSION-INFORMATION");
  int32_t code = xml_code::kBadXmlDeclaration;
  if (space && !after_version)
    code = xml_code::kEndBeforeVersion;
  else if (space)
    code = xml_code::kEndAfterVersion;
  else if (after_version)
    code = xml_code::kBadTextAfterVersion;
  else if (c.previousEventIs("ENCODING-DECLARATION"))
    code = xml_code::kBadTextAfterEncoding;
  finishWithPrefix(c, code);
}

void expectedQuotedString(const ExceptionCase &c) {
  bool has_version = c.t.contains("version");
  bool has_encoding = c.t.contains("encoding");
  bool has_standalone = c.t.contains("standalone");
  int32_t code = xml_code::kGeneric;
  if (c.spaceFollows()) {
    if (has_version && !has_encoding && !has_standalone)
      code = xml_code::kEndAfterVersionKeyword;
    else if (has_encoding && !has_standalone)
      code = xml_code::kEndAfterEncodingKeyword;
    else if (has_standalone)
      code = xml_code::kEndAfterStandaloneKeyword;
  } else if (c.t.occursBefore("standalone", c.pos)) {
    code = xml_code::kUnquotedStandalone;
  } else if (c.t.occursBefore("encoding", c.pos)) {
    code = xml_code::kUnquotedEncoding;
  } else if (c.t.occursBefore("version", c.pos)) {
    code = xml_code::kUnquotedVersion;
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
  int32_t code = xml_code::kGeneric;
  if (!insideXmlDeclaration(c)) {
    if (isXmlChar(c.t.at(c.pos)))
      code = space ? xml_code::kEndAfterAttributeName : xml_code::kMissingEqualsAfterAttributeName;
    else
      code = xml_code::kInvalidCharacterAfterAttributeName;
  } else if (!c.previousEventIs("VERSION-INFORMATION") && c.t.contains("version") &&
             !c.t.contains("encoding") && !c.t.contains("standalone")) {
    code = space ? xml_code::kEndAfterVersionKeyword : xml_code::kMissingEqualsAfterVersion;
  } else if (!c.previousEventIs("ENCODING-DECLARATION") && c.t.contains("encoding")) {
    code = space ? xml_code::kEndAfterEncodingKeyword : xml_code::kMissingEqualsAfterEncoding;
  } else if (!c.previousEventIs("STANDALONE-DECLARATION") &&
             c.t.contains("standalone")) {
    code = space ? xml_code::kEndAfterStandaloneKeyword
                 : xml_code::kMissingEqualsAfterStandalone;
  }
  finishWithPrefix(c, code);
}

void expectedAttributeValue(const ExceptionCase &c) {
  finishWithPrefix(c, c.spaceFollows() ? xml_code::kEndInAttributeValue
                                       : xml_code::kUnquotedAttributeValue);
}

void unterminatedStartTag(const ExceptionCase &c) {
  int32_t code = xml_code::kGeneric;
  if (c.t.at(c.pos - 1) == '/')
    code = c.spaceFollows() ? xml_code::kEndAfterEmptyTagSlash : xml_code::kSlashNotEndingTag;
  finishWithPrefix(c, code);
}

void endedWithTagsOnStack(const ExceptionCase &c) {
  finishWithPrefix(c, spaceChoice(c, xml_code::kEndWithOpenElements));
}

void unterminatedPI(const ExceptionCase &c) {
  int32_t code;
  if (!c.spaceFollows()) {
    code = isXmlChar(c.t.at(c.pos)) ? xml_code::kUnclosedProcessingInstruction
                                    : xml_code::kInvalidCharacterEndingProcessingInstruction;
  } else {
    int64_t opening = -1;
    for (int64_t i = walkBackStart(c.pos, c.t.length); i >= 0; --i) {
      if (c.t.startsWith(i, "<?")) {
        opening = i;
        break;
      }
    }
    code = xml_code::kEndInProcessingInstruction;
    bool quoted = false;
    for (int64_t i = opening + 1; i < int64_t(c.t.length); ++i) {
      XMLCh unit = c.t.text[i];
      if (isQuote(unit)) quoted = !quoted;
      if (unit == '<' && !quoted) {
        code = xml_code::kUnclosedProcessingInstruction;
        break;
      }
    }
  }
  finishWithPrefix(c, code);
}

void unterminatedComment(const ExceptionCase &c) {
  finishWithPrefix(c, spaceChoice(c, xml_code::kEndInComment));
}
void unterminatedCDATASection(const ExceptionCase &c) {
  finishWithPrefix(c, spaceChoice(c, xml_code::kEndInCdataSection));
}
void expectedOpenSquareBracket(const ExceptionCase &c) {
  finishWithPrefix(c, spaceChoice(c, xml_code::kEndInCdataSection));
}

void expectedElementName(const ExceptionCase &c) {
  int32_t code = xml_code::kBadElementName;
  if (c.t.singleTagBefore(c.pos))
    code = xml_code::kBadRootElementName;
  else if (c.t.slashInTag(c.pos))
    code = xml_code::kBadEndTagName;
  finishWithPrefix(c, code);
}

void expectedAttributeName(const ExceptionCase &c) {
  finishWithPrefix(c, c.t.noEqualsInTag(c.pos) ? xml_code::kBadFirstAttributeName
                                               : xml_code::kBadLaterAttributeName);
}

void unterminatedEndTag(const ExceptionCase &c) { finishWithPrefix(c, xml_code::kUnclosedEndTag); }
void piNameExpected(const ExceptionCase &c) {
  finishWithPrefix(c, xml_code::kBadProcessingInstructionTarget);
}

void expectedEntityReferenceName(const ExceptionCase &c) {
  finishWithPrefix(c, isXmlChar(c.t.at(c.pos)) ? xml_code::kGeneric
                                               : xml_code::kInvalidCharacterAfterAmpersand);
}

void xmlVersionRequired(const ExceptionCase &c) { finishWithPrefix(c, xml_code::kMissingVersion); }
void unsupportedXmlVersion(const ExceptionCase &c) {
  finishWithPrefix(c, xml_code::kUnsupportedVersion);
}

void expectedWhitespace(const ExceptionCase &c) {
  int32_t code = xml_code::kGeneric;
  if (c.t.occursBefore("standalone", c.pos))
    code = xml_code::kMissingSpaceAfterStandalone;
  else if (c.t.occursBefore("encoding", c.pos))
    code = xml_code::kMissingSpaceAfterEncoding;
  else if (c.t.occursBefore("version", c.pos))
    code = xml_code::kMissingSpaceAfterVersion;
  finishWithPrefix(c, code);
}

void badStandalone(const ExceptionCase &c) { finishWithPrefix(c, xml_code::kBadStandaloneValue); }
void unterminatedXmlDeclaration(const ExceptionCase &c) {
  finishWithPrefix(c, xml_code::kBadXmlDeclaration);
}

// A reference to an undeclared entity: in content or in an attribute value,
// an event naming the entity (code 0) followed by an "EXCEPTION" with the
// code of the place; anywhere else, or without a name, the generic
// exception.
void entityNotFound(const ExceptionCase &c) {
  int64_t p = c.pos - 1;
  const char *event_name = nullptr;
  int32_t code = xml_code::kGeneric;
  if (c.t.inContent(p)) {
    event_name = "UNKNOWN-REFERENCE-IN-CONTENT";
    code = xml_code::kUndeclaredEntityInContent;
  } else if (c.t.insideAttributeValue(p)) {
    event_name = "UNKNOWN-REFERENCE-IN-ATTRIBUTE";
    code = xml_code::kUndeclaredEntityInAttributeValue;
  }
  int64_t ampersand = c.t.nearestAmpersand(p);
  int64_t name_length = p - 1 - ampersand;
  if (event_name == nullptr || ampersand < 0 || name_length <= 0) {
    finishWithShortPrefix(c, xml_code::kGeneric);
    return;
  }
  xd_parse_info *exception = newExceptionRecord(c.handlers);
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
  size_t size = 0;
  char *name = c.handlers->convertedCopy(c.t.text + ampersand + 1, XMLSize_t(name_length),
                                         c.national, &size);
  c.handlers->setRecordText(c.record, name, size);
  c.record->next = exception;
}

void unexpectedEndOfInput(const ExceptionCase &c) {
  int32_t code = xml_code::kGeneric;
  if (c.t.insideAttributeValue(c.pos))
    code = xml_code::kEndInAttributeValue;
  else if (c.t.singleTagBefore(c.pos))
    code = xml_code::kEndInRootStartTag;
  else if (c.t.insideTag(c.pos))
    code = xml_code::kEndInTag;
  finishWithPrefix(c, code);
}

void cannotCreateConverter(const ExceptionCase &c) {
  finishWithPrefix(c, xml_code::kUnsupportedEncoding);
}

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

// The slots of the map's handler rows, in the order of the rows.
constexpr int32_t kHandlerRowSlots[] = {
#define XML_ERROR(name, slot, handler) slot,
#define EXCEPT_ERROR(name, slot, handler) slot,
#include "xmlparse/parser_error_map.def"
};

// The table below takes its slots from the order of the rows: row n must
// be slot n.  A shared row must name a slot that a handler row fills.
constexpr bool handlerRowsFollowTheSlots() {
  constexpr int32_t rows = int32_t(sizeof kHandlerRowSlots / sizeof kHandlerRowSlots[0]);
  if (rows != kExceptionSlotCount - 1) return false;
  for (int32_t row = 0; row < rows; ++row)
    if (kHandlerRowSlots[row] != row + 1) return false;
  return true;
}
constexpr bool sharedRowsNameFilledSlots() {
  constexpr int32_t kSharedSlots[] = {
      0,  // keeps the array non-empty
#define SHARED_XML_ERROR(name, slot) slot,
#include "xmlparse/parser_error_map.def"
  };
  for (size_t i = 1; i < sizeof kSharedSlots / sizeof kSharedSlots[0]; ++i)
    if (kSharedSlots[i] < 1 || kSharedSlots[i] >= kExceptionSlotCount) return false;
  return true;
}
static_assert(handlerRowsFollowTheSlots(),
              "parser_error_map.def: the handler rows must fill slots 1 to 39 in order");
static_assert(sharedRowsNameFilledSlots(),
              "parser_error_map.def: a shared row names a slot without a handler");

}  // namespace

// Slot 0 is empty; slot n holds the handler of the map's n-th handler row.
extern "C" {
const ExceptionHandler xml_perr_op_table[kExceptionSlotCount] = {
    nullptr,
#define XML_ERROR(name, slot, handler) entry<handler>,
#define EXCEPT_ERROR(name, slot, handler) entry<handler>,
#include "xmlparse/parser_error_map.def"
};
}
