// Encoding names of the parsing engine: the alias table that turns the
// names a document may declare into the canonical names that the transcoding
// service knows.  Names are compared exactly, after the caller has put the
// declared value in upper case.
#include "parser/xml_dom_handlers.hpp"

#include <xercesc/util/XMLString.hpp>

namespace {

struct EncodingAlias {
  const XMLCh *alias;
  const XMLCh *canonical;
};

// One row per alias; the canonical name of each group is also one of its
// aliases, so a declared canonical name maps to the table's own string.
constexpr EncodingAlias kEncodingAliases[] = {
    {u"UTF16", u"UTF-16"},
    {u"UTF-16", u"UTF-16"},
    {u"IBM1200", u"UTF-16"},
    {u"IBM-1200", u"UTF-16"},
    {u"UCS2", u"UTF-16"},
    {u"UTF-16 (BE)", u"UTF-16BE"},
    {u"UTF-16BE", u"UTF-16BE"},
    {u"UTF-16 (LE)", u"UTF-16LE"},
    {u"UTF-16LE", u"UTF-16LE"},
    {u"UTF8", u"UTF-8"},
    {u"UTF-8", u"UTF-8"},
    {u"UCS4", u"UCS-4"},
    {u"UCS-4", u"UCS-4"},
    {u"UCS_4", u"UCS-4"},
    {u"UCS-4 (BE)", u"UCS-4BE"},
    {u"UCS-4BE", u"UCS-4BE"},
    {u"UCS-4 (LE)", u"UCS-4LE"},
    {u"UCS-4LE", u"UCS-4LE"},
    {u"IBM037", u"IBM037"},
    {u"EBCDIC-CP-US", u"IBM037"},
    {u"CP037", u"IBM037"},
    {u"CP-037", u"IBM037"},
    {u"CP_037", u"IBM037"},
    {u"IBM-037", u"IBM037"},
    {u"CCSID-037", u"IBM037"},
    {u"CCSID_037", u"IBM037"},
    {u"IBM1140", u"IBM1140"},
    {u"IBM01140", u"IBM1140"},
    {u"CCSID01140", u"IBM1140"},
    {u"CP01140", u"IBM1140"},
    {u"IBM-1140", u"IBM1140"},
    {u"CP1140", u"IBM1140"},
    {u"CP-1140", u"IBM1140"},
    {u"CP_1140", u"IBM1140"},
    {u"CCSID-1140", u"IBM1140"},
    {u"CCSID_1140", u"IBM1140"},
};

}  // namespace

const XMLCh *XmlDomHandlers::normalizeEncodingName(const XMLCh *name) {
  if (name == nullptr) return nullptr;
  for (const EncodingAlias &row : kEncodingAliases) {
    if (xercesc::XMLString::equals(name, row.alias)) return row.canonical;
  }
  return name;
}
