// The host runtime layer on real files: streams through their operation
// table, the error word, the standard-stream names, cobstringconvert over
// iconv, the program character set, the lock and the exception service.
#include "host/host_runtime.h"

#include "base/charset_fast_paths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <locale.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string readWholeFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeWholeFile(const std::string &path, const std::string &content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// A temporary folder for one test, removed with its files afterwards.
class HostStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/cblxml-host-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    folder_ = pattern;
  }
  void TearDown() override {
    for (const std::string &path : created_) std::remove(path.c_str());
    rmdir(folder_.c_str());
  }
  std::string path(const char *name) {
    created_.push_back(folder_ + "/" + name);
    return created_.back();
  }

  // Opens path with access the way the file interface does: name, stream,
  // release the name.  Null when either step fails.
  static HostStream *open(const std::string &path, int32_t access,
                          uint32_t *work_word = nullptr) {
    uint32_t own_work_word = 0;
    if (work_word == nullptr) work_word = &own_work_word;
    HostNameHandle *name = host_open_name(path.data(), static_cast<uint32_t>(path.size()),
                                          work_word, HOST_NAME_IS_FILE);
    if (name == nullptr) return nullptr;
    HostStream *stream = host_create_stream(0, name, access, work_word);
    host_release_name(name);
    return stream;
  }
  static int32_t write(HostStream *stream, const std::string &text) {
    return stream->operations->write(stream, text.data(), static_cast<uint32_t>(text.size()));
  }
  static std::string readAll(HostStream *stream, uint32_t chunk) {
    std::string result;
    std::vector<char> buffer(chunk);
    for (;;) {
      const uint32_t got = stream->operations->read(stream, buffer.data(), chunk);
      if (got == 0) break;
      EXPECT_LE(got, chunk);
      result.append(buffer.data(), got);
    }
    return result;
  }

  std::string folder_;
  std::vector<std::string> created_;
};

TEST_F(HostStreamTest, WrittenBytesReadBackInAnyChunkSize) {
  const std::string file = path("round-trip.xml");
  std::string content = "<?xml version=\"1.0\"?>\r\n<a>\r\n";
  content.push_back('\0');
  content += std::string(5000, 'x') + "\xff\xfe</a>";

  HostStream *out = open(file, HOST_ACCESS_WRITE);
  ASSERT_NE(nullptr, out);
  EXPECT_EQ(0, write(out, content.substr(0, 7)));
  EXPECT_EQ(0, write(out, content.substr(7)));
  EXPECT_EQ(0, out->operations->flush(out));
  EXPECT_EQ(0u, out->error);
  EXPECT_EQ(0, out->operations->release(out));
  EXPECT_EQ(content, readWholeFile(file));

  for (uint32_t chunk : {1u, 2u, 3u, 4096u, 100000u}) {
    HostStream *in = open(file, HOST_ACCESS_READ);
    ASSERT_NE(nullptr, in);
    EXPECT_EQ(content, readAll(in, chunk)) << "chunk " << chunk;
    char byte;
    EXPECT_EQ(0u, in->operations->read(in, &byte, 1)) << "read at the end gives 0";
    EXPECT_EQ(0u, in->error);
    EXPECT_EQ(0, in->operations->release(in));
  }
}

TEST_F(HostStreamTest, WriteAccessEmptiesAnExistingFile) {
  const std::string file = path("emptied.xml");
  writeWholeFile(file, "old content");
  HostStream *out = open(file, HOST_ACCESS_WRITE);
  ASSERT_NE(nullptr, out);
  EXPECT_EQ(0, write(out, "new"));
  EXPECT_EQ(0, out->operations->release(out));
  EXPECT_EQ("new", readWholeFile(file));
}

TEST_F(HostStreamTest, SeekToEndAppendsAndSeekToStartRereads) {
  const std::string file = path("extend.xml");
  writeWholeFile(file, "<a/>");
  HostStream *stream = open(file, HOST_ACCESS_READ_WRITE);
  ASSERT_NE(nullptr, stream);
  EXPECT_EQ(0, stream->operations->seek(stream, 0, 0, 0, 2));
  EXPECT_EQ(0, write(stream, "<b/>"));
  EXPECT_EQ(0, stream->operations->seek(stream, 0, 0, 0, 0));
  EXPECT_EQ("<a/><b/>", readAll(stream, 3));
  // Reading then writing without a seek in between works too.
  EXPECT_EQ(0, write(stream, "<c/>"));
  EXPECT_EQ(0, stream->operations->seek(stream, 0, 1, 0, 0));
  EXPECT_EQ("a/><b/><c/>", readAll(stream, 64));
  EXPECT_EQ(0u, stream->error);
  EXPECT_EQ(0, stream->operations->release(stream));
  EXPECT_EQ("<a/><b/><c/>", readWholeFile(file));
}

TEST_F(HostStreamTest, SeekRejectsAnUnknownOriginAndANegativePosition) {
  const std::string file = path("seek.xml");
  writeWholeFile(file, "abc");
  HostStream *stream = open(file, HOST_ACCESS_READ);
  ASSERT_NE(nullptr, stream);
  EXPECT_EQ(-1, stream->operations->seek(stream, 0, 0, 0, 3));
  EXPECT_EQ(-1, stream->operations->seek(stream, -1, 0xFFFFFFFFu, 0, 0));
  EXPECT_EQ(0u, stream->error) << "a refused seek is not a failed transfer";
  EXPECT_EQ("abc", readAll(stream, 8));
  EXPECT_EQ(0, stream->operations->release(stream));
}

