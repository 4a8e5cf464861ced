// Host names and file streams over the C library's FILE: the name handle
// that open makes, the stream object with its operation table and error
// word, ":CI:" / ":CO:" as the process's standard input and output, and
// the two whole-document writes that leave nothing half written.
//
// A stream moves between reading and writing through a seek or a flush, as
// the C library requires of a file open for update; `direction` remembers
// which one the last transfer was so that the switch is made here, not by
// every caller.
//
// A write into a pipe or socket whose reader has gone fails with EPIPE,
// and the kernel raises SIGPIPE in the writing thread, whose default ends
// the program.  Every transfer that can write (write, flush, release)
// therefore runs with SIGPIPE blocked in the calling thread, and a SIGPIPE
// that the transfer raised is taken back before the mask is restored; one
// that was pending before (the program's own) stays pending.  The
// program's disposition of the signal is never touched.
#define _FILE_OFFSET_BITS 64  // 64-bit offsets in the 32-bit build too

#include "host/host_runtime.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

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
  char *path;        // the name it was opened by (null for the standard ones)
};
static_assert(offsetof(FileStream, head) == 0, "the public head comes first");

FileStream *asFileStream(HostStream *stream) { return reinterpret_cast<FileStream *>(stream); }

// SIGPIPE held off for the calling thread while it lives (see the top).
class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    was_pending_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    held_ = pthread_sigmask(SIG_BLOCK, &pipe_, &saved_) == 0;
  }
  ~PipeSignalHeld() {
    if (!held_) return;
    if (!was_pending_) {
      sigset_t pending;
      if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
        const struct timespec no_wait = {0, 0};
        const int saved_errno = errno;
        sigtimedwait(&pipe_, nullptr, &no_wait);
        errno = saved_errno;
      }
    }
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  PipeSignalHeld(const PipeSignalHeld &) = delete;
  PipeSignalHeld &operator=(const PipeSignalHeld &) = delete;

 private:
  sigset_t pipe_;
  sigset_t saved_;
  bool was_pending_ = false;
  bool held_ = false;
};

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
  int result;
  {
    PipeSignalHeld held;
    result = self->is_standard ? std::fflush(self->file) : std::fclose(self->file);
  }
  cblxml_free(self->path);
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
  PipeSignalHeld held;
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
  PipeSignalHeld held;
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
  stream->path = nullptr;
  if (!is_standard) {
    stream->path = cblxml_copy_text(name->path, std::strlen(name->path));
    if (stream->path == nullptr) {
      std::fclose(file);
      delete stream;
      cblxml_store_optional_le32(work_word, ENOMEM);
      return nullptr;
    }
  }
  cblxml_store_optional_le32(work_word, 0);
  return &stream->head;
}

// ---- Whole-document writes ------------------------------------------------

namespace {

// Writes length bytes of data to file and flushes them; false (errno set)
// when either fails.
bool writeAndFlush(FILE *file, const void *data, uint32_t length) {
  PipeSignalHeld held;
  if (length != 0 && std::fwrite(data, 1, length, file) != length) return false;
  return std::fflush(file) == 0;
}

// The replacement in place, where no file can be made beside the old one:
// from the start, cut, written and flushed by the stream's own operations.
int32_t replaceInPlace(HostStream *stream, const void *data, uint32_t length) {
  const HostStreamOperations *operations = stream->operations;
  if (operations->seek(stream, 0, 0, 0, 0) != 0) {
    recordFailure(asFileStream(stream), errno);
    return -1;
  }
  if (operations->truncate(stream, 0, 0) != 0) return -1;
  if (operations->write(stream, data, length) != 0) return -1;
  return operations->flush(stream);
}

// "FOLDER/.NAME.XXXXXX" beside path (absolute, resolved), for mkostemp;
// null when memory runs out.
char *besideName(const char *path) {
  const char *slash = std::strrchr(path, '/');
  const size_t folder = slash != nullptr ? size_t(slash - path) + 1 : 0;
  const size_t length = std::strlen(path);
  char *name = static_cast<char *>(cblxml_allocate(length + 9));
  if (name == nullptr) return nullptr;
  std::memcpy(name, path, folder);
  name[folder] = '.';
  std::memcpy(name + folder + 1, path + folder, length - folder);
  std::memcpy(name + length + 1, ".XXXXXX", 8);
  return name;
}

// Makes the folder's entry of a renamed file durable; failures only lose
// that (the rename itself took place).
void syncFolderOf(const char *path) {
  const char *slash = std::strrchr(path, '/');
  if (slash == nullptr) return;
  char folder[PATH_MAX];
  const size_t length = slash == path ? 1 : size_t(slash - path);
  if (length >= sizeof folder) return;
  std::memcpy(folder, path, length);
  folder[length] = '\0';
  const int descriptor = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  ::close(descriptor);
}

}  // namespace

