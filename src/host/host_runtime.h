/*
 * Host runtime services: what the COBOL runtime that loads the module
 * supplies to it (file streams by name, the environment lookup, character-set
 * conversion, the process lock, the exception service), implemented here
 * over the C library so that the module runs on a plain Linux host.
 *
 * host_runtime.cpp holds the lock, the environment, the character sets and
 * the exception service; host_stream.cpp holds the names and streams.
 * Every entry has C linkage and may be called from any thread.
 */
#ifndef CBLXML_HOST_HOST_RUNTIME_H
#define CBLXML_HOST_HOST_RUNTIME_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Process lock --------------------------------------------------------- */

/* The process-wide lock around one-time initialisations.  It is recursive:
 * a thread that holds it may take it again, and releases it as often. */
void CBL_THREAD_LOCK(void);
void CBL_THREAD_UNLOCK(void);

/* ---- Environment ---------------------------------------------------------- */

/* The value of the environment variable name (NUL-terminated) as a
 * NUL-terminated string owned by the environment, or null when it is not set
 * or name is null. */
const char *host_environment_value(const char *name);

/* ---- Document limit -------------------------------------------------------- */

/* The setting that bounds the length of one source's text: a document read
 * from a file, a stream or the CGI input, and an HTTP reply. */
#define HOST_DOCUMENT_LIMIT_VARIABLE "CBLXML_DOCUMENT_LIMIT"
/* Its default and largest value: the longest text whose length and closing
 * zero byte fit 32 bits. */
#define HOST_LONGEST_DOCUMENT 0xFFFFFFFEu

/* The document limit in bytes: CBLXML_DOCUMENT_LIMIT as a whole number of
 * bytes, or of KiB, MiB or GiB with the suffix K, M or G (either case),
 * from 1 byte to HOST_LONGEST_DOCUMENT; anything else (not set, empty, 0,
 * too large, other characters) gives HOST_LONGEST_DOCUMENT.  Read on every
 * call, so a program sets it before the load it governs. */
uint32_t host_document_limit(void);

/* ---- Character sets ------------------------------------------------------- */

/* The host setting that names the program's character set (an iconv name). */
#define HOST_PROGRAM_CHARSET_VARIABLE "CBLXML_PROGRAM_CHARSET"
/* Its default where the process's locale names no character set (the C
 * locale): every byte is a character, so any alphanumeric item content
 * survives a round trip through UTF-8 unchanged. */
#define HOST_DEFAULT_PROGRAM_CHARSET "ISO-8859-1"

/* The program's character set: the value of CBLXML_PROGRAM_CHARSET when it is
 * set and not empty; otherwise the character set of the process's locale
 * (nl_langinfo's CODESET of LC_CTYPE, or, where LC_CTYPE is "C" as
 * GnuCOBOL's runtime leaves it, of LC_COLLATE) when it names one that iconv
 * converts to; otherwise "ISO-8859-1".  Read on every call (but while
 * the calling thread has it pinned, below), so a program sets it before its
 * first call into the library.  Never null; the string is NUL-terminated and
 * must not be freed. */
const char *host_program_charset(void);
/* Pins the program's character set for the calling thread: until the
 * matching host_unpin_program_charset, host_program_charset returns the
 * setting read once here instead of looking the environment up again, and
 * host_program_set_kind remembers its answer (the next pin of the same
 * setting starts with it).  One operation of an XML file pins it around
 * itself, so that its record values, converted one by one, cost no
 * environment lookup each; the pin itself finds the setting by comparing
 * the environment with the one the thread's last pin read it from.  Pins
 * nest; the outermost unpin ends them.  A setting longer than 127 bytes is not pinned (it is read on every
 * call, as without a pin).  Allocates nothing. */
