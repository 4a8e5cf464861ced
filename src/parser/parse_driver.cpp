// The parse driver: the only place that runs the Xerces-C parser.  One call
// of parseDocument parses one whole document, from memory or by system
// identifier, through a SAX2 reader and one XmlDomHandlers object, in
// tree-building, validation-only or event mode; every object it makes is
// released before it returns.  A progressive parse (event mode) keeps the
// reader and the handlers from one piece of the document to the next, until
// its owner ends it.
//
// Safe parsing: a document never makes the parser open a file or address
// that the document names.  External general and parameter entities, the
// external DTD subset and schema locations of the document are refused (the
// default entity resolution is off and the entity resolver refuses every
// resource during the parse); only the schemas of the program's schema list
// load, before the document is read.  Entity expansion is bounded by what
// it amplifies the document into (expansion_limit.hpp: the characters
// delivered, the parser's expansion count and its memory, each against the
// document's size), and element nesting by CBLXML_MAX_NESTING_DEPTH.
//
// Per call:  handlers -> reader -> [schemas] -> input -> parse -> status
// Status: 0 no error (or set-up rejected the document); 1 tree mode, the
// document element was complete and the last error of the XML domain, a
// fatal one, was ExpectedCommentOrPI or ExpectedWhitespace after it (so a
// further document may follow); 2 tree mode, EmptyMainEntity; 3 any other
// failure, the parser not initialised included.  A document cut short or
// malformed before the end of its document element is 3 whatever the
// error: an attribute without the space before it reports the same
// ExpectedWhitespace, and the loader must not take the rest for another
// document.
#include "parser/parse_driver.hpp"

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLDocumentHandler.hpp>
#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include "cblxml.h"
#include "host/host_runtime.h"
#include "base/memory.h"
#include "host/parser_last_error.hpp"
#include "parser/exception_codes.hpp"
#include "parser/expansion_limit.hpp"
#include "parser/xml_dom_handlers.hpp"

using namespace xercesc;

namespace {

std::atomic<bool> parser_initialised{false};
std::atomic<uint32_t> initialisation_count{0};

// The advanced document handler: the SAX2 interfaces do not report the XML
// declaration, so the reader hands it to this hook, which passes it on.
class XmlDeclHandler : public XMLDocumentHandler {
 public:
  explicit XmlDeclHandler(XmlDomHandlers *handlers) : handlers_(handlers) {}

  void docCharacters(const XMLCh *const, const XMLSize_t, const bool) override {}
  void docComment(const XMLCh *const) override {}
  void docPI(const XMLCh *const, const XMLCh *const) override {}
  void endDocument() override {}
  void endElement(const XMLElementDecl &, const unsigned int, const bool,
                  const XMLCh *const) override {}
  void endEntityReference(const XMLEntityDecl &) override {}
  void ignorableWhitespace(const XMLCh *const, const XMLSize_t, const bool) override {}
  void resetDocument() override {}
  void startDocument() override {}
  void startElement(const XMLElementDecl &, const unsigned int, const XMLCh *const,
                    const RefVectorOf<XMLAttr> &, const XMLSize_t, const bool,
                    const bool) override {}
  // Each expansion of an entity in content weighs on the amplification
  // bound, whether or not it yields characters.
  void startEntityReference(const XMLEntityDecl &) override {
    handlers_->countDelivered(kExpansionWeight);
  }
  void XMLDecl(const XMLCh *const version, const XMLCh *const encoding,
               const XMLCh *const standalone, const XMLCh *const) override {
    handlers_->xmlDeclaration(version, encoding, standalone);
  }

