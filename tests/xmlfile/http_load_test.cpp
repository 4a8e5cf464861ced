// Loading XML files from http:// and https:// addresses, against servers
// the tests start on 127.0.0.1: the records of a served document, the
// retry after a 404, every failed exchange ending in status -11, the
// time-outs of a server that trickles or falls silent, the redirects an
// https address may follow, and the bound a setting puts on a reply.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/host_runtime.h"
#include "host/http_client.h"
#include "base/memory.h"
#include "support/http_test_server.hpp"
#include "tree/record_layout_builder.hpp"
#include "xmlfile/xmlfile_fixture.hpp"

namespace {

using cblxml_test::FileBlock;
using cblxml_test::HttpTestServer;
using cblxml_test::RecordTable;

const char kOrders[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<orders>\r\n"
    "<order id=\"1\"><item>Apple</item><qty>3</qty></order>\r\n"
    "<order id=\"2\"><item>Pear</item><qty>10</qty></order>\r\n</orders>\r\n";

class AddressLoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = cblxml_test::makeTemporaryFolder("cblxml-xmlfile-http");
    ASSERT_FALSE(folder_.empty());
    std::ofstream(folder_ + "/orders.xml", std::ios::binary) << kOrders;
    certificates_ = new cblxml_test::TestCertificates(folder_);
    ASSERT_TRUE(certificates_->makeAuthority());
    ASSERT_TRUE(certificates_->makeServer("loopback", "127.0.0.1", "IP:127.0.0.1"));
    plain_ = new HttpTestServer;
    ASSERT_TRUE(plain_->start(folder_));
    secure_ = new HttpTestServer;
    ASSERT_TRUE(secure_->start(folder_, certificates_->certificate("loopback"),
                               certificates_->key("loopback")));
  }
  static void TearDownTestSuite() {
    delete plain_;
    delete secure_;
    delete certificates_;
    plain_ = secure_ = nullptr;
    certificates_ = nullptr;
    std::filesystem::remove_all(folder_);
  }
  static void clearSettings() {
    unsetenv(HTTP_CLIENT_CA_FILE_VARIABLE);
    unsetenv(HTTP_CLIENT_STALL_TIMEOUT_VARIABLE);
    unsetenv(HTTP_CLIENT_DEADLINE_VARIABLE);
    unsetenv(HOST_DOCUMENT_LIMIT_VARIABLE);
  }
  void SetUp() override {
    clearSettings();
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("NO_PROXY", "127.0.0.1", 1);
    live_before_ = cblxml_live_blocks();
  }
  void TearDown() override {
    file_.close();
    clearSettings();
    EXPECT_EQ(cblxml_live_blocks(), live_before_) << "blocks leaked";
  }

  // Opens the address for input, the name field padded as a program pads it.
  int32_t openAddress(const std::string &address) {
    file_.block.records = records_.records();
    file_.block.record_count = records_.count();
    file_.block.record_number = 1;
    file_.block.item = records_.layout(0).item("order");
    file_.setName(address, address.size() + 16);
    return file_.open(CBLXML_OPEN_INPUT);
  }
  int32_t load() { return file_.call(CBLXML_OPERATION_LOAD); }
  // The seconds a load of address took, and its status.
  double timedLoad(const std::string &address, int32_t *status) {
    FileBlock file;
    file.block.records = records_.records();
    file.block.record_count = records_.count();
    file.setName(address);
    EXPECT_EQ(file.open(CBLXML_OPEN_INPUT), 0);
    const auto start = std::chrono::steady_clock::now();
    *status = file.call(CBLXML_OPERATION_LOAD);
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(file.close(), 0);
    return taken.count();
  }
  std::string area() {
    return std::string(reinterpret_cast<const char *>(records_.layout(0).area()),
                       records_.layout(0).areaSize());
  }

