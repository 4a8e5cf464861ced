// The HTTP client over libcurl: one easy handle per context, set up afresh
// for every exchange with the safe options, and a reply buffer of the
// library's allocator that grows as the body arrives.
//
// An exchange, as it runs:
//   configureExchange   -> url, protocols (http, https, also on redirects),
//                          redirect bound, verification and trusted
//                          certificates, time-outs and the watch over
//                          stalls and downgrades (ExchangeWatch), no signals
//   curl_easy_perform   -> appendReply for every piece of the body; it stops
//                          the transfer when the body would pass the reply
//                          limit or an allocation fails
//   resultOfTransfer    -> the libcurl outcome as an HTTP_CLIENT_ result
// Only on HTTP_CLIENT_OK does the buffer reach the caller; on every failure
// it is freed here and the out arguments are cleared.
//
// Nothing here throws: libcurl is C, and this file uses no C++ facility that
// allocates or throws, so no exception can leave the C entries.
#include "host/http_client.h"

#include <curl/curl.h>

#include <atomic>
#include <errno.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include "host/host_runtime.h"
#include "base/memory.h"

namespace {

// The longest body whose length and closing zero byte fit 32 bits.
constexpr uint32_t kLongestReply = 0xFFFFFFFEu;
// When the server announces its length, the buffer is made that size at
// once, up to this much; past it the buffer doubles as the body arrives, so
// that a false announcement cannot reserve gigabytes.
constexpr uint64_t kLongestReservation = 64u * 1024u * 1024u;
constexpr size_t kFirstCapacity = 16u * 1024u;

std::atomic<bool> client_started{false};
std::atomic<uint32_t> reply_limit{kLongestReply};

}  // namespace

struct HttpContext {
  CURL *easy;                // reused across exchanges, so connections are too
  char *ca_file;             // CBLXML_HTTP_CA_FILE, or null for the system's
  long connect_timeout;      // seconds
  long stall_timeout;        // seconds without a byte
  long deadline;             // seconds for the whole exchange
};