 private:
  XmlDomHandlers *handlers_;
};

// The input source over the driver's own buffer; the driver frees the
// buffer after the source.
class BufferInputSource : public MemBufInputSource {
 public:
  BufferInputSource(const XMLByte *bytes, XMLSize_t size)
      : MemBufInputSource(bytes, size, "prodInfo", false) {
    // The buffer outlives the parse: Xerces reads it in place.
    setCopyBufToStream(false);
  }
  ~BufferInputSource() override = default;
};

// An input source that yields no stream: the parser reports the resource as
// one it could not open, and reads nothing.
class RefusedInputSource : public InputSource {
 public:
  BinInputStream *makeStream() const override { return nullptr; }
};

// Entity resolution of a parse.  While the program's schemas load, their own
// includes and imports resolve as usual; during the parse of the document
// every resource it names is refused.
class DocumentEntityResolver : public XMLEntityResolver {
 public:
  void refuseFromNowOn() { refusing_ = true; }
  InputSource *resolveEntity(XMLResourceIdentifier *) override {
    if (!refusing_) return nullptr;
    return new RefusedInputSource();
  }

 private:
  bool refusing_ = false;
};

// Whether the names of the schema list loaded at least one grammar.  Names
// are separated by runs of spaces; a name that fails to load is skipped.
bool loadSchemaList(SAX2XMLReader *reader, const char *schemas) {
  bool loaded = false;
  const char *at = schemas;
  while (*at != 0) {
    while (*at == ' ') ++at;
    const char *end = at;
    while (*end != 0 && *end != ' ') ++end;
    if (end == at) break;
    size_t length = size_t(end - at);
    char *name = static_cast<char *>(cblxml_allocate(length + 1));
    if (name == nullptr) break;
    memcpy(name, at, length);
    name[length] = 0;
    try {
      if (reader->loadGrammar(name, Grammar::SchemaGrammarType, true) != nullptr)
        loaded = true;
    } catch (const XMLException &) {
    } catch (const OutOfMemoryException &) {
    } catch (const SAXException &) {
    } catch (const XMLErrs::Codes) {
    } catch (const std::bad_alloc &) {
    }
    cblxml_free(name);
    at = end;
  }
  return loaded;
}

// The features of the parse.  Namespaces are always on; validation and
// namespace prefixes as the mode asks; resolution of anything external off.
// The reader keeps its default scanner: choosing another one after these
// are set would lose some of them.
void setFeatures(SAX2XMLReader *reader, uint32_t mode) {
  bool validating = (mode & (XE_PARSE_VALIDATE | XE_PARSE_VALIDATE_ONLY)) != 0;
  bool prefixes = validating || (mode & XE_PARSE_BUILD_TREE) == 0;
  reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
  reader->setFeature(XMLUni::fgXercesSchema, validating);
  reader->setFeature(XMLUni::fgXercesSchemaFullChecking, validating);
  reader->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, prefixes);
  reader->setFeature(XMLUni::fgSAX2CoreValidation, validating);
  if (validating) {
    reader->setFeature(XMLUni::fgXercesValidationErrorAsFatal, true);
    // Only the program's schema list gives grammars: a schema location
    // named by the document is not followed.
    reader->setFeature(XMLUni::fgXercesLoadSchema, false);
  } else {
    reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
  }
}

// The status of a finished parse; root_ended: the document element ended.
int32_t parseStatus(bool failed, uint32_t mode, const xd_parse_error *report, bool root_ended) {
  if (!failed) return XE_PARSE_OK;
  if ((mode & XE_PARSE_BUILD_TREE) != 0 && report != nullptr && report->xml_domain == 1) {
    if (root_ended && (report->code == XMLErrs::ExpectedCommentOrPI ||
                       report->code == XMLErrs::ExpectedWhitespace))
      return XE_PARSE_NO_ROOT;
    if (report->code == XMLErrs::EmptyMainEntity) return XE_PARSE_EMPTY_DOCUMENT;
  }
  return XE_PARSE_FAILED;
}

// Whether the document's characters are single bytes or sequences of them:
// no UTF-16 or UCS-4 byte-order mark, and not the zero bytes that every
// ASCII character has in UTF-16 and UCS-4 (in the same places of its first
// two units).
bool hasByteUnits(const XMLByte *bytes, size_t size) {
  if (size >= 2 && ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE)))
    return false;
  if (size < 4) return true;
  bool zeros_repeat = (bytes[0] == 0) == (bytes[2] == 0) && (bytes[1] == 0) == (bytes[3] == 0);
  bool some_zero = bytes[0] == 0 || bytes[1] == 0;
  return !(some_zero && zeros_repeat);
}

