// The report of a bound that ends the parse (see parse_limit.hpp).
#include "parser/parse_limit.hpp"

#include "base/memory.h"
#include "parser/exception_codes.hpp"
#include "parser/xml_dom_handlers.hpp"

// Takes the position from the locator, or 0 and 0 without one, and then reports through the error
// report or the event queue, depending on build_tree. It only records the bound; stopping the
// parse is left to the caller.
void reportParseLimit(XmlDomHandlers &handlers, uint32_t tree_code, const char *message) {
  const xercesc::Locator *locator = handlers.locator;
  XMLFileLoc column = locator != nullptr ? locator->getColumnNumber() : 0;
  XMLFileLoc line = locator != nullptr ? locator->getLineNumber() : 0;
  if (handlers.build_tree) {
    xd_parse_error *report = handlers.error_report;
    if (report == nullptr) return;
    report->column = static_cast<int32_t>(column);
    report->line = static_cast<int32_t>(line);
    report->code = tree_code;
    // Widened to UTF-16 for the conversion.
    XMLCh wide[96];
    size_t count = 0;
    // Stops at 95 units, so the terminator still fits in the 96.
    while (count < sizeof wide / sizeof wide[0] - 1 && message[count] != '\0') {
      wide[count] = static_cast<XMLCh>(message[count]);
      ++count;
    }
    wide[count] = 0;
    char *converted = handlers.convertedCopy(wide, count, 0);
    if (converted != nullptr) {
      // Freed only once the new text exists, so message never dangles.
      cblxml_free(report->message);
      report->message = converted;
    }
    return;
  }
  const XMLCh *text = handlers.decodedText();
  if (text == nullptr) {
    handlers.queueEvent("EXCEPTION", nullptr, 0, xml_code::kGeneric);
    return;
  }
  uint32_t position = handlers.charOffset(column, line);
  // Offset to count: position 4 passes 5 units, the last being the one at the position.
  handlers.queueEvent("EXCEPTION", text, XMLSize_t(position) + 1, xml_code::kGeneric);
}