void host_pin_program_charset(void);
void host_unpin_program_charset(void);
/* Nonzero when the program's character set is an EBCDIC code page. */
int host_program_charset_is_ebcdic(void);
/* The character set of a program whose alphanumeric data is EBCDIC (XML
 * PARSE flags bit 0x02): CBLXML_PROGRAM_CHARSET when it names an EBCDIC code
 * page, otherwise (not set, empty, an ASCII-based set or a name iconv does
 * not know) "IBM1140", the US EBCDIC page with the euro sign, so that such a
 * program works without the setting.  Never null; the string is
 * NUL-terminated and must not be freed. */
const char *host_ebcdic_program_charset(void);
#define HOST_DEFAULT_EBCDIC_PROGRAM_CHARSET "IBM1140"
/* Nonzero when charset (an iconv name, NUL-terminated) is an EBCDIC code
 * page: one that writes "A0 " as the bytes C1 F0 40.  0 for an ASCII-based
 * set, a name iconv does not know, and null. */
int host_charset_is_ebcdic(const char *charset);
/* Nonzero when iconv converts between charset (NUL-terminated) and UTF-8
 * both ways; 0 for a name it does not know, and null. */
int host_charset_is_known(const char *charset);

/* Codes of cobstringconvert. */
#define HOST_CODE_PROGRAM 0 /* the program's character set */
#define HOST_CODE_UTF8    3 /* UTF-8 */

/* Results of cobstringconvert. */
#define HOST_CONVERT_OK               0 /* converted, or length given */
#define HOST_CONVERT_BAD_ARGUMENTS    1 /* null pointer, unknown code, nonzero reserved */
#define HOST_CONVERT_NO_CONVERTER     2 /* iconv cannot convert between the two sets */
#define HOST_CONVERT_INVALID_INPUT    3 /* source not valid in its set, or a character
                                           the destination set lacks */
#define HOST_CONVERT_DESTINATION_FULL 4 /* destination smaller than the result */
#define HOST_CONVERT_TOO_LONG         5 /* result longer than a 32-bit length */

/*
 * Converts source_length bytes of source from source_code to
 * destination_code (HOST_CODE_PROGRAM or HOST_CODE_UTF8; equal codes copy).
 * destination null: *destination_length receives the length of the result,
 * nothing is written.  Otherwise *destination_length holds the capacity of
 * destination on entry and the number of bytes written on return; nothing is
 * NUL-terminated.  reserved must be 0.  *work_word receives 0 on success and
 * the errno of a failed conversion otherwise; it may be null.  Returns
 * HOST_CONVERT_OK or one of the failure codes above; on failure
 * *destination_length is 0, except for HOST_CONVERT_DESTINATION_FULL, where
 * it is the length needed.  The source is never modified.
 */
int32_t cobstringconvert(const void *source, uint32_t source_length, int32_t source_code,
                         void *destination, uint32_t *destination_length,
                         int32_t destination_code, int32_t reserved, uint32_t *work_word);

/* How cobstringconvert's conversion from UTF-8 into the program's character
 * set treats ASCII: one of the HostSetKind values of charset_fast_paths.h.
 * Every kind but HOST_SET_GENERAL gives ASCII text back as the same bytes,
 * so a caller may take such text as it stands, exactly as cobstringconvert
 * would convert it.  HOST_SET_GENERAL when iconv cannot open the conversion
 * or the fast paths are off (host_use_conversion_fast_paths). */
int host_program_set_kind(void);

/* Test hook: with enabled 0, cobstringconvert runs every conversion through
 * iconv, leaving out the fast paths of charset_fast_paths.h (which give the
 * same results), host_program_set_kind answers HOST_SET_GENERAL, and the
 * data conversion library stores every number through its general parse;
 * 1 (the default) uses them again.  Process-wide. */
void host_use_conversion_fast_paths(int enabled);
/* Nonzero while the fast paths are on (the default). */
int host_conversion_fast_paths(void);

/* ---- Exception service ---------------------------------------------------- */

/* A host service that takes no argument and returns a 32-bit value. */
typedef int32_t (*HostServiceEntry)(void);

/* The second host service, handed to the exception service by
 * _CBL_XMLPARSE_EXCEPTION2: the exception pending for the library, which on
 * this host is always none (0); the library raises nothing through the host. */