// Event mode: a parse that an exception broke off ends with a generic
// "EXCEPTION" whose text is the whole decoded document, so the program sees
// the failure instead of a queue that just stops.
void reportBrokenParse(XmlDomHandlers &handlers) {
  if (handlers.build_tree) return;
  static constexpr XMLCh kEmpty[] = u"";
  const XMLCh *text = handlers.decodedText();
  XMLSize_t count = XMLSize_t(handlers.text_length) + 1;
  if (text == nullptr) {
    text = kEmpty;
    count = 1;
  }
  handlers.queueEvent("EXCEPTION", text, count, xml_code::kGeneric);
}

// The bytes of the document that the parser reads: the file's size for a
// system identifier (0 when it cannot be found), otherwise the larger of the
// program's bytes and their conversion.
uint64_t documentBytes(const XmlDomHandlers &handlers, const void *document, uint32_t length,
                       uint32_t mode) {
  if ((mode & XE_PARSE_SYSTEM_ID) != 0) {
    struct stat status;
    if (stat(static_cast<const char *>(document), &status) != 0 || status.st_size < 0) return 0;
    return uint64_t(status.st_size);
  }
  uint64_t bytes = length;
  if (handlers.converted_document != nullptr && handlers.converted_size > bytes)
    bytes = handlers.converted_size;
  return bytes;
}

// One parse of one document through one reader.  begin sets the reader up
// and either scans the whole document or, for a progressive parse, its
// prolog; next scans one more piece of a progressive parse (an element's
// tag, a run of text, a comment ...); finish releases the reader and tells
// whether the parse failed.  Every exception of the parser stops in here.
class DocumentParse {
 public:
  // document and length as for parseDocument.  in_place: the document's
  // bytes stay as they are until the parse is finished, so the parser reads
  // them where they are instead of from a copy.
  DocumentParse(XmlDomHandlers &handlers, const char *schemas, const void *document,
                uint32_t length, uint32_t mode, bool in_place)
      : handlers_(handlers),
        schemas_(schemas),
        document_(document),
        length_(length),
        mode_(mode),
        in_place_(in_place),
        parser_memory_(parserMemoryBudget(documentBytes(handlers, document, length, mode))),
        declaration_hook_(&handlers),
        nesting_guard_(&handlers) {}
  ~DocumentParse() { release(); }
  DocumentParse(const DocumentParse &) = delete;
  DocumentParse &operator=(const DocumentParse &) = delete;

  // Sets up and scans: the whole document, or (progressive) its prolog.  A
  // progressive parse of a document named by its system identifier scans
  // the whole document here.  Afterwards scanning() tells whether next has
  // more to scan.
  void begin(bool progressive) {
    guarded([&] { setUp(); });
    if (failed_) return;
    if (!progressive || (mode_ & XE_PARSE_SYSTEM_ID) != 0) {
      guarded([&] {
        if ((mode_ & XE_PARSE_SYSTEM_ID) != 0) {
          reader_->parse(static_cast<const char *>(document_));
        } else {
          reader_->parse(*input_);
        }
      });
      return;
    }
    bool opening_failed = false;
    guarded([&] {
      try {
        scanning_ = reader_->parseFirst(*input_, token_);
      } catch (const XMLException &) {
        // Only opening the input throws out of the first scan, before any
        // event.
        scanning_ = false;
        opening_failed = true;
      }
    });
    if (!opening_failed) return;
    // A whole parse reports that failure as a parser error: run one, so
    // that the program gets the same events, with a reader of its own (the
    // one that failed is not used again).
    release();
    guarded([&] {
      setUp();
      reader_->parse(*input_);
    });
  }

