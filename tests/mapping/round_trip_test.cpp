// Round trips: a document parsed in tree mode and written, in every layout
// and with or without its internal DTD, parses again to the same tree.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parser/event_test_support.hpp"
#include "support/tree_print.hpp"
#include "serialize/writer_test_support.hpp"

namespace {

using writer_test::kCompact;
using writer_test::kPlain;

// Binary mode hands the parser the file's bytes and line ends unchanged. The expectation is not
// fatal, so a file that can't be opened gives an empty string along with a failure naming its
// path.
std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Parses text, writes it with each set of flags, parses the written text
// and compares the two trees node by node.
void checkRoundTrip(const std::string &text, const std::string &title) {
  writer_test::Tree original(writer_test::parseDocument(text));
  ASSERT_NE(original.document(), nullptr) << title;
  // The expected print is taken once from the first parse, and each layout is written from that
  // same tree, so a fault in one layout can't carry over into the next.
  const std::string expected = cblxml_test::printTree(original.document());
  // Without this check two empty prints would compare equal and the test would pass on nothing.
  ASSERT_NE(expected, "") << title;
  for (uint32_t flags : {0u, kCompact, kPlain, kPlain | kCompact}) {
    const std::string written = writer_test::documentText(original.document(), flags, "root");
    writer_test::Tree again(writer_test::parseDocument(written));
    EXPECT_EQ(cblxml_test::printTree(again.document()), expected)
        << title << ", flags " << flags << ", written:\n"
        << written.substr(0, 2000);
  }
}

TEST(RoundTrip, SampleDocuments) {
  const std::string data = CBLXML_TEST_DATA;
  for (const std::string &path :
       {data + "/../../examples/orders.xml", data + "/tools/character_references.xml",
        data + "/tools/ascii_without_declaration.xml"})
    checkRoundTrip(readFile(path), path);
}

// The shapes of the benchmark documents, small: records, running text with
// references, rows of attributes, deep subtrees, namespaces.
std::string recordsDocument() {
  // The type letter cycles through A to D: record 1 gives 'B', "Name 7" and 13.05, and record 4
  // gives 'A'. The cast keeps the sum a character. The reference &#232; stands for a letter
  // outside ASCII.
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<records>\n";
  for (int number = 1; number <= 300; ++number)
    out += "  <record id=\"" + std::to_string(number) + "\" type=\"" +
           static_cast<char>('A' + number % 4) + "\"><name>Name " + std::to_string(number * 7) +
           "</name><amount>" + std::to_string(number * 13) + ".05</amount><city>Li&#232;ge" +
           "</city></record>\n";
  return out + "</records>\n";
}

// Named, decimal and hexadecimal references are mixed in one paragraph. &#x1F600; lies above
// U+FFFF, so it takes four bytes in UTF-8, and the paragraph also holds a line break that must
// survive as text.
std::string textDocument() {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<book>\n";
  for (int number = 0; number < 50; ++number)
    out += "  <para>It &amp; its &lt;kin&gt; &#38; &#x1F600; say &quot;hello&quot; "
           "and &apos;bye&apos;\nover two lines.</para>\n";
  return out + "</book>\n";
}

std::string attributesDocument() {
  std::string out = "<table>\n";
  for (int row = 0; row < 100; ++row) {
    out += "<row";
    // Columns 0, 5 and 10 get references after their number, so row 3 has c5="15 &amp; ...". The
    // quotes inside these values must be escaped again on writing, or the attribute would end
    // early.
    for (int column = 0; column < 12; ++column)
      out += " c" + std::to_string(column) + "=\"" + std::to_string(row * column) +
             (column % 5 == 0 ? " &amp; &lt;more&gt; &quot;q&quot;" : "") + "\"";
    out += "/>\n";
  }
  return out + "</table>\n";
}

std::string nestedDocument() {
  std::string out = "<nested>";
  for (int subtree = 0; subtree < 5; ++subtree) {
    // Start and end tags come from two loops with the same bound, so both must change together.
    // Each of the five subtrees puts its leaf text 200 elements below the root.
    for (int level = 0; level < 200; ++level) out += "<n l=\"" + std::to_string(level) + "\">";
    out += "leaf";
    for (int level = 0; level < 200; ++level) out += "</n>";
  }
  return out + "</nested>";
}

std::string namespacesDocument() {
  // Prefix x is used on both sides of y:by, i is declared on the element that first uses it, and
  // the last element has xmlns="" although no default namespace is in force.
  return "<o:orders xmlns:o=\"urn:orders\" xmlns:x=\"urn:extra\" xmlns:y=\"urn:why\">"
         "<o:order x:id=\"1\" y:by=\"2\" x:at=\"3\" plain=\"4\"><o:item>bolt</o:item>"
         "<i:note xmlns:i=\"urn:note\" i:lang=\"en\">ok</i:note></o:order>"
         "<plain xmlns=\"\"/></o:orders>";
}

TEST(RoundTrip, GeneratedShapes) {
  checkRoundTrip(recordsDocument(), "records");
  checkRoundTrip(textDocument(), "text");
  checkRoundTrip(attributesDocument(), "attributes");
  checkRoundTrip(nestedDocument(), "nested");
  checkRoundTrip(namespacesDocument(), "namespaces");
}

}  // namespace