namespace {

// The reply as it arrives.  data holds length bytes in capacity; the limit
// is read once per exchange.
struct ReplyBuffer {
  char *data;
  size_t length;
  size_t capacity;
  uint32_t limit;
  bool too_long;
  bool out_of_memory;
  CURL *easy;  // to read the announced length at the first piece
};

// The watch over one exchange, kept by the callbacks that libcurl calls
// before each request (prerequest) and while the transfer runs (progress):
//   - stall: from the moment a request may go out on its connection (the
//     connect time-out governs before), the time of the last byte moved
//     either way; longer than the stall time-out without one ends the
//     exchange.  libcurl calls the progress callback about once a second
//     while nothing moves, so the end comes within a second of the setting
//     (its own low-speed check averages over several seconds, and is not
//     used);
//   - downgrade: once a request went over https, every further one of the
//     exchange (a redirect) must too; one over anything else is ended
//     before it is sent.
struct ExchangeWatch {
  long stall_seconds;
  bool requested;          // a request may be under way: the stall clock runs
  curl_off_t moved;        // bytes moved both ways when last seen
  curl_off_t last_moved_at;  // CURLINFO_TOTAL_TIME_T then, microseconds
  bool secure_seen;
  bool stalled;
  bool downgraded;
  CURL *easy;
};

// A time-out setting: a whole number of seconds from 1 to
// HTTP_CLIENT_LONGEST_TIMEOUT, or the default.  0 would mean "wait forever"
// to libcurl, so it is not accepted either.
long timeoutSetting(const char *variable, long default_seconds) {
  const char *text = host_environment_value(variable);
  // Digits only: strtol alone would also take spaces and a sign.
  if (text == nullptr || *text < '0' || *text > '9') return default_seconds;
  errno = 0;
  char *end = nullptr;
  long seconds = strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return default_seconds;
  if (seconds < 1 || seconds > HTTP_CLIENT_LONGEST_TIMEOUT) return default_seconds;
  return seconds;
}

// Makes room for extra more bytes and the closing zero byte.  false when the
// body would pass the limit (too_long) or the allocation fails
// (out_of_memory); the buffer is then unchanged.
bool reserveReply(ReplyBuffer &reply, size_t extra) {
  uint64_t needed = static_cast<uint64_t>(reply.length) + extra;
  if (needed > reply.limit) {
    reply.too_long = true;
    return false;
  }
  if (needed + 1 <= reply.capacity) return true;
  uint64_t capacity = reply.capacity == 0 ? kFirstCapacity : static_cast<uint64_t>(reply.capacity) * 2;
  if (reply.capacity == 0) {
    curl_off_t announced = -1;
    if (curl_easy_getinfo(reply.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced > 0 && static_cast<uint64_t>(announced) <= kLongestReservation) {
      capacity = static_cast<uint64_t>(announced) + 1;
    }
  }
  if (capacity < needed + 1) capacity = needed + 1;
  if (capacity > static_cast<uint64_t>(reply.limit) + 1) capacity = static_cast<uint64_t>(reply.limit) + 1;
  if (capacity > SIZE_MAX) {
    reply.too_long = true;
    return false;
  }
  void *grown = cblxml_reallocate(reply.data, static_cast<size_t>(capacity));
  if (grown == nullptr) {
    reply.out_of_memory = true;
    return false;
  }
  reply.data = static_cast<char *>(grown);
  reply.capacity = static_cast<size_t>(capacity);
  return true;
}

// libcurl's write callback: appends one piece of the body.  Returning less
// than the piece's size stops the transfer with CURLE_WRITE_ERROR.
size_t appendReply(char *piece, size_t size, size_t count, void *user) {
  ReplyBuffer &reply = *static_cast<ReplyBuffer *>(user);
  size_t bytes = size * count;  // libcurl passes size 1
  if (bytes == 0) return 0;
  if (!reserveReply(reply, bytes)) return 0;
  memcpy(reply.data + reply.length, piece, bytes);
  reply.length += bytes;
  return bytes;
}

// Gives the body its closing zero byte, and its own buffer when it is empty
// (the caller always gets one to free).  A buffer that doubled past the body
// gives its spare room back.
int32_t finishReply(ReplyBuffer &reply) {
  if (reply.data == nullptr) {
    reply.data = static_cast<char *>(cblxml_allocate(1));
    if (reply.data == nullptr) return HTTP_CLIENT_NO_MEMORY;
    reply.capacity = 1;
  } else if (reply.capacity - reply.length - 1 > kFirstCapacity) {
    void *fitted = cblxml_reallocate(reply.data, reply.length + 1);
    if (fitted != nullptr) {
      reply.data = static_cast<char *>(fitted);
      reply.capacity = reply.length + 1;
    }
  }
  reply.data[reply.length] = '\0';
  return HTTP_CLIENT_OK;
}

// The time since the exchange began, in microseconds; -1 when libcurl
// cannot say.
curl_off_t elapsed(CURL *easy) {
  curl_off_t total = -1;
  return curl_easy_getinfo(easy, CURLINFO_TOTAL_TIME_T, &total) == CURLE_OK ? total : -1;
}

// libcurl's prerequest callback: a request is about to go out on an open
// connection.
int beforeRequest(void *user, char *, char *, int, int) {
  ExchangeWatch &watch = *static_cast<ExchangeWatch *>(user);
  const char *url = nullptr;
  const bool secure = curl_easy_getinfo(watch.easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK &&
                      url != nullptr && strncmp(url, "https:", 6) == 0;
  if (!secure && watch.secure_seen) {
    watch.downgraded = true;
    return CURL_PREREQFUNC_ABORT;
  }
  watch.secure_seen = watch.secure_seen || secure;
  watch.requested = true;
  watch.last_moved_at = elapsed(watch.easy);
  return CURL_PREREQFUNC_OK;
}

// libcurl's progress callback: nonzero ends the exchange.
int onProgress(void *user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
  ExchangeWatch &watch = *static_cast<ExchangeWatch *>(user);
  if (!watch.requested) return 0;
  const curl_off_t now = elapsed(watch.easy);
  if (now < 0) return 0;
  if (received + sent != watch.moved) {
    watch.moved = received + sent;
    watch.last_moved_at = now;
    return 0;
  }
  if (now - watch.last_moved_at < static_cast<curl_off_t>(watch.stall_seconds) * 1000000) return 0;
  watch.stalled = true;
  return 1;
}

// url without its leading and trailing spaces, as a new string; null when
// the allocation fails.
char *trimmedAddress(const char *url) {
  const size_t length = strlen(url);
  if (length >= UINT32_MAX) return nullptr;
  return cblxml_copy_field(url, static_cast<uint32_t>(length), 1);
}

// The options of every exchange.  Returns the first option libcurl refused,
// or CURLE_OK.
CURLcode configureExchange(HttpContext &context, const char *address, ReplyBuffer &reply,
                           ExchangeWatch &watch) {
  CURL *easy = context.easy;
  curl_easy_reset(easy);
  CURLcode result = CURLE_OK;
  auto set = [&](CURLoption option, auto value) {
    if (result == CURLE_OK) result = curl_easy_setopt(easy, option, value);
  };
  set(CURLOPT_URL, address);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, static_cast<long>(HTTP_CLIENT_MAX_REDIRECTS));
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (context.ca_file != nullptr) {
    // The named bundle replaces the system's certificates: a site that
    // names its own CA trusts that CA alone.
    set(CURLOPT_CAINFO, context.ca_file);
    set(CURLOPT_CAPATH, static_cast<const char *>(nullptr));
  }
  set(CURLOPT_CONNECTTIMEOUT, context.connect_timeout);
  set(CURLOPT_TIMEOUT, context.deadline);
  set(CURLOPT_PREREQFUNCTION, beforeRequest);
  set(CURLOPT_PREREQDATA, static_cast<void *>(&watch));
  set(CURLOPT_XFERINFOFUNCTION, onProgress);
  set(CURLOPT_XFERINFODATA, static_cast<void *>(&watch));
  set(CURLOPT_NOPROGRESS, 0L);
  // A body announced longer than the limit is refused before it arrives.
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(reply.limit));
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_USERAGENT, "cblxml");
  set(CURLOPT_WRITEFUNCTION, appendReply);
  set(CURLOPT_WRITEDATA, static_cast<void *>(&reply));
  return result;
}

