// Tree mode's node strings: treeText writes what convertedCopy writes, for
// a document read as UTF-8 (its direct path) and for one read in another
// encoding, with and without the trailing white space made spaces.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "cblxml.h"
#include "base/memory.h"
#include "parser/parse_driver.hpp"
#include "parser/tree_text.hpp"
#include "parser/xml_dom_handlers.hpp"
#include "parser/xml_chars.hpp"
#include "parser/handlers_setup.hpp"

namespace {

// What convertedCopy gives for text, its trailing white space first made
// spaces when asked.
std::string throughConvertedCopy(XmlDomHandlers &handlers, std::u16string text,
                                 bool trailing_spaces) {
  if (trailing_spaces) {
    for (size_t i = text.size(); i > 0 && isXmlSpace(text[i - 1]); --i) text[i - 1] = u' ';
  }
  char *copy = handlers.convertedCopy(text.data(), text.size(), 0);
  EXPECT_NE(copy, nullptr);
  std::string result = copy != nullptr ? std::string(copy) : std::string();
  cblxml_free(copy);
  return result;
}

const std::u16string kTexts[] = {
    u"",
    u"record",
    u"caf\u00E9 cr\u00E8me",
    u"\u4E2D\u6587 \u20AC",
    u"pair \xD83D\xDE00 end",
    u"lone high \xD83D end",
    u"lone low \xDE00 end",
    u"high at the end \xD83D",
    u"trailing \t\r\n ",
    u" \n \n",
    u"\u00E9\n",
    std::u16string(5000, u'\u00E9') + u"\n",
};

void expectSameStrings(XmlDomHandlers &handlers, const char *label) {
  for (const std::u16string &text : kTexts) {
    for (bool trailing_spaces : {false, true}) {
      size_t length = 99;
      const char *converted =
          treeText(handlers, 1, text.data(), text.size(), &length, trailing_spaces);
      ASSERT_NE(converted, nullptr);
      const std::string expected = throughConvertedCopy(handlers, text, trailing_spaces);
      EXPECT_EQ(expected, std::string(converted))
          << label << ", " << text.size() << " units, spaces " << trailing_spaces;
      EXPECT_EQ(expected.size(), length) << label;
    }
  }
}

TEST(TreeText, Utf8DocumentWritesWhatConvertedCopyWrites) {
  ASSERT_TRUE(initialiseParserOnce());
  XmlDomHandlers handlers("<a/>", 4, nullptr, nullptr, XE_PARSE_BUILD_TREE);
  expectSameStrings(handlers, "UTF-8");
}

TEST(TreeText, OtherEncodingsWriteWhatConvertedCopyWrites) {
  ASSERT_TRUE(initialiseParserOnce());
  for (const char16_t *encoding : {u"ISO-8859-1", u"IBM037"}) {
    XmlDomHandlers handlers("<a/>", 4, nullptr, nullptr, XE_PARSE_BUILD_TREE);
    delete handlers.transcoder;
    handlers.transcoder = makeEncodingTranscoder(encoding);
    ASSERT_NE(handlers.transcoder, nullptr);
    expectSameStrings(handlers, encoding[0] == u'I' && encoding[1] == u'S' ? "Latin-1" : "EBCDIC");
  }
}

}  // namespace