TEST_F(HostStreamTest, TruncateAfterRewriteDropsTheOldTail) {
  const std::string file = path("rewrite.xml");
  writeWholeFile(file, "<document>a long old text</document>");
  HostStream *stream = open(file, HOST_ACCESS_READ_WRITE);
  ASSERT_NE(nullptr, stream);
  EXPECT_FALSE(readAll(stream, 10).empty());
  EXPECT_EQ(0, stream->operations->seek(stream, 0, 0, 0, 0));
  EXPECT_EQ(0, stream->operations->truncate(stream, 0, 0));
  EXPECT_EQ(0, write(stream, "<d/>"));
  EXPECT_EQ(0, stream->operations->flush(stream));
  EXPECT_EQ(0, stream->operations->truncate(stream, 0, 0)) << "cuts at the current position";
  EXPECT_EQ(0u, stream->error);
  EXPECT_EQ(0, stream->operations->release(stream));
  EXPECT_EQ("<d/>", readWholeFile(file));
}

TEST_F(HostStreamTest, WriteToAFullDeviceSetsTheErrorWord) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  // A short write stays in the buffer until the flush finds the device full.
  HostStream *small = open("/dev/full", HOST_ACCESS_WRITE);
  ASSERT_NE(nullptr, small);
  EXPECT_EQ(0, write(small, "<a/>"));
  EXPECT_EQ(-1, small->operations->flush(small));
  EXPECT_EQ(HOST_STREAM_DEVICE_FULL, small->error);
  small->operations->release(small);

  // A write larger than the buffer fails at once; the first failure stays.
  HostStream *large = open("/dev/full", HOST_ACCESS_WRITE);
  ASSERT_NE(nullptr, large);
  EXPECT_EQ(-1, write(large, std::string(1 << 20, 'x')));
  EXPECT_EQ(HOST_STREAM_DEVICE_FULL, large->error);
  EXPECT_EQ(-1, write(large, std::string(1 << 20, 'x')));
  EXPECT_EQ(HOST_STREAM_DEVICE_FULL, large->error);
  large->operations->release(large);
}

TEST_F(HostStreamTest, ReadingAWriteOnlyStreamSetsTheErrorWord) {
  const std::string file = path("write-only.xml");
  HostStream *out = open(file, HOST_ACCESS_WRITE);
  ASSERT_NE(nullptr, out);
  char buffer[16];
  EXPECT_EQ(0u, out->operations->read(out, buffer, sizeof buffer));
  EXPECT_EQ(HOST_STREAM_FAILED, out->error);
  EXPECT_EQ(0, out->operations->release(out));
}

TEST_F(HostStreamTest, MissingFileOrFolderGivesNoStreamAndItsErrno) {
  uint32_t work_word = 0;
  EXPECT_EQ(nullptr, open(path("missing.xml"), HOST_ACCESS_READ, &work_word));
  EXPECT_EQ(static_cast<uint32_t>(ENOENT), work_word);
  EXPECT_EQ(nullptr, open(path("missing.xml"), HOST_ACCESS_READ_WRITE, &work_word));
  EXPECT_EQ(nullptr, open(path("nowhere/x.xml"), HOST_ACCESS_WRITE, &work_word));
  EXPECT_EQ(nullptr, open(folder_, HOST_ACCESS_READ, &work_word)) << "a folder is no file";
  EXPECT_EQ(static_cast<uint32_t>(EISDIR), work_word);
}

TEST_F(HostStreamTest, UnknownAccessOrReservedWordGivesNoStream) {
  const std::string file = path("access.xml");
  writeWholeFile(file, "x");
  HostNameHandle *name = host_open_name(file.data(), static_cast<uint32_t>(file.size()),
                                        nullptr, HOST_NAME_IS_FILE);
  ASSERT_NE(nullptr, name);
  for (int32_t access : {0, 2, 4, 11, -1}) {
    EXPECT_EQ(nullptr, host_create_stream(0, name, access, nullptr)) << "access " << access;
  }
  EXPECT_EQ(nullptr, host_create_stream(1, name, HOST_ACCESS_READ, nullptr));
  EXPECT_EQ(nullptr, host_create_stream(0, nullptr, HOST_ACCESS_READ, nullptr));
  host_release_name(name);
  host_release_name(nullptr);
}

TEST_F(HostStreamTest, NamesArePaddedCobolFields) {
  const std::string file = path("padded.xml");
  writeWholeFile(file, "padded");
  const std::string padded = file + std::string(20, ' ');
  HostStream *stream = open(padded, HOST_ACCESS_READ);
  ASSERT_NE(nullptr, stream) << "trailing spaces are not part of the name";
  EXPECT_EQ("padded", readAll(stream, 16));
  stream->operations->release(stream);

  std::string nul_padded = file;
  nul_padded.append(4, '\0');
  stream = open(nul_padded, HOST_ACCESS_READ);
  ASSERT_NE(nullptr, stream) << "trailing NUL bytes are not part of the name";
  stream->operations->release(stream);
}