  static std::string folder_;
  static cblxml_test::TestCertificates *certificates_;
  static HttpTestServer *plain_;
  static HttpTestServer *secure_;
  RecordTable records_{{"1 orders", "2 order", "3 id PIC 9(3) ATTRIBUTE", "3 item PIC X(8)",
                        "3 qty PIC 9(4)"}};
  FileBlock file_;
  long live_before_ = 0;
};
std::string AddressLoad::folder_;
cblxml_test::TestCertificates *AddressLoad::certificates_ = nullptr;
HttpTestServer *AddressLoad::plain_ = nullptr;
HttpTestServer *AddressLoad::secure_ = nullptr;

TEST_F(AddressLoad, ServedDocumentGivesItsRecordsOncePerOpen) {
  // Leading spaces and an upper-case scheme still make an address.
  std::string address = plain_->url("/orders.xml");
  address.replace(0, 4, "HTTP");
  ASSERT_EQ(openAddress("  " + address), 0);
  ASSERT_NE(file_.block.flags & CBLXML_FILE_ADDRESS, 0u);
  EXPECT_EQ(load(), 1);
  EXPECT_EQ(area(), "001Apple   0003");
  // The load has already delivered the first order, so this read moves on to the second.
  EXPECT_EQ(file_.call(CBLXML_OPERATION_READ), 0);
  EXPECT_EQ(area(), "002Pear    0010");
  EXPECT_EQ(load(), CBLXML_STATUS_NO_CURSOR);  // fetched: nothing more to load
  EXPECT_EQ(file_.close(), 0);
  // The name is not set again: the block keeps it across the close, and reopening allows one more
  // fetch.
  ASSERT_EQ(file_.open(CBLXML_OPEN_INPUT), 0);
  EXPECT_EQ(load(), 1);  // opened again: fetched again
}

TEST_F(AddressLoad, NotFoundThenARetrySucceeds) {
  // The address makes the server answer the first request with 404 and serve the document on the
  // next.
  ASSERT_EQ(openAddress(plain_->url("/count/1/orders.xml")), 0);
  EXPECT_EQ(load(), CBLXML_STATUS_ADDRESS_READ);
  // A failed fetch must leave no partial buffer. The second load then starts from nothing, without
  // the file being reopened.
  EXPECT_EQ(file_.block.buffer_length, 0u);
  EXPECT_EQ(file_.block.buffer, nullptr);
  EXPECT_EQ(load(), 1);
}

TEST_F(AddressLoad, FailedExchangesEndInTheAddressStatus) {
  cblxml_test::SilentListener silent;
  const std::string cases[] = {
      plain_->url("/status/500"),
      plain_->url("/status/404"),
      plain_->url("/redirect?to=file:///etc/hostname"),
      "http://127.0.0.1:" + std::to_string(cblxml_test::closedPort()) + "/orders.xml",
      plain_->url("/stall?seconds=30"),
      plain_->url("/stall?seconds=30&first=60"),
      "http://127.0.0.1:" + std::to_string(silent.port()) + "/orders.xml",
      secure_->url("/orders.xml"),  // a certificate nobody said to trust
  };
  setenv(HTTP_CLIENT_STALL_TIMEOUT_VARIABLE, "1", 1);
  for (const std::string &address : cases) {
    SCOPED_TRACE(address);
    FileBlock file;
    file.setName(address);
    ASSERT_EQ(file.open(CBLXML_OPEN_INPUT), 0);
    EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), CBLXML_STATUS_ADDRESS_READ);
    EXPECT_EQ(file.block.buffer_length, 0u);
    EXPECT_EQ(file.block.document, nullptr);
    EXPECT_EQ(file.close(), 0);
  }
}

TEST_F(AddressLoad, HttpsWithTheSitesOwnAuthorityTrustedThroughTheSetting) {
  // The same server and document fail in the test above; this setting alone makes the difference.
  // It must be in place before the load, and TearDown removes it again.
  setenv(HTTP_CLIENT_CA_FILE_VARIABLE, certificates_->caCertificate().c_str(), 1);
  ASSERT_EQ(openAddress(secure_->url("/orders.xml")), 0);
  EXPECT_EQ(load(), 1);
  EXPECT_EQ(area(), "001Apple   0003");
}