extern "C" int32_t host_stream_write_whole(HostStream *stream, const void *data,
                                           uint32_t length) {
  if (stream == nullptr || (data == nullptr && length != 0)) return -1;
  FileStream *self = asFileStream(stream);
  if (!turnTo(self, Direction::writing)) return -1;
  const off_t start = self->is_standard ? -1 : ftello(self->file);
  if (writeAndFlush(self->file, data, length)) return 0;
  const int error = errno;
  std::clearerr(self->file);
  // Cut back to where the text began: nothing of it stays, and the stream
  // is as it was, so that a retry writes the whole text again.
  if (start >= 0 && fseeko(self->file, start, SEEK_SET) == 0 &&
      ftruncate(fileno(self->file), start) == 0) {
    self->direction = Direction::none;
    return -1;
  }
  recordFailure(self, error);
  return -1;
}

extern "C" int32_t host_stream_replace(HostStream *stream, const void *data, uint32_t length) {
  if (stream == nullptr || (data == nullptr && length != 0)) return -1;
  FileStream *self = asFileStream(stream);
  char resolved[PATH_MAX];
  struct stat old_file;
  if (self->is_standard || self->path == nullptr || realpath(self->path, resolved) == nullptr ||
      fstat(fileno(self->file), &old_file) != 0 || !S_ISREG(old_file.st_mode))
    return replaceInPlace(stream, data, length);
  char *beside = besideName(resolved);
  if (beside == nullptr) return -1;
  const int descriptor = mkostemp(beside, O_CLOEXEC);
  if (descriptor < 0) {
    const int error = errno;
    cblxml_free(beside);
    // A folder this process may not write in: the file is written over in
    // place, as it always could be.
    if (error == EACCES || error == EPERM || error == EROFS)
      return replaceInPlace(stream, data, length);
    return -1;
  }
  // The old file's permissions, and its owner and group where this process
  // may give them (root, or a group it belongs to).
  fchmod(descriptor, old_file.st_mode & 07777);
  if (fchown(descriptor, old_file.st_uid, old_file.st_gid) != 0 &&
      fchown(descriptor, static_cast<uid_t>(-1), old_file.st_gid) != 0) {
    // The new file keeps this process's owner and group.
  }
  FILE *fresh = fdopen(descriptor, "r+b");
  const bool written = fresh != nullptr && writeAndFlush(fresh, data, length) &&
                       fsync(descriptor) == 0 && std::rename(beside, resolved) == 0;
  if (!written) {
    if (fresh != nullptr) std::fclose(fresh);
    else ::close(descriptor);
    unlink(beside);
    cblxml_free(beside);
    return -1;  // the old file and the stream are as they were
  }
  cblxml_free(beside);
  syncFolderOf(resolved);
  std::fclose(self->file);  // the old file, replaced: its close says nothing now
  self->file = fresh;
  self->direction = Direction::writing;
  self->head.error = 0;  // the stream is the new file, written whole
  return 0;
}
