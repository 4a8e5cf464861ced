// Host names and file streams over the C library's FILE: the name handle
// that open makes, the stream object with its operation table and error
// word, and ":CI:" / ":CO:" as the process's standard input and output.
//
// A stream moves between reading and writing through a seek or a flush, as
// the C library requires of a file open for update; `direction` remembers
// which one the last transfer was so that the switch is made here, not by
// every caller.
#define _FILE_OFFSET_BITS 64  // 64-bit offsets in the 32-bit build too

#include "host/host_runtime.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "base/memory.h"
#include "base/program_memory.h"

struct HostNameHandle {
  char *path;  // NUL-terminated copy of the name, trailing spaces dropped
};

namespace {

enum class Direction { none, reading, writing };

// A stream: the public head first, so that a HostStream * is also a
// FileStream *.
struct FileStream {
  HostStream head;
  FILE *file;
  bool is_standard;  // standard input or output: flushed, never closed
  Direction direction;
};
static_assert(offsetof(FileStream, head) == 0, "the public head comes first");

FileStream *asFileStream(HostStream *stream) { return reinterpret_cast<FileStream *>(stream); }

// Records a failed transfer in the error word; the first failure stays.
void recordFailure(FileStream *stream, int error_number) {
  if (stream->head.error != 0) return;
  const bool no_space = error_number == ENOSPC || error_number == EDQUOT || error_number == EFBIG;
  stream->head.error = no_space ? HOST_STREAM_DEVICE_FULL : HOST_STREAM_FAILED;
}

// Makes the next transfer a `wanted` one; false (error word set) when the
// switch itself fails.
bool turnTo(FileStream *stream, Direction wanted) {
  if (stream->direction != Direction::none && stream->direction != wanted &&
      !stream->is_standard) {
    if (std::fseek(stream->file, 0, SEEK_CUR) != 0) {
      recordFailure(stream, errno);
      return false;
    }
  }
  stream->direction = wanted;
  return true;
}

int32_t releaseStream(HostStream *stream) {
  if (stream == nullptr) return -1;
  FileStream *self = asFileStream(stream);
  const int result = self->is_standard ? std::fflush(self->file) : std::fclose(self->file);
  delete self;
  return result == 0 ? 0 : -1;
}

uint32_t readStream(HostStream *stream, void *buffer, uint32_t count) {
  FileStream *self = asFileStream(stream);
  if (count == 0) return 0;
  if (buffer == nullptr) {
    recordFailure(self, EINVAL);
    return 0;
  }
  if (!turnTo(self, Direction::reading)) return 0;
  const size_t got = std::fread(buffer, 1, count, self->file);
  if (got < count && std::ferror(self->file)) {
    recordFailure(self, errno);
    std::clearerr(self->file);
  }
  return static_cast<uint32_t>(got);
}

int32_t writeStream(HostStream *stream, const void *data, uint32_t length) {
  FileStream *self = asFileStream(stream);
  if (length == 0) return 0;
  if (data == nullptr) {
    recordFailure(self, EINVAL);
    return -1;
  }
  if (!turnTo(self, Direction::writing)) return -1;
  if (std::fwrite(data, 1, length, self->file) != length) {
    recordFailure(self, errno);
    std::clearerr(self->file);
    return -1;
  }
  return 0;
}

int32_t seekStream(HostStream *stream, int32_t offset_high, uint32_t offset_low,
                   int32_t reserved, int32_t origin) {
  (void)reserved;
  FileStream *self = asFileStream(stream);
  int whence;
  switch (origin) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: return -1;
  }
  const uint64_t bits = (static_cast<uint64_t>(static_cast<uint32_t>(offset_high)) << 32) |
                        offset_low;
  int64_t offset;
  std::memcpy(&offset, &bits, sizeof offset);
  if (self->is_standard || fseeko(self->file, static_cast<off_t>(offset), whence) != 0) {
    return -1;
  }
  self->direction = Direction::none;  // a seek allows either transfer next
  return 0;
}