int32_t host_pending_exception(void);

/*
 * The exception service: runs service (when not null) and returns its value;
 * returns 0 ("no exception") when service is null.  first and second are
 * reserved and pass 0.  Records nothing and never raises.
 */
int32_t host_exception_service(HostServiceEntry service, int32_t first, int32_t second);

/* ---- Names and streams ---------------------------------------------------- */

/* The flag word that marks a name as a file name (the only kind there is). */
#define HOST_NAME_IS_FILE 0x400u

/* The names that stand for the process's standard input and output. */
#define HOST_STANDARD_INPUT_NAME  ":CI:"
#define HOST_STANDARD_OUTPUT_NAME ":CO:"

/* Longest name accepted, in bytes, trailing spaces not counted. */
#define HOST_NAME_MAX_LENGTH 4095u

/* Access of host_create_stream. */
#define HOST_ACCESS_READ       1  /* an existing file, read from its start */
#define HOST_ACCESS_WRITE      10 /* created or emptied, written from its start */
#define HOST_ACCESS_READ_WRITE 3  /* an existing file, read and written */

/* Values of a stream's error word; 0 until a transfer fails, then the first
 * failure's value stays. */
#define HOST_STREAM_FAILED     0x12u /* a read, write, flush or truncate failed */
#define HOST_STREAM_DEVICE_FULL 0x1fu /* a write or flush found no space left */

typedef struct HostNameHandle HostNameHandle;
typedef struct HostStream HostStream;

/*
 * The operation table of a stream.  Slot numbers are fixed by the callers,
 * which count the table in pointers from 0; the slots not listed are null.
 *
 *   slot  7 release (stream) -> 0, or -1 when closing the file failed.  Closes
 *           and frees the stream; standard input and output are flushed but
 *           stay open.
 *   slot  8 read (stream, buffer, count) -> bytes placed in buffer, 0 at the
 *           end of the data or on failure (the error word tells which).
 *   slot  9 write (stream, data, length) -> 0, or -1 with the error word set.
 *   slot 10 seek (stream, offset_high, offset_low, reserved, origin) -> 0, or
 *           -1 (error word unchanged).  The offset is the signed 64-bit value
 *           offset_high:offset_low; origin 0 = start, 1 = current, 2 = end.
 *   slot 14 truncate (stream, reserved, reserved) -> 0, or -1 with the error
 *           word set.  Cuts the file at the current position.
 *   slot 15 flush (stream) -> 0, or -1 with the error word set.
 */
typedef struct HostStreamOperations {
  void (*unused_slots_0_to_6[7])(void);
  int32_t (*release)(HostStream *stream);
  uint32_t (*read)(HostStream *stream, void *buffer, uint32_t count);
  int32_t (*write)(HostStream *stream, const void *data, uint32_t length);
  int32_t (*seek)(HostStream *stream, int32_t offset_high, uint32_t offset_low,
                  int32_t reserved, int32_t origin);
  void (*unused_slots_11_to_13[3])(void);
  int32_t (*truncate)(HostStream *stream, int32_t reserved_first, int32_t reserved_second);
  int32_t (*flush)(HostStream *stream);
} HostStreamOperations;

/*
 * The public head of a stream object.  Callers rely on these offsets: the
 * operation table first, the error word as the object's third 32-bit word.
 *
 *   32-bit build            64-bit build
 *   0  operations           0  operations (8 bytes)
 *   4  padding_word         -
 *   8  error                8  error
 *
 * The stream's own state follows the head and is private to host_stream.cpp.
 */
struct HostStream {
  const HostStreamOperations *operations;
#if UINTPTR_MAX == 0xffffffffu
  uint32_t padding_word;
#endif
  uint32_t error;
};

