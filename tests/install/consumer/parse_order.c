/*
 * A C user's program built against an installed copy of the runtime, once
 * through CMake (find_package(cblxml)) and once through pkg-config.  Runs
 * an XML PARSE of a small order through CBL_XMLPARSE_INTERFACE and prints
 * one line per event, as parse-order.cob does for the same document:
 *
 *   event name (30 columns), XML-CODE (6 columns), a space, "text"
 *
 * In the text, \n \r \t \\ \" stand for those bytes and \xHH for any other
 * byte outside printable ASCII; a null text prints as null.  Exit status:
 * 0 after a whole parse, 1 when the document ended with an "EXCEPTION".
 */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <cblxml.h>

static const char order_document[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<order id=\"A-7\">"
    "<item qty=\"2\">Caf&#233; &amp; ink</item>"
    "<?audit ok?>"
    "</order>";

/* XML-CODE is stored most significant byte first. */
static int32_t readXmlCode(const unsigned char code[4]) {
  uint32_t word = (uint32_t)code[0] << 24 | (uint32_t)code[1] << 16 |
                  (uint32_t)code[2] << 8 | (uint32_t)code[3];
  return word <= INT32_MAX ? (int32_t)word : -(int32_t)(~word) - 1;
}

static void printText(const unsigned char *text, uint32_t length) {
  putchar('"');
  for (uint32_t index = 0; index < length; ++index) {
    unsigned char byte = text[index];
    switch (byte) {
      case '\n': fputs("\\n", stdout); break;
      case '\r': fputs("\\r", stdout); break;
      case '\t': fputs("\\t", stdout); break;
      case '\\': fputs("\\\\", stdout); break;
      case '"': fputs("\\\"", stdout); break;
      default:
        if (byte >= 32 && byte <= 126) {
          putchar(byte);
        } else {
          printf("\\x%02X", byte);
        }
    }
  }
  puts("\"");
}

int main(void) {
  void *handle = NULL;
  const void *document = order_document;
  void *text = NULL;
  uint32_t document_length = (uint32_t)(sizeof order_document - 1);
  uint32_t text_length = 0;
  unsigned char code[4] = {0};
  char event_name[30];
  uint32_t flags = 0;

  memset(event_name, ' ', sizeof event_name);
  do {
    CBL_XMLPARSE_INTERFACE(&handle, &document, &text, &document_length, &text_length, code,
                           event_name, &flags);
    printf("%.30s%6d ", event_name, (int)readXmlCode(code));
    if (text == NULL) {
      puts("null");
    } else {
      printText((const unsigned char *)text, text_length);
    }
  } while (handle != NULL);
  /* The release call frees the last text. */
  CBL_XMLPARSE_INTERFACE(&handle, &document, &text, &document_length, &text_length, NULL, NULL,
                         &flags);
  return memcmp(event_name, "EXCEPTION ", 10) == 0 ? 1 : 0;
}