TEST(HostNameTest, UnusableNamesGiveNoHandle) {
  struct Case {
    const char *label;
    std::string name;
  };
  const Case cases[] = {
      {"empty", ""},
      {"spaces only", "     "},
      {"NUL inside", std::string("/tmp/a\0b.xml", 12)},
      {"longer than the limit", std::string(HOST_NAME_MAX_LENGTH + 1, 'a')},
  };
  for (const Case &item : cases) {
    uint32_t work_word = 0;
    EXPECT_EQ(nullptr, host_open_name(item.name.data(), static_cast<uint32_t>(item.name.size()),
                                      &work_word, HOST_NAME_IS_FILE))
        << item.label;
    EXPECT_NE(0u, work_word) << item.label;
  }
  EXPECT_EQ(nullptr, host_open_name(nullptr, 4, nullptr, HOST_NAME_IS_FILE));
  HostNameHandle *longest = host_open_name(std::string(HOST_NAME_MAX_LENGTH, 'a').data(),
                                           HOST_NAME_MAX_LENGTH, nullptr, HOST_NAME_IS_FILE);
  EXPECT_NE(nullptr, longest) << "a name of exactly the limit is accepted";
  host_release_name(longest);
}

// Points a standard descriptor at a file for the life of the object.
class RedirectedDescriptor {
 public:
  RedirectedDescriptor(int descriptor, const std::string &path, int flags)
      : descriptor_(descriptor), saved_(dup(descriptor)) {
    const int file = ::open(path.c_str(), flags, 0600);
    dup2(file, descriptor_);
    close(file);
  }
  ~RedirectedDescriptor() {
    dup2(saved_, descriptor_);
    close(saved_);
  }

 private:
  int descriptor_;
  int saved_;
};

TEST_F(HostStreamTest, StandardOutputNameWritesToStdoutAndLeavesItOpen) {
  const std::string file = path("stdout.txt");
  std::fflush(stdout);
  {
    RedirectedDescriptor redirect(STDOUT_FILENO, file, O_WRONLY | O_CREAT | O_TRUNC);
    HostStream *out = open(HOST_STANDARD_OUTPUT_NAME, HOST_ACCESS_WRITE);
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(0, write(out, "Content-Type: text/xml\r\n\r\n<a/>"));
    EXPECT_EQ(0, out->operations->flush(out));
    EXPECT_EQ(0u, out->error);
    EXPECT_EQ(0, out->operations->release(out));
    EXPECT_GE(std::fputs("|still open", stdout), 0);
    std::fflush(stdout);
  }
  EXPECT_EQ("Content-Type: text/xml\r\n\r\n<a/>|still open", readWholeFile(file));
  EXPECT_EQ(nullptr, open(HOST_STANDARD_OUTPUT_NAME, HOST_ACCESS_READ));
}

TEST_F(HostStreamTest, StandardInputNameReadsStdin) {
  const std::string file = path("stdin.txt");
  writeWholeFile(file, "<cgi>input</cgi>");
  {
    RedirectedDescriptor redirect(STDIN_FILENO, file, O_RDONLY);
    std::clearerr(stdin);
    HostStream *in = open(HOST_STANDARD_INPUT_NAME, HOST_ACCESS_READ);
    ASSERT_NE(nullptr, in);
    EXPECT_EQ("<cgi>input</cgi>", readAll(in, 5));
    EXPECT_EQ(-1, in->operations->seek(in, 0, 0, 0, 0)) << "standard input does not seek";
    EXPECT_EQ(0, in->operations->release(in));
    std::clearerr(stdin);
  }
  EXPECT_EQ(nullptr, open(HOST_STANDARD_INPUT_NAME, HOST_ACCESS_WRITE));
  EXPECT_EQ(nullptr, open(HOST_STANDARD_INPUT_NAME, HOST_ACCESS_READ_WRITE));
}

// ---- cobstringconvert ------------------------------------------------------

// Sets CBLXML_PROGRAM_CHARSET for the life of the object (null: unset).
class ProgramCharset {
 public:
  explicit ProgramCharset(const char *charset) {
    if (const char *old = std::getenv(HOST_PROGRAM_CHARSET_VARIABLE)) old_ = old, had_ = true;
    if (charset != nullptr) {
      setenv(HOST_PROGRAM_CHARSET_VARIABLE, charset, 1);
    } else {
      unsetenv(HOST_PROGRAM_CHARSET_VARIABLE);
    }
  }
  ~ProgramCharset() {
    if (had_) {
      setenv(HOST_PROGRAM_CHARSET_VARIABLE, old_.c_str(), 1);
    } else {
      unsetenv(HOST_PROGRAM_CHARSET_VARIABLE);
    }
  }

 private:
  std::string old_;
  bool had_ = false;
};

struct Converted {
  int32_t result;
  std::string text;
};

// Probes the length, then converts into a buffer of exactly that size.
Converted convert(const std::string &source, int32_t from, int32_t to) {
  uint32_t length = 0xDEADBEEF;
  uint32_t work_word = 0;
  int32_t result = cobstringconvert(source.data(), static_cast<uint32_t>(source.size()), from,
                                    nullptr, &length, to, 0, &work_word);
  if (result != HOST_CONVERT_OK) {
    EXPECT_EQ(0u, length);
    return {result, ""};
  }
  std::string destination(length, '\0');
  uint32_t capacity = length;
  result = cobstringconvert(source.data(), static_cast<uint32_t>(source.size()), from,
                            destination.data(), &capacity, to, 0, &work_word);
  EXPECT_EQ(length, capacity) << "the probe gives the length written";
  EXPECT_EQ(0u, work_word);
  destination.resize(capacity);
  return {result, destination};
}