int32_t truncateStream(HostStream *stream, int32_t reserved_first, int32_t reserved_second) {
  (void)reserved_first;
  (void)reserved_second;
  FileStream *self = asFileStream(stream);
  if (self->is_standard) {
    recordFailure(self, EINVAL);
    return -1;
  }
  if (std::fflush(self->file) != 0) {
    recordFailure(self, errno);
    return -1;
  }
  const off_t position = ftello(self->file);
  if (position < 0 || ftruncate(fileno(self->file), position) != 0) {
    recordFailure(self, errno);
    return -1;
  }
  return 0;
}

int32_t flushStream(HostStream *stream) {
  FileStream *self = asFileStream(stream);
  if (std::fflush(self->file) != 0) {
    recordFailure(self, errno);
    std::clearerr(self->file);
    return -1;
  }
  return 0;
}

const HostStreamOperations kFileStreamOperations = {
    {},           releaseStream, readStream,    writeStream,
    seekStream,   {},            truncateStream, flushStream,
};

}  // namespace

extern "C" HostNameHandle *host_open_name(const void *name, uint32_t length,
                                          uint32_t *work_word, uint32_t flags) {
  (void)flags;
  cblxml_store_optional_le32(work_word, EINVAL);
  if (name == nullptr) return nullptr;
  const char *bytes = static_cast<const char *>(name);
  while (length > 0 && (bytes[length - 1] == ' ' || bytes[length - 1] == '\0')) --length;
  if (length == 0 || length > HOST_NAME_MAX_LENGTH) return nullptr;
  if (std::memchr(bytes, '\0', length) != nullptr) return nullptr;

  HostNameHandle *handle = new (std::nothrow) HostNameHandle;
  if (handle == nullptr) return nullptr;
  handle->path = static_cast<char *>(cblxml_allocate(length + 1));  // length <= 4095
  if (handle->path == nullptr) {
    delete handle;
    cblxml_store_optional_le32(work_word, ENOMEM);
    return nullptr;
  }
  std::memcpy(handle->path, bytes, length);
  handle->path[length] = '\0';
  cblxml_store_optional_le32(work_word, 0);
  return handle;
}

extern "C" void host_release_name(HostNameHandle *name) {
  if (name == nullptr) return;
  cblxml_free(name->path);
  delete name;
}

extern "C" HostStream *host_create_stream(int32_t reserved, const HostNameHandle *name,
                                          int32_t access, uint32_t *work_word) {
  cblxml_store_optional_le32(work_word, EINVAL);
  if (reserved != 0 || name == nullptr) return nullptr;

  FILE *file = nullptr;
  bool is_standard = false;
  if (std::strcmp(name->path, HOST_STANDARD_INPUT_NAME) == 0) {
    if (access != HOST_ACCESS_READ) return nullptr;
    file = stdin;
    is_standard = true;
  } else if (std::strcmp(name->path, HOST_STANDARD_OUTPUT_NAME) == 0) {
    if (access != HOST_ACCESS_WRITE) return nullptr;
    file = stdout;
    is_standard = true;
  } else {
    const char *mode;
    switch (access) {
      case HOST_ACCESS_READ: mode = "rb"; break;
      case HOST_ACCESS_WRITE: mode = "wb"; break;
      case HOST_ACCESS_READ_WRITE: mode = "r+b"; break;
      default: return nullptr;
    }
    file = std::fopen(name->path, mode);
    if (file == nullptr) {
      cblxml_store_optional_le32(work_word, static_cast<uint32_t>(errno));
      return nullptr;
    }
    // A folder opens for reading but reads nothing: refuse it here, where
    // the caller reports that the name cannot be opened.
    struct stat status;
    if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
      std::fclose(file);
      cblxml_store_optional_le32(work_word, EISDIR);
      return nullptr;
    }
  }

  FileStream *stream = new (std::nothrow) FileStream;
  if (stream == nullptr) {
    if (!is_standard) std::fclose(file);
    cblxml_store_optional_le32(work_word, ENOMEM);
    return nullptr;
  }
  std::memset(&stream->head, 0, sizeof stream->head);
  stream->head.operations = &kFileStreamOperations;
  stream->file = file;
  stream->is_standard = is_standard;
  stream->direction = Direction::none;
  cblxml_store_optional_le32(work_word, 0);
  return &stream->head;
}