  bool scanning() const { return scanning_; }

  // Scans the next piece of a progressive parse; false once the scan has
  // ended (its events are then all queued).
  bool next() {
    if (!scanning_) return false;
    bool more = false;
    guarded([&] { more = reader_->parseNext(token_); });
    scanning_ = more && !failed_;
    if (scanning_ && declaration_hook_installed_ && handlers_.depth > 0 && !handlers_.dtd_started)
      releaseDeclarationHook();
    return scanning_;
  }

  // Ends the parse and releases the reader; true when the parse failed.
  bool finish() {
    bool failed = failed_;
    if (reader_ != nullptr && !broken_) failed = failed || reader_->getErrorCount() > 0;
    release();
    if (handlers_.memory_ran_out) {
      // Part of the document was lost: a failure, which event mode reports
      // last as a broken parse does (when memory allows it now).
      failed = true;
      if (!broken_) {
        handlers_.memory_ran_out = false;
        reportBrokenParse(handlers_);
        handlers_.memory_ran_out = true;
      }
    }
    // An "EXCEPTION" of the parse (not of set-up, which returned before) is
    // a reported error even where the parser counted none: a handler may
    // end the parse over a document it cannot report (an empty one).
    bool exception_queued = !handlers_.build_tree && handlers_.exceptions_queued > 0;
    return failed || handlers_.nesting_limit_reached || handlers_.expansion_limit_reached ||
           exception_queued;
  }

 private:
  // Event mode, once the document element has started without a document
  // type declaration: the declaration hook has nothing left to report (the
  // XML declaration came first, and without declared entities no entity
  // expands), so the reader stops calling it for every element and run of
  // text.
  void releaseDeclarationHook() {
    declaration_hook_installed_ = false;
    if ((mode_ & (XE_PARSE_BUILD_TREE | XE_PARSE_VALIDATE_ONLY)) != 0) return;
    guarded([&] { reader_->removeAdvDocHandler(&declaration_hook_); });
  }

  // Runs step; an exception stops the parse.  A handler's quiet stop that
  // escaped the scanner (thrown while an error of the exception domain was
  // being reported) is the same as the stop the scanner catches itself;
  // any other exception breaks the parse off.
  template <typename Step>
  void guarded(Step step) {
    try {
      step();
    } catch (const XMLErrs::Codes) {
      scanning_ = false;
      if (reader_ == nullptr) failed_ = true;
    } catch (...) {
      scanning_ = false;
      failed_ = broken_ = true;
      reportBrokenParse(handlers_);
    }
  }

  void setUp() {
    uint64_t document_bytes = documentBytes(handlers_, document_, length_, mode_);
    handlers_.delivered_allowance = deliveredAllowance(document_bytes);
    security_.setEntityExpansionLimit(entityExpansionLimit(document_bytes));
    reader_ = new (&parser_memory_) ErrorRecordingReader(&parser_memory_);
    handlers_.last_error = &reader_->lastError();
    setFeatures(reader_, mode_);
    reader_->setProperty(XMLUni::fgXercesSecurityManager, &security_);
    reader_->setXMLEntityResolver(&resolver_);

    // The program's schemas load first, quietly: no handler is installed
    // yet, and a name that fails is skipped.
    bool validating = (mode_ & (XE_PARSE_VALIDATE | XE_PARSE_VALIDATE_ONLY)) != 0;
    if (validating && schemas_ != nullptr && loadSchemaList(reader_, schemas_))
      reader_->setFeature(XMLUni::fgXercesUseCachedGrammarInParse, true);
    reader_->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    resolver_.refuseFromNowOn();

    if ((mode_ & XE_PARSE_VALIDATE_ONLY) == 0) {
      reader_->setContentHandler(&handlers_);
      reader_->setLexicalHandler(&handlers_);
      reader_->setDTDHandler(&handlers_);
    } else {
      // Only errors are reported; the guard keeps deep nesting bounded.
      reader_->setContentHandler(&nesting_guard_);
    }
    reader_->setErrorHandler(&handlers_);
    reader_->installAdvDocHandler(&declaration_hook_);
    declaration_hook_installed_ = true;
    handlers_.resetErrors();
    if ((mode_ & XE_PARSE_SYSTEM_ID) == 0) makeInput();
  }

