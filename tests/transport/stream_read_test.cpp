// Document loading from a stream: the buffer's growth from 4096 bytes and
// its trimming, a failing stream, and the CGI input limited by
// CONTENT_LENGTH, read from the real standard input of a child process.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/host_runtime.h"
#include "base/memory.h"
#include "transport/document_load.h"
#include "xmlfile/xmlfile_fixture.hpp"
#include "support/allocation_sweep.hpp"

namespace {

using cblxml_test::ScratchFolder;

HostStream *openStream(const std::string &path, int32_t access) {
  HostNameHandle *name = host_open_name(path.data(), uint32_t(path.size()), nullptr,
                                        HOST_NAME_IS_FILE);
  if (name == nullptr) return nullptr;
  HostStream *stream = host_create_stream(0, name, access, nullptr);
  host_release_name(name);
  return stream;
}

std::string patterned(size_t length) {
  std::string text(length, ' ');
  for (size_t i = 0; i < length; ++i) text[i] = char('a' + i % 26);
  return text;
}

struct ReadCase {
  size_t length;
  size_t smallest_block;  // the buffer holds at least this many bytes
  size_t largest_block;   // and fewer than this many
};

TEST(DocumentStreamRead, GrowsByDoublingAndTrimsLargeUnusedRoom) {
  const ReadCase cases[] = {
      {0, 4097, 4097 + 64},    // at its end: an empty text
      {100, 4097, 4097 + 64},  // the first buffer is kept
      {4095, 4097, 4097 + 64},
      {4096, 8193, 8193 + 64}, // doubled; 4096 unused is not more than 4096
      {4097, 8193, 8193 + 64},
      {10000, 10001, 10001 + 64},  // 16384 capacity trimmed to the text
      {100000, 100001, 100001 + 4096},  // large blocks are whole pages
  };
  ScratchFolder folder;
  for (const ReadCase &row : cases) {
    SCOPED_TRACE(row.length);
    const std::string content = patterned(row.length);
    HostStream *stream = openStream(folder.write("doc.xml", content), HOST_ACCESS_READ);
    ASSERT_NE(stream, nullptr);
    char *text = nullptr;
    uint32_t length = 99;
    ASSERT_EQ(readWholeStream(stream, DOCUMENT_READ_UNLIMITED, &text, &length), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(length, row.length);
    EXPECT_EQ(std::string(text, length), content);
    EXPECT_EQ(text[length], '\0');
    const size_t block = malloc_usable_size(text);
    EXPECT_GE(block, row.smallest_block);
    EXPECT_LT(block, row.largest_block);
    cblxml_free(text);
    stream->operations->release(stream);
  }
}

TEST(DocumentStreamRead, LimitStopsTheReadAndSizesTheBuffer) {
  ScratchFolder folder;
  const std::string content = patterned(5000);
  HostStream *stream = openStream(folder.write("doc.xml", content), HOST_ACCESS_READ);
  ASSERT_NE(stream, nullptr);
  char *text = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(readWholeStream(stream, 100, &text, &length), 0);
  EXPECT_EQ(length, 100u);
  EXPECT_EQ(std::string(text, length), content.substr(0, 100));
  EXPECT_LT(malloc_usable_size(text), 101u + 32);
  cblxml_free(text);
  stream->operations->release(stream);
}

// A host stream over a text whose reads give 1, 2, 3 ... bytes (never more
// than asked, nor than is left), as a pipe or a slow device may: short
// reads are no end of the data.
struct ShortReadStream {
  HostStream head;
  std::string text;
  size_t at = 0;
  uint32_t next = 1;
  size_t reads = 0;
};

uint32_t readShort(HostStream *stream, void *buffer, uint32_t count) {
  auto *source = reinterpret_cast<ShortReadStream *>(stream);
  ++source->reads;
  size_t give = source->next++;
  if (give > count) give = count;
  if (give > source->text.size() - source->at) give = source->text.size() - source->at;
  memcpy(buffer, source->text.data() + source->at, give);
  source->at += give;
  return static_cast<uint32_t>(give);
}

TEST(DocumentStreamRead, ShortReadsOfOneTwoThreeBytesGiveTheWholeText) {
  static HostStreamOperations operations{};
  operations.read = readShort;
  for (const size_t size : {size_t(0), size_t(1), size_t(2), size_t(4095), size_t(4096),
                            size_t(4097), size_t(20000), size_t(300000)}) {
    for (const uint32_t limit : {DOCUMENT_READ_UNLIMITED, 4096u, 10000u}) {
      SCOPED_TRACE(::testing::Message() << size << " bytes, limit " << limit);
      ShortReadStream stream;
      stream.head.operations = &operations;
      stream.text = patterned(size);
      char *text = nullptr;
      uint32_t length = 0;
      ASSERT_EQ(readWholeStream(&stream.head, limit, &text, &length), 0);
      const size_t expected = size < limit ? size : limit;
      ASSERT_EQ(length, expected);
      EXPECT_TRUE(std::string(text, length) == stream.text.substr(0, expected));
      EXPECT_EQ(text[length], '\0');
      // Every piece was asked for: at least as many reads as pieces of
      // 1, 2, 3 ... bytes make up the text.
      size_t pieces = 0, taken = 0;
      while (taken < expected) taken += ++pieces;
      EXPECT_GE(stream.reads, pieces);
      cblxml_free(text);
    }
  }
}

TEST(DocumentStreamRead, FailingStreamGivesItsStatusAndNoText) {
  ScratchFolder folder;
  // A stream opened for writing cannot be read: the read fails.
  HostStream *stream = openStream(folder.write("doc.xml", "<a/>"), HOST_ACCESS_WRITE);
  ASSERT_NE(stream, nullptr);
  const long live = cblxml_live_blocks();
  char *text = reinterpret_cast<char *>(1);
  uint32_t length = 5;
  EXPECT_EQ(readWholeStream(stream, DOCUMENT_READ_UNLIMITED, &text, &length),
            CBLXML_STATUS_STREAM_READ);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(cblxml_live_blocks(), live);
  stream->operations->release(stream);
}

TEST(DocumentStreamRead, AllocationFailureGivesTheReadStatusAndLeaksNothing) {
  ScratchFolder folder;
  const std::string path = folder.write("doc.xml", patterned(20000));
  cblxml_test::sweepAllocationFailures([&](const cblxml_test::FailurePoint &point,
                                          bool *completed) {
    HostStream *stream = openStream(path, HOST_ACCESS_READ);
    ASSERT_NE(stream, nullptr);
    const long live = cblxml_live_blocks();
    char *text = nullptr;
    uint32_t length = 0;
    point.arm();
    const int32_t status = readWholeStream(stream, DOCUMENT_READ_UNLIMITED, &text, &length);
    point.disarm();
    *completed = status == 0;
    if (status == 0) {
      EXPECT_EQ(length, 20000u);  // only the trimming failed: the big buffer serves
      cblxml_free(text);
    } else {
      EXPECT_EQ(status, CBLXML_STATUS_STREAM_READ);
      EXPECT_EQ(text, nullptr);
    }
    EXPECT_EQ(cblxml_live_blocks(), live);
    stream->operations->release(stream);
  });
}

// Runs the CGI read in a child whose standard input is the file, with
// CONTENT_LENGTH set to value (null: unset); returns the text read.
std::string readCgiInput(const std::string &path, const char *value) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    FILE *input = freopen(path.c_str(), "rb", stdin);
    if (input == nullptr) _exit(2);
    if (value != nullptr) setenv(DOCUMENT_CGI_LENGTH_VARIABLE, value, 1);
    else unsetenv(DOCUMENT_CGI_LENGTH_VARIABLE);
    HostStream *stream = openStream(HOST_STANDARD_INPUT_NAME, HOST_ACCESS_READ);
    char *text = nullptr;
    uint32_t length = 0;
    if (stream == nullptr || readWholeStream(stream, cgiReadLimit(), &text, &length) != 0)
      _exit(3);
    const std::string report = std::to_string(malloc_usable_size(text)) + " " +
                               std::string(text, length);
    if (write(pipe_ends[1], report.data(), report.size()) != ssize_t(report.size())) _exit(4);
    _exit(0);
  }
  close(pipe_ends[1]);
  std::string received;
  char chunk[4096];
  ssize_t got;
  while ((got = read(pipe_ends[0], chunk, sizeof chunk)) > 0) received.append(chunk, size_t(got));
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  return received;
}