TEST(CobStringConvertTest, ConvertsBetweenTheProgramSetAndUtf8) {
  ProgramCharset charset(nullptr);
  struct Case {
    const char *label;
    std::string source;
    int32_t from, to;
    int32_t result;
    std::string expected;
  };
  const Case cases[] = {
      {"space probe", " ", HOST_CODE_PROGRAM, HOST_CODE_UTF8, HOST_CONVERT_OK, " "},
      {"latin letters to UTF-8", "caf\xE9", HOST_CODE_PROGRAM, HOST_CODE_UTF8, HOST_CONVERT_OK,
       "caf\xC3\xA9"},
      {"UTF-8 to latin letters", "caf\xC3\xA9", HOST_CODE_UTF8, HOST_CODE_PROGRAM,
       HOST_CONVERT_OK, "caf\xE9"},
      {"empty source", "", HOST_CODE_PROGRAM, HOST_CODE_UTF8, HOST_CONVERT_OK, ""},
      {"same code copies", "caf\xE9", HOST_CODE_PROGRAM, HOST_CODE_PROGRAM, HOST_CONVERT_OK,
       "caf\xE9"},
      {"broken UTF-8", "ab\xC3(", HOST_CODE_UTF8, HOST_CODE_PROGRAM, HOST_CONVERT_INVALID_INPUT,
       ""},
      {"UTF-8 cut inside a character", "ab\xE2\x82", HOST_CODE_UTF8, HOST_CODE_PROGRAM,
       HOST_CONVERT_INVALID_INPUT, ""},
      {"character the program set lacks", "\xE2\x82\xAC", HOST_CODE_UTF8, HOST_CODE_PROGRAM,
       HOST_CONVERT_INVALID_INPUT, ""},
      {"unknown source code", "a", 1, HOST_CODE_UTF8, HOST_CONVERT_BAD_ARGUMENTS, ""},
      {"unknown destination code", "a", HOST_CODE_PROGRAM, 2, HOST_CONVERT_BAD_ARGUMENTS, ""},
  };
  for (const Case &item : cases) {
    const Converted converted = convert(item.source, item.from, item.to);
    EXPECT_EQ(item.result, converted.result) << item.label;
    EXPECT_EQ(item.expected, converted.text) << item.label;
  }
}

TEST(CobStringConvertTest, EveryByteOfTheDefaultSetRoundTrips) {
  ProgramCharset charset(nullptr);
  EXPECT_STREQ(HOST_DEFAULT_PROGRAM_CHARSET, host_program_charset());
  std::string all_bytes;
  for (int byte = 0; byte < 256; ++byte) all_bytes.push_back(static_cast<char>(byte));
  const Converted utf8 = convert(all_bytes, HOST_CODE_PROGRAM, HOST_CODE_UTF8);
  ASSERT_EQ(HOST_CONVERT_OK, utf8.result);
  EXPECT_EQ(128u + 2u * 128u, utf8.text.size());
  const Converted back = convert(utf8.text, HOST_CODE_UTF8, HOST_CODE_PROGRAM);
  ASSERT_EQ(HOST_CONVERT_OK, back.result);
  EXPECT_EQ(all_bytes, back.text);
}

TEST(CobStringConvertTest, LongTextsConvertWhole) {
  ProgramCharset charset(nullptr);
  const std::string source(100000, '\xE9');
  const Converted utf8 = convert(source, HOST_CODE_PROGRAM, HOST_CODE_UTF8);
  ASSERT_EQ(HOST_CONVERT_OK, utf8.result);
  std::string expected;
  for (int index = 0; index < 100000; ++index) expected += "\xC3\xA9";
  EXPECT_EQ(expected, utf8.text);
}

TEST(CobStringConvertTest, SmallDestinationReportsTheLengthNeeded) {
  ProgramCharset charset(nullptr);
  char destination[8] = {};
  uint32_t capacity = 4;
  EXPECT_EQ(HOST_CONVERT_DESTINATION_FULL,
            cobstringconvert("caf\xE9", 4, HOST_CODE_PROGRAM, destination, &capacity,
                             HOST_CODE_UTF8, 0, nullptr));
  EXPECT_EQ(5u, capacity);
  EXPECT_EQ(0, std::memcmp(destination, "caf", 3)) << "whole characters only";
  EXPECT_EQ('\0', destination[4]) << "nothing past the capacity";

  capacity = 2;
  EXPECT_EQ(HOST_CONVERT_DESTINATION_FULL,
            cobstringconvert("abc", 3, HOST_CODE_PROGRAM, destination, &capacity,
                             HOST_CODE_PROGRAM, 0, nullptr));
  EXPECT_EQ(3u, capacity);
}

TEST(CobStringConvertTest, BadArgumentsAreRefused) {
  uint32_t length = 7;
  EXPECT_EQ(HOST_CONVERT_BAD_ARGUMENTS,
            cobstringconvert("a", 1, HOST_CODE_PROGRAM, nullptr, nullptr, HOST_CODE_UTF8, 0,
                             nullptr));
  EXPECT_EQ(HOST_CONVERT_BAD_ARGUMENTS,
            cobstringconvert("a", 1, HOST_CODE_PROGRAM, nullptr, &length, HOST_CODE_UTF8, 1,
                             nullptr));
  EXPECT_EQ(0u, length);
  EXPECT_EQ(HOST_CONVERT_BAD_ARGUMENTS,
            cobstringconvert(nullptr, 1, HOST_CODE_PROGRAM, nullptr, &length, HOST_CODE_UTF8,
                             0, nullptr));
  EXPECT_EQ(HOST_CONVERT_OK, cobstringconvert(nullptr, 0, HOST_CODE_PROGRAM, nullptr, &length,
                                              HOST_CODE_UTF8, 0, nullptr));
}

