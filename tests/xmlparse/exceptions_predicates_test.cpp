// The text predicates of the exception handlers on crafted texts, including
// offsets at and beyond both ends of the text.
#include <gtest/gtest.h>

#include <string>

#include "xmlparse/exception_handlers.hpp"

namespace {

// Names the method a row calls, so one table can serve all ten. Being unscoped, a value prints as
// its number in a failure message.
enum Predicate {
  kOnlySpaceFollows,
  kInsideTag,
  kInsideComment,
  kInsidePI,
  kInContent,
  kReferenceUnclosed,
  kInsideAttributeValue,
  kSingleTagBefore,
  kSlashInTag,
  kNoEqualsInTag,
};

// The offset counts UTF-16 units from 0 and is signed, so that a row can ask about a position
// before the text.
struct PredicateCase {
  Predicate predicate;
  std::u16string text;
  int64_t offset;
  bool expected;
};

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// predicate added without a case.
bool evaluate(Predicate predicate, const ExceptionText &t, int64_t offset) {
  switch (predicate) {
    case kOnlySpaceFollows: return t.onlySpaceFollows(offset);
    case kInsideTag: return t.insideTag(offset);
    case kInsideComment: return t.insideComment(offset);
    case kInsidePI: return t.insidePI(offset);
    case kInContent: return t.inContent(offset);
    case kReferenceUnclosed: return t.referenceUnclosed(offset);
    case kInsideAttributeValue: return t.insideAttributeValue(offset);
    case kSingleTagBefore: return t.singleTagBefore(offset);
    case kSlashInTag: return t.slashInTag(offset);
    case kNoEqualsInTag: return t.noEqualsInTag(offset);
  }
  return false;
}

// Offsets past the end act like the end: "<a" at 40 is still inside a tag. A carriage return is
// not space for onlySpaceFollows. A double quote or "<" ends the search for a reference's
// semicolon, an apostrophe does not, so "&amp'x;" counts as closed. Processing instructions and
// comments are not tags to singleTagBefore. Slashes and equals signs before the last "<" are
// ignored, so "x=<a" has no equals in its tag. In "<a x='1' y='" the quote at 11 opens a second
// value, while in "<a x="1" " the value is closed by 8.
const PredicateCase kCases[] = {
    {kOnlySpaceFollows, u"<a/> \n\t", 4, true},
    {kOnlySpaceFollows, u"<a/> \r", 4, false},
    {kOnlySpaceFollows, u"<a/>", 4, true},
    {kOnlySpaceFollows, u"<a/>", 9, true},
    {kOnlySpaceFollows, u"", 0, true},
    {kOnlySpaceFollows, u" x", -1, false},
    {kInsideTag, u"<a x", 3, true},
    {kInsideTag, u"<a>x", 3, false},
    {kInsideTag, u"<?pi x", 5, false},
    {kInsideTag, u"<a><!-- x", 8, false},
    {kInsideTag, u"<a x><!-- x", 10, false},
    {kInsideTag, u"<a x <?pi", 8, true},
    {kInsideTag, u"abc", 2, false},
    {kInsideTag, u"<a", 40, true},
    {kInsideTag, u"<a", -1, false},
    {kInsideComment, u"<!-- x", 5, true},
    {kInsideComment, u"<!-- x -->y", 10, false},
    {kInsideComment, u"<!-->", 0, true},
    {kInsideComment, u"x", 0, false},
    {kInsidePI, u"<?pi x", 4, true},
    {kInsidePI, u"<?pi?>x", 6, false},
    {kInsidePI, u"x", 5, false},
    {kInContent, u"<a>x", 3, true},
    {kInContent, u"<a x", 3, false},
    {kInContent, u"<a><!-- > x", 10, false},
    {kInContent, u"x", 0, false},
    {kReferenceUnclosed, u"&amp;", 0, false},
    {kReferenceUnclosed, u"&amp\"x;", 0, true},
    {kReferenceUnclosed, u"&amp<x;", 0, true},
    {kReferenceUnclosed, u"&amp'x;", 0, false},
    {kReferenceUnclosed, u"&amp", 0, true},
    {kReferenceUnclosed, u"x;", -1, true},
    {kInsideAttributeValue, u"<a x=\"1", 6, true},
    {kInsideAttributeValue, u"<a x='1' y='", 11, true},
    {kInsideAttributeValue, u"<a x=\"1\" ", 8, false},
    {kInsideAttributeValue, u"x=\"1", 3, false},
    {kInsideAttributeValue, u"<a x=\"1", 100, true},
    {kSingleTagBefore, u"<a", 1, true},
    {kSingleTagBefore, u"<?pi?><!--c--><a", 15, true},
    {kSingleTagBefore, u"<a><b", 4, false},
    {kSingleTagBefore, u"<a><b", 2, true},
    {kSingleTagBefore, u"x", 0, false},
    {kSlashInTag, u"</", 1, true},
    {kSlashInTag, u"<a/", 2, true},
    {kSlashInTag, u"/<a", 2, false},
    {kSlashInTag, u"ab", 1, false},
    {kNoEqualsInTag, u"<a x", 3, true},
    {kNoEqualsInTag, u"<a x=", 4, false},
    {kNoEqualsInTag, u"x=<a", 3, true},
    {kNoEqualsInTag, u"ab", 1, true},
};

TEST(ExceptionPredicates, TableOfCases) {
  for (const PredicateCase &c : kCases) {
    // The length excludes the terminating zero, so a predicate must stop by the count. The text
    // belongs to the static table and outlives t.
    ExceptionText t{c.text.c_str(), static_cast<uint32_t>(c.text.size())};
    EXPECT_EQ(c.expected, evaluate(c.predicate, t, c.offset))
        << "predicate " << c.predicate << " at " << c.offset << " of \""
        << std::string(c.text.begin(), c.text.end()) << "\"";
  }
}

// The text has 25 units: "<?xml" starts at 1, "version" at 7, "encoding" at 15, and the ampersand
// is at 23.
TEST(ExceptionPredicates, SearchesStopAtTheEnds) {
  const std::u16string text = u"x<?xml version encoding&y";
  ExceptionText t{text.c_str(), static_cast<uint32_t>(text.size())};
  // The search runs backwards from the offset, here from the end of the text. From 22 it finds
  // nothing, since the ampersand lies one further on.
  EXPECT_EQ(23, t.nearestAmpersand(100));
  EXPECT_EQ(-1, t.nearestAmpersand(22));
  EXPECT_EQ(-1, t.nearestAmpersand(-5));
  EXPECT_EQ(7, t.find("version"));
  EXPECT_EQ(-1, t.find("standalone"));
  // Only the start of the match must lie below the limit: "encoding" starts at 15, so 16 accepts
  // it, although the word ends at 22, and 15 does not.
  EXPECT_TRUE(t.occursBefore("encoding", 16));
  EXPECT_FALSE(t.occursBefore("encoding", 15));
  EXPECT_TRUE(t.startsWith(1, "<?xml"));
  // Only "y" is left at 24, so a prefix running past the end is no match.
  EXPECT_FALSE(t.startsWith(24, "yz"));
  EXPECT_FALSE(t.startsWith(-1, "x"));
  // Index 25 is one past the last unit; reading outside the text on either side gives 0.
  EXPECT_EQ(0, t.at(25));
  EXPECT_EQ(0, t.at(-1));
}

}  // namespace