int32_t resultOfTransfer(CURLcode code, const ReplyBuffer &reply, const ExchangeWatch &watch) {
  if (reply.too_long) return HTTP_CLIENT_TOO_LONG;
  if (reply.out_of_memory) return HTTP_CLIENT_NO_MEMORY;
  if (watch.stalled) return HTTP_CLIENT_TIMED_OUT;
  if (watch.downgraded) return HTTP_CLIENT_PROTOCOL_REFUSED;
  switch (code) {
    case CURLE_OK: return HTTP_CLIENT_OK;
    case CURLE_URL_MALFORMAT: return HTTP_CLIENT_BAD_ADDRESS;
    case CURLE_UNSUPPORTED_PROTOCOL: return HTTP_CLIENT_PROTOCOL_REFUSED;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT: return HTTP_CLIENT_CONNECT_FAILED;
    case CURLE_OPERATION_TIMEDOUT: return HTTP_CLIENT_TIMED_OUT;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return HTTP_CLIENT_TLS_FAILED;
    case CURLE_TOO_MANY_REDIRECTS: return HTTP_CLIENT_TOO_MANY_REDIRECTS;
    case CURLE_FILESIZE_EXCEEDED: return HTTP_CLIENT_TOO_LONG;
    case CURLE_OUT_OF_MEMORY: return HTTP_CLIENT_NO_MEMORY;
    default: return HTTP_CLIENT_FAILED;
  }
}

void clearOutputs(char **response, uint32_t *response_length, int32_t *http_status) {
  if (response) *response = nullptr;
  if (response_length) *response_length = 0;
  if (http_status) *http_status = 0;
}

// One exchange: GET when request is null and is_post false, POST otherwise.
int32_t exchange(HttpContext *context, const char *url, bool is_post, const void *request,
                 uint32_t request_length, char **response, uint32_t *response_length,
                 int32_t *http_status) {
  ReplyBuffer reply{};
  reply.limit = reply_limit.load(std::memory_order_relaxed);
  const uint32_t document_limit = host_document_limit();
  if (document_limit < reply.limit) reply.limit = document_limit;
  reply.easy = context->easy;
  ExchangeWatch watch{};
  watch.stall_seconds = context->stall_timeout;
  watch.easy = context->easy;

  char *address = trimmedAddress(url);
  if (address == nullptr) return HTTP_CLIENT_NO_MEMORY;

  struct curl_slist *headers = nullptr;
  CURLcode code = configureExchange(*context, address, reply, watch);
  if (code == CURLE_OK && is_post) {
    // "Expect:" keeps libcurl from waiting for a 100 Continue that simple
    // servers never send.
    struct curl_slist *with_type = curl_slist_append(nullptr, "Content-Type: text/xml");
    struct curl_slist *with_expect = with_type ? curl_slist_append(with_type, "Expect:") : nullptr;
    if (with_expect == nullptr) {
      curl_slist_free_all(with_type);
      code = CURLE_OUT_OF_MEMORY;
    } else {
      headers = with_expect;
      code = curl_easy_setopt(context->easy, CURLOPT_HTTPHEADER, headers);
      // An empty body still needs a pointer: libcurl would otherwise read
      // the body from its read callback.
      static const char empty_body[1] = {0};
      if (code == CURLE_OK) code = curl_easy_setopt(context->easy, CURLOPT_POST, 1L);
      if (code == CURLE_OK)
        code = curl_easy_setopt(context->easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                static_cast<curl_off_t>(request_length));
      if (code == CURLE_OK)
        code = curl_easy_setopt(context->easy, CURLOPT_POSTFIELDS,
                                request_length == 0 ? empty_body : static_cast<const char *>(request));
    }
  }
  if (code == CURLE_OK) code = curl_easy_perform(context->easy);

  long status = 0;
  int32_t result = resultOfTransfer(code, reply, watch);
  if (result == HTTP_CLIENT_OK &&
      curl_easy_getinfo(context->easy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) {
    result = HTTP_CLIENT_FAILED;
  }
  if (result == HTTP_CLIENT_OK) result = finishReply(reply);

  // Nothing of this exchange may point into freed memory at the next one.
  curl_easy_setopt(context->easy, CURLOPT_HTTPHEADER, static_cast<struct curl_slist *>(nullptr));
  curl_slist_free_all(headers);
  cblxml_free(address);

  if (result != HTTP_CLIENT_OK) {
    cblxml_free(reply.data);
    return result;
  }
  *response = reply.data;
  *response_length = static_cast<uint32_t>(reply.length);
  *http_status = static_cast<int32_t>(status);
  return HTTP_CLIENT_OK;
}

}  // namespace