  // The input source over the document's bytes (see parseDocument).
  void makeInput() {
    const XMLByte *bytes;
    XMLSize_t size;
    if (handlers_.converted_document != nullptr) {
      bytes = reinterpret_cast<const XMLByte *>(handlers_.converted_document);
      size = handlers_.converted_size;
    } else {
      if (in_place_) {
        bytes = static_cast<const XMLByte *>(document_);
      } else {
        own_copy_ = static_cast<char *>(cblxml_allocate(length_ == 0 ? 1 : length_));
        if (own_copy_ == nullptr) throw std::bad_alloc();
        if (length_ != 0) memcpy(own_copy_, document_, length_);
        bytes = reinterpret_cast<const XMLByte *>(own_copy_);
      }
      size = length_;
      // Document loading hands its text over with the terminating zero
      // byte.  A zero byte is never part of an XML document, so the parser
      // reads the text without it: a text of nothing but a prolog then ends
      // at the end of the input, as an empty document, and not at an
      // invalid character.
      if ((mode_ & XE_PARSE_BUILD_TREE) != 0 && size > 0 && bytes[size - 1] == 0 &&
          hasByteUnits(bytes, size))
        --size;
    }
    input_ = new BufferInputSource(bytes, size);
  }

  // Releases the reader and the input; a progressive scan still under way
  // is reset first.
  void release() {
    if (scanning_) {
      try {
        reader_->parseReset(token_);
      } catch (...) {
      }
      scanning_ = false;
    }
    delete input_;
    input_ = nullptr;
    cblxml_free(own_copy_);
    own_copy_ = nullptr;
    handlers_.last_error = nullptr;
    delete reader_;
    reader_ = nullptr;
  }

  XmlDomHandlers &handlers_;
  const char *schemas_;
  const void *document_;
  uint32_t length_;
  uint32_t mode_;
  bool in_place_;
  // Declared before the reader, which it must outlive.
  BoundedMemoryManager parser_memory_;
  SecurityManager security_;
  DocumentEntityResolver resolver_;
  XmlDeclHandler declaration_hook_;
  NestingLimitHandler nesting_guard_;
  ErrorRecordingReader *reader_ = nullptr;
  BufferInputSource *input_ = nullptr;
  char *own_copy_ = nullptr;
  XMLPScanToken token_;
  bool scanning_ = false;
  bool failed_ = false;
  bool broken_ = false;  // reportBrokenParse has run
  bool declaration_hook_installed_ = false;
};

}  // namespace

bool initialiseParserOnce() {
  if (parser_initialised.load(std::memory_order_acquire)) return true;
  CBL_THREAD_LOCK();
  if (!parser_initialised.load(std::memory_order_relaxed)) {
    try {
      XMLPlatformUtils::Initialize();
      initialisation_count.fetch_add(1, std::memory_order_relaxed);
      parser_initialised.store(true, std::memory_order_release);
    } catch (...) {
      // Left clear: the call fails and a later one tries again.
    }
  }
  CBL_THREAD_UNLOCK();
  return parser_initialised.load(std::memory_order_acquire);
}

uint32_t parserInitialisationCount() {
  return initialisation_count.load(std::memory_order_relaxed);
}

