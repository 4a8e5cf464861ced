// The parser error map and the handler table: the properties a slip in
// either table would break, the domain rules, and the character class.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/util/XMLExceptMsgs.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "xmlparse/exception_handlers.hpp"

namespace {

using xercesc::XMLErrs;
using xercesc::XMLExcepts;
using xercesc::XMLUni;

// One row of the map. The number alone does not identify an error, because XMLErrs and XMLExcepts
// are numbered independently, so exception_domain says which enum code comes from. A slot of -1
// marks an ignored error and a positive one indexes xml_perr_op_table; name serves only the
// failure messages.
struct MapEntry {
  const char *name;
  bool exception_domain;
  unsigned int code;
  int32_t slot;
};

// The .def file is expanded with four macros that each turn an entry into a row. The handler
// argument is dropped, so the rows hold slots only, and an entry that names no Xerces enumerator
// fails to compile.
const MapEntry kEntries[] = {
#define XML_ERROR(name, slot, handler) {#name, false, XMLErrs::name, slot},
#define SHARED_XML_ERROR(name, slot) {#name, false, XMLErrs::name, slot},
#define IGNORED_XML_ERROR(name) {#name, false, XMLErrs::name, -1},
#define EXCEPT_ERROR(name, slot, handler) {#name, true, XMLExcepts::name, slot},
#include "xmlparse/parser_error_map.def"
#undef XML_ERROR
#undef SHARED_XML_ERROR
#undef IGNORED_XML_ERROR
#undef EXCEPT_ERROR
};

const XMLCh *domainOf(const MapEntry &entry) {
  return entry.exception_domain ? XMLUni::fgExceptDomain : XMLUni::fgXMLErrDomain;
}

TEST(ParserErrorMap, EveryEntryGivesItsSlot) {
  for (const MapEntry &entry : kEntries) {
    EXPECT_EQ(entry.slot, xml_perr_index(entry.code, domainOf(entry))) << entry.name;
  }
}

// A set's insert reports false in second when the pair is already there, which is how a duplicate
// shows. The domain is part of the key, so equal numbers in different domains do not clash.
TEST(ParserErrorMap, NoCodeTwiceAndEverySlotReached) {
  std::set<std::pair<bool, unsigned int>> codes;
  std::set<int32_t> slots;
  for (const MapEntry &entry : kEntries) {
    EXPECT_TRUE(codes.insert({entry.exception_domain, entry.code}).second)
        << entry.name << " mapped twice";
    EXPECT_GE(entry.slot, -1) << entry.name;
    EXPECT_LT(entry.slot, kExceptionSlotCount) << entry.name;
    // Zero is the answer for an unlisted code, so a row with slot 0 could not be told from a
    // missing one.
    EXPECT_NE(0, entry.slot) << entry.name << ": unmapped errors are not listed";
    slots.insert(entry.slot);
  }
  // Several errors may share a slot; the set keeps it once, so count is 1 or 0. The -1 of ignored
  // errors is in the set too but is not looked for.
  for (int32_t slot = 1; slot < kExceptionSlotCount; ++slot) {
    EXPECT_EQ(1u, slots.count(slot)) << "no error selects slot " << slot;
  }
}

TEST(ParserErrorMap, HandlerTableHasEmptySlotZeroAndFilledSlots) {
  EXPECT_EQ(nullptr, xml_perr_op_table[0]);
  std::set<ExceptionHandler> handlers;
  for (int32_t slot = 1; slot < kExceptionSlotCount; ++slot) {
    EXPECT_NE(nullptr, xml_perr_op_table[slot]) << "slot " << slot;
    // Handlers are compared by function address, so two slots pointing at one function fail here.
    EXPECT_TRUE(handlers.insert(xml_perr_op_table[slot]).second)
        << "slot " << slot << " repeats another slot's handler";
  }
}

TEST(ParserErrorMap, DomainsAndUnlistedCodes) {
  // The ignored warning, a code of the wrong domain, unlisted codes, other
  // domains and no domain at all.
  EXPECT_EQ(-1, xml_perr_index(XMLErrs::ContradictoryEncoding, XMLUni::fgXMLErrDomain));
  // The number that gave -1 above gives 0 here, so the domain takes part in the lookup.
  EXPECT_EQ(0, xml_perr_index(XMLErrs::ContradictoryEncoding, XMLUni::fgExceptDomain));
  EXPECT_EQ(0, xml_perr_index(XMLExcepts::Gen_UnexpectedEOF, XMLUni::fgXMLErrDomain));
  // Only the domain differs from the line before, and the result goes from 0 to slot 38.
  EXPECT_EQ(38, xml_perr_index(XMLExcepts::Gen_UnexpectedEOF, XMLUni::fgExceptDomain));
  EXPECT_EQ(0, xml_perr_index(XMLErrs::ExpectedAttrName, XMLUni::fgValidityDomain));
  EXPECT_EQ(0, xml_perr_index(XMLErrs::ExpectedAttrName, nullptr));
  EXPECT_EQ(0, xml_perr_index(XMLErrs::NoError, XMLUni::fgXMLErrDomain));
  EXPECT_EQ(0, xml_perr_index(XMLErrs::EntityExpansionLimitExceeded, XMLUni::fgXMLErrDomain));
  // F_HighBounds is a range marker in the Xerces enum, not an error that is reported.
  EXPECT_EQ(0, xml_perr_index(XMLErrs::F_HighBounds, XMLUni::fgXMLErrDomain));
  EXPECT_EQ(0, xml_perr_index(XMLExcepts::Gen_CouldNotOpenDTD, XMLUni::fgExceptDomain));
  EXPECT_EQ(0, xml_perr_index(0xFFFFFFFFu, XMLUni::fgXMLErrDomain));
  const XMLCh unknown_domain[] = {'x', 0};
  EXPECT_EQ(0, xml_perr_index(XMLErrs::ExpectedAttrName, unknown_domain));
}

TEST(XmlCharacterClass, BoundariesOfEachRange) {
  struct Case {
    XMLCh unit;
    bool expected;
  };
  const Case cases[] = {
      {0x0, false},    {0x8, false},    {0x9, true},     {0xA, true},     {0xB, false},
      {0xC, false},    {0xD, true},     {0xE, false},    {0x1F, false},   {0x20, true},
      {0x7F, true},    {0xD7FF, true},  {0xD800, false}, {0xDBFF, false}, {0xDC00, false},
      {0xDFFF, false}, {0xE000, true},  {0xFFFD, true},  {0xFFFE, false}, {0xFFFF, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.expected, isXmlChar(c.unit)) << std::hex << c.unit;
  }
  // The counter is wider than XMLCh because a 16-bit one would wrap from 0xFFFF to 0 and the loop
  // would not end. The expected total is tab, line feed and carriage return, plus 55264 units from
  // 0x20 and 8190 from 0xE000: 63457. It catches a hole inside a range that the boundary cases
  // miss.
  unsigned members = 0;
  for (unsigned unit = 0; unit <= 0xFFFF; ++unit) members += isXmlChar(XMLCh(unit)) ? 1 : 0;
  EXPECT_EQ(3u + (0xD7FFu - 0x20u + 1u) + (0xFFFDu - 0xE000u + 1u), members);
}

}  // namespace
