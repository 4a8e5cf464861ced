// The last-error query: a reader that records the code and domain of each
// error before the ErrorHandler hears of it.
#include "host/parser_last_error.hpp"

#include <cstring>
#include <new>

// Null has two causes here, no recorded error or a failed allocation; hasError() tells them apart.
XMLCh *ParserErrorQuery::newDomain() const {
  if (!has_error_) return nullptr;
  XMLCh *copy = new (std::nothrow) XMLCh[domain_length_ + 1];
  if (copy == nullptr) return nullptr;
  // The extra unit is the zero that record() keeps at domain_[domain_length_], so the copy arrives
  // terminated.
  std::memcpy(copy, domain_, (domain_length_ + 1) * sizeof(XMLCh));
  return copy;
}

void ParserErrorQuery::record(unsigned code, const XMLCh *domain) {
  code_ = code;
  has_error_ = true;
  domain_length_ = 0;
  // Stopping at 127 units leaves the last of the 128 for the zero stored below: a domain of 200
  // units keeps its first 127.
  while (domain != nullptr && domain[domain_length_] != 0 &&
         domain_length_ + 1 < kDomainCapacity) {
    domain_[domain_length_] = domain[domain_length_];
    ++domain_length_;
  }
  domain_[domain_length_] = 0;
}

// Afterwards domain() gives null again, unlike after an error with a null domain, which gives an
// empty string.
void ParserErrorQuery::clear() {
  code_ = 0;
  has_error_ = false;
  domain_length_ = 0;
  domain_[0] = 0;
}
ErrorRecordingReader::ErrorRecordingReader(xercesc::MemoryManager *manager)
    : xercesc::SAX2XMLReaderImpl(manager) {}

void ErrorRecordingReader::error(const unsigned int errCode, const XMLCh *const msgDomain,
                                 const xercesc::XMLErrorReporter::ErrTypes errType,
                                 const XMLCh *const errorText, const XMLCh *const systemId,
                                 const XMLCh *const publicId, const XMLFileLoc lineNum,
                                 const XMLFileLoc colNum) {
  // Recorded first, so the record stands even if the handler throws out of the base call.
  last_error_.record(errCode, msgDomain);
  xercesc::SAX2XMLReaderImpl::error(errCode, msgDomain, errType, errorText, systemId,
                                    publicId, lineNum, colNum);
}