int32_t parseDocument(const char *schemas, const void *document, uint32_t length,
                      void **result, xd_parse_error **error_report, uint32_t mode,
                      ExceptionHook exception_hook, EventBlocks *event_blocks) {
  if (!initialiseParserOnce()) return XE_PARSE_FAILED;
  if (document == nullptr) length = 0;
  if ((mode & XE_PARSE_SYSTEM_ID) != 0 && document == nullptr) return XE_PARSE_FAILED;
  int32_t status = XE_PARSE_FAILED;
  try {
    XmlDomHandlers handlers(document, length, result, error_report, mode, event_blocks);
    // A rejected document is reported by its "EXCEPTION"; one that memory
    // could not report is a failure.
    if (handlers.abandon) return handlers.memory_ran_out ? XE_PARSE_FAILED : XE_PARSE_OK;
    handlers.exception_hook = exception_hook;
    // A tree-mode parse runs no code but the library's own until it
    // returns, so nothing can change the caller's bytes meanwhile: the
    // parser reads them in place, which spares the tree a copy of the
    // document in time and in peak memory.
    const bool in_place = (mode & XE_PARSE_BUILD_TREE) != 0;
    DocumentParse parse(handlers, schemas, document, length, mode, in_place);
    parse.begin(false);
    bool failed = parse.finish();
    status = parseStatus(failed, mode, handlers.error_report, handlers.root_ended);
  } catch (...) {
    // Only memory can run out in set-up; nothing escapes a C entry.
    status = XE_PARSE_FAILED;
  }
  return status;
}

// A progressive event-mode parse: the handlers and the parse of one
// document, kept from one piece to the next.
class ProgressiveParse {
 public:
  ProgressiveParse(const void *document, uint32_t length, void **head, uint32_t mode,
                   ExceptionHook exception_hook, EventBlocks *event_blocks,
                   DocumentSurvey *survey)
      : handlers(document, length, head, nullptr, mode, event_blocks, survey),
        parse(handlers, nullptr, document, length, mode, true) {
    if (handlers.abandon) {
      // A rejected document is reported by its "EXCEPTION"; one that memory
      // could not report is a failure.
      status = handlers.memory_ran_out ? XE_PARSE_FAILED : XE_PARSE_OK;
      ended = true;
      return;
    }
    handlers.exception_hook = exception_hook;
    parse.begin(true);
    if (!parse.scanning()) end();
  }

  // Ends the scan and settles the status.
  void end() {
    ended = true;
    try {
      status = parseStatus(parse.finish(), handlers.mode, handlers.error_report,
                           handlers.root_ended);
    } catch (...) {
      status = XE_PARSE_FAILED;
    }
  }

  XmlDomHandlers handlers;
  DocumentParse parse;
  int32_t status = XE_PARSE_FAILED;
  bool ended = false;
};

ProgressiveParse *startProgressiveParse(const void *document, uint32_t length,
                                        xd_parse_info *head, uint32_t mode,
                                        ExceptionHook exception_hook, EventBlocks *event_blocks,
                                        DocumentSurvey *survey) {
  if (!initialiseParserOnce() || (mode & XE_PARSE_BUILD_TREE) != 0) return nullptr;
  if (document == nullptr) length = 0;
  if ((mode & XE_PARSE_SYSTEM_ID) != 0 && document == nullptr) return nullptr;
  void *memory = cblxml_allocate(sizeof(ProgressiveParse));
  if (memory == nullptr) return nullptr;
  void *result = head;
  try {
    return new (memory) ProgressiveParse(document, length, &result, mode, exception_hook,
                                         event_blocks, survey);
  } catch (...) {
    // Only memory can run out in set-up; nothing escapes a C entry.
    cblxml_free(memory);
    return nullptr;
  }
}

bool continueProgressiveParse(ProgressiveParse *parse) {
  if (parse->ended) return false;
  bool more = false;
  try {
    more = parse->parse.next();
  } catch (...) {
    // next stops every exception of the parser; only memory can fail here.
  }
  if (!more) parse->end();
  return !parse->ended;
}

int32_t progressiveParseStatus(const ProgressiveParse *parse) { return parse->status; }

xd_parse_info *progressiveParseTail(const ProgressiveParse *parse) {
  return parse->handlers.tail;
}

void endProgressiveParse(ProgressiveParse *parse) {
  if (parse == nullptr) return;
  parse->~ProgressiveParse();
  cblxml_free(parse);
}
