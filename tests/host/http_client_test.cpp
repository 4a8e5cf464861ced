// The HTTP client against real servers on 127.0.0.1: tests/support/
// http_test_server.py over HTTP and over HTTPS with a CA made at test time,
// a port where nothing listens and a listener that never answers.  Every
// test checks that the allocator has no block left when it ends.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/http_client.h"
#include "base/memory.h"
#include "support/http_test_server.hpp"
#include "support/allocation_sweep.hpp"

namespace {

using cblxml_test::HttpTestServer;

// What one exchange gave, copied out of the client's buffer.
struct Reply {
  // The starting values of result, length and status differ from what expectNoExchange demands for
  // length and status (both 0), so a Reply that no exchange filled in cannot pass as a cleanly
  // failed exchange.
  int32_t result = -1;
  bool has_buffer = false;       // *response was not null
  bool zero_terminated = false;  // the byte after the body is 0
  std::string body;
  uint32_t length = 0xDEADBEEF;
  int32_t status = -1;
};

// Takes ownership of response and frees it with cblxml_free, so a caller must not touch the
// pointer afterwards. The body is copied by length, which keeps zero bytes inside it, and the byte
// at response[length] is read too: the client has to allocate at least length + 1 bytes even for
// an empty body.
Reply collect(int32_t result, char *response, uint32_t length, int32_t status) {
  Reply reply;
  reply.result = result;
  reply.has_buffer = response != nullptr;
  reply.length = length;
  reply.status = status;
  if (response != nullptr) {
    reply.body.assign(response, length);
    reply.zero_terminated = response[length] == '\0';
    cblxml_free(response);
  }
  return reply;
}

Reply getWith(HttpContext *context, const std::string &url) {
  // The outputs start at values the client never means to give. A client that left them alone on a
  // failure would hand the pointer 1 on to collect, which would then read and free it, so a
  // forgotten output cannot go unnoticed.
  char *response = reinterpret_cast<char *>(1);
  uint32_t length = 0xDEADBEEF;
  int32_t status = -1;
  int32_t result = http_client_get(context, url.c_str(), 0, &response, &length, &status);
  return collect(result, response, length, status);
}

// The length travels apart from the pointer, so a request may hold zero bytes, and a null request
// with length 0 is a legal empty body.
Reply postWith(HttpContext *context, const std::string &url, const void *request,
               uint32_t request_length) {
  char *response = reinterpret_cast<char *>(1);
  uint32_t length = 0xDEADBEEF;
  int32_t status = -1;
  int32_t result = http_client_post(context, url.c_str(), 0, request, request_length, 0, &response,
                                    &length, &status);
  return collect(result, response, length, status);
}

// One exchange through a context of its own, made with the settings of the
// moment; exchange(context) gives the reply.
template <typename Exchange>
Reply withOwnContext(Exchange exchange) {
  // Settings have to be in the environment before this call, because the context reads them when
  // it is made. The context is freed before the return; the Reply owns its copy of the body and
  // outlives it. If no context can be made, only result is set and the exchange never runs.
  HttpContext *context = nullptr;
  int32_t made = http_client_context_create(&context);
  if (made != HTTP_CLIENT_OK) {
    Reply failed;
    failed.result = made;
    return failed;
  }
  Reply reply = exchange(context);
  http_client_context_free(context);
  return reply;
}

Reply get(const std::string &url) {
  return withOwnContext([&](HttpContext *context) { return getWith(context, url); });
}

Reply post(const std::string &url, const void *request, uint32_t request_length) {
  return withOwnContext(
      [&](HttpContext *context) { return postWith(context, url, request, request_length); });
}

// Checks the failure contract: no buffer, and length and status written as 0. Both zeros differ
// from what getWith and postWith put there, so they prove that the client cleared its outputs.
void expectNoExchange(const Reply &reply, int32_t result) {
  EXPECT_EQ(reply.result, result);
  EXPECT_FALSE(reply.has_buffer);
  EXPECT_EQ(reply.length, 0u);
  EXPECT_EQ(reply.status, 0);
}

// The status may be any HTTP status; what makes it a reply is HTTP_CLIENT_OK together with a
// buffer, which even an empty body must have. The ASSERT leaves only this helper, so the calling
// test goes on with its next line.
void expectReply(const Reply &reply, int32_t status, const std::string &body) {
  EXPECT_EQ(reply.result, HTTP_CLIENT_OK);
  EXPECT_EQ(reply.status, status);
  ASSERT_TRUE(reply.has_buffer);
  EXPECT_EQ(reply.length, body.size());
  EXPECT_EQ(reply.body, body);
  EXPECT_TRUE(reply.zero_terminated);
}

// Gives the digits 0 to 9 over and over: pattern(12) is "012345678901". The server's /bytes/N is
// expected to send the same text, so a piece out of place shows up in the comparison unless it
// moved by a multiple of ten, and a lost piece shows in the size.
std::string pattern(size_t count) {
  std::string text;
  text.reserve(count);
  for (size_t index = 0; index < count; ++index) text += static_cast<char>('0' + index % 10);
  return text;
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the file is
// complete on return. Binary mode keeps line ends as they are given.
void writeFile(const std::string &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The CR LF line ends and the two-byte UTF-8 character would be altered by any text conversion on
// the way. A hex escape runs on through every hex digit after it, so the character following \xA9
// must not be a digit or a letter from a to f.
const std::string kDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<orders><order id=\"1\">caf\xC3\xA9</order></orders>\r\n";

// Clears the settings for each test and checks that nothing stays allocated.
class HttpClientFixture : public ::testing::Test {
 protected:
  // Starts each test from default settings, whatever the environment of the machine or an earlier
  // test left behind.
  void SetUp() override {
    unsetenv(HTTP_CLIENT_CA_FILE_VARIABLE);
    unsetenv(HTTP_CLIENT_CONNECT_TIMEOUT_VARIABLE);
    unsetenv(HTTP_CLIENT_STALL_TIMEOUT_VARIABLE);
    unsetenv(HTTP_CLIENT_DEADLINE_VARIABLE);
    // A proxy of the machine must not stand between the client and 127.0.0.1.
    setenv("no_proxy", "127.0.0.1", 1);
    // Both spellings are set because libcurl looks at either one.
    setenv("NO_PROXY", "127.0.0.1", 1);
    ASSERT_EQ(http_client_startup(), HTTP_CLIENT_OK);
    // Counted after the startup, so blocks that the startup keeps for the whole process belong to
    // the baseline and do not look like a leak.
    live_blocks_ = cblxml_live_blocks();
  }
  // Also runs when a test ended early on an ASSERT. The allocation failure setting, the reply
  // limit and the environment belong to the process, so they are put back here or they would carry
  // over into the next test.
  void TearDown() override {
    cblxml_fail_allocations_after(-1);
    http_client_set_reply_limit(0);
    EXPECT_EQ(cblxml_live_blocks(), live_blocks_);
    unsetenv(HTTP_CLIENT_CA_FILE_VARIABLE);
    unsetenv(HTTP_CLIENT_CONNECT_TIMEOUT_VARIABLE);
    unsetenv(HTTP_CLIENT_STALL_TIMEOUT_VARIABLE);
    unsetenv(HTTP_CLIENT_DEADLINE_VARIABLE);
  }

 private:
  long live_blocks_ = 0;
};

// ---- HTTP -------------------------------------------------------------------

class HttpClientTest : public HttpClientFixture {
 protected:
  // Runs once for the whole suite, so all its tests share one server and one folder. The files are
  // written before the server starts on the folder.
  static void SetUpTestSuite() {
    folder_ = cblxml_test::makeTemporaryFolder("cblxml-http");
    ASSERT_FALSE(folder_.empty());
    writeFile(folder_ + "/orders.xml", kDocument);
    writeFile(folder_ + "/empty.xml", "");
    // 3145735 bytes, a size that is no multiple of a usual buffer size, so the last piece to
    // arrive is a partial one.
    writeFile(folder_ + "/large.xml", pattern(3 * 1024 * 1024 + 7));
    server_ = new HttpTestServer;
    ASSERT_TRUE(server_->start(folder_));
  }
  // The server goes first, so the folder is not removed while it is still being served.
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    std::filesystem::remove_all(folder_);
  }
  static std::string url(const std::string &path) { return server_->url(path); }

  // Static because gtest makes a new fixture object for each test, while the folder and the server
  // have to last for the suite.
  static std::string folder_;
  static HttpTestServer *server_;
};
std::string HttpClientTest::folder_;
HttpTestServer *HttpClientTest::server_ = nullptr;

TEST_F(HttpClientTest, GetGivesTheFileBytesExactly) {
  expectReply(get(url("/orders.xml")), 200, kDocument);
}

TEST_F(HttpClientTest, EmptyBodyStillHasItsOwnBuffer) {
  // expectReply asks for a non-null buffer whose byte 0 is the terminator, so an empty reply can
  // be told from a failure by its pointer as well.
  expectReply(get(url("/empty.xml")), 200, "");
}

TEST_F(HttpClientTest, LargeBodiesArriveWholeWithAndWithoutALength) {
  expectReply(get(url("/large.xml")), 200, pattern(3 * 1024 * 1024 + 7));
  // A chunked reply carries no Content-Length, so the client cannot know the size beforehand and
  // has to make room as the bytes come.
  expectReply(get(url("/bytes/2000003?chunked=1")), 200, pattern(2000003));
}

TEST_F(HttpClientTest, OtherStatusesAreExchangesWithTheirBody) {
  struct Case {
    const char *path;
    int32_t status;
    const char *body;
  };
  // An error status is still HTTP_CLIENT_OK: the client reports how the exchange went, and judging
  // the status is left to its caller. The 204 row has no body and must still come with a buffer.
  const Case cases[] = {
      {"/missing.xml", 404, "not found\n"},
      {"/status/404", 404, "status 404\n"},
      {"/status/500?body=server%20failed", 500, "server failed"},
      {"/status/201", 201, "status 201\n"},
      {"/status/204?body=", 204, ""},
  };
  for (const Case &row : cases) {
    SCOPED_TRACE(row.path);
    expectReply(get(url(row.path)), row.status, row.body);
  }
}

// The order matters: the first request for this path is answered with 404 and later ones with the
// file. One context makes all three requests, so nothing of the failed reply, such as its status
// or body, may stay in the context. The path must not be requested by another test of the suite,
// which would use up the 404.
TEST_F(HttpClientTest, RetryAfterA404Succeeds) {
  HttpContext *context = nullptr;
  ASSERT_EQ(http_client_context_create(&context), HTTP_CLIENT_OK);
  expectReply(getWith(context, url("/count/1/orders.xml")), 404, "status 404\n");
  expectReply(getWith(context, url("/count/1/orders.xml")), 200, kDocument);
  expectReply(getWith(context, url("/count/1/orders.xml")), 200, kDocument);
  http_client_context_free(context);
}

TEST_F(HttpClientTest, RedirectsAreFollowedUpToTheBound) {
  // /chain/N takes N + 1 redirects to reach the file. N = 4 makes 5, just at the bound, and N = 5
  // makes 6, one too many. Another bound needs other numbers here, hence the check at compile
  // time.
  static_assert(HTTP_CLIENT_MAX_REDIRECTS == 5, "the chains below are built for 5");
  expectReply(get(url("/chain/0/orders.xml")), 200, kDocument);
  expectReply(get(url("/chain/4/orders.xml")), 200, kDocument);  // 5 redirects
  expectNoExchange(get(url("/chain/5/orders.xml")), HTTP_CLIENT_TOO_MANY_REDIRECTS);
  expectReply(get(url("/redirect?to=/orders.xml&code=301")), 200, kDocument);
  expectReply(get(url("/redirect?to=/orders.xml&code=307")), 200, kDocument);
}

TEST_F(HttpClientTest, RedirectsToOtherProtocolsAreRefused) {
  // This file really exists, so a client that followed the redirect would come back with the
  // document instead of failing by chance. For the targets on port 1 the result must be the
  // refusal and not a failed connection.
  const std::string local_file = "file://" + folder_ + "/orders.xml";
  const std::string targets[] = {local_file, "ftp://127.0.0.1:1/orders.xml",
                                 "dict://127.0.0.1:1/orders", "gopher://127.0.0.1:1/",
                                 "scp://127.0.0.1:1/orders.xml"};
  for (const std::string &target : targets) {
    SCOPED_TRACE(target);
    expectNoExchange(get(url("/redirect?to=" + target)), HTTP_CLIENT_PROTOCOL_REFUSED);
  }
}

TEST_F(HttpClientTest, AddressesOfOtherProtocolsAreRefused) {
  // The same rule for the address the caller gives, without a redirect. A known protocol that is
  // not allowed and an unknown scheme give the same result.
  const std::string local_file = "file://" + folder_ + "/orders.xml";
  const std::string addresses[] = {local_file, "ftp://127.0.0.1:1/orders.xml",
                                   "telnet://127.0.0.1:1", "nosuch://127.0.0.1/"};
  for (const std::string &address : addresses) {
    SCOPED_TRACE(address);
    expectNoExchange(get(address), HTTP_CLIENT_PROTOCOL_REFUSED);
  }
}

TEST_F(HttpClientTest, SpacesAroundTheAddressAreIgnored) {
  expectReply(get("   " + url("/orders.xml") + "        "), 200, kDocument);
  expectReply(get(url("/orders.xml") + " "), 200, kDocument);
}

TEST_F(HttpClientTest, MalformedAddressesAreRefused) {
  // The line break in the first address would begin a header line of its own if it were copied
  // into a request. 99999 is above the highest port, 65535. The address of spaces alone has
  // nothing left once the surrounding spaces are ignored.
  const std::string addresses[] = {url("/orders.xml") + "\r\nX-Injected: 1", "http://",
                                   "http://127.0.0.1:99999/orders.xml", "", "     "};
  for (const std::string &address : addresses) {
    SCOPED_TRACE(address);
    Reply reply = get(address);
    EXPECT_NE(reply.result, HTTP_CLIENT_OK);
    // Either code is accepted, since the test does not fix which of the two a given address gets.
    // A success or a connection failure is not accepted.
    EXPECT_TRUE(reply.result == HTTP_CLIENT_BAD_ADDRESS || reply.result == HTTP_CLIENT_PROTOCOL_REFUSED)
        << reply.result;
    EXPECT_FALSE(reply.has_buffer);
  }
}

TEST_F(HttpClientTest, ARefusedConnectionFails) {
  int port = cblxml_test::closedPort();
  // Without a usable port the address would be malformed and the test would check something else.
  ASSERT_GT(port, 0);
  expectNoExchange(get("http://127.0.0.1:" + std::to_string(port) + "/orders.xml"),
                   HTTP_CLIENT_CONNECT_FAILED);
}

TEST_F(HttpClientTest, AReplyThatStallsAfterItsHeadersTimesOut) {
  // Set before get, which makes the context that reads it. The stall of 20 seconds is far longer
  // than the setting. Although the headers have arrived by then, the status must come back as 0
  // and no partial body is given.
  setenv(HTTP_CLIENT_STALL_TIMEOUT_VARIABLE, "1", 1);
  expectNoExchange(get(url("/stall?seconds=20")), HTTP_CLIENT_TIMED_OUT);
}

TEST_F(HttpClientTest, AServerThatNeverAnswersTimesOut) {
  // Lives until the end of the test, so its port stays open during the exchange. The connection
  // itself succeeds here, so it is the stall setting that ends the wait and not the connect
  // setting.
  cblxml_test::SilentListener silent;
  ASSERT_GT(silent.port(), 0);
  setenv(HTTP_CLIENT_STALL_TIMEOUT_VARIABLE, "1", 1);
  expectNoExchange(get("http://127.0.0.1:" + std::to_string(silent.port()) + "/orders.xml"),
                   HTTP_CLIENT_TIMED_OUT);
}

TEST_F(HttpClientTest, TheSettingsAreReadWhenTheContextIsMade) {
  HttpContext *context = nullptr;
  setenv(HTTP_CLIENT_STALL_TIMEOUT_VARIABLE, "1", 1);
  ASSERT_EQ(http_client_context_create(&context), HTTP_CLIENT_OK);
  // Were the setting read at the time of the exchange, 600 seconds would outlast the 20-second
  // stall and the exchange would succeed.
  setenv(HTTP_CLIENT_STALL_TIMEOUT_VARIABLE, "600", 1);
  expectNoExchange(getWith(context, url("/stall?seconds=20")), HTTP_CLIENT_TIMED_OUT);
  http_client_context_free(context);
}

// A setting that is not a whole number of seconds from 1 up gives the
// default (60 s), never "1" read from its first digit nor libcurl's "0 is no
// limit": each of these contexts outlasts an 8-second stall, and only the
// one made with "1" gives up.  libcurl checks the stall about once a second
// and a loaded machine may wake it later still, so the stall is several
// times the 1-second setting.  The exchanges run side by side.
TEST_F(HttpClientTest, MalformedTimeoutSettingsGiveTheDefault) {
  // "1" has to stay first: replies[0] is the only one expected to time out. The value of twenty
  // nines does not fit in 64 bits, so it also covers a conversion that overflows.
  const char *settings[] = {"1", "1x", "1.5", " 1", "0", "-1", "86401", "99999999999999999999", ""};
  std::vector<HttpContext *> contexts;
  for (const char *setting : settings) {
    // All three settings get the same text, because a deadline misread as 1 second would end the
    // 8-second exchange just as a stall timeout would. Each context keeps what it read, so the
    // next round may overwrite the environment.
    setenv(HTTP_CLIENT_STALL_TIMEOUT_VARIABLE, setting, 1);
    setenv(HTTP_CLIENT_CONNECT_TIMEOUT_VARIABLE, setting, 1);
    setenv(HTTP_CLIENT_DEADLINE_VARIABLE, setting, 1);
    HttpContext *context = nullptr;
    ASSERT_EQ(http_client_context_create(&context), HTTP_CLIENT_OK) << setting;
    contexts.push_back(context);
  }
  // Sized before the first thread starts, so the elements never move. Each thread writes only its
  // own element and the replies are read after the joins, so no lock is needed.
  std::vector<Reply> replies(contexts.size());
  std::vector<std::thread> threads;
  const std::string address = url("/stall?seconds=8");
  for (size_t index = 0; index < contexts.size(); ++index) {
    // The index is captured by value, because the loop changes it while the threads run.
    threads.emplace_back([&, index] { replies[index] = getWith(contexts[index], address); });
  }
  for (std::thread &thread : threads) thread.join();
  expectNoExchange(replies[0], HTTP_CLIENT_TIMED_OUT);
  for (size_t index = 1; index < contexts.size(); ++index) {
    SCOPED_TRACE(settings[index]);
    // The body the server sends once its stall is over.
    expectReply(replies[index], 200, std::string(100, 'x'));
  }
  for (HttpContext *context : contexts) http_client_context_free(context);
}

TEST_F(HttpClientTest, AReplyPastTheLimitEndsTheExchange) {
  // The limit is inclusive: 1000 bytes pass and 1001 do not. With a Content-Length the excess can
  // be seen from the headers, while a chunked body shows it only as the bytes arrive, so both
  // forms are tried on each side of the bound. The limit belongs to no context, and TearDown sets
  // it back.
  http_client_set_reply_limit(1000);
  expectReply(get(url("/bytes/1000?chunked=1")), 200, pattern(1000));
  expectReply(get(url("/bytes/1000")), 200, pattern(1000));
  expectNoExchange(get(url("/bytes/1001?chunked=1")), HTTP_CLIENT_TOO_LONG);
  expectNoExchange(get(url("/bytes/1001")), HTTP_CLIENT_TOO_LONG);
  expectNoExchange(get(url("/bytes/50000?chunked=1")), HTTP_CLIENT_TOO_LONG);
}

TEST_F(HttpClientTest, AnAnnouncedBodyPast32BitsIsRefusedBeforeItArrives) {
  // With 0 the limit becomes 0xFFFFFFFE. A body of that size and its terminating zero come to
  // 0xFFFFFFFF bytes, which a uint32_t still holds. The first announced length, 4294967295, is one
  // above the limit; the second does not fit in 32 bits, and cut down to them it would be
  // 705032704 and seem acceptable.
  EXPECT_EQ(http_client_set_reply_limit(0), 0xFFFFFFFEu);
  expectNoExchange(get(url("/announce/4294967295")), HTTP_CLIENT_TOO_LONG);
  expectNoExchange(get(url("/announce/5000000000")), HTTP_CLIENT_TOO_LONG);
}

TEST_F(HttpClientTest, PostSendsTheBytesAsTextXml) {
  std::string request = kDocument;
  // The count of 18 takes in the leading zero byte; without it the string would end there and
  // nothing would be added. The echo then shows that the request is sent by its length and not up
  // to a zero.
  request += std::string("\0after a zero byte", 18);
  expectReply(post(url("/echo"), request.data(), static_cast<uint32_t>(request.size())), 200, request);
  expectReply(post(url("/content-type"), "<a/>", 4), 200, "text/xml");
  // A null request is allowed because its length is 0; with length 4 it is a bad argument, as a
  // later test checks.
  expectReply(post(url("/echo"), nullptr, 0), 200, "");
  const std::string large = pattern(2 * 1024 * 1024 + 1);
  expectReply(post(url("/echo"), large.data(), static_cast<uint32_t>(large.size())), 200, large);
}

TEST_F(HttpClientTest, PostAnsweredWithAnotherStatusIsAnExchange) {
  expectReply(post(url("/status/500?body=rejected"), "<a/>", 4), 500, "rejected");
  expectReply(post(url("/nowhere"), "<a/>", 4), 404, "not found\n");
}

TEST_F(HttpClientTest, PostFailuresLeaveNoReply) {
  expectNoExchange(post("http://127.0.0.1:" + std::to_string(cblxml_test::closedPort()) + "/echo",
                        "<a/>", 4),
                   HTTP_CLIENT_CONNECT_FAILED);
  // The file exists, so the refusal comes from the protocol and not from a missing file.
  expectNoExchange(post("file://" + folder_ + "/orders.xml", "<a/>", 4), HTTP_CLIENT_PROTOCOL_REFUSED);
}

TEST_F(HttpClientTest, BadArgumentsAreRefusedAndTheOutputsCleared) {
  HttpContext *context = nullptr;
  ASSERT_EQ(http_client_context_create(&context), HTTP_CLIENT_OK);
  const std::string address = url("/orders.xml");
  char *response = reinterpret_cast<char *>(1);
  uint32_t length = 7;
  int32_t status = 7;
  // The call under test is evaluated as the argument, so it has written the outputs before the
  // checks read them through the references. Afterwards they get their junk values back, so the
  // next call cannot pass on zeros left by this one.
  auto expectCleared = [&](int32_t result) {
    EXPECT_EQ(result, HTTP_CLIENT_BAD_ARGUMENT);
    EXPECT_EQ(response, nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(status, 0);
    response = reinterpret_cast<char *>(1);
    length = 7;
    status = 7;
  };
  expectCleared(http_client_get(nullptr, address.c_str(), 0, &response, &length, &status));
  expectCleared(http_client_get(context, nullptr, 0, &response, &length, &status));
  // The argument after the address must be 0; the last of these three calls differs from a good
  // one only there.
  expectCleared(http_client_get(context, address.c_str(), 1, &response, &length, &status));
  EXPECT_EQ(http_client_get(context, address.c_str(), 0, nullptr, &length, &status),
            HTTP_CLIENT_BAD_ARGUMENT);
  EXPECT_EQ(http_client_get(context, address.c_str(), 0, &response, nullptr, &status),
            HTTP_CLIENT_BAD_ARGUMENT);
  EXPECT_EQ(http_client_get(context, address.c_str(), 0, &response, &length, nullptr),
            HTTP_CLIENT_BAD_ARGUMENT);
  // The three calls above each lacked one output and may have cleared the others, so the junk
  // values are put back by hand before expectCleared is used again.
  response = reinterpret_cast<char *>(1);
  length = 7;
  status = 7;
  // In turn: a null request with a non-zero length, then a 1 in each of the two arguments that
  // must be 0, the one after the address and the one after the request length.
  expectCleared(http_client_post(context, address.c_str(), 0, nullptr, 4, 0, &response, &length, &status));
  expectCleared(http_client_post(context, address.c_str(), 1, "<a/>", 4, 0, &response, &length, &status));
  expectCleared(http_client_post(context, address.c_str(), 0, "<a/>", 4, 1, &response, &length, &status));
  EXPECT_EQ(http_client_context_create(nullptr), HTTP_CLIENT_BAD_ARGUMENT);
  // Freeing null is allowed and does nothing the test could notice, so callers need no check of
  // their own.
  http_client_context_free(nullptr);
  http_client_context_free(context);
}

TEST_F(HttpClientTest, EveryAllocationFailureIsReportedAndLeavesNothing) {
  const std::string address = url("/large.xml");
  cblxml_test::sweepAllocationFailures(
      [&](const cblxml_test::FailurePoint &point, bool *completed) {
        // The failure point is armed around the whole of get, so the allocations of making the
        // context are covered as well as those of the exchange. It is disarmed before the checks.
        point.arm();
        Reply reply = get(address);
        point.disarm();
        if (reply.result == HTTP_CLIENT_OK) {
          EXPECT_EQ(reply.length, 3u * 1024 * 1024 + 7);
          *completed = true;
        } else {
          // expectNoExchange would not fit here: when making the context fails, no exchange runs
          // and length and status keep the starting values of Reply.
          EXPECT_EQ(reply.result, HTTP_CLIENT_NO_MEMORY);
          EXPECT_FALSE(reply.has_buffer);
        }
      },
      64);
}

TEST_F(HttpClientTest, ThreadsWithTheirOwnContextsExchangeAtTheSameTime) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 5;
  // One counter for each thread, written by that thread alone and read after the joins. A thread
  // that returns early leaves its counter at 0, or short of kRounds after a bad reply, so the
  // failure is reported by the main thread.
  std::vector<int> good(kThreads, 0);
  std::vector<std::thread> threads;
  const std::string address = url("/orders.xml");
  for (int index = 0; index < kThreads; ++index) {
    threads.emplace_back([&, index] {
      // SetUp has already called the startup, so this also checks that it may be called again,
      // from several threads at once.
      if (http_client_startup() != HTTP_CLIENT_OK) return;
      HttpContext *context = nullptr;
      if (http_client_context_create(&context) != HTTP_CLIENT_OK) return;
      for (int round = 0; round < kRounds; ++round) {
        Reply reply = getWith(context, address);
        if (reply.result == HTTP_CLIENT_OK && reply.status == 200 && reply.body == kDocument) ++good[index];
      }
      http_client_context_free(context);
    });
  }
  for (std::thread &thread : threads) thread.join();
  for (int index = 0; index < kThreads; ++index) EXPECT_EQ(good[index], kRounds) << "thread " << index;
}

// ---- HTTPS ------------------------------------------------------------------

class HttpsClientTest : public HttpClientFixture {
 protected:
  static void SetUpTestSuite() {
    folder_ = cblxml_test::makeTemporaryFolder("cblxml-https");
    ASSERT_FALSE(folder_.empty());
    writeFile(folder_ + "/orders.xml", kDocument);
    certificates_ = new cblxml_test::TestCertificates(folder_);
    // The authority comes first, since the server certificates made after it are signed by it.
    ASSERT_TRUE(certificates_->makeAuthority());
    ASSERT_TRUE(certificates_->makeServer("loopback", "127.0.0.1", "IP:127.0.0.1"));
    // Signed by the same authority but made out to another name. Only the host check can refuse
    // it, which keeps that test apart from those about trust.
    ASSERT_TRUE(certificates_->makeServer("elsewhere", "elsewhere.test", "DNS:elsewhere.test"));
    secure_ = new HttpTestServer;
    ASSERT_TRUE(secure_->start(folder_, certificates_->certificate("loopback"),
                               certificates_->key("loopback")));
    misnamed_ = new HttpTestServer;
    ASSERT_TRUE(misnamed_->start(folder_, certificates_->certificate("elsewhere"),
                                 certificates_->key("elsewhere")));
    // Started without a certificate and key, so it speaks plain HTTP; the redirect test needs it
    // as the other end.
    plain_ = new HttpTestServer;
    ASSERT_TRUE(plain_->start(folder_));
  }
  static void TearDownTestSuite() {
    delete secure_;
    delete misnamed_;
    delete plain_;
    delete certificates_;
    secure_ = misnamed_ = plain_ = nullptr;
    certificates_ = nullptr;
    std::filesystem::remove_all(folder_);
  }
  // Must come before the context is made, so before get or post. SetUp clears the variable, so
  // each test that wants this trust asks for it.
  static void trustTheTestAuthority() {
    setenv(HTTP_CLIENT_CA_FILE_VARIABLE, certificates_->caCertificate().c_str(), 1);
  }

  static std::string folder_;
  static cblxml_test::TestCertificates *certificates_;
  static HttpTestServer *secure_;
  static HttpTestServer *misnamed_;
  static HttpTestServer *plain_;
};
std::string HttpsClientTest::folder_;
cblxml_test::TestCertificates *HttpsClientTest::certificates_ = nullptr;
HttpTestServer *HttpsClientTest::secure_ = nullptr;
HttpTestServer *HttpsClientTest::misnamed_ = nullptr;
HttpTestServer *HttpsClientTest::plain_ = nullptr;

TEST_F(HttpsClientTest, TheNamedAuthorityIsTrusted) {
  trustTheTestAuthority();
  expectReply(get(secure_->url("/orders.xml")), 200, kDocument);
  expectReply(get(secure_->url("/status/500")), 500, "status 500\n");
  expectReply(post(secure_->url("/echo"), kDocument.data(), static_cast<uint32_t>(kDocument.size())),
              200, kDocument);
}

TEST_F(HttpsClientTest, WithoutTheSettingTheServerIsRefused) {
  // The authority was made for this run, so the certificates of the system cannot vouch for it.
  expectNoExchange(get(secure_->url("/orders.xml")), HTTP_CLIENT_TLS_FAILED);
  setenv(HTTP_CLIENT_CA_FILE_VARIABLE, "", 1);  // empty: the system's certificates
  expectNoExchange(get(secure_->url("/orders.xml")), HTTP_CLIENT_TLS_FAILED);
}

TEST_F(HttpsClientTest, ACertificateForAnotherHostIsRefused) {
  trustTheTestAuthority();
  expectNoExchange(get(misnamed_->url("/orders.xml")), HTTP_CLIENT_TLS_FAILED);
}

TEST_F(HttpsClientTest, AMissingAuthorityFileRefusesEveryServer) {
  // Making the context must still succeed: the missing file shows up as the TLS failure of the
  // exchange, with length and status cleared, and not as a failure of http_client_context_create.
  setenv(HTTP_CLIENT_CA_FILE_VARIABLE, (folder_ + "/no-such-ca.pem").c_str(), 1);
  expectNoExchange(get(secure_->url("/orders.xml")), HTTP_CLIENT_TLS_FAILED);
}

// Up from http to https is followed; down from https to http never is,
// whether the exchange began over https or went up to it.
TEST_F(HttpsClientTest, RedirectsGoUpToHttpsAndNeverBack) {
  trustTheTestAuthority();
  expectReply(get(plain_->url("/redirect?to=" + secure_->url("/orders.xml"))), 200, kDocument);
  expectNoExchange(get(secure_->url("/redirect?to=" + plain_->url("/orders.xml"))),
                   HTTP_CLIENT_PROTOCOL_REFUSED);
  // Goes from http up to https and is then sent back to http, where it must stop, so the rule
  // looks at the protocol of the current hop and not at the first address. The nested addresses
  // contain no '&', which would start another parameter, so the outer to keeps the whole inner
  // address.
  expectNoExchange(
      get(plain_->url("/redirect?to=" + secure_->url("/redirect?to=" + plain_->url("/orders.xml")))),
      HTTP_CLIENT_PROTOCOL_REFUSED);
  expectNoExchange(get(secure_->url("/redirect?to=file://" + folder_ + "/orders.xml")),
                   HTTP_CLIENT_PROTOCOL_REFUSED);
}

TEST_F(HttpsClientTest, AHandshakeThatNeverCompletesTimesOut) {
  cblxml_test::SilentListener silent;
  ASSERT_GT(silent.port(), 0);
  trustTheTestAuthority();
  // libcurl counts the TLS handshake as part of connecting, so here the connect setting ends the
  // wait, although the TCP connection is made. The stall setting stays at its default.
  setenv(HTTP_CLIENT_CONNECT_TIMEOUT_VARIABLE, "1", 1);
  expectNoExchange(get("https://127.0.0.1:" + std::to_string(silent.port()) + "/orders.xml"),
                   HTTP_CLIENT_TIMED_OUT);
}

}  // namespace
