// The parse driver: the only place that runs the Xerces-C parser.  One call
// parses one whole document, from memory or by system identifier, through a
// SAX2 reader and one XmlDomHandlers object, in tree-building, validation-
// only or event mode; every object it makes is released before it returns.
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
// last error of the XML domain was ExpectedCommentOrPI or ExpectedWhitespace
// after a fatal error of that domain; 2 the same with EmptyMainEntity; 3 any
// other failure, the parser not initialised included.
#include "parser/parse_driver.hpp"

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLDocumentHandler.hpp>
#include <xercesc/framework/XMLErrorCodes.hpp>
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
#include "host/memory.h"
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

// The status of a finished parse.
int32_t parseStatus(bool failed, uint32_t mode, const xd_parse_error *report) {
  if (!failed) return XE_PARSE_OK;
  if ((mode & XE_PARSE_BUILD_TREE) != 0 && report != nullptr && report->xml_domain == 1) {
    if (report->code == XMLErrs::ExpectedCommentOrPI || report->code == XMLErrs::ExpectedWhitespace)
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
  const XMLCh *text = handlers.text != nullptr ? handlers.text : kEmpty;
  handlers.queueEvent("EXCEPTION", text, XMLSize_t(handlers.text_length) + 1,
                      xml_code::kGeneric);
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

// Runs the parse proper; true when it failed.  Every exception stops here.
bool runParse(XmlDomHandlers &handlers, const char *schemas, const void *document,
              uint32_t length, uint32_t mode) {
  uint64_t document_bytes = documentBytes(handlers, document, length, mode);
  handlers.delivered_allowance = deliveredAllowance(document_bytes);
  // Declared before the reader, which it must outlive.
  BoundedMemoryManager parser_memory(parserMemoryBudget(document_bytes));
  ErrorRecordingReader *reader = nullptr;
  SecurityManager security;
  security.setEntityExpansionLimit(entityExpansionLimit(document_bytes));
  DocumentEntityResolver resolver;
  XmlDeclHandler declaration_hook(&handlers);
  NestingLimitHandler nesting_guard(&handlers);
  BufferInputSource *input = nullptr;
  char *own_copy = nullptr;
  bool failed = false;
  bool broken = false;  // reportBrokenParse has run
  try {
    reader = new (&parser_memory) ErrorRecordingReader(&parser_memory);
    handlers.last_error = &reader->lastError();
    setFeatures(reader, mode);
    reader->setProperty(XMLUni::fgXercesSecurityManager, &security);
    reader->setXMLEntityResolver(&resolver);

    // The program's schemas load first, quietly: no handler is installed
    // yet, and a name that fails is skipped.
    bool validating = (mode & (XE_PARSE_VALIDATE | XE_PARSE_VALIDATE_ONLY)) != 0;
    if (validating && schemas != nullptr && loadSchemaList(reader, schemas))
      reader->setFeature(XMLUni::fgXercesUseCachedGrammarInParse, true);
    reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    resolver.refuseFromNowOn();

    if ((mode & XE_PARSE_VALIDATE_ONLY) == 0) {
      reader->setContentHandler(&handlers);
      reader->setLexicalHandler(&handlers);
      reader->setDTDHandler(&handlers);
    } else {
      // Only errors are reported; the guard keeps deep nesting bounded.
      reader->setContentHandler(&nesting_guard);
    }
    reader->setErrorHandler(&handlers);
    reader->installAdvDocHandler(&declaration_hook);
    handlers.resetErrors();

    if ((mode & XE_PARSE_SYSTEM_ID) != 0) {
      reader->parse(static_cast<const char *>(document));
    } else {
      const XMLByte *bytes;
      XMLSize_t size;
      if (handlers.converted_document != nullptr) {
        bytes = reinterpret_cast<const XMLByte *>(handlers.converted_document);
        size = handlers.converted_size;
      } else {
        own_copy = static_cast<char *>(cblxml_allocate(length == 0 ? 1 : length));
        if (own_copy == nullptr) throw std::bad_alloc();
        if (length != 0) memcpy(own_copy, document, length);
        bytes = reinterpret_cast<const XMLByte *>(own_copy);
        size = length;
        // Document loading hands its text over with the terminating zero
        // byte.  A zero byte is never part of an XML document, so the parser
        // reads the text without it: a text of nothing but a prolog then ends
        // at the end of the input, as an empty document, and not at an
        // invalid character.
        if ((mode & XE_PARSE_BUILD_TREE) != 0 && size > 0 && bytes[size - 1] == 0 &&
            hasByteUnits(bytes, size))
          --size;
      }
      input = new BufferInputSource(bytes, size);
      reader->parse(*input);
    }
    failed = reader->getErrorCount() > 0;
  } catch (const XMLErrs::Codes) {
    // A handler's quiet stop that escaped the scanner (it was thrown while
    // an error of the exception domain was being reported): the same as
    // the stop the scanner catches itself.
    failed = reader == nullptr || reader->getErrorCount() > 0;
  } catch (const XMLException &) {
    failed = broken = true;
    reportBrokenParse(handlers);
  } catch (const OutOfMemoryException &) {
    failed = broken = true;
    reportBrokenParse(handlers);
  } catch (const SAXException &) {
    failed = broken = true;
    reportBrokenParse(handlers);
  } catch (const std::bad_alloc &) {
    failed = broken = true;
    reportBrokenParse(handlers);
  } catch (...) {
    failed = broken = true;
    reportBrokenParse(handlers);
  }
  delete input;
  cblxml_free(own_copy);
  handlers.last_error = nullptr;
  delete reader;
  if (handlers.memory_ran_out) {
    // Part of the document was lost: a failure, which event mode reports
    // last as a broken parse does (when memory allows it now).
    failed = true;
    if (!broken) {
      handlers.memory_ran_out = false;
      reportBrokenParse(handlers);
      handlers.memory_ran_out = true;
    }
  }
  // An "EXCEPTION" of the parse (not of set-up, which returned before) is a
  // reported error even where the parser counted none: a handler may end
  // the parse over a document it cannot report (an empty one).
  bool exception_queued = !handlers.build_tree && handlers.exceptions_queued > 0;
  return failed || handlers.nesting_limit_reached || handlers.expansion_limit_reached ||
         exception_queued;
}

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
    bool failed = runParse(handlers, schemas, document, length, mode);
    status = parseStatus(failed, mode, handlers.error_report);
  } catch (...) {
    // Only memory can run out in set-up; nothing escapes a C entry.
    status = XE_PARSE_FAILED;
  }
  return status;
}
