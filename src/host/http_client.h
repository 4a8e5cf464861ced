/*
 * The HTTP client of the host layer: what XML files need to GET a document
 * from an http:// or https:// address and to POST a written document to one.
 * Its inner working is libcurl; no libcurl type appears here.
 *
 * Safe by default:
 *   - https verifies the server's certificate and host name; the trusted
 *     certificates are the system's, or the bundle file named by
 *     CBLXML_HTTP_CA_FILE (a site's own CA);
 *   - only the http and https protocols, also after a redirect, and once a
 *     request went over https no later one of the exchange goes over http;
 *     at most HTTP_CLIENT_MAX_REDIRECTS redirects are followed;
 *   - a connect time-out (CBLXML_HTTP_CONNECT_TIMEOUT, seconds), a stall
 *     time-out (CBLXML_HTTP_STALL_TIMEOUT, seconds without a byte either
 *     way once connected, acted on within about a second) and a deadline
 *     for the whole exchange (CBLXML_HTTP_DEADLINE, seconds: a server that
 *     trickles is never silent for long) end an exchange that would
 *     otherwise wait forever;
 *   - a reply longer than the document limit (CBLXML_DOCUMENT_LIMIT, see
 *     host_runtime.h; at most what fits a 32-bit length) ends the exchange.
 * A failed exchange returns nonzero: the caller turns that into its status.
 *
 * Response buffers come from cblxml_allocate (host/memory.h) and are released
 * with cblxml_free, like the control block's own buffers; each holds the
 * reply's bytes followed by a zero byte that its length does not count.
 * Every entry may be called from any thread; a context is used by one thread
 * at a time.
 */
#ifndef CBLXML_HOST_HTTP_CLIENT_H
#define CBLXML_HOST_HTTP_CLIENT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Settings, read from the environment when a context is created. */
#define HTTP_CLIENT_CA_FILE_VARIABLE         "CBLXML_HTTP_CA_FILE"
#define HTTP_CLIENT_CONNECT_TIMEOUT_VARIABLE "CBLXML_HTTP_CONNECT_TIMEOUT"
#define HTTP_CLIENT_STALL_TIMEOUT_VARIABLE   "CBLXML_HTTP_STALL_TIMEOUT"
#define HTTP_CLIENT_DEADLINE_VARIABLE        "CBLXML_HTTP_DEADLINE"
#define HTTP_CLIENT_MAX_REDIRECTS 5
/* Defaults of the time-outs, in seconds.  A setting that is not a whole
 * number from 1 to HTTP_CLIENT_LONGEST_TIMEOUT gives the default.  The
 * deadline's default, two hours, is met by no honest transfer of the
 * largest document (4 GiB in two hours is 5 Mbit/s). */
#define HTTP_CLIENT_DEFAULT_CONNECT_TIMEOUT 30
#define HTTP_CLIENT_DEFAULT_STALL_TIMEOUT   60
#define HTTP_CLIENT_DEFAULT_DEADLINE        7200
#define HTTP_CLIENT_LONGEST_TIMEOUT         86400

/* Results of the exchanges.  Callers need only "0 or not"; the reasons are
 * for diagnostics and tests.  New values are appended. */
#define HTTP_CLIENT_OK                 0 /* the exchange took place */
#define HTTP_CLIENT_FAILED             1 /* any other failure of the transfer */
#define HTTP_CLIENT_BAD_ARGUMENT       2 /* null context, url or out argument; reserved not 0 */
#define HTTP_CLIENT_BAD_ADDRESS        3 /* url is not a well-formed address */
#define HTTP_CLIENT_PROTOCOL_REFUSED   4 /* not http or https, also after a redirect;
                                            or http after https */
#define HTTP_CLIENT_CONNECT_FAILED     5 /* host not found or connection refused */
#define HTTP_CLIENT_TIMED_OUT          6 /* connect, stall or deadline time-out */
#define HTTP_CLIENT_TLS_FAILED         7 /* certificate or host name not verified, handshake failed */
#define HTTP_CLIENT_TOO_MANY_REDIRECTS 8 /* more than HTTP_CLIENT_MAX_REDIRECTS */
#define HTTP_CLIENT_TOO_LONG           9 /* the reply would pass the document limit */
#define HTTP_CLIENT_NO_MEMORY         10 /* an allocation failed */
#define HTTP_CLIENT_START_FAILED      11 /* the one-time start-up failed */

typedef struct HttpContext HttpContext;

/* One-time start-up of the client (process-wide, under the host lock);
 * later calls return at once.  0 on success. */
int32_t http_client_startup(void);

/* A new context in *context, 0 on success; nonzero and *context null on
 * failure. */
int32_t http_client_context_create(HttpContext **context);
/* Releases a context; null is ignored. */
void http_client_context_free(HttpContext *context);

/*
 * GET url (NUL-terminated; leading and trailing spaces are ignored, since a
 * COBOL name field is padded with them).  reserved must be 0.  On return 0 the exchange
 * took place: *response is a new buffer with the reply's body (possibly
 * empty, never null), *response_length its length and *http_status the
 * reply's status code (200 is success; the body is returned whatever the
 * status).  Nonzero: no exchange (refused connection, time-out, a
 * certificate that does not verify, a redirect to another protocol, a reply
 * too long, memory); *response is null, *response_length and *http_status 0.
 */
int32_t http_client_get(HttpContext *context, const char *url, int32_t reserved,
                        char **response, uint32_t *response_length, int32_t *http_status);

/* POST request_length bytes of request to url, as "text/xml" (request may be
 * null when request_length is 0); the other
 * arguments and the result as for http_client_get.  reserved and
 * reserved2 must be 0. */
int32_t http_client_post(HttpContext *context, const char *url, int32_t reserved,
                         const void *request, uint32_t request_length, int32_t reserved2,
                         char **response, uint32_t *response_length, int32_t *http_status);

/* ---- Test hooks ------------------------------------------------------------ */

/* The longest reply body accepted, process-wide, so that tests can reach
 * the length guard without sending gigabytes; 0 restores the default, the
 * longest body whose length and closing zero byte fit 32 bits
 * (0xFFFFFFFE bytes).  Returns the limit that was in force. */
uint32_t http_client_set_reply_limit(uint32_t limit);

#ifdef __cplusplus
}
#endif

#endif
