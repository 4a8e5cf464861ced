// The HTTP client over libcurl.  Until its transport lands every exchange
// fails, so an address gives the caller's HTTP failure status.
#include "host/http_client.h"

#include <stddef.h>

extern "C" {

int32_t http_client_startup(void) { return 0; }

int32_t http_client_context_create(HttpContext **context) {
  if (context) *context = nullptr;
  return 1;
}

void http_client_context_free(HttpContext *) {}

int32_t http_client_get(HttpContext *, const char *, int32_t, char **response,
                        uint32_t *response_length, int32_t *http_status) {
  if (response) *response = nullptr;
  if (response_length) *response_length = 0;
  if (http_status) *http_status = 0;
  return 1;
}

int32_t http_client_post(HttpContext *, const char *, int32_t, const void *, uint32_t, int32_t,
                         char **response, uint32_t *response_length, int32_t *http_status) {
  if (response) *response = nullptr;
  if (response_length) *response_length = 0;
  if (http_status) *http_status = 0;
  return 1;
}

}  // extern "C"
