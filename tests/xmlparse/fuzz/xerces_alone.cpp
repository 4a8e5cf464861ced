// A Xerces-C SAX2 parse of one file with nothing of cblxml linked in: the
// reproduction of each leak suppressed in lsan.supp.  run-ci.sh runs it,
// without the suppressions, on every document of corpus/xerces-leaks/ and
// expects LeakSanitizer to report the leak inside the named Xerces frame:
// the leak is the parser library's own, and the suppression still needed.
//
//   xerces_alone FILE
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xerces_alone FILE\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "xerces_alone: cannot read %s\n", argv[1]);
    return 2;
  }
  std::string document((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

  xercesc::XMLPlatformUtils::Initialize();
  {
    std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
    xercesc::DefaultHandler handler;  // fatalError throws, as any handler may
    reader->setContentHandler(&handler);
    reader->setErrorHandler(&handler);
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte *>(document.data()),
                                      document.size(), "document");
    try {
      reader->parse(source);
    } catch (const xercesc::SAXException &) {
      // The malformed document's fatal error: expected.
    } catch (const xercesc::XMLException &) {
    }
  }
  xercesc::XMLPlatformUtils::Terminate();
  return 0;
}