TEST(CobStringConvertTest, EbcdicProgramSet) {
  ProgramCharset charset("IBM037");
  EXPECT_STREQ("IBM037", host_program_charset());
  EXPECT_NE(0, host_program_charset_is_ebcdic());
  const Converted ebcdic = convert("A0 z", HOST_CODE_UTF8, HOST_CODE_PROGRAM);
  ASSERT_EQ(HOST_CONVERT_OK, ebcdic.result);
  EXPECT_EQ("\xC1\xF0\x40\xA9", ebcdic.text);
  const Converted utf8 = convert(ebcdic.text, HOST_CODE_PROGRAM, HOST_CODE_UTF8);
  EXPECT_EQ("A0 z", utf8.text);
}

TEST(CobStringConvertTest, UnknownProgramSetHasNoConverter) {
  ProgramCharset charset("NO-SUCH-CHARSET");
  uint32_t length = 0;
  uint32_t work_word = 0;
  EXPECT_EQ(HOST_CONVERT_NO_CONVERTER, cobstringconvert(" ", 1, HOST_CODE_PROGRAM, nullptr,
                                                        &length, HOST_CODE_UTF8, 0, &work_word));
  EXPECT_NE(0u, work_word);
  EXPECT_EQ(0, host_program_charset_is_ebcdic());
}

// The converter keeps the names it was opened for in fixed buffers, so that
// no lookup allocates (and none can throw out of the C entry): a longer name
// is opened afresh on each call and converts the same.
TEST(CobStringConvertTest, ProgramSetNamesOfAnyLengthConvert) {
  std::string long_name = "ISO-8859-1";
  for (int suffix = 0; suffix < 30; ++suffix) long_name += "//TRANSLIT";
  struct Case {
    std::string charset;
    std::string program_bytes;  // of "\u00E9\u00E8"
  };
  const Case cases[] = {
      {long_name, "\xE9\xE8"}, {"ISO-8859-1", "\xE9\xE8"}, {long_name, "\xE9\xE8"},
      {"IBM037", "\x51\x54"},  {long_name, "\xE9\xE8"},
  };
  for (const Case &item : cases) {
    ProgramCharset charset(item.charset.c_str());
    const Converted program = convert("\xC3\xA9\xC3\xA8", HOST_CODE_UTF8, HOST_CODE_PROGRAM);
    EXPECT_EQ(HOST_CONVERT_OK, program.result) << item.charset;
    EXPECT_EQ(item.program_bytes, program.text) << item.charset;
    EXPECT_EQ("\xC3\xA9\xC3\xA8", convert(program.text, HOST_CODE_PROGRAM, HOST_CODE_UTF8).text)
        << item.charset;
  }
}

// Everything a call leaves behind: status, reported length, error word and
// the destination's bytes (a pattern marks what was not written).
struct CallOutcome {
  int32_t result;
  uint32_t length;
  uint32_t work_word;
  std::string destination;
};

CallOutcome callConvert(const std::string &source, int32_t from, int32_t to,
                        bool into_destination, uint32_t capacity) {
  std::string destination(capacity + 8, '\x5A');
  uint32_t length = into_destination ? capacity : 0xDEADBEEF;
  uint32_t work_word = 0xDEADBEEF;
  int32_t result = cobstringconvert(source.data(), static_cast<uint32_t>(source.size()), from,
                                    into_destination ? destination.data() : nullptr, &length, to,
                                    0, &work_word);
  return {result, length, work_word, destination};
}

// The fast paths give what iconv gives, byte for byte: every input below in
// both directions, into no destination (the length probe), one of the exact
// size and every smaller one, for the names with a fast path, an
// ASCII-based set without one, a set that fails the ASCII probe and EBCDIC.
// The ASCII prefix of texts of every length up to three words, with no
// high byte and with one at each position (any byte of 0x80 or more).
TEST(CharsetFastPathsTest, AsciiPrefixEndsAtTheFirstHighByte) {
  for (size_t length = 0; length <= 24; ++length) {
    std::string text(length, 'a');
    EXPECT_EQ(length, host_ascii_prefix(text.data(), length)) << length;
    for (size_t high = 0; high < length; ++high) {
      for (unsigned char byte : {0x80, 0xC3, 0xFF}) {
        std::string marked = text;
        marked[high] = static_cast<char>(byte);
        EXPECT_EQ(high, host_ascii_prefix(marked.data(), length)) << length << " at " << high;
      }
    }
  }
}