#ifdef __cplusplus
#define CBLXML_HOST_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define CBLXML_HOST_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif
CBLXML_HOST_STATIC_ASSERT(offsetof(HostStream, error) == 8, "error word is the third 32-bit word");
CBLXML_HOST_STATIC_ASSERT(offsetof(HostStreamOperations, release) == 7 * sizeof(void *),
                          "release is slot 7");
CBLXML_HOST_STATIC_ASSERT(offsetof(HostStreamOperations, read) == 8 * sizeof(void *),
                          "read is slot 8");
CBLXML_HOST_STATIC_ASSERT(offsetof(HostStreamOperations, write) == 9 * sizeof(void *),
                          "write is slot 9");
CBLXML_HOST_STATIC_ASSERT(offsetof(HostStreamOperations, seek) == 10 * sizeof(void *),
                          "seek is slot 10");
CBLXML_HOST_STATIC_ASSERT(offsetof(HostStreamOperations, truncate) == 14 * sizeof(void *),
                          "truncate is slot 14");
CBLXML_HOST_STATIC_ASSERT(offsetof(HostStreamOperations, flush) == 15 * sizeof(void *),
                          "flush is slot 15");
CBLXML_HOST_STATIC_ASSERT(sizeof(HostStreamOperations) == 16 * sizeof(void *),
                          "sixteen slots");
#undef CBLXML_HOST_STATIC_ASSERT

/*
 * Opens a name: length bytes of name (not NUL-terminated; trailing spaces and
 * NUL bytes are dropped, as a COBOL field pads its name).  flags is
 * HOST_NAME_IS_FILE.  Returns a handle owned by the caller, to be given to
 * host_release_name, or null when the name is empty, longer than
 * HOST_NAME_MAX_LENGTH, holds a NUL byte inside it, or memory runs out.
 * *work_word (may be null) receives 0, or an errno on failure.
 */
HostNameHandle *host_open_name(const void *name, uint32_t length, uint32_t *work_word,
                               uint32_t flags);

/*
 * Creates a stream on an opened name with access HOST_ACCESS_READ, _WRITE or
 * _READ_WRITE; reserved is 0.  ":CI:" (read only) is the process's standard
 * input and ":CO:" (write only) its standard output.  Returns the stream,
 * owned by the caller and freed by its release operation, or null when the
 * file cannot be opened that way (*work_word, which may be null, then holds
 * the errno) or the arguments are wrong.  The handle stays the caller's.
 */
HostStream *host_create_stream(int32_t reserved, const HostNameHandle *name, int32_t access,
                               uint32_t *work_word);

/* Frees a name handle; null is allowed.  Streams made from it live on. */
void host_release_name(HostNameHandle *name);

/*
 * The whole-document writes of a stream, which never leave a document half
 * written where the stream lets them avoid it.  Both return 0, or -1.
 *
 * host_stream_write_whole writes length bytes of data at the stream's
 * position and flushes them.  When that fails on a file, the file is cut
 * back to where the text began and the error word is left as it was:
 * nothing of the text stays, and a retry writes it whole.  Where that
 * cannot be done (standard output, a cut that fails) the error word
 * records the failure.
 *
 * host_stream_replace replaces the whole content of the file under the
 * stream by the text: written to a new file beside it (".NAME.XXXXXX" in
 * the same folder), flushed to the device, given the old file's
 * permissions (and its owner and group where the process may), and renamed
 * over the old one; the stream then goes on on the new file, at its end,
 * its error word 0.  On failure the old file and the stream are as they
 * were.  A symbolic link is followed: the file it names is replaced.
 * Where no file can be made beside it (a folder the process may not write
 * in) and for the standard streams, the file is written over in place
 * instead (start, truncate, write, flush), the error word recording a
 * failure as the plain operations do.
 *
 * Every write of a stream holds SIGPIPE off: a reader that has gone is a
 * failed write (EPIPE), never a signal to the program.
 */
int32_t host_stream_write_whole(HostStream *stream, const void *data, uint32_t length);
int32_t host_stream_replace(HostStream *stream, const void *data, uint32_t length);

#ifdef __cplusplus
}
#endif

#endif
