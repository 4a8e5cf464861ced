// The parser library's last-error query: the numeric code and the error
// domain of the error that Xerces-C is reporting, readable from inside the
// SAX ErrorHandler callbacks (warning, error, fatalError).
//
// Xerces-C hands its ErrorHandler only a SAXParseException, without the
// code and domain.  The reader below is a SAX2XMLReaderImpl whose error()
// override (the scanner's and validator's one reporting point) records both
// and then calls the base, which builds the exception and calls the
// handler; so inside the handler the record describes the error at hand.
// Each reader carries its own record: parses on different threads never see
// each other's codes.
#ifndef CBLXML_HOST_PARSER_LAST_ERROR_HPP
#define CBLXML_HOST_PARSER_LAST_ERROR_HPP

#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>

// The code and domain of the last error reported by one reader.
class ParserErrorQuery {
 public:
  // The parser's error code (XMLErrs::Codes of the XML error domain,
  // XMLExcepts::Codes of the exception domain, XMLValid::Codes of the
  // validity domain); 0 before the first error.
  unsigned code() const { return code_; }
  // The error domain (XMLUni::fgXMLErrDomain, fgExceptDomain,
  // fgValidityDomain, ...) as a NUL-terminated UTF-16 string owned by the
  // query and valid until the next error; null before the first error.
  const XMLCh *domain() const { return has_error_ ? domain_ : nullptr; }
  // The domain as a new NUL-terminated string that the caller releases with
  // delete[]; null before the first error or when memory runs out.
  XMLCh *newDomain() const;
  // Whether an error has been recorded since construction or clear().
  bool hasError() const { return has_error_; }

  // Records one error without allocating (a null domain is kept as an
  // empty string; Xerces' domains are URIs of under 50 characters, a longer
  // one would be cut to kDomainCapacity - 1).
  void record(unsigned code, const XMLCh *domain);
  void clear();

 private:
  static constexpr unsigned kDomainCapacity = 128;
  unsigned code_ = 0;
  bool has_error_ = false;
  unsigned domain_length_ = 0;
  XMLCh domain_[kDomainCapacity] = {};
};

// A SAX2 reader that keeps a ParserErrorQuery of what it reports.  Create
// it directly, new (manager) ErrorRecordingReader(manager), and delete it
// with delete; an ErrorHandler must be installed for errors to reach it.
class ErrorRecordingReader : public xercesc::SAX2XMLReaderImpl {
 public:
  explicit ErrorRecordingReader(
      xercesc::MemoryManager *manager = xercesc::XMLPlatformUtils::fgMemoryManager);

  // The record of this reader; lives as long as the reader.
  const ParserErrorQuery &lastError() const { return last_error_; }

  void error(const unsigned int errCode, const XMLCh *const msgDomain,
             const xercesc::XMLErrorReporter::ErrTypes errType, const XMLCh *const errorText,
             const XMLCh *const systemId, const XMLCh *const publicId,
             const XMLFileLoc lineNum, const XMLFileLoc colNum) override;

 private:
  ParserErrorQuery last_error_;
};

#endif
