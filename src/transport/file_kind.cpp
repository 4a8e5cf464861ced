// The kind of an XML file's name and the exchange with an address: see
// file_kind.hpp.
#include "transport/file_kind.hpp"

#include "cblxml.h"
#include "base/memory.h"
#include "host/http_client.h"

namespace {

constexpr char kHttpPrefix[] = "http://";
constexpr char kHttpsPrefix[] = "https://";
// An address needs more than its longer scheme prefix.
constexpr uint32_t kShortestAddress = sizeof kHttpsPrefix;  // 9 bytes

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether text begins with prefix (lower case, NUL-terminated), ignoring
// the case of text; text holds at least as many bytes as prefix.
bool beginsWith(const char *text, const char *prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    if (lowerCase(*text) != *prefix) return false;
  }
  return true;
}

}  // namespace

FileNameKind fileNameKind(const XmlFileControlBlock *block) {
  if ((block->flags & CBLXML_FILE_IN_DATA_ITEM) != 0) return FileNameKind::data_item;
  if ((block->flags & CBLXML_FILE_ADDRESS) != 0) return FileNameKind::address;
  if ((block->flags & CBLXML_FILE_FOUND_BY_PATH) != 0 && block->stream == nullptr)
    return FileNameKind::path;
  return FileNameKind::stream;
}

bool fileHasSource(const XmlFileControlBlock *block) {
  return fileNameKind(block) != FileNameKind::stream || block->stream != nullptr;
}

bool fileHasTarget(const XmlFileControlBlock *block) {
  const FileNameKind kind = fileNameKind(block);
  return kind == FileNameKind::address || kind == FileNameKind::data_item ||
         block->stream != nullptr;
}

bool isAddressName(const char *name, uint32_t length) {
  if (name == nullptr) return false;
  uint32_t skipped = 0;
  while (skipped < length && name[skipped] == ' ') ++skipped;
  if (skipped == length) skipped = 0;  // a name of spaces only stays as it is
  if (length - skipped < kShortestAddress) return false;
  return beginsWith(name + skipped, kHttpPrefix) || beginsWith(name + skipped, kHttpsPrefix);
}

bool isCgiName(const char *name, uint32_t length) {
  return name != nullptr && length >= 5 && name[0] == ':' && lowerCase(name[1]) == 'c' &&
         lowerCase(name[2]) == 'g' && lowerCase(name[3]) == 'i' && name[4] == ':';
}

char *fileAddress(const XmlFileControlBlock *block) {
  return cblxml_copy_field(block->file_name, block->file_name_length, 1);
}

char *fileSchemaList(const XmlFileControlBlock *block, bool *failed) {
  *failed = false;
  if (block->document_type_name == nullptr) return nullptr;
  char *list = cblxml_copy_field(block->document_type_name, block->document_type_name_length, 0);
  *failed = list == nullptr;
  return list;
}

bool exchangeWithAddress(const XmlFileControlBlock *block, bool post, const char *request,
                         uint32_t request_length, char **reply, uint32_t *reply_length) {
  *reply = nullptr;
  *reply_length = 0;
  char *url = fileAddress(block);
  if (url == nullptr) return false;
  HttpContext *context = nullptr;
  int32_t http_status = 0;
  int32_t result = http_client_context_create(&context);
  if (result == HTTP_CLIENT_OK) {
    result = !post
                 ? http_client_get(context, url, 0, reply, reply_length, &http_status)
                 : http_client_post(context, url, 0, request, request_length, 0, reply,
                                    reply_length, &http_status);
  }
  http_client_context_free(context);
  cblxml_free(url);
  if (result == HTTP_CLIENT_OK && http_status == 200) return true;
  cblxml_free(*reply);  // a reply of another status is not a document
  *reply = nullptr;
  *reply_length = 0;
  return false;
}