TEST(DocumentStreamRead, CgiInputStopsAtContentLength) {
  ScratchFolder folder;
  const std::string content = patterned(300);
  const std::string path = folder.write("request", content);
  const std::string limited = readCgiInput(path, "100");
  const size_t space = limited.find(' ');
  ASSERT_NE(space, std::string::npos) << limited;
  EXPECT_GE(std::stoul(limited.substr(0, space)), 101u);  // 101 bytes asked for
  EXPECT_LT(std::stoul(limited.substr(0, space)), 101u + 32);
  EXPECT_EQ(limited.substr(space + 1), content.substr(0, 100));
  // Unset, zero, not a number, negative, too large: read to the end.
  for (const char *value : {static_cast<const char *>(nullptr), "0", "abc", "-5",
                            "99999999999"}) {
    SCOPED_TRACE(value ? value : "unset");
    const std::string whole = readCgiInput(path, value);
    ASSERT_NE(whole.find(' '), std::string::npos) << whole;
    EXPECT_EQ(whole.substr(whole.find(' ') + 1), content);
  }
  // Leading white space and a longer text than the input.
  const std::string spaced = readCgiInput(path, "  250xyz");
  EXPECT_EQ(spaced.substr(spaced.find(' ') + 1), content.substr(0, 250));
  const std::string longer = readCgiInput(path, "1000");
  EXPECT_EQ(longer.substr(longer.find(' ') + 1), content);
}

}  // namespace