TEST(CobStringConvertTest, FastPathsGiveWhatIconvGives) {
  const char *const charsets[] = {"ISO-8859-1", "latin1", "UTF-8", "utf8", "CP1252",
                                  "ISO-8859-15", "ASCII", "UTF-7", "IBM037"};
  std::string all_bytes;
  for (int byte = 0; byte < 256; ++byte) all_bytes.push_back(static_cast<char>(byte));
  const std::string inputs[] = {
      "",
      "plain ASCII text 0123456789 +-~",
      std::string("nul\0inside", 11),
      "caf\xC3\xA9 cr\xC3\xA8me",
      "\xC3\xBF\xC2\x80\xC2\xA0",
      "euro \xE2\x82\xAC sign",
      "\xF0\x9F\x98\x80 emoji",
      "\xEF\xBB\xBF byte-order mark",
      "\xEF\xBF\xBE\xEF\xBF\xBF noncharacters",
      "overlong \xC0\x80 nul",
      "overlong \xC1\xBF",
      "overlong \xE0\x80\x80",
      "overlong \xF0\x80\x80\x80",
      "surrogate \xED\xA0\x80",
      "surrogate \xED\xBF\xBF",
      "beyond \xF4\x90\x80\x80",
      "lead \xF5\x80\x80\x80",
      "stray \x80 continuation",
      "cut at the end \xE2\x82",
      "cut at the end \xC3",
      "cut inside \xE2\x82 text",
      "\xC3(",
      "latin bytes \xE9\xE8\xFF",
      all_bytes,
  };
  for (const char *charset_name : charsets) {
    ProgramCharset charset(charset_name);
    for (const std::string &input : inputs) {
      for (int32_t from : {HOST_CODE_UTF8, HOST_CODE_PROGRAM}) {
        const int32_t to = from == HOST_CODE_UTF8 ? HOST_CODE_PROGRAM : HOST_CODE_UTF8;
        host_use_conversion_fast_paths(0);
        const CallOutcome probe = callConvert(input, from, to, false, 0);
        host_use_conversion_fast_paths(1);
        const CallOutcome fast_probe = callConvert(input, from, to, false, 0);
        const std::string label = std::string(charset_name) + (from == HOST_CODE_UTF8
                                                                   ? " from UTF-8: "
                                                                   : " to UTF-8: ") +
                                  input.substr(0, 24);
        ASSERT_EQ(probe.result, fast_probe.result) << label;
        ASSERT_EQ(probe.length, fast_probe.length) << label;
        ASSERT_EQ(probe.work_word, fast_probe.work_word) << label;
        const uint32_t full = probe.result == HOST_CONVERT_OK ? probe.length
                                                               : static_cast<uint32_t>(
                                                                     input.size() * 4 + 4);
        for (uint32_t capacity = full + 1; capacity-- > 0;) {
          host_use_conversion_fast_paths(0);
          const CallOutcome general = callConvert(input, from, to, true, capacity);
          host_use_conversion_fast_paths(1);
          const CallOutcome fast = callConvert(input, from, to, true, capacity);
          ASSERT_EQ(general.result, fast.result) << label << " capacity " << capacity;
          ASSERT_EQ(general.length, fast.length) << label << " capacity " << capacity;
          ASSERT_EQ(general.work_word, fast.work_word) << label << " capacity " << capacity;
          ASSERT_EQ(general.destination, fast.destination) << label << " capacity " << capacity;
        }
      }
    }
  }
  host_use_conversion_fast_paths(1);
}

TEST(ProgramCharsetTest, EmptySettingMeansTheDefault) {
  ProgramCharset charset("");
  EXPECT_STREQ(HOST_DEFAULT_PROGRAM_CHARSET, host_program_charset());
  EXPECT_EQ(0, host_program_charset_is_ebcdic());
}

// Without the setting the process's locale decides: its LC_CTYPE, or where
// that is "C" (as GnuCOBOL's runtime leaves it after setting the locale
// from the environment) its LC_COLLATE; the C locale names no character
// set, so ISO-8859-1 stays.  The test process's locale is put back after.
TEST(ProgramCharsetTest, WithoutTheSettingTheLocaleNamesTheCharset) {
  ProgramCharset charset(nullptr);
  const std::string ctype = setlocale(LC_CTYPE, nullptr);
  const std::string collate = setlocale(LC_COLLATE, nullptr);
  struct Case {
    const char *ctype, *collate, *expected;
  };
  const Case cases[] = {
      {"C", "C", HOST_DEFAULT_PROGRAM_CHARSET},
      {"C.UTF-8", "C", "UTF-8"},
      {"C", "C.UTF-8", "UTF-8"},  // GnuCOBOL's runtime after start-up
      {"POSIX", "POSIX", HOST_DEFAULT_PROGRAM_CHARSET},
  };
  for (const Case &row : cases) {
    SCOPED_TRACE(std::string(row.ctype) + " / " + row.collate);
    ASSERT_NE(nullptr, setlocale(LC_CTYPE, row.ctype));
    ASSERT_NE(nullptr, setlocale(LC_COLLATE, row.collate));
    EXPECT_STREQ(row.expected, host_program_charset());
    // A program's UTF-8 literal reaches UTF-8 unchanged in a UTF-8 locale.
    const char cafe[] = "Caf\xC3\xA9";
    char converted[16] = {};
    uint32_t length = sizeof converted;
    ASSERT_EQ(HOST_CONVERT_OK, cobstringconvert(cafe, 5, HOST_CODE_PROGRAM, converted, &length,
                                                HOST_CODE_UTF8, 0, nullptr));
    EXPECT_EQ(std::strcmp(row.expected, "UTF-8") == 0 ? 5u : 7u, length);
  }
  // The setting still comes first.
  {
    ProgramCharset latin9("ISO-8859-15");
    EXPECT_STREQ("ISO-8859-15", host_program_charset());
  }
  setlocale(LC_CTYPE, ctype.c_str());
  setlocale(LC_COLLATE, collate.c_str());
}