// A server that sends a byte every 0.3 seconds is never silent for long:
// only the deadline of the whole exchange ends it.
TEST_F(AddressLoad, TricklingServerIsGivenUpAtTheDeadline) {
  setenv(HTTP_CLIENT_DEADLINE_VARIABLE, "2", 1);
  int32_t status = 0;
  const double taken = timedLoad(plain_->url("/trickle?every=0.3"), &status);
  EXPECT_EQ(status, CBLXML_STATUS_ADDRESS_READ);
  EXPECT_GE(taken, 1.9);
  EXPECT_LT(taken, 2 + 3.0);  // bounds the test, not a speed
}

// A server that falls silent after its headers or in the middle of its
// body, or never answers at all, is given up within about a second after
// the stall time-out.
TEST_F(AddressLoad, SilentServerIsGivenUpSoonAfterTheStallTimeOut) {
  cblxml_test::SilentListener silent;
  setenv(HTTP_CLIENT_STALL_TIMEOUT_VARIABLE, "3", 1);
  const std::string addresses[] = {
      plain_->url("/stall?seconds=30"),
      plain_->url("/stall?seconds=30&first=60"),
      "http://127.0.0.1:" + std::to_string(silent.port()) + "/orders.xml",
  };
  for (const std::string &address : addresses) {
    SCOPED_TRACE(address);
    int32_t status = 0;
    const double taken = timedLoad(address, &status);
    EXPECT_EQ(status, CBLXML_STATUS_ADDRESS_READ);
    EXPECT_GE(taken, 2.9);
    EXPECT_LT(taken, 3 + 2.5);
  }
}

// Once an exchange has gone over https it stays there: a redirect to http
// is refused before anything is sent over it; the other ways are followed.
TEST_F(AddressLoad, RedirectFromHttpsGoesOnlyToHttps) {
  setenv(HTTP_CLIENT_CA_FILE_VARIABLE, certificates_->caCertificate().c_str(), 1);
  struct Case {
    std::string address;
    int32_t status;
  } cases[] = {
      {secure_->url("/redirect?to=" + plain_->url("/orders.xml")), CBLXML_STATUS_ADDRESS_READ},
      // Up to https and down again: refused as well.
      {plain_->url("/redirect?to=" +
                   secure_->url("/redirect?to=" + plain_->url("/orders.xml"))),
       CBLXML_STATUS_ADDRESS_READ},
      {secure_->url("/redirect?to=/orders.xml"), 1},
      {plain_->url("/redirect?to=" + secure_->url("/orders.xml")), 1},
      {plain_->url("/redirect?to=/orders.xml"), 1},
  };
  for (const Case &row : cases) {
    SCOPED_TRACE(row.address);
    int32_t status = 0;
    timedLoad(row.address, &status);
    EXPECT_EQ(status, row.status);
  }
}

// The document limit bounds a reply, whether its length is announced or
// not; a reply within it loads.
TEST_F(AddressLoad, DocumentLimitBoundsTheReply) {
  const std::string size = std::to_string(sizeof kOrders - 1);
  struct Case {
    const char *limit;
    std::string path;
    int32_t status;
  } cases[] = {
      {"100", "/orders.xml", CBLXML_STATUS_ADDRESS_READ},
      {"5000", "/bytes/5001", CBLXML_STATUS_ADDRESS_READ},
      {"5000", "/bytes/20000?chunked=1", CBLXML_STATUS_ADDRESS_READ},
      {"1K", "/bytes/1025", CBLXML_STATUS_ADDRESS_READ},
      {size.c_str(), "/orders.xml", 1},
      {"1M", "/orders.xml", 1},
  };
  for (const Case &row : cases) {
    SCOPED_TRACE(std::string(row.limit) + " " + row.path);
    setenv(HOST_DOCUMENT_LIMIT_VARIABLE, row.limit, 1);
    FileBlock file;
    file.block.records = records_.records();
    file.block.record_count = records_.count();
    file.setName(plain_->url(row.path));
    ASSERT_EQ(file.open(CBLXML_OPEN_INPUT), 0);
    EXPECT_EQ(file.call(CBLXML_OPERATION_LOAD), row.status);
    EXPECT_EQ(file.close(), 0);
  }
}

}  // namespace
