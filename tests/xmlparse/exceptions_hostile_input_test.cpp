// Inputs found by fuzzing that once crashed a parse, kept as cases: each
// must end in an "EXCEPTION" (or a normal end) and nothing worse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exceptions_support.hpp"

namespace {

using exceptions_test::parseEvents;
using exceptions_test::QueuedEvent;

// An encoding name of 30 to 59 non-ASCII characters: the transcoding
// service copied it into a fixed buffer of 60 bytes after converting it to
// UTF-8, which made it longer, and overran its stack.
TEST(HostileInput, LongNonAsciiEncodingNameIsRejected) {
  for (int repeat : {28, 40, 56}) {
    SCOPED_TRACE(repeat);
    std::string name = "IBM";
    for (int i = 0; i < repeat; ++i) name += "\xC3\xBF";  // U+00FF in UTF-8
    std::vector<QueuedEvent> events =
        parseEvents("<?xml version=\"1.0\" encoding=\"" + name + "\"?><a/>");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ("EXCEPTION", events.back().name);
  }
}

// The same name in an EBCDIC document, the form
// in which fuzzing found it.
TEST(HostileInput, LongNonAsciiEncodingNameInEbcdicIsRejected) {
  // "<?xml version="1.0" encoding="IBM03" in code page 037, then 0xFF bytes
  // inside the name, then the rest of the declaration and a root element.
  std::string document =
      "\x4C\x6F\xA7\x94\x93\x40\xA5\x85\x99\xA2\x89\x96\x95\x7E\x7F\xF1\x4B\xF0\x7F\x40"
      "\x85\x95\x83\x96\x84\x89\x95\x87\x7E\x7F\xC9\xC2\xD4\xF0\xF3";
  document += std::string(50, '\xFF');
  document += "\x7F\x6F\x6E\x4C\x81\x61\x6E";  // "?><a/>
  std::vector<QueuedEvent> events = parseEvents(document);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ("EXCEPTION", events.back().name);
}

}  // namespace