TEST(ProgramCharsetTest, APinnedSettingHoldsUntilTheOutermostUnpin) {
  ProgramCharset charset("IBM1140");
  host_pin_program_charset();
  EXPECT_EQ(HOST_SET_GENERAL, host_program_set_kind());
  setenv(HOST_PROGRAM_CHARSET_VARIABLE, "UTF-8", 1);
  host_pin_program_charset();  // nested: the outer pin's setting stays
  EXPECT_STREQ("IBM1140", host_program_charset());
  EXPECT_EQ(HOST_SET_GENERAL, host_program_set_kind());
  host_unpin_program_charset();
  EXPECT_STREQ("IBM1140", host_program_charset());
  host_unpin_program_charset();
  EXPECT_STREQ("UTF-8", host_program_charset());
  EXPECT_EQ(HOST_SET_UTF8, host_program_set_kind());
  host_unpin_program_charset();  // one too many: no effect
  EXPECT_STREQ("UTF-8", host_program_charset());
}

TEST(ProgramCharsetTest, SetKindsOfTheProgramSets) {
  const struct {
    const char *charset;
    int kind;
  } cases[] = {
      {nullptr, HOST_SET_LATIN1},         {"latin1", HOST_SET_LATIN1},
      {"UTF-8", HOST_SET_UTF8},           {"CP1252", HOST_SET_ASCII_BASED},
      {"IBM1140", HOST_SET_GENERAL},      {"UTF-7", HOST_SET_GENERAL},
      {"NO-SUCH-SET", HOST_SET_GENERAL},
  };
  for (const auto &row : cases) {
    ProgramCharset charset(row.charset);
    EXPECT_EQ(row.kind, host_program_set_kind()) << (row.charset ? row.charset : "(unset)");
    host_pin_program_charset();
    EXPECT_EQ(row.kind, host_program_set_kind()) << "pinned";
    host_use_conversion_fast_paths(0);
    EXPECT_EQ(HOST_SET_GENERAL, host_program_set_kind()) << "fast paths off";
    host_use_conversion_fast_paths(1);
    EXPECT_EQ(row.kind, host_program_set_kind()) << "pinned, again";
    host_unpin_program_charset();
  }
}

// Each outermost pin finds the setting as the environment holds it then,
// whatever changed it since the pin before: setenv, unsetenv, putenv of a
// program's own string, a write into that string's value or name, other
// variables added and removed around it.  (A string that putenv made some
// other variable, written in place into this one, is the one change left
// to the next change of the environment's entries.)
TEST(ProgramCharsetTest, EachPinFindsTheSettingOfItsMoment) {
  ProgramCharset charset(nullptr);
  // The setting and the set kind that a pin finds.
  auto pinned = []() {
    host_pin_program_charset();
    std::string setting = host_program_charset() + std::string(" ") +
                          std::to_string(host_program_set_kind());
    host_unpin_program_charset();
    return setting;
  };
  static char own_entry[] = "CBLXML_PROGRAM_CHARSET=UTF-8\0\0\0\0\0\0\0\0";
  const struct {
    const char *title;
    void (*change)();
    const char *expected;
    int kind;
  } steps[] = {
      {"unset", [] {}, HOST_DEFAULT_PROGRAM_CHARSET, HOST_SET_LATIN1},
      {"unset, again", [] {}, HOST_DEFAULT_PROGRAM_CHARSET, HOST_SET_LATIN1},
      {"set", [] { setenv(HOST_PROGRAM_CHARSET_VARIABLE, "CP1252", 1); },
       "CP1252", HOST_SET_ASCII_BASED},
      {"set, again", [] {}, "CP1252", HOST_SET_ASCII_BASED},
      {"overwritten", [] { setenv(HOST_PROGRAM_CHARSET_VARIABLE, "IBM1140", 1); },
       "IBM1140", HOST_SET_GENERAL},
      {"another variable added",
       [] { setenv("CBLXML_TEST_OTHER_VARIABLE", "1", 1); }, "IBM1140", HOST_SET_GENERAL},
      {"another variable removed", [] { unsetenv("CBLXML_TEST_OTHER_VARIABLE"); },
       "IBM1140", HOST_SET_GENERAL},
      {"removed", [] { unsetenv(HOST_PROGRAM_CHARSET_VARIABLE); },
       HOST_DEFAULT_PROGRAM_CHARSET, HOST_SET_LATIN1},
      {"the program's own string", [] { putenv(own_entry); }, "UTF-8", HOST_SET_UTF8},
      {"that string written into",
       [] { std::memcpy(own_entry + sizeof HOST_PROGRAM_CHARSET_VARIABLE, "CP1252", 7); },
       "CP1252", HOST_SET_ASCII_BASED},
      {"that string renamed", [] { own_entry[0] = 'X'; },
       HOST_DEFAULT_PROGRAM_CHARSET, HOST_SET_LATIN1},
      {"that string named again, and the setting set",
       [] {
         own_entry[0] = 'C';
         setenv(HOST_PROGRAM_CHARSET_VARIABLE, "CP1252", 1);
       },
       "CP1252", HOST_SET_ASCII_BASED},
      {"a string of the program's once more", [] { putenv(own_entry); },
       "CP1252", HOST_SET_ASCII_BASED},
      {"emptied", [] { own_entry[sizeof HOST_PROGRAM_CHARSET_VARIABLE] = '\0'; },
       HOST_DEFAULT_PROGRAM_CHARSET, HOST_SET_LATIN1},
      {"removed after a variable before it went",
       [] {
         unsetenv(HOST_PROGRAM_CHARSET_VARIABLE);
         setenv("CBLXML_TEST_OTHER_VARIABLE", "1", 1);
         unsetenv("CBLXML_TEST_OTHER_VARIABLE");
         setenv(HOST_PROGRAM_CHARSET_VARIABLE, "latin1", 1);
       },
       "latin1", HOST_SET_LATIN1},
  };
  for (const auto &step : steps) {
    step.change();
    EXPECT_EQ(step.expected + (" " + std::to_string(step.kind)), pinned()) << step.title;
    EXPECT_STREQ(step.expected, host_program_charset()) << step.title << ", unpinned";
  }
}