extern "C" {

int32_t http_client_startup(void) {
  if (client_started.load(std::memory_order_acquire)) return HTTP_CLIENT_OK;
  int32_t result = HTTP_CLIENT_OK;
  CBL_THREAD_LOCK();
  if (!client_started.load(std::memory_order_relaxed)) {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {
      client_started.store(true, std::memory_order_release);
    } else {
      result = HTTP_CLIENT_START_FAILED;
    }
  }
  CBL_THREAD_UNLOCK();
  return result;
}

int32_t http_client_context_create(HttpContext **context) {
  if (context == nullptr) return HTTP_CLIENT_BAD_ARGUMENT;
  *context = nullptr;
  // libcurl would run its global start-up itself, unlocked, on the first
  // easy handle; a caller that skipped start-up gets it here, locked.
  int32_t started = http_client_startup();
  if (started != HTTP_CLIENT_OK) return started;

  HttpContext *made = static_cast<HttpContext *>(cblxml_allocate_zeroed(sizeof(HttpContext)));
  if (made == nullptr) return HTTP_CLIENT_NO_MEMORY;
  const char *ca_file = host_environment_value(HTTP_CLIENT_CA_FILE_VARIABLE);
  if (ca_file != nullptr && *ca_file != '\0') {
    made->ca_file = cblxml_copy_text(ca_file, strlen(ca_file));
    if (made->ca_file == nullptr) {
      cblxml_free(made);
      return HTTP_CLIENT_NO_MEMORY;
    }
  }
  made->connect_timeout =
      timeoutSetting(HTTP_CLIENT_CONNECT_TIMEOUT_VARIABLE, HTTP_CLIENT_DEFAULT_CONNECT_TIMEOUT);
  made->stall_timeout =
      timeoutSetting(HTTP_CLIENT_STALL_TIMEOUT_VARIABLE, HTTP_CLIENT_DEFAULT_STALL_TIMEOUT);
  made->deadline = timeoutSetting(HTTP_CLIENT_DEADLINE_VARIABLE, HTTP_CLIENT_DEFAULT_DEADLINE);
  made->easy = curl_easy_init();
  if (made->easy == nullptr) {
    cblxml_free(made->ca_file);
    cblxml_free(made);
    return HTTP_CLIENT_NO_MEMORY;
  }
  *context = made;
  return HTTP_CLIENT_OK;
}

void http_client_context_free(HttpContext *context) {
  if (context == nullptr) return;
  curl_easy_cleanup(context->easy);
  cblxml_free(context->ca_file);
  cblxml_free(context);
}

int32_t http_client_get(HttpContext *context, const char *url, int32_t reserved, char **response,
                        uint32_t *response_length, int32_t *http_status) {
  clearOutputs(response, response_length, http_status);
  if (context == nullptr || url == nullptr || reserved != 0 || response == nullptr ||
      response_length == nullptr || http_status == nullptr) {
    return HTTP_CLIENT_BAD_ARGUMENT;
  }
  return exchange(context, url, false, nullptr, 0, response, response_length, http_status);
}

int32_t http_client_post(HttpContext *context, const char *url, int32_t reserved,
                         const void *request, uint32_t request_length, int32_t reserved2,
                         char **response, uint32_t *response_length, int32_t *http_status) {
  clearOutputs(response, response_length, http_status);
  if (context == nullptr || url == nullptr || reserved != 0 || reserved2 != 0 ||
      (request == nullptr && request_length != 0) || response == nullptr ||
      response_length == nullptr || http_status == nullptr) {
    return HTTP_CLIENT_BAD_ARGUMENT;
  }
  return exchange(context, url, true, request, request_length, response, response_length,
                  http_status);
}

uint32_t http_client_set_reply_limit(uint32_t limit) {
  if (limit == 0 || limit > kLongestReply) limit = kLongestReply;
  return reply_limit.exchange(limit);
}

}  // extern "C"