TEST(ProgramCharsetTest, ASettingTooLongToPinIsReadOnEveryCall) {
  const std::string long_name(200, 'X');
  ProgramCharset charset(long_name.c_str());
  host_pin_program_charset();
  EXPECT_EQ(long_name, host_program_charset());
  setenv(HOST_PROGRAM_CHARSET_VARIABLE, "UTF-8", 1);
  EXPECT_STREQ("UTF-8", host_program_charset());
  host_unpin_program_charset();
}

TEST(ProgramCharsetTest, EbcdicCodePagesAreRecognisedByTheirBytes) {
  struct Case {
    const char *charset;
    int is_ebcdic;
  };
  const Case cases[] = {
      {"IBM037", 1},   {"CP037", 1},      {"IBM1140", 1},     {"IBM500", 1},
      {"IBM1047", 1},  {"EBCDIC-US", 1},  {"ISO-8859-1", 0},  {"UTF-8", 0},
      {"ASCII", 0},    {"CP1252", 0},     {"IBM850", 0},      {"NO-SUCH-CHARSET", 0},
  };
  for (const Case &item : cases) {
    EXPECT_EQ(item.is_ebcdic, host_charset_is_ebcdic(item.charset) != 0) << item.charset;
  }
  EXPECT_EQ(0, host_charset_is_ebcdic(nullptr));
}

// ---- Environment, lock, exception service ---------------------------------

TEST(HostEnvironmentTest, ValueOfAVariable) {
  setenv("CBLXML_TEST_CONTENT_LENGTH", "42", 1);
  EXPECT_STREQ("42", host_environment_value("CBLXML_TEST_CONTENT_LENGTH"));
  unsetenv("CBLXML_TEST_CONTENT_LENGTH");
  EXPECT_EQ(nullptr, host_environment_value("CBLXML_TEST_CONTENT_LENGTH"));
  EXPECT_EQ(nullptr, host_environment_value(nullptr));
}

TEST(HostEnvironmentTest, DocumentLimitSettings) {
  struct Case {
    const char *setting;  // null: not set
    uint32_t limit;
  } cases[] = {
      {nullptr, HOST_LONGEST_DOCUMENT}, {"", HOST_LONGEST_DOCUMENT},
      {"1", 1},                         {"4096", 4096},
      {"64k", 65536},                   {"2M", 2u << 20},
      {"3G", 3u << 30},                 {"4294967294", HOST_LONGEST_DOCUMENT},
      {"4294967295", HOST_LONGEST_DOCUMENT}, {"4G", HOST_LONGEST_DOCUMENT},
      {"0", HOST_LONGEST_DOCUMENT},     {"-5", HOST_LONGEST_DOCUMENT},
      {" 5", HOST_LONGEST_DOCUMENT},    {"5 ", HOST_LONGEST_DOCUMENT},
      {"5KB", HOST_LONGEST_DOCUMENT},   {"99999999999999999999", HOST_LONGEST_DOCUMENT},
  };
  for (const Case &row : cases) {
    SCOPED_TRACE(row.setting != nullptr ? row.setting : "(not set)");
    if (row.setting != nullptr) setenv(HOST_DOCUMENT_LIMIT_VARIABLE, row.setting, 1);
    else unsetenv(HOST_DOCUMENT_LIMIT_VARIABLE);
    EXPECT_EQ(host_document_limit(), row.limit);
  }
  unsetenv(HOST_DOCUMENT_LIMIT_VARIABLE);
}

TEST(HostLockTest, RecursiveAndExclusive) {
  CBL_THREAD_LOCK();
  CBL_THREAD_LOCK();
  CBL_THREAD_UNLOCK();
  CBL_THREAD_UNLOCK();

  long counter = 0;  // plain: only the lock protects it
  std::vector<std::thread> threads;
  for (int thread = 0; thread < 8; ++thread) {
    threads.emplace_back([&counter] {
      for (int round = 0; round < 10000; ++round) {
        CBL_THREAD_LOCK();
        ++counter;
        CBL_THREAD_UNLOCK();
      }
    });
  }
  for (std::thread &thread : threads) thread.join();
  EXPECT_EQ(80000, counter);
}

int32_t serviceReturningSeven() { return 7; }

TEST(HostExceptionServiceTest, ReturnsTheServiceValue) {
  EXPECT_EQ(0, host_exception_service(host_pending_exception, 0, 0));
  EXPECT_EQ(0, host_exception_service(nullptr, 0, 0));
  EXPECT_EQ(7, host_exception_service(serviceReturningSeven, 0, 0));
}

}  // namespace
